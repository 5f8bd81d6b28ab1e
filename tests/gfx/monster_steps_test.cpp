// The effect calls of monster attack steps, the spark ring, the Revavo
// group slots and the crackles of a shocked body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/effects/monster_steps.h"
#include "gfx/effects/skill_call_builders.h"

namespace ovira::gfx::skillfx {
namespace {

// Caster, target and the hero's (5000, 5000, 0) in stepOf() lie far apart, so a call placed at the
// wrong one of them cannot match an expected position by chance.
const V3 kCaster{1000, 2000, 50};
const V3 kTarget{3000, 3000, 0};

// Bone n sits n x 100 along x; the offset is added as it is.
V3 fakeBone(int32_t n, V3 offset) { return V3{100.0f * static_cast<float>(n), 0, 0} + offset; }

// The values of `seq` in turn, again from the start when they run out;
// counts the draws.
struct Draws {
    // With the default list every draw is 0. A test that sets its own list must leave at least one
    // value in it, because source() takes the count modulo the list's size.
    std::vector<int> seq{0};
    int taken = 0;
    // The returned function holds a pointer to this object, so the Draws must outlive it and stay
    // where it is. Assigning draws = {} between runs is fine: it resets the list and the count in
    // place.
    RandomSource source() {
        // The count goes up after it is used, so the first draw reads seq[0] and `taken` ends as
        // the exact number of draws made. With {100, 700} the draws run 100, 700, 100 and so on.
        return [this] { return seq[static_cast<size_t>(taken++) % seq.size()]; };
    }
};

// The common starting point of the tests: a caster facing 90 degrees with a target, 70 bones and
// the clock at 1000 ms. Fields not set here, such as the weapon model and the trail bones, keep
// the defaults of MonsterStep; a test changes what it needs on the returned copy.
MonsterStep stepOf(int32_t monster, int32_t skill, int32_t step, int32_t action, int32_t map) {
    MonsterStep in;
    in.monsterIndex = monster;
    in.skill = skill;
    in.step = step;
    in.casterAction = action;
    in.casterPos = kCaster;
    in.casterAngle = {0, 0, 90};
    in.casterLight = {0.5f, 0.6f, 0.7f};
    in.bonePoint = fakeBone;
    in.map = map;
    in.hasTarget = true;
    in.targetPos = kTarget;
    in.targetAngle = {0, 0, 180};
    in.heroPos = {5000, 5000, 0};
    in.boneCount = 70;
    in.timeMs = 1000;
    return in;
}

// "E" effect, "J" joint, "S" sound, "P" particle, "K" sparks, "W" swing.
std::string shape(const std::vector<Call>& calls) {
    // Turns the calls into one line of words in the order they were appended, so a single string
    // comparison checks kind, order, number, id and sub together. Positions, angles, lights,
    // widths and owners are left out; the tests that care about those read the fields themselves.
    std::string s;
    for (const Call& c : calls) {
        if (!s.empty()) s += ' ';
        switch (c.kind) {
            case kCallEffect: s += "E" + std::to_string(c.id) + "/" + std::to_string(c.sub); break;
            case kCallJoint: s += "J" + std::to_string(c.id) + "/" + std::to_string(c.sub); break;
            case kCallSound: s += "S" + std::to_string(c.id); break;
            case kCallParticle: s += "P" + std::to_string(c.id) + "/" + std::to_string(c.sub); break;
            case kCallSparks: s += "K"; break;
            case kCallSwing: s += "W"; break;
            // An unforeseen kind shows up as "?" and fails the comparison instead of dropping out
            // of the string.
            default: s += "?"; break;
        }
    }
    return s;
}

// Repeats a group of words with single spaces between, spaced just as shape() does:
// times("E226/0", 3) is "E226/0 E226/0 E226/0". A count of 0 gives an empty string, which join()
// then skips.
std::string times(const std::string& words, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (s.empty() ? "" : " ") + words;
    return s;
}

// Empty parts are passed over, since a doubled space would make the result differ from what
// shape() builds.
std::string join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts)
        if (!p.empty()) s += (s.empty() ? "" : " ") + p;
    return s;
}

// The spark ring as shape() prints it: eight bursts of three calls, 24 in all. Both effects read
// 200 here because the table's draws are all 0; BurstRingCirclesTheCentre feeds draws of 1 and 2
// and gets 201 and 200 in the first burst.
const std::string kRing = times("K E200/1 E200/0", 8);

