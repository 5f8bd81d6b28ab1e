// The game's scene rules: light and tint, head turn, focus outline, shadow
// casting, items on the ground, icon keys and hovering, the follow camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/scene/scene_rules.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using namespace ovira::client;
using ovira::test::expectNear;

// The three channels climb from {0.35, 0.56, 0.42} by 0.005, 0.008 and 0.006 per count, and the
// count wraps at 30. At 29 red is 0.35 + 29 * 0.005 = 0.495, and at 30 it is back to 0.35. The
// largest unsigned value checks that the remainder is taken without going through a negative
// number.
TEST(SceneRules, FlareTintAndActorLight) {
    expectNear(flareTint(0), {0.35f, 0.56f, 0.42f});
    expectNear(flareTint(29), {0.495f, 0.792f, 0.594f});
    expectNear(flareTint(30), {0.35f, 0.56f, 0.42f});
    expectNear(flareTint(0xFFFFFFFFu), {0.425f, 0.68f, 0.51f});  // 4294967295 mod 30 = 15

    V3 light{1, 2, 3};
    // Model 228 pulses between calls: 0.5 at time 0 and 0.5 + 0.5 = 1.0 where the sine peaks, at
    // 523.6 * 0.003 = 1.5708. The ambient {5, 5, 5} must not show up in the result, which is why
    // it is set so far out of range.
    expectNear(actorLight(228, light, {5, 5, 5}, false, 0), {0.5f, 0.5f, 0.5f});
    expectNear(actorLight(228, light, {5, 5, 5}, false, 523.6), {1.0f, 1.0f, 1.0f}, 1e-3f);  // sin(pi/2)
    expectNear(actorLight(374, light, {5, 5, 5}, false, 0), {0.6f, 0.6f, 0.6f});
    expectNear(light, {1, 2, 3});  // the fixed lights leave it alone
    // For an ordinary model the light is first scaled by 0.1 and then added to the ambient: 0.5 +
    // 1 * 0.1 = 0.6 in red. The light is passed by reference, so the caller's copy changes too.
    expectNear(actorLight(100, light, {0.5f, 0.5f, 0.5f}, false, 0), {0.6f, 0.7f, 0.8f});
    expectNear(light, {0.1f, 0.2f, 0.3f});  // scaled in place
    // The order of these calls matters, since light now holds the {0.1, 0.2, 0.3} left by the call
    // above. With the flag true it is added as it stands, 0.5 + 0.1 = 0.6; a second scaling would
    // give 0.51.
    expectNear(actorLight(100, light, {0.5f, 0.5f, 0.5f}, true, 0), {0.6f, 0.7f, 0.8f});
    EXPECT_TRUE(hasFixedLight(228));
    EXPECT_TRUE(hasFixedLight(374));
    EXPECT_FALSE(hasFixedLight(375));
}

TEST(SceneRules, TintOffsets) {
    struct Case {
        int fxKind, pkLevel;
        V3 offset;
    };
    // A pkLevel of 6 or more wins over fxKind: {3, 9} gives -0.4 although kind 3 alone gives 1.5.
    // Level 5 is the last that lets the kind decide, and kinds outside 0 to 4, such as 5 and -1,
    // add nothing.
    const Case cases[] = {
        {0, 6, {-0.4f, -0.4f, -0.4f}}, {3, 9, {-0.4f, -0.4f, -0.4f}}, {0, 5, {0.2f, 0.2f, 0.2f}},
        {1, 0, {-0.4f, -0.4f, -0.4f}}, {2, 0, {0.2f, -0.6f, -0.6f}},  {3, 0, {1.5f, 1.5f, 1.5f}},
        {4, 0, {0.3f, 0.2f, -0.5f}},   {5, 0, {0, 0, 0}},             {-1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fxKind) + " " + std::to_string(c.pkLevel));
        expectNear(actorTintOffset(c.fxKind, c.pkLevel), c.offset);
    }
}

