// The model pass and the GPU model caches checked through the recording
// fake driver: the GL state every mesh is drawn with, what is dropped, the
// shadow casters, the cache keys and failures, and the GL objects that
// leave with a cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "gfx/scene/object_rules.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/world.h"
#include "support/bmd_writer.h"
#include "support/fake_gl.h"
#include "support/gfx_checks.h"
#include "support/test_glow_table.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;
using ovira::test::TempDir;
using ovira::test::twoBoneModel;

constexpr size_t kSquareVertices = 12;  // one square of the test model, both windings

// The GL state a draw call was made in, followed through the recording.
struct StateAtDraw {
    bool blend = false;
    double source = GL_ONE, destination = GL_ZERO;
    bool cull = false;
    bool depthWrite = true;
    double vertices = 0;
    std::vector<double> light;  // the last uLight set
    double texture = 0;         // the last texture bound
    double uvMode = 0;          // the last uUvMode set
    bool depthTest = true;
};

struct ModelPassFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;
    TempDir root;
    std::unique_ptr<Assets> assets;
    std::vector<Renderer::ShadowCaster> casters;

    void SetUp() override {
        RendererOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        assets = std::make_unique<Assets>(root.path().string(), nullptr);
        renderer.setAssets(assets.get());
        fake.clearCalls();
    }
    void TearDown() override {
        clearMeshModeTable();
        renderer.mapLife.world = nullptr;
    }

    // Map 1 as the current world, without its terrain.
    ovira::data::World mapOne;
    void useMapOne() {
        mapOne.map = 1;
        renderer.mapLife.world = &mapOne;
        renderer.mapLife.loadedMap.set = true;
        renderer.mapLife.loadedMap.number = 1;
    }

    void writeModel(const std::string& path, const ovira::data::BmdModel& model) {
        root.write(path, ovira::test::writeBmd(model));
    }

    void draw(const ModelDraw& record) {
        fake.clearCalls();
        renderer.drawModel(record, M4{}, Camera{}, casters);
    }

    // Every draw call of the recording with the state it was made in, and
    // the state after the last call.
    std::vector<StateAtDraw> draws(StateAtDraw* after = nullptr) {
        const double lightLocation = fake.uniformLocation(renderer.modelProgram, "uLight");
        const double uvModeLocation = fake.uniformLocation(renderer.modelProgram, "uUvMode");
        std::vector<StateAtDraw> out;
        StateAtDraw s;
        for (const GlCall& c : fake.calls) {
            if (c.name == "glEnable" || c.name == "glDisable") {
                const bool on = c.name == "glEnable";
                if (c.args[0] == GL_BLEND) s.blend = on;
                if (c.args[0] == GL_CULL_FACE) s.cull = on;
                if (c.args[0] == GL_DEPTH_TEST) s.depthTest = on;
            } else if (c.name == "glBlendFunc") {
                s.source = c.args[0];
                s.destination = c.args[1];
            } else if (c.name == "glDepthMask") {
                s.depthWrite = c.args[0] != 0;
            } else if (c.name == "glUniform3f" && c.args[0] == lightLocation) {
                s.light = {c.args[1], c.args[2], c.args[3]};
            } else if (c.name == "glBindTexture") {
                s.texture = c.args[1];
            } else if (c.name == "glUniform1i" && c.args[0] == uvModeLocation) {
                s.uvMode = c.args[1];
            } else if (c.name == "glDrawArrays") {
                s.vertices = c.args[2];
                out.push_back(s);
            }
        }
        if (after) *after = s;
        return out;
    }

    // The first value the recording gives a float uniform of the model
    // program; -1 when it is never set.
    double firstUniform1f(const char* name) {
        const double location = fake.uniformLocation(renderer.modelProgram, name);
        for (const GlCall& call : fake.named("glUniform1f")) {
            if (call.args[0] == location) return call.args[1];
        }
        return -1;
    }

    static double totalVertices(const std::vector<StateAtDraw>& list) {
        double n = 0;
        for (const StateAtDraw& d : list) n += d.vertices;
        return n;
    }

    size_t trackedCount() const {
        const GlObjectTracker& t = renderer.glObjects;
        return t.textures.size() + t.buffers.size() + t.vertexArrays.size();
    }
};

TEST_F(ModelPassFake, DefaultAndUnreadableRecordsDrawNothing) {
    for (const char* path : {"", "Player/Missing.bmd"}) {
        ModelDraw record;
        record.modelPath = path;
        draw(record);
        EXPECT_EQ(fake.count("glDrawArrays"), 0) << path;
        EXPECT_TRUE(casters.empty()) << path;
        EXPECT_EQ(renderer.frameLife.drawnModels, 0u) << path;
    }
    // The empty path is no asset; the unreadable one is listed once.
    EXPECT_EQ(renderer.missingAssets, (std::vector<std::string>{"model Player/Missing.bmd"}));
}

TEST_F(ModelPassFake, OpaqueBodyCullsWritesDepthAndCastsItsMeshes) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg", "legs.jpg"}));
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    draw(record);
    StateAtDraw after;
    const std::vector<StateAtDraw> list = draws(&after);
    ASSERT_FALSE(list.empty());
    for (const StateAtDraw& d : list) {
        EXPECT_FALSE(d.blend);
        EXPECT_TRUE(d.cull);
        EXPECT_TRUE(d.depthWrite);
    }
    EXPECT_EQ(totalVertices(list), 2 * kSquareVertices);
    EXPECT_FALSE(after.blend);
    EXPECT_FALSE(after.cull);
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0].meshes.size(), 2u);
    EXPECT_EQ(renderer.frameLife.drawnModels, 1u);
}

TEST_F(ModelPassFake, HalfAlphaBlendsEveryMeshWithoutCullingAndEndsWithBlendingOff) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg", "legs.jpg"}));
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.alpha = 0.5f;
    draw(record);
    StateAtDraw after;
    const std::vector<StateAtDraw> list = draws(&after);
    ASSERT_FALSE(list.empty());
    for (const StateAtDraw& d : list) {
        EXPECT_TRUE(d.blend);
        EXPECT_EQ(d.source, GL_SRC_ALPHA);
        EXPECT_EQ(d.destination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_FALSE(d.cull);
    }
    EXPECT_EQ(totalVertices(list), 2 * kSquareVertices);
    EXPECT_FALSE(after.blend);
    EXPECT_TRUE(after.depthWrite);
}

