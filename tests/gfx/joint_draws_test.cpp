// The joints as ribbons of the frame: which segments and faces draw, their
// colours, texture scroll and flares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "gfx/effects/joint_list.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx::effects {
namespace {

// A joint of a kind with `segments` segments along x, each cross-section
// a square of corners at heights 100 + i.
Joint ribbonJoint(int32_t kind, int32_t sub, int32_t segments) {
    Joint j;
    j.live = true;
    j.kind = kind;
    j.sub = sub;
    j.texture = 1552;
    j.segments = segments;
    j.maxPoints = 50;
    j.color = {0.5f, 0.5f, 0.5f};
    j.life = 30;
    for (int32_t i = 0; i <= segments && i < kJointTailMax; ++i) {
        const float x = 10.0f * float(i);
        j.points[size_t(i)].corner = {V3{x, -5, 100}, V3{x, 5, 100}, V3{x, 0, 95}, V3{x, 0, 105}};
    }
    return j;
}

SceneFrame drawOne(JointList& list, const Joint& j, int64_t ms = 0,
                   const std::function<bool(int32_t, float&)>& height = {}) {
    list.slots[0] = j;
    SceneFrame frame;
    list.collectDraws(ms, height, frame);
    return frame;
}

TEST(JointDraws, SegmentsAndFacesThatDraw) {
    struct Case {
        const char* what;
        Joint joint;
        size_t batches, quads;
    };
    Joint noFaces = ribbonJoint(1552, 0, 4);
    noFaces.faces = 0;
    Joint oneFace = ribbonJoint(1552, 0, 4);
    oneFace.faces = 2;
    Joint noTexture = ribbonJoint(1552, 0, 4);
    noTexture.texture = 1;
    const Case cases[] = {
        {"two faces", ribbonJoint(1552, 0, 4), 1, 8},
        {"no segments", ribbonJoint(1552, 0, 0), 0, 0},
        {"no faces", noFaces, 0, 0},
        {"face 2 only", oneFace, 1, 4},
        {"no texture", noTexture, 0, 0},
        {"1522 skips its head segment", ribbonJoint(1522, 0, 4), 1, 6},
        {"1564 sub-type 0: one quad a segment", ribbonJoint(1564, 0, 4), 1, 4},
        {"at most 49 segments", ribbonJoint(1552, 0, 60), 1, 98},
    };
    for (const Case& c : cases) {
        JointList list;
        const SceneFrame frame = drawOne(list, c.joint);
        ASSERT_EQ(frame.trails.size(), c.batches) << c.what;
        if (c.batches) EXPECT_EQ(frame.trails[0].quads.size(), c.quads) << c.what;
    }
    JointList list;
    const SceneFrame frame = drawOne(list, oneFace);
    EXPECT_EQ(frame.trails[0].quads[0].corners[0], (V3{0, -5, 100}));  // through corners 0 and 1
    EXPECT_EQ(frame.trails[0].quads[0].corners[2], (V3{10, 5, 100}));
}

TEST(JointDraws, FlaresOfTheStreaksAndTheSparkleFollowers) {
    JointList list;
    SceneFrame frame = drawOne(list, ribbonJoint(268, 0, 10));
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(frame.sprites[0].texture, "Effect/flareBlue.jpg");
    EXPECT_EQ(frame.sprites[0].position, (V3{50, 0, 100}));  // the mean of cross-section 5
    EXPECT_FLOAT_EQ(frame.sprites[0].size, 0.7f);

    Joint follower = ribbonJoint(1561, 9, 20);
    follower.target = 4;
    follower.color = {1, 1, 1};
    const auto known = [](int32_t, float& z) {
        z = 0;
        return true;
    };
    frame = drawOne(list, follower, 0, known);
    ASSERT_EQ(frame.trails.size(), 1u);
    EXPECT_EQ(frame.trails[0].quads.size(), 38u);  // 19 segments, two faces
    ASSERT_EQ(frame.sprites.size(), 19u);
    EXPECT_FLOAT_EQ(frame.sprites[0].size, 0.5f);
    // Drawing only reads the joint: its colour fades as it steps.
    EXPECT_EQ(list.slots[0].color, follower.color);
    // Without its actor's height: no flares.
    frame = drawOne(list, follower);
    EXPECT_TRUE(frame.sprites.empty());
}

// A sparkle follower fades once a step, by the fade factor for each
// segment the frame draws of it, however many times the scene is built in
// that step (a shot or the photo key build it again): the colours it shows
// and the colour it keeps are those of one build a step.
TEST(JointDraws, ASparkleFollowerFadesOnceAStepHoweverOftenTheSceneIsBuilt) {
    Joint follower = ribbonJoint(1561, 9, 4);
    follower.maxPoints = 20;
    follower.target = 4;
    follower.color = {1, 1, 1};
    joints::JointEnv env;
    env.objectPos = [](int id, V3& out) {
        out = {};
        return id == 4;
    };
    const auto known = [](int32_t, float& z) {
        z = 0;
        return true;
    };
    struct Run {
        std::vector<float> kept;   // the joint's red after each step's builds
        std::vector<float> shown;  // the red of the head quad of each step's last build
    };
    const auto run = [&](int builds) {
        JointList list;
        list.slots[0] = follower;
        Run out;
        for (int step = 0; step < 8; ++step) {
            const int32_t shownBefore = std::min(list.slots[0].segments, 49) - 1;
            const float before = list.slots[0].color.x;
            list.tick(env);
            // The step's fade: the per-segment factor once for each
            // segment the last frame drew.
            EXPECT_NEAR(list.slots[0].color.x, before * std::pow(0.9978f, float(shownBefore)), 1e-6)
                << builds << " builds, step " << step;
            SceneFrame frame;
            for (int b = 0; b < builds; ++b) {
                frame = SceneFrame{};
                list.collectDraws(0, known, frame);
            }
            out.kept.push_back(list.slots[0].color.x);
            out.shown.push_back(frame.trails.at(0).quads.at(0).colorA[0]);
        }
        return out;
    };
    const Run once = run(1), thrice = run(3);
    EXPECT_EQ(thrice.kept, once.kept);
    EXPECT_EQ(thrice.shown, once.shown);
    EXPECT_LT(once.kept.back(), 0.9f) << "eight steps of a growing tail fade it";

    // Without its actor it keeps its colour.
    JointList alone;
    alone.slots[0] = follower;
    alone.slots[0].target = 5;
    for (int step = 0; step < 8; ++step) alone.tick(env);
    EXPECT_EQ(alone.slots[0].color, follower.color);
}

TEST(JointDraws, ColoursAreClampedAndDepthTestOffForTheOverlay) {
    JointList list;
    Joint bright = ribbonJoint(1564, 0, 4);
    bright.color = {1, 0, 0};
    SceneFrame frame = drawOne(list, bright);
    EXPECT_FLOAT_EQ(frame.trails[0].quads[0].colorA[0], 1.0f);  // 2 x red at the head
    EXPECT_FALSE(frame.trails[0].quads[0].useColorB);

    Joint high = ribbonJoint(268, 0, 4);
    high.target = 2;
    high.color = {1, 1, 1};
    const auto low = [](int32_t, float& z) {
        z = -300;
        return true;
    };
    frame = drawOne(list, high, 0, low);
    EXPECT_FLOAT_EQ(frame.trails[0].quads[0].colorA[0], 0.0f);
    EXPECT_TRUE(frame.trails[0].depthTest);

    frame = drawOne(list, ribbonJoint(1561, 8, 4));
    EXPECT_FALSE(frame.trails[0].depthTest);
}

TEST(JointDraws, TiledTexturesScrollOnceASecond) {
    Joint tiled = ribbonJoint(1552, 0, 4);
    tiled.tileUv = true;
    JointList list;
    const SceneFrame early = drawOne(list, tiled, 1000);
    const SceneFrame late = drawOne(list, tiled, 1500);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(late.trails[0].quads[0].uv[c][0], early.trails[0].quads[0].uv[c][0] - 1.0f, 1e-5) << c;
    }
    // Plain joints stretch the texture once along the whole tail.
    Joint plain = ribbonJoint(1552, 0, 4);
    const SceneFrame once = drawOne(list, plain);
    EXPECT_NEAR(once.trails[0].quads[0].uv[0][0], 4.0f / 49.0f, 1e-6);
    EXPECT_NEAR(once.trails[0].quads.back().uv[2][0], 0.0f, 1e-6);
}

}  // namespace
}  // namespace ovira::gfx::effects
