// The placed-object pass (buildings, trees and props of the map, with their
// roof fading, culling, per-object overrides, light and effects), the
// ground-item pass, and the two late lists they fill: the translucent
// objects and the additive glow meshes.
#include <algorithm>
#include <cmath>

#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/glow_rules.h"
#include "gfx/scene/item_rules.h"
#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// A fade nears 0 without reaching it, so below one percent the object counts as gone.
constexpr float kFadeCutOff = 0.01f;
// Chunks per map side: 16 chunks of 16 cells cover the 256 cells.
constexpr int kChunks = 16;
// The pulse of the sea maps' type-34 objects: a chrome sheen (4) drawn
// additively (64).
constexpr int kType34PulseFlags = 68;

// The layer-1 tile under a world point; -1 off the grid or without one.
int layerOneTile(const data::World& loaded, V3 point) {
    const auto& layer = loaded.terrain.layers.layer1;
    if (layer.size() != data::TerrainMap::kLayerSize) return -1;
    const int x = static_cast<int>(point.x / 100.0f), y = static_cast<int>(point.y / 100.0f);
    if (point.x < 0 || point.y < 0 || x > 255 || y > 255) return -1;
    // World point (1234, 560) is cell (12, 5), entry 5 * 256 + 12 = 1292.
    return layer[static_cast<size_t>(y) * 256 + static_cast<size_t>(x)];
}

// The texture shift of an object's scrolling meshes and its unlit mesh at
// the frame's time; none for a model without an animation rule.
struct MeshScroll {
    float u = 0, v = 0;
    int unlitMesh = -1;
};

// A chunk is 16 cells of 100 units: coordinate 5000 gives chunk 3. Objects beyond the map's edge
// are judged by the nearest border chunk.
int chunkOf(float coordinate) { return std::clamp(static_cast<int>(coordinate / 1600.0f), 0, kChunks - 1); }

MeshScroll meshScrollAt(const Renderer::GpuModel& model, bool worldSet, int map, double time) {
    MeshScroll out;
    if (model.objectType < 0 || !worldSet) return out;
    const auto ms = static_cast<int64_t>(time * 1000.0);
    const ObjectAnim anim = objectAnimRule(map, model.objectType, ms, 0, 0.0f);
    out.u = anim.uScroll;
    out.v = anim.vScroll;
    out.unlitMesh = anim.scrollMesh;
    return out;
}

// A piece of gear's own surface lit by its level shine and aura: not a
// glow mesh, nor a skin, hair or helper mesh left for the body that wears it.
bool litItemSurface(const GpuMesh& mesh) { return !mesh.bright && !mesh.bodyTexture; }

}  // namespace

