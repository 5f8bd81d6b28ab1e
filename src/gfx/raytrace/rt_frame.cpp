// One traced frame: the per-frame scene update under the guard, a copy of
// the depth, five compute passes at trace resolution and the full-screen
// draw that multiplies the frame's colour by the filtered result; the
// trace-resolution targets, the optional GPU timing and the image dump.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "gfx/image/image.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/rt/parameters.h"
#include "gfx/rt/tracer.h"

namespace ovira::gfx {

namespace {

// One pass's image writes reach the next pass either through a sampler (the fetch bit) or through
// an image load, as when the occlusion program reopens the visibility image (the image bit), so
// both kinds of read have to wait.
constexpr GLbitfield kPassBarrier = GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT;
constexpr int kTimingFrames = 120;
// Lets the filter loop in traceFrame rewrite these four floats and leave the rest of the block as
// uploaded: two matrices of 64 bytes and four vectors of 16 come before them, so the offset is
// 192.
constexpr size_t kTraceOffset = offsetof(RtUniforms, traco);
// A shadow or an occlusion further than this from the processor's counts as
// a disagreement in the dump.
constexpr float kDumpTolerance = 0.01f;

double millisecondsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The guard takes a plain function and a void pointer, so the tracer is the context and the
// frame's input comes through stepInput, which must be set before the guard runs. Anything thrown
// here ends up as the step's error text. The counter rises at the end of a completed traceFrame,
// so a forced failure at 30 lets earlier frames trace normally.
void runActorStep(void* self) {
    auto& tracer = *static_cast<RayTracer*>(self);
    if (tracer.frameCounter == 30) {
        const char* forced = std::getenv("OVIRA_RT_FORCAR_FALHA");
        if (forced && std::strcmp(forced, "quadro") == 0) {
            throw std::runtime_error("falha for\xC3\xA7" "ada nos atores (OVIRA_RT_FORCAR_FALHA=quadro)");
        }
    }
    // The input travels beside the tracer for the duration of the step.
    const RtFrameInput& input = *tracer.stepInput;
    tracer.updateObjectVisibility(input);
    tracer.updateActors(input);
}

// One channel of a float image as grey PNG pixels, top row first.
void writeChannelPng(const std::string& path, int width, int height, const std::vector<float>& values,
                     int channels, int channel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // GL hands rows back bottom first and the PNG wants the top first, so with a height of
            // 4 the output row 0 reads source row 3.
            const size_t source = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + size_t(x)) *
                                  static_cast<size_t>(channels) + static_cast<size_t>(channel);
            // Adding a half rounds to the nearest byte: 0.5 becomes 128.0 and is stored as 128,
            // while 1.0 becomes 255.5 and is capped at 255. Negative values and NaN fail the test
            // below and are stored as 0, which keeps the cast within range.
            const float scaled = values[source] * 255.0f + 0.5f;
            const uint8_t byte = scaled > 0.0f ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + size_t(x)) * 4];
            out[0] = out[1] = out[2] = byte;
            out[3] = 255;
        }
    }
    savePng(path, width, height, rgba);
}

}  // namespace

