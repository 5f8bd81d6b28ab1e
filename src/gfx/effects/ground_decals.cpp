/*
 * Turns ground decals and character glow rings into plain data: a triangle list cut along terrain
 * cells, a list of ring decals, and ring pixels. SetRing::appendDecals picks keys through
 * ringTextureKey and leaves placement and colour to addRingDecal, while ringTexture paints the
 * pictures from ringProfile. The kind numbers and the radii inside ringProfile tie the two halves
 * together, so decal size and picture must change together. No state is kept between calls: the
 * list functions append, while ringTexture replaces its image.
 */
#include "gfx/effects/ground_decals.h"

#include <algorithm>
#include <cmath>

#include "gfx/image/image.h"

namespace ovira::gfx {

namespace {

constexpr int kLastCell = 254;
constexpr float kRingLift = 5.0f;
constexpr float kLargeNodeSize = 30.0f;
constexpr float kSmallNodeSize = 17.0f;

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

void addRingDecal(std::vector<DecalDraw>& rings, const std::string& key, V3 centre, float size, V3 colour,
                  float alpha) {
    DecalDraw decal;
    decal.texture = key;
    decal.x = centre.x;
    decal.y = centre.y;
    decal.width = decal.height = size;
    decal.additive = true;
    // The decal is additive, so fading is done by darkening the colour while alpha stays at 1. A
    // channel of 0.5 at alpha 0.75 becomes 0.375.
    decal.color[0] = clampUnit(colour.x * alpha);
    decal.color[1] = clampUnit(colour.y * alpha);
    decal.color[2] = clampUnit(colour.z * alpha);
    decal.alpha = 1.0f;
    decal.heightBias = kRingLift;
    rings.push_back(std::move(decal));
}

float gauss(float t) { return std::exp(-t * t / 2.0f); }

// Brightness of a ring kind at r (0 at the centre, 1 at the middle of an
// edge), and whether it fades out toward the edge.
float ringProfile(int kind, float r, bool& fades) {
    fades = true;
    switch (kind) {
        case 0: {
            // A wide faint halo plus a thin bright line, both peaking at r = 0.8. The sum there is
            // 1.28, which ringTexture clamps to full brightness.
            float e = 0.28f * gauss((r - 0.8f) / 0.07f) + gauss((r - 0.8f) / 0.022f);
            if (r < 0.8f) e += std::min(r / 0.8f, 1.0f) * 0.1f * (0.6f * r + 0.4f);
            return e;
        }
        case 1: return 0.15f * gauss((r - 0.62f) / 0.05f) + 0.8f * gauss((r - 0.62f) / 0.014f);
        case 2:
            // The outer line peaks at 0.93, right beside the edge fade that starts at 0.94, so
            // this kind opts out of it to keep the line's full width.
            fades = false;
            return gauss((r - 0.93f) / 0.011f) + gauss((r - 0.88f) / 0.011f) + 0.12f * gauss((r - 0.905f) / 0.05f);
        case 3: return 0.35f * gauss(r / 0.45f) + gauss(r / 0.22f);
        default: return 0.0f;
    }
}

}  // namespace

void groundDecalQuads(float x, float y, float widthCells, float heightCells, float angle, float heightBias,
                      const CellHeightFunction& heightAt, std::vector<float>& out) {
    // Also refuses NaN extents.
    if (!(widthCells > 0) || !(heightCells > 0)) return;
    const float cx = x * 0.01f, cy = y * 0.01f;
    // Far outside the grid nothing is covered; the bound also keeps the
    // integer conversions below defined.
    const float m = std::max(widthCells, heightCells);
    // Written as negated comparisons so that a NaN position fails them too.
    if (!(std::fabs(cx) < 1e6f) || !(std::fabs(cy) < 1e6f) || !(m < 1e6f)) return;
    const int fx = static_cast<int>(cx), fy = static_cast<int>(cy);
    // Cancels the fraction lost when the centre is cut to a whole cell. For x = 1050 and m = 4, cx
    // is 10.5, fx is 10 and offX is 1.5, so corner 0 gets local x 1.5 / 4 - 0.5 = -0.125, half a
    // cell left of the centre.
    const float offX = static_cast<float>(fx) - cx + m / 2;
    const float offY = static_cast<float>(fy) - cy + m / 2;
    const float aspect = widthCells / heightCells;
    // Reaches a full m cells plus one each way, more than the half diagonal of a turned square, so
    // no rotation leaves a corner uncut.
    const int k = static_cast<int>(m) + 1;
    const M4 turn = anglesToMatrix({0, 0, angle});
    static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    // Only cells inside the grid are cut, however large the decal.
    const int firstV = std::max(-k, -fy), lastV = std::min(k, kLastCell - fy);
    // A decal wholly off the grid ends up with first greater than last, and the loops do not run.
    const int firstU = std::max(-k, -fx), lastU = std::min(k, kLastCell - fx);
    for (int v = firstV; v <= lastV; ++v) {
        for (int u = firstU; u <= lastU; ++u) {
            float corner[4][kDecalVertexFloats];
            for (int c = 0; c < 4; ++c) {
                const int cu = u + kCorners[c][0], cv = v + kCorners[c][1];
                const V3 local{(offX + static_cast<float>(cu)) / m - 0.5f, (offY + static_cast<float>(cv)) / m - 0.5f,
                               0.0f};
                const V3 turned = rotate(turn, local);
                // The far corners of cell 254 have index 255, so heightAt must answer for 0 to
                // 255.
                const int cellX = fx + cu, cellY = fy + cv;
                corner[c][0] = static_cast<float>(cellX) * 100.0f;
                corner[c][1] = static_cast<float>(cellY) * 100.0f;
                corner[c][2] = (heightAt ? heightAt(cellX, cellY) : 0.0f) + heightBias;
                corner[c][3] = turned.x * aspect + 0.5f;
                corner[c][4] = turned.y + 0.5f;
            }
            for (int c : kOrder) out.insert(out.end(), corner[c], corner[c] + kDecalVertexFloats);
        }
    }
}

std::string ringTextureKey(int kind) {
    switch (kind) {
        case 0: return "ovira:anel_set";
        case 1: return "ovira:anel_interno";
        case 2: return "ovira:anel_duplo";
        case 3: return "ovira:anel_no";
        default: return {};
    }
}

void SetRing::appendDecals(std::vector<DecalDraw>& list) const {
    if (!(radius > 0) || !(alpha > 0)) return;
    const float a = std::min(alpha, 1.0f);
    // The main ring's line sits at 0.8 of the half width, so this size puts it exactly on the
    // radius: radius 40 gives size 100, and 0.8 * 50 = 40.
    const float size = radius * 2 / 0.8f;
    const V3 centre = pos;
    addRingDecal(list, ringTextureKey(0), centre, size, color, a);
    if (rings >= 2) addRingDecal(list, ringTextureKey(1), centre, size, color, a * 0.75f);
    if (rings >= 3) {
        const V3 mixed = color + (color2 - color) * clampUnit(blend);
        addRingDecal(list, ringTextureKey(2), centre, size, mixed, a * 0.8f);
    }
    const int n = std::clamp(nodes, 0, 9);
    if (n == 0) return;
    // Counts 5 to 9 mean one to five nodes with the first one large; 1 to 4 are all small. So 7
    // gives three nodes 120 degrees apart.
    const int count = n <= 4 ? n : n - 4;
    // Nodes are the main colour moved 35 % of the way to white.
    const V3 nodeColour{color.x + (1 - color.x) * 0.35f, color.y + (1 - color.y) * 0.35f,
                        color.z + (1 - color.z) * 0.35f};
    for (int i = 0; i < count; ++i) {
        const float theta = (static_cast<float>(i) * 360.0f / static_cast<float>(count) + rotation) *
                            3.14159265358979f / 180.0f;
        const V3 at{centre.x + radius * std::cos(theta), centre.y + radius * std::sin(theta), centre.z};
        const bool large = i == 0 && n >= 5;
        addRingDecal(list, ringTextureKey(3), at, large ? kLargeNodeSize : kSmallNodeSize, nodeColour,
                     large ? a : a * 0.85f);
    }
}

void ringTexture(int kind, int size, Image& out) {
    const int n = std::max(size, 8);
    out = Image{};
    out.width = n;
    out.height = n;
    out.rgba.assign(static_cast<size_t>(n) * static_cast<size_t>(n) * 4, 0);
    for (int i = 0; i < n; ++i) {
        // Samples at pixel centres, mapped to -1..1. With n = 8 the first row is at -0.875.
        const float dy = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) * 2 - 1;
        for (int j = 0; j < n; ++j) {
            const float dx = (static_cast<float>(j) + 0.5f) / static_cast<float>(n) * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            bool fades = true;
            const float e = ringProfile(kind, r, fades);
            float value = (1 - std::clamp((r - 0.94f) / 0.05f, 0.0f, 1.0f) * (fades ? 1.0f : 0.0f)) * e;
            // Hard cut for all kinds, including the one without a fade, so no glow reaches the
            // border and shows the quad's outline.
            if (r >= 0.985f) value = 0;
            const auto byte = static_cast<uint8_t>(std::lround(clampUnit(value) * 255.0f));
            uint8_t* p = &out.rgba[(static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)) * 4];
            p[0] = p[1] = p[2] = p[3] = byte;
        }
    }
}

}  // namespace ovira::gfx
