#include "gfx/world/terrain_queries.h"

#include <algorithm>
#include <cmath>

namespace ovira::gfx {

namespace {

// The height byte at (column, row) in world units; 0 outside the pixels a
// hand-built grid may lack.
float heightUnits(const data::Terrain& terrain, int column, int row) {
    const IndexedImage& h = terrain.heights;
    const size_t index = static_cast<size_t>(row) * h.width + static_cast<size_t>(column);
    return index < h.pixels.size() ? h.pixels[index] * 1.5f : 0.0f;
}

bool heightsReadable(const data::Terrain& terrain) {
    return terrain.heightsLoaded && terrain.heights.width > 0 && terrain.heights.height > 0;
}

int lastIndex(uint32_t size) { return static_cast<int>(std::min<uint32_t>(size, 1u << 30)) - 1; }

// The four cells around a world point and the weights between them; false
// outside cells 0..254 on either axis.
using CellBlend = PointShade;

bool cellBlendAt(float x, float y, CellBlend& out) {
    const float cx = x * 0.01f, cy = y * 0.01f;
    if (!(cx >= 0.0f && cy >= 0.0f && cx < 255.0f && cy < 255.0f)) return false;
    out.i = static_cast<int>(cx);
    out.j = static_cast<int>(cy);
    out.tx = cx - static_cast<float>(out.i);
    out.ty = cy - static_cast<float>(out.j);
    return true;
}

// Corner lights in the order (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1),
// blended along y first, then along x.
V3 blendCorners(const std::array<V3, 4>& corner, const CellBlend& b) {
    const V3 left = corner[0] * (1.0f - b.ty) + corner[2] * b.ty;
    const V3 right = corner[1] * (1.0f - b.ty) + corner[3] * b.ty;
    return left * (1.0f - b.tx) + right * b.tx;
}

}  // namespace

int clampedIndex(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return std::clamp(static_cast<int>(v), lo, hi);
}

int64_t wholeMilliseconds(double milliseconds) {
    if (!(milliseconds > -9.0e18 && milliseconds < 9.0e18)) return 0;
    return static_cast<int64_t>(milliseconds);
}

float terrainCellHeight(const data::Terrain& terrain, int gridSize, uint8_t x, uint8_t y) {
    const std::vector<uint16_t>& cells = terrain.attributes.cells;
    if (gridSize > 0 && x < gridSize && y < gridSize &&
        cells.size() == static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) &&
        (cells[static_cast<size_t>(y) * static_cast<size_t>(gridSize) + x] & 0x40) != 0) {
        return 1200.0f;
    }
    if (!heightsReadable(terrain)) return 0.0f;
    return heightUnits(terrain, std::min<int>(x, lastIndex(terrain.heights.width)),
                       std::min<int>(y, lastIndex(terrain.heights.height)));
}

V3 terrainCellNormal(const data::Terrain& terrain, uint8_t x, uint8_t y) {
    float c = 0, d = 0, e = 0;
    if (heightsReadable(terrain)) {
        const int maxColumn = lastIndex(terrain.heights.width), maxRow = lastIndex(terrain.heights.height);
        // The neighbour of 255 is 0: the +1 wraps before the cap.
        const int x1 = std::min<int>(static_cast<uint8_t>(x + 1), maxColumn);
        const int y1 = std::min<int>(static_cast<uint8_t>(y + 1), maxRow);
        const int x0 = std::min<int>(x, maxColumn), y0 = std::min<int>(y, maxRow);
        d = heightUnits(terrain, x1, y0);
        c = heightUnits(terrain, x0, y1);
        e = heightUnits(terrain, x1, y1);
    }
    const V3 n{100.0f * (c - e), 100.0f * (d - e), 10000.0f};
    const float len = length(n);
    return len > 0.0f ? n * (1.0f / len) : n;
}

float terrainCellLambert(const data::Terrain& terrain, uint8_t x, uint8_t y) {
    const V3 n = terrainCellNormal(terrain, x, y);
    const float lambert = terrain.mapNumber == 30 ? n.x * 0.5f - n.y + n.z : n.x * 0.5f - n.y * 0.5f + n.z * 0.5f;
    return std::clamp(lambert + 0.5f, 0.0f, 1.0f);
}

namespace {

// The light-map texel of the cell, from a usable light map.
V3 lightTexel(const Image& light, uint8_t x, uint8_t y) {
    // The light map's bottom row is cell row 0.
    const int column = std::min<int>(x, light.width - 1);
    const int row = light.height - 1 - std::min<int>(y, light.height - 1);
    const size_t texel = (static_cast<size_t>(row) * static_cast<size_t>(light.width) + column) * 4;
    return V3(light.rgba[texel], light.rgba[texel + 1], light.rgba[texel + 2]) * (1.0f / 255.0f);
}

// The light-map texel of the cell, white without a light map.
V3 cellBaseLight(const data::Terrain& terrain, uint8_t x, uint8_t y) {
    return terrain.lightUsable() ? lightTexel(terrain.light, x, y) : V3{1, 1, 1};
}

constexpr int kCornerOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

}  // namespace