TEST_F(ModelPassFake, AttachmentOnABoneOutsideTheBodyIsDropped) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}, 40));
    writeModel("Item/Sword.bmd", twoBoneModel({"blade.jpg", "hilt.jpg"}));
    struct Case {
        int bone;
        double vertices;
        size_t casterMeshes;
    };
    const Case cases[] = {{60, kSquareVertices, 1}, {40, kSquareVertices, 1}, {39, 3 * kSquareVertices, 3}};
    for (const Case& c : cases) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        ModelAttachment sword;
        sword.modelPath = "Item/Sword.bmd";
        sword.bone = c.bone;
        record.attachments = {sword};
        casters.clear();
        draw(record);
        EXPECT_EQ(totalVertices(draws()), c.vertices) << c.bone;
        ASSERT_EQ(casters.size(), 1u) << c.bone;
        EXPECT_EQ(casters[0].meshes.size(), c.casterMeshes) << c.bone;
    }
}

// An attachment shown at a frame of its own action takes that action's
// pose from frame 0 on; only a negative frame keeps the rest pose (the
// first action's first key). In the sword's second action its bone 1
// stands 300 above bone 0 instead of 100: a sprite on that bone shows it.
TEST_F(ModelPassFake, AnAttachmentFromFrameZeroTakesItsActionsPose) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}));
    ovira::data::BmdModel sword = twoBoneModel({"blade.jpg"});
    ovira::data::BmdAction second;
    second.keyCount = 1;
    second.firstKey = 1;
    sword.actions.push_back(second);
    sword.bones[0].keys.insert(sword.bones[0].keys.end(), {0, 0, 0, 0, 0, 0});
    sword.bones[1].keys.insert(sword.bones[1].keys.end(), {0, 0, 300, 0, 0, 0});
    writeModel("Item/Sword.bmd", sword);
    renderer.imageLoader = [](const std::string& path, Image& out) {
        if (path != "Effect/spark.jpg") return false;
        out.width = out.height = 2;
        out.rgba.assign(16, 200);
        return true;
    };
    struct Case {
        int action;
        float frame;
        float z;
    };
    for (const Case& c : {Case{1, 0, 300}, Case{1, -1, 100}, Case{0, 0, 100}, Case{1, 0.5f, 300}}) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        ModelAttachment spec;
        spec.modelPath = "Item/Sword.bmd";
        spec.bone = 0;
        spec.action = c.action;
        spec.frame = c.frame;
        BoneSprite sprite;
        sprite.bone = 1;
        sprite.texture = "Effect/spark.jpg";
        spec.boneSprites = {sprite};
        record.attachments = {spec};
        renderer.billboards.clear();
        draw(record);
        ASSERT_EQ(renderer.billboards.size(), 1u) << c.action << " " << c.frame;
        EXPECT_NEAR(renderer.billboards[0].position.z, c.z, 1e-3f) << c.action << " " << c.frame;
    }
}

TEST_F(ModelPassFake, AnAttachmentThatCannotLoadLeavesTheRestDrawn) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}));
    writeModel("Item/Shield.bmd", twoBoneModel({"shield.jpg"}));
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    ModelAttachment missing, shield;
    missing.modelPath = "Item/Nothing.bmd";
    missing.bone = 0;
    shield.modelPath = "Item/Shield.bmd";
    shield.bone = 1;
    record.attachments = {missing, shield};
    draw(record);
    EXPECT_EQ(totalVertices(draws()), 2 * kSquareVertices);
}

TEST_F(ModelPassFake, OutlineShellsAreAtMostTwoAndComeBeforeTheBody) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}));
    struct Case {
        int count;
        size_t shells;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 2}}) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.outlineCount = c.count;
        record.outlines[0] = {{1.0f, 0.25f, 0.0f}, 1.2f};
        record.outlines[1] = {{0.0f, 0.5f, 1.0f}, 1.1f};
        draw(record);
        const std::vector<StateAtDraw> list = draws();
        std::vector<std::vector<double>> shellLights;
        for (const StateAtDraw& d : list) {
            if (d.blend && d.source == GL_ONE && d.destination == GL_ONE) {
                EXPECT_FALSE(d.depthWrite);
                shellLights.push_back(d.light);
            }
        }
        ASSERT_EQ(shellLights.size(), c.shells) << c.count;
        if (c.shells >= 1) EXPECT_EQ(shellLights[0], (std::vector<double>{1.0, 0.25, 0.0}));
        if (c.shells == 2) EXPECT_EQ(shellLights[1], (std::vector<double>{0.0, 0.5, 1.0}));
        // The body itself comes after its shells.
        ASSERT_FALSE(list.empty());
        EXPECT_FALSE(list.back().blend) << c.count;
    }
}

TEST_F(ModelPassFake, CastsShadowFalseAppendsNoCaster) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}));
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.castsShadow = false;
    draw(record);
    EXPECT_GT(fake.count("glDrawArrays"), 0);
    EXPECT_TRUE(casters.empty());
}

TEST_F(ModelPassFake, ItemMeshRowPicksTheLetterOfTheLevelBand) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}));
    writeModel("Player/ArmorTest.bmd", twoBoneModel({"plate.jpg", "trim.jpg"}));
    addItemMeshRow("ArmorTest.bmd", "aahh");
    for (int level : {11, 10}) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.partPaths = {"Player/ArmorTest.bmd"};
        PartGlow glow;
        glow.level = level;
        record.partGlows = {glow};
        casters.clear();
        draw(record);
        // Mesh 0 additive, mesh 1 dropped: one additive square, and no
        // caster since additive meshes cast none.
        const std::vector<StateAtDraw> list = draws();
        ASSERT_EQ(list.size(), 1u) << level;
        EXPECT_TRUE(list[0].blend);
        EXPECT_EQ(list[0].source, GL_ONE);
        EXPECT_EQ(list[0].destination, GL_ONE);
        EXPECT_FALSE(list[0].depthWrite);
        EXPECT_EQ(list[0].vertices, kSquareVertices);
        EXPECT_TRUE(casters.empty()) << level;
    }
}