// Runs one attack step per row and compares the list of calls, the step override and the actor
// flags. Only the kinds and ids are checked here; the tests further down check the values inside
// the calls.
TEST(MonsterSteps, EachMonsterAndStepGivesItsCalls) {
    struct Case {
        // `what` is only the label that a failure prints. The other inputs go through stepOf(),
        // except `target` and `bones`, which are set on its result. A stepOverride of -1 means
        // that the step stays as it is.
        const char* what;
        int32_t monster, skill, step, action, map;
        bool target;
        int32_t bones;
        std::string calls;
        int32_t stepOverride;
        uint32_t flags;
    };
    // Many rows come in pairs that differ in one input, to pin down where a rule starts. Monster 5
    // gets its tail with 33 bones but not with 32; monster 144 gets one on map 0 but not on map
    // 25; slot 6 acts at step 13 but not at step 12. Keep both halves of such a pair when changing
    // a row. An empty string means that no call at all may be made.
    const Case cases[] = {
        {"revavo slot 1, skill 55, action 4, step 14", 145, 55, 14, 4, 24, true, 70,
         "E280/1 E280/1 E280/1 S479 E247/0 E1557/0", 15, 0},
        {"revavo slot 1 before step 13 has no recipe", 145, 55, 12, 4, 24, true, 70, "", -1, 0},
        {"revavo monster with skill 3 gets no tail", 144, 3, 3, 2, 25, true, 70, "", -1, 0},
        {"the same monster off those maps does", 144, 3, 3, 2, 0, true, 70, "J1556/0 J1556/0 P1482/0", -1, 0},
        {"bones below the first trail bone: no tail", 5, 3, 3, 2, 0, true, 32, "", -1, 0},
        {"bones equal to the first trail bone: tail", 5, 3, 3, 2, 0, true, 33, "J1556/0 J1556/0 P1482/0", -1, 0},
        {"no target: no tail", 5, 3, 3, 2, 0, false, 70, "", -1, 0},
        {"revavo slot 7, skill 202, action 3, step 13", 161, 202, 13, 3, 26, true, 70, "S481 E244/0 E1502/1", 15, 8},
        {"revavo slot 7, action 3, step 7", 181, 1, 7, 3, 26, true, 70, "E247/0", -1, 0},
        {"revavo slot 8, skill 201, step 13", 275, 201, 13, 2, 27, true, 70, "S481", 15, 256},
        {"revavo slot 8, skill 200, step 14", 275, 200, 14, 2, 27, true, 70, "E203/3 E204/4", -1, 0},
        {"revavo slot 6, action 3, step 12", 160, 1, 12, 3, 24, true, 70, "", -1, 0},
        {"revavo slot 6, action 3, step 13", 160, 1, 13, 3, 24, true, 70, "E244/5 E1502/2", 15, 0},
        {"revavo slot 0, step 14", 144, 1, 14, 2, 24, true, 70, "P1536/1", -1, 0},
        {"revavo slot 3, action 4, step 14", 147, 1, 14, 4, 24, true, 70, "E279/0", -1, 0},
        {"revavo slot 4, skill 17, step 14", 178, 17, 14, 2, 28, true, 70, "E247/1", -1, 0},
        {"revavo slot 5, skill 17, step 14", 149, 17, 14, 2, 24, true, 70, times("J1552/6", 3), -1, 0},
        {"revavo slot 5, skill 1, step 14", 149, 1, 14, 2, 24, true, 70, times("E194/7", 3), -1, 0},
        {"map 30, monster 288, even with skill 3", 288, 3, 3, 2, 30, true, 70, "E1564/0", -1, 0},
        {"map 30, monster 104, step 5", 104, 3, 5, 2, 30, true, 70, "E396/0", -1, 0},
        {"map 30, monster 104, step 4", 104, 3, 4, 2, 30, true, 70, "", -1, 0},
        {"34", 34, 1, 4, 2, 0, true, 70, times("J1556/0 J1556/0 P1482/0", 4), -1, 0},
        {"35, skill 50, step 1", 35, 50, 1, 2, 0, true, 70, times("E194/1", 18) + " S66", -1, 0},
        {"35, skill 1, step 1", 35, 1, 1, 2, 0, true, 70, "", -1, 0},
        {"37, step 1", 37, 1, 1, 2, 0, true, 70, "S117 " + times("J1563/0 P1497/0", 4), -1, 0},
        {"38, skill 50, step 1", 38, 50, 1, 2, 0, true, 70, "E203/0 E204/0 S119 E194/0 S66", -1, 0},
        {"67, skill 50, step 2", 67, 50, 2, 2, 0, true, 70, "E194/0 S66", -1, 0},
        {"38, skill 1", 38, 1, 1, 2, 0, true, 70, "", -1, 0},
        {"42, skill 50, step 1", 42, 50, 1, 2, 0, true, 70, "E194/2 E194/2 E194/2 S66 E194/0 S66", -1, 0},
        {"49, skill 50, step 1", 49, 50, 1, 2, 0, true, 70, "E1513/0 E194/2 E194/2 E194/2 S66 E194/0 S66", -1, 0},
        {"49, skill 50, step 6", 49, 50, 6, 2, 0, true, 70, "E1513/0 E194/0 S66", -1, 0},
        {"49, skill 1, step 11", 49, 1, 11, 2, 0, true, 70, "E1513/0", -1, 0},
        {"45", 45, 1, 3, 2, 0, true, 70, times("P1543/0 P1508/0", 4), -1, 0},
        {"46, step 1", 46, 1, 1, 2, 0, true, 70, "S117 " + times("J1468/1", 8), -1, 0},
        {"48", 48, 1, 2, 2, 0, true, 70, times("J1556/2", 12), -1, 0},
        {"53, step 1", 53, 1, 1, 2, 0, true, 70, kRing, -1, 0},
        {"58, step 2", 58, 1, 2, 2, 0, true, 70, "", -1, 0},
        {"151, step 1", 151, 1, 1, 2, 0, true, 70, "E226/0", -1, 0},
        {"57, step 1", 57, 1, 1, 2, 0, true, 70, "E226/0 E226/0 E226/0", -1, 0},
        {"59, step 1", 59, 50, 1, 2, 0, true, 70, kRing, -1, 0},
        {"59, skill 50, step 14", 59, 50, 14, 2, 0, true, 70, times("E673/0", 18), -1, 0},
        {"61, step 1", 61, 1, 1, 2, 0, true, 70,
         join({"E244/0", times("J1556/2", 12), "S117", times("J1563/0 P1497/0", 4)}), -1, 0},
        {"61, step 2", 61, 1, 2, 2, 0, true, 70, join({times("J1556/2", 12), times("J1563/0 P1497/0", 4)}), -1,
         0},
        {"63, skill 50, step 1", 63, 50, 1, 2, 0, true, 70, join({kRing, "E244/0 E243/0"}), -1, 0},
        {"63, skill 50, step 14", 63, 50, 14, 2, 0, true, 70, "E243/0 " + times("E673/0", 18), -1, 0},
        {"66, skill 50, step 1", 66, 50, 1, 2, 0, true, 70, "E244/1 S80 " + times("J1563/1 P1497/0", 4), -1, 0},
        {"66, skill 1, step 2", 66, 1, 2, 2, 0, true, 70, times("J1563/1 P1497/0", 4), -1, 0},
        {"69, step 1", 69, 1, 1, 2, 0, true, 70, times("J1551/7", 8), -1, 0},
        {"70, step 5", 70, 1, 5, 2, 0, true, 70, times("E1573/0", 20), -1, 0},
        {"71, action 3, step 5", 71, 1, 5, 3, 0, true, 70, kRing + " E244/0", -1, 0},
        {"301, action 2, step 5", 301, 1, 5, 2, 0, true, 70, "", -1, 0},
        {"72, skill 50, step 14", 72, 50, 14, 2, 0, true, 70, times("J1555/1", 36), -1, 0},
        {"73, action 3, step 11", 73, 1, 11, 3, 0, true, 70, join({kRing, "E244/0", times("E259/1", 5)}), -1, 0},
        {"75, action 4, step 13", 75, 1, 13, 4, 0, true, 70, "E259/1 S66 E259/1 J1556/2", -1, 0},
        {"73, action 2, step 13", 73, 1, 13, 2, 0, true, 70, "E259/1 S66", -1, 0},
        {"73, action 3, step 13", 73, 1, 13, 3, 0, true, 70, "", -1, 0},
        {"77, skill 50, step 2", 77, 50, 2, 2, 0, true, 70, times("J1555/3", 40), -1, 0},
        {"77, skill 1, step 14", 77, 1, 14, 2, 0, true, 70, times("J1556/0", 4) + " E259/1 J1556/2", -1, 0},
        {"87, step 13", 87, 1, 13, 2, 0, true, 70, "E194/5", -1, 0},
        {"143, step 14", 143, 1, 14, 2, 0, true, 70, times("J1563/1 P1497/0", 4) + " E259/1 J1556/2", -1, 0},
        {"103, skill 50", 103, 50, 9, 2, 0, true, 70, "E194/0 S66", -1, 0},
        {"163, action 4, step 8", 163, 1, 8, 4, 0, true, 70, "E243/0 E243/0", -1, 0},
        {"173, action 3, step 15", 173, 1, 15, 3, 0, true, 70, "E1512/0", -1, 0},
        {"a monster without a row", 12, 1, 1, 2, 0, true, 70, "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterStep in = stepOf(c.monster, c.skill, c.step, c.action, c.map);
        in.hasTarget = c.target;
        in.boneCount = c.bones;
        // Each row gets its own draws and result, so nothing carries over from the row before.
        Draws draws;
        MonsterStepResult out;
        in.calls(draws.source(), out);
        EXPECT_EQ(shape(out.calls), c.calls);
        // The override and the flags are compared on rows that expect none as well, so a recipe
        // that sets them where it should not is caught. The rows with an override all expect 15.
        EXPECT_EQ(out.stepOverride, c.stepOverride);
        EXPECT_EQ(out.actorFlags, c.flags);
    }
}

// The seven monsters that fight as 66 does, each with its fire strike at
// step 14: skill 50 opens with the flash at step 1 and only there.
TEST(MonsterSteps, TheSevenFightersOf66OpenSkill50AsItDoes) {
    // Four pairs of a joint and a particle, the part that is present in every case below.
    const std::string bolts = times("J1563/1 P1497/0", 4);
    struct Case {
        int32_t skill, step;
        std::string calls;
    };
    // Skills 49 and 51 stand on either side of 50, so a test for a range of skills instead of
    // exactly 50 would fail. Steps 1 and 2 do the same for the opening: the flash and the sound 80
    // are both gone at step 2. The strike, "E259/1 J1556/2", comes at step 14 whatever the skill.
    const Case cases[] = {
        {50, 1, "E244/1 S80 " + bolts},
        {50, 2, bolts},
        {49, 1, "S80 " + bolts},
        {51, 1, "S80 " + bolts},
        {50, 14, bolts + " E259/1 J1556/2"},
        {1, 14, bolts + " E259/1 J1556/2"},
    };
    for (const int32_t monster : {89, 95, 112, 118, 124, 130, 143}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("monster " + std::to_string(monster) + ", skill " + std::to_string(c.skill) + ", step " +
                         std::to_string(c.step));
            Draws draws;
            MonsterStepResult out;
            stepOf(monster, c.skill, c.step, 2, 0).calls(draws.source(), out);
            EXPECT_EQ(shape(out.calls), c.calls);
            // As 66 does, without the strike.
            MonsterStepResult as66;
            // The draws carry on from the run above, which makes no difference as they are all 0.
            stepOf(66, c.skill, c.step, 2, 0).calls(draws.source(), as66);
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the fighter's calls begin with all of 66's. At step 14 the strike may
            // follow, and the strings need not be equal.
            EXPECT_EQ(shape(out.calls).rfind(shape(as66.calls), 0), 0u);
            // shape() leaves positions out, so the place of the first call is compared separately.
            EXPECT_EQ(out.calls.front().pos, as66.calls.front().pos);
        }
    }
}