TEST(SceneRules, ActorTint) {
    // The colour passed in, which must come back unchanged whenever the tint is not active.
    const V3 grey{0.3f, 0.3f, 0.3f};
    struct Case {
        int pkLevel, map, type;
        V3 colour;
        bool active;
    };
    // An active tint replaces the incoming colour instead of mixing with it, so no trace of the
    // 0.3 grey remains. Among the event maps, type 86 is still grey on 11 and gets half red on 12,
    // while the rows for 15 and 17 reach full red. Maps 9, 10 and 18 check that the maps around
    // them stay untinted.
    const Case cases[] = {
        {6, 0, 1, {1.0f, 0.1f, 0.1f}, true},    // red even on a normal map
        {5, 0, 86, grey, false},
        {0, 11, 86, grey, false},                // k = 0
        {0, 10, 86, grey, false},
        {0, 12, 86, {0.5f, 0.1f, 0.1f}, true},
        {0, 17, 143, {1.0f, 0.1f, 0.1f}, true},
        {0, 15, 121, {1.0f, 0.1f, 0.1f}, true},
        {0, 12, 90, grey, false},                // not an event monster
        {0, 18, 86, grey, false},
        {0, 9, 86, grey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.type));
        const ActorTint t = actorTint(grey, c.pkLevel, c.map, c.type);
        expectNear(t.colour, c.colour);
        EXPECT_EQ(t.active, c.active);
    }
}

TEST(SceneRules, ShiftsBonesAndPreviewPulse) {
    EXPECT_EQ(modelShiftY(380), 60);
    EXPECT_EQ(modelShiftY(379), 120);
    EXPECT_EQ(modelShiftY(378), 0);
    // Models without a turning bone answer -1, so callers must test for it before using the result
    // as a bone index.
    EXPECT_EQ(turnBoneOf(351), 6);
    EXPECT_EQ(turnBoneOf(353), 20);
    EXPECT_EQ(turnBoneOf(352), -1);
    // With the flag true the pulse is 1 at whatever time is given; 785 is picked because the other
    // branch would be at its peak of 0.55 there.
    EXPECT_EQ(previewPulse(785, true), 1.0f);
    EXPECT_FLOAT_EQ(previewPulse(0, true), 1.0f);
    EXPECT_FLOAT_EQ(previewPulse(12345, true), 1.0f);
    // The other branch is 0.45 + 0.1 * sin(0.002 * time): 785 * 0.002 = 1.57 gives the top, 0.55,
    // and 2356 * 0.002 = 4.712 the bottom, 0.35.
    EXPECT_NEAR(previewPulse(0, false), 0.45f, 1e-6f);
    EXPECT_NEAR(previewPulse(785, false), 0.55f, 1e-5f);   // sin(1.5708)
    EXPECT_NEAR(previewPulse(2356, false), 0.35f, 1e-5f);  // sin(4.712)
}

TEST(SceneRules, HeadTurn) {
    struct Case {
        float cursorAngle, facing, cursorY;
        bool enabled;
        float yaw, pitch;
    };
    // The yaw adds 315 to the truncated cursor angle, takes it mod 360, clamps it to 120..240,
    // then adds 180 and wraps again. The pitch is (180 - cursorY) * 0.05, so a cursorY of 0 gives
    // 9 and 200 gives -1. A bad number in one input clears both outputs: the row with a NaN facing
    // expects pitch 0, although its cursorY of 100 alone would give 4.
    const Case cases[] = {
        {0, 0, 180, true, 60, 0},       // 315 clamped to 240, plus 180 is 420: 60
        {180, 0, 0, true, 315, 9},      // 495 mod 360 = 135
        {12, 34, 56, false, 0, 0},
        {-400, 0, 200, true, 300, -1},  // -85 keeps its sign, clamped to 120
        {45.9f, 0, 180, true, 300, 0},  // truncated to 45: 360 mod 360 = 0, clamped to 120
        {1e30f, 0, 180, true, 300, 0},  // no integer overflow on the way
        // Not a number, or no end to it: no turn at all.
        {std::numeric_limits<float>::quiet_NaN(), 0, 180, true, 0, 0},
        {0, std::numeric_limits<float>::quiet_NaN(), 100, true, 0, 0},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), true, 0, 0},
        {std::numeric_limits<float>::infinity(), 0, 180, true, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects a yaw of -1, so a path that returns without writing the yaw fails.
        float yaw = -1, pitch = -1;
        headTurn(c.cursorAngle, c.facing, c.cursorY, c.enabled, yaw, pitch);
        EXPECT_FLOAT_EQ(yaw, c.yaw) << c.cursorAngle;
        EXPECT_FLOAT_EQ(pitch, c.pitch) << c.cursorAngle;
    }
}

