// The extra passes of the boss models: glowing, chrome-plated and scrolling
// meshes and the wings of the winged maps, as render layers of the body;
// and the sheens, halos and bone glows of other monsters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// A glowing sprite on a bone of a monster's body; `sprite` names its
// texture through monsterfx::glowTexture.
struct ExtraGlow {
    int32_t bone = 0;
    V3 offset;
    int32_t sprite = 0;
    float size = 1.0f;
    V3 colour{1, 1, 1};
};

// The extra layers and bone glows some monsters wear over their body: a
// chrome or shiny sheen tinted with the body's light colour, white chrome,
// enlarged halos. Every monster with a tint layer has its plain body as the
// first layer.
struct MonsterExtras {
    std::vector<MeshLayer> layers;
    std::vector<ExtraGlow> glows;
};
// By monster index; `body` picks the tint colour (itemLightColor), light and
// alpha and the base values are those of the body's own draw. `random` is
// the actor's own source, drawn in the order the glows need.
namespace monsterfx {
MonsterExtras bodyLayers(int32_t monster, int32_t body, int64_t ms, V3 light, float alpha, const PassBase& base,
                         const std::function<int()>& random);
// 1452 "Effect/flare01.jpg", 1533 "Effect/Shiny02.jpg"; empty for any other.
std::string glowTexture(int32_t sprite);
}  // namespace monsterfx

}  // namespace ovira::gfx
