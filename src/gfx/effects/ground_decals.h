// Decals laid on the ground: the cutter that splits a rotated rectangle into
// quads following the terrain cells under it, the layout of the glowing rings
// under characters that wear a complete set, and the pictures of the four
// ring textures. Pure functions; the renderer draws what they produce.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx {

struct Image;

// Five floats a vertex: x, y, z, u, v.
inline constexpr size_t kDecalVertexFloats = 5;

// Ground height at a terrain cell corner; an empty function gives 0.
using CellHeightFunction = std::function<float(int cellX, int cellY)>;

// Appends the triangles (six vertices a cell) that lay a rectangle centred at
// (x, y) world units, widthCells by heightCells terrain cells, turned by
// `angle` degrees, on the cells of the 255 x 255 grid it covers. Each vertex
// sits on a cell corner at the corner's height plus `heightBias`; texture
// coordinates outside 0..1 lie beyond the decal. Nothing when either extent
// is 0 or less.
void groundDecalQuads(float x, float y, float widthCells, float heightCells, float angle, float heightBias,
                      const CellHeightFunction& heightAt, std::vector<float>& out);

inline constexpr int kRingKindCount = 4;
// 0 main ring, 1 inner ring, 2 double ring, 3 node; "" for any other kind.
std::string ringTextureKey(int kind);

// The glow rings of one character.
struct SetRing {
    V3 pos;
    float radius = 0;
    V3 color{1, 1, 1};
    V3 color2{1, 1, 1};
    float blend = 0;      // how far the double ring's colour moves from color toward color2
    float alpha = 0;      // used up to 1
    int32_t rings = 1;    // 1..3
    int32_t nodes = 0;    // nodes around the rings, 0..9
    float rotation = 0;   // degrees, turns the nodes

    // Appends the ring decals: the main ring, the inner and double rings
    // with more ring count, and the nodes. Nothing when the radius or the
    // alpha is 0 or less.
    void appendDecals(std::vector<DecalDraw>& list) const;
};

// A size x size RGBA image of the ring kind (sizes below 8 count as 8), the
// same value in all four channels.
void ringTexture(int kind, int size, Image& out);

}  // namespace ovira::gfx
