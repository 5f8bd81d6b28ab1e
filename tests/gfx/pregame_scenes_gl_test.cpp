// The character-select and login scenes drawn on a real OpenGL context
// (SDL's offscreen driver, Mesa's software rasteriser) with small synthetic
// models: their pixels, their clocks, the riders of the ships, and a PNG of
// each scene written to the test output folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "data/bmd.h"
#include "data/image.h"
#include "data/data_roots.h"
#include "gfx/draw_list.h"
#include "gfx/image/image.h"
#include "gfx/render/renderer.h"
#include "support/gfx_checks.h"
#include "support/gl_context.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;
using ovira::test::GlContext;

// The background's 0x60 grey, drawn through the white texture of 200/255.
constexpr uint8_t kGrey = 75;

struct Rgb {
    uint8_t r, g, b;
};

// Every image of the scenes is one flat colour, chosen by its path.
Rgb colourOf(const std::string& path) {
    struct Pick {
        const char* part;
        Rgb colour;
    };
    static constexpr Pick kPicks[] = {
        {"logo", {200, 40, 40}},   {"ship", {150, 90, 40}},      {"smoke", {230, 230, 230}},
        {"Spark02", {250, 220, 60}}, {"flare01", {240, 240, 240}}, {"Magic_Circle1", {40, 200, 220}},
    };
    for (const Pick& p : kPicks) {
        if (path.find(p.part) != std::string::npos) return p.colour;
    }
    return {60, 160, 60};
}

// A ship: one square on bone 0, ten bones (8 and 9 carry the sparkles), and
// an action of two keys in which bone 0 rises by 50 units.
ovira::data::BmdModel shipModel() {
    ovira::data::BmdModel model = ovira::test::twoBoneModel({"ship.jpg"}, 10, 120.0f);
    model.actions[0].keyCount = 2;
    for (size_t b = 0; b < model.bones.size(); ++b) {
        const std::vector<float> key0 = model.bones[b].keys;  // one key: position, rotation
        const float lift = b == 0 ? 50.0f : 0.0f;
        model.bones[b].keys = {key0[0], key0[1], key0[2], key0[0], key0[1], key0[2] + lift, 0, 0, 0, 0, 0, 0};
    }
    return model;
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    bool blackRows(int from, int to) const {
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = at(x, y);
                if (p[0] || p[1] || p[2]) return false;
            }
        }
        return true;
    }
    size_t colours(int from, int to) const {
        std::set<uint32_t> seen;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = at(x, y);
                seen.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            }
        }
        return seen.size();
    }
};

class PregameScenesGl : public ::testing::Test {
protected:
    GlContext context{4, 3};
    Renderer renderer;
    ovira::test::TempDir root;
    Assets assets{root.path().string(), hdRootFor};

    void start(int width, int height) {
        ASSERT_TRUE(context.ok()) << context.error();
        RendererOptions options;
        options.width = width;
        options.height = height;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
        renderer.imageLoader = [](const std::string& path, Image& out) {
            const Rgb c = colourOf(path);
            out = Image{};
            out.width = out.height = 64;
            for (int i = 0; i < 64 * 64; ++i) out.rgba.insert(out.rgba.end(), {c.r, c.g, c.b, 255});
            return true;
        };
        renderer.assets = &assets;
    }

    void addModel(const std::string& path, ovira::data::BmdModel model) {
        renderer.bmdModels[path] = std::make_unique<ovira::data::BmdModel>(std::move(model));
    }

    Frame frame() {
        Frame f;
        f.width = renderer.options.width;
        f.height = renderer.options.height;
        EXPECT_TRUE(renderer.readFrame(f.rgba));
        return f;
    }

    static DrawList greyBackground(int width, int height) {
        DrawList list;
        list.clear();
        list.rect(0, 0, static_cast<float>(width), static_cast<float>(height), 0xFF606060u);
        return list;
    }

    // Writes the frame as a PNG into the test output folder and reads it back.
    static Frame savedAndRead(const Frame& f, const std::string& name) {
        const std::filesystem::path folder = OVIRA_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(savePng(path, f.width, f.height, f.rgba)) << path;
        const std::string bytes = ovira::test::readFile(path);
        Image decoded;
        EXPECT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded)) << path;
        Frame back;
        back.width = static_cast<int>(decoded.width);
        back.height = static_cast<int>(decoded.height);
        back.rgba = decoded.rgba;
        return back;
    }

    static ModelDraw figure(V3 position) {
        ModelDraw d;
        d.modelPath = "Player/Figure.bmd";
        d.position = position;
        d.light = {1, 1, 1};
        return d;
    }
};

