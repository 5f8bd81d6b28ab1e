// The CPU side of the world upload: the terrain mesh (four vertices and six
// indices per drawn cell) with its cell-to-vertex map, the grass quads, the
// per-map rules of which maps draw terrain and which tile is transparent,
// and the cell rectangle the terrain culling walks. No GL.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

// The 48-byte vertex of the terrain buffer.
struct TerrainVertex {
    float position[3];  // (gx x 100, gy x 100, height)
    float grid[2];      // (gx, gy) in cells
    float layers[3];    // layer-1 tile, layer-2 tile, layer-2 weight
    float light[3];
    float flags;        // kCell* bits
};
static_assert(sizeof(TerrainVertex) == 48);

// Cell flags of the terrain vertices.
inline constexpr int kCellWater1 = 1;        // layer 1 is water (its coordinates move)
inline constexpr int kCellWater2 = 2;        // layer 2 too
inline constexpr int kCellCaustic = 4;
inline constexpr int kCellCausticLayer2 = 8;
inline constexpr int kCellClear1 = 16;       // layer 1 is the map's transparent tile
inline constexpr int kCellClear2 = 32;       // layer 2 is

// The attribute bit of a cell without ground: nothing is drawn there and
// nothing there blocks a traced ray.
inline constexpr uint16_t kAttrNoGround = 0x08;

inline constexpr int kGridSide = 256;
inline constexpr size_t kGridCellCount = 256 * 256;

struct TerrainMesh {
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<int32_t> cellToVertex;  // 65536 entries, row-major by y; -1: no quad
    int32_t cellCount = 0;
};

// Cells x0 <= x < min(x1, 256), y0 <= y < min(y1, 256) (negative starts
// count as 0); nothing unless the first tile layer is a full grid.
// meshOption keeps the cells of attribute bit 0x08 and tints by attribute.
TerrainMesh buildTerrainMesh(const data::Terrain& terrain, int x0, int y0, int x1, int y1, bool meshOption);

// The 40-byte vertex of the grass buffer.
struct GrassVertex {
    float position[3];
    float uv[2];
    float light[3];
    float sway;         // 1 on the top edge, 0 on the ground
    float cellX;
};
static_assert(sizeof(GrassVertex) == 40);

struct GrassQuads {
    std::vector<GrassVertex> vertices;  // four per quad
    std::vector<uint8_t> kinds;         // 0..2, the cell's layer-1 tile
    std::vector<uint8_t> cellX, cellY;
};

// One slanted quad on every bare cell of grass tiles 0..2 whose grass image
// height is positive; nothing on the maps without grass.
GrassQuads buildGrassQuads(const data::Terrain& terrain, const std::array<float, 3>& heights);

// False on the maps 10 and 132: no terrain is drawn or reported missing.
bool mapHasTerrain(int map);
// False on the sea maps 24..29.
bool isNotRevavoMap(int map);
// The map's transparent tile, -1 on the maps up to 32.
int32_t transparentTileOf(int map);

// Cells x0, y0, x1, y1 that the terrain culling walks in 4 x 4 blocks: the
// extent of the eye and the far corners of the view, on a 4-cell grid with
// one block of margin, clamped to the grid's block starts 0..252.
std::array<int32_t, 4> terrainCullRect(V3 eye, const M4& view, float aspect, float viewDistance);

}  // namespace ovira::gfx