TEST_F(ModelPassFake, GlowingWeaponGetsItsLevelPassesAdditiveOverEachMesh) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}, 40));
    writeModel("Item/Sword.bmd", twoBoneModel({"blade.jpg", "hilt.jpg"}));
    const double uvMode = fake.uniformLocation(renderer.modelProgram, "uUvMode");
    struct Case {
        int model, quality;
        size_t passes;                // per mesh
        std::vector<double> uvModes;  // as set for the glow draws
    };
    // Model 600 glows orange; 968 never gets level passes. Each mesh is
    // drawn, then its passes over it.
    const Case cases[] = {
        {600, 4, 2, {0x04, 0x08, 0x04, 0x08}}, {600, 1, 1, {0x04, 0x04}}, {600, 0, 0, {}}, {968, 4, 0, {}}};
    for (const Case& c : cases) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        ModelAttachment sword;
        sword.modelPath = "Item/Sword.bmd";
        sword.bone = 39;
        sword.glowModel = c.model;
        sword.level = 9;
        record.attachments = {sword};
        renderer.frameQuality = c.quality;
        draw(record);
        StateAtDraw after;
        std::vector<StateAtDraw> glows;
        for (const StateAtDraw& d : draws(&after))
            if (d.light == std::vector<double>{1.0, 0.5, 0.0}) glows.push_back(d);
        for (const StateAtDraw& d : glows) {
            EXPECT_TRUE(d.blend);
            EXPECT_EQ(d.source, GL_ONE);
            EXPECT_EQ(d.destination, GL_ONE);
            EXPECT_FALSE(d.depthWrite);
        }
        EXPECT_EQ(totalVertices(glows), static_cast<double>(2 * c.passes * kSquareVertices))
            << c.model << " q" << c.quality;
        std::vector<double> modes;
        for (const GlCall& call : fake.named("glUniform1i"))
            if (call.args[0] == uvMode && call.args[1] != 0) modes.push_back(call.args[1]);
        EXPECT_EQ(modes, c.uvModes) << c.model << " q" << c.quality;
        EXPECT_FALSE(after.blend);
        EXPECT_TRUE(after.depthWrite);
    }
}

TEST_F(ModelPassFake, AGlowIsDrawnOverTheVeryVerticesOfItsMesh) {
    // Far from the origin, where moving a mesh to world space on the CPU
    // and on the GPU can round apart: the mesh under a glow keeps its model
    // matrix, so the glow's passes and the mesh reach the same depth.
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg"}, 40));
    writeModel("Item/Sword.bmd", twoBoneModel({"blade.jpg", "hilt.jpg"}));
    ModelDraw record;
    record.modelPath = "Player/Body.bmd";
    record.position = {12345.6f, 23456.7f, 321.0f};
    record.rotZ = 33.3f;
    ModelAttachment sword;
    sword.modelPath = "Item/Sword.bmd";
    sword.bone = 39;
    sword.glowModel = 600;
    sword.level = 9;
    record.attachments = {sword};
    renderer.frameQuality = 4;
    draw(record);
    const double lightLocation = fake.uniformLocation(renderer.modelProgram, "uLight");
    std::vector<double> light;
    std::vector<uint8_t> uploaded;
    std::vector<std::vector<uint8_t>> meshes, glows;
    for (const GlCall& c : fake.calls) {
        if (c.name == "glUniform3f" && c.args[0] == lightLocation) light = {c.args[1], c.args[2], c.args[3]};
        if (c.name == "glBufferData" && c.args[0] == GL_ARRAY_BUFFER) uploaded = c.data;
        const bool glow = light == std::vector<double>{1.0, 0.5, 0.0};
        if (c.name == "glDrawArrays") (glow ? glows : meshes).push_back(uploaded);
    }
    ASSERT_EQ(glows.size(), 4u);  // two passes over each of the blade's two squares
    for (const std::vector<uint8_t>& glow : glows) {
        EXPECT_NE(std::find(meshes.begin(), meshes.end(), glow), meshes.end())
            << "a glow pass should draw the same vertices as a mesh draw under it";
    }
}

TEST_F(ModelPassFake, HiddenLetterHidesALayeredMeshOnlyInTheLayeredPath) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg", "cape_H.jpg"}));
    for (bool layered : {true, false}) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        if (layered) record.brightMeshUv[0] = 0.5f;
        draw(record);
        EXPECT_EQ(totalVertices(draws()), (layered ? 1 : 2) * kSquareVertices) << layered;
    }
}

TEST_F(ModelPassFake, LayersDrawTheBrightMeshGreyAndAdditiveAndChromeFromTheNormals) {
    writeModel("Monster/Ghost.bmd", twoBoneModel({"body.jpg", "eyes.jpg"}));
    ModelDraw record;
    record.modelPath = "Monster/Ghost.bmd";
    record.light = {0.5f, 0.25f, 1.0f};
    record.brightMesh = 1;
    record.brightMeshLight = 0.75f;
    draw(record);
    const double uvMode = fake.uniformLocation(renderer.modelProgram, "uUvMode");
    std::vector<StateAtDraw> list = draws();
    ASSERT_EQ(list.size(), 2u);
    // The plain body first with the model's light, then the bright eyes.
    EXPECT_FALSE(list[0].blend);
    EXPECT_EQ(list[0].light, (std::vector<double>{0.5, 0.25, 1.0}));
    EXPECT_TRUE(list[1].blend);
    EXPECT_EQ(list[1].source, GL_ONE);
    EXPECT_EQ(list[1].light, (std::vector<double>{0.75, 0.75, 0.75}));
    ASSERT_EQ(casters.size(), 1u);
    EXPECT_EQ(casters[0].meshes.size(), 1u);  // the bright mesh casts none

    // A chrome layer over every mesh: additive, texture coordinates from the
    // normals (mode 4), drawn in the model's own frame.
    MeshLayer chrome;
    chrome.kind = 2;
    chrome.colour = {0.2f, 0.4f, 0.6f};
    record.brightMesh = -1;
    record.meshLayers = {chrome};
    draw(record);
    list = draws();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].blend);
    EXPECT_FALSE(list[0].depthWrite);
    EXPECT_EQ(list[0].vertices, 2 * kSquareVertices);
    bool chromeMode = false;
    for (const GlCall& c : fake.named("glUniform1i")) {
        if (c.args[0] == uvMode && c.args[1] == 4) chromeMode = true;
    }
    EXPECT_TRUE(chromeMode);
}

