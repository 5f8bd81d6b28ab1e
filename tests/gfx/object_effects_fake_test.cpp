// The placed-object effects, the placed-object pass and the renderer's
// particle clocks through the recording fake driver: emission and its
// billboards on a small map-0 world, roof fading and culling counters, the
// two fixed-step clocks, ground-item sparkles and sprite conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/bmd.h"
#include "gfx/render/billboard_quads.h"
#include "gfx/render/renderer.h"
#include "gfx/world/world.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using Billboard = Renderer::Billboard;

Image plainImage(int width, int height, bool tga) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    image.fromTga = tga;
    return image;
}

struct ObjectEffectsFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;
    ovira::data::World mapZero;
    std::vector<std::string> reads;

    void SetUp() override {
        RendererOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        // Effect images are 32 x 32; "Effect/blend.tga" carries alpha; any
        // other path is missing.
        renderer.imageLoader = [this](const std::string& path, Image& out) {
            reads.push_back(path);
            if (path == "Effect/Fire01.jpg" || path == "Effect/Shiny01.jpg" || path == "Effect/spark.jpg") {
                out = plainImage(32, 32, false);
                return true;
            }
            if (path == "Effect/blend.tga") {
                out = plainImage(64, 16, true);
                return true;
            }
            return false;
        };
        mapZero.map = 0;
        renderer.mapLife.world = &mapZero;
        renderer.mapLife.loadedMap.set = true;
        renderer.mapLife.loadedMap.number = 0;
        fake.clearCalls();
    }

    // A placed object of `type` at (x, y) with no turn and scale 1.
    void place(int type, float x, float y) {
        Placed p;
        p.type = type;
        p.position = {x, y, 0};
        p.model = headingMatrix(p.position, 0.0f, 1.0f);
        mapZero.placed.push_back(p);
    }

    // A loaded object model with one triangle mesh (or none), so that no
    // model file is read.
    Renderer::GpuModel& model(int type, bool withMesh) {
        Renderer::GpuModel built;
        built.hasMeshes = 1;
        built.objectType = type;
        if (withMesh) {
            Renderer::GpuMesh mesh;
            mesh.vertexArray = 77;
            mesh.vertexCount = 3;
            mesh.texture = 5;
            built.meshes.push_back(mesh);
        }
        return renderer.mapLife.objectModels[type] = built;
    }

    // One placed-object pass at time t, with ground culling off.
    int frameAt(float t, V3 target, const SceneFrame& frame = noCulling()) {
        renderer.frameTime = t;
        Camera camera;
        camera.target = target;
        return renderer.drawPlacedObjects(camera, M4{}, frame);
    }

    static SceneFrame noCulling() {
        SceneFrame frame;
        frame.groundCulling = false;
        return frame;
    }
};

// The emission draws of one call, replayed from the emitter's rule: one
// chance draw per step (1 in 2), then the three spread draws and the fire's
// sub-type, speed, scale (sub-type 0 only) and colour draws.
int expectedFireParticles(int64_t ms, uint32_t objectIndex, int steps) {
    uint32_t state = static_cast<uint32_t>(ms) * 0xC2B2AE3Du ^ objectIndex * 0x85EBCA77u;
    auto draw = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int emitted = 0;
    for (int s = 0; s < steps; ++s) {
        if (draw() % 2 != 0) continue;
        draw(), draw(), draw();
        const uint32_t subType = draw() & 3;
        draw();
        if (subType == 0) draw();
        draw();
        ++emitted;
    }
    return emitted;
}

