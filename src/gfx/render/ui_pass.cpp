// The interface pass: the draw list's quads as triangles in frame pixels,
// batched by texture and blend mode.
#include <cmath>
#include <string_view>

#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"

namespace ovira::gfx {

namespace {

// Writes two triangles of 8 floats per vertex: position, texture coordinate and colour, 48 floats
// a quad. This layout must agree with kUiVertexStride and the division by 8 in drawUi.
void appendQuad(std::vector<float>& out, const Quad& q, float dx, float dy) {
    // Red sits in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red, and a byte
    // of 0x80 becomes 128 / 255, about 0.5.
    const float r = static_cast<float>(q.colour & 0xFF) / 255.0f;
    const float g = static_cast<float>((q.colour >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((q.colour >> 16) & 0xFF) / 255.0f;
    const float a = static_cast<float>((q.colour >> 24) & 0xFF) / 255.0f;
    const float x0 = q.x0 + dx, x1 = q.x1 + dx, y0 = q.y0 + dy, y1 = q.y1 + dy;
    const float corners[4][4] = {{x0, y0, q.u0, q.v0}, {x1, y0, q.u1, q.v0}, {x1, y1, q.u1, q.v1},
                                 {x0, y1, q.u0, q.v1}};
    for (int c : {0, 1, 2, 0, 2, 3}) {
        out.insert(out.end(), {corners[c][0], corners[c][1], corners[c][2], corners[c][3], r, g, b, a});
    }
}

}  // namespace

// Only neighbouring quads are merged, because with depth testing off the list order decides what
// lies on top. Textures A, A, B, A give three draws, not two.
void Renderer::drawUi(const DrawList& list) {
    const std::vector<Quad>& quads = list.quads();
    if (quads.empty()) return;
    const std::vector<std::string>& keys = list.textureKeys();
    const float screenW = static_cast<float>(options.width);
    const float screenH = static_cast<float>(options.height);
    const GLint screenLoc = uiProgram.uniform(gl, "uScreen");
    const GLint texLoc = uiProgram.uniform(gl, "uTex");
    const GLint maskLoc = uiProgram.uniform(gl, "uMask");
    const GLint premulLoc = uiProgram.uniform(gl, "uPremul");
    const GLuint target = uiFrameTarget();

    gl.glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl.glViewport(0, 0, options.width, options.height);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(uiProgram);
    gl.glUniform2f(screenLoc, screenW, screenH);
    gl.glUniform1i(texLoc, 0);
    uiQuadCount = static_cast<uint32_t>(quads.size());

    size_t i = 0;
    while (i < quads.size()) {
        const int32_t index = quads[i].texture;
        const uint8_t additive = quads[i].additive;
        size_t end = i + 1;
        while (end < quads.size() && quads[end].texture == index && quads[end].additive == additive) ++end;

        // A negative index or one past the key list falls back to the white key, so the quad still
        // appears in its plain colour.
        const bool known = index >= 0 && static_cast<size_t>(index) < keys.size();
        const std::string& key = known ? keys[static_cast<size_t>(index)] : std::string(DrawList::kWhite);
        const bool font = key == "font";
        uiScratch_.clear();
        for (size_t q = i; q < end; ++q) {
            float dx = 0, dy = 0;
            // Text lands on whole pixels so glyphs stay sharp; the size stays.
            if (font) {
                // Both edges move by the same amount: x0 = 10.4 and x1 = 18.4 become 10 and 18, so
                // the width remains 8.
                dx = std::round(quads[q].x0) - quads[q].x0;
                dy = std::round(quads[q].y0) - quads[q].y0;
            }
            appendQuad(uiScratch_, quads[q], dx, dy);
        }
        bool mask = false;
        const GLuint texture = uiTexture(key, mask);
        if (!font) mask = false;
        // Item icons hold premultiplied colour; the white stand-in does not.
        const bool premultiplied = texture != whiteTexture && std::string_view(key).substr(0, 5) == "item:";

        // uiTexture may have uploaded a picture or made an icon, which changes GL bindings, so the
        // target, program and blend state are set again for each batch after that call.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, target);
        gl.glViewport(0, 0, options.width, options.height);
        gl.glUseProgram(uiProgram);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glEnable(GL_BLEND);
        if (additive) {
            // Premultiplied colour already contains its alpha; a factor of GL_SRC_ALPHA would
            // apply it twice and darken soft edges. The additive form keeps the whole background
            // by using GL_ONE for it.
            gl.glBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE);
        } else {
            gl.glBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        gl.glUniform2f(screenLoc, screenW, screenH);
        gl.glUniform1i(texLoc, 0);
        gl.glUniform1f(maskLoc, mask ? 1.0f : 0.0f);
        gl.glUniform1f(premulLoc, premultiplied ? 1.0f : 0.0f);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // The vertices go into a shared stream, so the draw must start at the returned first
        // vertex rather than at 0.
        const GLint first =
            streamVertices(uiVertexArray, uiScratch_.data(), uiScratch_.size() * sizeof(float), kUiVertexStride);
        gl.glDrawArrays(GL_TRIANGLES, first, static_cast<GLsizei>(uiScratch_.size() / 8));
        i = end;
    }

    // Later passes find blending off and depth testing on. The stencil test stays disabled, and
    // the interface target stays bound.
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glBindVertexArray(0);
}

}  // namespace ovira::gfx