TEST_F(ModelPassFake, BatchMergesOpaqueDrawsOfManyModelsByState) {
    writeModel("Player/Body.bmd", twoBoneModel({"body.jpg", "legs.jpg"}));
    fake.clearCalls();
    renderer.beginModelBatch();
    for (int i = 0; i < 10; ++i) {
        ModelDraw record;
        record.modelPath = "Player/Body.bmd";
        record.position = {100.0f * i, 0, 0};
        renderer.drawModel(record, M4{}, Camera{}, casters);
    }
    EXPECT_EQ(fake.count("glDrawArrays"), 0);
    renderer.endModelBatch();
    // No texture loads, so every square shares the stand-in texture and one
    // state: one draw, every square moved to its model's place.
    const std::vector<StateAtDraw> list = draws();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(totalVertices(list), 20 * kSquareVertices);
    EXPECT_EQ(casters.size(), 10u);
    const std::vector<GlCall> uploads = fake.named("glBufferData");
    ASSERT_FALSE(uploads.empty());
    const std::vector<uint8_t>& bytes = uploads.back().data;
    ASSERT_EQ(bytes.size(), 20 * kSquareVertices * sizeof(ModelVertex));
    ModelVertex last;
    std::memcpy(&last, bytes.data() + bytes.size() - sizeof(ModelVertex), sizeof last);
    // The last square of the last model: bone 1, 100 up, 900 along x.
    EXPECT_FLOAT_EQ(last.z, 100.0f);
    EXPECT_GE(last.x, 850.0f);
}

// ---------------------------------------------------------------- effect models

// A model whose root moves 10 units along x per key of action 3 (10 keys);
// actions 0..2 have one key.
ovira::data::BmdModel walkingModel() {
    ovira::data::BmdModel model = twoBoneModel({"body.jpg"}, 1);
    model.actions.resize(4, model.actions[0]);
    model.actions[3].keyCount = 10;
    std::vector<float>& keys = model.bones[0].keys;
    keys.clear();
    for (int a = 0; a < 3; ++a) keys.insert(keys.end(), {0, 0, 0, 0, 0, 0});
    for (int k = 0; k < 10; ++k) keys.insert(keys.end(), {10.0f * k, 0, 0});
    keys.insert(keys.end(), 30, 0.0f);
    return model;
}

TEST_F(ModelPassFake, EffectModelPosesItsFrameWithinTheActionKeys) {
    writeModel("Effect/Walker.bmd", walkingModel());
    struct Case {
        int action;
        float frame;
        float firstX;  // the square's first corner sits at -50 + the root's x
    };
    // Unclamped, frame 12.5 would pose key 0 (past the end the pose wraps).
    const Case cases[] = {{3, 12.5f, 40}, {3, -1, -50}, {3, 5, 0}, {7, 5, -50}};
    for (const Case& c : cases) {
        EffectModelDraw record;
        record.modelPath = "Effect/Walker.bmd";
        record.action = c.action;
        record.frame = c.frame;
        fake.clearCalls();
        renderer.drawEffectModel(record);
        const std::vector<GlCall> uploads = fake.named("glBufferData");
        ASSERT_EQ(uploads.size(), 1u);
        ModelVertex first;
        std::memcpy(&first, uploads[0].data.data(), sizeof first);
        EXPECT_FLOAT_EQ(first.x, c.firstX) << c.action << " " << c.frame;
    }
}

TEST_F(ModelPassFake, EffectModelBrightEveryMeshIsAdditiveWithoutGlowPasses) {
    writeModel("Effect/Orb.bmd", twoBoneModel({"core.jpg", "shell.jpg"}));
    EffectModelDraw record;
    record.modelPath = "Effect/Orb.bmd";
    record.glowModel = 600;  // level 9 would add two glow passes to a plain mesh
    record.glowLevel = 9;
    renderer.frameQuality = 4;
    for (int bright : {-2, -1}) {
        record.brightMesh = bright;
        fake.clearCalls();
        renderer.drawEffectModel(record);
        StateAtDraw after;
        const std::vector<StateAtDraw> list = draws(&after);
        size_t additive = 0, glowPasses = 0;
        for (const StateAtDraw& d : list) {
            if (d.blend && d.source == GL_ONE && d.destination == GL_ONE && !d.depthWrite) ++additive;
            if (d.uvMode != 0) ++glowPasses;
        }
        if (bright == -2) {
            EXPECT_EQ(list.size(), additive);
            EXPECT_EQ(totalVertices(list), 2 * kSquareVertices);
            EXPECT_EQ(glowPasses, 0u);
        } else {
            // Plain meshes take the glow colour (0.9 of the light) and its two passes each.
            EXPECT_EQ(list[0].light, (std::vector<double>{0.9f, 0.9f, 0.9f}));
            EXPECT_EQ(glowPasses, 4u);  // two passes over each of the two meshes
        }
        EXPECT_FALSE(after.blend);
        EXPECT_TRUE(after.depthWrite);
    }
}

TEST_F(ModelPassFake, EffectModelOpacityAndRenderFlags) {
    writeModel("Effect/Orb.bmd", twoBoneModel({"core.jpg"}));
    struct Case {
        float alpha;
        int renderMode;
        bool blend;
        double source, destination;
        bool depthWrite;
    };
    const Case cases[] = {
        {1.7f, 2, false, GL_ONE, GL_ZERO, true},                                  // 1.7 draws as 1
        {0.5f, 2, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},              // translucent
        {1.0f, 0x44, true, GL_ONE, GL_ONE, false},                                // flags: mode 3
        {1.0f, 0x84, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false},               // flags: mode 4
    };
    for (const Case& c : cases) {
        EffectModelDraw record;
        record.modelPath = "Effect/Orb.bmd";
        record.alpha = c.alpha;
        record.renderMode = c.renderMode;
        fake.clearCalls();
        renderer.drawEffectModel(record);
        const std::vector<StateAtDraw> list = draws();
        ASSERT_EQ(list.size(), 1u) << c.renderMode;
        EXPECT_EQ(list[0].blend, c.blend) << c.renderMode;
        if (c.blend) {
            EXPECT_EQ(list[0].source, c.source) << c.renderMode;
            EXPECT_EQ(list[0].destination, c.destination) << c.renderMode;
        }
        EXPECT_EQ(list[0].depthWrite, c.depthWrite) << c.renderMode;
        EXPECT_FALSE(list[0].cull) << c.renderMode;  // render flags leave culling alone
        EXPECT_FLOAT_EQ(firstUniform1f("uAlpha"), std::min(c.alpha, 1.0f)) << c.renderMode;
    }
}

