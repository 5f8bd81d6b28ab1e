// The pre-game scenes' fixed rules: their tables, cameras, bands, smoke
// puffs, funnel rings, the flying companion, its sparks and the head turn.
#include <gtest/gtest.h>

#include <cmath>

#include "data/data_roots.h"
#include "gfx/math/scene_random.h"
#include "gfx/scene/companion_flight.h"
#include "gfx/scene/pregame_scene.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;

// The value returned is the new state shifted right by 8 bits: 87628868 / 256 gives 342300. Both
// are pinned, since other tests here pick states by predicting the draws.
TEST(PregameRules, GeneratorStepsTheStateAndDrawsItsUpperBits) {
    uint32_t state = 12345;
    EXPECT_EQ(sceneGenerator(state), 342300u);
    EXPECT_EQ(state, 87628868u);
    state = 777;
    EXPECT_EQ(sceneGenerator(state), 9012656u);
    EXPECT_EQ(state, 2307240148u);
}

// Entries are read by index, so the order of the tables is part of what is fixed here. The crew's
// sceneModel of 1 equals the ship's index in the model table; moving the ship means changing both.
TEST(PregameRules, LoginTablesAndCamera) {
    ASSERT_EQ(loginSceneModels().size(), 9u);
    const SceneModel& ship = loginSceneModels()[1];
    EXPECT_STREQ(ship.path, "Object1/Ship01.bmd");
    EXPECT_EQ(ship.id, 60);
    expectNear(V3{ship.x, ship.y, ship.z}, V3{-700, 700, 0});
    EXPECT_FLOAT_EQ(ship.scale, 0.8f);
    EXPECT_EQ(loginSceneModels()[8].id, 163);
    EXPECT_FLOAT_EQ(loginSceneModels()[8].scale, 3.0f);
    ASSERT_EQ(loginSceneFigures().size(), 3u);
    EXPECT_FLOAT_EQ(loginSceneFigures()[2].x, 400);
    ASSERT_EQ(loginShipCrew().size(), 2u);
    EXPECT_EQ(loginShipCrew()[1].classCode, 3);
    EXPECT_EQ(loginShipCrew()[1].sceneModel, 1);
    EXPECT_FLOAT_EQ(loginShipCrew()[1].yaw, 190);

    struct Case {
        float t, eyeY;
    };
    // The eye moves evenly from y -1000 to -1100 until t reaches 5.12, passing -1050 at half that
    // time, and then stays, as the row at 60 shows.
    for (const Case& c : {Case{0, -1000}, {2.56f, -1050}, {5.12f, -1100}, {60, -1100}}) {
        expectNear(loginCameraEye(c.t), {0, c.eyeY, 500}, 1e-3f);
    }
}

// The band starts at a sixth of the height and divisions round down: 481 gives 80 and a height of
// 320. Sizes below 1 count as 1, so the width is at least 1, but the band's height can be 0.
TEST(PregameRules, LoginBandIsTheMiddleTwoThirds) {
    struct Case {
        int w, h;
        SceneBand band;
    };
    for (const Case& c : {Case{1280, 720, {0, 120, 1280, 480}},
                          {1920, 1080, {0, 180, 1920, 720}},
                          {641, 481, {0, 80, 641, 320}},
                          {1, 1, {0, 0, 1, 0}},
                          {0, 0, {0, 0, 1, 0}}}) {
        EXPECT_EQ(loginSceneBand(c.w, c.h), c.band) << c.w << "x" << c.h;
    }
}

