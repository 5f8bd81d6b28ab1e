// The terrain as the ray tracer sees it: the 257 x 257 vertex heights, which
// cells block rays, and a min/max pyramid of nine levels over the 256 x 256
// cells. A ray walks the pyramid from its single top cell down to the cells
// it can touch and tests each reached cell as two triangles, so the terrain
// never enters the object hierarchies. Built once per map; pure.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/world/terrain_mesh.h"
#include "gfx/world/world.h"

namespace ovira::rt {

// Levels 0 (one cell per terrain cell) to 8 (one cell for the whole map).
inline constexpr int kTerrainLevels = 9;
inline constexpr int kVertexSide = 257;
inline constexpr int kCellSide = gfx::kGridSide;

struct Terreno {
    std::vector<float> heights;     // vertex (x, y) at y x 257 + x
    std::vector<uint8_t> coverage;  // cell (x, y) at y x 256 + x: 1 blocks rays
    // Level k: (256 >> k)^2 cells row after row; a cell without terrain has
    // min 1e30 and max -1e30, which stops every descent.
    std::vector<std::vector<float>> levelMin;
    std::vector<std::vector<float>> levelMax;
};

// Whether the sun throws shadows on the map at all (not on 10, 24..29, 132).
bool mapaComSombra(int map);

// Heights are the classic bytes x 1.5 (1200 on raised ground); vertex row
// and column 256 read row and column 0 of the grids. Cells block rays only
// on maps with shadows, with a full first tile layer, a tile there and no
// "no ground" attribute.
Terreno construirTerreno(const data::Terrain& terrain);

}  // namespace ovira::rt