TEST_F(ModelPassFake, EffectMeshPassesPickTextureUvModeAndBlend) {
    writeModel("Effect/Orb.bmd", twoBoneModel({"core.jpg", "shell.jpg"}));
    constexpr GLuint kChrome = 777, kBab = 778;
    renderer.modelTextures["Effect/Chrome01.jpg"] = {kChrome, false};
    renderer.modelTextures["Effect/bab2.jpg"] = {kBab, false};
    struct Case {
        MeshPass pass;
        bool mirror;
        double texture, uvMode;
        bool additive, depthTest, cull;
        size_t meshes;
        double alpha;
    };
    auto pass = [](int mesh, uint32_t flags, int textureId, float alpha) {
        MeshPass p;
        p.mesh = mesh;
        p.flags = flags;
        p.textureId = textureId;
        p.alpha = alpha;
        return p;
    };
    const Case cases[] = {
        // The chrome texture of the flags, coordinates from the normals, additive.
        {pass(-1, 0x44, -1, 1), false, kChrome, 4, true, true, false, 2, 1},
        // A texture by id on mesh 1 only; a negative alpha is 0.
        {pass(1, 0x44, 1473, -0.5f), false, kBab, 4, true, true, false, 1, 0},
        // An id without a texture keeps the mesh's own (white stands in).
        {pass(0, 0x44, 5, 1), false, -1, 4, true, true, false, 1, 1},
        // Plain opaque flags cull; a mirrored model shows both faces; 0x2000
        // switches the depth test off for the draw.
        {pass(0, 0x01, 5, 1), false, -1, 0, false, true, true, 1, 1},
        {pass(0, 0x01, 5, 1), true, -1, 0, false, true, false, 1, 1},
        {pass(0, 0x2044, -1, 1), false, kChrome, 4, true, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        EffectModelDraw record;
        record.modelPath = "Effect/Orb.bmd";
        record.mirror = c.mirror;
        record.castsShadow = true;  // the pass path draws no shadow
        record.meshPasses = {c.pass};
        fake.clearCalls();
        renderer.drawEffectModel(record);
        StateAtDraw after;
        const std::vector<StateAtDraw> list = draws(&after);
        ASSERT_EQ(list.size(), 1u) << c.pass.flags;
        const StateAtDraw& d = list[0];
        EXPECT_EQ(d.vertices, static_cast<double>(c.meshes * kSquareVertices)) << c.pass.flags;
        EXPECT_EQ(d.texture, c.texture < 0 ? renderer.whiteTexture : c.texture) << c.pass.flags;
        EXPECT_EQ(d.uvMode, c.uvMode) << c.pass.flags;
        EXPECT_EQ(d.blend && d.source == GL_ONE && d.destination == GL_ONE, c.additive) << c.pass.flags;
        EXPECT_EQ(d.depthTest, c.depthTest) << c.pass.flags;
        EXPECT_EQ(d.cull, c.cull) << c.pass.flags << " " << c.mirror;
        EXPECT_EQ(firstUniform1f("uAlpha"), c.alpha) << c.pass.flags;
        EXPECT_TRUE(after.depthTest);
        EXPECT_FALSE(after.blend);
        EXPECT_FALSE(after.cull);
        EXPECT_EQ(fake.count("glUseProgram"), 1) << "no shadow";
    }
}

TEST_F(ModelPassFake, AnEffectModelsGlowAndLayersAreDrawnOverTheVeryVerticesOfItsMesh) {
    // As for a model's glowing parts: far from the origin, a mesh moved to
    // world space on the CPU and its passes moved on the GPU can round
    // apart, so the mesh under a level glow or a chrome or metal layer keeps
    // its model matrix.
    writeModel("Effect/Blade.bmd", twoBoneModel({"blade.jpg"}));
    struct Case {
        const char* what;
        int32_t glowModel;
        int32_t layer;   // kind; 0: none
        size_t overlays;  // draws over the mesh
    };
    const Case cases[] = {{"glow", 600, 0, 2}, {"chrome", -1, 2, 1}, {"metal", -1, 3, 1}};
    renderer.frameQuality = 4;
    const double uvModeLocation = fake.uniformLocation(renderer.modelProgram, "uUvMode");
    for (const Case& c : cases) {
        EffectModelDraw record;
        record.modelPath = "Effect/Blade.bmd";
        record.position = {12345.6f, 23456.7f, 321.0f};
        record.angles = {0, 0, 33.3f};
        record.glowModel = c.glowModel;
        record.glowLevel = 9;
        if (c.layer != 0) {
            MeshLayer layer;
            layer.kind = c.layer;
            record.meshLayers = {layer};
        }
        fake.clearCalls();
        renderer.drawEffectModel(record);
        // Draws with texture coordinates from the normals are the passes.
        double uvMode = 0;
        std::vector<uint8_t> uploaded;
        std::vector<std::vector<uint8_t>> meshes, overlays;
        for (const GlCall& call : fake.calls) {
            if (call.name == "glUniform1i" && call.args[0] == uvModeLocation) uvMode = call.args[1];
            if (call.name == "glBufferData" && call.args[0] == GL_ARRAY_BUFFER) uploaded = call.data;
            if (call.name == "glDrawArrays") (uvMode != 0 ? overlays : meshes).push_back(uploaded);
        }
        ASSERT_EQ(meshes.size(), 1u) << c.what;
        ASSERT_EQ(overlays.size(), c.overlays) << c.what;
        for (const std::vector<uint8_t>& overlay : overlays) {
            EXPECT_TRUE(overlay == meshes[0]) << c.what << ": the pass should go over the mesh's own vertices";
        }
    }
}

TEST_F(ModelPassFake, EffectModelMirrorAndShadow) {
    writeModel("Effect/Orb.bmd", twoBoneModel({"core.jpg"}));
    EffectModelDraw record;
    record.modelPath = "Effect/Orb.bmd";
    record.position = {100, 200, 300};
    record.mirror = true;
    record.castsShadow = true;
    record.shadowZ = 40;
    record.shadowOpacity = 0.3f;
    fake.clearCalls();
    renderer.drawEffectModel(record);
    const double originLocation = fake.uniformLocation(renderer.flatProgram, "uOrigin");
    const double colourLocation = fake.uniformLocation(renderer.flatProgram, "uColor");
    bool origin = false, colour = false;
    for (const GlCall& c : fake.calls) {
        if (c.name == "glUniform3f" && c.args[0] == originLocation) {
            origin = c.args[1] == 100 && c.args[2] == 200 && c.args[3] == 40;
        }
        if (c.name == "glUniform4f" && c.args[0] == colourLocation) colour = std::abs(c.args[4] - 0.3) < 1e-6;
    }
    // Opaque meshes are merged in world space, so the mirror shows in the
    // uploaded vertices: the normal (0, 0, 1) of the upper face points down.
    const std::vector<GlCall> uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 2u);  // the model, then its shadow
    ModelVertex first;
    std::memcpy(&first, uploads[0].data.data(), sizeof first);
    EXPECT_LT(first.nz, 0.0f);
    EXPECT_FLOAT_EQ(first.x, 50.0f);
    EXPECT_TRUE(origin);
    EXPECT_TRUE(colour);
    // Without planar shadows there is no shadow draw.
    renderer.options.planarShadows = false;
    fake.clearCalls();
    renderer.drawEffectModel(record);
    EXPECT_EQ(fake.count("glDrawArrays"), 1);
}

