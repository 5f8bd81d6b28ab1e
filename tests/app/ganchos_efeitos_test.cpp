// The effect list as the program wires it: the game's own starts and the
// effect services' requests reach the list through one start, completed
// from the world, and the game's effect step ticks it.
#include <gtest/gtest.h>

#include "app/ganchos_efeitos.h"
#include "game/game.h"
#include "support/jogo_teste.h"

namespace ovira::client {
namespace {

using test::GameRig;

TEST(EffectListHooks, StartsFromTheWorldAndTicksInTheStep) {
    GameRig rig;
    Game& g = rig.game;
    installEffectList(g);
    ASSERT_TRUE(rig.enterFlatWorld(10, 10));
    const Actor* hero = g.heroActor();
    ASSERT_NE(hero, nullptr);
    // The hero's arrival is the first effect of the run.
    EXPECT_EQ(g.effects.liveCount(), 1);
    EXPECT_EQ(g.statistics.effectsStarted, 1);

    // A ring owned by the hero takes the owner's position as its anchor.
    const int ring = g.spawnEffect(258, 0, {50, 60, 0}, hero->id, {});
    ASSERT_GE(ring, 0);
    const gfx::effects::Effect& r = g.effects.slots[size_t(ring)];
    EXPECT_EQ(r.owner, hero->id);
    EXPECT_EQ(r.point, hero->position());
    EXPECT_EQ(r.life, 100);

    // A request of the effect services: its target value is the size.
    EffectRequest q;
    q.type = 244;
    q.subType = 2;
    q.target = 150;
    q.value = 0x1C3;
    const int sized = g.seams.fx.spawn(g, q);
    ASSERT_GE(sized, 0);
    EXPECT_NEAR(g.effects.slots[size_t(sized)].scale, 1.5f, 1e-6f);
    EXPECT_EQ(g.effects.slots[size_t(sized)].variant, 0xC3);
    EXPECT_EQ(g.statistics.effectsStarted, 3);

    // A plain glow of 200 steps only counts down.
    const int glow = g.spawnEffect(292, 0, {50, 60, 0}, hero->id, {});
    ASSERT_GE(glow, 0);
    EXPECT_EQ(g.effects.slots[size_t(glow)].life, 200);

    // Sub 2 of 244 lives 12 steps; the ring rides on an effect and, started
    // alone with none to ride, ends in its first step.
    rig.steps(12);
    EXPECT_FALSE(g.effects.slots[size_t(sized)].live);
    EXPECT_FALSE(g.effects.slots[size_t(ring)].live);
    EXPECT_TRUE(g.effects.slots[size_t(glow)].live);
    EXPECT_EQ(g.effects.slots[size_t(glow)].life, 188);
}

}  // namespace
}  // namespace ovira::client
