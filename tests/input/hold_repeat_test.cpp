// Hold-to-repeat: holds by source, the end of a held skill, the choice of
// the next target and the pace of repeated attack orders.
#include "input/hold_repeat.h"

#include <gtest/gtest.h>

namespace ovira::client {
namespace {

HoldRepeatContext world(std::vector<uint32_t> candidates, uint32_t preferred = 0, uint32_t locked = 0,
                        uint32_t heroAttack = 0) {
    HoldRepeatContext c;
    c.valid = true;
    c.candidates = std::move(candidates);
    c.preferred = preferred;
    c.locked = locked;
    c.heroAttack = heroAttack;
    return c;
}

TEST(HoldRepeat, ADisabledSourceChangesNothingAndOnlyTheHolderReleases) {
    HoldRepeat repeat;
    repeat.enabled[kRepeatTouch] = false;
    EXPECT_FALSE(repeat.hold(kRepeatTouch, HoldRepeat::Skill, '1'));
    EXPECT_FALSE(repeat.hold(kRepeatController, HoldRepeat::None, 0));
    EXPECT_EQ(repeat.mode, HoldRepeat::None);
    ASSERT_TRUE(repeat.hold(kRepeatController, HoldRepeat::Attack, '5'));
    EXPECT_EQ(repeat.key, 0);  // only a skill hold keeps its key
    repeat.release(kRepeatTouch);
    EXPECT_EQ(repeat.mode, HoldRepeat::Attack);
    repeat.release(kRepeatController);
    EXPECT_EQ(repeat.mode, HoldRepeat::None);
}

// Two buttons of one controller held with overlapping presses: the hold
// moves to the second, and letting go of the first (or of the attack
// button) leaves it on; only the second's own release ends it.
TEST(HoldRepeat, AButtonLetGoEndsOnlyTheHoldItMade) {
    struct Case {
        uint8_t firstMode;
        int firstKey;  // the button pressed first and let go while the second is down
        uint8_t secondMode;
        int secondKey;
    };
    const Case cases[] = {
        {HoldRepeat::Skill, '1', HoldRepeat::Skill, '2'},
        {HoldRepeat::Attack, 0, HoldRepeat::Skill, '2'},
        {HoldRepeat::Skill, '1', HoldRepeat::Attack, 0},
    };
    for (const Case& c : cases) {
        HoldRepeat repeat;
        ASSERT_TRUE(repeat.hold(kRepeatController, c.firstMode, c.firstKey));
        repeat.tick(0, world({7}, 7));
        ASSERT_TRUE(repeat.hold(kRepeatController, c.secondMode, c.secondKey));
        repeat.tick(0.04, world({7}, 7));
        repeat.releaseButton(kRepeatController, c.firstKey);
        EXPECT_EQ(repeat.mode, c.secondMode) << c.firstKey << " then " << c.secondKey;
        HoldRepeatTick t = repeat.tick(0.08, world({7}, 7));
        EXPECT_FALSE(t.released) << c.firstKey << " then " << c.secondKey;
        EXPECT_EQ(t.holdKey, c.secondMode == HoldRepeat::Skill);
        repeat.releaseButton(kRepeatTouch, c.secondKey);  // another source's button
        EXPECT_EQ(repeat.mode, c.secondMode);
        repeat.releaseButton(kRepeatController, c.secondKey);
        EXPECT_EQ(repeat.mode, HoldRepeat::None) << c.firstKey << " then " << c.secondKey;
        t = repeat.tick(0.12, world({7}, 7));
        EXPECT_EQ(t.released, c.secondMode == HoldRepeat::Skill);
    }
}

TEST(HoldRepeat, ASkillHoldStartsOnceAndEndsWithARelease) {
    HoldRepeat repeat;
    ASSERT_TRUE(repeat.hold(kRepeatTouch, HoldRepeat::Skill, '1'));
    HoldRepeatTick t = repeat.tick(0, world({7, 8}, 7));
    EXPECT_TRUE(t.start);
    EXPECT_TRUE(t.holdKey);
    EXPECT_EQ(t.key, '1');
    EXPECT_EQ(t.target, 7u);
    t = repeat.tick(0.04, world({7, 8}, 8));
    EXPECT_FALSE(t.start);
    EXPECT_TRUE(t.holdKey);
    EXPECT_EQ(t.target, 7u);  // the current target is kept while it is a candidate
    // Skill 2 without letting go: the next tick releases and starts together.
    ASSERT_TRUE(repeat.hold(kRepeatTouch, HoldRepeat::Skill, '2'));
    t = repeat.tick(0.08, world({7, 8}, 8));
    EXPECT_TRUE(t.released);
    EXPECT_TRUE(t.start);
    EXPECT_EQ(t.key, '2');
    repeat.release(kRepeatTouch);
    t = repeat.tick(0.12, world({7, 8}, 8));
    EXPECT_TRUE(t.released);
    EXPECT_FALSE(t.holdKey);
    t = repeat.tick(0.16, world({7, 8}, 8));
    EXPECT_FALSE(t.released);
}

TEST(HoldRepeat, TheTargetMovesOnWhenItDiesAndTheLockWinsWhileItIsNear) {
    HoldRepeat repeat;
    ASSERT_TRUE(repeat.hold(kRepeatController, HoldRepeat::Skill, '3'));
    EXPECT_EQ(repeat.tick(0, world({5, 6}, 5)).target, 5u);
    // 5 died: the preferred candidate follows in the same tick.
    HoldRepeatTick t = repeat.tick(0.04, world({6}, 6));
    EXPECT_EQ(t.target, 6u);
    EXPECT_TRUE(t.switched);
    EXPECT_TRUE(t.holdKey);
    // A lock beyond the candidates (too far) is passed over; a near one wins.
    t = repeat.tick(0.08, world({6, 9}, 6, 12));
    EXPECT_EQ(t.target, 6u);
    EXPECT_FALSE(t.switched);
    t = repeat.tick(0.12, world({6, 9}, 6, 9));
    EXPECT_EQ(t.target, 9u);
    // Leaving the world ends the hold and lets the button go.
    HoldRepeatContext gone;
    t = repeat.tick(0.16, gone);
    EXPECT_TRUE(t.released);
    EXPECT_EQ(repeat.mode, HoldRepeat::None);
}

TEST(HoldRepeat, AttackOrdersAreSpacedAndNeverRepeatWhatTheHeroDoes) {
    HoldRepeat repeat;
    ASSERT_TRUE(repeat.hold(kRepeatTouch, HoldRepeat::Attack, 0));
    // No candidate: no order.
    EXPECT_EQ(repeat.tick(0, world({})).attackTarget, 0u);
    // A monster comes near through the preferred target.
    EXPECT_EQ(repeat.tick(1.0, world({4}, 4)).attackTarget, 4u);
    EXPECT_EQ(repeat.tick(1.2, world({4}, 4)).attackTarget, 0u);
    EXPECT_EQ(repeat.tick(1.25, world({4}, 4)).attackTarget, 4u);
    // The hero already attacks it: nothing is sent.
    EXPECT_EQ(repeat.tick(2.0, world({4}, 4, 0, 4)).attackTarget, 0u);
    // The hero's own attack target wins over the kept one.
    HoldRepeatTick t = repeat.tick(2.04, world({4, 5}, 4, 0, 5));
    EXPECT_EQ(t.target, 5u);
    EXPECT_EQ(t.attackTarget, 0u);
    EXPECT_FALSE(t.start);
    EXPECT_FALSE(t.holdKey);
}

// The target a hold kept, and its last order, are of its map: on the next
// map a monster under the same id is neither kept over the nearest one nor
// held back as if ordered already.
TEST(HoldRepeat, TheNextMapsMonsterUnderTheKeptIdIsNoKeptTarget) {
    const auto on = [](int32_t mapEntry, std::vector<uint32_t> candidates, uint32_t preferred) {
        HoldRepeatContext c = world(std::move(candidates), preferred);
        c.mapEntry = mapEntry;
        return c;
    };
    HoldRepeat kept;
    ASSERT_TRUE(kept.hold(kRepeatTouch, HoldRepeat::Attack, 0));
    EXPECT_EQ(kept.tick(0, on(1, {5, 6}, 5)).attackTarget, 5u);
    const HoldRepeatTick t = kept.tick(0.5, on(2, {6, 5}, 6));
    EXPECT_EQ(t.target, 6u) << "the nearest";
    EXPECT_EQ(t.attackTarget, 6u);
    EXPECT_FALSE(t.switched);

    HoldRepeat ordered;
    ASSERT_TRUE(ordered.hold(kRepeatTouch, HoldRepeat::Attack, 0));
    EXPECT_EQ(ordered.tick(0, on(1, {6}, 6)).attackTarget, 6u);
    EXPECT_EQ(ordered.tick(0.1, on(2, {6}, 6)).attackTarget, 6u) << "the last order went to another map's monster";
}

// A monster that came into view under the kept target's id after that one
// left (within one map) is another monster: a hold that kept the id ticks
// as a fresh hold would, neither keeping it over the nearest one nor
// holding its first order back as already given.
TEST(HoldRepeat, AMonsterUnderTheKeptTargetsFreedIdIsNoKeptTarget) {
    const auto seen = [](std::vector<uint32_t> candidates, std::vector<int32_t> generations, uint32_t preferred) {
        HoldRepeatContext c = world(std::move(candidates), preferred);
        c.generations = std::move(generations);
        return c;
    };
    struct Case {
        const char* what;
        HoldRepeatContext before, after;
    };
    const Case cases[] = {
        {"another monster is the nearest", seen({5, 6}, {1, 1}, 5), seen({6, 5}, {1, 2}, 6)},
        {"the new one is the only one", seen({5}, {1}, 5), seen({5}, {2}, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldRepeat fresh;
        ASSERT_TRUE(fresh.hold(kRepeatTouch, HoldRepeat::Attack, 0));
        const HoldRepeatTick wanted = fresh.tick(0.1, c.after);
        ASSERT_NE(wanted.attackTarget, 0u);
        HoldRepeat kept;
        ASSERT_TRUE(kept.hold(kRepeatTouch, HoldRepeat::Attack, 0));
        ASSERT_EQ(kept.tick(0, c.before).attackTarget, 5u);
        const HoldRepeatTick t = kept.tick(0.1, c.after);
        EXPECT_EQ(t.target, wanted.target);
        EXPECT_EQ(t.attackTarget, wanted.attackTarget);
        EXPECT_TRUE(t.switched) << "from one monster to another";
    }
}

}  // namespace
}  // namespace ovira::client