// ---------------------------------------------------------------- caches

TEST_F(ModelPassFake, MissingObjectModelIsAnEmptyRecordListedOnceAndNeverReadAgain) {
    useMapOne();
    Renderer::GpuModel& first = renderer.objectModel(4);
    EXPECT_TRUE(first.meshes.empty());
    EXPECT_EQ(first.hasMeshes, 0);
    EXPECT_EQ(renderer.missingAssets, (std::vector<std::string>{"model Object2/Object05.bmd"}));
    EXPECT_EQ(renderer.modelsMissing, 1u);
    // The file appearing later changes nothing: the failure is kept.
    writeModel("Object2/Object05.bmd", twoBoneModel({"rock.jpg"}));
    Renderer::GpuModel& again = renderer.objectModel(4);
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.meshes.empty());
    EXPECT_EQ(renderer.modelsMissing, 1u);
    EXPECT_EQ(renderer.missingAssets.size(), 1u);
    renderer.mapLife.world = nullptr;
}

TEST_F(ModelPassFake, ThirteenthMissingModelIsCountedNotListed) {
    for (int i = 0; i < 13; ++i) EXPECT_EQ(renderer.bmdModel("Item/None" + std::to_string(i) + ".bmd"), nullptr);
    EXPECT_EQ(renderer.modelsMissing, 13u);
    EXPECT_EQ(renderer.missingAssets.size(), 12u);
    EXPECT_EQ(renderer.missingAssets.back(), "model Item/None11.bmd");
}

TEST_F(ModelPassFake, ModelCacheKeys) {
    writeModel("Item/Sword.bmd", twoBoneModel({"blade.jpg", "hilt.jpg"}));
    writeModel("Item/Staff.bmd", twoBoneModel({"wood.jpg", "gem.jpg"}));
    addItemMeshRow("Staff.bmd", "nnnh");
    Renderer::GpuModel& plain = renderer.gpuModel("Item/Sword.bmd", "", -1, 0);
    Renderer::GpuModel& bright = renderer.gpuModel("Item/Sword.bmd", "", 0, 0);
    EXPECT_NE(&plain, &bright);
    EXPECT_EQ(&renderer.gpuModel("Item/Sword.bmd", "", -1, 12), &plain);  // no mesh row: one band
    EXPECT_NE(&renderer.gpuModel("Item/Staff.bmd", "", -1, 12), &renderer.gpuModel("Item/Staff.bmd", "", -1, 0));
    renderer.gpuModel("Item/Sword.bmd", "Texture", -2, 3);
    std::vector<std::string> keys;
    for (const auto& [key, model] : renderer.gpuModels) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Item/Staff.bmd", "Item/Staff.bmd+11", "Item/Sword.bmd",
                                              "Item/Sword.bmd#0", "Item/Sword.bmd|Texture#-2"}));
    // Mesh 0 of the bright-mesh key is bright, the staff's gem hides from +11.
    ASSERT_EQ(bright.meshes.size(), 2u);
    EXPECT_EQ(bright.meshes[0].bright, 1);
    EXPECT_EQ(bright.meshes[1].bright, 0);
    EXPECT_EQ(renderer.gpuModel("Item/Staff.bmd", "", -1, 12).meshes.size(), 1u);
    EXPECT_EQ(plain.meshes[0].vertexCount, static_cast<int32_t>(kSquareVertices));
    ovira::test::expectNear(plain.meshes[0].boundsMin, {-50, -50, 0});
    ovira::test::expectNear(plain.meshes[1].boundsMax, {50, 50, 100});
}

TEST_F(ModelPassFake, AGroundItemsBrightMeshShinesWithItsOwnLightAtEveryLevel) {
    // A membrane under bright veins (the R letter) lying on the ground: the
    // level glow pulses and tints the membrane from +3 on, while the veins,
    // drawn in the additive glow list, keep the item's own light as they do
    // in a hand.
    writeModel("Item/Wings.bmd", twoBoneModel({"membrane.jpg", "vein_R.jpg"}));
    constexpr int kGlowsByItsLevel = 916;  // an item model whose glow level is its own level
    renderer.frameQuality = 4;
    for (int level : {0, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15}) {
        GroundItemDraw item;
        item.modelPath = "Item/Wings.bmd";
        item.light = {0.8f, 0.7f, 0.6f};
        item.auraModel = kGlowsByItsLevel;
        item.level = level;
        renderer.drawGroundItems({item}, Camera{}, M4{});
        ASSERT_EQ(renderer.glowObjects.size(), 1u) << level;
        EXPECT_FLOAT_EQ(renderer.glowObjects[0].opacity, 0.8f) << level;
        fake.clearCalls();
        renderer.drawAdditiveGlowList();
        const std::vector<StateAtDraw> list = draws();
        ASSERT_EQ(list.size(), 1u) << level;
        EXPECT_EQ(list[0].source, GL_ONE) << level;
        EXPECT_EQ(list[0].destination, GL_ONE) << level;
        ASSERT_EQ(list[0].light.size(), 3u) << level;
        for (double channel : list[0].light) EXPECT_NEAR(channel, 0.8, 1e-6) << level;
        EXPECT_TRUE(renderer.glowObjects.empty());
    }
}