// A joint names its target in its value: the aimed spirits of a revavo
// skill carry theirs (50), a plain bolt none (-1).
TEST(MonsterSteps, AJointNamesItsTargetInItsValue) {
    MonsterStep in = stepOf(149, 17, 14, 2, 24);
    in.hasTarget = true;
    in.boneCount = 70;
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    // The loop below reads every call as a joint, so the list must first be known to hold three
    // joints and nothing else.
    ASSERT_EQ(shape(out.calls), times("J1552/6", 3));
    for (const Call& c : out.calls) EXPECT_EQ(c.value, 50);

    in = stepOf(48, 1, 2, 2, 0);
    in.hasTarget = true;
    in.boneCount = 70;
    // Starts from an empty result, so that the joints of value 50 from the first run cannot reach
    // the check for -1.
    out = {};
    in.calls(draws.source(), out);
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_FALSE(out.calls.empty());
    for (const Call& c : out.calls) EXPECT_EQ(c.value, -1);
}

TEST(MonsterSteps, TheCurvedBladeSwingsWhenItHoldsItsWeapon) {
    MonsterStep in = stepOf(165, 1, 8, 4, 0);
    // The swing depends on this model being held. The second half of the test builds a new step,
    // which puts the weapon model back to its default.
    in.weaponModel = 652;
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    ASSERT_EQ(shape(out.calls), "W");
    EXPECT_EQ(out.calls[0].ownerMode, kOwnerActor);

    // Without it, its action-3 flash sits at a point turned with its facing
    // (90 degrees: -20 along x becomes -20 along y).
    in = stepOf(165, 1, 15, 3, 0);
    out = {};
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 1u);
    // The offset before turning is (-20, -90, 100). A turn of 90 degrees takes (x, y) to (-y, x),
    // giving (90, -20), and the height is untouched. The sine and cosine round, hence the
    // tolerance.
    EXPECT_NEAR(out.calls[0].pos.x, kCaster.x + 90, 1e-3);
    EXPECT_NEAR(out.calls[0].pos.y, kCaster.y - 20, 1e-3);
    EXPECT_NEAR(out.calls[0].pos.z, kCaster.z + 100, 1e-3);
    EXPECT_EQ(out.calls[0].ownerMode, kOwnerActor);
}

