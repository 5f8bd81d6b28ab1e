// Post-processing of the world frame: the settings the device can run, the
// multisample, bloom and heat targets that follow the frame size, and the
// passes of each frame's plan.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/render/renderer.h"
#include "gfx/render/shaders.h"

namespace ovira::gfx {

namespace {

// Tests whatever is bound to GL_FRAMEBUFFER, so the framebuffer in question must still be bound at
// the call.
bool framebufferComplete(GlFunctions& gl) {
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void warn(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// Takes off all line feeds at the end. For text with nothing else in it the search gives npos,
// npos + 1 wraps to 0, and the result is empty.
std::string withoutLineEnd(const std::string& line) {
    return line.substr(0, line.find_last_not_of('\n') + 1);
}

}  // namespace

// Everything is switched off first, so each early return leaves post-processing disabled with a
// status to match; only the last lines turn it on. The targets are not touched here:
// preparePostTargets finds that they differ from postFx and rebuilds them.
void Renderer::setPostFx(const PostFxSettings& requested) {
    postFx = PostFxSettings{};
    postFxActive = false;
    // Until the new settings are running, the status tells that none are.
    statusText = withoutLineEnd(postFxSummary(postFx, maxSamples));
    // Heat alone does not count as active, because its mask comes out of the bloom chain; asked
    // for by itself it earns only the warning.
    if (!requested.anyActive()) {
        if (requested.heat) warn(heatWithoutBloomWarning());
        return;
    }
    // Multisample storage matters only when antialiasing is asked for; when
    // something else is missing the line still names it, so that it tells
    // everything the driver lacks.
    const bool multisample = gl.glRenderbufferStorageMultisample != nullptr;
    if (!gl.glBlitFramebuffer || !gl.glColorMask || !gl.glBlendEquationSeparate || !gl.glGetIntegerv ||
        (!multisample && requested.samples >= 2)) {
        warn(missingPostFunctionsWarning(gl.glBlitFramebuffer, gl.glColorMask, gl.glBlendEquationSeparate,
                                         gl.glGetIntegerv, multisample));
        return;
    }
    // A failed query leaves the variable as it was, so it is zeroed first: failure then means no
    // multisampling instead of an old limit.
    maxSamples = 0;
    gl.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    PostFxSettings s = requested.clamped(maxSamples);
    // Also speaks up for a count that was merely rounded: 6 on a device that allows 8 runs as 4.
    if (requested.samples > 1 && requested.samples != s.samples) {
        warn(samplesUnavailableWarning(requested.samples, maxSamples, s.samples));
    }
    // The programs are built the first time bloom is wanted and then kept. bloomDownProgram can
    // stand for all four because a failure below clears the whole set, and a later call then tries
    // again.
    if (s.bloom && !bloomDownProgram) {
        // Paired with the sources by index, so this order must follow that of
        // shaders::postPrograms(), which may hold at most four entries.
        ShaderProgram* programs[] = {&bloomDownProgram, &bloomUpProgram, &bloomCompositeProgram, &heatProgram};
        const auto& sources = shaders::postPrograms();
        std::string error;
        for (size_t i = 0; i < sources.size(); ++i) {
            *programs[i] = buildProgram(std::string(sources[i].vertex).c_str(),
                                        std::string(sources[i].fragment).c_str(), &error);
            if (*programs[i]) continue;
            // No half-built set may stay behind, or the test on bloomDownProgram would take it for
            // complete. Only bloom and heat are given up; antialiasing can still run.
            for (ShaderProgram* p : programs) *p = 0;
            warn(bloomShaderWarning(error));
            s.bloom = false;
            s.heat = false;
            break;
        }
    }
    // A core profile refuses to draw without a bound vertex array, even when no attributes are
    // read; this one serves the full-screen triangles.
    if (!postVertexArray) gl.glGenVertexArrays(1, &postVertexArray);
    postFx = s;
    // Taken from the settings that are left, not from the request: a failed shader or a device
    // without multisampling may leave nothing active.
    postFxActive = s.anyActive();
    const std::string summary = postFxSummary(s, maxSamples);
    statusText = withoutLineEnd(summary);
    std::fputs(summary.c_str(), stdout);
    std::fflush(stdout);
}

// Asks the driver itself instead of reading maxSamples, which setPostFx fills only once its checks
// are passed. Bloom can be available without multisample storage; the sample limit then keeps its
// default.
Renderer::PostFxCapacity Renderer::postFxCapacity() const {
    PostFxCapacity capacity;
    capacity.available = gl.glBlitFramebuffer && gl.glColorMask && gl.glBlendEquationSeparate && gl.glGetIntegerv;
    if (!capacity.available || !gl.glRenderbufferStorageMultisample) return capacity;
    GLint samples = 0;
    gl.glGetIntegerv(GL_MAX_SAMPLES, &samples);
    capacity.maxSamples = samples;
    return capacity;
}

// Compares only what shapes the targets. Intensity and radius reach the shaders as uniforms, so
// changing them needs no rebuild. freePostTargets sets the width to 0, which makes freed targets
// out of date for a frame of real size.
bool Renderer::postTargetsCurrent() const {
    const PostTargets& t = postTargets;
    return t.width == options.width && t.height == options.height && t.samples == postFx.samples &&
           t.bloom == postFx.bloom && t.heat == postFx.heat && t.quality == postFx.quality;
}

// Builds the targets for the present size and settings, and records these in postTargets only when
// every framebuffer is complete. Otherwise it warns, frees what was made and clears postFxActive,
// so that preparePostTargets leaves frameLife.target alone.
void Renderer::buildPostTargets() {
    freePostTargets();
    PostTargets& t = postTargets;
    const int w = options.width, h = options.height;
    bool complete = true;
    if (postFx.samples >= 2) {
        gl.glGenFramebuffers(1, &t.msaaFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFramebuffer);
        gl.glGenRenderbuffers(1, &t.msaaColour);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColour);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, postFx.samples, GL_RGBA8, w, h);
        gl.glGenRenderbuffers(1, &t.msaaDepthStencil);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepthStencil);
        // The sample count must equal that of the colour buffer, or the framebuffer is incomplete.
        // kResolve also copies depth and stencil, and such a blit needs the same format on both
        // sides, so this format is tied to that of the scene target.
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, postFx.samples, GL_DEPTH24_STENCIL8, w, h);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColour);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     t.msaaDepthStencil);
        complete = complete && framebufferComplete(gl);
    }
    if (postFx.bloom) {
        gl.glGenFramebuffers(1, &t.bloomSourceFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, t.bloomSourceFramebuffer);
        // Alpha is needed besides colour: kBloomSource writes the heat strength into it.
        t.bloomSourceTexture = createRenderTexture(w, h, caps.floatColourBuffer != 0);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.bloomSourceTexture, 0);
        // The scene's depth lets the scene hide glowing things behind walls.
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     sceneDepthStencil);
        complete = complete && framebufferComplete(gl);
        // levelSizes, levelTextures and levelFramebuffers share one index, the level number of a
        // PostStep. A 1920x1080 frame at high quality gets 960x540, 480x270, 240x135, 120x68 and
        // 60x34.
        t.levelSizes = bloomLevelSizes(w, h, postFx);
        for (const auto& [lw, lh] : t.levelSizes) {
            GLuint texture = createRenderTexture(lw, lh, true);
            GLuint framebuffer = 0;
            gl.glGenFramebuffers(1, &framebuffer);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            // Stored before the completeness check, so that freePostTargets can delete them after
            // a failure.
            t.levelTextures.push_back(texture);
            t.levelFramebuffers.push_back(framebuffer);
            complete = complete && framebufferComplete(gl);
        }
        if (postFx.heat) {
            // A shader must not read the texture it draws into, so the heat pass reads a copy of
            // the scene held here.
            gl.glGenFramebuffers(1, &t.heatFramebuffer);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, t.heatFramebuffer);
            t.heatTexture = createRenderTexture(w, h, false);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.heatTexture, 0);
            complete = complete && framebufferComplete(gl);
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    if (complete) {
        t.width = w;
        t.height = h;
        t.samples = postFx.samples;
        t.bloom = postFx.bloom;
        t.heat = postFx.heat;
        t.quality = postFx.quality;
        return;
    }
    warn(incompleteTargetsWarning(w, h, postFx.samples));
    freePostTargets();
    postFxActive = false;
}

