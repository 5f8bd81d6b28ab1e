// The calls of the two great boss bodies and their once-per-attack flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/effects/boss_skill_calls.h"

namespace ovira::gfx::monsterfx {
namespace {

using skillfx::Call;

// "E" effect, "J" joint, "S" sound, "P" particle, "K" sparks, "M" mesh sparks.
std::string bossShape(const std::vector<Call>& calls) {
    // The calls become one string in the order they were made, so a single comparison checks
    // kinds, ids, subs, count and order. Sounds show no sub and sparks no id, so those need checks
    // of their own.
    std::string s;
    for (const Call& c : calls) {
        if (!s.empty()) s += ' ';
        const std::string idSub = std::to_string(c.id) + "/" + std::to_string(c.sub);
        switch (c.kind) {
            case skillfx::kCallEffect: s += "E" + idSub; break;
            case skillfx::kCallJoint: s += "J" + idSub; break;
            case skillfx::kCallSound: s += "S" + std::to_string(c.id); break;
            case skillfx::kCallParticle: s += "P" + idSub; break;
            case skillfx::kCallSparks: s += "K"; break;
            case skillfx::kCallMeshSparks: s += "M" + idSub; break;
            // A kind not listed above still leaves a mark, so an unexpected call cannot slip
            // through a comparison.
            default: s += "?"; break;
        }
    }
    return s;
}

// Named bones at fixed points; the offset is added as it is.
V3 fakeBossBone(const At& at) {
    V3 p;
    if (at.boneName == "Monster82_RHand") p = {1000, 1000, 100};
    if (at.boneName == "Monster82_LHand") p = {900, 1000, 100};
    if (at.boneName == "Monster87_LeftHand") p = {500, 500, 80};
    // Adding the offset unturned keeps expected points easy to work out: the left hand (900, 1000,
    // 100) with an offset of (5, 10, 5) gives (905, 1010, 105).
    return p + at.offset;
}

// No nearby players are set, so a test that wants strikes on players must add them itself.
BossInput bossOf(int32_t model, int32_t action, float frame, int32_t once) {
    BossInput in;
    in.modelType = model;
    in.action = action;
    in.frame = frame;
    in.once = once;
    in.position = {1000, 1100, 0};
    in.angle = {0, 0, 30};
    in.light = {0.4f, 0.5f, 0.6f};
    in.pointResolver = fakeBossBone;
    return in;
}

// Every draw gives the same number, including a second draw within one step. The value is captured
// by copy, so the source stays valid after this function returns.
RandomSource always(int value) {
    return [value] { return value; };
}

// Seven calls that open each step of body 401 tested here except the fading one. Anything a step
// adds therefore starts at index 7.
const std::string kWingedGlows = "P1707/3 P1522/21 P1707/4 P1522/21 P1707/0 P1522/21 P1522/21";

TEST(BossSkillCalls, TheWingedBossStrikesOncePerAttackAndSparesTheNearAndFar) {
    BossInput in = bossOf(401, 3, 8.0f, 0);
    // Seen from the right hand at (1000, 1000), the three players stand 150, 600 and 1200 away on
    // the ground. Their different angles, 10, 20 and 30, show whose angle a call took.
    in.nearbyPlayers = {{{1150, 1000, 0}, {0, 0, 10}}, {{1000, 1600, 0}, {0, 0, 20}}, {{2200, 1000, 0}, {0, 0, 30}}};
    int strikes = 0;
    for (float frame = 8.0f; frame <= 11.0f; frame += 0.5f) {
        SCOPED_TRACE(frame);
        in.frame = frame;
        BossResult out;
        bossSkillCalls(in, always(1), out);
        // The flag must be carried from step to step as the caller would do it; with 0 passed in
        // each time, nothing would hold back a second strike.
        in.once = out.once;
        if (frame < 8.4f) {
            EXPECT_EQ(bossShape(out.calls), kWingedGlows);
            EXPECT_EQ(out.once, 0);
            continue;
        }
        EXPECT_EQ(out.once, 1);
        // Steps with only the glows are passed over, so the checks below run on the striking step.
        // The count after the loop makes sure there was exactly one.
        if (bossShape(out.calls) == kWingedGlows) continue;
        ++strikes;
        // The hand's strike, then only the player 600 away.
        ASSERT_EQ(bossShape(out.calls),
                  kWingedGlows + " E1590/2 J1564/6 E1502/3 E1590/2 J1564/6 E1502/3 S519");
        const Call* hand = &out.calls[7];
        EXPECT_EQ(hand[0].pos, V3(1000, 1000, 100));
        EXPECT_EQ(hand[0].angle, V3(-90, 0, 30));
        EXPECT_EQ(hand[1].pos2, V3(1000, 1000, 100));
        EXPECT_FLOAT_EQ(hand[1].width, 200);
        EXPECT_EQ(hand[1].targetSlot, -1);
        EXPECT_EQ(hand[2].angle, V3(0, 0, 30));
        EXPECT_EQ(hand[2].light, V3(0.4f, 0.5f, 0.6f));
        // The hand's three calls fill indexes 7 to 9, the player's three 10 to 12, and the one
        // sound comes last.
        const Call* player = &out.calls[10];
        EXPECT_EQ(player[0].pos, V3(1000, 1600, 0));
        // The first effect keeps the boss's turn of 30 even at the player. The third takes the
        // player's own 20, and white light in place of the boss's.
        EXPECT_EQ(player[0].angle, V3(-90, 0, 30));
        EXPECT_EQ(player[2].angle, V3(0, 0, 20));
        EXPECT_EQ(player[2].light, V3(1, 1, 1));
    }
    EXPECT_EQ(strikes, 1);

    // Standing again clears the flag.
    in.action = 1;
    BossResult out;
    bossSkillCalls(in, always(1), out);
    EXPECT_EQ(out.once, 0);
}

TEST(BossSkillCalls, StepsOfEachBody) {
    struct Case {
        const char* what;
        int32_t model, action;
        float frame;
        int32_t once, draw;
        std::string calls;
        int32_t onceAfter;
        bool vanish;
    };
    // Rows for 401 that are not about the cry use draws that let none sound, so only the step
    // under test adds calls. The stomp rows show frame 5.2 inside the window and 5.8 outside it,
    // and a flag of 1 blocking the stomp at 5.4.
    const Case cases[] = {
        {"401 fading keeps its flag", 401, 6, 3.0f, 1, 0, "M313/0 S521", 1, true},
        {"401 cries on a draw of 40", 401, 2, 0.0f, 0, 40, kWingedGlows + " S517", 0, false},
        {"401 is silent on 41", 401, 2, 0.0f, 0, 41, kWingedGlows, 0, false},
        {"401 stomps in its window", 401, 4, 5.2f, 0, 1, kWingedGlows + " K S520", 1, false},
        {"401 stomps once", 401, 4, 5.4f, 1, 1, kWingedGlows, 1, false},
        {"401 outside the window", 401, 4, 5.8f, 0, 1, kWingedGlows, 0, false},
        {"406 first step of action 4", 406, 4, 0.0f, 0, 0, "E316/0 S525 P1707/3 P1522/21", 1, false},
        {"406 later steps of action 4", 406, 4, 2.0f, 1, 0, "P1707/3 P1522/21", 1, false},
        {"406 attack cry by the draw", 406, 3, 0.0f, 0, 5, "S524", 1, false},
        {"406 already cried", 406, 3, 0.0f, 1, 5, "", 1, false},
        {"406 dying cry", 406, 6, 0.0f, 0, 0, "S526", 1, false},
        {"406 standing clears", 406, 0, 0.0f, 1, 0, "", 0, false},
        {"another body", 400, 3, 9.0f, 1, 0, "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result starts fresh for each row, so a flag that comes out unchanged, as for body
        // 400, was taken over from the input.
        BossResult out;
        bossSkillCalls(bossOf(c.model, c.action, c.frame, c.once), always(c.draw), out);
        EXPECT_EQ(bossShape(out.calls), c.calls);
        EXPECT_EQ(out.once, c.onceAfter);
        EXPECT_EQ(out.vanish, c.vanish);
    }
}

// The winged boss's cry takes a second draw to pick between its two cries,
// so both are heard; a draw that lets no cry sound takes no second one.
TEST(BossSkillCalls, TheWingedBossPicksItsCryByAFreshDraw) {
    struct Case {
        std::vector<int> draws;
        std::string cry;
        size_t drawsTaken;
    };
    // 40 and 20 let a cry sound while 19 and 21 do not. The second number then picks: 1 and 3 give
    // S518, 0 gives S517.
    const Case cases[] = {
        {{40, 1}, " S518", 2},
        {{40, 0}, " S517", 2},
        {{20, 3}, " S518", 2},
        {{19, 1}, "", 1},
        {{21, 0}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draws[0]);
        size_t taken = 0;
        // Past the end of the list the last number is repeated, but the counter still goes up. A
        // draw too many thus shows as a wrong count instead of reading outside the vector.
        const RandomSource sequence = [&] { return c.draws[std::min(taken++, c.draws.size() - 1)]; };
        BossResult out;
        bossSkillCalls(bossOf(401, 2, 0.0f, 0), sequence, out);
        EXPECT_EQ(bossShape(out.calls), kWingedGlows + c.cry);
        EXPECT_EQ(taken, c.drawsTaken);
    }
}

TEST(BossSkillCalls, PointsOwnersAndLights) {
    BossResult out;
    bossSkillCalls(bossOf(401, 4, 5.0f, 0), always(1), out);
    // Seven glows, then the stomp's sparks and sound. The size is asserted first because the lines
    // below index into the list.
    ASSERT_EQ(out.calls.size(), 9u);
    // The left hand's glow with its offset; owned by the boss.
    EXPECT_EQ(out.calls[0].pos, V3(905, 1010, 105));
    EXPECT_EQ(out.calls[0].ownerMode, skillfx::kOwnerActor);
    EXPECT_FLOAT_EQ(out.calls[0].scale, 3.4f);
    EXPECT_EQ(out.calls[0].angle, V3(0, 0, 30));
    EXPECT_EQ(out.calls[1].ownerMode, skillfx::kOwnerNone);
    EXPECT_FLOAT_EQ(out.calls[1].scale, 2.5f);
    EXPECT_EQ(out.calls[7].pos, V3(980, 1040, 75));  // the stomp's sparks

    // Emptied so that the four calls counted next can only come from body 406.
    out = {};
    bossSkillCalls(bossOf(406, 4, 0.0f, 0), always(0), out);
    ASSERT_EQ(out.calls.size(), 4u);
    EXPECT_EQ(out.calls[0].pos, V3(1000, 1100, 0));
    EXPECT_EQ(out.calls[0].ownerMode, skillfx::kOwnerActor);
    EXPECT_EQ(out.calls[0].light, V3(0.4f, 0.5f, 0.6f));
    // The hand bone at height 80 with an offset of -10. This glow brings its own light, while the
    // effect at index 0 uses the boss's.
    EXPECT_EQ(out.calls[2].pos, V3(500, 500, 70));
    EXPECT_EQ(out.calls[2].light, V3(0.9f, 0.2f, 0.1f));
    EXPECT_FLOAT_EQ(out.calls[2].scale, 3.0f);
    EXPECT_FLOAT_EQ(out.calls[3].scale, 2.0f);

    // Without a resolver a point is the position plus the offset.
    BossInput bare = bossOf(406, 4, 0.0f, 1);
    bare.pointResolver = nullptr;
    EXPECT_EQ(bare.pointOf(At{-1, "Monster87_LeftHand", {0, 0, -10}}), V3(1000, 1100, -10));
}

}  // namespace
}  // namespace ovira::gfx::monsterfx