// The depth copy has the size of the whole frame, the other textures the trace size computed from
// that frame. A smaller view uses a corner of them, which is why traceFrame and debugDump compute
// the traced size separately from the allocated one.
void RayTracer::createTargets(int width, int height) {
    releaseTargets();
    const auto [traceWidth, traceHeight] = rt::tamanhoTraco(settings.fullResolution, width, height);
    // Leaves the new texture bound, which the depth-mode call further down relies on. The filter
    // must be set because the GL default expects mipmaps, and with level 0 alone the texture would
    // be incomplete when sampled.
    auto texture = [this](GLuint& name, GLenum internal, GLenum format, GLenum type, int w, int h) {
        gl.glGenTextures(1, &name);
        gl.glBindTexture(GL_TEXTURE_2D, name);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    Targets& t = targets;
    // A depth blit requires the same depth format on both sides, so this one has to match the
    // depth buffer of the frame's target.
    texture(t.depthCopy, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_DEPTH_COMPONENT);
    gl.glGenFramebuffers(1, &t.depthFramebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.depthFramebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, t.depthCopy, 0);
    texture(t.positions, GL_RGBA32F, GL_RGBA, GL_FLOAT, traceWidth, traceHeight);
    // The normals and history pairs swap roles between frames through pingPong, one written and
    // the other read as the previous frame. The filter pair alternates within a single frame
    // instead.
    for (GLuint* name : {&t.normals[0], &t.normals[1], &t.history[0], &t.history[1], &t.filter[0], &t.filter[1]}) {
        texture(*name, GL_RGBA16F, GL_RGBA, GL_FLOAT, traceWidth, traceHeight);
    }
    // Red holds the shadow and green the occlusion; debugDump takes a negative green as a pixel
    // whose occlusion was not traced this frame.
    texture(t.visibility, GL_RG16F, GL_RG, GL_FLOAT, traceWidth, traceHeight);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    t.frameWidth = width;
    t.frameHeight = height;
    t.traceWidth = traceWidth;
    t.traceHeight = traceHeight;
    // Fresh textures have undefined contents, so the next frame must not accumulate from them.
    historyValid = false;
}

void RayTracer::releaseTargets() {
    Targets& t = targets;
    gfx::releaseGlObjects(gl, tracker, GlObjectKind::Texture,
                          {t.depthCopy, t.positions, t.visibility, t.normals[0], t.normals[1], t.history[0],
                           t.history[1], t.filter[0], t.filter[1]});
    gfx::releaseGlObjects(gl, tracker, GlObjectKind::Framebuffer, {t.depthFramebuffer});
    // The reset also zeroes the stored sizes, so the next traceFrame sees a mismatch with the
    // frame's size and allocates again.
    t = Targets{};
}

// Turns the settings, the camera and the history state into the block the programs read. It uses
// historyValid, frameCounter and the previous camera as they stand before traceFrame advances them
// at its end, so it must run before that. The clearing at the top gives components that are not
// set below, such as camAnt[3], a defined zero.
void RayTracer::fillUniforms(const RtFrameInput& input, RtUniforms& u) const {
    std::memset(&u, 0, sizeof u);
    std::memcpy(u.invVP, inverse4(input.viewProjection).data(), sizeof u.invVP);
    // Without usable history the current matrix stands in for the previous one, and the eye below
    // likewise, so the previous camera equals the present one instead of being stale.
    std::memcpy(u.prevVP, (historyValid ? previousViewProjection : input.viewProjection).data(), sizeof u.prevVP);
    const V3 sun = rt::direcaoDoSol(mapNumber);
    u.sol[0] = sun.x;
    u.sol[1] = sun.y;
    u.sol[2] = sun.z;
    u.sol[3] = rt::solSuave(settings.quality) ? rt::kSoftSunRadius : 0.0f;
    u.cam[0] = input.eye.x;
    u.cam[1] = input.eye.y;
    u.cam[2] = input.eye.z;
    u.cam[3] = static_cast<float>(settings.aoRadius);
    const V3 eyeBefore = historyValid ? previousEye : input.eye;
    u.camAnt[0] = eyeBefore.x;
    u.camAnt[1] = eyeBefore.y;
    u.camAnt[2] = eyeBefore.z;
    u.vista[0] = static_cast<float>(input.viewX);
    u.vista[1] = static_cast<float>(input.viewY);
    u.vista[2] = static_cast<float>(input.viewWidth);
    u.vista[3] = static_cast<float>(input.viewHeight);
    const auto [traceWidth, traceHeight] = rt::tamanhoTraco(settings.fullResolution, input.viewWidth, input.viewHeight);
    u.traco[0] = static_cast<float>(traceWidth);
    u.traco[1] = static_cast<float>(traceHeight);
    u.traco[2] = settings.fullResolution ? 1.0f : 2.0f;
    // The filter's step width; traceFrame overwrites it with 1, 2, 4 before each filter pass.
    u.traco[3] = 1.0f;
    u.n[0] = static_cast<int32_t>(frameCounter);
    u.n[1] = rt::amostrasAo(settings.quality);
    u.n[2] = settings.shadows ? 1 : 0;
    u.n[3] = settings.occlusion ? 1 : 0;
    // A root of -1 means there is no hierarchy to trace, and debugDump reads a negative value the
    // same way. The terrain flag needs a complete square of heights: with no scene, or any other
    // number of heights, it stays 0.
    u.m[0] = staticArrays.tlasRoot;
    u.m[1] = traceActors ? actorsRoot : -1;
    u.m[2] = scene && scene->terreno.heights.size() == size_t{rt::kVertexSide} * rt::kVertexSide ? 1 : 0;
    u.m[3] = settings.fullResolution ? 2 : 1;
    u.forca[0] = settings.strength;
    u.forca[1] = 0.1f;
    u.forca[2] = historyValid ? 1.0f : 0.0f;
    u.forca[3] = settings.fullResolution ? 0.0f : 1.0f;
    // A diagnostic switch: bit 0 drops the terrain, bit 1 the map's
    // objects, bit 2 the actors.
    if (const char* debug = std::getenv("OVIRA_RT_DEPURA")) {
        // Text that is not a decimal number gives 0 and drops nothing; 5 is 1 + 4 and drops the
        // terrain and the actors. Since the switch acts on the uniforms, debugDump's processor
        // trace follows it too.
        const long bits = std::strtol(debug, nullptr, 10);
        if (bits & 1) u.m[2] = 0;
        if (bits & 2) u.m[0] = -1;
        if (bits & 4) u.m[1] = -1;
    }
}

// Called once for both ray passes: the occlusion program runs straight after the shadow program
// and relies on these bindings still being there. The positions and normals must already have been
// written for this frame, so the geometry pass comes first.
void RayTracer::bindSceneForTrace() {
    gl43.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, nodeBuffer);
    gl43.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, triangleBuffer);
    gl43.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, instanceBuffer);
    gl43.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 3, terrainBuffer);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, targets.positions);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, targets.normals[size_t(pingPong)]);
    gl.glActiveTexture(GL_TEXTURE2);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, maskArray);
}

