// The game's companion and map-effect steps: pets and mounts with their
// owners, the helper's sparkles, the ravens, and the map effects around the
// local player.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game.h"
#include "gfx/effects/map_objects.h"
#include "gfx/effects/pets.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

// Puts the local player on a map without a server: the hero id and an actor at tile (40, 50) are
// set by hand. objectFxMap is set to the same number, so a following mapFxTick sees no map change
// unless a test undoes it. The reference points at the entry in g.actors, so a test moves the hero
// by writing to it.
Actor& heroOn(Game& g, int map, uint32_t id = 7) {
    g.mapNumber = map;
    g.loadedMap.objectFxMap = map;
    g.session.world.heroId = static_cast<int>(id);
    g.actors[id] = test::actorOnTile(id, client::kActorPlayer, 40, 50);
    return g.actors[id];
}

TEST(GameMapFx, TheEventMapsDriftFlaresAroundTheLocalPlayer) {
    GameRig rig;
    Game& g = rig.game;
    // The flares stay in the pool: the map effects' pass does not age it.
    const auto particles = [&g] { return test::liveParticles(g); };
    // Without a local player nothing, and the spark count waits.
    g.mapNumber = 11;
    // A count other than zero shows whether the ticks touch it: it must still be 3 after 40 of
    // them without a hero.
    g.loadedMap.mapFxSparks = 3;
    for (int i = 0; i < 40; ++i) g.mapFxTick();
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(g.loadedMap.mapFxSparks, 3);

    const Actor& hero = heroOn(g, 11);
    // Undoes what heroOn set, so the number differs from map 11 and the tick has to bring it up to
    // date.
    g.loadedMap.objectFxMap = -1;  // as after a map change
    for (int i = 0; i < 40; ++i) g.mapFxTick();
    EXPECT_EQ(g.loadedMap.objectFxMap, 11) << "the per-object states are rebuilt first";
    EXPECT_EQ(g.loadedMap.mapFxSparks, 0);
    ASSERT_FALSE(particles().empty());
    for (const gfx::PoolParticle& p : particles()) {
        EXPECT_EQ(p.type, 1551);
        EXPECT_EQ(p.subType, 3);
        EXPECT_LE(std::abs(p.origin.x - hero.x), 600);
        EXPECT_GE(p.origin.z, hero.z + 250);
    }

    // Other plain maps show nothing of their own.
    g.particlePool.clear();
    // The pool had to be cleared first, since flares left from map 11 would not age away here and
    // would fail the empty check.
    heroOn(g, 0);
    for (int i = 0; i < 40; ++i) g.mapFxTick();
    EXPECT_TRUE(particles().empty());
}

TEST(GameMapFx, AFramesQuakeMovesTheCameraKickOnlyWhenSet) {
    GameRig rig;
    Game& g = rig.game;
    g.cameraRig.cameraKick = 0.5f;
    gfx::mapfx::Frame frame;
    // setQuake still has its default here, so this value must be ignored and the kick stays at
    // 0.5.
    frame.quake = -0.2f;
    g.applyMapFx(frame);
    EXPECT_FLOAT_EQ(g.cameraRig.cameraKick, 0.5f);
    frame.setQuake = 1;
    g.applyMapFx(frame);
    EXPECT_FLOAT_EQ(g.cameraRig.cameraKick, -0.2f);
}

TEST(GamePets, AMountCarriesItsOwnerAndALostOwnersPetGoes) {
    GameRig rig;
    Game& g = rig.game;
    Actor& rider = heroOn(g, 0);
    rider.action = 15;
    rider.facing = 90;
    // The pet starts at the origin, away from the rider, so the equal positions below can only
    // come from petsTick. The call returns the slot index, and the checks on pets[0] and pets[1]
    // rely on it.
    ASSERT_EQ(gfx::createPetSlot(g.pets, 198, rider.id, {0, 0, 0}, 0, 0, 0, 0, 0), 0);
    // No actor has id 99, so this pet has no owner to be found.
    ASSERT_EQ(gfx::createPetSlot(g.pets, 269, 99, {0, 0, 0}, 0, 0, 0, 0, 0), 1);
    g.petsTick();
    EXPECT_EQ(g.pets[0].position, rider.position());
    EXPECT_FLOAT_EQ(g.pets[0].facing, 90);
    EXPECT_FLOAT_EQ(g.pets[0].alpha, 1);
    EXPECT_FALSE(g.pets[1].live) << "its owner is not in view";

    rider.x += 300;
    g.petsTick();
    EXPECT_FLOAT_EQ(g.pets[0].position.x, rider.x) << "it follows between steps";
}