TEST(PregameRules, SceneModelRules) {
    // 1920 by 720 is the band of a 1920x1080 window. Bands twice as wide as high, or narrower,
    // keep scale 1.
    EXPECT_NEAR(bandWidthScale(1920.0f / 720.0f), 1.4f, 1e-5f);
    EXPECT_EQ(bandWidthScale(2.0f), 1.0f);
    EXPECT_EQ(bandWidthScale(1.5f), 1.0f);

    // Model 162 ignores the brightness passed in, here an obvious 7. It gains 0.002 per step of
    // 0.04: 0.5 is step 12, which gives 0.024. From step 40, at 1.6, it jumps to 1.5. Model 164
    // returns the value it was given.
    EXPECT_NEAR(sceneModelBrightness(162, 0.5f, 7), 0.024f, 1e-6f);
    EXPECT_NEAR(sceneModelBrightness(162, 1.56f, 7), 0.078f, 1e-6f);  // step 39
    EXPECT_EQ(sceneModelBrightness(162, 1.6f, 7), 1.5f);
    EXPECT_EQ(sceneModelBrightness(162, 2.0f, 7), 1.5f);
    EXPECT_EQ(sceneModelBrightness(164, 0.5f, 0.7f), 0.7f);

    // Grows by 0.01 per count from 0.7 and starts again after 30, so 29 gives 0.99 and 30 is back
    // at 0.7.
    EXPECT_FLOAT_EQ(sparkleScale(0), 0.7f);
    EXPECT_FLOAT_EQ(sparkleScale(29), 0.99f);
    EXPECT_FLOAT_EQ(sparkleScale(30), 0.7f);
    EXPECT_EQ(sceneModelSpeed(921), 0.5f);
    EXPECT_EQ(sceneModelSpeed(60), 0.16f);
}

TEST(PregameRules, BoneMotionUndoesTheRestPose) {
    const M4 turn = anglesToMatrix({0, 0, 90});
    const M4 rest = multiply(translation({1, 2, 3}), turn);
    const M4 animated = multiply(translation({1, 2, 13}), turn);
    // The motion is the animated matrix times the inverse of the rest matrix. The shared quarter
    // turn cancels out and the rise from 3 to 13 remains.
    expectNear(boneMotion(animated, rest), translation({0, 0, 10}));
    expectNear(boneMotion(rest, rest), M4{});
    // A bone turned a quarter further about its own origin.
    const M4 further = multiply(translation({1, 2, 3}), anglesToMatrix({0, 0, 180}));
    // The bone's origin must stay where it is. This fixes the order of the product: with the
    // inverse on the left the turn would go around the world origin and move this point.
    expectNear(transformPoint(boneMotion(further, rest), {1, 2, 3}), {1, 2, 3});
    expectNear(transformPoint(boneMotion(further, rest), {2, 2, 3}), {1, 3, 3});
}

TEST(PregameRules, SelectSlotsPulseAndFunnelAngle) {
    expectNear(selectSlotOffset(0), {0, 0, 0});
    expectNear(selectSlotOffset(1), {100, 0, 0});
    expectNear(selectSlotOffset(3), {300, 100, 0});
    EXPECT_EQ(selectSlotYaw(0), -15.0f);
    EXPECT_EQ(selectSlotYaw(3), 30.0f);

    // Swings by 0.2 around 0.9, with the argument times 0.002 as the angle: 785 gives sin(1.57),
    // the peak of 1.1.
    EXPECT_FLOAT_EQ(logoPulse(0), 0.9f);
    EXPECT_NEAR(logoPulse(785), 1.1f, 1e-4f);   // sin(1.57)
    EXPECT_NEAR(logoPulse(2356), 0.7f, 1e-4f);  // sin(4.712)

    EXPECT_FLOAT_EQ(magicCircleAngle(0), 0.0f);
    EXPECT_NEAR(magicCircleAngle(3599), 359.9f, 1e-3f);
    // The angle grows by 0.1 per unit and wraps after 3600, so 3700 is 370 degrees, shown as 10.
    EXPECT_NEAR(magicCircleAngle(3700), 10.0f, 1e-4f);
}

TEST(PregameRules, SelectCameraProjectsTheViewAxisToTheCentre) {
    // The eye (200, -800, 250) looks along Rz(10) Rx(87) (0, 0, -1).
    const V3 axis{-std::sin(10 * kDegToRad) * std::sin(87 * kDegToRad),
                  std::cos(10 * kDegToRad) * std::sin(87 * kDegToRad), -std::cos(87 * kDegToRad)};
    // Starts outside the expected results, so a camera that returns true without writing its
    // outputs fails.
    float x = -1, y = -1;
    ASSERT_TRUE(selectSceneCamera(V3{200, -800, 250} + axis * 500, 800, 600, x, y));
    EXPECT_NEAR(x, 400, 0.05f);
    EXPECT_NEAR(y, 300, 0.05f);
    // A point above the axis shows above the centre (smaller y).
    ASSERT_TRUE(selectSceneCamera(V3{200, -800, 300} + axis * 500, 800, 600, x, y));
    // The limit is a full pixel above the centre, well beyond the 0.05 allowed before, so rounding
    // cannot pass for a real shift.
    EXPECT_LT(y, 299);
    // Behind the eye.
    EXPECT_FALSE(selectSceneCamera(V3{200, -800, 250} - axis * 100, 800, 600, x, y));
    // A height of 1 counts as 1 and still projects.
    EXPECT_TRUE(selectSceneCamera(V3{200, -800, 250} + axis * 500, 8, 1, x, y));
}