TEST_F(ModelPassFake, AGroundItemLeavesOutItsSkinHairAndHiddenMeshesInEveryPass) {
    // A helm with its wearer's skin, a helper mesh and bright hair: lying on
    // the ground only its cloth shows, under its level shine and its aura as
    // well, and the hair shines in no glow list.
    writeModel("Item/Helm.bmd", twoBoneModel({"cloth.jpg", "skin01.tga", "hide01.jpg", "hair_R.jpg"}));
    const Renderer::GpuModel& helm = renderer.gpuModel("Item/Helm.bmd", "", -1, 0);
    ASSERT_EQ(helm.meshes.size(), 4u);
    ASSERT_TRUE(helm.meshes[3].bright) << "the hair should be a glow mesh";
    constexpr int kOrangeGlow = 600, kBlade = 508;
    struct Case {
        const char* what;
        bool weaponGlow;
        int auraModel, level;
        int clothDraws;  // at least
    };
    const Case cases[] = {{"plain", false, -1, 0, 1},
                          {"level shine", false, kOrangeGlow, 9, 3},
                          {"weapon aura", true, kBlade, 11, 2}};
    renderer.frameQuality = 4;
    renderer.frameTime = 0.5;
    renderer.glowTable = ovira::test::bladeGlowTable();
    for (const Case& c : cases) {
        renderer.weaponGlowMode = c.weaponGlow;
        GroundItemDraw item;
        item.modelPath = "Item/Helm.bmd";
        item.auraModel = c.auraModel;
        item.level = c.level;
        fake.clearCalls();
        renderer.drawGroundItems({item}, Camera{}, M4{});
        renderer.drawAdditiveGlowList();
        std::vector<int> drawsOfMesh(helm.meshes.size());
        double bound = 0;
        for (const GlCall& call : fake.calls) {
            if (call.name == "glBindVertexArray") bound = call.args[0];
            if (call.name != "glDrawArrays") continue;
            for (size_t i = 0; i < helm.meshes.size(); ++i) drawsOfMesh[i] += bound == helm.meshes[i].vertexArray;
        }
        EXPECT_GE(drawsOfMesh[0], c.clothDraws) << c.what;
        EXPECT_EQ(drawsOfMesh[1] + drawsOfMesh[2] + drawsOfMesh[3], 0) << c.what;
    }
}

// Each world empties the object cache and frees what its models held; the
// models by key stay cached.
TEST_F(ModelPassFake, ObjectModelsFreeTheirGlObjectsWithEachWorld) {
    writeModel("Object2/Object05.bmd", twoBoneModel({"rock.jpg", "moss.jpg"}));
    writeModel("Item/Sword.bmd", twoBoneModel({"blade.jpg"}));
    ovira::data::World world;
    world.map = 1;
    world.dir = "World2";
    auto fillCaches = [&] {
        ASSERT_FALSE(renderer.setWorld(*assets, world));  // no terrain: refused, but set
        EXPECT_EQ(renderer.objectModel(4).meshes.size(), 2u);
        EXPECT_EQ(renderer.gpuModel("Item/Sword.bmd", "", -1, 0).meshes.size(), 1u);
    };
    fillCaches();
    const size_t tracked = trackedCount();
    for (int round = 0; round < 3; ++round) {
        fillCaches();
        EXPECT_EQ(trackedCount(), tracked) << round;
    }
    EXPECT_GE(fake.count("glDeleteBuffers"), 6);  // two meshes a round
    renderer.mapLife.world = nullptr;
}

TEST_F(ModelPassFake, ObjectBrightnessFlickersByTheTickAndTheObjectsPlace) {
    Renderer::GpuModel lamp;
    lamp.objectType = 52;  // on map 0 its bright meshes take (seed mod 6 + 4) tenths
    const Placed placed;
    EXPECT_FLOAT_EQ(renderer.objectBrightness(lamp, placed, 3), 1.0f);  // no world
    ovira::data::World mapZero;
    mapZero.map = 0;
    renderer.mapLife.world = &mapZero;
    renderer.mapLife.loadedMap.set = true;
    renderer.mapLife.loadedMap.number = 0;
    struct Case {
        float time;
        size_t index;
        float brightness;
    };
    // Seeds by hand from the 25 Hz tick and the index: tick 12 and index 3
    // give 6195900 (mod 6 = 0), index 4 gives 14482801 (1), tick 25 with
    // index 3 gives 2462696 (2).
    const Case cases[] = {{0.5f, 3, 0.4f}, {0.5f, 4, 0.5f}, {1.0f, 3, 0.6f}};
    for (const Case& c : cases) {
        renderer.frameTime = c.time;
        EXPECT_FLOAT_EQ(renderer.objectBrightness(lamp, placed, c.index), c.brightness) << c.time << " " << c.index;
    }
    Renderer::GpuModel plain;
    plain.objectType = 12;  // no rule: full brightness
    EXPECT_FLOAT_EQ(renderer.objectBrightness(plain, placed, 3), 1.0f);
    Renderer::GpuModel unknown;  // not an object of the map
    EXPECT_FLOAT_EQ(renderer.objectBrightness(unknown, placed, 3), 1.0f);
    renderer.mapLife.world = nullptr;
}

TEST_F(ModelPassFake, TheSiegeCastlesFlagWearsTheBanner) {
    writeModel("Object31/Object13.bmd", twoBoneModel({"pole.jpg", "cloth.jpg"}));
    ovira::data::World castle;
    castle.map = 30;
    renderer.mapLife.world = &castle;
    renderer.mapLife.loadedMap.set = true;
    renderer.mapLife.loadedMap.number = 30;
    Renderer::GpuModel& flag = renderer.objectModel(12);
    ASSERT_EQ(flag.meshes.size(), 2u);
    EXPECT_EQ(flag.meshes[0].showsBanner, 0);
    EXPECT_EQ(flag.meshes[1].showsBanner, 1);
    // Drawn, its second mesh takes the banner's picture once there is one.
    renderer.bannerTexture = 4321;
    fake.clearCalls();
    renderer.drawObjectMeshes(flag, false);
    std::vector<double> bound;
    for (const GlCall& c : fake.named("glBindTexture")) bound.push_back(c.args[1]);
    EXPECT_NE(std::find(bound.begin(), bound.end(), 4321.0), bound.end());
    EXPECT_NE(std::find(bound.begin(), bound.end(), static_cast<double>(flag.meshes[0].texture)), bound.end());
    renderer.bannerTexture = 0;

    // The same object elsewhere is a plain object.
    std::string folder, file;
    ASSERT_TRUE(objectModelPath(7, 12, folder, file));
    writeModel(folder + "/" + file, twoBoneModel({"pole.jpg", "cloth.jpg"}));
    castle.map = 7;
    renderer.mapLife.loadedMap.number = 7;
    renderer.mapLife.objectModels.clear();
    Renderer::GpuModel& other = renderer.objectModel(12);
    ASSERT_EQ(other.meshes.size(), 2u);
    EXPECT_EQ(other.meshes[1].showsBanner, 0);
    renderer.mapLife.world = nullptr;
}