TEST_F(ObjectEffectsFake, FireLampOnMapZeroThrowsFireParticlesAndBillboards) {
    place(50, 5000, 5000);
    Renderer::GpuModel& lamp = model(50, false);
    lamp.emitters = objectEmitters(0, 50);
    ASSERT_EQ(lamp.emitters.size(), 1u);

    EXPECT_EQ(frameAt(10.0f, {5000, 5000, 0}), 0);  // the clock starts here
    EXPECT_TRUE(renderer.mapLife.objectParticles.empty());
    EXPECT_EQ(frameAt(10.21f, {5000, 5000, 0}), 5);
    const int first = expectedFireParticles(10210, 0, 5);
    ASSERT_EQ(renderer.mapLife.objectParticles.size(), static_cast<size_t>(first));
    ASSERT_GT(first, 0);
    const float startY = renderer.mapLife.objectParticles[0].position.y;
    for (const auto& p : renderer.mapLife.objectParticles) {
        EXPECT_EQ(p.kind, 5);
        EXPECT_EQ(p.life, 24);
        EXPECT_EQ(p.cells, 4);
        // Emitted 200 above the lamp, spread by at most 8 each way.
        EXPECT_NEAR(p.position.z, 200.0f, 8.0f);
    }
    // The fire also lights the ground: one flickering lamp of range 4.
    bool fireLight = false;
    for (const DynamicLight& light : renderer.collectLights) fireLight |= light.range == 4.0f;
    EXPECT_TRUE(fireLight);

    EXPECT_EQ(frameAt(10.25f, {5000, 5000, 0}), 1);
    const int second = expectedFireParticles(10250, 0, 1);
    EXPECT_EQ(renderer.mapLife.objectParticles.size(), static_cast<size_t>(first + second));
    // Fire travels against the lamp's Y axis: speed is negative along +y.
    EXPECT_LT(renderer.mapLife.objectParticles[0].position.y, startY);

    renderer.billboards.clear();
    renderer.gatherBillboards(Camera{});
    ASSERT_EQ(renderer.billboards.size(), renderer.mapLife.objectParticles.size());
    for (const Billboard& b : renderer.billboards) {
        EXPECT_FLOAT_EQ(b.uSize, 0.25f);
        EXPECT_EQ(billboardRenderMode(b), 3);
        EXPECT_NE(b.texture, 0u);
    }
}

// The weather of map 0: every one of its 80 slots holds a falling leaf
// after the first step, each drawn as a small turned quad with the map's
// leaf picture; another map starts with no weather of its own.
TEST_F(ObjectEffectsFake, MapZeroKeepsItsLeavesFallingAndDrawsThem) {
    renderer.imageLoader = [](const std::string& path, Image& out) {
        if (path != "World1/leaf01.tga") return false;
        out = plainImage(16, 16, true);
        return true;
    };
    renderer.frameTime = 10.0f;
    renderer.advanceParticles({5000, 5000, 0}, {5000, 4000, 800});
    renderer.frameTime = 10.21f;
    EXPECT_EQ(renderer.advanceParticles({5000, 5000, 0}, {5000, 4000, 800}), 5);
    ASSERT_EQ(renderer.mapLife.weatherDrops.size(), 80u);
    for (const WeatherDrop& drop : renderer.mapLife.weatherDrops) {
        EXPECT_TRUE(drop.live);
        EXPECT_EQ(drop.kind, 100);
        EXPECT_NEAR(drop.pos.x, 5000, 900);
    }
    renderer.billboards.clear();
    renderer.gatherBillboards(Camera{});
    ASSERT_EQ(renderer.billboards.size(), 80u);
    EXPECT_EQ(renderer.billboards[0].oriented, 1);
    EXPECT_EQ(billboardRenderMode(renderer.billboards[0]), 6);

    renderer.mapLife.loadedMap.number = 1;
    renderer.frameTime = 10.25f;
    renderer.advanceParticles({5000, 5000, 0}, {5000, 4000, 800});
    EXPECT_TRUE(renderer.mapLife.weatherDrops.empty());
}

