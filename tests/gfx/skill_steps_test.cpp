/*
 * Checks the rules that run once for each step of a running skill. stepCalls reads the skill, its
 * step counter and the caster's model, action and frame, and returns the calls of that step, some
 * flags, the counter to go on with and its limit. The caller must store that counter before
 * advanceStep adds one to it and, at the limit, sets it back to 0 and reports the end. So a rule
 * ends a skill by returning 15, and can hold it by returning the same lower number each time.
 */
#include "gfx/effects/skill_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skill_call_words.h"

namespace ovira::gfx::skillfx {
namespace {

constexpr int32_t kPlayer = 497;

// The default step of 3 is well below the limit of 15, so a row that expects 3 back shows that the
// rule left the counter alone.
SkillStep stepOf(int32_t skill, int32_t model, int32_t action, float frame, int32_t step = 3) {
    SkillStep in;
    in.skill = skill;
    in.step = step;
    in.model = model;
    in.casterAction = action;
    in.frame = frame;
    in.casterPos = {1000, 1000, 0};
    return in;
}

TEST(SkillSteps, EachSkillEndsOrKeepsByItsOwnRule) {
    struct Case {
        const char* name;
        SkillStep in;
        int32_t next;  // 15 ends, else the counter as it came (or the hold)
    };
    // Many rows sit on either side of a limit, and the limits differ in kind: skill 40 ends at
    // frame 14.0 itself, while skill 44 still runs at 5.0 and ends only past it. Skill 65 is held
    // by setting the counter to 10, whether it came in as 3 or 11. advanceStep then makes it 11
    // and the next step sets 10 again, so it can't run into the limit by itself.
    const std::vector<Case> cases = {
        // the default rule
        {"player action 62 from frame 1", stepOf(20, kPlayer, 62, 1.0f), 15},
        {"player before frame 5", stepOf(20, kPlayer, 40, 4.9f), 3},
        {"player swing past frame 5", stepOf(20, kPlayer, 40, 5.0f), 15},
        {"player idle past frame 5", stepOf(20, kPlayer, 1, 6.0f), 3},
        {"monster attack 3", stepOf(41, 320, 3, 5.0f), 15},
        {"monster attack 4, last body", stepOf(75, 438, 4, 5.0f), 15},
        {"monster other action", stepOf(0, 320, 2, 9.0f), 3},
        {"body outside the monsters", stepOf(0, 439, 3, 9.0f), 3},
        // the listed skills
        {"40 at frame 14", stepOf(40, kPlayer, 69, 14.0f), 15},
        {"40 before", stepOf(40, kPlayer, 69, 13.9f), 3},
        {"43 step 11", stepOf(43, kPlayer, 67, 0, 11), 11},
        {"43 step 12", stepOf(43, kPlayer, 67, 0, 12), 15},
        {"43 step 14", stepOf(43, kPlayer, 67, 0, 14), 15},
        {"44 past 5", stepOf(44, 320, 0, 5.1f), 15},
        {"44 at 5", stepOf(44, 320, 0, 5.0f), 3},
        {"47 never", stepOf(47, kPlayer, 66, 20.0f, 14), 14},
        {"48 step 10", stepOf(48, kPlayer, 63, 0, 10), 15},
        {"48 step 9", stepOf(48, kPlayer, 63, 9.0f, 9), 9},
        {"49 action 65", stepOf(49, kPlayer, 65, 5.0f), 15},
        {"52 never", stepOf(52, kPlayer, 40, 9.0f), 3},
        {"53 swing", stepOf(53, kPlayer, 34, 5.0f), 15},
        {"55 at frame 3", stepOf(55, kPlayer, 61, 3.0f), 15},
        {"55 monster", stepOf(55, 320, 61, 3.0f), 3},
        {"56 action 99", stepOf(56, kPlayer, 99, 0), 15},
        {"57 past 5", stepOf(57, 320, 0, 5.5f), 15},
        {"60 action 78", stepOf(60, kPlayer, 78, 3.0f), 15},
        {"74 action 77", stepOf(74, kPlayer, 77, 3.0f), 3},
        {"62 action 83", stepOf(62, kPlayer, 83, 5.0f), 15},
        {"63 step 6", stepOf(63, kPlayer, 79, 0, 6), 15},
        {"63 step 5", stepOf(63, kPlayer, 79, 0, 5), 5},
        {"65 player riding at 5.5", stepOf(65, kPlayer, 81, 5.5f), 15},
        {"65 player before", stepOf(65, kPlayer, 81, 5.4f), 10},
        {"65 monster held", stepOf(65, 320, 81, 9.0f, 11), 10},
        {"67 never", stepOf(67, kPlayer, 63, 9.0f), 3},
        {"68 always", stepOf(68, kPlayer, 0, 0, 1), 15},
        {"71 always", stepOf(71, 320, 0, 0, 1), 15},
        {"72 at 3.5", stepOf(72, kPlayer, 0, 3.5f), 15},
        {"73 action 92", stepOf(73, kPlayer, 92, 3.0f), 15},
    };
    for (const Case& c : cases) {
        const SkillStepResult r = stepCalls(c.in, scripted({0}));
        EXPECT_EQ(r.step, c.next) << c.name;
        EXPECT_EQ(r.limit, 15) << c.name;
    }
}

TEST(SkillSteps, TheCounterMovesOnAndEndsAtTheLimit) {
    struct Case {
        int32_t before, limit, after;
        bool ended;
    };
    // A running counter goes up before it is compared, so 14 becomes 15 and ends. 255 wraps to 0,
    // so a limit of 300 is never reached. A counter at 0 or below stays put, yet the last row
    // ends, because 0 already meets a limit of 0.
    const std::vector<Case> cases = {
        {14, 15, 0, true},   // reaches the limit
        {15, 15, 0, true},   // an ended skill: 16 is past it
        {1, 15, 2, false},
        {0, 15, 0, false},   // nothing running
        {-3, 15, -3, false},
        {255, 300, 0, false},  // wraps at 256
        {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        int32_t step = c.before;
        EXPECT_EQ(advanceStep(step, c.limit), c.ended) << c.before;
        EXPECT_EQ(step, c.after) << c.before;
    }
    // Skill 67 keeps every step: from 1 it ends when the counter reaches 15.
    int32_t step = 1, steps = 0;
    bool ended = false;
    // This is the order a caller has to keep: rules, store, advance. From 1 it takes 14 advances
    // to reach 15. The bound of 100 stops the test from hanging if a rule holds the counter.
    while (!ended && steps < 100) {
        const SkillStepResult r = stepCalls(stepOf(67, kPlayer, 63, 9.0f, step), scripted({0}));
        step = r.step;
        ended = advanceStep(step, r.limit);
        ++steps;
    }
    EXPECT_EQ(steps, 14);
    // Skill 68 ends in the step it starts.
    step = 1;
    const SkillStepResult r = stepCalls(stepOf(68, kPlayer, 0, 0, step), scripted({0}));
    step = r.step;
    EXPECT_TRUE(advanceStep(step, r.limit));
}

TEST(SkillSteps, TheChargeAimsRainsFlashesAndShakes) {
    SkillStep in = stepOf(43, kPlayer, 67, 0, 8);
    in.handPoint = {1010, 1000, 100};
    in.targetAlive = true;
    // Facing 0: forward is -y. Draws of 300 put the bolts on their centre.
    SkillStepResult r = stepCalls(in, scripted({300}));
    EXPECT_EQ(words(r.calls), (std::vector<std::string>{"S113", "J268/2", "J268/2", "J268/2", "E601/1", "E601/1"}));
    EXPECT_TRUE(r.aimSet);
    // Forward is -y, so the aim point is 300 ahead, 1000 - 300 = 700, while the bolts centre 1400
    // behind the caster, 1000 + 1400 = 2400.
    EXPECT_NEAR(r.aimPoint.y, 700.0f, 1e-3f);
    EXPECT_NEAR(r.calls[1].pos.y, 2400.0f, 1e-3f);
    EXPECT_EQ(r.calls[1].pos.z, 120.0f);
    EXPECT_EQ(r.calls[1].width, 40.0f);
    EXPECT_NEAR(r.calls[4].pos.y, 900.0f, 1e-3f);  // 10 x 8 + 20 ahead of the hand
    EXPECT_FALSE(r.shockTarget);

    in.step = 10;
    r = stepCalls(in, scripted({300}));
    EXPECT_EQ(words(r.calls), (std::vector<std::string>{"E601/1", "E601/1"}));
    EXPECT_FALSE(r.aimSet);
    // The shock is asked for at step 10, not at step 8, and only while the target lives. By then
    // the aim is no longer set and the bolts have stopped, but the flashes go on.
    EXPECT_TRUE(r.shockTarget);
    in.targetAlive = false;
    EXPECT_FALSE(stepCalls(in, scripted({300})).shockTarget);

    in.step = 1;
    r = stepCalls(in, scripted({300}));
    EXPECT_TRUE(r.calls.empty());
    // The aim is set on a step that makes no calls, so a caller can't skip the result just because
    // the list is empty.
    EXPECT_TRUE(r.aimSet);

    in.step = 5;
    in.active = false;  // nothing at all
    r = stepCalls(in, scripted({300}));
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(r.aimSet);
}

TEST(SkillSteps, StepCallsOfTheOtherSkills) {
    struct Case {
        const char* name;
        SkillStep in;
        std::vector<std::string> expected;
    };
    SkillStep thrust4 = stepOf(47, kPlayer, 66, 0, 4);
    thrust4.weaponModel = 520;
    SkillStep thrust13 = thrust4;
    thrust13.step = 13;
    // Skill 47 passes the weapon model, 520, on as the sub of its effects at steps 4 and 13. Skill
    // 57 makes calls only inside frame windows: 2.45 is in one, 2.3 and 2.6 are outside it, and
    // 5.5 is in a later one that adds a third joint.
    const std::vector<Case> cases = {
        {"44", stepOf(44, 320, 0, 1.0f), {"J1559/0", "J1559/0", "J1559/0", "J1559/0"}},
        {"47 step 4", thrust4, {"E602/520"}},
        {"47 step 8", stepOf(47, kPlayer, 66, 0, 8), {"E601/0", "E601/0"}},
        {"47 step 10", stepOf(47, kPlayer, 66, 0, 10), {"S125"}},
        {"47 step 13", thrust13, {"E268/520", "E268/520", "E268/520"}},
        {"47 step 12", stepOf(47, kPlayer, 66, 0, 12), {}},
        {"52 step 3", stepOf(52, kPlayer, 1, 0, 3), {"E1569/0", "S129@"}},
        {"52 monster", stepOf(52, 320, 1, 0, 3), {}},
        {"55 first steps", stepOf(55, kPlayer, 61, 1.0f, 2), {"E1569/1"}},
        {"55 strike", stepOf(55, kPlayer, 61, 3.0f, 1), {"E1569/1", "S114", "E1470/0"}},
        {"55 other action", stepOf(55, kPlayer, 60, 3.0f, 1), {}},
        {"56", stepOf(56, kPlayer, 99, 0), {"E206/2", "E206/2", "E206/2", "E206/2", "E206/2", "S114"}},
        {"57 early", stepOf(57, kPlayer, 0, 2.45f), {"J1551/23", "J1551/23", "S537"}},
        {"57 late", stepOf(57, kPlayer, 0, 5.5f), {"J1551/23", "J1551/23", "J1551/23", "S537"}},
        {"57 at 2.3", stepOf(57, kPlayer, 0, 2.3f), {}},
        {"57 at 2.6", stepOf(57, kPlayer, 0, 2.6f), {}},
        {"68", stepOf(68, kPlayer, 0, 0), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(words(stepCalls(c.in, scripted({7})).calls), c.expected) << c.name;
}

// Where the mounted thrust puts its effects, facing +y (heading 180): the
// glow on the hand, the two flashes 50 ahead and 110 up, and at steps 13
// and 14 the three shards 145 ahead and 110 up, each scattered by -23 on
// every axis (draw 7 of 60, less 30); every one turned as the caster.
TEST(SkillSteps, TheThrustPlacesItsEffectsAheadOfTheCaster) {
    struct Case {
        int32_t step;
        size_t count;
        V3 pos;
        V3 light;
    };
    // One position serves all calls of a step, since a constant draw scatters the three shards
    // alike: y is 1000 + 145 - 23 = 1122 and z is 110 - 23 = 87. An offset that was not turned
    // with the caster would start from 1000 - 145 = 855 instead.
    const Case cases[] = {
        {4, 1, {5, 6, 7}, {1, 1, 0.5f}},
        {8, 2, {1000, 1050, 110}, {1, 1, 1}},
        {13, 3, {1000 - 23, 1145 - 23, 110 - 23}, {0.3f, 0.3f, 0.3f}},
        {14, 3, {1000 - 23, 1145 - 23, 110 - 23}, {0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        SkillStep in = stepOf(47, kPlayer, 66, 0, c.step);
        in.weaponModel = 520;
        in.casterAngle = {0, 0, 180};
        in.handPoint = {5, 6, 7};
        const SkillStepResult r = stepCalls(in, scripted({7}));
        // Without this count an empty list would pass, as the loop below would have nothing to
        // check.
        ASSERT_EQ(r.calls.size(), c.count) << c.step;
        for (const Call& call : r.calls) {
            EXPECT_NEAR(call.pos.x, c.pos.x, 1e-3f) << c.step;
            EXPECT_NEAR(call.pos.y, c.pos.y, 1e-3f) << c.step;
            EXPECT_NEAR(call.pos.z, c.pos.z, 1e-3f) << c.step;
            EXPECT_EQ(call.angle, (V3{0, 0, 180})) << c.step;
            EXPECT_EQ(call.light, c.light) << c.step;
        }
    }
}

TEST(SkillSteps, FieldsAndFlagsOfTheStepCalls) {
    SkillStep in = stepOf(44, 320, 0, 1.0f);
    in.casterAngle = {0, 0, 30};
    // One point from two draws, then one tilt draw per joint.
    SkillStepResult r = stepCalls(in, scripted({20, 3, 10, 20, 30, 59}));
    // The draws 20 and 3 put the point at 20 - 15 = 5 and 3 - 15 = -12 from the caster, not turned
    // by the heading of 30. The other four are tilts on top of 150: 150 + 10 = 160 for the first
    // joint and 150 + 59 = 209 for the last. Taking the draws in another order would change all
    // these numbers.
    EXPECT_EQ(r.calls[0].pos, (V3{1005, 988, 20}));
    EXPECT_EQ(r.calls[0].pos2, r.calls[0].pos);
    EXPECT_EQ(r.calls[0].angle, (V3{160, 0, 30}));
    EXPECT_EQ(r.calls[3].angle, (V3{209, 0, 30}));
    EXPECT_EQ(r.calls[3].width, 10.0f);

    r = stepCalls(stepOf(57, kPlayer, 0, 5.5f), scripted({7}));
    EXPECT_EQ(r.calls[0].value, 0);
    EXPECT_EQ(r.calls[1].value, 1);
    EXPECT_EQ(r.calls[2].value, 4);
    EXPECT_EQ(r.calls[2].width, 40.0f);

    r = stepCalls(stepOf(55, kPlayer, 61, 3.0f, 4), scripted({7}));
    EXPECT_TRUE(r.retarget);
    EXPECT_EQ(r.calls[1].skillTag, 55);
    EXPECT_TRUE(r.calls[1].aimAtCasterTarget);

    in = stepOf(56, kPlayer, 99, 0);
    in.casterAngle = {0, 0, 100};
    r = stepCalls(in, scripted({7}));
    // The five effects fan out around the caster's heading, from 100 - 40 = 60 to 100 + 40 = 140.
    EXPECT_EQ(r.calls[0].angle, (V3{0, 0, 60}));
    EXPECT_EQ(r.calls[4].angle, (V3{0, 0, 140}));

    // The jump needs both a frame of at least 5.0 and a fitting action: 40 passes and 33 does not.
    // It does not end the skill, whose counter comes back unchanged in the table of endings.
    EXPECT_TRUE(stepCalls(stepOf(52, kPlayer, 40, 5.0f), scripted({7})).frameJump);
    EXPECT_FALSE(stepCalls(stepOf(52, kPlayer, 40, 4.9f), scripted({7})).frameJump);
    EXPECT_FALSE(stepCalls(stepOf(52, kPlayer, 33, 5.0f), scripted({7})).frameJump);
}

}  // namespace
}  // namespace ovira::gfx::skillfx