TEST(SceneRules, FocusOutline) {
    struct Case {
        int model;
        bool npc;
        int map;
        float actorScale, baseScale;
        V3 colour1;
        float scale1;
        V3 colour2;
        float scale2;
    };
    // The second shell is always the smaller one, but the gap varies: model 497 drops 0.02 (1.2 to
    // 1.18), while model 300 as an npc on map 0 drops 0.12 from 1.2 and 0.09 from 1.1. Map 20
    // gives model 497 the same dark colour on both shells, npc or not. On map 19 the npc row
    // ignores its baseScale of 1.2 and gets the fixed scales 1.05 and 1.02.
    const Case cases[] = {
        {497, false, 20, 1, 1.2f, {0.1f, 0.03f, 0}, 1.2f, {0.1f, 0.03f, 0}, 1.18f},
        {497, true, 20, 1, 1.2f, {0.1f, 0.03f, 0}, 1.2f, {0.1f, 0.03f, 0}, 1.18f},
        {497, true, 0, 1, 1.2f, {0.02f, 0.1f, 0}, 1.2f, {0.16f, 0.7f, 0}, 1.18f},
        {497, false, 0, 1, 1.2f, {0.1f, 0.03f, 0}, 1.2f, {0.7f, 0.2f, 0}, 1.18f},
        {300, true, 0, 1, 1.2f, {0.02f, 0.1f, 0}, 1.2f, {0.16f, 0.7f, 0}, 1.08f},
        {300, true, 0, 1, 1.1f, {0.02f, 0.1f, 0}, 1.1f, {0.16f, 0.7f, 0}, 1.01f},
        // An npc on a castle map takes the last row.
        {300, true, 19, 2, 1.2f, {0.1f, 0.01f, 0}, 1.05f, {0.7f, 0.07f, 0}, 1.02f},
        {300, false, 0, 0, 1.2f, {0.1f, 0.01f, 0}, 1.1f, {0.7f, 0.07f, 0}, 1.04f},
        {351, false, 0, 3, 1.2f, {0.1f, 0.01f, 0}, 1.2f, {0.7f, 0.07f, 0}, 1.08f},
        {300, false, 0, 2, 1.5f, {0.1f, 0.01f, 0}, 1.5f, {0.7f, 0.07f, 0}, 1.46f},
        {300, false, 0, 2, 1.03f, {0.1f, 0.01f, 0}, 1.03f, {0.7f, 0.07f, 0}, 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + (c.npc ? " npc " : " ") + std::to_string(c.map));
        const FocusOutline o = focusOutline(c.model, c.npc, c.map, c.actorScale, c.baseScale);
        EXPECT_EQ(o.count, 2);
        expectNear(o.shells[0].colour, c.colour1);
        EXPECT_NEAR(o.shells[0].boneScale, c.scale1, 1e-5f);
        expectNear(o.shells[1].colour, c.colour2);
        EXPECT_NEAR(o.shells[1].boneScale, c.scale2, 1e-5f);
    }
}

TEST(SceneRules, ShadowCasting) {
    struct Monster {
        int map;
        float alpha;
        int type, model;
        bool casts;
    };
    // The alpha limit is inclusive: 0.3 still casts and 0.29 does not. Map, type and model can
    // each rule the shadow out alone, so a rejected row spoils just one of them. Map 30 and type
    // 111 are there to catch an exclusion that is drawn too wide.
    const Monster monsters[] = {
        {0, 1, 1, 300, true},    {0, 0.29f, 1, 300, false}, {0, 0.3f, 1, 300, true}, {10, 1, 1, 300, false},
        {24, 1, 1, 300, false},  {29, 1, 1, 300, false},    {132, 1, 1, 300, false}, {30, 1, 1, 300, true},
        {0, 1, 22, 300, false},  {0, 1, 105, 300, false},   {0, 1, 111, 300, true},  {0, 1, 242, 300, false},
        {0, 1, 152, 300, false}, {0, 1, 1, 379, false},     {0, 1, 1, 380, false},   {0, 1, 63, 300, false},
    };
    for (const Monster& m : monsters) {
        EXPECT_EQ(monsterCastsShadow(m.map, m.alpha, m.type, m.model), m.casts)
            << m.map << " " << m.alpha << " " << m.type << " " << m.model;
    }
    struct Player {
        int map;
        float alpha;
        int mount;
        bool safe;
        bool casts;
    };
    // Players need more alpha than monsters, 0.5 inclusive against 0.3. Map 10 refuses the shadow
    // even when safe is true. A mount of -1 does not prevent a shadow.
    const Player players[] = {
        {0, 1, -1, false, true},  {0, 0.49f, -1, false, false}, {0, 0.5f, -1, false, true},
        {10, 1, -1, true, false}, {0, 1, 418, false, false},    {0, 1, 419, true, true},
        {0, 1, 420, false, true},
    };
    for (const Player& p : players) {
        EXPECT_EQ(playerCastsShadow(p.map, p.alpha, p.mount, p.safe), p.casts) << p.map << " " << p.mount;
    }
}

