/*
 * Builds the terrain and grass vertices of a map on the CPU and works out which cells the culling
 * has to visit. Both builders return early unless the first tile layer is a full grid, then read
 * layers and attributes through GridView and take height and light from the terrain queries. Map
 * numbers choose the special cases, such as transparent tiles, caustics and maps without grass.
 * Nothing is kept between calls, so a changed terrain needs a new build.
 */
#include "gfx/world/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/tile_textures.h"

namespace ovira::gfx {

namespace {

constexpr uint16_t kAttrSafeZone = 0x01;
constexpr uint16_t kAttrBlockedTint = 0x04;

// What the mesh and grass builders read of one terrain, with the short
// layers of a hand-built map read as "no texture" and "no alpha".
struct GridView {
    // Held by reference, so the terrain must outlive the view.
    const data::Terrain& terrain;
    // An attribute layer of any other size is ignored as a whole, and its cells read as 0.
    bool attributesComplete;

    explicit GridView(const data::Terrain& t)
        : terrain(t), attributesComplete(t.attributes.cells.size() == kGridCellCount) {}

    static size_t index(int x, int y) { return static_cast<size_t>(y) * kGridSide + static_cast<size_t>(x); }
    // Has no bounds check: both builders test the size of layer 1 before they read through the
    // view.
    uint8_t layer1(int x, int y) const { return terrain.layers.layer1[index(x, y)]; }
    uint8_t layer2(int x, int y) const {
        const auto& l = terrain.layers.layer2;
        return index(x, y) < l.size() ? l[index(x, y)] : 255;
    }
    // Alpha of grid point (x, y) in 0..1, the indices capped at 255.
    float alpha(int x, int y) const {
        // The far corners of cell 255 reuse the alpha of point 255, whereas their height and light
        // wrap to 0.
        const size_t i = index(std::min(x, 255), std::min(y, 255));
        const auto& a = terrain.layers.alpha;
        return i < a.size() ? a[i] / 255.0f : 0.0f;
    }
    uint16_t attribute(int x, int y) const { return attributesComplete ? terrain.attributes.cells[index(x, y)] : 0; }
};

}  // namespace

bool mapHasTerrain(int map) { return map != 10 && map != 132; }

bool isNotRevavoMap(int map) { return !isRevavoMap(map); }

// Maps above 32 without a case of their own, such as 33, get 14. Tiles are bytes, so -1 matches
// none of them.
int32_t transparentTileOf(int map) {
    if (map <= 32) return -1;
    if (map == 39) return 3;
    if ((map >= 45 && map <= 50) || map == 98 || map == 99) return 4;
    if (map == 51) return 2;
    if (map >= 69 && map <= 74) return 10;
    if (map == 80 || map == 81) return 12;
    if (map == 91 || map == 92) return 9;
    return 14;
}

TerrainMesh buildTerrainMesh(const data::Terrain& terrain, int x0, int y0, int x1, int y1, bool meshOption) {
    TerrainMesh mesh;
    if (terrain.layers.layer1.size() != kGridCellCount) return mesh;
    // Filled only past the size check: for an incomplete layer 1 the map stays empty and must not
    // be indexed by cell.
    mesh.cellToVertex.assign(kGridCellCount, -1);
    const GridView grid(terrain);
    const int map = terrain.mapNumber;
    const int transparent = transparentTileOf(map);
    const int xEnd = std::min(x1, kGridSide), yEnd = std::min(y1, kGridSide);
    const int xStart = std::max(x0, 0), yStart = std::max(y0, 0);
    // Shared by the counting pass and the building pass, so the space reserved matches the cells
    // written. A change to the rule belongs here, not in one of the loops.
    auto skipped = [&](int x, int y) {
        const int e = grid.layer1(x, y);
        return e == 255 || (map == 39 && e == 100) || (!meshOption && (grid.attribute(x, y) & kAttrNoGround));
    };
    size_t drawn = 0;
    for (int y = yStart; y < yEnd; ++y) {
        for (int x = xStart; x < xEnd; ++x) drawn += !skipped(x, y);
    }
    mesh.vertices.reserve(drawn * 4);
    mesh.indices.reserve(drawn * 6);
    // Goes around the cell, so the indices 0, 1, 2 and 0, 2, 3 split it along the diagonal from
    // (x, y) to (x + 1, y + 1).
    static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int y = yStart; y < yEnd; ++y) {
        for (int x = xStart; x < xEnd; ++x) {
            if (skipped(x, y)) continue;
            const int e = grid.layer1(x, y), g = grid.layer2(x, y);
            const uint16_t attribute = grid.attribute(x, y);

            float cornerAlpha[4];
            bool full = true, covered = false;
            for (int k = 0; k < 4; ++k) {
                cornerAlpha[k] = grid.alpha(x + kCorners[k][0], y + kCorners[k][1]);
                // The exact comparison works because an alpha byte of 255 divided by 255 is
                // exactly 1; 254 at one corner already makes the cell not full.
                full = full && cornerAlpha[k] == 1.0f;
                covered = covered || cornerAlpha[k] > 0.0f;
            }
            int flags = 0;
            // Water needs tile 5 in layer 1 and a cell not fully covered: tiles 5 and 5 give 3,
            // tiles 5 and 1 give 1, tiles 1 and 5 give 0.
            if (!full) flags = e == 5 && g == 5 ? kCellWater1 | kCellWater2 : (e == 5 ? kCellWater1 : 0);
            // Adds 12 when layer 2 covers all four corners and 4 when it covers only some. Adding
            // equals setting bits here, since no bit is added twice to a cell.
            if (map == 7 && g == 5 && covered) flags += full ? kCellCaustic | kCellCausticLayer2 : kCellCaustic;
            if (map > 32) {
                if (e == transparent) flags += kCellClear1;
                if (g < kTileCount && g == transparent) flags += kCellClear2;
            }

            V3 tint{1, 1, 1};
            if (meshOption && grid.attributesComplete) {
                // Red is tested first, so it wins over the safe-zone blue when a cell has both
                // bits. Factors above 1 can lift the vertex light past 1, and nothing here clamps
                // it.
                if (attribute & (kAttrBlockedTint | kAttrNoGround)) {
                    tint = {1.4f, 0.4f, 0.4f};
                } else if (attribute & kAttrSafeZone) {
                    tint = {0.6f, 0.8f, 1.4f};
                }
            }

            // Cells share no vertices, because tiles, flags and tint belong to one cell; corner k
            // of this cell is vertex first + k.
            const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
            mesh.cellToVertex[GridView::index(x, y)] = static_cast<int32_t>(first);
            for (int k = 0; k < 4; ++k) {
                const int cx = x + kCorners[k][0], cy = y + kCorners[k][1];
                // Height, attribute and light of the far edge come from row
                // and column 0: the lookups wrap at 256.
                const auto wx = static_cast<uint8_t>(cx), wy = static_cast<uint8_t>(cy);
                V3 light;
                terrainCellLight(terrain, wx, wy, light);
                light = {light.x * tint.x, light.y * tint.y, light.z * tint.z};
                TerrainVertex v{};
                // Uses the unwrapped corner, so cell 255 reaches out to 25600 instead of folding
                // back to 0.
                v.position[0] = static_cast<float>(cx) * 100.0f;
                v.position[1] = static_cast<float>(cy) * 100.0f;
                v.position[2] = terrainCellHeight(terrain, kGridSide, wx, wy);
                v.grid[0] = static_cast<float>(cx);
                v.grid[1] = static_cast<float>(cy);
                // A tile outside the texture range becomes 0. In layer 2 the weight of 0 below
                // hides that substitute; layer 1 has no weight, so tile 0 shows.
                v.layers[0] = static_cast<float>(e < kTileCount ? e : 0);
                v.layers[1] = static_cast<float>(g < kTileCount ? g : 0);
                v.layers[2] = g >= kTileCount ? 0.0f : cornerAlpha[k];
                v.light[0] = light.x;
                v.light[1] = light.y;
                v.light[2] = light.z;
                v.flags = static_cast<float>(flags);
                mesh.vertices.push_back(v);
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
            ++mesh.cellCount;
        }
    }
    return mesh;
}

GrassQuads buildGrassQuads(const data::Terrain& terrain, const std::array<float, 3>& heights) {
    GrassQuads out;
    const int map = terrain.mapNumber;
    if (terrain.layers.layer1.size() != kGridCellCount) return out;
    if (map == 7 || (map >= 11 && map <= 23) || map == 30) return out;
    const GridView grid(terrain);
    for (int y = 0; y < kGridSide; ++y) {
        for (int x = 0; x < kGridSide; ++x) {
            const int b = grid.layer1(x, y);
            // The test for tiles above 2 must come first, as it keeps the index inside the three
            // heights. A height that is zero, negative or not a number gives no grass.
            if (b > 2 || !(heights[static_cast<size_t>(b)] > 0.0f)) continue;
            if (grid.attribute(x, y) & kAttrNoGround) continue;
            // One corner with any layer 2 alpha is enough to leave the cell bare.
            if (grid.alpha(x, y) > 0.0f || grid.alpha(x + 1, y) > 0.0f || grid.alpha(x + 1, y + 1) > 0.0f ||
                grid.alpha(x, y + 1) > 0.0f) {
                continue;
            }
            const auto wx = static_cast<uint8_t>(x), wy = static_cast<uint8_t>(y);
            // The byte cast wraps 256 to 0, so the last row and column take their far height and
            // light from the opposite edge.
            const auto nx = static_cast<uint8_t>(x + 1), ny = static_cast<uint8_t>(y + 1);
            const float d = 2.0f * heights[static_cast<size_t>(b)];
            const float g = terrainCellHeight(terrain, kGridSide, wx, wy);
            const float h = terrainCellHeight(terrain, kGridSide, nx, ny);
            const size_t row = static_cast<size_t>(y);
            // Four cells span one texture width, and the row's variation shifts the start: x = 5
            // without variation runs from 1.25 to 1.5.
            const float u = 0.25f * static_cast<float>(x) + (row < terrain.variation.size() ? terrain.variation[row] : 0.0f);
            V3 light[4];
            terrainCellLight(terrain, wx, wy, light[0]);
            terrainCellLight(terrain, nx, wy, light[1]);
            terrainCellLight(terrain, nx, ny, light[2]);
            terrainCellLight(terrain, wx, ny, light[3]);
            const float px = 100.0f * static_cast<float>(x), py = 100.0f * static_cast<float>(y);
            // The quad stands on the cell's diagonal. Its top edge is moved 50 units towards
            // negative x, which gives the slant, and rises by d, twice the image height.
            const float corners[4][8] = {
                // position, uv, sway, cell x
                {px - 50.0f, py, g + d, u, 0.0f, 1.0f, static_cast<float>(x)},
                {px + 50.0f, py + 100.0f, h + d, u + 0.25f, 0.0f, 1.0f, static_cast<float>(x + 1)},
                {px + 100.0f, py + 100.0f, h, u + 0.25f, 1.0f, 0.0f, static_cast<float>(x + 1)},
                {px, py, g, u, 1.0f, 0.0f, static_cast<float>(x)},
            };
            for (int k = 0; k < 4; ++k) {
                const float* c = corners[k];
                out.vertices.push_back({{c[0], c[1], c[2]}, {c[3], c[4]}, {light[k].x, light[k].y, light[k].z}, c[5], c[6]});
            }
            // One entry per quad in each of these lists: quad q owns vertices 4q to 4q + 3.
            out.kinds.push_back(static_cast<uint8_t>(b));
            out.cellX.push_back(static_cast<uint8_t>(x));
            out.cellY.push_back(static_cast<uint8_t>(y));
        }
    }
    return out;
}

std::array<int32_t, 4> terrainCullRect(V3 eye, const M4& view, float aspect, float viewDistance) {
    const float reach = 0.9f * viewDistance;
    // For a view distance of 2000 and an aspect of 4/3, reach is 1800 and the half width about
    // 1349, including the 100 units of slack.
    const float halfWidth = std::tan(0.47996554f) * reach * aspect + 100.0f;
    const float halfHeight = 0.75f * halfWidth;
    // The rows of the view matrix's rotation are the camera axes in world space; the third is
    // negated because the camera looks along its negative z.
    const V3 right{view[0], view[4], view[8]};
    const V3 up{view[1], view[5], view[9]};
    const V3 forward = -V3(view[2], view[6], view[10]);
    // Starting from the eye keeps its own cell in the rectangle, even when all four far corners
    // lie to one side.
    float minX = eye.x, maxX = eye.x, minY = eye.y, maxY = eye.y;
    static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& s : kSigns) {
        const V3 p = eye + right * (s[0] * halfWidth) + up * (s[1] * halfHeight) + forward * reach;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Block starts run to 252 so that the last block (252..255) is walked
    // like every other: the grid's border cells are culled, not dropped.
    auto blockStart = [](float v, float margin) {
        // A coordinate of 1000 lies in the block starting at cell 8, so it gives 4 as a minimum
        // and 12 as a maximum; -100 as a minimum gives -8, clamped to 0.
        return clampedIndex(std::floor(v / 400.0f) * 4.0f + margin, 0, kGridSide - 4);
    };
    return {blockStart(minX, -4.0f), blockStart(minY, -4.0f), blockStart(maxX, 4.0f), blockStart(maxY, 4.0f)};
}

}  // namespace ovira::gfx
