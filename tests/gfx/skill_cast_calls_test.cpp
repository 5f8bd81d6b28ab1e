/*
 * Checks the rules that turn one skill into an ordered list of effect, joint and sound calls.
 * castCalls works from the caster's side and hitCalls from the struck target's; both draw their
 * random numbers from a script, so expected values can be worked out by hand. The tables compare
 * lists as short words, which leave out positions, angles, widths, owners and tags, so other tests
 * check those by index into the list. The last test looks up sound files by id.
 */
#include "gfx/effects/skill_cast_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skill_call_words.h"

namespace ovira::gfx::skillfx {
namespace {

// Caster point, ground point, ground height and tile hold different numbers, so a call placed from
// the wrong one fails. The angle is left at its default, and the tests count on that being heading
// 0, which faces -y.
CastInput caster(int32_t skill) {
    CastInput in;
    in.skill = skill;
    in.model = 497;
    in.casterPos = {1000, 2000, 10};
    in.groundPoint = {1550, 2450, 0};
    in.groundHeight = 30;
    in.tileX = 10;
    in.tileY = 20;
    return in;
}

TEST(SkillCastCalls, EachSkillGivesItsCallsAndClosingSound) {
    struct Case {
        int32_t skill;
        std::vector<std::string> expected;
    };
    // Skill 69 gives its 36 spokes first and its one effect after them. Skill 48 has as many
    // spokes but puts flashes between them, so it is checked by index further down.
    const std::vector<std::string> spokes(36, "J1555/21");
    std::vector<std::string> slowRing = spokes;
    slowRing.insert(slowRing.end(), {"E1566/10", "S529"});
    // The whole list is compared in order, so an extra or swapped call fails too. An empty row
    // speaks for the cast only: skill 1 has none here, yet hitCalls gives it E195/0 and S34.
    const std::vector<Case> cases = {
        {5, {"E1502/0", "S121"}},
        {8, {"E207/0", "S116"}},
        {9, {"J1555/0", "J1555/0", "J1555/0", "J1555/0", "J1555/0", "J1555/0", "J1555/0", "J1555/0", "S117"}},
        {10, {"E203/0", "E204/0", "Q", "S119"}},
        {12, {"E1512/0", "S122"}},
        {13, {"E243/0", "E243/0"}},  // no sound
        {30, {"E1566/3"}},
        {33, {"E1566/3"}},
        {36, {"E1566/3"}},
        {38, {"E194/6", "E194/6", "S142"}},
        {40, {"E203/1", "N146", "S147"}},
        {41, {"E241/0", "S115"}},
        {42, {"E247/0", "S149"}},
        {44, {"E312/0", "S533"}},
        {49, {"E1695/0", "S114"}},
        {53, {"J1561/10", "J1561/10", "J1561/10", "J1561/10", "S127"}},
        {63, {"E203/2", "E204/3", "S459@"}},
        {64, {"E276/0", "E276/1", "S463@"}},
        {65, {"E1580/0", "S461@"}},
        {67, {"J1586/7", "S527"}},
        {68, {"J1586/0", "S528"}},
        {69, slowRing},
        {70, {"E1566/6", "S530"}},
        {71, {"J1586/1", "S528"}},
        {72, {"J268/5", "J268/6", "J268/7", "J268/5", "J268/6", "J268/7", "S532"}},
        {75, {"E276/0", "E276/1", "E309/0", "S539"}},
        {1, {}},
        {37, {}},
        {300, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(castCalls(caster(c.skill), scripted({7}))), c.expected) << "skill " << c.skill;
    }
}

TEST(SkillCastCalls, TaggedCallsAimAtTheCastersTargetFromTheRightPoints) {
    const Random r = scripted({7});
    const std::vector<Call> fire = castCalls(caster(5), r);
    EXPECT_EQ(fire[0].pos, (V3{1550, 2450, 30}));  // the ground point at its height
    EXPECT_EQ(fire[0].ownerMode, kOwnerActor);
    EXPECT_TRUE(fire[0].aimAtCasterTarget);
    EXPECT_EQ(fire[0].skillTag, 5);
    EXPECT_EQ(fire[0].targetSlot, -1);

    const std::vector<Call> bolts = castCalls(caster(9), r);
    EXPECT_EQ(bolts[0].pos, (V3{1000, 2000, 110}));
    EXPECT_EQ(bolts[0].pos2, (V3{1000, 2000, 10}));
    EXPECT_EQ(bolts[0].width, 80.0f);
    EXPECT_TRUE(bolts[0].aimAtCasterTarget);
    EXPECT_TRUE(bolts[0].useAreaSerial);
    EXPECT_EQ(bolts[0].skillTag, 9);
    EXPECT_EQ(bolts[1].width, 20.0f);  // the thin twin carries no tag
    EXPECT_FALSE(bolts[1].aimAtCasterTarget);
    EXPECT_EQ(bolts[1].value, -1);
    // The eight joints are four pairs of a wide bolt and its thin twin. Index 6 opens the fourth
    // pair, so its angle is 3 x 90 = 270.
    EXPECT_EQ(bolts[6].angle, (V3{0, 0, 270}));

    const std::vector<Call> fire10 = castCalls(caster(10), r);
    EXPECT_EQ(fire10[1].ownerMode, kOwnerNone);
    EXPECT_EQ(fire10[2].pos, (V3{10, 20, 0}));  // the caster's tile
    EXPECT_EQ(fire10[2].width, 2.0f);
    EXPECT_EQ(fire10[2].targetSlot, -1500);
}

TEST(SkillCastCalls, RingsAndRainsFromTheCaster) {
    // The burst of skill 14: eight points 220 out, each sparks and two
    // effects whose type is drawn, then the tagged flash; no sound.
    const std::vector<Call> burst = castCalls(caster(14), scripted({0, 1}));
    // Eight points of three calls plus the flash make 25. ASSERT stops the test on a wrong count,
    // before the indexes below could run past the end of the list.
    ASSERT_EQ(burst.size(), 25u);
    EXPECT_EQ(word(burst[0]), "K");
    EXPECT_NEAR(burst[0].pos.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(burst[0].pos.y, 2000.0f - 220.0f, 1e-3f);
    EXPECT_EQ(word(burst[1]), "E200/1");
    EXPECT_EQ(word(burst[2]), "E201/0");
    EXPECT_EQ(burst[4].angle, (V3{0, 0, 45}));
    EXPECT_EQ(word(burst[24]), "E244/0");
    EXPECT_EQ(burst[24].skillTag, 14);

    // Skill 39: one draw per effect; the first stays on the ground.
    const std::vector<Call> rain = castCalls(caster(39), scripted({7, 60, 49, 3}));
    // Each height checked is the ground's 30 plus the index times the draw mod 50. Index 0 cancels
    // its draw of 7, which keeps the first effect on the ground; index 2 gets 30 + 2 x 49 = 128.
    ASSERT_EQ(rain.size(), 11u);
    EXPECT_EQ(rain[0].pos.z, 30.0f);
    EXPECT_EQ(rain[1].pos.z, 30.0f + 1 * 10);  // 60 mod 50
    EXPECT_EQ(rain[2].pos.z, 30.0f + 2 * 49);
    EXPECT_EQ(rain[3].pos.z, 30.0f + 3 * 3);
    EXPECT_EQ(rain[9].targetSlot, 10);

    // Skill 48: 36 spokes, the flash after the first and the 21st.
    const std::vector<Call> ring = castCalls(caster(48), scripted({7}));
    // 36 spokes, two flashes and the sound make 39. The flashes shift the indexes: spoke 0 is at 0
    // and its flash at 1, spokes 1 to 20 are at 2 to 21, the second flash is at 22, and spokes 21
    // to 35 fill 23 to 37.
    ASSERT_EQ(ring.size(), 39u);
    EXPECT_EQ(word(ring[1]), "E1566/4");
    EXPECT_EQ(ring[1].angle, (V3{-10, 0, 0}));
    EXPECT_EQ(word(ring[22]), "E1566/4");
    EXPECT_EQ(ring[22].angle, (V3{-10, 0, 200}));
    EXPECT_EQ(ring[0].value, 0);
    EXPECT_EQ(ring[37].angle, (V3{-10, 0, 350}));
    EXPECT_EQ(word(ring[38]), "S127");
}

TEST(SkillCastCalls, OffsetsTurnWithTheCaster) {
    CastInput in = caster(12);
    std::vector<Call> calls = castCalls(in, scripted({7}));
    // The offset from the caster is (-20, -90, 100). Turned by 180 its x and y change sign, which
    // gives 1020 and 2090 below, with a tolerance for rounding in the turn.
    EXPECT_EQ(calls[0].pos, (V3{980, 1910, 110}));
    in.casterAngle = {0, 0, 180};
    calls = castCalls(in, scripted({7}));
    EXPECT_NEAR(calls[0].pos.x, 1020.0f, 1e-3f);
    EXPECT_NEAR(calls[0].pos.y, 2090.0f, 1e-3f);

    in = caster(65);
    calls = castCalls(in, scripted({7}));
    EXPECT_EQ(calls[0].pos, (V3{1000, 1910, -40}));
    in.casterAction = 81;  // riding: raised
    calls = castCalls(in, scripted({7}));
    EXPECT_EQ(calls[0].pos, (V3{1000, 1910, 40}));

    calls = castCalls(caster(53), scripted({7}));
    // std::sin and std::cos take radians, so 4.5 and 22.5 are radians here, while the angle field
    // counts in degrees and may pass 360, as 405 does.
    EXPECT_NEAR(calls[0].pos.x, 1000.0f + 80.0f * std::sin(4.5f), 1e-3f);
    EXPECT_NEAR(calls[0].pos.y, 2000.0f + 80.0f * std::cos(4.5f), 1e-3f);
    EXPECT_EQ(calls[0].pos, calls[0].pos2);
    EXPECT_EQ(calls[1].angle, (V3{-45, 0, 405}));
    EXPECT_NEAR(calls[2].pos.x, 1000.0f + 80.0f * std::cos(22.5f), 1e-3f);
    EXPECT_EQ(calls[3].width, 15.0f);
}

TEST(SkillCastCalls, HandGlowsSkipTheHandsThatGlowOnTheirOwn) {
    struct Case {
        int32_t right, left;
        std::vector<std::string> expected;
    };
    // Right gives sub 0 and left sub 1, each judged by its own weapon model. Of the left models
    // tried, 640, 700 and 728 drop the glow, while -1, 696 and 729 keep it.
    const std::vector<Case> cases = {
        {-1, -1, {"E276/0", "E276/1", "S463@"}},
        {648, 700, {"S463@"}},
        {648, 696, {"E276/1", "S463@"}},
        {600, 640, {"E276/0", "S463@"}},
        {600, 728, {"E276/0", "S463@"}},
        {600, 729, {"E276/0", "E276/1", "S463@"}},
    };
    for (const Case& c : cases) {
        CastInput in = caster(64);
        in.weaponRight = c.right;
        in.weaponLeft = c.left;
        in.handRight = {1, 2, 3};
        in.handLeft = {4, 5, 6};
        const std::vector<Call> calls = castCalls(in, scripted({7}));
        EXPECT_EQ(words(calls), c.expected) << c.right << " " << c.left;
        // Only a list of three holds both glows, right hand first. With one hand skipped index 1
        // would be the sound, and with both skipped it would lie past the end.
        if (calls.size() == 3) {
            EXPECT_EQ(calls[0].pos, (V3{1, 2, 3}));
            EXPECT_EQ(calls[1].pos, (V3{4, 5, 6}));
            EXPECT_EQ(calls[1].light, (V3{1, 0.6f, 0.3f}));
        }
    }
}

// The target stands 300 along +x, which is heading 90 when 0 faces -y, so toTarget agrees with the
// positions. The target's own angle is 270, so a rule that mixes up the two is caught.
CastInput striker(int32_t skill) {
    CastInput in = caster(skill);
    in.hasTarget = true;
    in.targetPos = {1300, 2000, 0};
    in.targetAngle = {0, 0, 270};
    in.toTarget = 90;
    in.targetHeadHeight = 160;
    return in;
}

TEST(SkillHitCalls, TheSkillsCallsThenTheKillMarkThenTheBlowSound) {
    struct Case {
        const char* name;
        CastInput in;
        std::vector<std::string> expected;
    };
    CastInput noTarget = striker(1);
    noTarget.hasTarget = false;
    CastInput killed = striker(2);
    killed.killMark = 2;
    CastInput guardian = killed;
    guardian.model = 500;
    guardian.monsterIndex = 70;
    CastInput archer = striker(0);
    archer.heroHandFlag = true;
    CastInput bodyOf331 = striker(17);
    bodyOf331.model = 331;
    // Without a target the list is empty, blow sound included. Skills 16, 27, 35 and 64 leave that
    // sound out even with a target, and so does the guardian, which differs from the killed row
    // only in model and monster index.
    const std::vector<Case> cases = {
        {"no target", noTarget, {}},
        {"plain blow", striker(0), {"S72@"}},  // 70 + 7 mod 5
        {"archer's blow", archer, {"S78@"}},   // 75 + 7 mod 4
        {"skill 1", striker(1), {"E195/0", "S34", "S72@"}},
        {"kill mark", killed, {"E194/0", "S66", "J1560/0", "J1560/1", "S72@"}},
        {"kill mark, silent monster", guardian, {"E194/0", "S66", "J1560/0", "J1560/1"}},
        {"skill 7", striker(7), {"E193/0", "E202/0", "S120", "S72@"}},
        {"skill 11", striker(11), {"E206/0", "E206/0", "E206/0", "S118", "S72@"}},
        {"skill 16", striker(16), {"S132", "J268/0"}},
        {"skill 17", striker(17), {"E1482/0", "S118", "S72@"}},
        {"skill 17, body 331", bodyOf331, {"E215/0", "S72@"}},
        {"skill 27", striker(27), {"E1566/2", "J268/4", "J268/4"}},
        {"skill 45", striker(45), {"E310/0", "E310/1", "E310/2", "S534", "S72@"}},
        {"skill 60", striker(60), {"E273/1", "E273/1", "E274/0", "S456", "S72@"}},
        {"skill 61", striker(61), {"E275/0", "E275/0", "E275/0", "E276/0", "E276/1", "S72@"}},
        {"skill 64", striker(64), {}},
        {"skill 73", striker(73), {"J1564/4", "S536", "S72@"}},
        {"skill 74", striker(74), {"E275/2", "S538", "S72@"}},
        {"skill 35", striker(35), {}},
        {"unknown skill", striker(500), {"S72@"}},
    };
    for (const Case& c : cases) EXPECT_EQ(words(hitCalls(c.in, scripted({7}))), c.expected) << c.name;
}

TEST(SkillHitCalls, PointsAnglesAndOwnersOfTheTargetSide) {
    CastInput in = striker(2);
    in.killMark = 2;
    const std::vector<Call> calls = hitCalls(in, scripted({7}));
    EXPECT_EQ(calls[0].pos, in.targetPos);
    EXPECT_EQ(calls[0].angle, in.targetAngle);
    EXPECT_EQ(calls[0].targetSlot, 0);
    // Indexes 0 and 1 are the skill's own effect and sound, so the joints of the kill mark start
    // at 2.
    EXPECT_EQ(calls[2].pos, in.targetPos);
    EXPECT_EQ(calls[2].pos2, in.targetPos);
    EXPECT_EQ(calls[2].ownerMode, kOwnerActor);
    EXPECT_EQ(calls[2].width, 20.0f);

    const std::vector<Call> drain = hitCalls(striker(4), scripted({7}));
    EXPECT_EQ(drain[0].pos, in.casterPos);
    EXPECT_EQ(drain[0].angle, (V3{0, 0, 90}));
    EXPECT_EQ(drain[0].ownerMode, kOwnerTarget);

    CastInput blades = striker(61);
    blades.weaponPoint = {5, 6, 7};
    blades.casterAngle = {0, 0, 30};
    const std::vector<Call> cross = hitCalls(blades, scripted({7}));
    // The headings are 30 + 90 = 120 and 30 - 90 = -60, so the first and third effects face
    // opposite ways. The light field carries a height here, not a colour: the target's head height
    // of 160, then half of it.
    EXPECT_EQ(cross[0].angle, (V3{0, 0, 120}));
    EXPECT_EQ(cross[0].light, (V3{0, 0, 160}));
    EXPECT_EQ(cross[1].light, (V3{0, 0, 80}));
    EXPECT_EQ(cross[2].angle, (V3{0, 0, -60}));
    EXPECT_EQ(cross[3].pos, (V3{5, 6, 7}));
    EXPECT_EQ(cross[3].ownerMode, kOwnerTarget);
}

TEST(SkillSoundFile, KnownIdsNameTheirFilesOthersNone) {
    EXPECT_STREQ(soundFile(34), "Sound/pHeartBeat.wav");
    EXPECT_STREQ(soundFile(151), "Sound/eRageBlow_3.wav");
    EXPECT_STREQ(soundFile(538), "Sound/BattleCastle/sCDarkAttack.wav");
    // 33, 79 and 531 sit right next to ids that the lists above use: 34, 78 and 530. EXPECT_STREQ
    // compares characters, where EXPECT_EQ on C strings would compare addresses.
    for (int32_t id : {0, 33, 79, 145, 531, 535, 539, -1}) EXPECT_STREQ(soundFile(id), "") << id;
}

}  // namespace
}  // namespace ovira::gfx::skillfx
