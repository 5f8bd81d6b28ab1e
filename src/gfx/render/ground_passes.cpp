// The passes that lay textured geometry with the billboard program: the
// frame's ground decals, the set rings under actors that wear a prism-level
// set, and the free quad batches of effects and weapon trails. Decals and
// rings follow the ground cell by cell.
#include <cmath>

#include "gfx/effects/ground_decals.h"
#include "gfx/render/billboard_quads.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/renderer.h"

namespace ovira::gfx {

namespace {

constexpr float kOpaqueModel = 0.999f;

// Ground vertices (x, y, z, u, v) into billboard vertices with one colour.
void appendGroundVertices(std::vector<float>& out, const std::vector<float>& ground, const float colour[3],
                          float alpha) {
    for (size_t i = 0; i + kDecalVertexFloats <= ground.size(); i += kDecalVertexFloats) {
        const float vertex[kBillboardFloats] = {ground[i],     ground[i + 1], ground[i + 2], 0, 0,
                                                ground[i + 3], ground[i + 4], colour[0],     colour[1],
                                                colour[2],     alpha};
        out.insert(out.end(), vertex, vertex + kBillboardFloats);
    }
}

// Render mode of a quad batch's blend kind.
int quadBatchMode(int32_t blendKind) {
    // Kinds 2, 3 and 4 map to modes 2, 4 and 5; the rest, such as 0 or 1, share mode 3.
    switch (blendKind) {
        case 2: return 2;
        case 3: return 4;
        case 4: return 5;
        default: return 3;
    }
}

}  // namespace

// Sets the state that drawDecals and drawSetRings share; endGroundDecals has to follow. The blend
// function is not set here, because each caller picks its own. The buffer bound last is the one
// drawBillboardVertices fills.
void Renderer::beginGroundDecals(const M4& viewProjection) {
    gl.glUseProgram(billboardProgram);
    gl.glUniformMatrix4fv(billboardProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniform1i(billboardProgram.uniform(gl, "uTex"), 0);
    // The cut reaches past the decal's edges; clamping keeps those texels
    // at the picture's border instead of wrapping it around.
    gl.glUniform1f(billboardProgram.uniform(gl, "uClampUv"), 1.0f);
    gl.glEnable(GL_BLEND);
    gl.glDepthMask(GL_FALSE);
    // Lying on the terrain, the decal would fight it for depth.
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the decal toward the viewer in depth only; its position on screen does
    // not change.
    gl.glPolygonOffset(-2.0f, -2.0f);
    bindBillboardBuffer();
}

void Renderer::endGroundDecals() {
    // Needs the billboard program still current. drawQuadBatches uses the same program without
    // setting this uniform, so a value left at 1 would clamp its textures as well.
    gl.glUniform1f(billboardProgram.uniform(gl, "uClampUv"), 0.0f);
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void Renderer::drawBillboardVertices(GLuint texture) {
    // Replaces the whole buffer with billboardScratch, so the caller fills the scratch first and
    // keeps the billboard buffer bound.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardScratch.size() * sizeof(float)),
                    billboardScratch.data(), GL_DYNAMIC_DRAW);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboardScratch.size() / kBillboardFloats));
}

CellHeightFunction Renderer::terrainCellHeight() const {
    // The function captures the renderer by pointer and must not outlive it.
    return [this](int x, int y) { return cellHeight(static_cast<float>(x), static_cast<float>(y)); };
}

