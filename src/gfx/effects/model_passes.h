// The extra passes of the boss models: glowing, chrome-plated and scrolling
// meshes and the wings of the winged maps, as render layers of the body.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/model_draw.h"

namespace ovira::gfx {

// What every pass of a draw starts from: the draw's bright mesh, its
// brightness and its texture shift.
struct PassBase {
    int32_t brightMesh = -1;
    float brightness = 1.0f;
    float uShift = 0;
    float vShift = 0;
};

// The passes of body models 400..404 and 406; empty for any other. Winged:
// the maps 30 and 31.
std::vector<MeshLayer> bossModelPasses(int32_t model, int64_t ms, V3 light, float alpha, const PassBase& base,
                                       bool winged);

}  // namespace ovira::gfx
