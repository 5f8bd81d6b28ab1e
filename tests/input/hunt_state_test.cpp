/*
 * Pins down the values a new HuntState starts with, and checks that parsing settings text into its
 * config leaves the map target, pause time and start position beside it alone.
 */
#include "input/hunt_state.h"

#include <gtest/gtest.h>

namespace {

using namespace ovira::client;

TEST(HuntState, StartsWithTheDefaultSettingsAndIdleTimers) {
    const HuntState state;
    EXPECT_FALSE(state.config.enabled);
    EXPECT_EQ(state.config.alcance, 6);
    EXPECT_DOUBLE_EQ(state.config.manualPause, 3.0);
    EXPECT_EQ(state.config.joystick, 0);
    EXPECT_EQ(state.config.toqueOpacidade, 100);
    EXPECT_EQ(state.config.skillsLayout, 1);

    EXPECT_TRUE(state.onMap.pickAttempts.empty());
    // These times start at -1e9 rather than 0, so a clock that counts up from 0 never finds them
    // recent.
    for (double time : {state.lastHpPotion, state.lastMpPotion, state.pausedUntil, state.lastAction,
                        state.hero.lastSkill[0], state.hero.lastSkill[1]}) {
        EXPECT_EQ(time, -1e9);
    }
    EXPECT_EQ(state.returnTimer, -1.0);
    EXPECT_TRUE(state.hero.lastBuff.empty());
    EXPECT_EQ(state.onMap.target, 0);
    EXPECT_EQ(state.onMap.startX, -1);
    EXPECT_EQ(state.onMap.startY, -1);
    // The list of attempts starts empty, so the entry's own defaults need a separate object.
    const HuntPickAttempt attempt;
    EXPECT_EQ(attempt.itemId, 0);
    EXPECT_EQ(attempt.firstTry, 0.0);
}

TEST(HuntState, ParsedSettingsReplaceOnlyTheSettingsPart) {
    HuntState state;
    // Each value set here differs from its default (0, -1e9 and -1), so a parse that reset the
    // whole state would fail the checks below.
    state.onMap.target = 77;
    state.pausedUntil = 12.5;
    state.onMap.startX = 130;
    std::string error;
    ASSERT_TRUE(parseHuntConfig("Alcance=8\nBuffs=3\n", state.config, &error)) << error;
    EXPECT_EQ(state.config.alcance, 8);
    // The digit is kept as its character code: "Buffs=3" gives one element of 51, not 3.
    EXPECT_EQ(state.config.buffs, std::vector<int32_t>{'3'});
    EXPECT_EQ(state.onMap.target, 77);
    EXPECT_EQ(state.pausedUntil, 12.5);
    EXPECT_EQ(state.onMap.startX, 130);
}

}  // namespace