TEST(PregameRules, FunnelRingQuads) {
    // The ring has twelve quads of 30 degrees. Corners 0 and 1 lie on the lower circle of radius
    // 35, corners 2 and 3 on the upper one of radius 55 at height 150, with 1 and 2 at the far end
    // of the quad's angle.
    const auto ring = magicCircleRing({10, 20, 0}, 35, 55, 150, 0);
    const RingQuad& q = ring[0];
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
    expectNear(q.corners[0], {10, 55, 0});
    expectNear(q.corners[1], {10 - 35 * s30, 20 + 35 * c30, 0});
    expectNear(q.corners[2], {10 - 55 * s30, 20 + 55 * c30, 150});
    expectNear(q.corners[3], {10, 75, 150});
    // The texture goes once around the ring, so a quad covers 1/12 of it. Its vertical coordinate
    // is 1 at the bottom and 0 at the top.
    EXPECT_FLOAT_EQ(q.uv[1][0], 1.0f / 12);
    EXPECT_FLOAT_EQ(q.uv[1][1], 1.0f);
    EXPECT_FLOAT_EQ(q.uv[3][1], 0.0f);
    EXPECT_EQ(q.colourA[0], 1.0f);
    EXPECT_EQ(q.colourB[1], 0.0f);
    // The last quad closes the ring on the first one's start.
    expectNear(ring[11].corners[1], q.corners[0], 1e-3f);
    EXPECT_FLOAT_EQ(ring[11].uv[1][0], 1.0f);
    // Turned by 90 degrees, the first corner lies toward -x.
    expectNear(magicCircleRing({0, 0, 0}, 35, 55, 150, 90)[0].corners[0], {-35, 0, 0}, 1e-4f);
}

TEST(PregameRules, SmokePuffsRiseDriftGrowAndFade) {
    SmokePuff right = newSmokePuff(0, 25, 31, 725);
    expectNear(V3{right.x, right.y, right.z}, V3{220, 0, 282});
    EXPECT_FLOAT_EQ(right.size, 0.021f);
    // The rotation passed in is 725, and two full turns are taken off.
    EXPECT_FLOAT_EQ(right.rotation, 5);
    EXPECT_EQ(right.alpha, 1.0f);
    EXPECT_EQ(right.life, 80);
    const SmokePuff left = newSmokePuff(1, 25, 31, 725);
    expectNear(V3{left.x, left.y, left.z}, V3{100, 0, 325});

    right.step(10, 150, 5, 7);
    EXPECT_EQ(right.life, 79);
    // Alpha is the share of life left: 79 / 80 = 0.9875.
    EXPECT_FLOAT_EQ(right.alpha, 0.9875f);
    EXPECT_FLOAT_EQ(right.rise, 0.02f);
    expectNear(V3{right.x, right.y, right.z}, V3{220.3f, -0.15f, 282.02f});
    EXPECT_FLOAT_EQ(right.size, 0.028f);
    right.step(10, 150, 5, 7);
    EXPECT_FLOAT_EQ(right.rise, 0.04f);  // faster every step
    // The rise grows before it is added, so two steps lift the puff by 0.02 and then 0.04, from
    // 282 to 282.06.
    EXPECT_NEAR(right.z, 282.06f, 1e-4f);

    // A puff lives 80 steps: the step that takes its last one removes it.
    std::vector<SmokePuff> puffs{newSmokePuff(0, 0, 0, 0)};
    puffs[0].life = 1;
    uint32_t state = 1;
    // A state whose first draw is not a multiple of three adds nothing.
    while (true) {
        // Drawing changes the state, so the test draw is made on a copy and the state handed to
        // stepSelectSmoke still has that draw ahead of it.
        uint32_t probe = state;
        if (sceneGenerator(probe) % 3 != 0) break;
        ++state;
    }
    stepSelectSmoke(puffs, state);
    // Empty means two things at once: the old puff was removed and no new one was added in the
    // same step.
    EXPECT_TRUE(puffs.empty());
}