TEST_F(ObjectEffectsFake, GroupedPeriodAndOnceEmittersDecideAsTheirRulesSay) {
    place(1, 0, 0);
    renderer.frameTime = 4.6f;
    renderer.advanceParticles({}, {});  // sizes the per-object state
    Renderer::GpuModel& prop = model(1, false);
    ObjectEmitter grouped;
    grouped.texture = "Effect/spark.jpg";
    grouped.chance = 3;
    grouped.group = 5;
    ObjectEmitter partner = grouped;
    partner.subType = 1;
    ObjectEmitter periodic;
    periodic.texture = "Effect/spark.jpg";
    periodic.period = 5000;
    periodic.subType = 2;
    ObjectEmitter once;
    once.texture = "Effect/spark.jpg";
    once.once = 1;
    once.subType = 3;
    prop.emitters = {grouped, partner, periodic, once};

    auto countOf = [this](int subType) {
        return std::count_if(renderer.mapLife.objectParticles.begin(), renderer.mapLife.objectParticles.end(),
                             [subType](const auto& p) { return p.subType == subType; });
    };
    // At 4600 ms (above 4500 of a 5000 ms period) the periodic one emits
    // every step; the once emitter only while its flag is clear.
    renderer.emitObjectParticles(prop, mapZero.placed[0], 0, 12);
    EXPECT_EQ(countOf(2), 12);
    EXPECT_EQ(countOf(3), 1);
    // The two grouped emitters share one draw a step: both or neither.
    EXPECT_EQ(countOf(0), countOf(1));
    EXPECT_GT(countOf(0), 0);
    EXPECT_LT(countOf(0), 12);

    renderer.frameTime = 5.2f;  // 200 ms into the next period
    renderer.mapLife.objectParticles.clear();
    renderer.emitObjectParticles(prop, mapZero.placed[0], 0, 3);
    EXPECT_EQ(countOf(2), 0);
    EXPECT_EQ(countOf(3), 0);
    renderer.mapLife.objectCloudAlive[0] = 0;
    renderer.emitObjectParticles(prop, mapZero.placed[0], 0, 3);
    EXPECT_EQ(countOf(3), 1);
}

TEST_F(ObjectEffectsFake, RoofFadesOutBelowTheCutOffAndClimbsBack) {
    place(125, 5050, 5050);
    model(125, true);
    mapZero.terrain.layers.layer1.assign(256 * 256, 0);
    mapZero.terrain.layers.layer1[50 * 256 + 50] = 4;  // the roof tile under the target

    frameAt(1.0f, {5050, 5050, 0});
    EXPECT_LT(renderer.mapLife.objectFades[0], 0.01f);
    EXPECT_EQ(renderer.frameLife.drawnObjects, 0u);
    EXPECT_EQ(renderer.frameLife.culledObjects, 0u);
    EXPECT_EQ(fake.count("glDrawArrays"), 0);

    // Off the roof for 1/25 s: 10 % of the gap back (1 - 0.9 x (1 - 0.9^100)).
    frameAt(1.04f, {6050, 5050, 0});
    EXPECT_NEAR(renderer.mapLife.objectFades[0], 0.1000239f, 1e-4f);
    EXPECT_EQ(renderer.frameLife.drawnObjects, 1u);
    ASSERT_EQ(renderer.translucentObjects.size(), 1u);
    EXPECT_NEAR(renderer.translucentObjects[0].opacity, 0.1000239f, 1e-4f);
    EXPECT_EQ(fake.count("glDrawArrays"), 0);  // drawn later, with the translucent list
}

TEST_F(ObjectEffectsFake, DistanceCullingKeepsTheFarDistanceItself) {
    renderer.options.farDistance = 6000.0f;
    place(1, 6000, 0);  // exactly at the far distance from the target
    place(1, 6001, 0);  // one unit further
    place(1, 0, 6000);
    model(1, true);
    frameAt(1.0f, {0, 0, 0});
    EXPECT_EQ(renderer.frameLife.drawnObjects, 2u);
    EXPECT_EQ(renderer.frameLife.culledObjects, 1u);
    EXPECT_EQ(fake.count("glDrawArrays"), 2);
}

TEST_F(ObjectEffectsFake, VisibilityOverrideKeepsEffectsOrDrawsEffectsOnlyModels) {
    place(1, 100, 100);
    place(2, 200, 200);
    model(1, true);
    model(2, true).rule.effectsOnly = 1;
    SceneFrame frame = noCulling();
    frame.objectVisibility = {0, 1};
    frameAt(1.0f, {0, 0, 0}, frame);
    // Only the effects-only model, forced visible, is drawn.
    ASSERT_EQ(fake.count("glDrawArrays"), 1);
    EXPECT_EQ(fake.named("glBindVertexArray").back().args[0], 77);
    EXPECT_EQ(renderer.frameLife.drawnObjects, 1u);
}

TEST_F(ObjectEffectsFake, HalfFadedObjectRunsNoEffectsThatFrame) {
    place(125, 5050, 5050);
    Renderer::GpuModel& roof = model(125, true);
    roof.emitters = objectEmitters(0, 50);
    mapZero.terrain.layers.layer1.assign(256 * 256, 0);
    frameAt(1.0f, {5000, 5000, 0});
    EXPECT_FALSE(renderer.collectLights.empty());  // drawn in full: the fire lights the ground
    renderer.mapLife.objectFades[0] = 0.5f;
    frameAt(1.0f, {5000, 5000, 0});  // no time passed: the fade stays at 0.5
    EXPECT_EQ(renderer.translucentObjects.size(), 1u);
    EXPECT_TRUE(renderer.collectLights.empty());
    EXPECT_TRUE(renderer.mapLife.objectParticles.empty());
}