TEST_F(ModelPassFake, TheAuraMeshTakesItsRestPoseOnceAsAFourthStream) {
    RestPoseMesh rest;
    rest.positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    renderer.bindAuraMesh(77, rest);
    ASSERT_NE(rest.buffer, 0u);
    const GLuint vertexArray = renderer.auraVertexArray;
    EXPECT_NE(vertexArray, 0u);
    // The rest positions go up once, whole: three points of 12 bytes.
    std::vector<GlCall> uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[1], 36);
    float firstZ = 0;
    std::memcpy(&firstZ, uploads[0].data.data() + 8, sizeof firstZ);
    EXPECT_EQ(firstZ, 3.0f);
    // The mesh's own buffer carries position, normal and texture
    // coordinates (stride 32); the rest buffer is attribute 3 (stride 12).
    std::vector<std::vector<double>> pointers;
    for (const GlCall& c : fake.named("glVertexAttribPointer")) pointers.push_back({c.args[0], c.args[1], c.args[4]});
    EXPECT_EQ(pointers, (std::vector<std::vector<double>>{{0, 3, 32}, {1, 3, 32}, {2, 2, 32}, {3, 3, 12}}));
    std::vector<double> buffers;
    for (const GlCall& c : fake.named("glBindBuffer")) buffers.push_back(c.args[1]);
    EXPECT_EQ(buffers, (std::vector<double>{static_cast<double>(rest.buffer), 77, static_cast<double>(rest.buffer)}));

    // A second binding sets the streams again but uploads nothing more and
    // keeps the shared vertex array.
    const GLuint restBuffer = rest.buffer;
    fake.clearCalls();
    renderer.bindAuraMesh(78, rest);
    EXPECT_EQ(fake.count("glBufferData"), 0);
    EXPECT_EQ(fake.count("glGenVertexArrays"), 0);
    EXPECT_EQ(rest.buffer, restBuffer);
    EXPECT_EQ(renderer.auraVertexArray, vertexArray);
    EXPECT_EQ(fake.count("glVertexAttribPointer"), 4);
}

TEST_F(ModelPassFake, AnimatedObjectReskinsOnlyWhenItsFrameChanges) {
    // Four keys; the root walks 10 along x a key.
    ovira::data::BmdModel walker = twoBoneModel({"rock.jpg"}, 1);
    walker.actions[0].keyCount = 4;
    walker.bones[0].keys = {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    writeModel("Object2/Object05.bmd", walker);
    writeModel("Object2/Object06.bmd", twoBoneModel({"rock_H.jpg"}));
    useMapOne();
    Renderer::GpuModel& model = renderer.objectModel(4);
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_NE(model.animatedModel, nullptr);
    EXPECT_EQ(renderer.modelsLoaded, 1u);
    EXPECT_EQ(model.meshes[0].vertexCount, static_cast<int32_t>(kSquareVertices));

    struct Step {
        float time;
        bool uploads;
        float firstX;  // x of the first vertex uploaded
    };
    // Frames advance by time x 25 x 0.16: 0.5 s is key 2, 1 s wraps to key 0.
    const Step steps[] = {{0.0f, true, -50}, {0.0f, false, 0}, {0.5f, true, -30}, {1.0f, true, -50}};
    for (const Step& step : steps) {
        fake.clearCalls();
        renderer.frameTime = step.time;
        renderer.reposeObject(model);
        const std::vector<GlCall> uploads = fake.named("glBufferData");
        ASSERT_EQ(uploads.size(), step.uploads ? 1u : 0u) << step.time;
        if (!step.uploads) continue;
        ModelVertex first;
        std::memcpy(&first, uploads[0].data.data(), sizeof first);
        EXPECT_FLOAT_EQ(first.x, step.firstX) << step.time;
    }

    // A mesh hidden by its texture letters is not uploaded, yet the model
    // counts as having meshes.
    Renderer::GpuModel& hidden = renderer.objectModel(5);
    EXPECT_TRUE(hidden.meshes.empty());
    EXPECT_EQ(hidden.hasMeshes, 1);
    EXPECT_EQ(hidden.animatedModel, nullptr);
    renderer.mapLife.world = nullptr;
}

TEST(ClothInstance, SameSetupComparesEveryFieldAndSphere) {
    ClothInstance a;
    a.texture = "Player/Robe.tga";
    a.spheres = {{-10, -10, 20, 27, 17}};
    ClothInstance b = a;
    EXPECT_TRUE(a.sameSetup(b));
    b.spheres[0].bone = 18;
    EXPECT_FALSE(a.sameSetup(b));
    b = a;
    b.uvOffset[1] = 0.5f;
    EXPECT_FALSE(a.sameSetup(b));
    b = a;
    b.glowMax = std::nanf("");
    EXPECT_FALSE(b.sameSetup(b));  // a NaN never equals itself
    b = a;
    b.spheres.push_back({});
    EXPECT_FALSE(a.sameSetup(b));
}

TEST(ModelMatrix, PositionAnglesScaleAndParent) {
    ModelDraw record;
    record.position = {10, 20, 30};
    record.rotZ = 90;
    record.scale = 2;
    // (1, 0, 0) doubled, turned a quarter about z, moved.
    ovira::test::expectNear(transformPoint(modelMatrix(record), {1, 0, 0}), {10, 22, 30});
    record.rotZ = 0;
    record.rotX = 90;
    ovira::test::expectNear(transformPoint(modelMatrix(record), {0, 1, 0}), {10, 20, 32});
    record.hasParent = true;
    record.parentMatrix = translation({0, 0, 1000});
    ovira::test::expectNear(transformPoint(modelMatrix(record), {0, 1, 0}), {10, 20, 1032});
}

}  // namespace