TEST(PregameRules, CompanionPlacementAndSparks) {
    const CompanionFlight f = newCompanionFlight({400, 50, 250}, 180, 511, 0, 127);
    // The draws 511, 0 and 127 become offsets of +255, -256 and +255 from the home point.
    expectNear(V3{f.x, f.y, f.z}, V3{655, -206, 505});
    EXPECT_EQ(f.heading, 180.0f);
    EXPECT_EQ(f.forward, 0.0f);

    CompanionSpark s = newCompanionSpark({100, 200, 300}, 0, 15, 8, 3);
    // Draws of 0 to 15 are centred by taking off 8, so 0, 15 and 8 move the spark by -8, +7 and 0.
    // The last draw adds 0.1 each to a size of 0.4.
    expectNear(V3{s.x, s.y, s.z}, V3{92, 207, 300});
    EXPECT_FLOAT_EQ(s.size, 0.7f);
    EXPECT_FLOAT_EQ(s.alpha, 0.4f);
    EXPECT_EQ(s.life, 2);
    EXPECT_FLOAT_EQ(newCompanionSpark({0, 0, 0}, 0, 0, 0, 0).size, 0.4f);
    s.step();
    EXPECT_EQ(s.life, 1);
    // Alpha drops from its starting 0.4 to 1/16 with one step of life left and to 0 at the end.
    // The height holds during the first step and falls by 2 in the second.
    EXPECT_FLOAT_EQ(s.alpha, 0.0625f);
    EXPECT_EQ(s.z, 300.0f);
    s.step();
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(s.alpha, 0.0f);
    EXPECT_EQ(s.z, 298.0f);
}

// A state whose step takes no new speed: the second draw of the step is not
// one in 32.
uint32_t quietState() {
    // There is no upper limit, but 31 of the 32 possible values are accepted, so the search ends
    // quickly. It relies on the order of draws inside step: another draw before the second one
    // would make the chosen state wrong.
    for (uint32_t state = 1;; ++state) {
        const uint32_t second = nextSceneState(nextSceneState(state));
        if (((second >> 8) & 31) != 0) return state;
    }
}

// A step turns by at most 20 degrees, and just when home is more than 150 units away on the
// ground. Height does not count: the first row is about 211 units away in space and still does not
// turn.
TEST(PregameRules, CompanionTurnsHomeOnlyWhenFarAway) {
    struct Case {
        V3 start;
        float heading;
        float expected;
    };
    const V3 home{0, 0, 0};
    const float d = 200;
    // Heading 0 looks toward -y and 90 toward +x, so standing at (-sin 10, cos 10) times the
    // distance puts home at heading 10.
    const V3 fromTen{-d * std::sin(10 * kDegToRad), d * std::cos(10 * kDegToRad), 150};  // home lies at 10 degrees
    const Case cases[] = {
        {{149, 0, 150}, 0, 0},     // inside 150 units: no turn
        {{151, 0, 150}, 0, 340},   // home at 270: 20 degrees the short way
        {{151, 0, 150}, 280, 270}, // within 20 degrees: straight home
        {fromTen, 350, 10},        // across north: +20, not -340
        {fromTen, 340, 0},         // +20 reaches 360, which is 0
    };
    for (const Case& c : cases) {
        CompanionFlight f;
        f.x = c.start.x;
        f.y = c.start.y;
        f.z = c.start.z;
        f.heading = c.heading;
        uint32_t state = quietState();
        f.step(home, state);
        EXPECT_NEAR(f.heading, c.expected, 1e-3f) << c.start.x << " " << c.heading;
    }
}