TEST(MonsterSteps, SpinningBoltsTurnWithTheClockFromBothWeaponBones) {
    // Clock 1000 ms at step 1: 225 - ((100 + 3) mod 90) = 212, then +270 each.
    MonsterStep in = stepOf(66, 50, 1, 2, 0);
    // fakeBone() puts bone 20 at x = 2000 and bone 30 at x = 3000, so the start of a bolt tells
    // which weapon bone it left from.
    in.trailBone1 = 20;
    in.trailBone2 = 30;
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 10u);
    // The angles come from the clock and the step alone. A draw taken here would also shift the
    // results of whatever draws next from the same source.
    EXPECT_EQ(draws.taken, 0);
    // The angles are not brought back below 360: the second is 212 + 270 = 482, not 122. They are
    // compared exactly, so wrapping them would fail even though the direction is the same.
    const float angles[4] = {212, 482, 752, 1022};
    const float fromX[4] = {2000, 3000, 2000, 3000};
    for (size_t k = 0; k < 4; ++k) {
        // The flash and the sound of step 1 fill places 0 and 1, so pair k has its joint at 2 + 2k
        // and its particle right after it.
        const Call& j = out.calls[2 + 2 * k];
        const Call& p = out.calls[3 + 2 * k];
        EXPECT_EQ(j.angle, V3(0, 0, angles[k]));
        EXPECT_EQ(j.pos, V3(fromX[k], 0, 0));
        EXPECT_EQ(j.pos2, kTarget);
        EXPECT_FLOAT_EQ(j.width, 50);
        EXPECT_EQ(j.ownerMode, kOwnerTarget);
        EXPECT_EQ(j.value, -1);
        EXPECT_EQ(p.pos, j.pos);
        EXPECT_EQ(p.light, V3(0.5f, 0.6f, 0.7f));
    }
}