// ---- character-select scene

TEST_F(PregameScenesGl, SelectSceneDrawsTheLogoOverTheBackground) {
    start(320, 240);
    // Normals along -y keep the model program's shade at 0.4, below the
    // clamp, so the pulse shows.
    ovira::data::BmdModel logoModel = ovira::test::twoBoneModel({"logo.jpg"}, 1, 150.0f);
    logoModel.meshes[0].normals[0].normal = {0, -1, 0};
    addModel("Logo/Logo05.bmd", logoModel);
    const DrawList background = greyBackground(320, 240);

    // Without data roots only the background is drawn.
    renderer.assets = nullptr;
    renderer.drawSelectScene(0.0f, {}, background, -1);
    Frame plain = frame();
    EXPECT_EQ(plain.colours(0, 240), 1u);
    EXPECT_EQ(plain.at(5, 5)[0], kGrey);
    EXPECT_TRUE(renderer.selectScene.smoke.empty());

    renderer.assets = &assets;
    float x = 0, y = 0;
    ASSERT_TRUE(selectSceneCamera({0, 0, 0}, 320, 240, x, y));
    // The logo's red under the pulse's light: 0.8 at 1.833 s, 0.7 at 2.356 s.
    std::vector<int> reds;
    for (const float t : {1.833f, 2.356f}) {
        renderer.drawSelectScene(t, {}, background, -1);
        const Frame drawn = frame();
        const uint8_t* logo = drawn.at(static_cast<int>(x), static_cast<int>(y));
        EXPECT_NEAR(logo[0], 200 * 0.4f * (t < 2 ? 0.8f : 0.7f), 2) << t;
        EXPECT_NEAR(logo[1], 40 * 0.4f * (t < 2 ? 0.8f : 0.7f), 2) << t;
        EXPECT_EQ(drawn.at(5, 5)[0], kGrey) << t;  // the background elsewhere
        reds.push_back(logo[0]);
    }
    EXPECT_GT(reds[0], reds[1]);
    ASSERT_EQ(renderer.sceneModelPoses.size(), 1u);
    EXPECT_EQ(renderer.sceneModelPoses[0].bones.size(), 1u);
}

TEST_F(PregameScenesGl, SelectSmokeGrowsSettlesAndKeepsItsClock) {
    start(64, 48);
    addModel("Logo/Logo05.bmd", ovira::test::twoBoneModel({"logo.jpg"}, 1, 150.0f));
    const DrawList background = greyBackground(64, 48);

    std::vector<size_t> counts;  // one per 0.2 s frame
    for (int f = 0; f <= 50; ++f) {
        renderer.drawSelectScene(0.2f * static_cast<float>(f), {}, background, -1);
        counts.push_back(renderer.selectScene.smoke.size());
        // Each step adds two puffs or none.
        ASSERT_EQ(counts.back() % 2, 0u) << f;
    }
    EXPECT_EQ(counts[0], 0u);  // the first frame only starts the clock
    // Growing over the first 3.2 s (80 steps, the life of a puff) ...
    EXPECT_LT(counts[5], counts[15]);
    EXPECT_GT(counts[15], 20u);
    // ... then settled around 2/3 x 80 puffs.
    for (size_t f = 20; f < counts.size(); ++f) {
        EXPECT_GE(counts[f], 30u) << f;
        EXPECT_LE(counts[f], 80u) << f;
    }
    for (const SmokePuff& p : renderer.selectScene.smoke) {
        EXPECT_GE(p.life, 1);
        EXPECT_LE(p.life, 80);
        EXPECT_GT(p.z, 277.0f);
    }

    // A two-second pause: exactly 25 steps, the clock one second behind.
    const float t = 10.0f;
    const float before = renderer.selectScene.smokeClock;
    EXPECT_NEAR(t - before, 0.0f, 0.041f);
    renderer.drawSelectScene(t + 2.0f, {}, background, -1);
    EXPECT_EQ(std::lround((renderer.selectScene.smokeClock - before) / 0.04f), 25);
    EXPECT_NEAR(t + 2.0f - renderer.selectScene.smokeClock, 1.0f, 0.041f);
    renderer.drawSelectScene(t + 2.0f, {}, background, -1);
    EXPECT_NEAR(t + 2.0f - renderer.selectScene.smokeClock, 0.0f, 0.041f);

    // Going back in time restarts the clock without a step.
    const std::vector<SmokePuff> kept = renderer.selectScene.smoke;
    renderer.drawSelectScene(1.0f, {}, background, -1);
    EXPECT_EQ(renderer.selectScene.smokeClock, 1.0f);
    ASSERT_EQ(renderer.selectScene.smoke.size(), kept.size());
    if (!kept.empty()) EXPECT_EQ(renderer.selectScene.smoke[0].z, kept[0].z);
}

