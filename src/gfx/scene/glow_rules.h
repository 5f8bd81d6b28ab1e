// The level glow of items: a colour that pulses or dims with the item level
// and the extra additive passes (shine, chrome and the excellent or ancient
// shimmer) drawn over a glowing mesh. Pure functions of the item and the
// time, so the model pass, the effect models and the icons agree.
#pragma once

#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// One additive pass over a glowing mesh. `texture` 0 is the mesh's own
// texture, 1..3 the renderer's effect textures; `alpha` is carried, not drawn.
struct GlowPass {
    int flags = 0;
    int texture = 0;
    V3 colour{};
    float alpha = 1.0f;
};

struct ItemGlow {
    V3 colour{};
    std::vector<GlowPass> passes;
};

// Glow level of a model at item level L, before the quality cap.
int itemGlowLevel(int modelId, int level);
// `quality` is the render quality 0..4.
ItemGlow itemLevelGlow(int modelId, int level, bool excellent, int quality, V3 base, double timeMs, bool ancient);
// The excellent or ancient shimmer alone: zero or one pass.
std::vector<GlowPass> excellentGlowPass(int modelId, bool excellent, int quality, double timeMs, bool ancient);

}  // namespace ovira::gfx
