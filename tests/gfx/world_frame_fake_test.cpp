// The world frame driver checked through the recording fake driver: GL
// state around the passes, viewports, planar shadows, flares, the banner,
// GPU timing and the per-frame lists.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/render/renderer.h"
#include "support/env_guard.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::EnvGuard;
using ovira::test::FakeGl;
using ovira::test::GlCall;

// Members are destroyed in reverse order, so the renderer goes before the fake whose functions it
// was loaded with. Keep `fake` declared above `renderer`.
struct WorldFrameFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;
    EnvGuard env{"OVIRA_MEDIR_GPU"};

    // Called by each test rather than from SetUp, so that a test can choose the window size or set
    // the environment variable before the renderer is initialised.
    void start(int width = 1000, int height = 700) {
        RendererOptions options;
        options.width = width;
        options.height = height;
        // ASSERT_TRUE only returns from this helper. After a failed init the calling test still
        // runs on, with the failure already recorded.
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        // Forgets the calls made by init, so counts and first or last calls in a test cover its
        // own frames only.
        fake.clearCalls();
    }

    // The arguments of every `function` call that set uniform `name` while
    // `program` was in use.
    std::vector<std::vector<double>> uniformSets(GLuint program, const char* name, const char* function) {
        const double location = fake.uniformLocation(program, name);
        std::vector<std::vector<double>> out;
        // Uniform locations belong to one program and the same number can turn up in another, so
        // the program in use is followed through the recording and checked along with the
        // location.
        double current = 0;
        for (const GlCall& c : fake.calls) {
            if (c.name == "glUseProgram") current = c.args[0];
            // The arguments are kept whole, location first, so the values start at index 1: the
            // alpha of a glUniform4f is at [4].
            if (c.name == function && current == program && c.args[0] == location) out.push_back(c.args);
        }
        return out;
    }

    // The (x, y, width, height) of every glViewport call.
    std::vector<std::vector<double>> viewports() const {
        std::vector<std::vector<double>> out;
        for (const GlCall& c : fake.named("glViewport")) out.push_back(c.args);
        return out;
    }

    // Matches the full argument list exactly and accepts any one occurrence. It says nothing about
    // how often or in what order the call was made.
    bool called(const char* name, std::vector<double> args) const {
        for (const GlCall& c : fake.named(name)) {
            if (c.args == args) return true;
        }
        return false;
    }

    // The vertices as raw memory, to compare with an upload byte for byte.
    static std::vector<uint8_t> casterBytes(const PosedMesh& mesh) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(mesh.vertices.data());
        return {bytes, bytes + mesh.vertices.size() * sizeof(ModelVertex)};
    }

    static Renderer::ShadowCaster oneTriangleCaster() {
        Renderer::ShadowCaster caster;
        caster.model = translation({100, 200, 300});
        PosedMesh mesh;
        mesh.vertices.resize(3);
        // Different x values make the three vertices distinguishable, so a swapped or repeated
        // vertex shows up in the byte comparison.
        for (size_t i = 0; i < 3; ++i) mesh.vertices[i].x = static_cast<float>(i + 1);
        // The second mesh has no vertices and is there to prove that it causes no draw call.
        caster.meshes = {mesh, PosedMesh{}};
        return caster;
    }
};