TEST_F(ObjectEffectsFake, FloatingSeaObjectsThrowAFlatShadeAndGetTheirStoredLight) {
    mapZero.map = 24;
    renderer.mapLife.loadedMap.number = 24;
    place(15, 100, 100);
    mapZero.placed[0].light = {0.25f, 0.5f, 0.75f};
    // With a whole tile grid the pass lights objects from the terrain.
    mapZero.terrain.layers.layer1.assign(256 * 256, 0);
    place(1, 200, 200);  // neither rides the water nor takes the caustic
    model(15, true);
    model(1, true);
    frameAt(1.0f, {0, 0, 0});
    const double proj = fake.uniformLocation(renderer.flatProgram, "uProj");
    const double light = fake.uniformLocation(renderer.modelProgram, "uLight");
    int shades = 0, storedLight = 0;
    for (const auto& c : fake.named("glUniform3f")) {
        shades += c.args == std::vector<double>{proj, 2000, 4000, 5};
        storedLight += c.args == std::vector<double>{light, 0.25, 0.5, 0.75};
    }
    EXPECT_EQ(shades, 1);
    EXPECT_EQ(storedLight, 1);
    // Each model drawn once, the floating one once more as its shade.
    EXPECT_EQ(fake.count("glDrawArrays"), 3);
    EXPECT_EQ(fake.named("glUseProgram").back().args[0], renderer.modelProgram);
}

TEST_F(ObjectEffectsFake, SeaObjectsTakeTheCausticOverlayAndTheSecondMeshPulses) {
    mapZero.map = 25;
    renderer.mapLife.loadedMap.number = 25;
    renderer.imageLoader = [](const std::string& path, Image& out) {
        if (path != "Object8/wt00.jpg") return false;
        out = plainImage(8, 8, false);
        return true;
    };
    // Type 34 with meshes 0 and 1 (vertex arrays 77 and 78); type 0 takes
    // the caustics; a one-mesh type 34 has nothing to pulse.
    place(34, 100, 100);
    Renderer::GpuModel& pulsing = model(34, true);
    Renderer::GpuMesh second = pulsing.meshes[0];
    second.vertexArray = 78;
    second.meshIndex = 1;
    pulsing.meshes.push_back(second);
    place(0, 300, 300);
    model(0, true).meshes[0].vertexArray = 90;
    frameAt(1.0f, {0, 0, 0});

    std::vector<double> drawnArrays;
    GLuint boundArray = 0;
    for (const auto& c : fake.calls) {
        if (c.name == "glBindVertexArray") boundArray = static_cast<GLuint>(c.args[0]);
        if (c.name == "glDrawArrays") drawnArrays.push_back(boundArray);
    }
    // 34 (a caustic type too): both meshes, both again under the caustic
    // picture, then mesh 1 once more as its pulse; 0: its mesh and its
    // caustic overlay.
    EXPECT_EQ(drawnArrays, (std::vector<double>{77, 78, 77, 78, 78, 90, 90}));

    // The pulse and the overlay are lit by 0.3 + 0.1 sin(2) = 0.39093 at
    // 1000 ms; the pulse is an additive chrome sheen (texture coordinate
    // mode 4) that the pass switches off again; the overlay is 30 % opaque.
    const double light = fake.uniformLocation(renderer.modelProgram, "uLight");
    int pulsed = 0;
    for (const auto& c : fake.named("glUniform3f")) {
        pulsed += c.args[0] == light && std::abs(c.args[1] - 0.39093) < 1e-4 && c.args[1] == c.args[2] &&
                  c.args[2] == c.args[3];
    }
    EXPECT_EQ(pulsed, 3);  // two overlays and the pulse
    const double uvMode = fake.uniformLocation(renderer.modelProgram, "uUvMode");
    std::vector<double> modes;
    for (const auto& c : fake.named("glUniform1i")) {
        if (c.args[0] == uvMode) modes.push_back(c.args[1]);
    }
    EXPECT_EQ(modes, (std::vector<double>{4, 0}));
    const double alpha = fake.uniformLocation(renderer.modelProgram, "uAlpha");
    int overlays = 0;
    for (const auto& c : fake.named("glUniform1f")) overlays += c.args[0] == alpha && std::abs(c.args[1] - 0.3) < 1e-6;
    EXPECT_EQ(overlays, 2);
    EXPECT_EQ(fake.named("glDepthMask").back().args[0], GL_TRUE);
}