// The step patterns stand on their own as the generators call them: the
// spiral's sound only at the first step, the extras only from step 13, an
// effect's reference and a fan's headings.
TEST(MonsterSteps, TheStepPatternsAppendWhatTheirNamesSay) {
    std::vector<Call> out;
    spiralJoints(stepOf(66, 50, 2, 2, 0), out);
    EXPECT_EQ(shape(out), times("J1563/1 P1497/0", 4));
    // The patterns add to the list they are given, so it is emptied before each new check.
    out.clear();
    spiralJoints(stepOf(66, 50, 1, 2, 0), out);
    EXPECT_EQ(shape(out), join({"S80", times("J1563/1 P1497/0", 4)}));

    Draws draws;
    // For each skill, step 12 must give nothing and leave the override at -1, while step 13 must
    // give at least one call. What those calls are is left to the table above.
    for (const int32_t skill : {1, 55, 200, 201, 202}) {
        MonsterStepResult early;
        castExtras(stepOf(144, skill, 12, 3, 24), draws.source(), early);
        EXPECT_TRUE(early.calls.empty()) << skill;
        EXPECT_EQ(early.stepOverride, -1) << skill;
        MonsterStepResult due;
        castExtras(stepOf(144, skill, 13, 3, 24), draws.source(), due);
        EXPECT_FALSE(due.calls.empty()) << skill;
    }
    // One source serves all five skills at both steps, so this is the total: a draw added to any
    // of these paths changes it.
    EXPECT_EQ(draws.taken, 1);  // skill 1's heading

    const CallFrame frame{kCaster, {0, 0, 90}, {0.5f, 0.6f, 0.7f}, kTarget};
    out.clear();
    // The result is kept as a copy, because the next addEffect() makes the list grow and that may
    // move its elements. The last argument is the skill tag: 0 leaves the effect unaimed, while 57
    // is stored and makes it aim at the caster's target.
    const Call plain = addEffect(out, frame, 194, 0, kCaster, kOwnerActor, 0);
    EXPECT_EQ(plain.skillTag, 0);
    EXPECT_FALSE(plain.aimAtCasterTarget);
    const Call tagged = addEffect(out, frame, 194, 0, kCaster, kOwnerActor, 57);
    EXPECT_EQ(tagged.skillTag, 57);
    EXPECT_TRUE(tagged.aimAtCasterTarget);
    EXPECT_EQ(tagged.targetSlot, -1);

    struct Fan {
        int32_t count;
        bool followActor;
        std::vector<float> headings;
    };
    // Headings go up by 20 degrees from 0, or from the caster's 90 when the fan follows the actor:
    // 90, 110, 130. A count of 0 must add nothing.
    for (const Fan& f : {Fan{0, false, {}}, Fan{3, false, {0, 20, 40}}, Fan{3, true, {90, 110, 130}}}) {
        out.clear();
        addEffectFan(out, frame, 673, f.count, kOwnerNone, 0, f.followActor);
        std::vector<float> headings;
        for (const Call& c : out) headings.push_back(c.angle.z);
        EXPECT_EQ(headings, f.headings) << f.count << " " << f.followActor;
    }
}