// Draws the opaque objects at once and queues fading ones and bright meshes for
// drawDeferredTranslucent and drawAdditiveGlowList. The uniforms go to the program in use, so
// modelProgram must be bound before the call. The result is this frame's particle budget, which is
// worked out even when no world is loaded.
int Renderer::drawPlacedObjects(const Camera& camera, const M4& viewProjection, const SceneFrame& frame) {
    if (!mapLife.world) return advanceParticles(camera.target, camera.eye());
    const data::World& loaded = *mapLife.world;
    const std::vector<Placed>& placed = loaded.placed;
    const int map = mapLife.loadedMap.number;
    const double t = frameTime;
    const auto ms = static_cast<int64_t>(t * 1000.0);
    frameLife.drawnObjects = 0;
    frameLife.culledObjects = 0;
    // Both lists hold pointers to models, so entries left from an earlier frame must not survive
    // into this one. The clearing also means that this pass has to run before drawGroundItems,
    // which appends to glowObjects.
    translucentObjects.clear();
    glowObjects.clear();

    // 1. Fades decay toward their target by 10 % of the gap per 1/25 s.
    if (mapLife.objectFades.size() != placed.size()) mapLife.objectFades.resize(placed.size(), 1.0f);
    // One tile, the one under the camera's target, decides the fade target of all objects in this
    // frame.
    const int tile = layerOneTile(loaded, camera.target);
    // Time is counted in steps of 1/25 s, so the speed of a fade does not depend on the frame
    // rate: a frame of 1/60 s is about 0.42 steps and keeps about 0.957 of the gap. A clock that
    // runs backwards counts as no step.
    const auto fadeSteps = static_cast<float>(std::max(0.0, 25.0 * (t - mapLife.lastFadeTime)));
    // A negative last time means that no fade has run yet. 0.9 to the power of 100 is about
    // 0.00003, so objects start practically at their target instead of fading in.
    const float decay = mapLife.lastFadeTime < 0.0 ? std::pow(0.9f, 100.0f) : std::pow(0.9f, fadeSteps);
    mapLife.lastFadeTime = t;

    // 2. The particle budget; this also turns the light lists over.
    const int budget = advanceParticles(camera.target, camera.eye());

    // 3. Chunks of 16 x 16 cells seen by the ground frustum.
    const bool groundCulling = frame.groundCulling && frameLife.frustumBuilt;
    bool chunkVisible[kChunks][kChunks];
    // Each chunk is tested at its centre in cells, for example 8 + 16 * 3 = 56 for chunk 3. The
    // table is indexed x first, and the lookup in the object loop has to match.
    for (int cy = 0; cy < kChunks; ++cy) {
        for (int cx = 0; cx < kChunks; ++cx) {
            chunkVisible[cx][cy] =
                !groundCulling || insideGroundFrustum(frameLife.frustum, static_cast<float>(8 + 16 * cx),
                                                      static_cast<float>(8 + 16 * cy), -180.0f);
        }
    }

    // Decides where light comes from: a complete tile grid allows sampling the terrain, otherwise
    // the light stored with the object is used.
    const bool tileGridComplete = loaded.terrain.layers.layer1.size() == data::TerrainMap::kLayerSize;
    const GLint locModel = modelProgram.uniform(gl, "uModel");
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    const float far = options.farDistance;
    for (size_t n = 0; n < placed.size(); ++n) {
        const Placed& object = placed[n];
        const V3 p = object.position;
        // 4.1 Fading.
        float opacity = 1.0f;
        // A negative target means that the object takes no part in fading and stays opaque.
        const int target = objectFadeTarget(map, object.type, tile);
        if (target >= 0) {
            const auto goal = static_cast<float>(target);
            // Moves before culling, so that an object out of view keeps fading and does not come
            // back with an outdated opacity.
            mapLife.objectFades[n] = (mapLife.objectFades[n] - goal) * decay + goal;
            if (mapLife.objectFades[n] < kFadeCutOff) continue;
            opacity = mapLife.objectFades[n];
        }
        // 4.2 Culling.
        if (groundCulling) {
            // The chunk table rejects whole areas without another frustum test; survivors are
            // tested at their own cell with a margin chosen by map and type.
            if (!chunkVisible[chunkOf(p.x)][chunkOf(p.y)] ||
                !insideGroundFrustum(frameLife.frustum, p.x / 100.0f, p.y / 100.0f, frustumMargin(map, object.type))) {
                ++frameLife.culledObjects;
                continue;
            }
        } else {
            // Without the ground frustum a flat circle around the camera's target decides. Height
            // is ignored, and comparing squares avoids a root.
            const float dx = p.x - camera.target.x, dy = p.y - camera.target.y;
            if (dx * dx + dy * dy > far * far) {
                ++frameLife.culledObjects;
                continue;
            }
        }
        // 4.3 Level gate.
        if (!objectLevelGate(map, object.type, frame.heroLevel, frame.heroClass)) {
            ++frameLife.culledObjects;
            continue;
        }
        // 4.4 Light.
        const float offset = n < frame.objectLightOffset.size() ? frame.objectLightOffset[n] : 0.0f;
        V3 light;
        if (tileGridComplete) {
            // These two types have fixed lighting, which takes neither the lamps nor the
            // per-object offset.
            if (object.type == 374) {
                light = {0.6f, 0.6f, 0.6f};
            } else if (object.type == 228) {
                // Maps the sine from -1..1 to 0..1; one full pulse takes 2 pi / 0.003, about 2094
                // ms.
                const float grey = (static_cast<float>(std::sin(static_cast<double>(ms) * 0.003)) + 1.0f) / 2.0f;
                light = {grey, grey, grey};
            } else {
                // Reads the lamps from readLights, which depends on advanceParticles having turned
                // the light lists over earlier in this frame.
                light = terrainLightWithLamps(loaded.terrain, p.x, p.y, readLights) + V3{offset, offset, offset};
            }
        } else {
            light = object.light + V3{offset, offset, offset};
        }
        // Comes after both branches, so full light wins over the sampled or stored light and its
        // offset.
        if (map == 30 && object.type == 12) light = {1, 1, 1};

        // 4.5 The model and its per-object override.
        GpuModel& model = objectModel(object.type);
        bool effectsOnly = model.rule.effectsOnly || model.animEffectsOnly;
        // A visibility below 128 overrules the model: 0 leaves only the effects, while 1 to 127
        // draws the meshes even when the model's rules ask for effects only. From 128 on, the
        // model's rules stand.
        if (n < frame.objectVisibility.size() && frame.objectVisibility[n] < 128) {
            effectsOnly = frame.objectVisibility[n] == 0;
        }
        // Shared by objects that show only effects and by opaque ones. Lights are added whatever
        // the budget; particles need a budget above zero.
        auto runEffects = [&] {
            if (!model.flares.empty()) addObjectFlares(model, object, n);
            addObjectLights(model, object, n);
            if (!model.emitters.empty() && budget > 0) emitObjectParticles(model, object, n, budget);
        };
        // 4.6 Effects only.
        if (model.hasMeshes && effectsOnly) {
            runEffects();
            continue;
        }
        // 4.7 Drawn.
        reposeObject(model);
        // A model without meshes gets here even when marked for effects only, and contributes just
        // its particles.
        if (!model.hasMeshes) {
            if (!model.emitters.empty() && budget > 0) emitObjectParticles(model, object, n, budget);
            continue;
        }
        M4 matrix = waterAdjustedTransform(object.type, p, object.model);
        // The lift is the outer factor, so it raises the object along the world's z axis whatever
        // its rotation.
        if (n < frame.objectLift.size() && frame.objectLift[n] != 0.0f) {
            matrix = multiply(translation({0, 0, frame.objectLift[n]}), matrix);
        }
        gl.glUniformMatrix4fv(locModel, 1, GL_FALSE, matrix.data());
        gl.glUniform3f(locLight, light.x, light.y, light.z);
        // A fade toward 1 never quite arrives, so 0.999 counts as opaque. From 0 that takes 66
        // steps of 1/25 s, about 2.6 s.
        if (opacity < 0.999f) {
            translucentObjects.push_back({&model, matrix, light, opacity});
            ++frameLife.drawnObjects;
            // A fading object skips the extras, the effects and the glow list until it is opaque
            // again.
            continue;
        }
        drawObjectMeshes(model, false);
        drawRevavoObjectExtras(model, object, matrix, viewProjection);
        ++frameLife.drawnObjects;
        runEffects();
        const bool anyGlow =
            std::any_of(model.meshes.begin(), model.meshes.end(), [](const GpuMesh& m) { return m.bright != 0; });
        // The opacity slot carries the glow's brightness here. The entry keeps the model's
        // address, so the model must stay in place until the list is drawn.
        if (anyGlow) glowObjects.push_back({&model, matrix, light, objectBrightness(model, object, n)});
    }
    return budget;
}

