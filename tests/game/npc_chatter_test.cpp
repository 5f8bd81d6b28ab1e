// What NPCs say and do on their own, and the eight-way direction code of a
// facing.
#include <gtest/gtest.h>

#include "game/game_rules.h"
#include "game/npc_chatter.h"

namespace ovira {
namespace {

TEST(NpcChatter, IdleTextsByNpcMapAndDraw) {
    struct Case {
        int npc, map, draw, text;
    };
    // An expected -1 means no text: 253 speaks on map 0 but not on map 30 with the same draw, and
    // 257 speaks on a draw of 8 but not 9.
    const Case cases[] = {
        {241, 0, 2, 1160}, {242, 0, 4, 1159}, {253, 0, 0, 1158}, {253, 30, 0, -1},
        {257, 3, 8, 1827}, {257, 3, 9, -1},   {236, 0, 0, -1},   {100, 0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(client::npcChatterText(c.npc, c.map, c.draw), c.text) << c.npc;
    EXPECT_EQ(client::npcFixedAngle(0), 90.0f);
    EXPECT_EQ(client::npcFixedAngle(2), 0.0f);
    // The -1 cannot be mistaken for a facing, since 0 is a real result.
    EXPECT_EQ(client::npcFixedAngle(1), -1.0f);
}

TEST(NpcChatter, TimedLinesAlternateAtMostEveryFourSeconds) {
    client::NpcChatterTimer timer;
    EXPECT_EQ(timer.next(1000, false), -1);  // starts the schedule 5 s in the past
    EXPECT_EQ(timer.next(1000, true), 1168);
    EXPECT_EQ(timer.next(5000, true), -1);  // exactly 4 s is not enough
    // A false call uses nothing up: at the same instant a true one still gets its line, 4001 ms
    // after the last.
    EXPECT_EQ(timer.next(5001, false), -1);
    EXPECT_EQ(timer.next(5001, true), 1167);
    EXPECT_EQ(timer.next(9002, true), 1168);
}

TEST(NpcChatter, IdleChoiceAfterAnAction) {
    struct Case {
        int action, map, draw1, draw2, next, text;
        bool chosen;
    };
    // Action 5 chooses nothing. For action 1, draw1 counts modulo 100, so 179 acts as 79, and the
    // rows sit on band edges: 94 gives 129, 95 gives 123. On map 2, draw2 decides the text
    // separately.
    const Case cases[] = {
        {5, 2, 99, 0, 1, -1, false},     {1, 0, 79, 0, 1, -1, true},   {1, 0, 179, 0, 1, -1, true},
        {1, 0, 84, 0, 115, -1, true},    {1, 0, 89, 0, 117, -1, true}, {1, 0, 94, 0, 129, -1, true},
        {1, 0, 199, 0, 123, -1, true},   {1, 2, 10, 4, 1, 904, true},  {1, 2, 10, 3, 1, -1, true},
        {1, 2, 90, 9, 129, 905, true},   {1, 2, 95, 8, 123, -1, true},
    };
    for (const Case& c : cases) {
        const client::NpcIdleChoice choice = client::npcIdleChoice(c.action, c.map, c.draw1, c.draw2);
        EXPECT_EQ(choice.nextAction, c.next) << c.draw1;
        EXPECT_EQ(choice.text, c.text) << c.draw1;
        EXPECT_EQ(choice.chosen, c.chosen) << c.draw1;
    }
}

TEST(GameRules, DirectionOfAFacing) {
    struct Case {
        float degrees;
        int direction;
    };
    // Each code covers 45 degrees centred on its direction, lower edge included: 22.4 still rounds
    // to 0 degrees, 22.5 to 45. Negative angles wrap, so -30 counts as 330.
    for (const Case& c : {Case{0, 1}, Case{45, 2}, Case{90, 3}, Case{135, 4}, Case{180, 5}, Case{270, 7},
                          Case{315, 0}, Case{-30, 0}, Case{22.4f, 1}, Case{22.5f, 2}}) {
        EXPECT_EQ(rules::directionOf(c.degrees), c.direction) << c.degrees;
    }
}

}  // namespace
}  // namespace ovira