// A scene shown again after frames of another takes its clock again: the
// minute spent in the world (or on the login screen) is no stall to catch
// up. Before, the character list's smoke came back a minute behind and ran
// 25 steps a frame for the next seconds, and the login companion likewise.
TEST_F(PregameScenesGl, ASceneShownAgainTakesItsClockAgain) {
    start(64, 48);
    addModel("Logo/Logo05.bmd", ovira::test::twoBoneModel({"logo.jpg"}, 1, 150.0f));
    const DrawList background = greyBackground(64, 48);
    for (int f = 0; f <= 5; ++f) renderer.drawSelectScene(0.2f * static_cast<float>(f), {}, background, -1);
    ASSERT_NEAR(renderer.selectScene.smokeClock, 1.0f, 0.041f);

    // A minute in the world, then the character list again.
    SceneFrame world;
    world.time = 30.0f;
    renderer.renderScene(Camera{}, world);
    renderer.drawSelectScene(61.0f, {}, background, -1);
    EXPECT_EQ(renderer.selectScene.smokeClock, 61.0f) << "no step to catch up";
    renderer.drawSelectScene(61.2f, {}, background, -1);
    EXPECT_NEAR(renderer.selectScene.smokeClock, 61.2f, 0.041f);

    // The login screen, left for the character list and shown again.
    renderer.drawLoginScene(62.0f, {});
    renderer.drawLoginScene(62.4f, {});
    ASSERT_NEAR(renderer.loginScene.clock, 62.4f, 0.041f);
    renderer.drawSelectScene(70.0f, {}, background, -1);
    renderer.drawLoginScene(120.0f, {});
    EXPECT_EQ(renderer.loginScene.clock, 120.0f);
}

// A pre-game scene shown again after frames of another starts as at its
// first showing: the character list after a visit to the world rises its
// smoke from nothing, as a fresh one does, and the login companion takes
// off from home again. Before, the smoke of the last visit came back where
// it had stood and the companion went on from where it flew.
TEST_F(PregameScenesGl, ASceneShownAgainStartsAsAtItsFirstShowing) {
    start(64, 48);
    addModel("Logo/Logo05.bmd", ovira::test::twoBoneModel({"logo.jpg"}, 1, 150.0f));
    const DrawList background = greyBackground(64, 48);
    auto frames = [&](Renderer& r, double from, bool login, int count) {
        for (int f = 0; f < count; ++f) {
            const double t = from + 0.2 * f;
            if (login) {
                r.drawLoginScene(t, {});
            } else {
                r.drawSelectScene(t, {}, background, -1);
            }
        }
    };
    for (const bool login : {false, true}) {
        SCOPED_TRACE(login ? "login" : "character list");
        Renderer fresh;
        ASSERT_TRUE(fresh.init(&GlContext::getProc, renderer.options));
        fresh.imageLoader = renderer.imageLoader;
        fresh.assets = renderer.assets;
        fresh.bmdModels["Logo/Logo05.bmd"] =
            std::make_unique<ovira::data::BmdModel>(*renderer.bmdModels["Logo/Logo05.bmd"]);
        // History: the scene, then the world; then the scene again, against
        // the scene shown at once at the same time, at its first frame and
        // four seconds on.
        frames(renderer, 1.0, login, 21);
        SceneFrame world;
        world.time = 30.0;
        renderer.renderScene(Camera{}, world);
        for (const auto& [from, count] : {std::pair{61.0, 1}, std::pair{61.2, 20}}) {
            SCOPED_TRACE(count == 1 ? "the first frame" : "four seconds on");
            frames(renderer, from, login, count);
            frames(fresh, from, login, count);
            if (login) {
                EXPECT_EQ(renderer.loginScene.companion.x, fresh.loginScene.companion.x);
                EXPECT_EQ(renderer.loginScene.companion.y, fresh.loginScene.companion.y);
                EXPECT_EQ(renderer.loginScene.companion.heading, fresh.loginScene.companion.heading);
                EXPECT_EQ(renderer.loginScene.sparks.size(), fresh.loginScene.sparks.size());
            } else {
                const size_t puffs = fresh.selectScene.smoke.size();
                EXPECT_EQ(renderer.selectScene.smoke.size(), puffs);
                for (size_t i = 0; i < puffs && i < renderer.selectScene.smoke.size(); ++i) {
                    EXPECT_EQ(renderer.selectScene.smoke[i].z, fresh.selectScene.smoke[i].z) << i;
                }
            }
            std::vector<uint8_t> after, first;
            ASSERT_TRUE(renderer.readFrame(after));
            ASSERT_TRUE(fresh.readFrame(first));
            EXPECT_TRUE(after == first) << "the frame differs from the scene's first showing";
        }
    }
}