float terrainCellLight(const data::Terrain& terrain, uint8_t x, uint8_t y, V3& out) {
    out = cellBaseLight(terrain, x, y) * terrainCellLambert(terrain, x, y);
    return out.x;
}

bool terrainShadeAt(const data::Terrain& terrain, float x, float y, PointShade& out) {
    if (!cellBlendAt(x, y, out)) return false;
    for (size_t k = 0; k < 4; ++k) {
        out.lambert[k] = terrainCellLambert(terrain, static_cast<uint8_t>(out.i + kCornerOffsets[k][0]),
                                            static_cast<uint8_t>(out.j + kCornerOffsets[k][1]));
    }
    return true;
}

V3 terrainLightOfShade(const data::Terrain& terrain, const PointShade& shade) {
    // Asked once: a map's objects are all lit through here.
    const bool usable = terrain.lightUsable();
    std::array<V3, 4> corner;
    for (size_t k = 0; k < 4; ++k) {
        const auto x = static_cast<uint8_t>(shade.i + kCornerOffsets[k][0]);
        const auto y = static_cast<uint8_t>(shade.j + kCornerOffsets[k][1]);
        corner[k] = (usable ? lightTexel(terrain.light, x, y) : V3{1, 1, 1}) * shade.lambert[k];
    }
    return blendCorners(corner, shade);
}

V3 terrainLightAt(const data::Terrain& terrain, float x, float y) {
    PointShade shade;
    if (!terrainShadeAt(terrain, x, y, shade)) return {0, 0, 0};
    return terrainLightOfShade(terrain, shade);
}

V3 terrainLightWithLamps(const data::Terrain& terrain, float x, float y, const std::vector<DynamicLight>& lights) {
    CellBlend b;
    if (!cellBlendAt(x, y, b)) return {0, 0, 0};
    std::array<V3, 4> corner;
    for (size_t k = 0; k < 4; ++k) {
        const int ci = b.i + kCornerOffsets[k][0], cj = b.j + kCornerOffsets[k][1];
        V3& c = corner[k];
        terrainCellLight(terrain, static_cast<uint8_t>(ci), static_cast<uint8_t>(cj), c);
        for (const DynamicLight& lamp : lights) {
            if (!(lamp.range > 0.0f)) continue;
            const float dx = static_cast<float>(ci) - lamp.x * 0.01f;
            const float dy = static_cast<float>(cj) - lamp.y * 0.01f;
            const float w = (lamp.range - std::sqrt(dx * dx + dy * dy)) / lamp.range;
            if (!(w > 0.0f)) continue;
            c.x = std::max(0.0f, c.x + w * lamp.r);
            c.y = std::max(0.0f, c.y + w * lamp.g);
            c.z = std::max(0.0f, c.z + w * lamp.b);
        }
    }
    return blendCorners(corner, b);
}

float windFrequency(int map) { return map == 8 ? 50.0f : 5.0f; }

float windPhase(double milliseconds, bool strongWind) {
    const int64_t t = wholeMilliseconds(milliseconds);
    return strongWind ? static_cast<float>(t % 36000) * 0.01f : static_cast<float>(t % 720000) * 0.002f;
}

namespace terrainrules {

float waterOffset(int map, double milliseconds) {
    const int64_t t = wholeMilliseconds(milliseconds);
    return map == 8 ? static_cast<float>(t % 40000) * 0.000025f : static_cast<float>(t % 20000) * 0.00005f;
}

int causticCell(int frame) { return frame & 31; }

}  // namespace terrainrules

}  // namespace ovira::gfx

namespace ovira::data {

float Terrain::heightAt(float x, float y) const {
    // A point that is no number has no ground under it.
    if (!heightsLoaded || heights.width == 0 || heights.height == 0 || !std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    const float fx = x / 100.0f, fy = y / 100.0f;
    const float fi = std::floor(fx), fj = std::floor(fy);
    const int maxColumn = gfx::lastIndex(heights.width), maxRow = gfx::lastIndex(heights.height);
    // Outside the grid both corners of an axis clamp to the edge.
    const int i0 = gfx::clampedIndex(fi, 0, maxColumn), i1 = gfx::clampedIndex(fi + 1.0f, 0, maxColumn);
    const int j0 = gfx::clampedIndex(fj, 0, maxRow), j1 = gfx::clampedIndex(fj + 1.0f, 0, maxRow);
    const float tx = fx - fi, ty = fy - fj;
    auto h = [this](int column, int row) { return gfx::heightUnits(*this, column, row); };
    const float h00 = h(i0, j0), h10 = h(i1, j0), h01 = h(i0, j1), h11 = h(i1, j1);
    const float blend = (h00 * (1.0f - tx) + h10 * tx) * (1.0f - ty) + (h01 * (1.0f - tx) + h11 * tx) * ty;
    // Rounding can carry the blend an ulp past its corners (382.50003 over
    // a 382.5 ceiling): held between the lowest and the highest of them.
    return std::clamp(blend, std::min({h00, h10, h01, h11}), std::max({h00, h10, h01, h11}));
}

}  // namespace ovira::data
