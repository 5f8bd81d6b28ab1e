/*
 * Checks the pure math behind the view: matrices and cameras, what counts as visible, how the
 * world and the loading screen fit a window, and small rules for angles and distances. Most tests
 * walk a table of inputs with results worked out by hand. Matrices are column-major and act on
 * column vectors, so in a product the right-hand one applies first. A view-projection is therefore
 * projection times view, and that product is what the sphere test takes its planes from. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/math/camera.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/scene_rules.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;

TEST(Math, RotationsAndTransforms) {
    struct Case {
        V3 angles, in, out;
    };
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        // X first, then Z: y -> z stays z.
        {{90, 0, 90}, {0, 1, 0}, {0, 0, 1}},
        {{90, 0, 90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) expectNear(rotate(anglesToMatrix(c.angles), c.in), c.out);

    V3 t{10, 20, 30};
    // The scale applies first and the translation is not scaled: 1 x 2 + 10 = 12. The other order
    // would give 22.
    expectNear(transformPoint(multiply(translation(t), scaleMatrix(2)), {1, 1, 1}), {12, 22, 32});
    // Scaled by 2 and turned by 90 degrees, (1, 0, 0) becomes (0, 2, 0); adding the position gives
    // (1, 4, 3).
    expectNear(transformPoint(headingMatrix({1, 2, 3}, 90, 2), {1, 0, 0}), {1, 4, 3});
    M4 id;
    // A default M4 has to be the identity. Exact equality holds because multiplying by 1 and
    // adding 0 does not round.
    EXPECT_EQ(multiply(id, anglesToMatrix({10, 20, 30})), anglesToMatrix({10, 20, 30}));
}

TEST(Math, Perspective) {
    // With near 1 and far 3, element 10 is (3 + 1) / (1 - 3) = -2 and element 14 is 2 x 3 x 1 / (1
    // - 3) = -3. Half of 90 degrees has a tangent of 1, hence the ones on the diagonal.
    M4 p = perspective(90, 1, 1, 3);
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[5], 1, 1e-6);
    EXPECT_NEAR(p[10], -2, 1e-6);
    EXPECT_NEAR(p[14], -3, 1e-6);
    EXPECT_EQ(p[11], -1);
    EXPECT_EQ(p[15], 0);
}

TEST(Math, LookAtDegenerateCases) {
    // Eye and target coincide, so there is no direction to normalize, and a fixed fallback must
    // keep the matrix free of NaN.
    M4 same = lookAt({1, 2, 3}, {1, 2, 3}, {0, 0, 1});
    // Forward (0, 0, 1): the third row is -F.
    EXPECT_NEAR(same[10], -1, 1e-6);
    // The view direction is parallel to up, so their cross product is zero and the side vector
    // needs the same fallback. Element 8 is the z part of the side row.
    M4 down = lookAt({0, 0, 10}, {0, 0, 0}, {0, 0, 1});
    // Looking along the up vector: side (0, 0, 1).
    EXPECT_NEAR(down[8], 1, 1e-6);
    M4 plain = lookAt({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    expectNear(transformPoint(plain, {0, 0, 0}), {0, 0, -10});
}

TEST(Math, CameraEyeAndView) {
    Camera cam;
    const float d = 0.017453292f;
    V3 expected{13000 + 1720 * std::cos(-45 * d) * std::cos(41 * d),
                13400 + 1720 * std::sin(-45 * d) * std::cos(41 * d), 165 + 1720 * std::sin(41 * d)};
    // The tolerance is wider than elsewhere because floats near 14000 are about 0.001 apart.
    expectNear(cam.eye(), expected, 0.01f);
    // The target lies straight ahead of the eye.
    V3 f, r, u;
    cam.axes(f, r, u);
    expectNear(f, normalize(cam.target - cam.eye()));
    EXPECT_NEAR(dot(f, r), 0, 1e-5);
    EXPECT_NEAR(dot(f, u), 0, 1e-5);

    cam.freeMode = true;
    cam.freeEye = {5, 6, 7};
    expectNear(cam.eye(), {5, 6, 7});
    expectNear(transformPoint(cam.viewMatrix(), {5, 6, 7}), {0, 0, 0});
    expectNear(transformPoint(viewFromAngles({0, 0, 0}, {0, 0, 90}), {1, 0, 0}), {0, 1, 0});
}

TEST(Math, SelectSceneCamera) {
    M4 vp = selectSceneViewProjection(4.0f / 3.0f);
    M4 p = perspective(45, 4.0f / 3.0f, 20, 2800);
    // Near 20 and far 2800 give -2820 / 2780 here and -2 x 2800 x 20 / 2780 below.
    EXPECT_NEAR(p[10], -1.0143884f, 1e-5);
    EXPECT_NEAR(p[14], -40.28777f, 1e-3);
    M4 expected = multiply(p, selectSceneView());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(vp[i], expected[i], 1e-4) << i;
}

TEST(Math, ViewDistanceAndMargins) {
    EXPECT_EQ(viewDistance(0, 17000, 20000), 3000);
    EXPECT_EQ(viewDistance(30, 0, 0), 2500);
    EXPECT_EQ(viewDistance(5, 0, 0), 2000);
    EXPECT_EQ(frustumMargin(0, 80), -50);
    EXPECT_EQ(frustumMargin(10, 80), -40);
    EXPECT_EQ(frustumMargin(1, 80), -30);
}

TEST(Math, GroundFrustum) {
    struct Case {
        int map, kind;
        V3 target;
        float far, near;  // half-widths
    };
    const Case cases[] = {
        {0, 0, {5000, 5000, 0}, 1190, 540},
        {0, 1, {5000, 5000, 0}, 1320, 594},
        {0, 4, {5000, 5000, 0}, 1760, 726},
        {30, 0, {16500, 19000, 0}, 2250, 540},
        {30, 0, {17500, 19000, 0}, 1300, 580},
    };
    for (const Case& c : cases) {
        GroundFrustum g = groundFrustum(c.target, c.map, 640, c.kind);
        // Corners 0 and 1 bound the far edge, 2 and 3 the near one. They are in tiles, so 100
        // turns them into world units and 2 halves the width.
        float farWidth = std::hypot(g.x(1) - g.x(0), g.y(1) - g.y(0)) * 100 / 2;
        float nearWidth = std::hypot(g.x(2) - g.x(3), g.y(2) - g.y(3)) * 100 / 2;
        EXPECT_NEAR(farWidth, c.far, 0.1);
        EXPECT_NEAR(nearWidth, c.near, 0.1);
        EXPECT_TRUE(insideGroundFrustum(g, c.target.x / 100, c.target.y / 100, 0));
        EXPECT_FALSE(insideGroundFrustum(g, c.target.x / 100 + 100, c.target.y / 100, 0));
    }
    // A point exactly on an edge is outside at margin 0.
    GroundFrustum square;
    // v holds the four x values first and then the four y values, which makes a square from (0, 0)
    // to (10, 10). A margin of -1 widens it enough to take in the point on its edge.
    const float corners[8] = {0, 10, 10, 0, 10, 10, 0, 0};
    std::copy(corners, corners + 8, square.v);
    EXPECT_FALSE(insideGroundFrustum(square, 5, 10, 0));
    EXPECT_TRUE(insideGroundFrustum(square, 5, 10, -1));
    EXPECT_TRUE(insideGroundFrustum(square, 5, 5, 0));
}

TEST(Math, WorldViewport) {
    struct Case {
        int w, h, limit;
        bool full;
        WorldViewport expected;
    };
    // The bar takes 48 of 480 lines, so 1080 lines lose 108. A limit counts in units of height /
    // 480: 640 x 1080 / 480 = 1440 and 320 x 600 / 480 = 400. A limit of 0 means the full width.
    const Case cases[] = {
        {1920, 1080, 0, false, {0, 108, 1920, 972}},
        {800, 600, 0, true, {0, 0, 800, 600}},
        {1920, 1080, 640, false, {0, 108, 1440, 972}},
        {800, 600, 320, true, {0, 0, 400, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(worldViewport(c.w, c.h, c.limit, c.full), c.expected);
}

// The view a world frame draws and the aspect the game's visibility tests
// share with it: the whole frame for a fixed camera; with the free camera
// the whole width above the bar (48 of 480 lines, or of 640 columns on a
// narrow window) or the world viewport of the view width.
TEST(Math, WorldFrameView) {
    struct Case {
        int w, h;
        bool freeMode, wide;
        int viewWidth;
        WorldViewport viewport;
        float aspect;
    };
    // The bar is the smaller of the two measures. For 1000 x 700, lines give 70 and columns 75, so
    // it is 70; for 640 x 960, lines give 96 and columns 48, so it is 48.
    const Case cases[] = {
        {1920, 540, false, false, 640, {0, 0, 1920, 540}, 1920.0f / 540.0f},
        {640, 1, false, false, 640, {0, 0, 640, 1}, 640.0f},
        {1000, 700, true, true, 640, {0, 70, 1000, 630}, 1000.0f / 630.0f},
        {1920, 540, true, true, 1706, {0, 54, 1920, 486}, 1920.0f / 486.0f},
        {640, 960, true, true, 640, {0, 48, 640, 912}, 640.0f / 912.0f},
        {1920, 1080, true, false, 640, {0, 108, 1440, 972}, 1440.0f / 972.0f},
    };
    for (const Case& c : cases) {
        const FrameView view = worldFrameView(c.w, c.h, c.freeMode, c.wide, c.viewWidth);
        EXPECT_EQ(view.viewport, c.viewport) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(view.aspect, c.aspect) << c.w << "x" << c.h;
    }
}

TEST(Math, LoadingScreenFit) {
    struct Case {
        int w, h;
        ScreenFit expected;
    };
    const Case cases[] = {
        {1920, 1080, {3, 3, 0, -180}},
        {2560, 1080, {4, 4, 0, -400}},
        {800, 600, {1.25f, 1.25f, 0, 0}},
    };
    for (const Case& c : cases) {
        ScreenFit f = loadingScreenFit(c.w, c.h, 100, 356);
        EXPECT_FLOAT_EQ(f.scaleX, c.expected.scaleX);
        EXPECT_FLOAT_EQ(f.scaleY, c.expected.scaleY);
        EXPECT_FLOAT_EQ(f.offsetX, c.expected.offsetX);
        EXPECT_FLOAT_EQ(f.offsetY, c.expected.offsetY);
    }
}

TEST(Math, AngleSteps) {
    struct Case {
        float current, target, expected;
    };
    // In these rows a step covers a fifth of the shorter way round: 350 to 10 is 20 degrees, so it
    // moves 4. A negative start is first brought into 0 to 360, so -10 counts as 350.
    const Case turns[] = {{350, 10, 354}, {10, 350, 6}, {0, 100, 20}, {-10, 10, 354}, {90, 90, 90}};
    for (const Case& c : turns) EXPECT_NEAR(turnToward(c.current, c.target), c.expected, 1e-3);
}

TEST(Math, CursorHeadLookTurnsAtMostSixtyDegrees) {
    struct Case {
        float angle, facing, cursorY, yaw, pitch;
    };
    // The sum is the truncated angle plus facing plus 315, held between 120 and 240 and then
    // turned by 180: 240 + 180 is 420, or 60. Pitch is (180 - cursorY) / 20, so 100 gives 4.
    const Case cases[] = {
        {0, 0, 100, 60, 4},         // 315 clamped to 240
        {90, 90, 180, 315, 0},      // 495 mod 360 = 135
        {-100, 0, 200, 35, -1},     // 215
        {-400, 0, 180, 300, 0},     // -85 keeps its sign, clamped to 120
        {-100.7f, 0, 180, 35, 0},   // truncated toward zero: 215, not 214
    };
    for (const Case& c : cases) {
        float yaw = -1, pitch = -1;
        ovira::client::headTurn(c.angle, c.facing, c.cursorY, true, yaw, pitch);
        EXPECT_FLOAT_EQ(yaw, c.yaw) << c.angle;
        EXPECT_FLOAT_EQ(pitch, c.pitch) << c.angle;
    }
    // Starting from -1 shows that both outputs are written when the look is off, not just left
    // alone.
    float yaw = -1, pitch = -1;
    ovira::client::headTurn(0, 0, 100, false, yaw, pitch);
    EXPECT_EQ(yaw, 0);
    EXPECT_EQ(pitch, 0);
}

TEST(Math, ChebyshevDistanceCountsDiagonalSteps) {
    struct Case {
        int32_t x1, y1, x2, y2, distance;
    };
    // The larger of the two axis differences counts. In the last row the difference does not fit
    // in 32 bits, so it must be taken in a wider type and capped.
    const Case cases[] = {
        {10, 10, 10, 10, 0},
        {10, 10, 13, 11, 3},
        {10, 10, 7, 18, 8},
        {-2, 5, 2, 5, 4},
        {0, 0, -1, -1, 1},
        {INT32_MIN, 0, INT32_MAX, 0, INT32_MAX},  // too far to count: the largest distance
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chebyshevDistance(c.x1, c.y1, c.x2, c.y2), c.distance) << c.x1 << "," << c.y1;
        EXPECT_EQ(chebyshevDistance(c.x2, c.y2, c.x1, c.y1), c.distance);
    }
}

TEST(Math, NormalizedFallsBackToUp) {
    EXPECT_EQ(ovira::gfx::normalized({0, 3, 4}), (ovira::gfx::V3{0, 0.6f, 0.8f}));
    EXPECT_EQ(ovira::gfx::normalized({0, 0, 0}), (ovira::gfx::V3{0, 0, 1}));
    // The vector is not zero, but it is too short to give a reliable direction, so it gets the
    // same fallback.
    EXPECT_EQ(ovira::gfx::normalized({1e-13f, 0, 0}), (ovira::gfx::V3{0, 0, 1}));
}

TEST(Math, SphereInFrustum) {
    using ovira::gfx::V3;
    ovira::gfx::Camera c;
    c.freeMode = false;
    c.target = {0, 0, 0};
    c.yaw = 0;
    c.pitch = 0;
    c.distance = 1000;  // the eye at (1000, 0, 0), looking along -x
    c.nearPlane = 100;
    c.farPlane = 5000;
    const ovira::gfx::M4 m = ovira::gfx::multiply(c.projection(1.0f), c.viewMatrix());
    struct Case {
        V3 centre;
        float radius;
        bool inside;
    };
    // The near plane lies at x = 900 and the far one at x = -4000. A sphere at 1250 with radius
    // 400 reaches 850 and counts, while one at 2000 reaches only 1600. At y = 600 the centre is
    // about 321 outside the side plane, less than its radius.
    const Case cases[] = {
        {{0, 0, 0}, 1, true},
        {{2000, 0, 0}, 400, false},  // behind the eye
        {{1250, 0, 0}, 400, true},   // behind, but reaching past the near plane
        {{-4300, 0, 0}, 400, true},  // straddles the far plane
        {{-5000, 0, 0}, 10, false},  // beyond it
        {{0, 2000, 0}, 400, false},  // far to the side
        {{0, 600, 0}, 400, true},    // reaching over the side plane (half-angle 15 degrees)
    };
    for (const Case& k : cases)
        EXPECT_EQ(ovira::gfx::sphereInFrustum(m, k.centre, k.radius), k.inside) << k.centre.x << "," << k.centre.y;
    // A matrix whose planes are degenerate tests nothing.
    EXPECT_TRUE(ovira::gfx::sphereInFrustum(ovira::gfx::M4::zero(), {1e6f, 0, 0}, 1));
}

TEST(Math, ObjectHighlight) {
    // The focused object's highlight is the hover rule's.
    EXPECT_EQ(ovira::client::hoverBoost(true), 1.5f);
    EXPECT_EQ(ovira::client::hoverBoost(false), 0.2f);
}

}  // namespace

// Turning toward a point: heading 0 looks down -y and 90 down +x; a goal
// above the flat distance pitches to 360 minus the climb angle; each angle
// moves at most the step, y never.
TEST(Math, TurnTowardsStepsHeadingAndPitch) {
    struct Case {
        V3 from, to, angle;
        float step;
        V3 expected;  // x taken modulo 360
        float distance;
    };
    // In the second row the climb equals the flat distance, so the pitch goal is 360 - 45 = 315,
    // and the returned distance is measured in all three axes. Row three shows that a step of 20
    // stops at the goal of 180, and row four that a step of 0 still returns the distance.
    const Case cases[] = {
        {{0, 0, 0}, {0, -100, 0}, {0, 5, 90}, 30, {0, 5, 60}, 100},
        {{0, 0, 0}, {100, 0, 100}, {0, 0, 0}, 360, {315, 0, 90}, 141.42136f},
        {{10, 10, 0}, {10, 110, 0}, {0, 0, 170}, 20, {0, 0, 180}, 100},
        {{0, 0, 50}, {300, 0, 50}, {10, 7, 20}, 0, {10, 7, 20}, 300},
        {{0, 0, 0}, {0, -100, 100}, {350, 0, 0}, 10, {340, 0, 0}, 141.42136f},
    };
    for (const Case& c : cases) {
        // turnTowards changes the angle in place, so it works on a copy of the constant row.
        V3 angle = c.angle;
        EXPECT_NEAR(turnTowards(c.from, angle, c.to, c.step), c.distance, 1e-3f);
        EXPECT_NEAR(std::fmod(angle.x, 360.0f), c.expected.x, 1e-3f);
        EXPECT_EQ(angle.y, c.expected.y);
        EXPECT_NEAR(angle.z, c.expected.z, 1e-3f);
    }
}