TEST_F(ObjectEffectsFake, ParticleClockTakesFixedStepsWithACatchUpCap) {
    struct Case {
        float time;
        int steps;
    };
    // 0.1 s gives 2 steps; a stall of 51 steps is caught up 25 steps a
    // frame; time going backwards resets the clock.
    const Case cases[] = {{10.0f, 0},  {10.1f, 2}, {12.13f, 25}, {12.13f, 25},
                          {12.13f, 1}, {12.13f, 0}, {5.0f, 0},   {5.1f, 2}};
    renderer.mapLife.world = nullptr;
    for (const Case& c : cases) {
        renderer.frameTime = c.time;
        const uint32_t before = renderer.mapLife.particleStepCounter;
        EXPECT_EQ(renderer.advanceParticles({}, {}), c.steps) << c.time;
        EXPECT_EQ(renderer.mapLife.particleStepCounter - before, static_cast<uint32_t>(c.steps)) << c.time;
    }
}

// A new world takes the clock again: the time spent outside the world (on
// the character list, where no world frame runs) is no stall to catch up,
// or the next map's rain and fires would run 25 steps a frame. The same
// world after a stall still catches up.
TEST_F(ObjectEffectsFake, ANewWorldTakesTheParticleClockAgain) {
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "a new world" : "the same world");
        ovira::data::World first, second;
        first.placed.resize(2);
        second.placed.resize(3);
        renderer.mapLife.world = &first;
        renderer.frameTime = 10.0f;
        renderer.advanceParticles({}, {});
        renderer.frameTime = 10.1f;
        ASSERT_EQ(renderer.advanceParticles({}, {}), 2);
        // A minute later the next world frame comes.
        if (fresh) {
            renderer.endMap();
            renderer.mapLife.world = &second;
        }
        renderer.frameTime = 70.1f;
        EXPECT_EQ(renderer.advanceParticles({}, {}), fresh ? 0 : 25);
        renderer.frameTime = 70.2f;
        EXPECT_EQ(renderer.advanceParticles({}, {}), fresh ? 2 : 25);
        renderer.mapLife.world = nullptr;
        renderer.mapLife.particleClock = -1.0f;
    }
}

// The pool's particles are given the ground only when a world is loaded on
// a map that has terrain (not 10 or 132); otherwise they step without one.
TEST_F(ObjectEffectsFake, PoolParticlesStepOnTheGroundOnlyOfAMapWithTerrain) {
    struct Case {
        bool world;
        bool loaded;
        int map;
        bool ground;
    };
    const Case cases[] = {
        {true, true, 0, true},   {true, true, 9, true},    {true, true, 10, false}, {true, true, 11, true},
        {true, true, 132, false}, {true, false, 0, false}, {false, true, 0, false},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.map) + (c.world ? " world" : "") + (c.loaded ? " loaded" : "");
        renderer.mapLife.world = c.world ? &mapZero : nullptr;
        mapZero.map = c.map;
        renderer.mapLife.loadedMap.set = c.loaded;
        renderer.mapLife.loadedMap.number = c.map;
        std::vector<bool> grounds;
        renderer.effectEngine.tick = [&grounds](ParticlePool&, const Renderer::GroundHeight* ground,
                                                const RandomSource&) { grounds.push_back(ground != nullptr); };
        renderer.frameTime = 10.0f;
        renderer.advanceParticles({}, {});
        renderer.frameTime = 10.1f;
        ASSERT_EQ(renderer.advanceParticles({}, {}), 2) << at;
        EXPECT_EQ(grounds, std::vector<bool>(2, c.ground)) << at;
        renderer.effectEngine.tick = nullptr;
    }
}

