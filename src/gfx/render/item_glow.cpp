// The item glow of the model pass: a glowing mesh takes the pulsing light of
// its level and is drawn again with each of its additive glow passes.
#include <algorithm>

#include "gfx/render/mesh_states.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/glow_rules.h"

namespace ovira::gfx {

V3 Renderer::itemGlowLight(const ModelDraw&, const ModelDrawItem& item, V3 base) {
    itemGlow = itemLevelGlow(item.glowModel, std::min(item.level, 15), item.excellent, frameQuality, base,
                             static_cast<double>(frameTime) * 1000.0, item.ancient);
    return itemGlow.colour;
}

void Renderer::drawItemGlow(const ModelDraw&, const ModelDrawItem& item, const ModelDrawState& drawn,
                            const M4& modelM, const M4&, const Camera&) {
    for (const GlowPass& pass : itemGlow.passes) drawGlowPass(pass, drawn.texture, modelM, item.mesh.vertices);
    itemGlow.passes.clear();
}

bool Renderer::glowPassState(const GlowPass& pass, GLuint meshTexture, ModelDrawState& state) {
    const auto flags = static_cast<uint32_t>(pass.flags);
    const int mode = meshStateForFlags(flags, 1.0f, false, false);
    if (mode < 0) return false;
    state = ModelDrawState{};
    state.texture = pass.texture == 0 ? meshTexture : effectTexture(pass.texture);
    state.uvMode = static_cast<int32_t>(flags & ~0x42u);
    state.flat = true;
    state.alphaTest = false;
    state.chrome = true;
    state.light = pass.colour;
    state.meshMode = static_cast<int8_t>(mode);
    const MeshRenderState render = meshRenderState(mode);
    state.blend = render.blend ? kBlendAdditive : kBlendOff;  // the mesh mode decides the real factors
    state.cull = render.cull;
    state.depthWrite = render.depthWrite;
    state.depthTest = (flags & kMeshFlagNoDepthTest) == 0;
    return true;
}

void Renderer::drawGlowPass(const GlowPass& pass, GLuint meshTexture, const M4& model,
                            const std::vector<ModelVertex>& vertices) {
    ModelDrawState state;
    if (glowPassState(pass, meshTexture, state)) queueModelDraw(state, model, vertices);
}

}  // namespace ovira::gfx
