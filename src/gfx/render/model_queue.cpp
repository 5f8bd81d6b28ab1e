// The model queue: model-program draws wait for the end of their batch, so
// the opaque and the additive meshes of many models go to the GPU in one
// draw per state, and only the alpha-blended ones keep their order.
#include <functional>

#include "gfx/render/mesh_states.h"
#include "gfx/render/renderer.h"

namespace ovira::gfx {

namespace {

enum ModelUniform : size_t {
    kUModel, kULight, kUAlpha, kUAlphaTest, kUFlat, kULit, kUUvMode, kUUvShift, kUChrome, kUTex, kUniformCount
};
constexpr const char* kModelUniformNames[kUniformCount] = {"uModel", "uLight",   "uAlpha",   "uAlphaTest",
                                                           "uFlat",  "uLit",     "uUvMode",  "uUvShift",
                                                           "uChrome", "uTex"};

// Equal floats hash alike: both zeros hash as one, and a NaN, equal to
// nothing, may hash as it likes.
size_t floatHash(float v) { return v == 0.0f ? 0 : std::hash<float>{}(v); }

}  // namespace

size_t ModelDrawStateHash::operator()(const ModelDrawState& s) const {
    size_t h = std::hash<GLuint>{}(s.texture);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(s.blend);
    mix(static_cast<size_t>(s.cull) | static_cast<size_t>(s.depthWrite) << 1 | static_cast<size_t>(s.alphaTest) << 2 |
        static_cast<size_t>(s.flat) << 3 | static_cast<size_t>(s.lit) << 4 | static_cast<size_t>(s.chrome) << 5 |
        static_cast<size_t>(s.modeCulls) << 6 | static_cast<size_t>(s.depthTest) << 7 |
        static_cast<size_t>(s.overlaid) << 8);
    mix(floatHash(s.light.x));
    mix(floatHash(s.light.y));
    mix(floatHash(s.light.z));
    mix(floatHash(s.alpha));
    mix(static_cast<size_t>(static_cast<uint32_t>(s.uvMode)));
    mix(floatHash(s.uvShift[0]));
    mix(floatHash(s.uvShift[1]));
    mix(static_cast<size_t>(static_cast<uint8_t>(s.meshMode)));
    return h;
}

void Renderer::beginModelBatch() { ++modelBatchDepth; }

void Renderer::endModelBatch() {
    if (modelBatchDepth > 0) --modelBatchDepth;
    if (modelBatchDepth == 0) flushModelDraws();
}

void Renderer::queueModelDraw(const ModelDrawState& state, const M4& model, const std::vector<ModelVertex>& vertices) {
    if (vertices.empty()) return;
    if (state.mergeable()) {
        MergedModelDraws* target = nullptr;
        const auto group = mergedModelDrawIndex.find(state);
        if (group != mergedModelDrawIndex.end()) {
            target = &mergedModelDraws[group->second];
        } else {
            if (mergedModelDrawCount == mergedModelDraws.size()) mergedModelDraws.emplace_back();
            mergedModelDrawIndex.emplace(state, mergedModelDrawCount);
            target = &mergedModelDraws[mergedModelDrawCount++];
            target->state = state;
            target->vertices.clear();
        }
        // Into world space: the shading turns the normals by the model
        // matrix and normalises them, so turned normals shade the same.
        for (const ModelVertex& v : vertices) {
            const V3 p = transformPoint(model, {v.x, v.y, v.z});
            const V3 n = rotate(model, {v.nx, v.ny, v.nz});
            target->vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.u, v.v});
        }
    } else {
        QueuedModelDraw queued;
        queued.state = state;
        queued.model = model;
        queued.first = queuedModelVertices.size();
        queued.count = vertices.size();
        queuedModelVertices.insert(queuedModelVertices.end(), vertices.begin(), vertices.end());
        queuedModelDraws.push_back(queued);
    }
    if (modelBatchDepth == 0) flushModelDraws();
}

