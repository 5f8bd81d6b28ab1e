// The rules of other figures' actions and skills: wire actions to
// animations, area-skill caster codes, the outcome of a skill on a target,
// and the alternating attack variant.
#include <gtest/gtest.h>

#include <vector>

#include "game/skill_hit_rules.h"

namespace ovira {
namespace {

using client::SkillHitInput;
using client::SkillHitOutcome;

// For kind 0 the result can depend on the class: wire action 128 gives 155 for class 0 and 157 for
// class 2, while 146 gives 141 for both. Wire action 200 comes back as its own number.
TEST(EmoteAction, WireActionsByClass) {
    struct Case {
        int32_t wire, cls, kind, action;
        const char* sound;
    };
    const std::vector<Case> cases = {
        {128, 0, 0, 155, ""}, {128, 2, 0, 157, ""}, {146, 0, 0, 141, ""}, {146, 2, 0, 141, ""},
        {129, 1, 0, 161, ""}, {129, 2, 0, 162, ""}, {138, 2, 0, 118, ""}, {145, 3, 0, 139, ""},
        {148, 2, 0, 150, ""}, {155, 0, 0, 149, ""}, {126, 2, 0, 5, ""},   {120, 0, 1, 120, ""},
        {121, 2, 1, 121, ""}, {122, 0, 2, 122, ""}, {123, 0, 2, 123, ""}, {200, 2, 0, 200, ""},
        {18, 2, 0, 110, "Sound/sKnightDefense.wav"},
    };
    for (const Case& c : cases) {
        const client::EmoteResult r = rules::emoteAction(c.wire, c.cls);
        EXPECT_EQ(r.kind, c.kind) << c.wire << " " << c.cls;
        // Only kind 0 has its action checked; in the rows of kinds 1 and 2 the action column just
        // repeats the wire number.
        if (c.kind == 0) EXPECT_EQ(r.action, c.action) << c.wire << " " << c.cls;
        EXPECT_EQ(r.sound, c.sound) << c.wire;
    }
}

// The skill picks the code only for a player body: skill 10 gives 108 there and -2 on another
// body. Some skills, such as 24, give -2 on a player body too.
TEST(AreaSkillCode, PlayerBodiesByTableOthersAttack) {
    struct Case {
        int32_t skill;
        bool playerBody;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {10, true, 108}, {12, true, 106}, {65, true, 106}, {14, true, 107}, {24, true, -2}, {52, true, -2},
        {54, true, -2},  {41, true, 61},  {55, true, 61},  {42, true, 62},  {43, true, 67}, {47, true, 66},
        {56, true, 99},  {62, true, 83},  {67, true, 63},  {70, true, 63},  {11, true, -1}, {10, false, -2},
        {62, false, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::areaSkillCode(c.skill, c.playerBody), c.code) << c.skill;
}

// Base input for the skillHitRule tests: a living target and a caster with a player body. Fields
// not set here keep the defaults of SkillHitInput, so a changed default there reaches these tests.
SkillHitInput otherPlayer(int32_t skill) {
    SkillHitInput in;
    in.skill = skill;
    in.casterPlayerBody = true;
    in.casterBody = 497;
    in.targetAlive = true;
    return in;
}

// The parity of the attack count picks the swing: 0 and 2 give 60, 1 and 7 give 41.
TEST(SkillHitRule, KnightComboAlternatesAndCounts) {
    for (const auto& [count, code] : {std::pair{0, 60}, std::pair{1, 41}, std::pair{2, 60}, std::pair{7, 41}}) {
        SkillHitInput in = otherPlayer(23);
        in.casterAttackCount = count;
        const SkillHitOutcome o = rules::skillHitRule(in);
        EXPECT_EQ(o.code, code) << count;
        EXPECT_TRUE(o.countAttack);
        EXPECT_TRUE(o.startStep);
        EXPECT_TRUE(o.faceTarget);
        EXPECT_EQ(o.sound2, "Sound/sKnightSkill4.wav");
    }
}

TEST(SkillHitRule, BloodAttackOnAFlaggedTarget) {
    SkillHitInput in = otherPlayer(55);
    in.targetFlag = true;
    SkillHitOutcome o = rules::skillHitRule(in);
    EXPECT_EQ(o.effectA, 1576);
    EXPECT_EQ(o.sound2, "Sound/eBloodAttack.wav");
    EXPECT_TRUE(o.sound2AtTarget);
    EXPECT_EQ(o.targetOr, 0x40u);
    // A player body starts no animation of its own.
    EXPECT_EQ(o.code, -3);
    EXPECT_FALSE(o.restart);
    EXPECT_FALSE(o.startStep);

    // The input is reused, so skill 55 and the living target carry over. With body and flag both
    // changed, the effect, the sound and the target bit go away, and the code moves from -3 to -2
    // with a restart.
    in.casterPlayerBody = false;
    in.casterBody = 350;
    in.targetFlag = false;
    o = rules::skillHitRule(in);
    EXPECT_EQ(o.effectA, -1);
    EXPECT_EQ(o.targetOr, 0u);
    EXPECT_TRUE(o.sound2.empty());
    EXPECT_EQ(o.code, -2);
    EXPECT_TRUE(o.restart);
    EXPECT_TRUE(o.startStep);
}

// The target lives and the caster is not set as the hero, the state in which skill 1 does turn the
// caster, so the missing turn comes from skill 59 itself.
TEST(SkillHitRule, ComboNeverTurnsAndMarksTheCaster) {
    const SkillHitOutcome o = rules::skillHitRule(otherPlayer(59));
    EXPECT_FALSE(o.faceTarget);
    EXPECT_EQ(o.effectB, 271);
    EXPECT_EQ(o.effectA, -1);
    EXPECT_EQ(o.code, -3);
    EXPECT_EQ(o.sound2, "Sound/eCombo.wav");
    EXPECT_FALSE(o.startStep);
}

TEST(SkillHitRule, RidingPetsCountOutsideTheSafeZoneOnly) {
    struct Case {
        int32_t skill, pet;
        bool safe;
        int32_t code;
    };
    // Skill 67 shows the full choice: outside the safe zone pets 418, 419 and 420 give 64, 65 and
    // 82, while inside it pet 418 gives 63. For skill 60, a pet in the safe zone gives the same 76
    // as no pet (-1).
    const std::vector<Case> cases = {
        {60, 420, true, 76},  {60, 420, false, 78}, {60, -1, false, 76}, {61, 420, false, 78},
        {67, 418, false, 64}, {67, 418, true, 63},  {67, 419, false, 65}, {67, 420, false, 82},
        {68, -1, false, 93},  {63, 420, false, 79}, {63, 420, true, 77},  {64, 420, false, 82},
        {75, 420, true, 100},
    };
    for (const Case& c : cases) {
        SkillHitInput in = otherPlayer(c.skill);
        in.casterPet = c.pet;
        in.casterSafe = c.safe;
        const SkillHitOutcome o = rules::skillHitRule(in);
        EXPECT_EQ(o.code, c.code) << c.skill << " " << c.pet << " " << c.safe;
        EXPECT_TRUE(o.startStep) << c.skill;
    }
}

TEST(SkillHitRule, PlainAndGenericRowsByCaster) {
    struct Case {
        int32_t skill;
        bool hero, playerBody;
        int32_t code;
        bool restart;
    };
    // For a caster other than the hero without a player body, skill 1 gives -2, but 16 and 30 give
    // -1. The hero gets -3 and no restart.
    const std::vector<Case> cases = {
        {1, true, true, -3, false},  {1, false, true, -1, true},  {1, false, false, -2, true},
        {16, true, true, -3, false}, {16, false, false, -1, true}, {30, false, false, -1, true},
    };
    for (const Case& c : cases) {
        SkillHitInput in = otherPlayer(c.skill);
        in.casterIsHero = c.hero;
        in.casterPlayerBody = c.playerBody;
        const SkillHitOutcome o = rules::skillHitRule(in);
        EXPECT_EQ(o.code, c.code) << c.skill << " " << c.hero << c.playerBody;
        EXPECT_EQ(o.restart, c.restart) << c.skill;
        EXPECT_TRUE(o.startStep) << c.skill;
        // The target is alive in each row, so being the hero is all that holds back the turn here.
        EXPECT_EQ(o.faceTarget, !c.hero) << c.skill;
    }
    // A dying target is not turned to; unknown skills keep every default.
    SkillHitInput dying = otherPlayer(1);
    dying.targetAlive = false;
    EXPECT_FALSE(rules::skillHitRule(dying).faceTarget);
    const SkillHitOutcome none = rules::skillHitRule(otherPlayer(150));
    // These are the untouched defaults, so a code of -3 in the other tests means that no animation
    // code was chosen.
    EXPECT_EQ(none.code, -3);
    EXPECT_FALSE(none.startStep);
    EXPECT_EQ(none.effectA, -1);
}

TEST(SkillHitRule, FlagRowsAddAndClearTargetBits) {
    SkillHitInput in = otherPlayer(48);
    EXPECT_EQ(rules::skillHitRule(in).effectA, 1452);
    // targetFlags is a bit mask, apart from the bool targetFlag. With 0x10 already set the effect
    // is not asked for again, yet targetOr still names the bit, which changes nothing when added
    // twice.
    in.targetFlags = 0x10;
    EXPECT_EQ(rules::skillHitRule(in).effectA, -1);
    EXPECT_EQ(rules::skillHitRule(in).targetOr, 0x10u);

    in = otherPlayer(72);
    EXPECT_EQ(rules::skillHitRule(in).targetClear, 0u);
    in.targetFlag = true;
    // 0x291C includes 0x10, the bit skill 48 adds, but neither 0x20 of skill 51 nor 0x40 of skill
    // 55.
    EXPECT_EQ(rules::skillHitRule(in).targetClear, 0x291Cu);

    in = otherPlayer(51);
    in.targetFlag = true;
    const SkillHitOutcome o = rules::skillHitRule(in);
    EXPECT_EQ(o.effectA, 193);
    EXPECT_TRUE(o.mirror);
    EXPECT_TRUE(o.restandTarget);
    EXPECT_EQ(o.targetOr, 0x20u);
    EXPECT_EQ(rules::skillHitRule(otherPlayer(201)).casterOr, 0x100u);
}

// The count is passed by reference and moves on by one per call, so the caller must keep it
// between calls. The results fit the remainder by three: 0 gives 3, 1 and 2 give 4.
TEST(NextAttackVariant, ThreeThenTwoFoursAndTheCountWraps) {
    int32_t count = 0;
    std::vector<int32_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(rules::nextAttackVariant(count));
    EXPECT_EQ(got, (std::vector<int32_t>{3, 4, 4, 3, 4, 4}));
    EXPECT_EQ(count, 6);
    // 255 divides by three, hence 3, and the count then wraps to 0, whose variant is 3 again: the
    // wrap puts two threes in a row.
    count = 255;
    EXPECT_EQ(rules::nextAttackVariant(count), 3);
    EXPECT_EQ(count, 0);
    // 0x103 is 259, which leaves 1 by three and would give 4; its low byte 3 leaves 0 and gives 3.
    // The stored count drops the high bits as well: 4, not 0x104.
    count = 0x103;  // only the low eight bits count
    EXPECT_EQ(rules::nextAttackVariant(count), 3);
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace ovira
