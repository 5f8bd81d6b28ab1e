// The effects engine's animation and body rules that the game's actor step
// calls: frame stepping at the ends of looping and one-shot actions, the
// death actions, the material animation and the flicker list.
#include <gtest/gtest.h>

#include <array>

#include "gfx/effects/body_rules.h"
#include "gfx/effects/weapon_rules.h"

namespace {

using ovira::gfx::effects::AnimInfo;

// Here the braces hold the key count, whether the action loops, and whether the loop skips its
// last key. The result is true while play goes on and false on the step that wraps or reaches the
// end.
TEST(BodyRules, AdvanceAnimFrameWrapsLoopsAndHoldsOneShots) {
    int32_t keyAction = -1;
    float keyLeft = -1;
    float frame = 8.7f;
    // Skipping the last of 10 keys leaves a loop of 9, so 8.7 + 0.5 = 9.2 wraps to 0.2. The two
    // out values receive the action and the key that was left, 7 and 8.
    EXPECT_FALSE(ovira::gfx::advanceAnimFrame(frame, 0.5f, {10, true, true}, 7, keyAction, keyLeft));
    EXPECT_NEAR(frame, 0.2f, 1e-5);
    EXPECT_EQ(keyAction, 7);  // the key changed from 8
    EXPECT_EQ(keyLeft, 8.0f);

    frame = 8.7f;
    EXPECT_TRUE(ovira::gfx::advanceAnimFrame(frame, 0.5f, {10, false, true}, 7, keyAction, keyLeft));
    EXPECT_NEAR(frame, 9.2f, 1e-5);
    // The one-shot stands at 9.2 from the step before. Another 1.0 would make 10.2, past its 10
    // keys, so the frame is held at 9.99, still within key 9.
    EXPECT_FALSE(ovira::gfx::advanceAnimFrame(frame, 1.0f, {10, false, true}, 7, keyAction, keyLeft));
    EXPECT_NEAR(frame, 9.99f, 1e-5);

    // Without skipLast a loop plays its last key too.
    frame = 8.7f;
    EXPECT_TRUE(ovira::gfx::advanceAnimFrame(frame, 0.5f, {10, true, false}, 7, keyAction, keyLeft));
    EXPECT_NEAR(frame, 9.2f, 1e-5);

    // Landing exactly on 0 moves to the last key; a step within one key
    // reports nothing.
    frame = 0.5f;
    // Set back to -1 so the check below can tell that nothing was written. The frame ends on key 9
    // after starting in key 0, yet no change is reported, so the final frame is not what the
    // report is judged by.
    keyAction = -1;
    EXPECT_TRUE(ovira::gfx::advanceAnimFrame(frame, -0.5f, {10, true, false}, 3, keyAction, keyLeft));
    EXPECT_FLOAT_EQ(frame, 9.0f);
    EXPECT_EQ(keyAction, -1);

    // The wrap point of a loop (9 keys played of 10) and the end of a
    // one-shot (10 keys), each reached exactly and missed by a tenth.
    struct EndCase {
        float from;
        bool loop;
        bool goesOn;
        float to;
    };
    // 8.5, 9.5 and 0.5 are exact in binary, so the sums are exactly 9 and 10 and test the limit
    // itself. Reaching 9 already wraps to 0, and reaching 10 already ends the one-shot.
    const EndCase ends[] = {{8.4f, true, true, 8.9f},  {8.5f, true, false, 0.0f},
                            {9.4f, false, true, 9.9f}, {9.5f, false, false, 9.99f}};
    for (const EndCase& c : ends) {
        frame = c.from;
        EXPECT_EQ(ovira::gfx::advanceAnimFrame(frame, 0.5f, {10, c.loop, true}, 7, keyAction, keyLeft), c.goesOn)
            << c.from;
        EXPECT_NEAR(frame, c.to, 1e-5) << c.from;
    }

    // One key or none: nothing moves.
    frame = 0.3f;
    EXPECT_TRUE(ovira::gfx::advanceAnimFrame(frame, 5.0f, {1, true, false}, 3, keyAction, keyLeft));
    EXPECT_FLOAT_EQ(frame, 0.3f);
}

TEST(BodyRules, DeathActionsAndFlicker) {
    // The first argument chooses the numbering of actions. With true, 153 and 154 are deaths and 6
    // is not; with false, 6 is the death and 153 is not.
    EXPECT_TRUE(ovira::gfx::isDeathAction(true, 497, 153));
    EXPECT_TRUE(ovira::gfx::isDeathAction(true, 497, 154));
    EXPECT_FALSE(ovira::gfx::isDeathAction(true, 497, 6));
    EXPECT_TRUE(ovira::gfx::isDeathAction(false, 319, 6));
    EXPECT_TRUE(ovira::gfx::isDeathAction(false, 438, 6));
    // 438 and 439 mark the upper edge: action 6 counts for body 438 and no longer for 439.
    EXPECT_FALSE(ovira::gfx::isDeathAction(false, 439, 6));
    EXPECT_FALSE(ovira::gfx::isDeathAction(false, 330, 153));
    for (int body : {319, 360, 364, 482}) EXPECT_TRUE(ovira::gfx::monsterfx::hasFlicker(body)) << body;
    for (int body : {320, 330, 359, 365, 497}) EXPECT_FALSE(ovira::gfx::monsterfx::hasFlicker(body)) << body;
}

TEST(BodyRules, MaterialAnimationTable) {
    struct Case {
        int32_t body, action;
        int64_t ms;
        int32_t random;
        float intensity;
        ovira::gfx::MaterialState expected;
    };
    // Time drives the shifts by its remainder: for body 345, 12345 ms leaves 2345, and -0.0001 of
    // that is -0.2345. Body 356 appears twice because the action alone changes its value, 1
    // against 0.9. Body 500 keeps value 1 although 0.9 is passed as intensity.
    const Case cases[] = {
        {330, 0, 0, 17, 0.2f, {0, 0.7f, 0, 0}},
        {334, 0, 12345, 0, 0.2f, {0, 1.0f, 0, -0.1725f}},  // 345 x -0.0005
        {345, 0, 12345, 0, 0.2f, {0, 1.0f, -0.2345f, 0}},
        {348, 0, 1500, 0, 0.2f, {3, 1.0f, 0, -0.5f}},
        {356, 3, 0, 0, 0.2f, {0, 1.0f, 0, 0}},  // already at 1
        {356, 0, 0, 0, 0.2f, {0, 0.9f, 0, 0}},
        {408, 0, 2500, 0, 0.2f, {0, 1.0f, -1.0f, 0}},
        {374, 0, 2500, 0, 0.2f, {0, 1.0f, 0, 0.25f}},
        {443, 0, 0, 5, 0.7f, {4, 0.7f, 0, 0}},
        {500, 0, 2500, 9, 0.9f, {0, 1.0f, 0, 0}},  // no material animation
    };
    for (const Case& c : cases) {
        // A new state for each row, so no shift or mode carries over from the body before.
        ovira::gfx::MaterialState state;
        ovira::gfx::monsterMaterialStep(c.body, c.action, c.ms, c.random, c.intensity, state);
        EXPECT_EQ(state.mode, c.expected.mode) << c.body;
        EXPECT_NEAR(state.value, c.expected.value, 1e-5) << c.body;
        EXPECT_NEAR(state.uShift, c.expected.uShift, 1e-5) << c.body;
        EXPECT_NEAR(state.vShift, c.expected.vShift, 1e-5) << c.body;
    }
}

TEST(BodyRules, BloodModes) {
    for (int32_t body : {320, 324, 327, 329, 332, 338, 340, 348, 351, 353, 355, 360, 361, 367, 391, 497})
        EXPECT_EQ(ovira::gfx::bleedKind(body), 1) << body;
    EXPECT_EQ(ovira::gfx::bleedKind(334), 2);
    // Many of these sit right beside a bleeding body, such as 319 by 320, 333 by 334 and 339 by
    // 340, so a range widened by one fails here. A body of -1 gives 0 as well.
    for (int32_t body : {-1, 319, 325, 326, 328, 333, 339, 349, 350, 352, 356, 359, 368, 390, 392, 496})
        EXPECT_EQ(ovira::gfx::bleedKind(body), 0) << body;
}

TEST(WeaponRules, TrailEffectsAndSubFrames) {
    struct Case {
        int32_t model, right, left;
    };
    // -1 means no effect. No model here has both, and 648 has neither although its neighbours 647
    // and 649 do.
    const Case cases[] = {{641, 220, -1}, {642, 220, -1}, {643, 224, -1}, {644, 222, -1}, {645, 221, -1},
                          {646, 227, -1}, {647, 226, -1}, {649, 245, -1}, {651, 267, -1}, {652, 270, -1},
                          {633, -1, 219}, {634, -1, 219}, {635, -1, 223}, {636, -1, 219}, {638, -1, 219},
                          {639, -1, 225}, {650, -1, 246}, {653, -1, 281}, {648, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::gfx::bowShotEffect(c.model), c.right) << c.model;
        EXPECT_EQ(ovira::gfx::quiverShotEffect(c.model), c.left) << c.model;
    }
    // The ten samples cover the step that ends at 5.0: they start at 5.0 - 0.5 = 4.5 and go up by
    // a tenth of the step, 0.05. The last is 4.95; the end frame itself is left out.
    const std::array<float, 10> frames = ovira::gfx::trailSampleTimes(5.0f, 0.5f);
    const float expected[10] = {4.5f, 4.55f, 4.6f, 4.65f, 4.7f, 4.75f, 4.8f, 4.85f, 4.9f, 4.95f};
    for (size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(frames[k], expected[k]) << k;
}

}  // namespace