TEST(SceneRules, GroundItemPoses) {
    struct Case {
        int model;
        V3 angles;
        float scale, lift, rest;
    };
    // Angles are compared as written, so -45 and 315 would not match although they are the same
    // turn; keep values such as -183 unnormalised. The rest height is 70 up to model 650 in these
    // rows and for 524 and 505, and 30 from model 700 on. Model 1000 shows the plain pose that
    // many of the special rows depart from in just one or two values.
    const Case cases[] = {
        {524, {60, 0, -45}, 0.7f, 0, 70},
        {974, {270, 0, 90}, 0.5f, 0, 30},
        {505, {60, 0, -45}, 0.8f, 0, 70},
        {600, {0, 270, -45}, 0.8f, 0, 70},
        {610, {0, 270, -45}, 0.7f, 0, 70},
        {645, {90, 0, -45}, 0.7f, 0, 70},
        {650, {0, 270, -45}, 0.7f, 0, 70},
        {700, {0, 270, 225}, 0.8f, 0, 30},
        {730, {0, 0, -45}, 0.8f, -160, 30},
        {770, {270, 0, -45}, 0.8f, -100, 30},
        {800, {270, 0, -45}, 0.8f, -50, 30},
        {830, {270, 0, -45}, 0.8f, -70, 30},
        {892, {270, 0, 45}, 0.5f, 0, 30},
        {954, {0, 0, -45}, 1.0f, 0, 30},
        {985, {0, 0, -45}, 0.7f, 0, 30},
        {937, {-45, -5, 18}, 0.48f, 0, 30},
        {939, {165, -168, 198}, 0.48f, 0, 30},
        {951, {-45, 0, 45}, 0.5f, 0, 30},
        {1073, {0, 0, 45}, 0.5f, 0, 30},
        {1061, {90, 0, -45}, 0.8f, 0, 30},
        {971, {270, 0, 270}, 0.8f, 0, 30},
        {976, {0, 45, 45}, 0.8f, 0, 30},
        {1074, {0, 0, 45}, 0.8f, 0, 30},
        {982, {90, 0, 70}, 0.8f, 0, 30},
        {1067, {0, 0, -45}, 0.2f, 0, 30},
        {1068, {115, 75, 8}, 0.4f, 0, 30},
        {1070, {160, -183, 198}, 0.54f, 0, 30},
        {943, {0, 0, 20}, 0.8f, 0, 30},
        {1000, {0, 0, -45}, 0.8f, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const GroundItemPose p = groundItemPose(c.model);
        expectNear(p.angles, c.angles);
        EXPECT_FLOAT_EQ(p.scale, c.scale);
        EXPECT_FLOAT_EQ(p.lift, c.lift);
        EXPECT_FLOAT_EQ(p.restHeight, c.rest);
    }
}

TEST(SceneRules, GroundItemDrop) {
    ItemDrop d = groundItemDrop(1000, 0);
    EXPECT_EQ(d.height, 180);
    EXPECT_EQ(d.velocity, 20);
    EXPECT_FALSE(d.landed);
    // A step adds the velocity to the height and then takes 6 off the velocity: 180 + 20 = 200,
    // then 200 + 14 = 214, then 214 + 8 = 222. Swapping the two would make the first height 194.
    const float heights[] = {200, 214, 222, 224, 220, 210, 194, 172, 144, 110, 70};
    for (int steps = 1; steps <= 11; ++steps) {
        d = groundItemDrop(1000, steps);
        EXPECT_EQ(d.height, heights[steps - 1]) << steps;
        EXPECT_FALSE(d.landed) << steps;
    }
    // Step 12 would reach 70 - 46 = 24, below the rest height, so the height is set to 30 and the
    // velocity ends at -46 - 6 = -52. Step 40 must match it, because the fall stops at landing and
    // does not go on gaining speed.
    for (int steps : {12, 40}) {
        d = groundItemDrop(1000, steps);
        EXPECT_EQ(d.height, 30);
        EXPECT_EQ(d.velocity, -52);
        EXPECT_TRUE(d.landed);
    }
    // Rest height 70 is reached a step earlier: 70 after 11 steps.
    d = groundItemDrop(524, 11);
    // Touching the rest height exactly counts as landed. The drop also starts at 180 for this
    // model, not at a fixed distance above its rest height, or 70 would not come up at step 11.
    EXPECT_EQ(d.height, 70);
    EXPECT_TRUE(d.landed);

    // While falling, one angle is replaced by -10 times the velocity, here -80, rather than having
    // it added: 60 - 80 would be -20. Model 524 spins about x and model 700 about y, and the other
    // two angles keep their resting values.
    expectNear(groundItemAngles(524, groundItemDrop(524, 2)), {-80, 0, -45});   // velocity 8
    expectNear(groundItemAngles(700, groundItemDrop(700, 2)), {0, -80, 225});
    // Once landed, the spin must give way to the resting angles, even though the velocity is still
    // not zero.
    expectNear(groundItemAngles(524, groundItemDrop(524, 20)), {60, 0, -45});
    // The light gains the hover boost in every channel, 0.5 + 1.5 = 2.0, and is not capped at 1.
    expectNear(groundItemLight({0.5f, 0.6f, 0.7f}, true), {2.0f, 2.1f, 2.2f});
    expectNear(groundItemLight({0.5f, 0.6f, 0.7f}, false), {0.7f, 0.8f, 0.9f});
    EXPECT_EQ(hoverBoost(true), 1.5f);
    EXPECT_EQ(hoverBoost(false), 0.2f);
}

TEST(SceneRules, ItemIconKeys) {
    ItemIconRequest r;
    r.modelPath = "Item/Sword01.bmd";
    r.modelId = 505;
    r.width = 40;
    r.height = 80;
    EXPECT_EQ(itemIconKey(r), "Item/Sword01.bmd|505|40|80");
    // The glow part appends five fields in the order glow model, level, excellent, ancient,
    // hovered. The request is changed in place, so later keys build on the settings made here.
    r.glowModel = 505;
    r.level = 7;
    EXPECT_EQ(itemIconKey(r), "Item/Sword01.bmd|505|40|80|505|7|0|0|0");
    r.excellent = true;
    r.hovered = true;
    EXPECT_EQ(itemIconKey(r), "Item/Sword01.bmd|505|40|80|505|7|1|0|1");
    // A glow model of -1 does not drop the glow part while level 7 and ancient are set; the -1 is
    // written into the key. The pathModelId goes last, as a tenth field, so requests that differ
    // only in it do not share a key.
    r.glowModel = -1;
    r.excellent = false;
    r.ancient = true;
    r.pathModelId = 3001;
    EXPECT_EQ(itemIconKey(r), "Item/Sword01.bmd|505|40|80|-1|7|0|1|1|3001");
    r.hovered = false;
    EXPECT_EQ(itemIconKey(r), "Item/Sword01.bmd|505|40|80|-1|7|0|1|0|3001");
}

TEST(SceneRules, IconHovered) {
    struct Case {
        float mx, my;
        bool popup, allow;
        bool hovered;
    };
    // The icon at (10, 20), 30 x 40.
    const Case cases[] = {
        {10, 20, false, false, true},  {39.9f, 59.9f, false, false, true}, {40, 30, false, false, false},
        {20, 60, false, false, false}, {9.9f, 30, false, false, false},    {20, 30, true, false, false},
        {20, 30, true, true, true},
    };
    // The left and top edges belong to the icon and the right and bottom ones do not: x runs from
    // 10 up to but not including 40, y from 20 to 60. Neighbouring icons therefore never both
    // claim a shared edge. An open popup blocks the hover unless allow is set.
    for (const Case& c : cases) {
        EXPECT_EQ(iconHovered(c.mx, c.my, 10, 20, 30, 40, c.popup, c.allow), c.hovered) << c.mx << "," << c.my;
    }
}

TEST(SceneRules, FollowCamera) {
    const float k = 0.70710678f;  // sin and cos of 45 degrees
    FollowCameraState state;
    state.distance = 1000;
    state.pitchOffset = 2;
    Camera camera;
    const V3 hero{13000, 13400, 165};
    followCamera(state, 0, hero, 0, 0, camera);
    EXPECT_TRUE(camera.freeMode);
    EXPECT_EQ(camera.fov, 35);
    EXPECT_EQ(camera.nearPlane, 20);
    EXPECT_FLOAT_EQ(camera.farPlane, 1.4f * viewDistance(0, hero.x, hero.y));
    expectNear(camera.target, hero);
    // The eye sits diagonally off the hero by the distance along x and y, and its height is
    // distance - 150 + base, where the base is the hero's own z: 1000 - 150 + 165 = 1015.
    expectNear(camera.freeEye, {13000 + 1000 * k, 13400 - 1000 * k, 1015}, 1e-2f);
    // The pitch is -48.5 plus the state's pitchOffset of 2.
    expectNear(camera.freeAngles, {-46.5f, 0, -45});
    EXPECT_EQ(state.distance, 1000);
    EXPECT_EQ(state.raise, 0);

    // The distance closes a third of the way to 1000 each step.
    state.distance = 1300;
    followCamera(state, 0, hero, 0, 0, camera);
    // The eye is placed with the distance from before the step, 1300, and only then does the state
    // move to 1300 - 300 / 3 = 1200 for the next call.
    expectNear(camera.freeEye, {13000 + 1300 * k, 13400 - 1300 * k, 1315}, 1e-2f);
    EXPECT_FLOAT_EQ(state.distance, 1200);

    // Bit 0x80 raises the eye by 10 a step up to 210 and holds it there
    // while the bit stays set; bit 0x40 lifts the base to 1201. Without the
    // bit it comes down 10 a step.
    state.distance = 1000;
    for (int i = 0; i < 20; ++i) followCamera(state, 0, hero, 0x80, 0, camera);
    EXPECT_EQ(state.raise, 200);
    followCamera(state, 0, hero, 0x80, 0, camera);
    EXPECT_EQ(state.raise, 210);
    for (int i = 0; i < 5; ++i) {
        followCamera(state, 0, hero, 0xC0, 0, camera);
        EXPECT_EQ(state.raise, 210) << "step " << i << " on the raising cell";
    }
    // The raise shortens the horizontal reach from 1000 to 790 and does not enter the height,
    // which comes from the base of 1201 in place of the hero's z. Five steps at a constant 210
    // mean the result does not depend on whether the raise is read before or after its update.
    expectNear(camera.freeEye, {13000 + 1000 * k - 210 * k, 13400 - 1000 * k + 210 * k, 1000 - 150 + 1201}, 1e-2f);
    followCamera(state, 0, hero, 0, 0, camera);
    EXPECT_EQ(state.raise, 200);
    followCamera(state, 0, hero, 0, 0, camera);
    EXPECT_EQ(state.raise, 190);

    // Map 30: base 255, distance 1100.
    FollowCameraState dark;
    dark.distance = 1000;
    followCamera(dark, 30, hero, 0, 0, camera);
    EXPECT_FLOAT_EQ(camera.freeEye.z, 1000 - 150 + 255);
    // The distance gets to 1100 in a single step here; closing by a third would leave it near
    // 1033. The eye above was still placed with the old 1000.
    EXPECT_EQ(dark.distance, 1100);

    // Map 5 sways the view and keeps the distance.
    FollowCameraState sway;
    sway.distance = 1300;
    // The time drives two sines at different rates: 3141.59 * 0.0005 = 1.5708 for the pitch, with
    // a swing of 2, and 3141.59 * 0.0008 = 2.5133 for the second angle, with a swing of 2.5.
    followCamera(sway, 5, hero, 0, 3141.59, camera);  // sin(1.5708), sin(2.5133)
    EXPECT_NEAR(camera.freeAngles.x, -48.5f + 2.0f, 1e-3f);
    EXPECT_NEAR(camera.freeAngles.y, 2.5f * 0.5877853f, 1e-3f);
    EXPECT_EQ(sway.distance, 1300);
}

}  // namespace
