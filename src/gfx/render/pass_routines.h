// Small routines that several world passes share or hand to each other:
// the renderer's random generator, the lookups on terrain attributes and on
// the water's height layer, the body light, mesh bounds and the rest-pose
// points of a body aura. No GL here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/math/skeleton.h"

namespace ovira::gfx {

// The generator of every pass that needs noise: seed x 214013 + 2531011
// (wrapping at 32 bits), answering bits 16..30 of the new seed, 0..32767.
int nextRandom(uint32_t& seed);

// Bit 3 of the terrain attribute of the cell under world point (x, y);
// false outside the 256 x 256 grid or for a grid that is not whole.
bool groundFlagAt(const std::vector<uint16_t>& attributes, float x, float y);

// The water's first height layer (256 x 256, 50-unit cells) under terrain
// cell (x, y), plus 400. The cell is doubled and clamped to 0..255; a
// layer that is not whole reads as 0.
float waterLayerHeight(const std::vector<int32_t>& layer, float cellX, float cellY);

// The seed of the glints of a weapon lying on the ground: its place (each
// coordinate truncated) and its model file mixed, then the mesh, so that
// every blade sparkles its own way and the same way in every frame.
int32_t groundGlintSeed(float x, float y, std::string_view modelPath, int32_t meshIndex);

namespace bodylight {
// The direction the model program lights bodies from.
V3 lightVector(bool alternative, int map);
}  // namespace bodylight

struct MeshBounds {
    V3 min, max;
};
// Both corners are zero for an empty list.
MeshBounds meshBounds(std::span<const ModelVertex> vertices);

// What the rest-pose points of one draw are read from.
struct RestPoseSource {
    std::span<const V3> positions;  // the model's vertex positions
    size_t rangeLength = 0;         // a face with an index at or past it is skipped
    size_t limit = 0;               // only vertices below it are written
    M4 model;                       // the model matrix
    float scale = 1.0f;             // k: points are scaled by k x k
};
// Writes the three corners of a face into `out` from `cursor` on, each as
// its vertex's position in the model's own frame; the cursor advances by one
// per corner whether or not the corner was written.
void restPosePoints(const RestPoseSource& source, const std::array<int, 3>& faceVertices, std::span<V3> out,
                    size_t& cursor);

}  // namespace ovira::gfx