TEST_F(PregameScenesGl, SelectFunnelsOnlyAroundAValidSelection) {
    start(160, 120);
    addModel("Player/Figure.bmd", ovira::test::twoBoneModel({"body.jpg"}, 1, 30.0f));
    const DrawList background = greyBackground(160, 120);
    const std::vector<ModelDraw> models{figure(selectSlotOffset(0)), figure(selectSlotOffset(1))};
    // The funnels' cyan glow adds onto the grey and the green figures.
    const auto cyanPixels = [&](int selected) {
        renderer.drawSelectScene(0.0f, models, background, selected);
        const Frame f = frame();
        size_t n = 0;
        for (size_t i = 0; i < f.rgba.size(); i += 4) {
            n += f.rgba[i + 2] > f.rgba[i] + 40 && f.rgba[i + 1] > f.rgba[i] + 40;
        }
        return n;
    };
    EXPECT_EQ(cyanPixels(-1), 0u);
    EXPECT_EQ(cyanPixels(2), 0u);  // one past the list
    EXPECT_GT(cyanPixels(0), 20u);
    EXPECT_GT(cyanPixels(1), 20u);
}

TEST_F(PregameScenesGl, SelectScenePng) {
    start(320, 240);
    addModel("Logo/Logo05.bmd", ovira::test::twoBoneModel({"logo.jpg"}, 1, 150.0f));
    addModel("Player/Figure.bmd", ovira::test::twoBoneModel({"body.jpg"}, 1, 30.0f));
    const DrawList background = greyBackground(320, 240);
    std::vector<ModelDraw> models{figure(selectSlotOffset(0)), figure(selectSlotOffset(1))};
    for (int f = 0; f <= 40; ++f) renderer.drawSelectScene(0.1f * static_cast<float>(f), models, background, 0);
    const Frame shot = savedAndRead(frame(), "select-scene.png");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    // The background fills the whole frame: its corners keep the grey ...
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}}) {
        const uint8_t* p = shot.at(x, y);
        EXPECT_EQ(p[0], kGrey) << x << "," << y;
        EXPECT_EQ(p[1], kGrey) << x << "," << y;
    }
    // ... and the scene over it is not one flat colour.
    EXPECT_GT(shot.colours(0, 240), 3u);
}

// ---- login scene

