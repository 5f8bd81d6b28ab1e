// A running skill as the game carries out each step's answer: the counter
// and its limit, the caster's frame, the target's shock, the aim point, and
// the end of the attack in the step that ends the skill.
#include <gtest/gtest.h>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

TEST(GameAttackSteps, TheStepAnswerReachesCasterAndTarget) {
    GameRig rig;
    Game& g = rig.game;
    Actor& a = g.actors[12] = test::actorOnTile(12, client::kActorMonster, 5, 5);
    Actor& t = g.actors[14] = test::actorOnTile(14, client::kActorMonster, 5, 8);
    a.targetId = 14;
    a.facing = 90;
    a.attackCode = 43;
    a.attackStep = 3;
    a.frame = 2;

    const gfx::skillfx::SkillStep asked = g.skillStepInput(a, &t);
    EXPECT_EQ(asked.skill, 43);
    EXPECT_EQ(asked.step, 3);
    EXPECT_EQ(asked.casterAngle, (gfx::V3{0, 0, 90}));
    EXPECT_TRUE(asked.targetAlive);

    gfx::skillfx::SkillStepResult answer;
    answer.step = 4;
    answer.limit = 15;
    answer.frameJump = true;
    answer.shockTarget = true;
    answer.aimSet = true;
    answer.aimPoint = {7, 8, 9};
    g.applySkillStep(a, &t, answer);
    EXPECT_EQ(a.attackStep, 4);
    EXPECT_EQ(a.attackEndStep, 15);
    EXPECT_EQ(a.frame, 5.0f);
    EXPECT_EQ(a.prevFrame, 4.0f);
    EXPECT_EQ(t.shockSteps, 35);
    EXPECT_EQ(a.aimPoint, (gfx::V3{7, 8, 9}));
    EXPECT_EQ(a.attackCode, 43);

    // The step that reaches the skill's limit ends the attack in that same
    // step: its end clears the attack code.
    a.attackStep = 14;
    EXPECT_TRUE(g.attackStep(a));
    EXPECT_EQ(a.attackStep, 0);
    EXPECT_EQ(a.attackCode, 0);
}

}  // namespace
}  // namespace ovira
