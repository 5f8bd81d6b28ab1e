// The state-bit rules as a table of (old word, change, body) -> (new word,
// commands), and the timed potion effects of the hero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/buff_state.h"

namespace ovira {
namespace {

using client::BuffCommand;
using client::BuffState;

// Checks the state-bit rules as pure functions: a state word and an event go in, and a new word
// comes out with the commands that bring effects, joint rings and sounds into line with it. Small
// builders such as this one write the expected commands, so the table rows show just the ids and
// values that differ. One table covers bits being switched on, switched off or cleared together,
// another covers single effects that end. The hand glow, the tint and the countdown of the timed
// effects are tested separately, the last one on a record that changes from tick to tick.
BuffCommand removeFx(int32_t id, int32_t sub) { return {client::kBuffRemoveEffects, id, sub, 0, 0, 1, 0}; }
// The angle is left at 0 except for the second half of the twin aura, which starts turned by 180
// degrees.
BuffCommand startFx(int32_t id, int32_t sub, float angle = 0) { return {client::kBuffStartEffect, id, sub, angle, 0, 1, 0}; }
BuffCommand removeJoints(int32_t id, int32_t sub) { return {client::kBuffRemoveJoints, id, sub, 0, 0, 1, 0}; }
// Ring commands carry 5 in the sixth field where the other builders put 1, and the parameter
// differs by ring: 50 for the barrier, 20 for the blessing.
BuffCommand ringJoints(int32_t id, int32_t sub, float param) { return {client::kBuffCreateJoints, id, sub, 0, param, 5, 0}; }
BuffCommand soundCmd(int32_t id, uint8_t positional) { return {client::kBuffSound, id, 0, 0, 0, 1, positional}; }

TEST(BuffState, StateChangeRule) {
    struct Case {
        std::string what;
        uint32_t state;
        uint8_t mode;
        uint32_t bits;
        bool playerBody, isHero;
        bool changes;
        BuffState out;
    };
    // Mode 1 switches bits on, 0 switches them off and 2 clears. A true result does not mean that
    // the word differs: switching off 0x30 together returns true with 0x30 unchanged and no
    // commands. Clear-all turns the low half 0xFFFF into 0xA080, which is 0x8000 + 0x2000 + 0x80,
    // and leaves the upper half as it was, including the 0x100000 passed in.
    const std::vector<Case> cases = {
        {"an aura already on asks for nothing", 0x20, 1, 0x20, true, false, false, {}},
        {"only the missing aura gets its commands", 0x20, 1, 0x60, true, false, true,
         {0x60, {removeFx(1576, 0), startFx(1576, 0), soundCmd(133, 1)}}},
        {"the twin aura starts twice, turned", 0, 1, 0x20, false, false, true,
         {0x20, {removeFx(193, 1), startFx(193, 1), startFx(193, 2, 180.0f)}}},
        {"the barrier rings need a player body", 0, 1, 0x100, true, false, true,
         {0x100, {soundCmd(132, 0), removeJoints(268, 0), ringJoints(268, 0, 50.0f)}}},
        {"without one only the bit", 0, 1, 0x100, false, false, true, {0x100, {}}},
        {"auras restart even when on", 0x410, 1, 0x411, false, false, true,
         {0x411, {removeFx(1452, 2), startFx(1452, 2), removeFx(1452, 1), startFx(1452, 1)}}},
        {"frozen wins over slowed", 0x40000, 1, 0xC0000, false, false, true, {0x80000, {}}},
        {"slowed replaces frozen", 0x80000, 1, 0x40000, false, false, true, {0x40000, {}}},
        {"the hero is told of the blessing", 0, 1, 0x2000000, true, true, true,
         {0x2000000,
          {{client::kBuffTellHero, 1828, 0, 0, 0, 1, 0}, startFx(1566, 2), startFx(1566, 3), removeJoints(268, 4),
           ringJoints(268, 4, 20.0f)}}},
        {"another player's blessing is only seen", 0, 1, 0x2000000, true, false, true,
         {0x2000000, {startFx(1566, 2), startFx(1566, 3), removeJoints(268, 4), ringJoints(268, 4, 20.0f)}}},
        {"two bits off match no row", 0x30, 0, 0x30, true, false, true, {0x30, {}}},
        {"bits not all on are not taken off", 0x10, 0, 0x30, true, false, false, {}},
        {"one aura off", 0x11, 0, 0x10, true, false, true, {0x1, {removeFx(1452, 1)}}},
        {"clear-all keeps 0x80, 0x2000, 0x8000 and the high bits", 0xFFFFFFFF, 2, 0x100000, true, false, true,
         {0xFFFFA080,
          {removeFx(1452, 2), removeFx(1452, 1), removeFx(1576, 0), removeJoints(268, 4), removeJoints(268, 0)}}},
        {"the blessing off takes its rings", 0x2000001, 0, 0x2000000, false, false, true,
         {0x1, {removeJoints(268, 4)}}},
        {"a start-only bit cannot be ended", 0x40000, 0, 0x40000, false, false, true, {0x40000, {}}},
    };
    for (const Case& c : cases) {
        BuffState out;
        EXPECT_EQ(client::stateChange(c.state, c.mode, c.bits, c.playerBody, c.isHero, out), c.changes) << c.what;
        // Compared only when the rule reports a change; the rows that expect false hold an empty
        // placeholder, so they say nothing about the output then.
        if (c.changes) EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(BuffState, EffectEndedRule) {
    struct Case {
        uint32_t state;
        int32_t effect;
        bool playerBody;
        BuffState out;
    };
    // The bit an effect owns is the difference between the words: effect 64 turns 0xFFFF into
    // 0xF7FF, so it clears 0x800. Several effects can share a bit, as 7 and 39 both clear 0x2. The
    // barrier bit 0x100 removes its rings only on a player body, matching the start rule, while
    // the rings of 0x8 are removed on other bodies too. An unknown effect such as 99 leaves the
    // word alone.
    const std::vector<Case> cases = {
        {0x3, 38, true, {0x2, {}}},
        // Every low bit set: each end clears its own bit and no other.
        {0xFFFF, 1, false, {0xFFFE, {}}},
        {0xFFFF, 28, false, {0xFFFB, {}}},
        {0xFFFF, 39, false, {0xFFFD, {}}},
        {0xFFFF, 48, false, {0xFFEF, {removeFx(1452, 1)}}},
        {0xFFFF, 51, false, {0xFFDF, {}}},
        {0xFFFF, 64, false, {0xF7FF, {}}},
        {0xFFFF, 70, false, {0xBFFF, {}}},
        {0x3, 7, true, {0x1, {}}},
        {0x108, 16, true, {0x8, {removeJoints(268, 0)}}},
        {0x108, 16, false, {0x8, {}}},
        {0x108, 27, false, {0x100, {removeJoints(268, 4)}}},
        {0x450, 53, false, {0x50, {removeFx(1452, 2)}}},
        {0x1040, 55, false, {0x1000, {removeFx(1576, 0)}}},
        {0x1040, 67, false, {0x40, {}}},
        {0x2200, 69, false, {0x2200, {}}},  // 0x2000 is not a bit an end may clear
        {0x2200, 75, false, {0x2000, {}}},
        // Another body with both shields: the barrier goes first and the
        // second rule finds nothing more to clear.
        {0x108, 202, false, {0x8, {}}},
        {0x108, 201, false, {0x0, {removeJoints(268, 4)}}},
        {0x108, 202, true, {0x8, {removeJoints(268, 0)}}},
        {0x108, 99, true, {0x108, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client::effectEnded(c.state, c.effect, c.playerBody), c.out) << "effect " << c.effect;
}

TEST(BuffState, HandGlow) {
    EXPECT_TRUE(client::handGlow(0x4));
    EXPECT_TRUE(client::handGlow(0x2000000));
    // Bit 0x4000 suppresses the glow that 0x4 alone would give.
    EXPECT_FALSE(client::handGlow(0x4 | 0x4000));
    EXPECT_FALSE(client::handGlow(0x1 | 0x8));
}

TEST(BuffState, TimedEffectTint) {
    struct Case {
        uint8_t flags;
        float r, g, b;
    };
    // Tints of several flags multiply per channel: 0x1 and 0x2 together give 0.9 x 0.5 = 0.45 in
    // red and green and 0.5 x 0.5 = 0.25 in blue. The comparison allows a small tolerance because
    // float products are rounded.
    for (const Case& c : std::vector<Case>{{0, 1, 1, 1},
                                           {0x1, 0.9f, 0.5f, 0.5f},
                                           {0x2, 0.5f, 0.9f, 0.5f},
                                           {0x3, 0.45f, 0.45f, 0.25f},
                                           {0xF, 0.3645f, 0.1125f, 0.0625f}}) {
        const gfx::V3 tint = client::timedEffectTint(c.flags);
        EXPECT_NEAR(tint.x, c.r, 1e-6) << int(c.flags);
        EXPECT_NEAR(tint.y, c.g, 1e-6) << int(c.flags);
        EXPECT_NEAR(tint.z, c.b, 1e-6) << int(c.flags);
    }
}

TEST(BuffState, TimedEffectsTickCountsStepsDown) {
    TimedEffects record;
    // Flags 0x01, 0x02 and 0x08 are on and 0x04 is off. The tick returns the flags that ended in
    // that step, so the caller learns of each end once.
    record.flags = 0x0B;
    record.remaining = {3, 1, 0};
    // The second and third effects end at once; the first takes its three
    // steps.
    EXPECT_EQ(client::timedEffectsTick(record), 0x0A);
    // A counter already at 0 with its flag still set ends on the next tick as well; it does not go
    // below zero.
    EXPECT_EQ(record.flags, 0x01);
    EXPECT_EQ(client::timedEffectsTick(record), 0);
    // Two ticks have passed, 3 to 2 to 1. The effect ends on the tick that brings its counter to
    // 0, so the third call reports it.
    EXPECT_EQ(record.remaining[0], 1);
    EXPECT_EQ(client::timedEffectsTick(record), 0x01);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.remaining, (std::array<int32_t, 3>{0, 0, 0}));
    // With no flags left a further tick reports nothing, so an end is not announced twice.
    EXPECT_EQ(client::timedEffectsTick(record), 0);
}

}  // namespace
}  // namespace ovira
