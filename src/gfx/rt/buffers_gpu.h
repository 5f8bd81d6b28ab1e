// The traced scene in the form the compute shader reads from its storage
// buffers: nodes, triangles and instances flattened with global indices,
// and the terrain heights followed by the pyramid levels. Records follow the
// shader's std430 layout, 32-bit little-endian fields, so uploads are plain
// byte copies. The map is packed once at the start of each buffer; every
// frame the actors are packed, shifted by the map's counts and written
// behind it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/rt/bvh.h"
#include "gfx/rt/terrain.h"

namespace ovira::rt {

// One triangle: texture coordinates as two halves, u in the low bits.
struct Tri {
    float v0[3];
    uint32_t uv0;
    float e1[3];
    uint32_t uv1;
    float e2[3];
    uint32_t uv2;
    uint32_t camada;  // 0xFFFFFFFF: opaque
    uint32_t reserved[3];
};
static_assert(sizeof(Tri) == 64);

// One instance: the first three rows of its world-to-object matrix, the
// global root node of its model, bit 0 set when it is traced.
struct Inst {
    float r0[4];
    float r1[4];
    float r2[4];
    uint32_t root;
    uint32_t bits;
    uint32_t reserved[2];
};
static_assert(sizeof(Inst) == 64);

inline constexpr uint32_t kInstEnabled = 1;
inline constexpr uint32_t kOpaqueLayer = 0xFFFFFFFFu;

struct CenaGpu {
    std::vector<No> nodes;               // model after model, then the top level
    std::vector<Tri> triangles;          // model after model, each in leaf order
    std::vector<Inst> instances;         // in top-level leaf order
    std::vector<uint32_t> instanceOrder; // slot s holds instance instanceOrder[s]
    int32_t tlasRoot = -1;               // -1 without instances
};

// Float offset of each pyramid level in the terrain buffer.
inline constexpr std::array<uint32_t, kTerrainLevels> kOffNivel = {66049,  197121, 229889, 238081, 240129,
                                                                  240641, 240769, 240801, 240809};

// Packs a model list, its instances and their top-level hierarchy.
void empacotar(const std::vector<Modelo>& models, const std::vector<Instancia>& instances, const Bvh& tlas,
               CenaGpu& out);
// Shifts a packed set so it can sit behind another one in the same buffers.
void deslocarIndices(CenaGpu& set, uint32_t nodeOffset, uint32_t triOffset, uint32_t instOffset);
// Heights, then each level's cells as (min, max) pairs.
std::vector<float> terrenoGpu(const Terreno& terrain);

}  // namespace ovira::rt