// A flare on a bone draws only while the bone is in the object's pose; one
// on a bone past the pose is left out, not drawn at some other place.
TEST_F(ObjectEffectsFake, AFlareOnABonePastThePoseIsLeftOut) {
    struct Case {
        int bone;
        size_t drawn;
        V3 at;
    };
    const Case cases[] = {{-1, 1, {110, 200, 30}}, {0, 1, {10, 0, 30}}, {1, 1, {10, 0, 30}}, {2, 0, {}}, {7, 0, {}}};
    for (const Case& c : cases) {
        Renderer::GpuModel model;
        model.boneMatrices.assign(2, M4{});
        ObjectFlare flare;
        flare.bone = c.bone;
        flare.offset = {10, 0, 30};
        flare.texture = "Effect/Shiny01.jpg";
        flare.size = 1;
        flare.colour = {1, 1, 1};
        flare.colourPulse = 0;
        model.flares = {flare};
        Placed placed;
        placed.position = {100, 200, 0};
        placed.model = M4{};
        renderer.billboards.clear();
        renderer.addObjectFlares(model, placed, 0);
        ASSERT_EQ(renderer.billboards.size(), c.drawn) << c.bone;
        if (c.drawn == 0) continue;
        EXPECT_EQ(renderer.billboards[0].position, c.at) << c.bone;
    }
}

TEST_F(ObjectEffectsFake, WindClockTakesAtMostThreeStepsAndResetsAfterAStall) {
    struct Case {
        float time;
        size_t samples;
    };
    // The first frame and any stall over 1 s or step back take one step.
    const Case cases[] = {{10.0f, 1}, {10.1f, 2}, {10.6f, 3}, {12.62f, 1}, {5.0f, 1}, {5.02f, 0}};
    for (const Case& c : cases) {
        renderer.frameTime = c.time;
        renderer.advanceWind();
        EXPECT_EQ(renderer.windSamples.size(), c.samples) << c.time;
        for (float v : renderer.windSamples) {
            EXPECT_GE(v, -0.2f);
            EXPECT_LE(v, 1.0f);
        }
    }
    EXPECT_EQ(renderer.windStepCount, 8);
}

// Six days into a run (150 hours) every fixed-step clock of the renderer
// takes, frame by frame, the steps it takes in the run's first seconds: the
// particles and weather, the cloth's wind, the character list's smoke and
// the login's companion, 25 steps a second. A float of the run's seconds
// steps by 1/16 s by then: the clocks ran at 32 steps a second, or stalled.
TEST_F(ObjectEffectsFake, TheFixedStepClocksStepAlikeSixDaysIntoARun) {
    struct Steps {
        int particles, wind, smoke, companion;
        bool operator==(const Steps&) const = default;
    };
    renderer.mapLife.world = nullptr;
    const auto run = [this](double start) {
        renderer.mapLife.particleClock = renderer.windClock = renderer.selectScene.smokeClock =
            renderer.loginScene.clock = -1.0;
        std::vector<Steps> steps;
        // Frames a little shorter than 1/60 s, so that no frame falls on a
        // step's edge, where rounding alone decides the step.
        for (int frame = 0; frame < 300; ++frame) {
            const double t = start + 0.016666 * frame;
            renderer.frameTime = t;
            Steps s;
            s.particles = renderer.advanceParticles({}, {});
            renderer.advanceWind();
            s.wind = static_cast<int>(renderer.windSamples.size());
            s.smoke = renderer.advanceSelectSmoke(t);
            s.companion = renderer.advanceLoginCompanion(t);
            steps.push_back(s);
        }
        return steps;
    };
    const std::vector<Steps> first = run(10.0);
    const std::vector<Steps> sixDays = run(150.0 * 3600.0 + 10.0);
    ASSERT_EQ(first.size(), sixDays.size());
    int particles = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(sixDays[i], first[i]) << "frame " << i;
        particles += sixDays[i].particles;
    }
    // 299 frames of 0.016666 s: 4.98 s, 124 steps of 0.04 s.
    EXPECT_EQ(particles, 124);
}