TEST(MonsterSteps, TheLightningTailLeavesTheFirstWeaponBone) {
    MonsterStep in = stepOf(5, 3, 4, 2, 0);
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    // Two joints along the same path, one 50 wide and one 10 wide, and then a particle at their
    // start. The joints are tilted by -60 about x on top of the caster's heading; the particle has
    // the heading alone.
    ASSERT_EQ(out.calls.size(), 3u);
    const V3 from{3300, -130, 0};  // bone 33 and the offset (0, -130, 0)
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(out.calls[i].pos, from);
        EXPECT_EQ(out.calls[i].pos2, kTarget);
        EXPECT_EQ(out.calls[i].angle, V3(-60, 0, 90));
        EXPECT_EQ(out.calls[i].ownerMode, kOwnerTarget);
    }
    EXPECT_FLOAT_EQ(out.calls[0].width, 50);
    EXPECT_FLOAT_EQ(out.calls[1].width, 10);
    EXPECT_EQ(out.calls[2].pos, from);
    EXPECT_EQ(out.calls[2].angle, V3(0, 0, 90));
}

TEST(MonsterSteps, RevavoRecipesCarryTheirValues) {
    // Slot 1, skill 55: three rings turned by thirds, unlit, on the caster;
    // then the two action-4 flashes with their extra value.
    MonsterStep in = stepOf(145, 55, 14, 4, 24);
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 6u);
    // The rings are calls 0 to 2, at 0, 120 and 240 degrees. Call 3 is the sound, which is why the
    // next loop starts at 4.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.calls[i].pos, kCaster + V3(0, 0, 200));
        EXPECT_EQ(out.calls[i].angle, V3(0, 0, 120.0f * static_cast<float>(i)));
        EXPECT_EQ(out.calls[i].light, V3(0, 0, 0));
        EXPECT_EQ(out.calls[i].ownerMode, kOwnerActor);
    }
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(out.calls[i].extra, 1);
        EXPECT_EQ(out.calls[i].ownerMode, kOwnerActor);
        EXPECT_EQ(out.calls[i].light, V3(0.5f, 0.6f, 0.7f));
    }

    // Skill 1: five flames 300 out, 72 degrees apart from one drawn angle
    // (0 here): the first at 72 degrees.
    in = stepOf(189, 1, 13, 2, 24);
    out = {};
    in.calls(draws.source(), out);
    ASSERT_EQ(shape(out.calls), "E194/8 E194/8 E194/8 E194/8 E194/8 S480");
    // The flame starts at (0, 300) from the caster and is turned by 72 degrees: x = -300 x sin 72
    // = -285.317 and y = 300 x cos 72 = 92.705.
    EXPECT_NEAR(out.calls[0].pos.x, kCaster.x - 285.317f, 1e-2);
    EXPECT_NEAR(out.calls[0].pos.y, kCaster.y + 92.705f, 1e-2);
    EXPECT_EQ(out.calls[0].light, V3(0.8f, 0.5f, 0.1f));

    // Slot 0 strikes above the hero when the monster has no target.
    in = stepOf(268, 1, 14, 2, 29);
    in.hasTarget = false;
    out = {};
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 1u);
    // The hero stands at (5000, 5000, 0), so the strike is 150 above him. The target's position is
    // still filled in, which shows that hasTarget decides and not the position.
    EXPECT_EQ(out.calls[0].pos, V3(5000, 5000, 150));
}

