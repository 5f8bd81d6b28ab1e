/*
 * Turns a list of billboard records into triangles and draws them in list order, joining
 * neighbours that share a texture and a render mode into one draw. Vertices gather in a shared
 * scratch buffer until either changes, and are flushed before the new state is set, because they
 * belong to the old one. Records marked for bloom are copied with their matrices before the member
 * list is emptied.
 */
#include "gfx/render/billboard_quads.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/render/mesh_states.h"

namespace ovira::gfx {

int billboardRenderMode(const Renderer::Billboard& b) {
    if (b.blendMode >= 0) return b.blendMode;
    if (b.darkening) return 4;
    // The mask keeps the index inside the table: a kind of 5 becomes 1 and gives mode 4.
    static constexpr std::array<int, 4> kKindModes = {3, 4, 2, 5};
    return kKindModes[static_cast<size_t>(b.blendKind & 3)];
}

void appendBillboardQuad(std::vector<float>& out, const Renderer::Billboard& b, V3 right, V3 up, float alpha) {
    const float theta = b.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    V3 a = right, v = up;
    float hw = b.width / 2, hh = b.height / 2;
    // The two axes already carry the half extents, so width and height are ignored; the rotation
    // still applies.
    if (b.oriented) {
        a = b.firstAxis;
        v = b.secondAxis;
        hw = hh = 1.0f;
    }
    static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float uv[4][2] = {{b.uMin, b.vMin + b.vSize},
                            {b.uMin + b.uSize, b.vMin + b.vSize},
                            {b.uMin + b.uSize, b.vMin},
                            {b.uMin, b.vMin}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) {
        const float cx = kCorners[k][0], cy = kCorners[k][1];
        // The corner is scaled first and then turned in the plane of the two axes. With width 4,
        // height 2 and a rotation of 90 degrees, corner (1, 1) lands at -1 along the first axis
        // and 2 along the second.
        const V3 p = b.position + a * (hw * cx * c - hh * cy * s) + v * (hh * cy * c + hw * cx * s);
        const float vertex[kBillboardFloats] = {p.x, p.y, p.z, 0, 0, uv[k][0], uv[k][1],
                                                b.colour.x, b.colour.y, b.colour.z, alpha};
        out.insert(out.end(), vertex, vertex + kBillboardFloats);
    }
}

void Renderer::drawBillboardQuads(const std::vector<Billboard>& list, const M4& view, const M4& viewProjection) {
    if (list.empty()) return;
    const V3 right{view[0], view[4], view[8]};
    const V3 up{view[1], view[5], view[9]};
    gl.glUseProgram(billboardProgram);
    gl.glUniformMatrix4fv(billboardProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniform1i(billboardProgram.uniform(gl, "uTex"), 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    gl.glDepthMask(GL_FALSE);
    bindBillboardBuffer();
    billboardScratch.clear();
    // Must agree with the blend and depth state set above: a first record of mode 3 does not reach
    // meshRenderState.
    int mode = 3;
    GLuint texture = 0;
    auto flush = [&] {
        if (billboardScratch.empty()) return;
        drawBillboardVertices(texture);
        billboardScratch.clear();
    };
    for (const Billboard& b : list) {
        const int wanted = billboardRenderMode(b);
        if (wanted != mode || b.texture != texture) flush();
        texture = b.texture;
        if (wanted != mode) {
            mode = wanted;
            const MeshRenderState state = meshRenderState(mode);
            // Mode 0 keeps blending on, with factors that replace.
            gl.glBlendFunc(state.source, state.destination);
            gl.glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
        }
        const bool alphaTexture = alphaSpriteTextures.count(b.texture) != 0;
        appendBillboardQuad(billboardScratch, b, right, up, passAlpha(alphaTexture, b.colour.x));
    }
    flush();
    // The last mode may have left depth writes off, which would also keep a later depth clear from
    // working.
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void Renderer::drawBillboards(const M4& view, const M4& viewProjection) {
    if (billboards.empty()) return;
    drawBillboardQuads(billboards, view, viewProjection);
    // Glowing billboards are drawn again into the bloom source at the end of
    // the frame, with this frame's matrices: only a world frame builds one.
    if (frameLife.bloomBuilt) {
        for (const Billboard& b : billboards) {
            if (b.keepForBloom) glowBillboards.push_back(b);
        }
        frameLife.glowView = view;
        frameLife.glowViewProjection = viewProjection;
    }
    billboards.clear();
}

}  // namespace ovira::gfx
