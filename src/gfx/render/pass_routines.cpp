/*
 * Supplies the arithmetic that the world passes share and the map lookups they call back into. The
 * free functions work only on their arguments, the random seed and the point cursor being advanced
 * in the caller's hands. The Renderer methods below them first check that the map, grid or height
 * callback they need is there, answer 0, false or the unchanged matrix when it is not, and
 * otherwise pass the question on. Two units meet here: world coordinates, and terrain cells of 100
 * world units.
 */
#include "gfx/render/pass_routines.h"

#include <algorithm>

#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"

namespace ovira::gfx {

namespace {

constexpr size_t kGridCells = 256 * 256;

// Doubled and clamped to 0..255, the water grid's half cells; compared
// before the conversion so that no float overflows an int.
size_t waterGridIndex(float cell) {
    // Written as a negated comparison so that NaN also ends up in cell 0.
    if (!(cell > 0.0f)) return 0;
    // Cell 3.6 doubles to 7.2 and gives 7; from cell 127.5 on the answer stays 255.
    const float doubled = 2.0f * cell;
    return doubled >= 255.0f ? 255 : static_cast<size_t>(doubled);
}

// A coordinate truncated toward zero; one no int holds counts as 0.
uint32_t truncatedBits(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    // The step through int32_t keeps negative coordinates defined: -1.5 becomes -1 and then
    // 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}

}  // namespace

int32_t groundGlintSeed(float x, float y, std::string_view modelPath, int32_t meshIndex) {
    uint32_t pathHash = 0x84222325u;
    // The cast to uint8_t gives bytes above 127 the same hash whether char is signed or not.
    for (const char c : modelPath) pathHash = (pathHash ^ static_cast<uint8_t>(c)) * 435u;
    const uint32_t mixed = (truncatedBits(y) * 19349663u) ^ (truncatedBits(x) * 73856093u) ^ (pathHash * 0x9E3779B1u);
    // The mesh index is added last, so the meshes of one item get consecutive seeds. All the
    // mixing is unsigned, where overflow wraps.
    return static_cast<int32_t>(mixed * 31u + static_cast<uint32_t>(meshIndex));
}

int nextRandom(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    // From seed 1 the new seed is 2745024, and the answer is 41.
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

bool groundFlagAt(const std::vector<uint16_t>& attributes, float x, float y) {
    if (attributes.size() < kGridCells) return false;
    const float cx = x * 0.01f, cy = y * 0.01f;
    // Truncation toward zero: anything above -1 lands in cell 0.
    if (!(cx > -1.0f && cx < 256.0f && cy > -1.0f && cy < 256.0f)) return false;
    // World point (250, 1234) is column 2, row 12, so entry 12 * 256 + 2 = 3074.
    const size_t column = static_cast<size_t>(static_cast<int>(cx));
    const size_t row = static_cast<size_t>(static_cast<int>(cy));
    return (attributes[row * 256 + column] & 0x08) != 0;
}

float waterLayerHeight(const std::vector<int32_t>& layer, float cellX, float cellY) {
    if (layer.size() < kGridCells) return 0.0f;
    // Rows run along y: cell (3.6, 2) reads entry 4 * 256 + 7 = 1031.
    return static_cast<float>(layer[waterGridIndex(cellY) * 256 + waterGridIndex(cellX)]) + 400.0f;
}

namespace bodylight {

V3 lightVector(bool alternative, int map) {
    // The map number matters only for the alternative light. None of these vectors has unit
    // length.
    if (!alternative) return {1.3f, 0.0f, 2.0f};
    return map == 30 ? V3(0.5f, -1.0f, 1.0f) : V3(0.0f, -1.5f, 0.0f);
}

}  // namespace bodylight

MeshBounds meshBounds(std::span<const ModelVertex> vertices) {
    if (vertices.empty()) return {};
    // The corners start inside out, so the first vertex replaces both; this holds for coordinates
    // within 1e9 of zero.
    MeshBounds b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (const ModelVertex& v : vertices) {
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
    }
    return b;
}

void restPosePoints(const RestPoseSource& source, const std::array<int, 3>& faceVertices, std::span<V3> out,
                    size_t& cursor) {
    // All three indices are checked before anything is written, so a rejected face leaves both the
    // output and the cursor alone.
    for (int index : faceVertices) {
        if (index < 0 || static_cast<size_t>(index) >= source.rangeLength) return;
    }
    const M4& m = source.model;
    const V3 origin{m[12], m[13], m[14]};
    const V3 axisX{m[0], m[1], m[2]}, axisY{m[4], m[5], m[6]}, axisZ{m[8], m[9], m[10]};
    const float k2 = source.scale * source.scale;
    const size_t readable = std::min(source.limit, source.positions.size());
    for (int index : faceVertices) {
        if (cursor >= out.size()) return;
        const size_t vertex = static_cast<size_t>(index);
        if (vertex < readable) {
            // Dotting with the matrix axes undoes its rotation without an inverse. It does not
            // divide by the axis lengths: perpendicular axes of length s leave the point
            // multiplied by s * s, before k2 is applied.
            const V3 d = source.positions[vertex] - origin;
            out[cursor] = V3(dot(d, axisX), dot(d, axisY), dot(d, axisZ)) * k2;
        }
        // A corner at or past the readable limit keeps what the slot already held, and the later
        // corners still land in their own places.
        ++cursor;
    }
}

// ---- lookups on the loaded map, handed to the passes as callbacks

float Renderer::cellHeight(float x, float y) const {
    // Takes terrain cells and scales them to world units, while pointHeight takes world units
    // directly.
    return mapLife.loadedMap.set && mapLife.loadedMap.heightAt ? mapLife.loadedMap.heightAt(x * 100.0f, y * 100.0f)
                                                               : 0.0f;
}

float Renderer::pointHeight(float x, float y) const {
    return mapLife.loadedMap.set && mapLife.loadedMap.heightAt ? mapLife.loadedMap.heightAt(x, y) : 0.0f;
}

float Renderer::pointHeightUnlessSkipped(float x, float y, bool skip) const {
    return skip ? 0.0f : pointHeight(x, y);
}

float Renderer::waterHeight(float cellX, float cellY) const {
    return mapLife.water.heights ? waterLayerHeight(*mapLife.water.heights, cellX, cellY) : 0.0f;
}

bool Renderer::groundFlag(float x, float y) const {
    return mapLife.loadedMap.set && mapLife.loadedMap.attributes && groundFlagAt(*mapLife.loadedMap.attributes, x, y);
}

M4 Renderer::waterAdjustedTransform(int objectType, V3 position, const M4& objectMatrix) const {
    if (!mapLife.water.heightAt || !mapLife.loadedMap.set ||
        !revavoSpecialObject(mapLife.loadedMap.number, objectType)) {
        return objectMatrix;
    }
    // These objects ride the animated sea.
    M4 riding = objectMatrix;
    // Replaces the height instead of adding to it; x, y and the rotation stay those of the object.
    riding[14] = mapLife.water.heightAt(position.x, position.y) + 180.0f;
    return riding;
}

}  // namespace ovira::gfx