// Updates the scene, runs the passes in the order in which each consumes the previous one's
// output, then multiplies the result into the target. The early returns all lie before the first
// pass, so a failed actor step leaves the frame's colour untouched and the history, pingPong and
// frameCounter unadvanced.
void RayTracer::traceFrame(const RtFrameInput& input) {
    if (failed || !sceneReady || input.viewWidth <= 0 || input.viewHeight <= 0) return;
    // Clears errors raised earlier by other GL work, so that the checks below report what the
    // tracer itself caused.
    drainGlErrors();
    const int frameWidth = static_cast<int>(input.frameWidth), frameHeight = static_cast<int>(input.frameHeight);
    if (frameWidth != targets.frameWidth || frameHeight != targets.frameHeight) createTargets(frameWidth, frameHeight);
    const auto [traceWidth, traceHeight] = rt::tamanhoTraco(settings.fullResolution, input.viewWidth, input.viewHeight);
    // The frame size alone does not settle the trace size: switching to full resolution with the
    // same frame makes the view need more traced pixels than were allocated.
    if (traceWidth > targets.traceWidth || traceHeight > targets.traceHeight) createTargets(frameWidth, frameHeight);
    const std::array<int32_t, 4> view{input.viewX, input.viewY, input.viewWidth, input.viewHeight};
    // History is stored per traced pixel of the view, so once the view moves or changes size the
    // same texel no longer stands for the same place in the frame.
    if (view != previousView) historyValid = false;
    previousView = view;

    const auto actorsStart = std::chrono::steady_clock::now();
    stepInput = &input;
    GuardedStep step{&runActorStep, this, {}};
    const unsigned long code = runGuarded(step);
    stepInput = nullptr;
    // The step's outcome comes first, so a fault or exception is reported before anything else is
    // looked at. The separate test of failed catches a failure that the update methods recorded
    // without throwing.
    if (!stepWent(code, step, "atores do quadro: ") || failed || checkGlError("no envio dos atores")) return;
    if (frameCounter == 30 && forcedFailureName() == "gl") {
        fail("erro do OpenGL for\xC3\xA7" "ado (OVIRA_RT_FORCAR_FALHA=gl)");
        return;
    }

    const auto passesStart = std::chrono::steady_clock::now();
    gpuTimer(true);
    // With pingPong 0 this frame writes index 0 and reads index 1 as the previous frame; storing
    // prev in pingPong at the end swaps them.
    const size_t cur = size_t(pingPong), prev = 1 - cur;
    const Targets& t = targets;

    // Depth copy.
    passTimestamp(-1);
    // The composition samples depth while drawing into the target, and sampling a texture attached
    // to the framebuffer being drawn to is undefined, hence the copy. Depth blits accept only
    // nearest filtering.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, input.target);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.depthFramebuffer);
    gl.glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_DEPTH_BUFFER_BIT,
                         GL_NEAREST);
    passTimestamp(0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, input.target);

    RtUniforms uniforms;
    fillUniforms(input, uniforms);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer);
    // The buffer stays bound to this target until the end of the frame, and the partial updates in
    // the filter loop depend on that.
    gl.glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof uniforms, &uniforms);
    gl43.glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniformBuffer);

    // Rounds up to whole groups of 8 by 8 pixels so the edge is covered: a width of 960 gives 967
    // / 8 = 120 groups, and 961 gives 968 / 8 = 121.
    const GLuint gx = static_cast<GLuint>((traceWidth + 7) / 8), gy = static_cast<GLuint>((traceHeight + 7) / 8);
    auto dispatch = [this](GLuint x, GLuint y) {
        gl43.glDispatchCompute(x, y, 1);
        gl43.glMemoryBarrier(kPassBarrier);
    };

    // Positions and normals.
    gl.glUseProgram(programs.gbuffer);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, t.depthCopy);
    gl43.glBindImageTexture(0, t.positions, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    gl43.glBindImageTexture(1, t.normals[cur], 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    dispatch(gx, gy);
    passTimestamp(1);

    // Shadow rays, then occlusion rays over this frame's share of pixels.
    gl.glUseProgram(programs.shadow);
    bindSceneForTrace();
    gl43.glBindImageTexture(0, t.visibility, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RG16F);
    dispatch(gx, gy);
    if (settings.occlusion) {
        gl.glUseProgram(programs.occlusion);
        // Read access is needed because an image store writes both channels, and the shadow just
        // traced in red has to survive.
        gl43.glBindImageTexture(0, t.visibility, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RG16F);
        // Half the columns are dispatched, and at full resolution half the rows too, so a quarter
        // of the pixels get occlusion there and half of them otherwise. A full trace of 1920 by
        // 1080 gives 120 by 68 groups against 240 by 135 for the shadows.
        const GLuint ox = static_cast<GLuint>(((traceWidth + 1) / 2 + 7) / 8);
        const GLuint oy = settings.fullResolution ? static_cast<GLuint>(((traceHeight + 1) / 2 + 7) / 8) : gy;
        dispatch(ox, oy);
    }
    passTimestamp(2);
    // The dump has to sit here: the visibility is still unfiltered and pingPong still names this
    // frame's normals. The texture bindings it disturbs are set again by the next pass.
    if (dumpFrame >= 0 && static_cast<uint32_t>(dumpFrame) == frameCounter) debugDump(input, uniforms);

    // Temporal accumulation.
    gl.glUseProgram(programs.temporal);
    // The position in the array is the texture unit, so the order must agree with the program's
    // samplers. The last two entries are what the previous frame wrote.
    const GLuint temporalInputs[5] = {t.visibility, t.positions, t.normals[cur], t.history[prev], t.normals[prev]};
    for (GLuint unit = 0; unit < 5; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glBindTexture(GL_TEXTURE_2D, temporalInputs[unit]);
    }
    gl43.glBindImageTexture(0, t.history[cur], 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    dispatch(gx, gy);
    passTimestamp(3);

    // A-trous filter steps 1, 2 (and 4), alternating between the two filter targets.
    gl.glUseProgram(programs.atrous);
    GLuint filtered = t.history[cur];
    const int iterations = rt::passosAtrous(settings.quality);
    // The first round reads the history and writes filter 0, the second reads 0 and writes 1, the
    // third reads 1 and writes 0, so no round reads the texture it writes. The history itself is
    // never overwritten here, so the blur does not build up from frame to frame. With no rounds
    // the composition takes the history directly.
    for (int k = 0; k < iterations; ++k) {
        const float step4[4] = {uniforms.traco[0], uniforms.traco[1], uniforms.traco[2], static_cast<float>(1 << k)};
        gl.glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(kTraceOffset), sizeof step4, step4);
        const GLuint inputs[3] = {filtered, t.positions, t.normals[cur]};
        for (GLuint unit = 0; unit < 3; ++unit) {
            gl.glActiveTexture(GL_TEXTURE0 + unit);
            gl.glBindTexture(GL_TEXTURE_2D, inputs[unit]);
        }
        const GLuint output = t.filter[size_t(k % 2)];
        gl43.glBindImageTexture(0, output, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA16F);
        dispatch(gx, gy);
        filtered = output;
    }
    passTimestamp(4);

    // Composition: the frame's colour times the result, alpha untouched.
    gl.glUseProgram(programs.compose);
    gl.glViewport(input.viewX, input.viewY, input.viewWidth, input.viewHeight);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    // Colour becomes source times destination, so a result of 0.6 over 0.5 leaves 0.3; the alpha
    // factors keep the destination's value.
    gl.glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    const GLuint composeInputs[3] = {t.depthCopy, filtered, t.positions};
    for (GLuint unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glBindTexture(GL_TEXTURE_2D, composeInputs[unit]);
    }
    gl.glBindVertexArray(emptyVertexArray);
    // The two draws test the same bit with opposite comparisons, so each pixel of the view is
    // multiplied once: a stencil value of 0x03 passes the first and 0x83 the second. Writes are
    // masked off and the operations keep the value, so the first draw cannot change what the
    // second one tests.
    gl.glEnable(GL_STENCIL_TEST);
    gl.glStencilMask(0);
    gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The grass marks its pixels with stencil bit 0x80: they take the shadow only.
    gl.glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
    gl.glUniform1f(composeShadowOnly, 0.0f);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glStencilFunc(GL_EQUAL, 0x80, 0x80);
    gl.glUniform1f(composeShadowOnly, 1.0f);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glStencilMask(0xFF);
    gl.glStencilFunc(GL_ALWAYS, 0, 0xFF);
    passTimestamp(5);
    gpuTimer(false);

    // Back to the state the rest of the frame expects.
    gl.glBindVertexArray(0);
    gl.glDisable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthMask(GL_TRUE);
    gl.glEnable(GL_DEPTH_TEST);
    // Counting down leaves unit 0 active at the end. Unit 2 also held the mask array, a separate
    // binding point that needs its own unbinding.
    for (GLuint unit = 5; unit-- > 0;) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        if (unit == 2) gl.glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    }
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);

    if (timing.mode == 1) {
        timing.actorsMs += millisecondsBetween(actorsStart, passesStart);
        timing.emitMs += millisecondsBetween(passesStart, std::chrono::steady_clock::now());
    }
    // Saved only once the passes have been issued, so the matrix and eye belong to the same frame
    // as the history texture that the next frame reads.
    previousViewProjection = input.viewProjection;
    previousEye = input.eye;
    historyValid = true;
    pingPong = static_cast<int>(prev);
    ++frameCounter;
    checkGlError("nos passes do quadro");
}

