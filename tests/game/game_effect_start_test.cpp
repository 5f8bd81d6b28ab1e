// The effect list: the game's own starts and the call lists' requests reach
// the list through one start, completed from the world, and the game's
// effect step ticks it.
#include <gtest/gtest.h>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira::client {
namespace {

using test::GameRig;

TEST(EffectStart, StartsFromTheWorldAndTicksInTheStep) {
    GameRig rig;
    Game& g = rig.game;
    ASSERT_TRUE(rig.enterFlatWorld(10, 10));
    const Actor* hero = g.heroActor();
    ASSERT_NE(hero, nullptr);
    // The hero's arrival is the first effect of the run.
    EXPECT_EQ(g.effectList.liveCount(), 1);
    EXPECT_EQ(g.statistics.effectsStarted, 1);

    // A ring owned by the hero takes the owner's position as its anchor.
    const int ring = g.spawnEffect(258, 0, {50, 60, 0}, hero->id, {});
    ASSERT_GE(ring, 0);
    const gfx::effects::Effect& r = g.effectList.slots[size_t(ring)];
    EXPECT_EQ(r.owner, hero->id);
    EXPECT_EQ(r.point, hero->position());
    EXPECT_EQ(r.life, 100);

    // A request of a call list: its target value is the size.
    EffectRequest q;
    q.type = 244;
    q.subType = 2;
    q.target = 150;
    q.value = 0x1C3;
    const int sized = g.startEffect(q);
    ASSERT_GE(sized, 0);
    EXPECT_NEAR(g.effectList.slots[size_t(sized)].scale, 1.5f, 1e-6f);
    EXPECT_EQ(g.effectList.slots[size_t(sized)].variant, 0xC3);
    EXPECT_EQ(g.statistics.effectsStarted, 3);

    // A plain glow of 200 steps only counts down.
    const int glow = g.spawnEffect(292, 0, {50, 60, 0}, hero->id, {});
    ASSERT_GE(glow, 0);
    EXPECT_EQ(g.effectList.slots[size_t(glow)].life, 200);

    // Sub 2 of 244 lives 12 steps; the ring rides on an effect and, started
    // alone with none to ride, ends in its first step.
    rig.steps(12);
    EXPECT_FALSE(g.effectList.slots[size_t(sized)].live);
    EXPECT_FALSE(g.effectList.slots[size_t(ring)].live);
    EXPECT_TRUE(g.effectList.slots[size_t(glow)].live);
    EXPECT_EQ(g.effectList.slots[size_t(glow)].life, 188);
}

// The spark burst the game's code asks for: twenty sparks thrown up from 80
// above the point, each on a climb of 150..209 degrees from the game's own
// random sequence, and with the flash an explosion glow among them.
TEST(EffectStart, ASparkBurstThrowsTwentySparksAndTheFlashAddsAGlow) {
    struct Case {
        bool flash;
        int explosions;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        GameRig rig;
        Game& g = rig.game;
            ASSERT_TRUE(rig.enterFlatWorld(10, 10));
        g.particlePool.clear();
        // The burst's first draw comes next in the game's one sequence.
        const uint32_t next = g.randomSeed * 214013u + 2531011u;
        const float firstClimb = static_cast<float>(((next >> 16) & 0x7FFF) % 60 + 150);
        g.sparkBurst({1000, 2000, 10}, c.flash);
        std::vector<const gfx::PoolParticle*> sparks, explosions;
        for (const gfx::PoolParticle& p : g.particlePool.slots) {
            if (!p.live) continue;
            EXPECT_EQ(p.pos, (gfx::V3{1000, 2000, 90})) << c.flash;
            if (p.type == 1477 && p.subType == 2) sparks.push_back(&p);
            if (p.type == 1517) explosions.push_back(&p);
        }
        ASSERT_EQ(sparks.size(), 20u) << c.flash;
        EXPECT_FLOAT_EQ(sparks[0]->angle.x, firstClimb);
        for (const gfx::PoolParticle* p : sparks) {
            EXPECT_GE(p->angle.x, 150);
            EXPECT_LT(p->angle.x, 210);
        }
        ASSERT_EQ(static_cast<int>(explosions.size()), c.explosions);
        if (c.flash) {
            EXPECT_FLOAT_EQ(explosions[0]->light[0], 0.7f);
            EXPECT_FLOAT_EQ(explosions[0]->angle.x, sparks.back()->angle.x);
        }
    }
}

}  // namespace
}  // namespace ovira::client