// Six days into a run a placed object's animation moves as in its first
// seconds: its frame, (seconds x 25 x its speed) within its keys, follows
// the clock frame by frame. A float of the run's seconds moved it in leaps
// of a third of a key and held it between.
TEST_F(ObjectEffectsFake, APlacedObjectsAnimationFollowsTheClockSixDaysIntoARun) {
    auto animated = std::make_shared<ovira::data::BmdModel>();
    animated->actions.resize(1);
    animated->actions[0].keyCount = 10;
    Renderer::GpuModel model;
    model.animatedModel = animated;
    model.rule.animSpeed = 0.25f;  // 6.25 keys a second
    for (const double start : {10.0, 150.0 * 3600.0}) {
        for (int frame = 0; frame < 60; ++frame) {
            renderer.frameTime = start + 0.016666 * frame;
            renderer.reposeObject(model);
            EXPECT_NEAR(model.lastPoseFrame, std::fmod(renderer.frameTime * 6.25, 10.0), 1e-3)
                << "at " << renderer.frameTime << " s";
        }
    }
}

TEST_F(ObjectEffectsFake, HoveringPuffNeverExpiresAndCloudsHoldWhileTheirObjectEmits) {
    place(1, 0, 0);
    renderer.frameTime = 1.0f;
    renderer.advanceParticles({}, {});  // sizes the per-object state
    Renderer::ObjectParticle puff;
    puff.kind = 2;
    puff.life = 1;
    Renderer::ObjectParticle cloud;
    cloud.kind = 4;
    cloud.owner = 0;
    cloud.life = 1;
    renderer.mapLife.objectParticles = {puff, cloud};
    renderer.mapLife.objectCloudAlive[0] = 1;
    renderer.mapLife.objectLastEmitStep[0] = renderer.mapLife.particleStepCounter;
    renderer.stepParticles(2);
    ASSERT_EQ(renderer.mapLife.objectParticles.size(), 2u);
    EXPECT_EQ(renderer.mapLife.objectParticles[1].life, 50);
    // Unprocessed for more than 2 steps, the cloud counts down and frees the flag.
    renderer.mapLife.objectParticles[1].life = 1;
    renderer.stepParticles(1);
    ASSERT_EQ(renderer.mapLife.objectParticles.size(), 1u);
    EXPECT_EQ(renderer.mapLife.objectParticles[0].kind, 2);
    EXPECT_EQ(renderer.mapLife.objectCloudAlive[0], 0);
}

// The server gives a picked item's id to the next drop, also within one
// batch of frames, where no frame without the item comes between: an item
// under the id at another place is a newcomer and sparkles at once, as one
// under a fresh id does; the same item lying on (its drop hop changes its
// height only) keeps its 48-step rhythm.
TEST_F(ObjectEffectsFake, AnItemUnderAReusedIdSparklesAsANewcomer) {
    struct Case {
        const char* name;
        int32_t id;
        V3 position;
        size_t sparkles;
    };
    const Case cases[] = {
        {"the same item lying on", 7, {100, 100, 0}, 0},
        {"the same item in its hop", 7, {100, 100, 30}, 0},
        {"a newcomer under the id one cell away", 7, {100, 200, 0}, 2},
        {"a newcomer under the id far away", 7, {4000, 100, 0}, 2},
        {"a newcomer under a fresh id", 8, {4000, 100, 0}, 2},
    };
    for (const Case& c : cases) {
        renderer.endMap();
        std::vector<ShiningItem> items(1);
        items[0].itemId = 7;
        items[0].position = {100, 100, 0};
        renderer.shineGroundItems(items, 10);
        const size_t before = renderer.mapLife.objectParticles.size();
        ASSERT_EQ(before, 2u) << c.name;
        items[0].itemId = c.id;
        items[0].position = c.position;
        renderer.shineGroundItems(items, 1);
        EXPECT_EQ(renderer.mapLife.objectParticles.size() - before, c.sparkles) << c.name;
    }
}