// Reads the environment on the first call and keeps the decision from then on. That call also sets
// perPass, so it must come before the first passTimestamp. Results are collected when the ring of
// four returns to a slot, four frames later, which gives the card time to finish before the
// blocking read. The ring advances on the closing call, so both calls of a frame use the same
// slot.
void RayTracer::gpuTimer(bool begin) {
    PassTiming& t = timing;
    if (t.mode < 0) {
        t.mode = 0;
        const char* value = std::getenv("OVIRA_MEDIR_GPU");
        t.perPass = value && std::strcmp(value, "rt-passos") == 0;
        if (value && std::strcmp(value, "rt") == 0 && gl.glGenQueries && gl.glBeginQuery && gl.glEndQuery &&
            gl.glGetQueryObjectui64v) {
            gl.glGenQueries(4, t.queries.data());
            t.mode = 1;
        }
    }
    if (t.mode != 1) return;
    const size_t slot = size_t(t.ring);
    if (!begin) {
        gl.glEndQuery(GL_TIME_ELAPSED);
        t.ring = (t.ring + 1) % 4;
        return;
    }
    if (t.pending[slot]) {
        GLuint64 nanoseconds = 0;
        gl.glGetQueryObjectui64v(t.queries[slot], GL_QUERY_RESULT, &nanoseconds);
        t.pending[slot] = false;
        t.gpuMs += static_cast<double>(nanoseconds) / 1e6;
        if (++t.frames == kTimingFrames) {
            std::printf("GPU rt media=%.3f ms, CPU atores=%.3f ms (reajuste + TLAS + envio), emissao=%.3f ms (%d "
                        "quadros, traco %dx%d)\n",
                        t.gpuMs / kTimingFrames, t.actorsMs / kTimingFrames, t.emitMs / kTimingFrames, kTimingFrames,
                        targets.traceWidth, targets.traceHeight);
            std::fflush(stdout);
            t.frames = 0;
            t.gpuMs = t.actorsMs = t.emitMs = 0;
        }
    }
    gl.glBeginQuery(GL_TIME_ELAPSED, t.queries[slot]);
    t.pending[slot] = true;
}