TEST_F(PregameScenesGl, LoginSceneFillsOnlyItsBand) {
    start(1280, 720);
    addModel("Object1/Ship01.bmd", shipModel());
    addModel("Logo/Logo04.bmd", ovira::test::twoBoneModel({"logo.jpg"}, 1, 60.0f));
    addModel("Player/Helper01.bmd", ovira::test::twoBoneModel({"helper.jpg"}, 1, 20.0f));
    addModel("Player/Figure.bmd", ovira::test::twoBoneModel({"body.jpg"}, 1, 40.0f));
    const LoginFigure& row = loginSceneFigures()[2];
    std::vector<ModelDraw> models{figure({row.x, row.y, row.z})};
    for (int f = 0; f <= 10; ++f) renderer.drawLoginScene(0.1f * static_cast<float>(f), models);

    const Frame shot = savedAndRead(frame(), "login-scene.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // The band (0, 120, 1280, 480): black above and below it ...
    EXPECT_TRUE(shot.blackRows(0, 120));
    EXPECT_TRUE(shot.blackRows(600, 720));
    // ... and the props, the figure and the companion inside it.
    EXPECT_GT(shot.colours(120, 600), 3u);
    EXPECT_FALSE(shot.blackRows(120, 600));
    size_t lit = 0;
    for (int y = 120; y < 600; ++y) {
        for (int x = 0; x < 1280; ++x) lit += shot.at(x, y)[0] != 0 || shot.at(x, y)[1] != 0;
    }
    EXPECT_GT(lit, 1000u);
    // The wanted rows that do not load leave their poses without bones.
    ASSERT_EQ(renderer.sceneModelPoses.size(), 10u);
    EXPECT_TRUE(renderer.sceneModelPoses[0].bones.empty());
    EXPECT_EQ(renderer.sceneModelPoses[1].bones.size(), 10u);
    EXPECT_EQ(renderer.sceneModelPoses[9].bones.size(), 1u);  // the companion
}

// The title logo (id 160) stands 480 units ahead of the eye, raised on its
// bone into view; its first mesh is hidden, its second its bright mesh,
// whose two faces add up to (255, 80, 80).
ovira::data::BmdModel titleLogo() {
    return ovira::test::twoBoneModel({"frame_H.jpg", "logo.jpg"}, 2, 2000.0f, 9432.0f);
}

// Columns of the frame holding a red pixel.
int redColumns(const Frame& f) {
    int n = 0;
    for (int x = 0; x < f.width; ++x) {
        for (int y = 0; y < f.height; ++y) {
            const uint8_t* p = f.at(x, y);
            if (p[0] > 150 && p[1] <= 100) {
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST_F(PregameScenesGl, TitleLogoStretchesOnWideWindows) {
    start(96, 108);
    addModel("Logo/Logo01.bmd", titleLogo());
    renderer.drawLoginScene(0.0f, {});
    const int narrow = redColumns(frame());
    ASSERT_GT(narrow, 10);
    ASSERT_LT(narrow, 90);
    // The riders' record keeps the plain matrix.
    expectNear(renderer.sceneModelPoses[0].matrix,
               multiply(translation({0, -520, 0}), scaleMatrix(0.044f)));

    // 192 x 108: a band of 192 x 72, aspect 2.667, stretched by 1.4.
    Renderer wide;
    RendererOptions options;
    options.width = 192;
    options.height = 108;
    std::string error;
    ASSERT_TRUE(wide.init(&GlContext::getProc, options, &error)) << error;
    wide.imageLoader = renderer.imageLoader;
    wide.assets = &assets;
    wide.bmdModels["Logo/Logo01.bmd"] = std::make_unique<ovira::data::BmdModel>(titleLogo());
    wide.drawLoginScene(0.0f, {});
    Frame f;
    f.width = 192;
    f.height = 108;
    ASSERT_TRUE(wide.readFrame(f.rgba));
    EXPECT_NEAR(static_cast<float>(redColumns(f)) / static_cast<float>(narrow), 1.4f, 0.1f);
    expectNear(wide.sceneModelPoses[0].matrix, renderer.sceneModelPoses[0].matrix);
}

TEST_F(PregameScenesGl, CrewRidesTheShipBone) {
    start(128, 72);
    addModel("Object1/Ship01.bmd", shipModel());
    ModelDraw crew = figure({-100, 400, 325});
    crew.slot = 1;
    crew.slotTag = 0;
    crew.scale = 0.6f / 0.8f;
    ModelDraw lost = crew;
    lost.slot = 10;
    ModelDraw standing = figure({5, 6, 7});
    // Any negative slot is no anchor: the figure stands where it was put.
    ModelDraw unanchored = figure({8, 9, 10});
    unanchored.slot = -3;
    // A negative bone rides the ship itself, not a bone: no lift.
    ModelDraw deck = crew;
    deck.slotTag = -2;
    const std::vector<ModelDraw> records{crew, lost, standing, unanchored, deck};
    const std::span<const SceneModel> rows = loginSceneModels();

    // At 0.125 s the ship's action stands at frame 0.5: bone 0 has risen 25
    // units of the ship, 20 world units at its scale of 0.8.
    struct Case {
        float t;
        V3 crewOrigin;
    };
    // The ship at (-700, 700, 0) turned 180 degrees: the crew's local
    // (-100, 400, 325 + lift) scaled by 0.8 lands at (-620, 380, z).
    for (const Case& c : {Case{0.0f, {-620, 380, 260}}, {0.125f, {-620, 380, 280}}, {0.25f, {-620, 380, 300}}}) {
        renderer.drawLoginScene(c.t, {});
        const std::vector<ModelDraw> anchored = renderer.anchorSceneFigures(records, rows);
        ASSERT_EQ(anchored.size(), 4u) << c.t;  // slot 10 is hidden
        EXPECT_TRUE(anchored[0].hasParent);
        EXPECT_EQ(anchored[0].clothFacingOffset, 180.0f);
        expectNear(transformPoint(modelMatrix(anchored[0]), {0, 0, 0}), c.crewOrigin, 1e-2f);
        // A figure without a slot stays where it was placed.
        EXPECT_FALSE(anchored[1].hasParent);
        expectNear(transformPoint(modelMatrix(anchored[1]), {0, 0, 0}), {5, 6, 7});
        EXPECT_FALSE(anchored[2].hasParent);
        expectNear(transformPoint(modelMatrix(anchored[2]), {0, 0, 0}), {8, 9, 10});
        EXPECT_TRUE(anchored[3].hasParent);
        expectNear(transformPoint(modelMatrix(anchored[3]), {0, 0, 0}), {-620, 380, 260}, 1e-2f);
    }

    // Without the ship's model the crew cannot stand anywhere.
    renderer.bmdModels["Object1/Ship01.bmd"].reset();
    renderer.drawLoginScene(0.5f, {});
    const std::vector<ModelDraw> adrift = renderer.anchorSceneFigures(records, rows);
    ASSERT_EQ(adrift.size(), 2u);
    EXPECT_EQ(adrift[0].position, V3(5, 6, 7));
    EXPECT_EQ(adrift[1].position, V3(8, 9, 10));
}

TEST_F(PregameScenesGl, LoginCompanionClockAndSparks) {
    start(64, 36);
    const V3 home{400, 50, 250};
    renderer.drawLoginScene(0.0f, {});
    ASSERT_TRUE(renderer.loginScene.started);
    EXPECT_EQ(renderer.loginScene.clock, 0.0f);
    EXPECT_LE(std::fabs(renderer.loginScene.companion.x - home.x), 256.0f);
    EXPECT_LE(std::fabs(renderer.loginScene.companion.y - home.y), 256.0f);
    EXPECT_GE(renderer.loginScene.companion.z, home.z + 128);
    EXPECT_EQ(renderer.loginScene.companion.heading, 180.0f);
    EXPECT_TRUE(renderer.loginScene.sparks.empty());

    renderer.drawLoginScene(0.04, {});  // one step exactly (0.04f is a hair short of it)
    EXPECT_EQ(renderer.loginScene.sparks.size(), 5u);
    renderer.drawLoginScene(0.4f, {});
    EXPECT_EQ(renderer.loginScene.sparks.size(), 10u);  // five a step, each living two steps

    const float before = renderer.loginScene.clock;
    renderer.drawLoginScene(2.4f, {});
    EXPECT_EQ(std::lround((renderer.loginScene.clock - before) / 0.04f), 25);
    EXPECT_NEAR(2.4f - renderer.loginScene.clock, 1.0f, 0.041f);

    // Back in time: the companion is placed afresh, without a step.
    const size_t sparks = renderer.loginScene.sparks.size();
    renderer.drawLoginScene(0.5f, {});
    EXPECT_EQ(renderer.loginScene.clock, 0.5f);
    EXPECT_EQ(renderer.loginScene.sparks.size(), sparks);
    EXPECT_EQ(renderer.loginScene.companion.forward, 0.0f);
    EXPECT_EQ(renderer.loginScene.companion.heading, 180.0f);
}

}  // namespace
