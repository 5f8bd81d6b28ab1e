// The great bosses' step calls as the game runs them: the once flag lives
// on the actor from step to step, the calls start their effects and
// sounds, and a fading boss turns transparent.
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

TEST(GameBossCalls, TheOnceFlagStaysOnTheActorBetweenSteps) {
    GameRig rig;
    Game& g = rig.game;
    ASSERT_TRUE(rig.enterFlatWorld(10, 10));
    // Only what the boss starts counts.
    g.effectList.clear();
    g.particlePool.clear();
    const auto started = [&g] { return test::liveEffectTypes(g); };
    const auto particles = [&g] { return g.particlePool.liveCount(); };

    // The ground is lit grey 0.2 everywhere.
    g.world.terrain.light.width = 1;
    g.world.terrain.light.height = 1;
    g.world.terrain.light.rgba = {51, 51, 51, 255};

    Actor boss = test::actorOnTile(90, client::kActorMonster, 12, 10);
    boss.bodyId = 406;
    boss.action = 4;
    Actor& b = test::putInView(g, boss);
    // The first step of its stomp: the once-only flash, then the hand's
    // glow; later steps only the glow.
    g.bossSkillStep(b);
    EXPECT_EQ(started(), std::vector<int32_t>{316});
    // The flash's boulder is lit by the ground it stands on, as its rocks
    // will be.
    const gfx::V3 flash = test::liveEffects(g).at(0).colour;
    EXPECT_NEAR(flash.x, 0.2f, 1e-5f);
    EXPECT_NEAR(flash.y, 0.2f, 1e-5f);
    EXPECT_NEAR(flash.z, 0.2f, 1e-5f);
    EXPECT_EQ(particles(), 2);
    EXPECT_EQ(b.bossOnce, 1);
    g.bossSkillStep(b);
    EXPECT_EQ(started().size(), 1u);
    EXPECT_EQ(particles(), 4);
    // Standing clears it; the next stomp flashes again.
    b.action = 0;
    g.bossSkillStep(b);
    EXPECT_EQ(b.bossOnce, 0);
    b.action = 4;
    g.bossSkillStep(b);
    EXPECT_EQ(started().size(), 2u);

    // The winged boss fades away whole on action 6, its flag untouched.
    b.bodyId = 401;
    b.action = 6;
    b.bossOnce = 1;
    g.bossSkillStep(b);
    EXPECT_EQ(b.alpha, 0.0f);
    EXPECT_EQ(b.bossOnce, 1);
    // It counts as burst, so its death motion does not show it again.
    EXPECT_TRUE(b.exploded);
    b.state = client::kStateDying;
    b.dying.fade = 1;
    b.dying.alpha = 1;
    g.deathTick(b);
    EXPECT_EQ(b.alpha, 0.0f);
    b.exploded = false;

    // Other bodies have no such calls.
    b.bodyId = 400;
    b.action = 4;
    b.bossOnce = 0;
    g.bossSkillStep(b);
    EXPECT_EQ(started().size(), 2u);
    EXPECT_EQ(b.bossOnce, 0);
}

}  // namespace
}  // namespace ovira