// A pass of -1 opens the frame and 0 to 5 each close one pass, making seven stamps per frame in a
// ring of four frames, hence 28 queries. Slot 2 starts at query 14, and pass 5 there writes query
// 20.
void RayTracer::passTimestamp(int pass) {
    PassTiming& t = timing;
    if (!t.perPass || !gl.glGetQueryObjectui64v || !gl43.glQueryCounter || !gl.glGenQueries) return;
    if (!t.perPassReady) {
        gl.glGenQueries(static_cast<GLsizei>(t.passQueries.size()), t.passQueries.data());
        t.perPassReady = true;
    }
    const size_t slot = size_t(t.passRing);
    GLuint* queries = &t.passQueries[slot * 7];
    if (pass < 0) {
        if (t.passPending[slot]) {
            GLuint64 stamps[7] = {};
            for (int i = 0; i < 7; ++i) gl.glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &stamps[i]);
            // A pass lasts from the stamp before it to its own, so entry 2 covers the shadow and
            // occlusion rays together.
            for (size_t i = 0; i < 6; ++i) t.passMs[i] += static_cast<double>(stamps[i + 1] - stamps[i]) / 1e6;
            t.passPending[slot] = false;
            if (++t.passFrames == kTimingFrames) {
                const auto& ms = t.passMs;
                std::printf("GPU rt passos (ms): profundidade %.3f gbuffer %.3f traco %.3f temporal %.3f atrous %.3f "
                            "compor %.3f\n",
                            ms[0] / kTimingFrames, ms[1] / kTimingFrames, ms[2] / kTimingFrames,
                            ms[3] / kTimingFrames, ms[4] / kTimingFrames, ms[5] / kTimingFrames);
                std::fflush(stdout);
                t.passMs = {};
                t.passFrames = 0;
            }
        }
        gl43.glQueryCounter(queries[0], GL_TIMESTAMP);
        return;
    }
    gl43.glQueryCounter(queries[pass + 1], GL_TIMESTAMP);
    // The slot is marked pending only when its seventh stamp has been issued, so a collected set
    // is complete.
    if (pass == 5) {
        t.passPending[slot] = true;
        t.passRing = (t.passRing + 1) % 4;
    }
}

