/*
 * Samples the map's heights into a vertex grid, marks the cells that have ground, and stacks
 * levels of lowest and highest heights over them. Each step reads the one before it: level 0 takes
 * the corner heights of covered cells, and each higher level merges four cells of the level below.
 * Cells without ground carry an inverted range, minimum above maximum.
 */
#include "gfx/rt/terrain.h"

#include <algorithm>

#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_mesh.h"
#include "gfx/world/terrain_queries.h"

namespace ovira::rt {

bool mapaComSombra(int map) { return gfx::mapHasShadows(map); }

Terreno construirTerreno(const data::Terrain& terrain) {
    Terreno out;
    out.heights.resize(size_t{kVertexSide} * kVertexSide);
    for (int y = 0; y < kVertexSide; ++y) {
        for (int x = 0; x < kVertexSide; ++x) {
            // The uint8_t conversion is the wrap of vertex 256 onto row and column 0.
            out.heights[size_t(y) * kVertexSide + size_t(x)] =
                gfx::terrainCellHeight(terrain, kCellSide, static_cast<uint8_t>(x), static_cast<uint8_t>(y));
        }
    }

    out.coverage.assign(gfx::kGridCellCount, 0);
    const std::vector<uint8_t>& tiles = terrain.layers.layer1;
    const std::vector<uint16_t>& attributes = terrain.attributes.cells;
    // A tile list of the wrong size, or a map without shadows, leaves coverage at 0 everywhere,
    // and so each level empty.
    if (tiles.size() == gfx::kGridCellCount && mapaComSombra(terrain.mapNumber)) {
        // Without a full attribute list the tile value alone decides.
        const bool withAttributes = attributes.size() == gfx::kGridCellCount;
        for (size_t i = 0; i < gfx::kGridCellCount; ++i) {
            if (tiles[i] == 255) continue;
            if (withAttributes && (attributes[i] & gfx::kAttrNoGround)) continue;
            out.coverage[i] = 1;
        }
    }

    // Both outer lists get their full length here, so the references taken in the level loop stay
    // valid.
    out.levelMin.resize(kTerrainLevels);
    out.levelMax.resize(kTerrainLevels);
    out.levelMin[0].assign(gfx::kGridCellCount, 1e30f);
    out.levelMax[0].assign(gfx::kGridCellCount, -1e30f);
    for (int y = 0; y < kCellSide; ++y) {
        for (int x = 0; x < kCellSide; ++x) {
            const size_t cell = size_t(y) * kCellSide + size_t(x);
            if (!out.coverage[cell]) continue;
            const size_t v = size_t(y) * kVertexSide + size_t(x);
            // Reading v + 1 and the next row needs one more vertex than cells along each side.
            const float corners[4] = {out.heights[v], out.heights[v + 1], out.heights[v + kVertexSide],
                                      out.heights[v + kVertexSide + 1]};
            out.levelMin[0][cell] = *std::min_element(corners, corners + 4);
            out.levelMax[0][cell] = *std::max_element(corners, corners + 4);
        }
    }
    for (int k = 1; k < kTerrainLevels; ++k) {
        const size_t side = size_t{kCellSide} >> k, below = side * 2;
        const std::vector<float>& lowMin = out.levelMin[k - 1];
        const std::vector<float>& lowMax = out.levelMax[k - 1];
        std::vector<float>& levelMin = out.levelMin[k];
        std::vector<float>& levelMax = out.levelMax[k];
        levelMin.assign(side * side, 1e30f);
        levelMax.assign(side * side, -1e30f);
        for (size_t y = 0; y < side; ++y) {
            for (size_t x = 0; x < side; ++x) {
                // The lower-level cell at twice the position: with below = 256, x = 3 and y = 2
                // give c = 1030 and the quad 1030, 1031, 1286, 1287.
                const size_t c = (2 * y) * below + 2 * x;
                const size_t quad[4] = {c, c + 1, c + below, c + below + 1};
                // Starting inverted lets empty children drop out of the merge; four empty ones
                // give an empty parent.
                float lo = 1e30f, hi = -1e30f;
                for (size_t q : quad) {
                    lo = std::min(lo, lowMin[q]);
                    hi = std::max(hi, lowMax[q]);
                }
                levelMin[y * side + x] = lo;
                levelMax[y * side + x] = hi;
            }
        }
    }
    return out;
}

}  // namespace ovira::rt
