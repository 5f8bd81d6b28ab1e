// The two pre-game scenes that stand in for the world frame before play:
// the login scene in its letterboxed band and the character-select scene,
// with the props they share (scene models) and their fixed-step clocks.
#include <algorithm>
#include <cmath>

#include "data/bmd.h"
#include "data/data_roots.h"
#include "gfx/draw_list.h"
#include "gfx/math/scene_random.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/scene_rules.h"
#include "gfx/world/mesh_flags.h"

namespace ovira::gfx {

namespace {

// Both scene clocks move in steps of 0.04 s, 25 to the second, whatever the frame rate. The limit
// of 25 steps lets one call catch up on at most one second; the rest is left to the calls that
// follow.
constexpr double kSceneStep = 0.04;
constexpr int kMaxSceneSteps = 25;
constexpr int kSparksPerStep = 5;
constexpr int kShipModelId = 60;
constexpr int kWideLogoId = 160;

// One mesh of a prop, waiting for its pass.
struct SceneModelItem {
    M4 matrix;
    std::string folder;
    std::vector<ModelVertex> vertices;
    std::string textureName;
    // Bright meshes are drawn in the second pass, added onto the picture without writing depth.
    // Only they get a texture shift; for the others it stays 0.
    bool bright = false;
    float shiftU = 0, shiftV = 0;
    float light = 1;
};

// A camera-facing additive billboard of a sprite's own size times `scale`.
Renderer::Billboard additiveSprite(V3 position, const Renderer::SpriteTexture& texture, float scale, V3 colour) {
    Renderer::Billboard b;
    b.position = position;
    b.texture = texture.id;
    b.width = scale * texture.width;
    b.height = scale * texture.height;
    b.colour = colour;
    return b;
}

// Cuts off the fraction: 1.2399 s gives 1239 ms.
int64_t sceneMilliseconds(double t) { return static_cast<int64_t>(t * 1000.0); }

}  // namespace

void Renderer::beginPregameFrame(double t) {
    // A pre-game frame has no hero: its figures glow as one's own, not as
    // seen from where the hero of the last world frame stood; it takes a
    // fresh budget of embers and builds no bloom, like every frame.
    frameLife = RendererFrameLife{};
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameTargetBinding());
    gl.glViewport(0, 0, options.width, options.height);
    streamSlotCounter = 0;
    frameTime = t;
    // Nor does it hand its weapons' lights to the ground: what its figures
    // would keep for them is dropped, not kept for the next world frame.
    glowLights.clear();
    gl.glClearColor(0, 0, 0, 1);
    gl.glClearStencil(0);
    // Clearing depth obeys the depth write mask, so writes must be on when a frame begins; the
    // model passes below turn them on again after blending.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Sets each of these states outright, so that nothing left by earlier drawing, such as drawUi in
// the select scene, reaches the models.
void Renderer::pregameDepthState() {
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_STENCIL_TEST);
}

