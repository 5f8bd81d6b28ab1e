// The world frame: the target, clear and fog colours, the 3-D viewport and
// matrices, GPU timing, and every world pass in its fixed order, with the
// planar shadows, the guild banner, the flares and the sand overlay that the
// frame draws itself.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/draw_list.h"
#include "gfx/effects/map_effects.h"
#include "gfx/render/frame_rules.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"

namespace ovira::gfx {

namespace {

// Eleven floats make 44 bytes: position 3, corner 2, texture coordinates 2, colour 4. The offsets
// in bindBillboardBuffer and the vertex array built in drawFlares rely on this layout, so the
// three change together.
constexpr GLsizei kBillboardStride = 11 * sizeof(float);
constexpr size_t kGlowLightCap = 8;

}  // namespace

// A nonzero frameLife.target wins over the usual destination. Otherwise the answer is 0, the
// window's framebuffer, when drawing to the screen, and sceneFramebuffer when not.
GLuint Renderer::frameTargetBinding() const {
    if (frameLife.target) return frameLife.target;
    return drawToScreen ? 0 : sceneFramebuffer;
}

// Leaves the program in use, so a caller can set further uniforms on it straight away, as
// renderScene does with uBright and uAlpha. The third component of uFog is the on/off switch: 1
// with fog, 0 without.
void Renderer::setFogUniforms(const ShaderProgram& program, const M4& viewProjection, const Camera& camera) {
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(program.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    const V3 eye = camera.eye();
    gl.glUniform3f(program.uniform(gl, "uEye"), eye.x, eye.y, eye.z);
    gl.glUniform4f(program.uniform(gl, "uFog"), options.fogStart, options.fogEnd, options.fogEnabled ? 1.0f : 0.0f,
                   0.0f);
    gl.glUniform3f(program.uniform(gl, "uFogColor"), options.fogColour[0], options.fogColour[1],
                   options.fogColour[2]);
}

// Passes share state through frameLife, the light lists and shadowCasters, so their order matters:
// the casters must be complete before the shadows are drawn, and the lights collected late in one
// frame wait for the next swap of the lists. Each pass must also leave depth writes on for those
// that follow.
void Renderer::renderScene(const Camera& camera, const SceneFrame& frame) {
    showScene(FrameScene::World);
    // Resetting the whole record drops the previous frame's target, hero and frustum flags, so it
    // has to come before any step that fills them.
    frameLife = RendererFrameLife{};
    const bool hasWorld = mapLife.loadedMap.set;
    // Without a world the per-map rules are those of map 0.
    const int map = hasWorld ? mapLife.loadedMap.number : 0;

    // 1. GPU timing of the whole frame.
    if (gpuTimer.mode < 0 || !gpuTimer.postMode) beginGpuTimer();

    // 2, 3. Post-processing and ray-tracing targets.
    if (postFxActive) preparePostTargets();
    // The aura shells and glowing billboards drawn this frame are kept for
    // the bloom source, and only those.
    frameLife.bloomBuilt = postFxActive && postFx.bloom;
    bloomShells.clear();
    glowBillboards.clear();
    frameLife.rtActive = rayTracerReady() && hasWorld && mapHasShadows(map);
    // A ray-traced frame without post-processing is drawn into sceneFramebuffer even when the
    // window is the destination; the end of the frame copies it across.
    if (frameLife.rtActive && !postFxActive) frameLife.target = sceneFramebuffer;

    // 4. Target and per-frame counters.
    const int width = options.width, height = options.height;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameTargetBinding());
    gl.glViewport(0, 0, width, height);
    streamSlotCounter = 0;

    // 5. Clear.
    V3 clear = options.fogEnabled ? V3(options.fogColour[0], options.fogColour[1], options.fogColour[2])
                                  : V3(options.clearColour[0], options.clearColour[1], options.clearColour[2]);
    // Exact black counts as no choice made: with fog off, (0, 0, 0) gives way to the map's own
    // colour, while (0, 0, 0.1) is kept. With fog on, the fog colour is used even if it is black.
    if (!options.fogEnabled && clear == V3(0, 0, 0) && hasWorld) clear = mapClearColor(map);
    gl.glClearColor(clear.x, clear.y, clear.z, 1.0f);
    gl.glClearStencil(0);
    // The depth clear obeys the depth mask, so a pass that ends with depth writes off would leave
    // old depth values in the next frame. The clear ignores the viewport and covers the whole
    // target, including what lies outside the 3-D viewport set below.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later pass draw over a surface at exactly the same depth, which a
    // strict less would reject.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_STENCIL_TEST);

    // 6. The 3-D viewport.
    const FrameView shape = worldFrameView(width, height, camera.freeMode, frame.fullWidthView, frame.viewWidth);
    frameLife.viewport = shape.viewport;
    const float aspect = shape.aspect;
    gl.glViewport(frameLife.viewport.x, frameLife.viewport.y, frameLife.viewport.width, frameLife.viewport.height);

    // 7. Matrices.
    const M4 view = camera.viewMatrix();
    const M4 projection = perspective(camera.fov, aspect, camera.nearPlane, camera.farPlane);
    const M4 viewProjection = multiply(projection, view);

    // 8. Frame values.
    frameTime = frame.time;
    frameQuality = clampFrameQuality(frame.quality);
    glowLights.clear();
    shadowCasters.clear();
    for (const ModelDraw& draw : frame.models) {
        // If several draws are marked as the hero, the last one's position stays. With none,
        // heroPresent remains false from the reset above.
        if (!draw.isHero) continue;
        frameLife.heroPresent = true;
        frameLife.heroPosition = draw.position;
    }
    frameLife.strongWind = frame.strongWind;
    frameLife.weatherKind = frame.weatherKind;

    // 9. Ground frustum.
    frameLife.frustumBuilt = frame.groundCulling && hasWorld;
    // Culling has to run before drawTerrain, which follows at once. Without a world or with
    // culling off, frustumBuilt stays false and frustum keeps its reset value.
    if (frameLife.frustumBuilt) {
        frameLife.frustum = groundFrustum(camera.target, map, frame.viewWidth, 0);
        cullTerrain(camera, frameLife.frustum);
    }

    // 10 - 12. Terrain, decals, set rings.
    drawTerrain(camera, viewProjection);
    if (!frame.decals.empty()) drawDecals(frame.decals, viewProjection);
    updateSetRings(frame);
    if (!setRings.empty()) drawSetRings(viewProjection);

    // 13. Model program.
    setFogUniforms(modelProgram, viewProjection, camera);
    gl.glUniform1f(modelProgram.uniform(gl, "uBright"), options.modelBrightness);
    gl.glUniform1f(modelProgram.uniform(gl, "uAlpha"), 1.0f);

    // 14. Banner.
    uploadBanner(frame);

    // 15. Placed objects. The light lists turn over every frame even when
    // no object is drawn, so the collected light never piles up.
    int particleBudget = 0;
    if (options.drawObjects && hasWorld) {
        particleBudget = drawPlacedObjects(camera, viewProjection, frame);
    } else {
        swapLightLists();
    }

    // 16. The game's lights, ground-item sparkles.
    collectLights.insert(collectLights.end(), frame.dynamicLights.begin(), frame.dynamicLights.end());
    shineGroundItems(frame.shiningItems, particleBudget);

    // 17, 18. Grass, ground items.
    if (options.grass) drawGrass(camera, viewProjection, frame.time);
    // The passes in between may have put another program in use, and glUniform1f writes to
    // whichever is current, so the model program is selected again before uAlpha is set.
    gl.glUseProgram(modelProgram);
    gl.glUniform1f(modelProgram.uniform(gl, "uAlpha"), 1.0f);
    drawGroundItems(frame.groundItems, camera, viewProjection);

    // 19. Actors.
    advanceWind();
    beginModelBatch();
    for (const ModelDraw& draw : frame.models) drawActor(draw, viewProjection, camera, map);
    endModelBatch();
    if (!glowLights.empty()) {
        // The cap comes before the copy, so at most the capped list is passed on to collectLights.
        capGlowLights(kGlowLightCap);
        for (const weaponaura::LuzDaArma& light : glowLights) {
            collectLights.push_back({light.x, light.y, light.raio, light.cor.x, light.cor.y, light.cor.z});
        }
    }

    // 20. Shadows.
    if (frameLife.rtActive) traceFrame(camera, viewProjection, frame, shadowCasters);
    PlanarShadowCase shadows;
    shadows.planarShadows = options.planarShadows;
    shadows.anyCaster = !shadowCasters.empty();
    shadows.map = map;
    shadows.rayTraced = frameLife.rtActive;
    shadows.tracerTracesActors = rayTracerTracesActors();
    if (planarShadowsDrawn(shadows)) drawPlanarShadows(viewProjection, map, shadowCasters);

    // 21, 22. Water ripples and water.
    if (mapLife.water.addRipple) {
        for (const WaterRipple& ripple : frame.ripples) {
            // Two separate statements fix which random number is drawn first; as call arguments
            // their order would be up to the compiler, and the same seed could give different
            // ripples.
            const int randomA = nextRandom(waterSeed);
            const int randomB = nextRandom(waterSeed);
            // Cell coordinates are doubled for the water's grid, so cell (10, 7) becomes (20, 14).
            mapLife.water.addRipple(2 * ripple.cellX, 2 * ripple.cellY, ripple.radius, ripple.radius, ripple.strength,
                            randomA, randomB);
        }
    }
    if (hasWorld) drawWater(camera, viewProjection, camera.target);

    // 23 - 25. Effect quads, effect models, weapon trails.
    if (!frame.effectQuads.empty()) drawQuadBatches(frame.effectQuads, viewProjection);
    // The effect models' own planar shadows rely on the flat program's uVP.
    gl.glUseProgram(flatProgram);
    gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    for (const EffectModelDraw& draw : frame.effectModels) drawEffectModel(draw);
    if (!frame.trails.empty()) drawQuadBatches(frame.trails, viewProjection);

    // 26 - 30. Sprites, translucent objects, billboards, glow, flares.
    convertSprites(frame.sprites);
    gatherBillboards(camera);
    drawDeferredTranslucent();
    drawBillboards(view, viewProjection);
    drawAdditiveGlowList();
    if (!frame.flares.empty()) drawFlares(frame.flares, view, viewProjection);

    // 31. No vertex array stays bound.
    gl.glBindVertexArray(0);

    // 32. Post-processing, or the ray-traced frame brought to the window.
    bool postRan = false;
    if (postFxActive) {
        // In post mode the call at the top of the frame only reads the setting, once; the query
        // itself starts here.
        if (gpuTimer.mode == 1 && gpuTimer.postMode) beginGpuTimer();
        runPostPasses();
        postRan = true;
    } else if (frameLife.rtActive) {
        // Source and destination have the same size, so nearest filtering copies pixels one to
        // one. When not drawing to the screen no copy is needed, as the result is already in
        // sceneFramebuffer.
        if (drawToScreen && gl.glBlitFramebuffer) {
            gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
            gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        frameLife.target = 0;
        // Binding GL_FRAMEBUFFER sets the read and draw bindings together, undoing the split made
        // for the copy.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, drawToScreen ? 0 : sceneFramebuffer);
        gl.glViewport(0, 0, width, height);
    }

    // 33 - 35. Full viewport, sand overlay, end of timing.
    gl.glViewport(0, 0, width, height);
    // Drawn after post-processing, so the overlay is not fed into the bloom, and over the full
    // viewport rather than the 3-D one.
    if (frame.sandOverlay) drawSandOverlay(frame.time);
    endGpuTimer(postRan);
}

// Makes what was collected since the last swap readable and starts an empty collection. A light
// pushed late in frame 1 is therefore read in frame 2 and gone after the swap in frame 3 unless it
// is pushed again. Swapping avoids copying the lights.
void Renderer::swapLightLists() {
    std::swap(readLights, collectLights);
    collectLights.clear();
}

// Works only when the version differs from the one last taken. Empty pixels with no size remove
// the banner, a matching size and pixel count replace it, and any other mix is ignored.
void Renderer::uploadBanner(const SceneFrame& frame) {
    if (frame.bannerVersion == bannerVersion) return;
    const int w = frame.bannerWidth, h = frame.bannerHeight;
    if (frame.bannerPixels.empty() && (w <= 0 || h <= 0)) {
        // No owner: the version is the world's count of owner marks, which
        // every new world starts again at 0. Taking that 0 lets the new
        // world's first mark (version 1 again) through, and the flag shows
        // its own picture until it comes.
        bannerVersion = frame.bannerVersion;
        if (bannerTexture != whiteTexture) releaseGlObjects(gl, glObjects, GlObjectKind::Texture, {bannerTexture});
        bannerTexture = 0;
        return;
    }
    // The product is taken in 64 bits so that large sizes cannot overflow an int. The version is
    // not taken here, so the banner is examined again next frame until its data fit.
    if (w <= 0 || h <= 0 ||
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) != static_cast<uint64_t>(frame.bannerPixels.size())) {
        return;  // the previous banner stays
    }
    bannerVersion = frame.bannerVersion;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(frame.bannerPixels.size() * 4);
    for (size_t i = 0; i < frame.bannerPixels.size(); ++i) {
        const uint32_t pixel = frame.bannerPixels[i];
        // The lowest byte is red: 0x00112233 gives red 0x33, green 0x22, blue 0x11. The top byte
        // is dropped and alpha forced to opaque.
        image.rgba[i * 4] = static_cast<uint8_t>(pixel & 0xFF);
        image.rgba[i * 4 + 1] = static_cast<uint8_t>((pixel >> 8) & 0xFF);
        image.rgba[i * 4 + 2] = static_cast<uint8_t>((pixel >> 16) & 0xFF);
        image.rgba[i * 4 + 3] = 255;
    }
    // An existing texture keeps its name and gets new storage, so the size may change. The white
    // texture is excluded here and in the removal above, so it is neither overwritten nor deleted
    // through the banner.
    if (bannerTexture && bannerTexture != whiteTexture) {
        gl.glBindTexture(GL_TEXTURE_2D, bannerTexture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        // Only level 0 was replaced; without this the smaller levels would still show the old
        // banner.
        gl.glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        bannerTexture = uploadTexture(image, true, true, false, false);
    }
}

void Renderer::drawPlanarShadows(const M4& viewProjection, int map, const std::vector<ShadowCaster>& casters) {
    const float alpha = shadowAlpha(map);
    gl.glUseProgram(flatProgram);
    gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glUniform4f(flatProgram.uniform(gl, "uColor"), 0.0f, 0.0f, 0.0f, alpha);
    gl.glUniform3f(flatProgram.uniform(gl, "uProj"), shadowProjectionX(map), 4000.0f, 5.0f);
    // Shadows are plain colour; the program also draws textured objects.
    gl.glUniform1f(flatProgram.uniform(gl, "uTextured"), 0.0f);
    // A fully opaque shadow needs no blending; anything below 1 darkens what is already drawn by
    // that share.
    if (alpha < 1.0f) {
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl.glDisable(GL_BLEND);
    }
    // Shadows are tested against depth but do not write it, so they cannot hide the water and
    // effects drawn later.
    gl.glDepthMask(GL_FALSE);
    for (const ShadowCaster& caster : casters) {
        gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uModel"), 1, GL_FALSE, caster.model.data());
        // Matrices are column-major, so elements 12 to 14 hold the translation, that is, the
        // caster's position.
        gl.glUniform3f(flatProgram.uniform(gl, "uOrigin"), caster.model[12], caster.model[13], caster.model[14]);
        for (const PosedMesh& mesh : caster.meshes) drawShadowTriangles(mesh.vertices);
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

// The vertex array is bound first because it records the attribute setup, and the buffer before
// the pointers because each pointer captures the buffer bound at that moment. Both stay bound,
// which drawFlares needs for its uploads.
void Renderer::bindBillboardBuffer() {
    gl.glBindVertexArray(quadVertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    static constexpr struct {
        GLuint location;
        GLint size;
        size_t offset;
    } kAttributes[] = {{0, 3, 0}, {1, 2, 12}, {2, 2, 20}, {3, 4, 28}};
    for (const auto& a : kAttributes) {
        gl.glEnableVertexAttribArray(a.location);
        gl.glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, kBillboardStride,
                                 reinterpret_cast<const void*>(a.offset));
    }
}

// Builds each flare as a camera-facing square on the CPU and draws it on its own, since texture
// and blending can change from one flare to the next. Flares are drawn in list order, tested
// against depth without writing it.
void Renderer::drawFlares(const std::vector<FlareDraw>& flares, const M4& view, const M4& viewProjection) {
    gl.glUseProgram(billboardProgram);
    gl.glUniformMatrix4fv(billboardProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
    gl.glEnable(GL_BLEND);
    gl.glDepthMask(GL_FALSE);
    gl.glUniform1i(billboardProgram.uniform(gl, "uTex"), 0);
    bindBillboardBuffer();
    // The camera's right and up vectors are the first two rows of the view.
    const V3 right{view[0], view[4], view[8]};
    const V3 up{view[1], view[5], view[9]};
    static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The lower corners take v = 1 and the upper ones v = 0, so the image's first row ends up at
    // the top.
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    float vertices[6 * 11];
    for (const FlareDraw& flare : flares) {
        const GLuint texture = modelTexture("", flare.texture);
        float* out = vertices;
        for (int k : kOrder) {
            // Corners lie at plus or minus one, so half the size makes flare.size the full edge:
            // size 4 reaches 2 units each way from the centre.
            const V3 p = flare.position + (right * kCorners[k][0] + up * kCorners[k][1]) * (flare.size / 2);
            // Position, corner (unused: the offset is already in the position),
            // texture coordinates, colour.
            const float vertex[11] = {p.x, p.y, p.z, 0, 0, kUv[k][0], kUv[k][1],
                                      flare.color[0], flare.color[1], flare.color[2], flare.color[3]};
            std::memcpy(out, vertex, sizeof vertex);
            out += 11;
        }
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // Additive flares add their alpha-weighted colour and can only brighten; the others cover
        // the background by their alpha.
        gl.glBlendFunc(GL_SRC_ALPHA, flare.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_DYNAMIC_DRAW);
        gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void Renderer::drawSandOverlay(double time) {
    const int64_t ms = static_cast<int64_t>(time * 1000.0);
    // Layers are laid out on a 640 by 480 screen and each axis is stretched separately: at 1280 by
    // 720 the factors are 2 and 1.5. Texture coordinates are not scaled, so the pattern stretches
    // with the window.
    const float sx = static_cast<float>(options.width) / 640.0f;
    const float sy = static_cast<float>(options.height) / 480.0f;
    DrawList list;
    list.clear();
    static constexpr uint32_t kSandColour = 0xFF404D4Du;  // (77, 77, 64, 255)
    for (const SandLayer& layer : mapfx::screenLayers(ms)) {
        list.quad("rtex:" + mapfx::textureFile(layer.textureId), layer.x * sx, layer.y * sy, layer.width * sx,
                  layer.height * sy, kSandColour, layer.u, layer.v, layer.u + layer.uSize, layer.v + layer.vSize);
    }
    drawUi(list);
}

// The mode is negative until the first call, then 0 for off or 1 for on. The environment is read
// only on that call, so a later change has no effect. Each start needs a matching endGpuTimer,
// since GL allows one active elapsed-time query at a time.
void Renderer::beginGpuTimer() {
    GpuTimer& timer = gpuTimer;
    if (timer.mode < 0) {
        timer.mode = 0;
        const char* value = std::getenv("OVIRA_MEDIR_GPU");
        bool on = false;
        if (value && std::strcmp(value, "pos") == 0) {
            on = true;
            timer.postMode = true;
        } else if (value && value[0] == '1') {
            on = true;
        }
        if (on && gl.glGenQueries && gl.glBeginQuery && gl.glEndQuery && gl.glGetQueryObjectiv &&
            gl.glGetQueryObjectui64v) {
            gl.glGenQueries(4, timer.queries.data());
            timer.mode = 1;
        } else {
            // Clearing postMode when timing is off leaves renderScene with a single harmless path:
            // later calls return at the mode check.
            timer.postMode = false;
        }
        // In post mode the query brackets the post-processing only.
        if (timer.postMode) return;
    }
    if (timer.mode != 1) return;
    const size_t slot = static_cast<size_t>(timer.ring);
    // Four queries take turns, so a result is read four measured frames after it was started, when
    // the GPU has usually finished; reading it sooner could stall. It must be read before
    // glBeginQuery reuses the slot.
    if (timer.pending[slot]) {
        GLuint64 nanoseconds = 0;
        gl.glGetQueryObjectui64v(timer.queries[slot], GL_QUERY_RESULT, &nanoseconds);
        timer.pending[slot] = false;
        timer.totalMs += static_cast<double>(nanoseconds) / 1e6;
        // The average covers 120 results, the first coming from the 124th measured frame. The
        // threshold, the divisor and the printed count have to stay equal.
        if (++timer.frames >= 120) {
            std::printf(timer.postMode ? "GPU pos media=%.3f ms (%d quadros)\n"
                                       : "GPU renderScene media=%.3f ms (%d quadros)\n",
                        timer.totalMs / 120.0, 120);
            std::fflush(stdout);
            timer.totalMs = 0;
            timer.frames = 0;
        }
    }
    gl.glBeginQuery(GL_TIME_ELAPSED, timer.queries[slot]);
    timer.pending[slot] = true;
}

void Renderer::endGpuTimer(bool postRan) {
    // In post mode a frame without post-processing never began a query, and ending one then would
    // be a GL error. The ring moves on only after a query is closed.
    if (gpuTimer.mode != 1 || (gpuTimer.postMode && !postRan)) return;
    gl.glEndQuery(GL_TIME_ELAPSED);
    gpuTimer.ring = (gpuTimer.ring + 1) % 4;
}

}  // namespace ovira::gfx
