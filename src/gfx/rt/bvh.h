// The bounding-volume hierarchies of the traced scene: one per model over
// its triangles (up to four in a leaf) and one per instance set over the
// instances' world boxes (one in a leaf). Both levels share one 32-byte node
// record, which is also the record the compute shader reads, and one
// builder: a binned surface-area split with 12 bins per axis, iterative.
// A model whose triangles moved but kept their count is refitted: its tree
// stays, only the boxes are recomputed. Plain records, no GL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::rt {

using gfx::M4;
using gfx::V3;

// An axis-aligned box. Valid means all six numbers are finite; a valid box
// may still be empty (min above max).
struct Caixa {
    V3 min{1e30f, 1e30f, 1e30f};
    V3 max{-1e30f, -1e30f, -1e30f};
};
inline constexpr Caixa kEmptyBox{};

// One node. Interior: prim is the left child (the right one is prim + 1)
// and count is 0. Leaf: the primitives order[prim] .. order[prim + count - 1],
// count 1 to 7 (the shader keeps it in 3 bits).
struct No {
    V3 min;
    uint32_t prim = 0;
    V3 max;
    uint32_t count = 0;
};
static_assert(sizeof(No) == 32, "the node record is the shader's two vec4");

// The most primitives a leaf can hold.
inline constexpr int kMaxLeafSize = 7;

struct Bvh {
    std::vector<No> nodes;        // root first; empty without primitives
    std::vector<uint32_t> order;  // input primitive numbers in leaf order
};

// One triangle in its model's space. Texture coordinates are already
// rounded through half precision (what the shader reads), 0 without a mask.
struct Triangulo {
    V3 v0;
    V3 e1;  // second corner - v0
    V3 e2;  // third corner - v0
    std::array<float, 2> uv0{};
    std::array<float, 2> uv1{};
    std::array<float, 2> uv2{};
    int32_t camada = -1;  // alpha-mask layer; -1 fully opaque
};
static_assert(sizeof(Triangulo) == 64);

struct Modelo {
    std::vector<Triangulo> triangles;  // in leaf order: a leaf's prim indexes them directly
    std::vector<No> nodes;
    std::vector<uint32_t> order;       // stored triangle i was input triangle order[i]
};

struct Instancia {
    M4 objectToWorld;
    M4 worldToObject;  // affine inverse of objectToWorld
    int32_t model = -1;
    Caixa worldBox;
    bool enabled = false;
};

bool caixaValida(const Caixa& box);
// The smallest box around the points; a NaN among them gives a box that is
// not valid, so such a primitive is never reached.
Caixa boxOfPoints(const V3* points, size_t count);
Caixa boxUnion(const Caixa& a, const Caixa& b);
// 2 (dx dy + dy dz + dz dx), 0 for a box empty along x.
float boxArea(const Caixa& box);
// Pads a box by a little more than float error at its size, so a ray that
// grazes a face still enters it. An empty box stays empty.
Caixa alargarCaixa(const Caixa& box);
Caixa caixaDoTriangulo(const Triangulo& triangle);
// The root box's corners carried into the world; empty for a model
// without nodes or triangles.
Caixa caixaDoModelo(const Modelo& model, const M4& objectToWorld);

// maxLeaf is held to 1..7. Boxes that are not valid become empty boxes but
// keep their place in the order.
Bvh construirBvh(const std::vector<Caixa>& boxes, int maxLeaf);
Modelo construirModelo(const std::vector<Triangulo>& triangles);
Bvh construirTlas(const std::vector<Instancia>& instances);

// Recomputes every box from the children up; the topology and the order
// stay. boxes are indexed by input primitive number.
void reajustarBvh(std::vector<No>& nodes, const std::vector<uint32_t>& order, const std::vector<Caixa>& boxes);
// triangles in the model's input order; a different count rebuilds it.
void reajustarModelo(Modelo& model, const std::vector<Triangulo>& triangles);

}  // namespace ovira::rt