// Names go back to 0 as they are deleted, so a second call does nothing. sceneDepthStencil is
// merely attached to the bloom source, not owned by it, and is left alive.
void Renderer::freePostTargets() {
    PostTargets& t = postTargets;
    auto dropFramebuffer = [&](GLuint& name) {
        if (name) gl.glDeleteFramebuffers(1, &name);
        name = 0;
    };
    auto dropTexture = [&](GLuint& name) {
        if (name) gl.glDeleteTextures(1, &name);
        name = 0;
    };
    auto dropRenderbuffer = [&](GLuint& name) {
        if (name) gl.glDeleteRenderbuffers(1, &name);
        name = 0;
    };
    dropFramebuffer(t.msaaFramebuffer);
    dropRenderbuffer(t.msaaColour);
    dropRenderbuffer(t.msaaDepthStencil);
    dropFramebuffer(t.bloomSourceFramebuffer);
    dropTexture(t.bloomSourceTexture);
    for (GLuint& name : t.levelFramebuffers) dropFramebuffer(name);
    for (GLuint& name : t.levelTextures) dropTexture(name);
    t.levelFramebuffers.clear();
    t.levelTextures.clear();
    t.levelSizes.clear();
    dropFramebuffer(t.heatFramebuffer);
    dropTexture(t.heatTexture);
    t.width = t.height = t.samples = 0;
    t.bloom = t.heat = false;
}

