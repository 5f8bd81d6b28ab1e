/*
 * Pins the lookup rules that decide how a monster behaves on screen: its number from the model
 * path, animation speeds, attack and idle actions, special poses, effect kinds and sounds. The
 * rules are free functions tested with plain arguments. Where a choice is random, the caller
 * passes the random numbers in, so each expected result is repeatable.
 */
#include <gtest/gtest.h>

#include "data/monster_rules.h"
#include "data/catalog_records.h"

namespace ovira::client {
namespace {

// The result is the number in the file name minus one, so Monster01 is 0. A path without a usable
// number gives -1, and so does Monster0, so callers cannot tell those two apart.
TEST(MonsterRules, NumberFromPath) {
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster01.bmd"), 0);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster43.bmd"), 42);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster"), -1);
    EXPECT_EQ(monsterNumberFromPath("MonsterY14/Monster01.bmd"), -1);
    EXPECT_EQ(monsterNumberFromPath("Monster/MonsterX.bmd"), -1);
    EXPECT_EQ(monsterNumberFromPath("Player/Player.bmd"), -1);
    // Every digit counts, '0' and '9' included; the digits stop at the first
    // other character, on either side of the digit range.
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster09.bmd"), 8);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster90.bmd"), 89);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster9"), 8);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster0"), -1);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster12:3"), 11);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster12/3"), 11);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster:1"), -1);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster/1"), -1);
    // Too many digits saturate instead of wrapping: the value stops at INT32_MAX, and the usual
    // subtraction of one then gives INT32_MAX - 1.
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster99999999999.bmd"), INT32_MAX - 1);
}

// Action -1 and action 9 lie outside the range of actions and give 0.25, as does the unknown
// number -1. The product 0.34 * 1.2 = 0.408 is kept as a product to show the base speed and its
// factor.
TEST(MonsterRules, ActionSpeeds) {
    struct Case {
        int number, action;
        float speed;
    } cases[] = {
        {3, 2, 0.34f * 1.2f}, {3, 6, 0.55f}, {42, 3, 0.35f}, {42, 0, 0.1f}, {70, 0, 0.25f}, {70, 3, 0.5f},
        {70, 2, 0.3f},        {5, 1, 0.14f}, {9, 2, 1.2f},   {64, 5, 0.15f}, {1, -1, 0.25f}, {1, 9, 0.25f},
        {44, 6, 0.3f},        {67, 4, 0.3f}, {-1, 0, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(monsterActionSpeed(c.number, c.action), c.speed, 1e-6f) << c.number << " " << c.action;
}

TEST(MonsterRules, RateFactorAndAttacks) {
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 3, 0, false, true), 1.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 63, 7, false, false), 0.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(true, -1, 4, 81, 2, true, false), 0.125f);
    EXPECT_FLOAT_EQ(animationRateFactor(true, -1, 4, 106, 2, false, false), 0.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 64, 0, 6, 7, false, false), 4.0f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 68, 0, false, false), 0.5f);

    std::vector<int> actions;
    // Feeds the even values 0 to 10 as the random number. The results repeat after three entries:
    // 0 and 6 give action 3, the other four give 4.
    for (int i = 0; i < 12; i += 2) actions.push_back(defaultMonsterAttackAction(5, i, 0, 0));
    EXPECT_EQ(actions, (std::vector<int>{3, 4, 4, 3, 4, 4}));
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 8, 0), 9);
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 10, 0), 8);
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 3, 1), 4);

    EXPECT_EQ(monsterAttackGroup(183), 1);
    EXPECT_EQ(monsterAttackGroup(264), 2);
    EXPECT_EQ(monsterAttackGroup(195), 3);
    EXPECT_EQ(monsterAttackGroup(275), 4);
    // Group 0 means that the skill belongs to none of the four groups above.
    EXPECT_EQ(monsterAttackGroup(1), 0);
    EXPECT_EQ(monsterAttackAction(1, 201, 0, 0), 4);
    EXPECT_EQ(monsterAttackAction(1, 2, 0, 0), 3);
    EXPECT_EQ(monsterAttackAction(3, 5, 0, 6), 6);
    EXPECT_EQ(monsterAttackAction(4, 0, 7, 0), 4);

    EXPECT_EQ(pickActionVariant(true, 0, 3, 0, 0), 0);
    EXPECT_EQ(pickActionVariant(true, 0, 2, 0, 0), 2);
    EXPECT_EQ(pickActionVariant(false, 251, 2, 13, 3), 2);
    EXPECT_EQ(pickActionVariant(false, 254, 2, 11, 3), 0);
    EXPECT_EQ(pickActionVariant(false, 9, 2, 5, 0), 1);
    // With the third and last arguments set to 0, position 9 of 10 sets the result to 1 at 64 but
    // not at 63. At position 5 the same 64 changes nothing, and the incoming 3 comes back.
    EXPECT_EQ(stepWrapCheck(9, 10, 0, 64), 1);
    EXPECT_EQ(stepWrapCheck(9, 10, 0, 63), 0);
    EXPECT_EQ(stepWrapCheck(5, 10, 3, 64), 3);
}