TEST_F(ObjectEffectsFake, GroundItemSparklesComeEvery48StepsAndRestartOnDrop) {
    std::vector<ShiningItem> items(1);
    items[0].itemId = 7;
    items[0].position = {100, 100, 0};
    renderer.shineGroundItems(items, 1);
    EXPECT_EQ(renderer.mapLife.objectParticles.size(), 2u);  // sub-types 0 and 1 at once
    renderer.shineGroundItems(items, 47);
    EXPECT_EQ(renderer.mapLife.objectParticles.size(), 2u);
    renderer.shineGroundItems(items, 1);
    EXPECT_EQ(renderer.mapLife.objectParticles.size(), 4u);
    renderer.shineGroundItems({}, 1);  // picked up: its counter goes
    EXPECT_TRUE(renderer.mapLife.groundItemSparkles.empty());
    renderer.shineGroundItems(items, 1);
    EXPECT_EQ(renderer.mapLife.objectParticles.size(), 6u);
    for (const auto& p : renderer.mapLife.objectParticles) {
        EXPECT_EQ(p.kind, 1);
        EXPECT_EQ(p.life, 18);
        // Offset 16..47 on x and z of the unturned item.
        EXPECT_GE(p.position.x, 116.0f);
        EXPECT_LE(p.position.x, 147.0f);
    }
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "Effect/Shiny01.jpg"), 1);
}

TEST_F(ObjectEffectsFake, SpriteConversionSizesAndModes) {
    struct Case {
        const char* texture;
        float size, widthFactor;
        uint8_t alphaBlend;
        int blendMode;
        bool kept;
        float width, height;
        int mode;
    };
    const Case cases[] = {
        {"Effect/spark.jpg", 1.5f, 2.0f, 0, -1, true, 96, 48, 3},
        {"Effect/spark.jpg", 1.0f, 1.0f, 1, -1, true, 32, 32, 2},
        {"Effect/blend.tga", 0.5f, 1.0f, 0, 6, true, 32, 8, 6},
        {"Effect/missing.jpg", 1.0f, 1.0f, 0, -1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SpriteDraw sprite;
        sprite.texture = c.texture;
        sprite.size = c.size;
        sprite.widthFactor = c.widthFactor;
        sprite.alphaBlend = c.alphaBlend;
        sprite.blendMode = c.blendMode;
        Billboard b;
        ASSERT_EQ(renderer.spriteBillboard(sprite, b), c.kept) << c.texture;
        if (!c.kept) continue;
        EXPECT_FLOAT_EQ(b.width, c.width) << c.texture;
        EXPECT_FLOAT_EQ(b.height, c.height) << c.texture;
        EXPECT_EQ(billboardRenderMode(b), c.mode) << c.texture;
    }
    // Failures are kept: the missing file is read once.
    SpriteDraw again;
    again.texture = "Effect/missing.jpg";
    Billboard b;
    EXPECT_FALSE(renderer.spriteBillboard(again, b));
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "Effect/missing.jpg"), 1);
    // Only the TGA image counts as a texture with alpha.
    EXPECT_EQ(renderer.alphaSpriteTextures.size(), 1u);
    EXPECT_EQ(renderer.alphaSpriteTextures.count(renderer.spriteTexture("Effect/blend.tga").id), 1u);
}

TEST_F(ObjectEffectsFake, ObjectParticleBillboardsDarkenSmokeAndCutFireCells) {
    struct Case {
        int kind, cells, cell;
        int mode;
        float uMin, uSize, width;
    };
    const Case cases[] = {
        {6, 1, 0, 4, 0.0f, 1.0f, 32},    // smoke darkens
        {5, 4, 2, 3, 0.5f, 0.25f, 8},    // fire cell 2 of 4: u 0.5..0.75
        {0, 1, 0, 3, 0.0f, 1.0f, 32},    // sparks add
        {1, 1, 0, 3, 0.0f, 1.0f, 32},
    };
    for (const Case& c : cases) {
        Renderer::ObjectParticle p;
        p.kind = c.kind;
        p.cells = c.cells;
        p.cell = c.cell;
        p.scale = 1.0f;
        p.texture = 9;
        p.width = p.height = 32;
        p.colour = {2.0f, 0.5f, 1.0f};
        renderer.mapLife.objectParticles = {p};
        renderer.billboards.clear();
        renderer.gatherBillboards(Camera{});
        ASSERT_EQ(renderer.billboards.size(), 1u);
        const Billboard& b = renderer.billboards[0];
        EXPECT_EQ(billboardRenderMode(b), c.mode) << c.kind;
        EXPECT_FLOAT_EQ(b.uMin, c.uMin) << c.kind;
        EXPECT_FLOAT_EQ(b.uSize, c.uSize) << c.kind;
        EXPECT_FLOAT_EQ(b.width, c.width) << c.kind;
        EXPECT_FLOAT_EQ(b.colour.x, 1.0f);  // capped at 1
    }
}

}  // namespace