void Renderer::drawDecals(const std::vector<DecalDraw>& decals, const M4& viewProjection) {
    beginGroundDecals(viewProjection);
    const CellHeightFunction onGround = terrainCellHeight();
    const CellHeightFunction onWater = [this](int x, int y) {
        return waterHeight(static_cast<float>(x), static_cast<float>(y));
    };
    std::vector<float> ground;
    for (const DecalDraw& decal : decals) {
        bool hasAlpha = false;
        const GLuint texture = modelTexture("", decal.texture, &hasAlpha);
        if (texture == 0 || texture == whiteTexture) continue;
        // The negated comparisons skip NaN sizes along with zero and negative ones.
        if (!(decal.width > 0) || !(decal.height > 0)) continue;
        ground.clear();
        // Sizes go in divided by 100, so a width of 250 becomes 2.5, while x and y pass unscaled.
        // Water heights are used only when the map has them; otherwise the decal falls back to the
        // ground.
        groundDecalQuads(decal.x, decal.y, decal.width / 100, decal.height / 100, decal.angle, decal.heightBias,
                         decal.onWater && mapLife.water.heights ? onWater : onGround, ground);
        if (ground.empty()) continue;
        billboardScratch.clear();
        appendGroundVertices(billboardScratch, ground, decal.color, decal.alpha);
        // With additiveIfOpaque the texture decides and decal.additive is ignored: a texture
        // without alpha is added, one with alpha is blended.
        const bool additive = decal.additiveIfOpaque ? !hasAlpha : decal.additive;
        if (additive) {
            gl.glBlendFunc(GL_ONE, GL_ONE);
        } else {
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        drawBillboardVertices(texture);
    }
    billboardScratch.clear();
    endGroundDecals();
}

void Renderer::updateSetRings(const SceneFrame& frame) {
    // Cleared before the early return, so turning the glow off leaves no rings of an earlier frame
    // for drawSetRings.
    setRings.clear();
    if (!weaponGlowMode || !armourGlow || !setRingState) return;
    const double ms = frameTime * 1000.0;
    for (const ModelDraw& draw : frame.models) {
        // Faded actors get no ring: at an alpha of 0.99 the model is skipped, as is one whose
        // alpha is NaN.
        if (draw.prismLevel <= 0 || !(draw.alpha >= kOpaqueModel)) continue;
        const GlowViewer viewer = glowViewer(draw);
        SetRing ring;
        if (!setRingState(draw.prismLevel, ms, viewer.exempt, viewer.distance, ring)) continue;
        ring.pos = draw.position;
        // The scale counts as at least 0.5, so an actor at 0.2 gets half the radius rather than a
        // fifth.
        ring.radius *= std::max(draw.scale, 0.5f);
        ring.appendDecals(setRings);
    }
    if (!setRings.empty()) ensureRingTextures();
}

void Renderer::ensureRingTextures() {
    for (int kind = 0; kind < kRingKindCount; ++kind) {
        const std::string key = ringTextureKey(kind);
        // Ring pictures are generated, not read from files. Storing them in modelTextures under
        // their key lets drawSetRings fetch them through modelTexture like any other, and this
        // check makes each only once.
        if (modelTextures.count(key)) continue;
        Image image;
        ringTexture(kind, kind == 3 ? 64 : 256, image);
        modelTextures[key] = {uploadTexture(image, false, true, false, false), false};
    }
}

void Renderer::drawSetRings(const M4& viewProjection) {
    beginGroundDecals(viewProjection);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    const CellHeightFunction onGround = terrainCellHeight();
    std::vector<float> ground;
    // One draw per ring texture, whatever the number of rings.
    for (int kind = 0; kind < kRingKindCount; ++kind) {
        const std::string key = ringTextureKey(kind);
        billboardScratch.clear();
        // Adding light gives the same sum in any order, so grouping rings by texture does not
        // change the picture.
        for (const DecalDraw& ring : setRings) {
            if (ring.texture != key) continue;
            ground.clear();
            groundDecalQuads(ring.x, ring.y, ring.width / 100, ring.height / 100, ring.angle, ring.heightBias,
                             onGround, ground);
            appendGroundVertices(billboardScratch, ground, ring.color, ring.alpha);
        }
        if (!billboardScratch.empty()) drawBillboardVertices(modelTexture("", key));
    }
    billboardScratch.clear();
    endGroundDecals();
}

void Renderer::drawQuadBatches(const std::vector<QuadBatchDraw>& batches, const M4& viewProjection) {
    gl.glUseProgram(billboardProgram);
    gl.glUniformMatrix4fv(billboardProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniform1i(billboardProgram.uniform(gl, "uTex"), 0);
    gl.glEnable(GL_BLEND);
    bindBillboardBuffer();
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (const QuadBatchDraw& batch : batches) {
        const GLuint texture = modelTexture("", batch.texture);
        if (texture == 0 || texture == whiteTexture || batch.quads.empty()) continue;
        billboardScratch.clear();
        for (const QuadBatchDraw::Quad& quad : batch.quads) {
            for (int k : kOrder) {
                // Corners 2 and 3 take colorB when useColorB is set, so the colour fades from the
                // edge 0-1 to the edge 2-3.
                const float* colour = k >= 2 && quad.useColorB ? quad.colorB : quad.colorA;
                const V3& p = quad.corners[k];
                const float vertex[kBillboardFloats] = {p.x,       p.y,       p.z,       0, 0, quad.uv[k][0],
                                                        quad.uv[k][1], colour[0], colour[1], colour[2], 1.0f};
                billboardScratch.insert(billboardScratch.end(), vertex, vertex + kBillboardFloats);
            }
        }
        const MeshRenderState state = meshRenderState(quadBatchMode(batch.blendKind));
        gl.glBlendFunc(state.source, state.destination);
        gl.glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
        // Expects depth testing on at entry, since it is switched back on after a batch that goes
        // without.
        if (!batch.depthTest) gl.glDisable(GL_DEPTH_TEST);
        drawBillboardVertices(texture);
        if (!batch.depthTest) gl.glEnable(GL_DEPTH_TEST);
    }
    billboardScratch.clear();
    // The last batch may have left depth writes off.
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

}  // namespace ovira::gfx