// Under a dying rider the mount fades a tenth a step, and it is drawn as
// faded as it is, not whole until it vanishes.
TEST(GamePets, AMountFadesUnderItsDyingRiderInTheScene) {
    GameRig rig;
    Game& g = rig.game;
    Actor& rider = heroOn(g, 0);
    rider.action = 15;
    ASSERT_EQ(gfx::createPetSlot(g.pets, 198, rider.id, {0, 0, 0}, 0, 0, 0, 0, 0), 0);
    // Finds the mount among the scene's models by its path. The result -1 means it was not drawn
    // at all, which differs from being drawn at alpha 0.
    const auto drawnAlpha = [&g] {
        gfx::SceneFrame frame;
        g.fillScene(frame);
        for (const gfx::EffectModelDraw& d : frame.effectModels) {
            if (d.modelPath == "Skill/Rider01.bmd") return d.alpha;
        }
        return -1.0f;
    };
    g.petsTick();
    EXPECT_FLOAT_EQ(drawnAlpha(), 1.0f);
    rider.dying.step = 1;
    for (const float expected : {0.9f, 0.8f, 0.7f}) {
        g.petsTick();
        EXPECT_NEAR(drawnAlpha(), expected, 1e-5f);
    }
    // Three steps brought the alpha to 0.7; seven more make ten tenths, so nothing is left to
    // draw.
    for (int i = 0; i < 7; ++i) g.petsTick();
    EXPECT_FLOAT_EQ(drawnAlpha(), -1.0f) << "a mount faded out is not drawn";
}

TEST(GamePets, TheHelperShedsFourSparklesAStepThatLastTwoSteps) {
    GameRig rig;
    Game& g = rig.game;
    Actor& owner = heroOn(g, 0);
    ASSERT_GE(gfx::createPetSlot(g.pets, 921, owner.id, owner.position(), 0, 0, 1, 2, 3), 0);
    g.petsTick();
    EXPECT_EQ(g.petSparkles.size(), 4u);
    g.petsTick();
    EXPECT_EQ(g.petSparkles.size(), 8u);
    g.petsTick();
    // The third step adds four and the first four run out: 8 + 4 - 4 = 8.
    EXPECT_EQ(g.petSparkles.size(), 8u);
    for (const gfx::CompanionSpark& s : g.petSparkles) {
        EXPECT_LE(std::abs(s.x - g.pets[0].position.x), 200);
    }
    // The helper stays near its owner as it walks off.
    for (int i = 0; i < 400; ++i) {
        // 400 steps of 4 are 1600 units, so a helper that stayed behind would fail the 600 limit.
        owner.x += 4;
        g.petsTick();
    }
    EXPECT_LT(std::hypot(g.pets[0].position.x - owner.x, g.pets[0].position.y - owner.y), 600);
    gfx::SceneFrame frame;
    g.fillScene(frame);
    size_t sparkles = 0;
    for (const gfx::SpriteDraw& d : frame.sprites) sparkles += d.texture == "Effect/Spark02.jpg" ? 1 : 0;
    EXPECT_GE(sparkles, 8u);
}

TEST(GamePets, ARavenWhoseOwnerLeavesGoesWithItsActivityInTheSameStep) {
    GameRig rig;
    Game& g = rig.game;
    Actor& owner = heroOn(g, 0);
    g.loadedMap.ravens[owner.id].flight = gfx::raven::State::spawn(owner.id, owner.tileX, owner.tileY, owner.z);
    // Id 55 has no actor. Its flight and its attack are both switched on, so the whole entry has
    // to go even while busy.
    g.loadedMap.ravens[55].flight.active = true;
    g.loadedMap.ravens[55].attacking = true;
    for (int i = 0; i < 60; ++i) g.ravensTick();
    EXPECT_FALSE(g.loadedMap.ravens.contains(55));
    // Asked before the lookup below, because operator[] would create a missing entry and hide the
    // loss.
    ASSERT_TRUE(g.loadedMap.ravens.contains(owner.id));
    const gfx::Raven& raven = g.loadedMap.ravens[owner.id].flight;
    EXPECT_LT(std::hypot(raven.position.x - owner.x, raven.position.y - owner.y), 400);
    EXPECT_GT(raven.position.z, owner.z + 100) << "it flies above its owner";
    EXPECT_TRUE(g.loadedMap.ravens[owner.id].attacking) << "in sight, its attack step runs";
}

}  // namespace
}  // namespace ovira