// Draws either the ordinary meshes or the bright ones. In glow mode the caller owns the blend
// state and the light uniform; in ordinary mode blending is switched per mesh and is off again on
// return.
void Renderer::drawObjectMeshes(const GpuModel& model, bool glowMode) {
    const GLint locTex = modelProgram.uniform(gl, "uTex");
    const GLint locAlphaTest = modelProgram.uniform(gl, "uAlphaTest");
    const GLint locUvShift = modelProgram.uniform(gl, "uUvShift");
    const GLint locLit = modelProgram.uniform(gl, "uLit");
    const MeshScroll scroll = meshScrollAt(model, mapLife.world != nullptr, mapLife.loadedMap.number, frameTime);
    const float su = scroll.u, sv = scroll.v;
    const int unlitMesh = scroll.unlitMesh;
    for (const GpuMesh& mesh : model.meshes) {
        // Placed objects never carry body meshes; a piece lying on the
        // ground leaves them out as its icon does.
        if (mesh.bodyTexture || (mesh.bright != 0) != glowMode) continue;
        // Uniforms keep their value between draws, so a mesh that does not scroll has to set the
        // shift back to zero.
        if (mesh.scrollsUv) {
            gl.glUniform2f(locUvShift, su, sv);
        } else {
            gl.glUniform2f(locUvShift, 0, 0);
        }
        const bool banner = mesh.showsBanner && bannerTexture;
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, banner ? bannerTexture : mesh.texture);
        gl.glUniform1i(locTex, 0);
        // A banner mesh is left out of the alpha test and of blending, whichever texture it ends
        // up with.
        const bool cutOut = mesh.textureHasTransparency && !mesh.showsBanner;
        gl.glUniform1f(locAlphaTest, cutOut ? 1.0f : 0.0f);
        if (glowMode) {
            setCulling(false);
            gl.glUniform1f(locLit, 0.0f);
        } else {
            // Meshes with transparent textures are drawn from both sides, since their back faces
            // can show through the gaps.
            setCulling(!mesh.textureHasTransparency);
            gl.glUniform1f(locLit, mesh.meshIndex == unlitMesh ? 0.0f : 1.0f);
            if (cutOut) {
                gl.glEnable(GL_BLEND);
                gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        gl.glBindVertexArray(mesh.vertexArray);
        gl.glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
        // Blending must stay on in glow mode, because drawAdditiveGlowList switches it on once for
        // its whole list.
        if (!glowMode && cutOut) gl.glDisable(GL_BLEND);
    }
    // Returns the shared uniforms and the culling to the defaults that later draws count on.
    gl.glUniform1f(locLit, 1.0f);
    gl.glUniform2f(locUvShift, 0, 0);
    setCulling(false);
}

// Adds up to three layers over an object already drawn: caustics, a pulsing sheen and a flattened
// shade. Each is decided separately by map and type. The layers change blending, uniforms and even
// the program, and each puts back what it changed before the next begins.
void Renderer::drawRevavoObjectExtras(const GpuModel& model, const Placed& placed, const M4& matrix,
                                      const M4& viewProjection) {
    const int map = mapLife.loadedMap.number;
    if (!mapLife.world || !isRevavoMap(map) || !model.hasMeshes) return;
    const auto ms = static_cast<int64_t>(frameTime * 1000.0);
    const float pulse = causticLight(static_cast<double>(ms));
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    if (revavoCausticObject(map, placed.type)) {
        const GLuint caustic = causticTexture(terrainrules::causticCell(static_cast<int>(worldGpu.waterStepCounter)));
        // Without a texture for this step of the water the layer is left out, and the object keeps
        // its plain look.
        if (caustic) {
            const GLint locAlpha = modelProgram.uniform(gl, "uAlpha");
            const GLint locUvShift = modelProgram.uniform(gl, "uUvShift");
            const ObjectAnim anim = objectAnimRule(map, model.objectType, ms, 0, 0.0f);
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl.glUniform3f(locLight, pulse, pulse, pulse);
            gl.glUniform1f(locAlpha, 0.3f);
            gl.glUniform1f(modelProgram.uniform(gl, "uAlphaTest"), 0.0f);
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, caustic);
            for (const GpuMesh& mesh : model.meshes) {
                if (mesh.bright) continue;
                // Uses the same shift as the base draw, so the caustics move along with scrolling
                // meshes.
                gl.glUniform2f(locUvShift, mesh.scrollsUv ? anim.uScroll : 0.0f, mesh.scrollsUv ? anim.vScroll : 0.0f);
                gl.glBindVertexArray(mesh.vertexArray);
                gl.glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
            }
            gl.glUniform2f(locUvShift, 0, 0);
            gl.glUniform1f(locAlpha, 1.0f);
            gl.glDisable(GL_BLEND);
        }
    }
    int meshCount = 0;
    // The count comes from the highest mesh index, not from the length of the list: meshes with
    // indices 0 and 2 give 3.
    for (const GpuMesh& mesh : model.meshes) meshCount = std::max(meshCount, mesh.meshIndex + 1);
    if (revavoType34Variant(map, placed.type, meshCount)) {
        // The second mesh pulses with the caustics' light in a chrome sheen.
        GlowPass pass;
        pass.flags = kType34PulseFlags;
        pass.texture = 1;
        pass.colour = {pulse, pulse, pulse};
        for (const GpuMesh& mesh : model.meshes) {
            ModelDrawState state;
            // glowPassState fills in the draw state and can also refuse the mesh, so the state is
            // used only after it agrees.
            if (mesh.meshIndex != 1 || !glowPassState(pass, mesh.texture, state)) continue;
            drawUploadedMesh(state, matrix, mesh.vertexArray, mesh.vertexCount);
        }
        // Returns to plain texture coordinates, depth writes and no blending, which the next
        // object's ordinary draw relies on.
        gl.glUniform1i(modelProgram.uniform(gl, "uUvMode"), 0);
        gl.glUniform1f(modelProgram.uniform(gl, "uFlat"), 0.0f);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    if (revavoSpecialObject(map, placed.type)) {
        // A dark shade flattened onto the sea floor below the floating object.
        gl.glUseProgram(flatProgram);
        gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uVP"), 1, GL_FALSE, viewProjection.data());
        gl.glUniformMatrix4fv(flatProgram.uniform(gl, "uModel"), 1, GL_FALSE, matrix.data());
        // The origin is the matrix's translation, so the shade follows the height that
        // waterAdjustedTransform gave the object.
        gl.glUniform3f(flatProgram.uniform(gl, "uOrigin"), matrix[12], matrix[13], matrix[14]);
        gl.glUniform3f(flatProgram.uniform(gl, "uProj"), 2000.0f, 4000.0f, 5.0f);
        gl.glUniform4f(flatProgram.uniform(gl, "uColor"), 0.1f, 0.1f, 0.1f, 1.0f);
        gl.glUniform1f(flatProgram.uniform(gl, "uTextured"), 1.0f);
        gl.glUniform1i(flatProgram.uniform(gl, "uTex"), 0);
        for (const GpuMesh& mesh : model.meshes) {
            if (mesh.bright) continue;
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, mesh.texture);
            gl.glBindVertexArray(mesh.vertexArray);
            gl.glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
        }
        gl.glUniform1f(flatProgram.uniform(gl, "uTextured"), 0.0f);
        // The model program has to be back in use here, as the light below and the rest of the
        // object loop set its uniforms.
        gl.glUseProgram(modelProgram);
    }
    // Removes the caustic pulse from the light uniform. The value left is the object's stored
    // light; drawPlacedObjects sets the uniform anew for each object it draws.
    gl.glUniform3f(locLight, placed.light.x, placed.light.y, placed.light.z);
}