// Poses every row first and draws afterwards, so that the bright meshes of all rows come after the
// solid ones. Two results outlive the call: sceneModelPoses, which anchorSceneFigures reads, and
// the ship's flares in billboards, which appear only if drawBillboards follows.
void Renderer::drawSceneModels(std::span<const SceneModel> rows, const M4& viewProjection, double t) {
    setFogUniforms(modelProgram, viewProjection, Camera{});
    gl.glUniform3f(modelProgram.uniform(gl, "uLight"), 1, 1, 1);
    gl.glUniform1f(modelProgram.uniform(gl, "uBright"), 1);
    gl.glUniform1f(modelProgram.uniform(gl, "uAlpha"), 1);
    gl.glUniform1f(modelProgram.uniform(gl, "uFlat"), 0);
    gl.glUniform1i(modelProgram.uniform(gl, "uUvMode"), 0);
    gl.glUniform4f(modelProgram.uniform(gl, "uFog"), 0, 0, 0, 0);

    const int64_t ms = sceneMilliseconds(t);
    // One pose for each row under the same index, skipped rows included. The bones of a skipped
    // row stay empty, and anchorSceneFigures takes that as having nothing to ride on.
    sceneModelPoses.assign(rows.size(), SceneModelPose{});
    std::vector<SceneModelItem> items;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SceneModel& row = rows[i];
        const data::BmdModel* model = row.path ? bmdModel(row.path) : nullptr;
        if (!model || model->actions.empty()) continue;

        // At least 1, because fmod by 0 gives NaN.
        const double frames = std::max<uint32_t>(model->actions[0].keyCount, 1);
        // Loops action 0 at 25 keys a second times the model's speed: at speed 1 with 50 keys, t =
        // 3 gives 75, which wraps to key 25.
        const auto frame =
            static_cast<float>(std::fmod(t * 25.0 * static_cast<double>(sceneModelSpeed(row.id)), frames));
        std::vector<M4> bones = boneMatrices(*model, 0, frame, BoneTurn{});
        PosedModel posed = poseMeshes(*model, bones);
        const std::string folder = row.folder ? std::string(row.folder) : pathFolder(row.path);
        // No map group: only the logo overlays scroll.
        const ObjectAnim scroll = objectAnimRule(-1, row.id, ms, 0, 0.0f);

        // A vertex is scaled first, then turned by the yaw, then moved into place.
        M4 matrix = multiply(multiply(translation({row.x, row.y, row.z}), anglesToMatrix({0, 0, row.yaw})),
                             scaleMatrix(row.scale));
        SceneModelPose& pose = sceneModelPoses[i];
        pose.matrix = matrix;
        if (row.id == kWideLogoId) {
            // Wide windows stretch the title across; the riders keep the
            // unstretched pose.
            const SceneBand band = loginSceneBand(options.width, options.height);
            const float s =
                bandWidthScale(static_cast<float>(band.width) / static_cast<float>(std::max(band.height, 1)));
            // Relies on a new M4 being the identity, so that only x changes. Multiplied on the
            // right, the stretch works along the model's own x axis, before its yaw.
            M4 stretch;
            stretch[0] = s;
            matrix = multiply(matrix, stretch);
        }
        // Bright meshes start from 1 instead of the row's own brightness.
        const float ordinaryLight = sceneModelBrightness(row.id, static_cast<float>(t), row.brightness);
        const float brightLight = sceneModelBrightness(row.id, static_cast<float>(t), 1.0f);

        if (row.id == kShipModelId) {
            const SpriteTexture& flare = spriteTexture("Effect/flare01.jpg");
            // The seed below mixes the row's position with the number of the 40 ms tick, so all
            // frames from 80 to 119 ms share tick 2.
            if (flare.id != 0) {
                // Flickers every 40 ms, the same within those 40 ms.
                uint32_t seed = (static_cast<uint32_t>(static_cast<int32_t>(row.x)) * 31u +
                                 static_cast<uint32_t>(static_cast<int32_t>(row.y))) ^
                                (static_cast<uint32_t>(ms / 40) * 0x9E3779B1u);
                // The flares sit on bones 8 and 9; a model with fewer bones goes without the
                // missing ones.
                for (size_t bone : {size_t{8}, size_t{9}}) {
                    if (bone >= bones.size()) continue;
                    const float s = sparkleScale(sceneGenerator(seed));
                    // Elements 12 to 14 of a bone matrix are its translation, the bone's place in
                    // the model; pose.matrix then takes it into the scene.
                    const V3 origin{bones[bone][12], bones[bone][13], bones[bone][14]};
                    billboards.push_back(additiveSprite(transformPoint(pose.matrix, origin), flare, 1.0f,
                                                        {s, 0.5f * s, 0.2f * s}));
                }
            }
        }

        for (size_t j = 0; j < posed.meshes.size(); ++j) {
            PosedMesh& mesh = posed.meshes[j];
            if (mesh.vertices.empty()) continue;
            const uint32_t flags = meshFlagsFromTextureName(mesh.textureName);
            // Meshes with this flag are drawn in neither pass.
            if (flags & kMeshFlagH) continue;
            SceneModelItem item;
            item.matrix = matrix;
            item.folder = folder;
            // Either the row or the texture name can make a mesh bright. A brightMesh of -1
            // matches no mesh, as j starts at 0.
            item.bright = static_cast<int32_t>(j) == row.brightMesh || (flags & kMeshFlagR) != 0;
            if (item.bright) {
                item.shiftU = scroll.uScroll;
                item.shiftV = scroll.vScroll;
            }
            item.light = item.bright ? brightLight : ordinaryLight;
            item.textureName = std::move(mesh.textureName);
            item.vertices = std::move(mesh.vertices);
            items.push_back(std::move(item));
        }
        // Moved only now because the flares above still read the bones.
        pose.bones = std::move(bones);
    }

    const GLint locModel = modelProgram.uniform(gl, "uModel");
    const GLint locShift = modelProgram.uniform(gl, "uUvShift");
    const GLint locLight = modelProgram.uniform(gl, "uLight");
    const GLint locTex = modelProgram.uniform(gl, "uTex");
    const GLint locAlphaTest = modelProgram.uniform(gl, "uAlphaTest");
    // Solid meshes go first and fill the depth buffer, so they hide the bright ones behind them.
    // Bright meshes write no depth and are simply added, so their order among themselves does not
    // matter.
    for (const bool brightPass : {false, true}) {
        if (brightPass) {
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_ONE, GL_ONE);
            gl.glDepthMask(GL_FALSE);
        }
        for (const SceneModelItem& item : items) {
            if (item.bright != brightPass) continue;
            bool hasAlpha = false;
            const GLuint texture = modelTexture(item.folder, item.textureName, &hasAlpha);
            gl.glUniformMatrix4fv(locModel, 1, GL_FALSE, item.matrix.data());
            gl.glUniform2f(locShift, item.shiftU, item.shiftV);
            gl.glUniform3f(locLight, item.light, item.light, item.light);
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glUniform1i(locTex, 0);
            gl.glUniform1f(locAlphaTest, hasAlpha ? 1.0f : 0.0f);
            drawStreamedTriangles(item.vertices);
        }
    }
    // The shift stays in the program, so it is cleared before other models are drawn with it.
    gl.glUniform2f(locShift, 0, 0);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
}

