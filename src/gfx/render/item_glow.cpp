// The level glow passes of the model pass: a glowing mesh is drawn again
// with each of its additive glow passes (the light and the improved glow
// are in weapon_aura.cpp).
#include <algorithm>

#include "gfx/render/mesh_states.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/glow_rules.h"

namespace ovira::gfx {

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