void RayTracer::debugDump(const RtFrameInput&, const RtUniforms& uniforms) {
    // The traced images of this frame as the compute passes left them; the
    // rows of the read-back are as wide as the allocated targets.
    const int width = targets.traceWidth, height = targets.traceHeight;
    // The view may need fewer pixels than are allocated; the minimum also keeps the indices below
    // inside the arrays that were read back.
    const int tracedWidth = std::min(static_cast<int>(uniforms.traco[0]), width);
    const int tracedHeight = std::min(static_cast<int>(uniforms.traco[1]), height);
    const size_t area = size_t(width) * size_t(height);
    std::vector<float> positions(area * 4), normals(area * 4), visibility(area * 2);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glBindTexture(GL_TEXTURE_2D, targets.positions);
    gl43.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, positions.data());
    gl.glBindTexture(GL_TEXTURE_2D, targets.normals[size_t(pingPong)]);
    gl43.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, normals.data());
    gl.glBindTexture(GL_TEXTURE_2D, targets.visibility);
    gl43.glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, visibility.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);

    // The processor traces what the programs were told to trace this frame.
    rt::Cena traced = *scene;
    // Emptying parts of the copy repeats what the uniforms switched off, and the tracer's own
    // scene stays intact.
    if (uniforms.m[0] < 0) traced.tlas = rt::Bvh{};
    if (uniforms.m[1] < 0) traced.actorTlas = rt::Bvh{};
    if (uniforms.m[2] == 0) traced.terreno.heights.clear();
    rt::TracedPixel pixel;
    pixel.sun = {uniforms.sol[0], uniforms.sol[1], uniforms.sol[2]};
    pixel.sunRadius = uniforms.sol[3];
    pixel.aoReach = uniforms.cam[3];
    pixel.aoRays = uniforms.n[1];
    pixel.shadows = uniforms.n[2] != 0;
    pixel.occlusion = uniforms.n[3] != 0;
    pixel.frame = static_cast<uint32_t>(uniforms.n[0]);

    // Per pixel: shadow and occlusion of the card, of the processor, and
    // whether the two disagree.
    const size_t tracedArea = size_t(tracedWidth) * size_t(tracedHeight);
    std::vector<float> gpu(tracedArea * 2, 1.0f), cpu(tracedArea * 2, 1.0f), divergent(tracedArea, 0.0f);
    long counted = 0, diverging = 0;
    for (int y = 0; y < tracedHeight; ++y) {
        for (int x = 0; x < tracedWidth; ++x) {
            // The source index steps by the allocated width and the destination by the traced one:
            // with 960 allocated and 800 traced, x 3 and y 2 read 1923 and write 1603.
            const size_t from = size_t(y) * size_t(width) + size_t(x);
            const size_t to = size_t(y) * size_t(tracedWidth) + size_t(x);
            float& gpuShadow = gpu[to * 2];
            float& gpuOcclusion = gpu[to * 2 + 1];
            gpuShadow = visibility[from * 2];
            gpuOcclusion = visibility[from * 2 + 1];
            const float* p = &positions[from * 4];
            // A negative fourth value marks a pixel with no surface to trace; it stays white in
            // the processor's pictures and out of the count.
            if (p[3] < 0.0f) continue;
            ++counted;
            const float* n = &normals[from * 4];
            pixel.normal = {n[0], n[1], n[2]};
            // The start is pushed along the normal by an amount depending on the fourth value, so
            // a ray does not hit the surface it leaves.
            pixel.origin = V3{p[0], p[1], p[2]} + pixel.normal * rt::vies(p[3]);
            pixel.x = static_cast<uint32_t>(x);
            pixel.y = static_cast<uint32_t>(y);
            const rt::Visibility reference = rt::visibilidadePixel(traced, pixel);
            cpu[to * 2] = reference.shadow;
            // Occlusion is traced over a share of the pixels each frame.
            const bool occlusionTraced = gpuOcclusion >= 0.0f;
            // Pixels without traced occlusion are set to 1 on both sides, so the two pictures
            // agree there and the comparison below judges them by shadow alone.
            cpu[to * 2 + 1] = occlusionTraced ? reference.occlusion : 1.0f;
            if (!occlusionTraced) gpuOcclusion = 1.0f;
            if (std::fabs(gpuShadow - reference.shadow) > kDumpTolerance ||
                (occlusionTraced && std::fabs(gpuOcclusion - reference.occlusion) > kDumpTolerance)) {
                divergent[to] = 1.0f;
                ++diverging;
            }
        }
    }
    const std::string folder = dumpFolder.empty() ? std::string(".") : dumpFolder;
    // The shots folder may not exist yet when the first traced frame comes.
    std::error_code ignored;
    // The overload with an error code does not throw for a folder that cannot be made, so the dump
    // goes on to the writes.
    std::filesystem::create_directories(folder, ignored);
    const std::string base = folder + "/rt-dump-" + std::to_string(frameCounter);
    writeChannelPng(base + "-gpu-sombra.png", tracedWidth, tracedHeight, gpu, 2, 0);
    writeChannelPng(base + "-cpu-sombra.png", tracedWidth, tracedHeight, cpu, 2, 0);
    writeChannelPng(base + "-gpu-oclusao.png", tracedWidth, tracedHeight, gpu, 2, 1);
    writeChannelPng(base + "-cpu-oclusao.png", tracedWidth, tracedHeight, cpu, 2, 1);
    writeChannelPng(base + "-divergentes.png", tracedWidth, tracedHeight, divergent, 1, 0);
    const double percent = counted > 0 ? 100.0 * static_cast<double>(diverging) / static_cast<double>(counted) : 0.0;
    std::printf("rt: dump quadro %u: %ld pixels, %ld divergentes (%.3f%%) -> %s-*.png\n", frameCounter, counted,
                diverging, percent, base.c_str());
    std::fflush(stdout);
}

}  // namespace ovira::gfx