// The action after an idle loop's last frame. The two types with a third
// idle pose take it only from r mod 16 = 12 up, choosing by the second
// number's parity; every other drawing type alternates by r's parity; a
// fixed model stands after an attack, a hit or a fall and repeats the rest.
TEST(MonsterRules, ActionVariantOnEachSideOfItsLimits) {
    struct Case {
        bool fixed;
        int32_t type, action, random, random2, variant;
    };
    // Types 251 and 254 give 0 below the limit even when r is odd: r = 11 gives 0, and so does 27,
    // since 27 mod 16 = 11. At 28 the remainder is 12 and the odd second number 3 picks 2. In the
    // fixed rows, actions 2, 6, 7 and 10 come back unchanged, while 0, 1, 3, 4, 5, 8 and 9 give 0.
    const Case cases[] = {
        {false, 251, 2, 11, 1, 0}, {false, 251, 2, 12, 1, 2}, {false, 251, 2, 12, 2, 1}, {false, 251, 2, 15, 0, 1},
        {false, 251, 2, 16, 1, 0}, {false, 251, 2, 27, 1, 0}, {false, 251, 2, 28, 3, 2}, {false, 251, 0, 0, 1, 0},
        {false, 254, 2, 11, 1, 0}, {false, 254, 2, 12, 1, 2}, {false, 254, 2, 12, 0, 1}, {false, 254, 2, 31, 5, 2},
        {false, 254, 2, 32, 1, 0},
        {false, 250, 2, 12, 1, 0}, {false, 252, 2, 13, 1, 1}, {false, 253, 2, 15, 0, 1}, {false, 255, 2, 12, 1, 0},
        {false, 0, 5, 7, 0, 1},    {false, 120, 1, 8, 0, 0},
        {true, 251, 0, 12, 1, 0},  {true, 251, 1, 12, 1, 0}, {true, 251, 2, 12, 1, 2}, {true, 0, 3, 1, 0, 0},
        {true, 0, 4, 1, 0, 0},     {true, 0, 5, 1, 0, 0},    {true, 0, 6, 1, 0, 6},    {true, 0, 7, 1, 0, 7},
        {true, 0, 8, 1, 0, 0},     {true, 0, 9, 1, 0, 0},    {true, 0, 10, 1, 0, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pickActionVariant(c.fixed, c.type, c.action, c.random, c.random2), c.variant)
            << "fixed " << c.fixed << " type " << c.type << " action " << c.action << " r " << c.random << " q "
            << c.random2;
    }
}

TEST(MonsterRules, SpecialActionsKindsAndSounds) {
    // The first two calls sit just outside the rule: 286 does not apply with 30 while 287 below
    // does, and 277 does not apply with 29 while it does with 30.
    EXPECT_FALSE(specialActionRule(30, 286, 3, 0).applies);
    EXPECT_FALSE(specialActionRule(29, 277, 0, 0).applies);
    SpecialActionRule r = specialActionRule(30, 287, 5, 0);
    EXPECT_TRUE(r.applies && r.hold);
    EXPECT_EQ(r.action, 4);
    // Only the last argument changes across these three calls, and it alone moves the action from
    // 2 to 0 to -1.
    EXPECT_EQ(specialActionRule(30, 277, 1, 0x20000).action, 2);
    EXPECT_EQ(specialActionRule(30, 277, 1, 0).action, 0);
    EXPECT_EQ(specialActionRule(30, 277, 1, 4).action, -1);

    EXPECT_FLOAT_EQ(attachmentAnimationStep(7, 30), 1.0f);
    EXPECT_FLOAT_EQ(attachmentAnimationStep(7, 1), 0.25f);
    EXPECT_FLOAT_EQ(attachmentAnimationStep(8, 1), 0.5f);

    EXPECT_EQ(monsterFxKind(155, false, 0), 4);
    // The flag suppresses the effect: 155 gives kind 4 without it and 0 with it.
    EXPECT_EQ(monsterFxKind(155, true, 0), 0);
    EXPECT_EQ(monsterFxKind(100, false, 12), 0);
    EXPECT_EQ(monsterFxKind(35, false, 0), 2);
    EXPECT_EQ(monsterFxKind(236, false, 0), 8);

    ActorModel model;
    model.st = 7;
    EXPECT_EQ(actorEffectKind(&model, 15), 7);
    model.st = -1;
    EXPECT_EQ(actorEffectKind(&model, 15), 210);
    // A null model is accepted, and the second argument alone then settles the kind.
    EXPECT_EQ(actorEffectKind(nullptr, 55), 209);
    EXPECT_EQ(actorEffectKind(nullptr, 189), 9);

    EXPECT_EQ(monsterAppearSound(21, false).sound, "Sound/mAssassin1.wav");
    EXPECT_EQ(monsterAppearSound(91, false).action, -1);
    EXPECT_EQ(monsterAppearSound(3, true).action, 151);
    EXPECT_EQ(monsterVoiceSound(67, 4), "Sound/mLsDeath.wav");
    EXPECT_EQ(monsterVoiceSound(69, 0), "Sound/mLvIdle1.wav");
    // An empty string means that there is no voice for this pair, so the caller must test for it
    // before playing.
    EXPECT_EQ(monsterVoiceSound(3, 0), "");

    EXPECT_TRUE(anyStartsWith({"abc", "xyz"}, "xy"));
    EXPECT_FALSE(anyStartsWith({"abc"}, "abcd"));
    // An empty prefix is a special case. It does not match every string, as a plain prefix test
    // would; it matches only when the list itself holds an empty string.
    EXPECT_FALSE(anyStartsWith({"abc"}, ""));
    EXPECT_TRUE(anyStartsWith({"abc", ""}, ""));
}

}  // namespace
}  // namespace ovira::client