// postFxActive is tested after the build because a failed build clears it; frameLife.target then
// stays as it was. Otherwise the frame goes to the multisample framebuffer if there is one, or
// straight to the scene's.
void Renderer::preparePostTargets() {
    if (!postTargetsCurrent()) buildPostTargets();
    if (!postFxActive) return;
    frameLife.target = postTargets.msaaFramebuffer ? postTargets.msaaFramebuffer : sceneFramebuffer;
}

// Carries out the plan of planPostSteps. The frame's drawing must have filled bloomShells and
// glowBillboards beforehand, as they decide whether the bloom steps run and are drawn again in
// kBloomSource.
void Renderer::runPostPasses() {
    const int W = options.width, H = options.height;
    const PostTargets& t = postTargets;
    bool hot = false;
    for (const AuraDraw& shell : bloomShells) hot = hot || shell.heat > 0;
    const bool glows = !bloomShells.empty() || !glowBillboards.empty();
    // The plan works out its levels anew by the rule buildPostTargets used, so its level numbers
    // fit the vectors in t only while the targets are current.
    const auto steps = planPostSteps(postFx, W, H, glows, hot, drawToScreen);
    const auto levels = static_cast<int32_t>(t.levelSizes.size());
    auto fullScreenTriangle = [&] {
        gl.glBindVertexArray(postVertexArray);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    for (const PostStep& step : steps) {
        switch (step.kind) {
            case PostStep::kResolve:
                // Depth and stencil are resolved along with colour because the bloom source tests
                // against the scene's depth. Once either is copied, GL_NEAREST is the only filter
                // allowed.
                gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFramebuffer);
                gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer);
                gl.glBlitFramebuffer(0, 0, W, H, 0, 0, W, H,
                                     GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
                break;
            case PostStep::kBloomSource: {
                gl.glBindFramebuffer(GL_FRAMEBUFFER, t.bloomSourceFramebuffer);
                gl.glViewport(0, 0, W, H);
                gl.glClearColor(0, 0, 0, 0);
                // Colour only: the depth attached here is the scene's own and is needed for the
                // test below. The zero alpha means no heat until a shell writes some.
                gl.glClear(GL_COLOR_BUFFER_BIT);
                // The shapes must land on the same pixels as in the scene, or the depth test would
                // compare them with the wrong places.
                gl.glViewport(frameLife.viewport.x, frameLife.viewport.y, frameLife.viewport.width,
                              frameLife.viewport.height);
                gl.glEnable(GL_DEPTH_TEST);
                gl.glDepthFunc(GL_LEQUAL);
                frameLife.bloomReplay = true;
                // Keeps alpha at its cleared 0 while the colours are drawn, free for the heat
                // strength.
                gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
                for (const AuraDraw& shell : bloomShells) drawAura(shell);
                setCulling(false);
                drawBillboardQuads(glowBillboards, frameLife.glowView, frameLife.glowViewProjection);
                if (postFx.heat && hot && auraProgram) {
                    // The heat strength goes into alpha only, the largest wins.
                    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
                    gl.glEnable(GL_BLEND);
                    // GL_MAX ignores the blend factors, so whatever factors are set while drawing,
                    // strengths of 0.3 and 0.8 on one pixel leave 0.8.
                    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
                    gl.glUseProgram(auraProgram);
                    const GLint heat = auraProgram.uniform(gl, "uCalor");
                    for (const AuraDraw& shell : bloomShells) {
                        if (shell.heat <= 0) continue;
                        // glUniform1f writes to the program in use, and the drawAura of the shell
                        // before may have left another one bound.
                        gl.glUseProgram(auraProgram);
                        gl.glUniform1f(heat, shell.heat);
                        // The mask follows the shell's shape, not its texture.
                        AuraDraw untextured = shell;
                        untextured.texture = 0;
                        drawAura(untextured);
                    }
                    gl.glUseProgram(auraProgram);
                    // A uniform keeps its value in the program, so without this the next auras
                    // drawn would still carry the last shell's heat.
                    gl.glUniform1f(heat, 0.0f);
                    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
                    setCulling(false);
                }
                // The mask also holds for later clears and draws, which would otherwise lose their
                // colours.
                gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                frameLife.bloomReplay = false;
                gl.glDepthMask(GL_TRUE);
                gl.glDisable(GL_DEPTH_TEST);
                gl.glDisable(GL_BLEND);
                break;
            }
            case PostStep::kDown:
            case PostStep::kUp: {
                const bool down = step.kind == PostStep::kDown;
                const bool fromSource = step.sourceLevel < 0;
                // Level -1 is raised to 0 only to make the cast valid; the index is not used when
                // reading from the bloom source.
                const auto source = static_cast<size_t>(std::max(step.sourceLevel, 0));
                gl.glBindFramebuffer(GL_FRAMEBUFFER, t.levelFramebuffers[static_cast<size_t>(step.destinationLevel)]);
                gl.glViewport(0, 0, step.width, step.height);
                gl.glDisable(GL_DEPTH_TEST);
                if (down) {
                    gl.glDisable(GL_BLEND);
                } else {
                    // An up step adds to what the down step left in the larger level, so that
                    // level is not cleared in between. A down step overwrites its target.
                    gl.glEnable(GL_BLEND);
                    gl.glBlendFunc(GL_ONE, GL_ONE);
                }
                const ShaderProgram& program = down ? bloomDownProgram : bloomUpProgram;
                gl.glUseProgram(program);
                gl.glActiveTexture(GL_TEXTURE0);
                gl.glBindTexture(GL_TEXTURE_2D, fromSource ? t.bloomSourceTexture : t.levelTextures[source]);
                const int sw = fromSource ? W : t.levelSizes[source].first;
                const int sh = fromSource ? H : t.levelSizes[source].second;
                gl.glUniform1i(program.uniform(gl, "uSrc"), 0);
                // One texel of the source, not of the target: reading a 960x540 level gives 1/960
                // and 1/540.
                gl.glUniform2f(program.uniform(gl, "uTexel"), 1.0f / static_cast<float>(sw),
                               1.0f / static_cast<float>(sh));
                gl.glUniform1f(program.uniform(gl, "uRaio"), postFx.radius);
                if (down) gl.glUniform1f(program.uniform(gl, "uPrimeira"), fromSource ? 1.0f : 0.0f);
                fullScreenTriangle();
                gl.glDisable(GL_BLEND);
                break;
            }
            case PostStep::kHeat:
                // Copies the scene aside first, then draws it back into the scene target through
                // the heat shader.
                gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
                gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.heatFramebuffer);
                gl.glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                gl.glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
                gl.glViewport(0, 0, W, H);
                gl.glDisable(GL_DEPTH_TEST);
                gl.glDisable(GL_BLEND);
                gl.glUseProgram(heatProgram);
                // Unit 1 is filled first so that unit 0 is the active one afterwards.
                gl.glActiveTexture(GL_TEXTURE1);
                gl.glBindTexture(GL_TEXTURE_2D, t.levelTextures[0]);
                gl.glActiveTexture(GL_TEXTURE0);
                gl.glBindTexture(GL_TEXTURE_2D, t.heatTexture);
                gl.glUniform1i(heatProgram.uniform(gl, "uMascara"), 1);
                gl.glUniform1i(heatProgram.uniform(gl, "uCena"), 0);
                gl.glUniform2f(heatProgram.uniform(gl, "uTam"), static_cast<float>(W), static_cast<float>(H));
                // Wrapped as a double before the cast: below 3600 a float still tells steps of
                // about 0.00024 s apart, while a long run would make the haze jerk.
                gl.glUniform1f(heatProgram.uniform(gl, "uTempo"), static_cast<float>(std::fmod(frameTime, 3600.0)));
                gl.glUniform1f(heatProgram.uniform(gl, "uDesloc"), heatShift(H));
                // The up steps add alpha as they add colour, so the gain falls with the number of
                // levels: 2 / 5 = 0.4 with five.
                gl.glUniform1f(heatProgram.uniform(gl, "uGanho"), 2.0f / static_cast<float>(std::max(levels, 1)));
                fullScreenTriangle();
                break;
            case PostStep::kComposite:
                gl.glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
                gl.glViewport(0, 0, W, H);
                gl.glDisable(GL_DEPTH_TEST);
                // The result is scene + bloom * (1 - scene): bloom of 0.5 takes 0.2 to 0.6 but 0.8
                // only to 0.9. The scene's alpha is kept.
                gl.glEnable(GL_BLEND);
                // A screen blend: bright bloom lifts dark pixels more than bright ones.
                gl.glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
                gl.glUseProgram(bloomCompositeProgram);
                gl.glActiveTexture(GL_TEXTURE0);
                gl.glBindTexture(GL_TEXTURE_2D, t.levelTextures[0]);
                gl.glUniform1i(bloomCompositeProgram.uniform(gl, "uBloom"), 0);
                // Intensity 1 over five levels gives 0.2 * 1.3 = 0.26.
                gl.glUniform1f(bloomCompositeProgram.uniform(gl, "uPeso"), postFx.bloomWeight(levels) * 1.3f);
                fullScreenTriangle();
                gl.glDisable(GL_BLEND);
                break;
            case PostStep::kPresent:
                gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
                gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                gl.glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                break;
            default:
                break;
        }
    }
    // Emptied even when the plan skipped the bloom, or these entries would glow again in the next
    // frame.
    bloomShells.clear();
    glowBillboards.clear();
    frameLife.target = 0;
    frameLife.bloomBuilt = false;
    // Whichever steps ran, the method ends in the same state: full viewport, depth test and depth
    // writes on, no blending, unit 0 active and modelProgram in use.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, drawToScreen ? 0 : sceneFramebuffer);
    gl.glViewport(0, 0, W, H);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindVertexArray(0);
    gl.glUseProgram(modelProgram);
}

}  // namespace ovira::gfx