// Draws the queued fading objects over the opaque scene. Depth is still tested but not written, so
// that a faded object does not hide what is drawn behind it later. The list is drawn in the order
// it was filled, without sorting by distance.
void Renderer::drawDeferredTranslucent() {
    if (translucentObjects.empty()) return;
    gl.glUseProgram(modelProgram);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDepthMask(GL_FALSE);
    const GLint locModel = modelProgram.uniform(gl, "uModel");
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    const GLint locAlpha = modelProgram.uniform(gl, "uAlpha");
    const GLint locTex = modelProgram.uniform(gl, "uTex");
    const GLint locAlphaTest = modelProgram.uniform(gl, "uAlphaTest");
    const GLint locUvShift = modelProgram.uniform(gl, "uUvShift");
    const GLint locLit = modelProgram.uniform(gl, "uLit");
    setCulling(false);
    for (const LateObjectDraw& late : translucentObjects) {
        gl.glUniformMatrix4fv(locModel, 1, GL_FALSE, late.matrix.data());
        gl.glUniform3f(locLight, late.light.x, late.light.y, late.light.z);
        gl.glUniform1f(locAlpha, late.opacity);
        const MeshScroll scroll =
            meshScrollAt(*late.model, mapLife.world != nullptr, mapLife.loadedMap.number, frameTime);
        for (const GpuMesh& mesh : late.model->meshes) {
            // Bright meshes are left out while an object fades; it has no entry in the glow list
            // either.
            if (mesh.bright) continue;
            gl.glUniform2f(locUvShift, mesh.scrollsUv ? scroll.u : 0.0f, mesh.scrollsUv ? scroll.v : 0.0f);
            gl.glUniform1f(locLit, mesh.meshIndex == scroll.unlitMesh ? 0.0f : 1.0f);
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, mesh.showsBanner && bannerTexture ? bannerTexture : mesh.texture);
            gl.glUniform1i(locTex, 0);
            gl.glUniform1f(locAlphaTest, mesh.textureHasTransparency && !mesh.showsBanner ? 1.0f : 0.0f);
            gl.glBindVertexArray(mesh.vertexArray);
            gl.glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
        }
    }
    // Opacity, lighting and shift go back to neutral, since later draws with this program would
    // otherwise inherit the last object's values.
    gl.glUniform1f(locLit, 1.0f);
    gl.glUniform2f(locUvShift, 0, 0);
    gl.glUniform1f(locAlpha, 1.0f);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    // The entries are used up, so a second call in the same frame draws nothing.
    translucentObjects.clear();
}