void Renderer::applyModelDrawState(const ModelDrawState& state, const M4& model) {
    const auto& at = modelUniformLocations;
    gl.glUniformMatrix4fv(at[kUModel], 1, GL_FALSE, model.data());
    gl.glUniform3f(at[kULight], state.light.x, state.light.y, state.light.z);
    gl.glUniform1f(at[kUAlpha], state.alpha);
    gl.glUniform1f(at[kUAlphaTest], state.alphaTest ? 1.0f : 0.0f);
    gl.glUniform1f(at[kUFlat], state.flat ? 1.0f : 0.0f);
    gl.glUniform1f(at[kULit], state.lit ? 1.0f : 0.0f);
    gl.glUniform1i(at[kUUvMode], state.uvMode);
    gl.glUniform2f(at[kUUvShift], state.uvShift[0], state.uvShift[1]);
    if (state.chrome) {
        const std::array<float, 4> chrome = chromeUniform(frameTime);
        gl.glUniform4f(at[kUChrome], chrome[0], chrome[1], chrome[2], chrome[3]);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, state.texture ? state.texture : whiteTexture);
    if (state.blend == kBlendOff) {
        gl.glDisable(GL_BLEND);
    } else {
        gl.glEnable(GL_BLEND);
        if (state.blend == kBlendAdditive) {
            gl.glBlendFunc(GL_ONE, GL_ONE);
        } else {
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    setCulling(state.cull);
    gl.glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.meshMode >= 0) {
        applyMeshRenderState(state.meshMode);
        if (!state.modeCulls) setCulling(state.cull);
    }
    if (!state.depthTest) gl.glDisable(GL_DEPTH_TEST);
}

void Renderer::findModelUniforms() {
    if (modelUniformsFound) return;
    for (size_t i = 0; i < kUniformCount; ++i) modelUniformLocations[i] = modelProgram.uniform(gl, kModelUniformNames[i]);
    modelUniformsFound = true;
}

void Renderer::drawUploadedMesh(const ModelDrawState& state, const M4& model, GLuint vertexArray,
                                GLsizei vertexCount) {
    if (vertexCount <= 0) return;
    findModelUniforms();
    applyModelDrawState(state, model);
    gl.glBindVertexArray(vertexArray);
    gl.glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    if (!state.depthTest) gl.glEnable(GL_DEPTH_TEST);
}

void Renderer::flushModelDraws(bool keepAdditive) {
    if (mergedModelDrawCount == 0 && queuedModelDraws.empty()) return;
    gl.glUseProgram(modelProgram);
    findModelUniforms();
    gl.glUniform1i(modelUniformLocations[kUTex], 0);

    // Opaque first, so that what is blended later is covered by what
    // stands in front of it.
    auto drawMerged = [this](bool additive) {
        for (size_t i = 0; i < mergedModelDrawCount; ++i) {
            MergedModelDraws& merged = mergedModelDraws[i];
            if ((merged.state.blend == kBlendAdditive) != additive || merged.vertices.empty()) continue;
            applyModelDrawState(merged.state, M4::identity());
            drawStreamedTriangles(merged.vertices);
            merged.vertices.clear();
        }
    };
    drawMerged(false);

    // Runs of equal state and matrix sit side by side in the vertex list.
    for (size_t i = 0; i < queuedModelDraws.size();) {
        const QueuedModelDraw& first = queuedModelDraws[i];
        size_t count = first.count;
        size_t j = i + 1;
        while (j < queuedModelDraws.size() && queuedModelDraws[j].state == first.state &&
               queuedModelDraws[j].model == first.model) {
            count += queuedModelDraws[j].count;
            ++j;
        }
        applyModelDrawState(first.state, first.model);
        drawStreamedTriangles(std::span<const ModelVertex>(queuedModelVertices).subspan(first.first, count));
        if (!first.state.depthTest) gl.glEnable(GL_DEPTH_TEST);
        i = j;
    }
    queuedModelDraws.clear();
    queuedModelVertices.clear();
    // Additive light adds up in any order; it comes last, where it lands
    // on everything it overlaps (kept for a later flush when asked).
    if (keepAdditive) {
        resetModelProgramState();
        return;
    }
    drawMerged(true);
    mergedModelDrawCount = 0;
    mergedModelDrawIndex.clear();
    resetModelProgramState();
}

void Renderer::resetModelProgramState() {
    // What the passes after the models expect of the model program.
    findModelUniforms();
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDepthMask(GL_TRUE);
    gl.glUniform1f(modelUniformLocations[kUAlpha], 1.0f);
    gl.glUniform1f(modelUniformLocations[kUAlphaTest], 0.0f);
    gl.glUniform1f(modelUniformLocations[kUFlat], 0.0f);
    gl.glUniform1f(modelUniformLocations[kULit], 1.0f);
    gl.glUniform1i(modelUniformLocations[kUUvMode], 0);
    gl.glUniform2f(modelUniformLocations[kUUvShift], 0.0f, 0.0f);
}

}  // namespace ovira::gfx
