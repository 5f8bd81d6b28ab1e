// A monster's attack steps and a shocked body: the step rules' bolts reach the joint list aimed at the monster's target,
// their step override ends the attack, their flag bits stay on the monster,
// and a shock crackles along the bones that have parents.
#include <gtest/gtest.h>

#include "data/bmd.h"
#include "game/game.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"

namespace ovira::client {
namespace {

using test::GameRig;

// A body with eight actions of four keys and nothing else.
std::vector<uint8_t> stepperModel() {
    data::BmdModel model;
    model.name = "passos";
    model.actions.resize(8);
    for (auto& a : model.actions) a.keyCount = 4;
    return test::writeBmd(model);
}

Actor& attacker(GameRig& rig, int32_t monster, int32_t skill, int32_t step) {
    Game& g = rig.game;
    rig.root.write("Monster/Monster12.bmd", stepperModel());
    Actor a = test::actorOnTile(75, kActorMonster, 12, 10);
    a.monsterIndex = monster;
    a.modelPath = "Monster/Monster12.bmd";
    a.action = 3;
    a.attackCode = skill;
    a.attackStep = step;
    a.targetId = static_cast<int32_t>(g.heroActor()->id);
    return test::putInView(g, a);
}

int liveJoints(const Game& g, int32_t kind, int32_t sub, int32_t target) {
    int n = 0;
    for (const auto& j : g.jointList.slots) n += j.live && j.kind == kind && j.sub == sub && j.target == target ? 1 : 0;
    return n;
}

TEST(MonsterStepCalls, BoltsFlyAtTheTargetOnEveryStep) {
    GameRig rig;
    Game& g = rig.game;
    ASSERT_TRUE(rig.enterFlatWorld(10, 10));
    ASSERT_NE(g.heroActor(), nullptr);
    const int32_t hero = static_cast<int32_t>(g.heroActor()->id);
    // Monster 48 throws three bolt pairs from each weapon bone per step.
    attacker(rig, 48, 1, 1);
    const int before = g.statistics.jointsStarted;
    rig.steps(1);
    EXPECT_EQ(g.statistics.jointsStarted - before, 12);
    EXPECT_EQ(liveJoints(g, 1556, 2, hero), 12);
    EXPECT_EQ(g.actors[75].attackStep, 2);
}

TEST(MonsterStepCalls, AStepOverrideEndsTheAttackAndFlagsStay) {
    GameRig rig;
    Game& g = rig.game;
    ASSERT_TRUE(rig.enterFlatWorld(10, 10, 24));
    ASSERT_NE(g.heroActor(), nullptr);
    // A Revavo leader's shield skill at step 13 ends its attack at once.
    Actor& a = attacker(rig, 161, 202, 13);
    a.flags = 1;
    rig.steps(1);
    EXPECT_EQ(g.actors[75].attackStep, 0);
    EXPECT_EQ(g.actors[75].flags, 1u | 8u);
}

TEST(MonsterStepCalls, AShockCracklesFromEveryBoneToItsParent) {
    GameRig rig;
    Game& g = rig.game;
    ASSERT_TRUE(rig.enterFlatWorld(10, 10));
    Actor& a = attacker(rig, 12, 0, 0);
    a.shockSteps = 3;
    std::vector<gfx::skillfx::Bone> bones(4);
    bones[1].parent = 0;
    bones[2].parent = 9;  // beyond the list
    bones[3].parent = 1;
    for (size_t i = 0; i < bones.size(); ++i) bones[i].position = a.position() + gfx::V3(0, 0, 30.0f * float(i));
    const int before = g.statistics.jointsStarted;
    g.skeletonShock(a, bones);
    EXPECT_EQ(g.statistics.jointsStarted - before, 2);
    EXPECT_EQ(liveJoints(g, 1556, 7, -1), 2);
    EXPECT_EQ(a.shockSteps, 2);
}

}  // namespace
}  // namespace ovira::client