TEST(PregameRules, CompanionMovesAlongItsHeadingAndKeepsItsHeightBand) {
    const V3 home{1000, 1000, 100};
    CompanionFlight f;
    f.x = 1000;
    f.y = 1000;
    f.z = 100;  // below the band
    f.heading = 90;
    f.forward = -2;
    uint32_t state = quietState();
    // Worked out from the same state before step changes it: the low four bits of the first draw,
    // 0 to 15, which less 8 give a height change of -8 to 7.
    const uint32_t jitter = (nextSceneState(state) >> 8) & 15;
    f.step(home, state);
    // A negative forward speed moves it ahead: -2 at heading 90 adds 2 to x. It stands right at
    // home, so no turn interferes.
    EXPECT_NEAR(f.x, 1002, 1e-3f);
    EXPECT_NEAR(f.y, 1000, 1e-3f);
    EXPECT_FLOAT_EQ(f.z, 100 + static_cast<float>(jitter) - 8);
    // The new climb speed is not part of the height just checked; it takes effect from the next
    // step.
    EXPECT_FLOAT_EQ(f.up, 1.5f);
    EXPECT_FLOAT_EQ(f.forward, -2);

    f.z = 400;  // above the band
    f.up = 0;
    // The earlier step moved the state on, so a quiet one is chosen again; otherwise this step
    // could draw a new speed.
    state = quietState();
    f.step(home, state);
    EXPECT_FLOAT_EQ(f.up, -1.5f);

    // Over many steps it stays around home and inside a loose height band.
    CompanionFlight roam = newCompanionFlight(home, 180, 1, 2, 3);
    // A fixed seed makes the 2000 steps repeat exactly, so a failure reports the same step number
    // on each run.
    state = 777;
    for (int i = 0; i < 2000; ++i) {
        roam.step(home, state);
        ASSERT_LT(std::hypot(roam.x - home.x, roam.y - home.y), 1200) << i;
        ASSERT_GT(roam.z, home.z - 150) << i;
        ASSERT_LT(roam.z, home.z + 450) << i;
        ASSERT_GE(roam.heading, 0.0f);
        ASSERT_LT(roam.heading, 360.0f);
    }
}

TEST(PregameRules, HeadTurnTowardTarget) {
    struct Case {
        V3 target;
        float facing, yaw, pitch;
    };
    // Yaw is the facing less the direction of the target, wrapped to 0 to 360: a target at 45
    // degrees gives 315 from facing 0 and 305 from facing 350. Targets 90 degrees or more to the
    // side give 0 for both angles. A pitch of 350 is 10 degrees down.
    const Case cases[] = {
        {{0, 100, 0}, 0, 0, 0},          // straight behind
        {{100, 0, 0}, 0, 0, 0},          // 90 degrees off
        {{100, -100, 100}, 0, 315, 10},  // 45 degrees to the right, 100 above
        {{-100, -100, 100}, 0, 45, 10},  // 45 degrees to the left
        {{0, -100, 0}, 0, 0, 350},       // ahead and level: the head tips down
        {{100, -100, 100}, 350, 305, 10},
    };
    for (const Case& c : cases) {
        // Set to -1 so that the rows expecting 0 show that the function writes both angles even
        // when the head does not turn.
        float yaw = -1, pitch = -1;
        headTurnAngles({0, 0, 0}, c.facing, c.target, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-3f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(pitch, c.pitch, 1e-3f) << c.target.x << "," << c.target.y;
    }
}

TEST(PregameRules, FacingAngleAndHdTextureName) {
    struct Case {
        float x, y, angle;
    };
    // Measured from -y through +x, the same convention as the companion's heading: 0 is -y, 90 is
    // +x, 180 is +y and 270 is -x.
    for (const Case& c : {Case{0, -5, 0}, {5, 0, 90}, {0, 5, 180}, {-5, 0, 270}, {5, -5, 45}, {-5, 5, 225},
                          {0.00005f, 3, 180}}) {
        EXPECT_NEAR(facingAngle(0, 0, c.x, c.y), c.angle, 1e-3f) << c.x << "," << c.y;
    }
    // The suffix is added after the old extension and does not replace it, so names that differ
    // just in extension stay distinct, and a name without one works too.
    EXPECT_EQ(hdTextureName("Object1/mast.jpg"), "Object1/mast.jpg.png");
    EXPECT_EQ(hdTextureName("x"), "x.png");
}

}  // namespace