// Draws the bright meshes queued by both the placed objects and the ground items, so it belongs
// after both passes. Source and target are simply added, which makes the order of the entries
// unimportant, and depth writes are off so that glows do not cut each other out.
void Renderer::drawAdditiveGlowList() {
    if (glowObjects.empty()) return;
    gl.glUseProgram(modelProgram);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    gl.glDepthMask(GL_FALSE);
    const GLint locModel = modelProgram.uniform(gl, "uModel");
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    for (const LateObjectDraw& late : glowObjects) {
        gl.glUniformMatrix4fv(locModel, 1, GL_FALSE, late.matrix.data());
        // For these entries opacity means brightness: it becomes a grey light, and the colour
        // stored in the entry is not read.
        const float i = late.opacity;
        gl.glUniform3f(locLight, i, i, i);
        drawObjectMeshes(*late.model, true);
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    glowObjects.clear();
}

void Renderer::drawGroundItemGlowPasses(const GpuModel& model, const M4& matrix, const std::vector<GlowPass>& passes) {
    // Leaves before touching any GL state when the item has no glow.
    if (passes.empty()) return;
    // The level shine goes over the item's own meshes, as it does in a hand.
    for (const GlowPass& pass : passes) {
        // The passes form the outer loop, so one layer covers the whole item before the next goes
        // on top.
        for (const GpuMesh& mesh : model.meshes) {
            ModelDrawState state;
            if (!litItemSurface(mesh) || !glowPassState(pass, mesh.texture, state)) continue;
            drawUploadedMesh(state, matrix, mesh.vertexArray, mesh.vertexCount);
        }
    }
    gl.glUniform1i(modelProgram.uniform(gl, "uUvMode"), 0);
    gl.glUniform1f(modelProgram.uniform(gl, "uFlat"), 0.0f);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

void Renderer::drawGroundWeaponAura(const GroundItemDraw& item, const GpuModel& model, const M4& matrix,
                                    const weaponaura::Estado& state, const M4& viewProjection, const Camera& camera) {
    // One description serves all the meshes: the frame's values are set once, and the mesh's own
    // are overwritten in each turn.
    AuraDraw aura;
    aura.state = state;
    aura.viewProjection = viewProjection;
    aura.model = matrix;
    aura.eye = camera.eye();
    for (const GpuMesh& mesh : model.meshes) {
        if (!litItemSurface(mesh)) continue;
        aura.vertexArray = mesh.vertexArray;
        aura.buffer = mesh.buffer;
        aura.vertexCount = mesh.vertexCount;
        aura.texture = mesh.texture;
        // The blade's direction is derived from the mesh's bounding box, separately for each mesh.
        aura.axis = weaponaura::eixoDaLamina(mesh.boundsMin, mesh.boundsMax);
        drawWeaponAura(aura, item.position, camera,
                       groundGlintSeed(item.position.x, item.position.y, item.modelPath, mesh.meshIndex));
    }
    // Sets depth writes, blending and culling to what the following item passes expect, even if no
    // mesh qualified.
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    setCulling(false);
}

// Draws each item with its aura and glow passes at once, but only queues its bright meshes. It
// expects modelProgram to be in use, and the camera and view matrix matter only for the weapon
// aura.
void Renderer::drawGroundItems(const std::vector<GroundItemDraw>& items, const Camera& camera,
                               const M4& viewProjection) {
    const GLint locModel = modelProgram.uniform(gl, "uModel");
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    const int map = mapLife.loadedMap.set ? mapLife.loadedMap.number : 0;
    const double ms = frameTime * 1000.0;
    for (const GroundItemDraw& item : items) {
        if (item.modelPath.empty()) continue;
        // -1 asks for no particular bright mesh; only an item with a glow id picks one and a
        // brightness for the moment.
        int brightMesh = -1;
        float brightness = 1.0f;
        if (item.glowId >= 0) {
            const ItemGlowMode mode = itemGlowMode(item.glowId, ms, kSteadyGlowValue);
            brightMesh = mode.brightMesh;
            brightness = mode.alpha;
        }
        GpuModel& model = gpuModel(item.modelPath, item.textureFolder, brightMesh, item.level);
        if (!model.hasMeshes) continue;
        V3 at = item.position;
        // On these maps items float at the same 180 units above the water height as the objects in
        // waterAdjustedTransform.
        if (isRevavoMap(map) && mapLife.water.heightAt) at.z = mapLife.water.heightAt(at.x, at.y) + 180.0f;
        const M4 turn = item.explicitAngles ? anglesToMatrix(item.angles)
                                            : anglesToMatrix({item.rotX, 0, item.rotZ});
        // The lift is the innermost factor, so it runs along the item's own z axis and is turned
        // and scaled with it: a lift of 10 at scale 0.5 moves the item by 5. The lift of placed
        // objects acts in world space instead.
        const M4 matrix = multiply(multiply(multiply(translation(at), turn), scaleMatrix(item.scale)),
                                   translation({0, 0, item.lift}));
        gl.glUniformMatrix4fv(locModel, 1, GL_FALSE, matrix.data());
        // A weapon takes the improved glow as it would in a hand, weakened by
        // its distance to the hero; anything else the level glow.
        V3 light = item.light;
        std::vector<GlowPass> passes;
        // A negative aura model means no aura and no level glow: the item keeps its own light and
        // has no passes.
        const bool weaponAura = weaponGlowMode && item.auraModel >= 0 && isWeaponModel(item.auraModel);
        weaponaura::Estado aura;
        if (weaponAura) {
            aura = weaponAuraState(item.level, item.excellent, item.ancient, item.auraModel,
                                   glowViewer(item.position, false));
            const V3 tint = weaponaura::tingirCorpo(aura, weaponaura::ganhoPara(0));
            // The tint multiplies the item's light channel by channel, so an item in the dark
            // stays dark.
            light = {tint.x * item.light.x, tint.y * item.light.y, tint.z * item.light.z};
            passes = excellentGlowPass(item.auraModel, item.excellent, frameQuality, ms, item.ancient);
        } else if (item.auraModel >= 0) {
            // The level is capped at 15 for this glow only; the weapon aura gets it as it is.
            ItemGlow glow = itemLevelGlow(item.auraModel, std::min(item.level, 15), item.excellent, frameQuality,
                                          item.light, ms, item.ancient);
            light = glow.colour;
            passes = std::move(glow.passes);
        }
        gl.glUniform3f(locLight, light.x, light.y, light.z);
        drawObjectMeshes(model, false);
        if (weaponAura && aura.ativo) drawGroundWeaponAura(item, model, matrix, aura, viewProjection, camera);
        drawGroundItemGlowPasses(model, matrix, passes);
        // Set again so that no colour from the aura or the glow passes stays in the uniform.
        gl.glUniform3f(locLight, light.x, light.y, light.z);
        // The bright meshes shine with the item's own light, as they do in a
        // hand: the level glow's pulse and tint are for the other meshes.
        const bool anyGlow = std::any_of(model.meshes.begin(), model.meshes.end(),
                                         [](const GpuMesh& m) { return m.bright != 0 && !m.bodyTexture; });
        // Only the red channel of the light scales the brightness: 0.5 with a red of 0.8 gives a
        // grey of 0.4.
        if (anyGlow) glowObjects.push_back({&model, matrix, item.light, brightness * item.light.x});
    }
}

}  // namespace ovira::gfx