TEST(MonsterSteps, DrawsAreTakenInTheirOrder) {
    // A meteor: x, then y, each R mod 1024 - 512.
    MonsterStep in = stepOf(103, 50, 3, 2, 0);
    Draws draws;
    // Two different values make the order visible: 100 - 512 = -412 goes to x and 700 - 512 = 188
    // to y. Drawing y first would swap them.
    draws.seq = {100, 700};
    MonsterStepResult out;
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0].pos, kCaster + V3(-412, 188, 0));
    EXPECT_EQ(out.calls[0].light, V3(0.5f, 0.6f, 0.7f));
    EXPECT_EQ(draws.taken, 2);

    // Bolt pairs: one angle drawn per pair, shared by its two joints.
    in = stepOf(48, 1, 3, 2, 0);
    draws = {};
    draws.seq = {370, 5};
    out = {};
    in.calls(draws.source(), out);
    // Twelve joints make six pairs with one draw each. The draw of 370 becomes 10 degrees, a whole
    // turn taken off, and the next pair gets the 5.
    EXPECT_EQ(draws.taken, 6);
    EXPECT_EQ(out.calls[0].angle, V3(0, 0, 10));
    EXPECT_EQ(out.calls[1].angle, V3(0, 0, 10));
    EXPECT_EQ(out.calls[2].angle, V3(0, 0, 5));
    EXPECT_FLOAT_EQ(out.calls[0].width, 50);
    EXPECT_FLOAT_EQ(out.calls[1].width, 10);
}

TEST(MonsterSteps, BurstRingCirclesTheCentre) {
    Draws draws;
    draws.seq = {1, 2};
    std::vector<Call> out;
    // Eight bursts with two draws each make the 16 draws, so every burst sees 1 and then 2. The
    // first burst lies 220 from the centre along -y, at (100, -120, 10), and each burst takes
    // three places in the list, so the third begins at index 6.
    burstRing({100, 100, 10}, draws.source(), out);
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(draws.taken, 16);
    EXPECT_EQ(out[0].kind, kCallSparks);
    EXPECT_EQ(out[0].pos, V3(100, -120, 10));
    EXPECT_EQ(out[1].id, 201);
    EXPECT_EQ(out[1].sub, 1);
    EXPECT_EQ(out[2].id, 200);
    EXPECT_EQ(out[2].sub, 0);
    EXPECT_EQ(out[2].targetSlot, -1);
    // The third burst is a quarter turn on: (0, -220) becomes (220, 0).
    EXPECT_NEAR(out[6].pos.x, 320, 1e-3);
    EXPECT_NEAR(out[6].pos.y, 100, 1e-3);
    EXPECT_EQ(out[7].angle, V3(0, 0, 90));
}

TEST(MonsterSteps, RevavoSlots) {
    const struct {
        int32_t monster, slot;
    } cases[] = {{144, 0}, {149, 5}, {150, -1}, {160, 6}, {161, 7}, {174, 0}, {197, 7}, {260, 0}, {266, 6},
                 {274, 6}, {275, 8}, {277, 1}, {281, 5}, {282, -1}, {143, -1}, {0, -1}};
    // The slot does not simply count on from the first monster of a run: 274 has slot 6 but 275
    // has slot 8. The values 143, 150 and 282 lie just outside runs and must give -1, as must 0.
    for (const auto& c : cases) EXPECT_EQ(revavoIndex(c.monster), c.slot) << c.monster;
}

