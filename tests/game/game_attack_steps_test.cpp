// A running skill as the game carries out each step's answer: the counter
// and its limit, the caster's frame, the target's shock, the aim point, and
// the end of the attack in the step that ends the skill.
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "support/jogo_teste.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

TEST(GameAttackSteps, TheStepAnswerReachesCasterAndTarget) {
    GameRig rig;
    Game& g = rig.game;
    gfx::skillfx::SkillStepResult answer;
    std::vector<gfx::skillfx::SkillStep> asked;
    g.seams.fx.skillStepRule = [&](Game&, const gfx::skillfx::SkillStep& in) {
        asked.push_back(in);
        gfx::skillfx::SkillStepResult r = answer;
        if (r.step == 0) r.step = in.step;
        return r;
    };
    int ends = 0;
    g.seams.fx.castCalls = [&](Game&, const gfx::skillfx::CastInput&) {
        ++ends;
        return std::vector<gfx::skillfx::Call>{};
    };
    Actor& a = g.actors[12] = test::actorOnTile(12, client::kActorMonster, 5, 5);
    Actor& t = g.actors[14] = test::actorOnTile(14, client::kActorMonster, 5, 8);
    a.targetId = 14;
    a.facing = 90;
    a.attackCode = 43;
    a.attackStep = 3;
    a.frame = 2;

    answer.frameJump = true;
    answer.shockTarget = true;
    answer.aimSet = true;
    answer.aimPoint = {7, 8, 9};
    EXPECT_FALSE(g.attackStep(a));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].skill, 43);
    EXPECT_EQ(asked[0].step, 3);
    EXPECT_EQ(asked[0].casterAngle, (gfx::V3{0, 0, 90}));
    EXPECT_TRUE(asked[0].targetAlive);
    EXPECT_EQ(a.attackStep, 4);
    EXPECT_EQ(a.frame, 5.0f);
    EXPECT_EQ(a.prevFrame, 4.0f);
    EXPECT_EQ(t.shockSteps, 35);
    EXPECT_EQ(a.aimPoint, (gfx::V3{7, 8, 9}));
    EXPECT_EQ(ends, 0);

    // A step that ends the skill ends the attack in the same step.
    answer = {};
    answer.step = 15;
    EXPECT_TRUE(g.attackStep(a));
    EXPECT_EQ(a.attackStep, 0);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace ovira
