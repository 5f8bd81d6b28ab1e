// The model program's render modes and its effect textures.
#include "gfx/render/mesh_states.h"
#include "gfx/render/renderer.h"

namespace ovira::gfx {

void Renderer::setCulling(bool on) {
    if (on) {
        gl.glEnable(GL_CULL_FACE);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
}

void Renderer::applyMeshRenderState(int mode) {
    const MeshRenderState state = meshRenderState(mode);
    setCulling(state.cull);
    if (state.blend) {
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(state.source, state.destination);
    } else {
        gl.glDisable(GL_BLEND);
    }
    gl.glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
}

GLuint Renderer::effectTexture(int index) {
    static constexpr const char* kPaths[3] = {"Effect/Chrome01.jpg", "Effect/Shiny01.jpg", "Effect/Chrome02.jpg"};
    if (index < 1 || index > 3) return whiteTexture;
    GLuint& slot = effectTextures[static_cast<size_t>(index - 1)];
    if (slot) return slot;
    // A file that cannot be read keeps the white texture and is not asked
    // for again.
    slot = whiteTexture;
    Image image;
    if (loadImage(kPaths[index - 1], image)) slot = uploadTexture(image, index == 1, true, false, false);
    return slot;
}

}  // namespace ovira::gfx