TEST(MonsterSteps, ShockCracklesRunFromBonesToTheirParents) {
    // Of the five bones only 1 and 4 may crackle: bone 0 has no parent, the parent of bone 2 is
    // one past the end of the list, and bone 3 is flagged.
    std::vector<Bone> bones(5);
    for (size_t i = 0; i < bones.size(); ++i) bones[i].position = {10.0f * static_cast<float>(i), 0, 0};
    bones[0].parent = -1;
    bones[1].parent = 0;
    bones[2].parent = 5;  // beyond the list
    bones[3].parent = 1;
    bones[3].flag = 1;    // marked to skip
    bones[4].parent = 1;
    Draws draws;
    // Three values for three axes, so each end point gets the same shift of (-20, +20, 0).
    draws.seq = {0, 40, 20};  // jitter -20, +20, 0
    const std::vector<Call> calls = shockCalls(bones, {0, 0, 45}, draws.source());
    ASSERT_EQ(calls.size(), 2u);
    // Two crackles with two ends of three axes each. Skipped bones must not draw, or the count
    // would be higher and the shifts of later bones would move to other axes.
    EXPECT_EQ(draws.taken, 12);
    // The crackle starts at the bone, here x = 10 for bone 1, and ends at its parent, x = 0 for
    // bone 0. Each end gets a jitter of its own.
    EXPECT_EQ(calls[0].pos, V3(10 - 20, 20, 0));
    EXPECT_EQ(calls[0].pos2, V3(0 - 20, 20, 0));
    EXPECT_EQ(calls[1].pos, V3(40 - 20, 20, 0));
    EXPECT_EQ(calls[1].pos2, V3(10 - 20, 20, 0));
    for (const Call& c : calls) {
        EXPECT_EQ(c.kind, kCallJoint);
        EXPECT_EQ(c.id, 1556);
        EXPECT_EQ(c.sub, 7);
        EXPECT_FLOAT_EQ(c.width, 20);
        EXPECT_EQ(c.angle, V3(0, 0, 45));
        EXPECT_EQ(c.ownerMode, kOwnerNone);
        EXPECT_EQ(c.value, -1);
    }
}

// The crackle's jitter is a draw of 41 less 20 on every axis: -20..20, the
// draw 41 wrapping back to -20.
TEST(MonsterSteps, ShockJitterSpansTwentyEachWay) {
    struct Case {
        int draw;
        float jitter;
    };
    std::vector<Bone> bones(2);
    bones[0].position = {100, 200, 300};
    bones[0].parent = -1;
    bones[1].position = {10, 20, 30};
    bones[1].parent = 0;
    // One repeated draw shifts all three axes alike. The cases take both ends of the range and the
    // wrap: 81 mod 41 = 40, which gives 20 again.
    for (const Case c : {Case{0, -20}, Case{40, 20}, Case{41, -20}, Case{81, 20}}) {
        Draws draws;
        draws.seq = {c.draw};
        const std::vector<Call> calls = shockCalls(bones, {}, draws.source());
        // The root has no parent and gives no crackle, so the child's is the only one.
        ASSERT_EQ(calls.size(), 1u) << c.draw;
        EXPECT_EQ(calls[0].pos, V3(10 + c.jitter, 20 + c.jitter, 30 + c.jitter)) << c.draw;
        EXPECT_EQ(calls[0].pos2, V3(100 + c.jitter, 200 + c.jitter, 300 + c.jitter)) << c.draw;
    }
}

// On map 30 monster 104's fifth step drops its star 500 straight above it,
// turned and lit as the caster.
TEST(MonsterSteps, TheStarOfMap30FallsFromAboveItsCaster) {
    MonsterStep in = stepOf(104, 3, 5, 2, 30);
    Draws draws;
    MonsterStepResult out;
    in.calls(draws.source(), out);
    ASSERT_EQ(out.calls.size(), 1u);
    // The height counts from the caster, who stands at z = 50, so the star starts at z = 550.
    EXPECT_EQ(out.calls[0].pos, kCaster + V3(0, 0, 500));
    EXPECT_EQ(out.calls[0].angle, in.casterAngle);
    EXPECT_EQ(out.calls[0].light, in.casterLight);
}

}  // namespace
}  // namespace ovira::gfx::skillfx