// Draws figures with the same program as the props. Both scenes call it after drawSceneModels, so
// the figures are tested against the depth of the solid props.
void Renderer::drawSceneActors(const std::vector<ModelDraw>& models, const M4& viewProjection) {
    if (models.empty()) return;
    setFogUniforms(modelProgram, viewProjection, Camera{});
    gl.glUniform1f(modelProgram.uniform(gl, "uBright"), 1);
    gl.glUniform1f(modelProgram.uniform(gl, "uFlat"), 0);
    gl.glUniform1i(modelProgram.uniform(gl, "uUvMode"), 0);
    gl.glUniform2f(modelProgram.uniform(gl, "uUvShift"), 0, 0);
    gl.glUniform4f(modelProgram.uniform(gl, "uFog"), 0, 0, 0, 0);
    // Once for the whole list, not once for each figure.
    advanceWind();
    // drawModel has to be given a list for shadow casters, but no shadows are drawn from it here;
    // it is emptied after every figure so that it does not grow.
    std::vector<ShadowCaster> unused;
    for (const ModelDraw& draw : models) {
        drawModel(draw, viewProjection, Camera{}, unused);
        unused.clear();
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
}

// Each scene calls this before it draws. While the scene stays the same it returns at once, so
// smoke, flight and clocks run on from frame to frame.
void Renderer::showScene(FrameScene scene) {
    if (scene == sceneShown) return;
    // The scene left ends: shown again, it starts as at its first showing,
    // not from the smoke and flight of the last visit.
    if (sceneShown == FrameScene::Select) selectScene = {};
    if (sceneShown == FrameScene::Login) loginScene = {};
    sceneShown = scene;
    // The world shown again takes its clock again: the time spent in the
    // other scenes is no stall to catch up.
    if (scene == FrameScene::World) mapLife.particleClock = -1.0;
}

// Returns the number of steps run. A negative clock, or a time earlier than the clock, restarts it
// at t without a step. From clock 1.00 to t = 1.10 two steps run and the clock stands at 1.08; the
// other 0.02 s wait for a later call.
int Renderer::advanceSelectSmoke(double t) {
    if (selectScene.smokeClock < 0 || t < selectScene.smokeClock) selectScene.smokeClock = t;
    int steps = 0;
    while (steps < kMaxSceneSteps && selectScene.smokeClock + kSceneStep <= t) {
        selectScene.smokeClock += kSceneStep;
        stepSelectSmoke(selectScene.smoke, selectScene.random);
        ++steps;
    }
    return steps;
}

void Renderer::drawSelectScene(double t, const std::vector<ModelDraw>& models, const DrawList& background,
                               int selected) {
    showScene(FrameScene::Select);
    const int width = options.width, height = options.height;
    beginPregameFrame(t);
    drawUi(background);
    // Set again in case drawUi changed the target or the viewport.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameTargetBinding());
    gl.glViewport(0, 0, width, height);
    // The scene must cover the background whatever depth drawUi left behind.
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    pregameDepthState();

    // Without assets the frame ends here with only the background, and the smoke clock stands
    // still.
    if (!assets) return;
    const int64_t ms = sceneMilliseconds(t);
    const M4 view = selectSceneView();
    const M4 viewProjection =
        selectSceneViewProjection(static_cast<float>(width) / static_cast<float>(std::max(height, 1)));

    // The null folder makes drawSceneModels take the folder from the path, and -1 names no bright
    // mesh, leaving that to the texture names.
    const SceneModel logo{"Logo/Logo05.bmd", 164, 0, 0, 0, 0, 1, -1, logoPulse(ms), nullptr};
    drawSceneModels({&logo, 1}, viewProjection, t);
    drawSceneActors(models, viewProjection);

    // A number outside the list, such as -1 for no choice, draws no circle.
    if (selected >= 0 && static_cast<size_t>(selected) < models.size()) {
        const float angle = magicCircleAngle(ms);
        std::vector<QuadBatchDraw> batches(1);
        QuadBatchDraw& funnels = batches[0];
        funnels.texture = "Effect/Magic_Circle1.jpg";
        funnels.blendKind = 1;  // additive
        funnels.depthTest = true;
        // The same rings are laid down twice, turning in opposite directions.
        for (const float turn : {angle, -angle}) {
            for (const RingQuad& ring : magicCircleRing(models[static_cast<size_t>(selected)].position, 35, 55, 150,
                                                        turn)) {
                QuadBatchDraw::Quad& quad = funnels.quads.emplace_back();
                std::copy(ring.corners.begin(), ring.corners.end(), quad.corners);
                // Copies the four u, v pairs as eight floats in a row.
                std::copy(&ring.uv[0][0], &ring.uv[0][0] + 8, &quad.uv[0][0]);
                quad.useColorB = true;
                // One brightness fills all three channels, so the ring's own colours are grey and
                // the tint is left to the texture.
                std::fill(quad.colorA, quad.colorA + 3, ring.colourA[0]);
                std::fill(quad.colorB, quad.colorB + 3, ring.colourB[0]);
            }
        }
        drawQuadBatches(batches, viewProjection);
        // Switched on again for the smoke and flares, in case the batches turned it off.
        gl.glEnable(GL_DEPTH_TEST);
    }

    advanceSelectSmoke(t);
    const SpriteTexture& smoke = spriteTexture("Effect/smoke01.jpg");
    if (smoke.id != 0) {
        for (const SmokePuff& puff : selectScene.smoke) {
            // A puff's alpha may lie above 1; it is capped here for drawing only, and the puff
            // itself keeps its value.
            const float a = std::min(puff.alpha, 1.0f);
            Billboard b = additiveSprite({puff.x, puff.y, puff.z}, smoke, puff.size, {a, a, a});
            b.rotation = puff.rotation;
            b.darkening = 1;  // the smoke takes light away from what lies behind
            billboards.push_back(b);
        }
    }
    drawBillboards(view, viewProjection);
}

// Starts a new flight on the first call after showScene has reset loginScene, and also when the
// time runs backwards. After that it steps like advanceSelectSmoke, with the same limit and the
// same carrying over of spare time.
int Renderer::advanceLoginCompanion(double t) {
    // The third login figure marks the companion's home, so loginSceneFigures() must keep at least
    // three rows with that one at index 2.
    const LoginFigure& homeRow = loginSceneFigures()[2];
    const V3 home{homeRow.x, homeRow.y, homeRow.z};
    if (!loginScene.started || loginScene.clock < 0 || t < loginScene.clock) {
        // Drawn one by one into variables because C++ does not fix the order in which arguments
        // are evaluated; calls inside the argument list could hand the numbers out differently.
        // The same goes for d1 to d4 below.
        const uint32_t a = sceneGenerator(loginScene.random);
        const uint32_t b = sceneGenerator(loginScene.random);
        const uint32_t c = sceneGenerator(loginScene.random);
        loginScene.companion = newCompanionFlight(home, homeRow.yaw, a, b, c);
        loginScene.started = true;
        loginScene.clock = t;
    }
    int steps = 0;
    while (steps < kMaxSceneSteps && loginScene.clock + kSceneStep <= t) {
        loginScene.clock += kSceneStep;
        // The old sparks move before new ones are added, so a spark does not age in the step that
        // makes it. New ones start where the companion stands before it moves, five in each step
        // or 125 a second.
        stepCompanionSparks(loginScene.sparks);
        const V3 at{loginScene.companion.x, loginScene.companion.y, loginScene.companion.z};
        for (int k = 0; k < kSparksPerStep; ++k) {
            const uint32_t d1 = sceneGenerator(loginScene.random);
            const uint32_t d2 = sceneGenerator(loginScene.random);
            const uint32_t d3 = sceneGenerator(loginScene.random);
            const uint32_t d4 = sceneGenerator(loginScene.random);
            loginScene.sparks.push_back(newCompanionSpark(at, d1, d2, d3, d4));
        }
        loginScene.companion.step(home, loginScene.random);
        ++steps;
    }
    return steps;
}

// Hangs each figure on the prop its slot names. The slot is an index into both rows and
// sceneModelPoses, so drawSceneModels must have run just before with the same rows. A figure with
// a negative slot passes through without a parent being set.
std::vector<ModelDraw> Renderer::anchorSceneFigures(std::vector<ModelDraw> models, std::span<const SceneModel> rows) {
    for (ModelDraw& draw : models) {
        if (draw.slot < 0) continue;
        const auto slot = static_cast<size_t>(draw.slot);
        if (slot >= sceneModelPoses.size() || slot >= rows.size() || sceneModelPoses[slot].bones.empty()) {
            // Only marked here, since erasing would disturb the loop; the erase_if at the end
            // removes it.
            draw.alpha = 0;
            continue;
        }
        const SceneModelPose& pose = sceneModelPoses[slot];
        // Stays as created when slotTag names no usable bone; the figure then follows the prop's
        // matrix alone.
        M4 motion;
        const data::BmdModel* model = rows[slot].path ? bmdModel(rows[slot].path) : nullptr;
        // A negative slotTag turns into a huge index here, which is harmless because the sign is
        // tested before the index is used.
        const auto bone = static_cast<size_t>(draw.slotTag);
        if (model && draw.slotTag >= 0 && bone < pose.bones.size()) {
            // Frame 0 of action 0 serves as the rest pose against which the bone's present matrix
            // is compared.
            const std::vector<M4> rest = boneMatrices(*model, 0, 0.0f, BoneTurn{});
            if (bone < rest.size()) motion = boneMotion(pose.bones[bone], rest[bone]);
        }
        draw.parentMatrix = multiply(pose.matrix, motion);
        draw.hasParent = true;
        draw.clothFacingOffset = rows[slot].yaw;
    }
    // Also drops figures that already came in with an alpha of 0 or less.
    std::erase_if(models, [](const ModelDraw& d) { return d.alpha <= 0; });
    return models;
}

// The order matters: the companion moves before its row is made, drawSceneModels fills the poses
// that anchorSceneFigures reads, and the billboards come last so that sparks and glows blend over
// the finished models.
void Renderer::drawLoginScene(double t, const std::vector<ModelDraw>& models) {
    showScene(FrameScene::Login);
    const int width = options.width, height = options.height;
    beginPregameFrame(t);
    pregameDepthState();

    if (!assets) return;
    const SceneBand band = loginSceneBand(width, height);
    // The scene keeps to its band; the area outside stays black from the clear in
    // beginPregameFrame.
    gl.glViewport(band.x, band.y, band.width, band.height);
    const M4 view = viewFromAngles(loginCameraEye(static_cast<float>(t)), {-80, 0, 0});
    const M4 projection =
        perspective(45.0f, static_cast<float>(band.width) / static_cast<float>(std::max(band.height, 1)), 20.0f,
                    2800.0f);
    const M4 viewProjection = multiply(projection, view);

    advanceLoginCompanion(t);
    const SpriteTexture& spark = spriteTexture("Effect/Spark02.jpg");
    if (spark.id != 0) {
        for (const CompanionSpark& s : loginScene.sparks) {
            billboards.push_back(additiveSprite({s.x, s.y, s.z}, spark, s.size, {s.alpha, s.alpha, s.alpha}));
        }
    }
    const V3 companionAt{loginScene.companion.x, loginScene.companion.y, loginScene.companion.z};
    const SpriteTexture& glow = spriteTexture("Effect/flare01.jpg");
    if (glow.id != 0) {
        billboards.push_back(additiveSprite(companionAt, glow, 1.0f, flareTint(sceneGenerator(loginScene.random))));
    }

    std::vector<SceneModel> rows(loginSceneModels().begin(), loginSceneModels().end());
    // Added at the end, so the slots that figures use for the fixed models keep their numbers.
    rows.push_back({kLoginCompanionModel, kLoginCompanionId, companionAt.x, companionAt.y, companionAt.z,
                    loginScene.companion.heading, 1, 1, 3.0f, "Item"});
    drawSceneModels(rows, viewProjection, t);

    const std::vector<ModelDraw> figures = anchorSceneFigures(models, rows);
    if (!figures.empty()) drawSceneActors(figures, viewProjection);
    drawBillboards(view, viewProjection);
    // Back to the full frame, or later drawing would be squeezed into the band.
    gl.glViewport(0, 0, width, height);
}

}  // namespace ovira::gfx