TEST_F(WorldFrameFake, DefaultFrameClearsAndLeavesTheListsEmpty) {
    start();
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_TRUE(called("glClearColor", {0, 0, 0, 1}));
    EXPECT_TRUE(called("glClearStencil", {0}));
    EXPECT_TRUE(called("glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}));
    EXPECT_TRUE(called("glDepthFunc", {GL_LEQUAL}));
    // The frame is drawn into the renderer's own framebuffer, not straight into the window's.
    EXPECT_TRUE(called("glBindFramebuffer", {GL_FRAMEBUFFER, static_cast<double>(renderer.sceneFramebuffer)}));
    EXPECT_EQ(fake.count("glDrawArrays"), 0);
    EXPECT_EQ(fake.count("glDrawElements"), 0);
    EXPECT_EQ(fake.count("glBeginQuery"), 0);
    EXPECT_TRUE(renderer.shadowCasters.empty());
    EXPECT_TRUE(renderer.glowLights.empty());
    EXPECT_TRUE(renderer.collectLights.empty());
    EXPECT_TRUE(renderer.readLights.empty());
    EXPECT_TRUE(renderer.setRings.empty());
    EXPECT_FALSE(renderer.frameLife.heroPresent);
    EXPECT_FALSE(renderer.frameLife.frustumBuilt);
    EXPECT_FALSE(renderer.frameLife.rtActive);
    EXPECT_EQ(renderer.frameQuality, 4);
    // The frame ends on the whole frame with no vertex array bound.
    EXPECT_EQ(viewports().back(), (std::vector<double>{0, 0, 1000, 700}));
    EXPECT_TRUE(called("glBindVertexArray", {0}));
}

TEST_F(WorldFrameFake, ClearColourFromFogRendererOrMap) {
    start();
    struct Case {
        bool fog;
        float clear[3];
        bool world;
        int map;
        std::vector<double> expected;
    };
    // The rows fix an order of precedence: fog first, then a renderer colour that is not black,
    // then the colour of a loaded map, then black. Map 10's colour is (3, 25, 44) / 256, for
    // example 25 / 256 = 0.09765625. Without a loaded world the map number is ignored, as the
    // first row shows.
    const Case cases[] = {
        {false, {0, 0, 0}, false, 10, {0, 0, 0, 1}},
        {false, {0, 0, 0}, true, 10, {0.01171875, 0.09765625, 0.171875, 1}},
        {false, {0.5f, 0.25f, 0}, true, 10, {0.5, 0.25, 0, 1}},
        {true, {0, 0, 0}, true, 10, {0.7f, 0.75f, 0.8f, 1}},  // fog wins over the map's colour
        {false, {0, 0, 0}, true, 1, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        renderer.options.fogEnabled = c.fog;
        // `c.clear` is a true array member, so sizeof gives all three floats and not the size of a
        // pointer.
        std::memcpy(renderer.options.clearColour, c.clear, sizeof c.clear);
        renderer.mapLife.loadedMap.set = c.world;
        renderer.mapLife.loadedMap.number = c.map;
        fake.clearCalls();
        renderer.renderScene(Camera{}, SceneFrame{});
        ASSERT_EQ(fake.count("glClearColor"), 1);
        std::vector<double> args = fake.named("glClearColor")[0].args;
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(args[i], c.expected[i], 1e-7) << c.map << " " << i;
    }
}

TEST_F(WorldFrameFake, FreeCameraViewports) {
    start(1000, 700);
    Camera camera;
    SceneFrame frame;
    renderer.renderScene(camera, frame);
    // Index 1 is the viewport of the world view. The frame sets another one before it and returns
    // to the whole window at the end.
    EXPECT_EQ(viewports()[1], (std::vector<double>{0, 0, 1000, 700}));  // not free: the whole frame

    camera.freeMode = true;
    fake.clearCalls();
    renderer.renderScene(camera, frame);
    // The bar takes 700 x 48 / 480 = 70 pixels, which leaves 630. The width is that of a 4:3
    // picture of the full height: 700 x 4 / 3 = 933.3, cut to 933.
    EXPECT_EQ(viewports()[1], (std::vector<double>{0, 70, 933, 630}));  // the HUD bar keeps 48 lines of 480

    frame.fullWidthView = true;
    fake.clearCalls();
    renderer.renderScene(camera, frame);
    // The full-width flag changes the width alone; the bar below still keeps its 70 pixels.
    EXPECT_EQ(viewports()[1], (std::vector<double>{0, 70, 1000, 630}));
    EXPECT_EQ(renderer.frameLife.viewport, (WorldViewport{0, 70, 1000, 630}));
    EXPECT_EQ(viewports().back(), (std::vector<double>{0, 0, 1000, 700}));
}

// On a window narrower than 4:3 the gothic bar is fitted to the width: the
// view reaches down to 48 of its units (a 640th of the width each), not to
// 48 480ths of the height.
TEST_F(WorldFrameFake, AFullWidthViewOnATallWindowReachesDownToTheBar) {
    start(720, 1600);
    Camera camera;
    camera.freeMode = true;
    SceneFrame frame;
    frame.fullWidthView = true;
    renderer.renderScene(camera, frame);
    // One unit is 720 / 640 = 1.125 pixels, so the bar takes 48 x 1.125 = 54 and the view keeps
    // 1600 - 54 = 1546. Measured by the height it would have lost 160.
    EXPECT_EQ(viewports()[1], (std::vector<double>{0, 54, 720, 1546}));
}

TEST_F(WorldFrameFake, PlanarShadowOpacityByMap) {
    start();
    const std::vector<Renderer::ShadowCaster> casters = {oneTriangleCaster()};
    const GLuint flat = renderer.flatProgram;

    renderer.drawPlanarShadows(M4{}, 7, casters);
    auto colour = uniformSets(flat, "uColor", "glUniform4f");
    ASSERT_EQ(colour.size(), 1u);
    // Map 7 draws its shadows at 0.2 opacity, which needs blending; map 0 below draws them at 1.0
    // and must leave blending off.
    EXPECT_NEAR(colour[0][4], 0.2, 1e-7);
    EXPECT_TRUE(called("glEnable", {GL_BLEND}));
    EXPECT_TRUE(called("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(uniformSets(flat, "uProj", "glUniform3f")[0],
              (std::vector<double>{static_cast<double>(fake.uniformLocation(flat, "uProj")), 2000, 4000, 5}));
    // Index 0 is the uniform's location, so index 1 is the x of the caster's translation, 100.
    EXPECT_EQ(uniformSets(flat, "uOrigin", "glUniform3f")[0][1], 100);
    // One streamed draw of the triangle; the empty mesh draws nothing.
    ASSERT_EQ(fake.count("glDrawArrays"), 1);
    EXPECT_EQ(fake.named("glDrawArrays")[0].args, (std::vector<double>{GL_TRIANGLES, 0, 3}));
    auto drawn = fake.drawnVertexBytes(sizeof(ModelVertex));
    ASSERT_EQ(drawn.size(), 1u);
    // Three vertices of 32 bytes each.
    EXPECT_EQ(drawn[0].size(), 96u);
    EXPECT_EQ(drawn[0], casterBytes(casters[0].meshes[0]));
    auto uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[3], GL_STREAM_DRAW);
    const auto sequence = fake.sequence();
    // Depth writes are off while the shadows are drawn and must be on again afterwards, or later
    // passes and the next depth clear would have no effect on the depth buffer.
    EXPECT_EQ(fake.named("glDepthMask").front().args[0], GL_FALSE);
    EXPECT_EQ(fake.named("glDepthMask").back().args[0], GL_TRUE);
    EXPECT_EQ(sequence.back(), "glDisable");

    fake.clearCalls();
    renderer.drawPlanarShadows(M4{}, 0, casters);
    colour = uniformSets(flat, "uColor", "glUniform4f");
    EXPECT_EQ(colour[0][4], 1.0);
    EXPECT_FALSE(called("glEnable", {GL_BLEND}));  // opaque black, no blending
    EXPECT_TRUE(called("glDisable", {GL_BLEND}));

    fake.clearCalls();
    renderer.drawPlanarShadows(M4{}, 30, casters);
    // Map 30 differs in the first projection value: 2500 where map 7 has 2000.
    EXPECT_EQ(uniformSets(flat, "uProj", "glUniform3f")[0][1], 2500);
}

TEST_F(WorldFrameFake, StreamingSlotsAreReusedEveryFrame) {
    start();
    // Any value other than 0 would do: it makes the reset at the frame's start visible.
    renderer.streamSlotCounter = 5;
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(renderer.streamSlotCounter, 0u);
    const Renderer::ShadowCaster caster = oneTriangleCaster();
    const std::vector<Renderer::ShadowCaster> casters = {caster, caster};
    // Mixes both users of streamed vertices, direct triangles and planar shadows, outside
    // renderScene, so the slot counter is reset only by the renderScene calls between the rounds.
    auto drawFrame = [&] {
        for (int i = 0; i < 2; ++i) renderer.drawStreamedTriangles(caster.meshes[0].vertices);
        renderer.drawPlanarShadows(M4{}, 0, casters);
    };
    drawFrame();
    EXPECT_EQ(renderer.streamSlots.size(), 2u);
    // The sizes after the first round are the reference. An identical second round must add no
    // slot, vertex array or buffer; otherwise GL objects would pile up with every frame.
    const size_t vertexArrays = renderer.glObjects.vertexArrays.size();
    const size_t buffers = renderer.glObjects.buffers.size();
    renderer.renderScene(Camera{}, SceneFrame{});
    drawFrame();
    EXPECT_EQ(renderer.streamSlots.size(), 2u);
    EXPECT_EQ(renderer.glObjects.vertexArrays.size(), vertexArrays);
    EXPECT_EQ(renderer.glObjects.buffers.size(), buffers);
}

TEST_F(WorldFrameFake, FlaresBlendAdditiveOnlyWhenAsked) {
    start();
    FlareDraw bright;
    bright.position = {10, 20, 30};
    bright.size = 4;
    bright.texture = "Effect/Flare.OZJ";
    bright.additive = true;
    bright.color[3] = 0.5f;
    FlareDraw plain = bright;
    plain.additive = false;
    // The two flares differ only in their blending, so they need two draws even though they share
    // a texture, and they keep their order.
    renderer.drawFlares({bright, plain}, M4{}, M4{});  // an identity view: right is x, up is y

    std::vector<std::vector<double>> blends;
    for (const GlCall& c : fake.named("glBlendFunc")) blends.push_back(c.args);
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0], (std::vector<double>{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_EQ(blends[1], (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    ASSERT_EQ(fake.count("glDrawArrays"), 2);
    const auto uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 2u);
    // Two triangles make 6 vertices, each of 11 floats of 4 bytes: 264 bytes.
    ASSERT_EQ(uploads[0].data.size(), 6u * 11 * 4);
    EXPECT_EQ(uploads[0].args[3], GL_DYNAMIC_DRAW);
    float v[66];
    std::memcpy(v, uploads[0].data.data(), sizeof v);
    // Corner 0 at (-1, -1) with texture (0, 1), corner 2 at (1, 1) with (1, 0).
    const float first[11] = {8, 18, 30, 0, 0, 0, 1, 1, 1, 1, 0.5f};
    const float third[11] = {12, 22, 30, 0, 0, 1, 0, 1, 1, 1, 0.5f};
    for (int i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(v[i], first[i]) << i;
        EXPECT_FLOAT_EQ(v[22 + i], third[i]) << i;
    }
    EXPECT_EQ(fake.named("glDepthMask").back().args[0], GL_TRUE);
    EXPECT_TRUE(called("glDisable", {GL_BLEND}));
}

TEST_F(WorldFrameFake, BannerUploadsOnlyConsistentNewVersions) {
    start();
    SceneFrame frame;
    frame.bannerWidth = 2;
    frame.bannerHeight = 2;
    frame.bannerPixels = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF123456};
    frame.bannerVersion = 1;
    renderer.renderScene(Camera{}, frame);
    const GLuint banner = renderer.bannerTexture;
    EXPECT_NE(banner, 0u);
    // The banner has a texture of its own and does not fall back on the shared white one.
    EXPECT_NE(banner, renderer.whiteTexture);
    EXPECT_EQ(fake.count("glGenTextures"), 1);
    EXPECT_EQ(renderer.bannerVersion, 1u);

    fake.clearCalls();
    renderer.renderScene(Camera{}, frame);  // same version: nothing
    EXPECT_EQ(fake.count("glTexImage2D"), 0);

    frame.bannerVersion = 2;
    fake.clearCalls();
    renderer.renderScene(Camera{}, frame);  // replaced in place
    EXPECT_EQ(fake.count("glGenTextures"), 0);
    EXPECT_TRUE(called("glBindTexture", {GL_TEXTURE_2D, static_cast<double>(banner)}));
    EXPECT_TRUE(called("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
    ASSERT_EQ(fake.count("glTexImage2D"), 1);
    // The fourth argument of glTexImage2D is the width.
    EXPECT_EQ(fake.named("glTexImage2D")[0].args[3], 2);
    EXPECT_EQ(fake.count("glGenerateMipmap"), 1);

    frame.bannerVersion = 3;
    frame.bannerWidth = 3;  // 3 x 2 is not the pixel count
    fake.clearCalls();
    renderer.renderScene(Camera{}, frame);
    EXPECT_EQ(fake.count("glTexImage2D"), 0);
    // The rejected version is not recorded: the renderer stays at version 2 with the old texture,
    // although the frame said 3.
    EXPECT_EQ(renderer.bannerVersion, 2u);
    EXPECT_EQ(renderer.bannerTexture, banner);
}

TEST_F(WorldFrameFake, FrameValuesHeroAndModelProgram) {
    start();
    renderer.options.modelBrightness = 1.5f;
    SceneFrame frame;
    frame.time = 12.5f;
    frame.quality = 9;
    frame.strongWind = 1;
    frame.weatherKind = 3;
    frame.models.resize(3);
    frame.models[0].isHero = true;
    frame.models[0].position = {1, 2, 3};
    frame.models[1].isHero = true;
    frame.models[1].position = {4, 5, 6};  // the last hero record wins
    frame.models[2].position = {7, 8, 9};
    renderer.renderScene(Camera{}, frame);
    EXPECT_EQ(renderer.frameTime, 12.5f);
    // Quality is clamped to 0..4: 9 becomes 4 here, and -2 becomes 0 below.
    EXPECT_EQ(renderer.frameQuality, 4);
    EXPECT_TRUE(renderer.frameLife.heroPresent);
    EXPECT_EQ(renderer.frameLife.heroPosition, V3(4, 5, 6));
    EXPECT_EQ(renderer.frameLife.strongWind, 1);
    EXPECT_EQ(renderer.frameLife.weatherKind, 3);
    const GLuint model = renderer.modelProgram;
    EXPECT_EQ(uniformSets(model, "uBright", "glUniform1f")[0][1], 1.5);
    EXPECT_EQ(uniformSets(model, "uFog", "glUniform4f")[0],
              (std::vector<double>{static_cast<double>(fake.uniformLocation(model, "uFog")), 3500, 9000, 0, 0}));

    frame.quality = -2;
    // Without models the hero must vanish: his presence is worked out anew for each frame and not
    // carried over.
    frame.models.clear();
    renderer.renderScene(Camera{}, frame);
    EXPECT_EQ(renderer.frameQuality, 0);
    EXPECT_FALSE(renderer.frameLife.heroPresent);
}

// Both conditions are needed, a loaded map and ground culling. The last step also shows that the
// flag falls back to false after a frame that had set it.
TEST_F(WorldFrameFake, GroundFrustumOnlyWithAWorldAndCulling) {
    start();
    SceneFrame frame;
    renderer.renderScene(Camera{}, frame);
    EXPECT_FALSE(renderer.frameLife.frustumBuilt);
    renderer.mapLife.loadedMap.set = true;
    renderer.renderScene(Camera{}, frame);
    EXPECT_TRUE(renderer.frameLife.frustumBuilt);
    frame.groundCulling = false;
    renderer.renderScene(Camera{}, frame);
    EXPECT_FALSE(renderer.frameLife.frustumBuilt);
}

TEST_F(WorldFrameFake, CollectedLightTurnsOverEveryFrame) {
    start();
    SceneFrame frame;
    frame.dynamicLights = {{100, 200, 3, 1, 0, 0}, {300, 400, 2, 0, 1, 0}};
    for (bool world : {false, true}) {
        renderer.mapLife.loadedMap.set = world;
        // Two lights over three frames: a list that was never emptied would hold six by the end.
        for (int i = 0; i < 3; ++i) renderer.renderScene(Camera{}, frame);
        EXPECT_EQ(renderer.collectLights.size(), 2u) << world;
        EXPECT_EQ(renderer.readLights.size(), 2u) << world;
    }
    // Lights are still collected when objects are not drawn, and in the order given.
    renderer.options.drawObjects = false;
    renderer.renderScene(Camera{}, frame);
    EXPECT_EQ(renderer.collectLights.size(), 2u);
    EXPECT_EQ(renderer.collectLights[1].x, 300.0f);
}

TEST_F(WorldFrameFake, RipplesGoToTheWaterAtHalfCells) {
    start();
    std::vector<std::vector<int>> added;
    // Takes the place of the water's own function, so the ripples are recorded instead of moving
    // any water.
    renderer.mapLife.water.addRipple = [&](int x, int y, int rx, int ry, int strength, int a, int b) {
        added.push_back({x, y, rx, ry, strength, a, b});
    };
    SceneFrame frame;
    frame.ripples = {{3, 4, 5, 6}, {10, 0, 2, 1}};
    renderer.renderScene(Camera{}, frame);
    ASSERT_EQ(added.size(), 2u);
    // Random values from the water generator, seeded 2718.
    EXPECT_EQ(added[0], (std::vector<int>{6, 8, 5, 5, 6, 8914, 25600}));
    EXPECT_EQ(added[1], (std::vector<int>{20, 0, 2, 2, 1, 13880, 1595}));
}

TEST_F(WorldFrameFake, SandOverlayDrawsTwoScaledLayers) {
    start(1280, 960);
    SceneFrame frame;
    frame.sandOverlay = true;
    frame.time = 12.345f;
    renderer.renderScene(Camera{}, frame);
    const auto uploads = fake.drawnVertexBytes(32);
    ASSERT_EQ(uploads.size(), 2u);  // one batch per layer texture
    // Six vertices of 8 floats, so vertex 2 starts at v[16]. Only the first layer's values are
    // checked.
    float v[48];
    ASSERT_EQ(uploads[0].size(), sizeof v);
    std::memcpy(v, uploads[0].data(), sizeof v);
    // Vertex 0: (x, y, u, v, r, g, b, a); vertex 2: the far corner.
    EXPECT_FLOAT_EQ(v[0], 0);
    EXPECT_FLOAT_EQ(v[1], 0);
    // The texture scrolls with time: 12.345 x 0.2 = 2.469. The far corner lies 0.3 further on, at
    // 2.769.
    EXPECT_NEAR(v[2], 2.469f, 1e-3f);
    EXPECT_FLOAT_EQ(v[4], 77.0f / 255);
    EXPECT_FLOAT_EQ(v[6], 64.0f / 255);
    EXPECT_FLOAT_EQ(v[7], 1);
    EXPECT_FLOAT_EQ(v[16], 1280);
    EXPECT_FLOAT_EQ(v[17], 870);
    EXPECT_NEAR(v[18], 2.769f, 1e-3f);
    EXPECT_FLOAT_EQ(v[19], 0.3f);
}

TEST_F(WorldFrameFake, GpuTimingOfTheWholeFrame) {
    // Set before start(), so the value is in place when the renderer is initialised.
    EnvGuard::set("OVIRA_MEDIR_GPU", "1");
    start();
    testing::internal::CaptureStdout();
    // The fifth frame reads the first result, so 123 frames give 119, one short of the 120 that
    // make a report. The next frame reads the 120th and prints the line.
    for (int i = 0; i < 123; ++i) renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fake.count("glGenQueries"), 1);
    EXPECT_EQ(fake.count("glBeginQuery"), 123);
    EXPECT_EQ(fake.count("glEndQuery"), 123);
    // Results are read four frames after their query began.
    EXPECT_EQ(fake.count("glGetQueryObjectui64v"), 119);
    testing::internal::CaptureStdout();
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GPU renderScene media=0.000 ms (120 quadros)\n");
    EXPECT_EQ(fake.named("glBeginQuery")[0].args[0], GL_TIME_ELAPSED);
}

TEST_F(WorldFrameFake, GpuTimingStaysOffWithoutItsPassesOrEntryPoints) {
    struct Case {
        const char* value;  // null: unset
        const char* hidden;
    };
    const Case cases[] = {
        {nullptr, ""},
        {"pos", ""},  // post mode without post-processing: no query
        {"0", ""},
        {"sim", ""},
        {"1", "glGetQueryObjectui64v"},
    };
    for (const Case& c : cases) {
        // Every case has its own fake and renderer, so neither recorded calls nor timing state
        // pass from one to the next.
        FakeGl localFake;
        localFake.hidden.insert(c.hidden);
        Renderer local;
        if (c.value) {
            EnvGuard::set("OVIRA_MEDIR_GPU", c.value);
        } else {
            // The variable may still hold a value from outside the test, so the unset case has to
            // remove it explicitly.
            unsetenv("OVIRA_MEDIR_GPU");
        }
        ASSERT_TRUE(local.init(&FakeGl::getProc, RendererOptions{}));
        testing::internal::CaptureStdout();
        // More than the 124 frames after which the test above gets its report, so silence here
        // means that timing is off and not merely waiting.
        for (int i = 0; i < 130; ++i) local.renderScene(Camera{}, SceneFrame{});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << (c.value ? c.value : "unset");
        EXPECT_EQ(localFake.count("glBeginQuery"), 0) << (c.value ? c.value : "unset");
        EXPECT_EQ(localFake.count("glEndQuery"), 0);
    }
}

}  // namespace
