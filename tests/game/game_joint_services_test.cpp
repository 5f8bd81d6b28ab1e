// What the joints ask of the game while they step, each answer written out:
// an actor's bone placed in the world, the points of effect slots and their
// moves, living monsters and carried flags, sounds and sprites by id, effect
// and particle starts, lights, the siege ground and the step's values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "gfx/effects/effect_textures.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/test_model.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

TEST(JointServices, ABonePlacedWithTheActorsPositionFacingAndScale) {
    GameRig rig;
    Game& g = rig.game;
    rig.root.write("Monster/Monster05.bmd", test::writeBmd(test::twoBoneModel({"skin.jpg"})));
    Actor a = test::actorOnTile(5, client::kActorMonster, 10, 20);
    a.modelPath = "Monster/Monster05.bmd";
    a.action = 0;
    a.z = 30.0f;
    a.facing = 90.0f;
    a.scale = 2.0f;
    g.actors[5] = a;
    Actor still = a;
    still.id = 6;
    still.action = -1;
    g.actors[6] = still;
    Actor unreadable = a;
    unreadable.id = 7;
    unreadable.modelPath = "Monster/Monster99.bmd";
    g.actors[7] = unreadable;

    gfx::M4 world, local;
    // Bone 1 stands 100 above bone 0: in the world it is 200 above the
    // actor's feet (scale 2), turning does not move it off the axis.
    ASSERT_TRUE(g.jointBoneMatrix(5, 1, world, local));
    EXPECT_FLOAT_EQ(local[12], 0.0f);
    EXPECT_FLOAT_EQ(local[14], 100.0f);
    EXPECT_NEAR(world[12], 1050.0f, 1e-3);
    EXPECT_NEAR(world[13], 2050.0f, 1e-3);
    EXPECT_NEAR(world[14], 230.0f, 1e-3);
    struct Case {
        const char* what;
        int32_t id, bone;
    };
    const Case refused[] = {
        {"no id", 0, 1},           {"past the actor ids", 0x40000000, 1}, {"no such actor", 9, 1},
        {"no action", 6, 1},       {"no model", 7, 1},                    {"a bone the model lacks", 5, 2},
        {"a negative bone", 5, -1},
    };
    for (const Case& c : refused) EXPECT_FALSE(g.jointBoneMatrix(c.id, c.bone, world, local)) << c.what;
}

TEST(JointServices, EffectSlotsTheirPointsAndTheirMoves) {
    GameRig rig;
    Game& g = rig.game;
    gfx::effects::Effect& e = g.effectList.slots[3];
    e.live = true;
    e.subType = 6;
    e.position = {100, 200, 300};
    e.point = {1, 2, 3};
    e.dest = {7, 8, 9};
    e.angle = {10, 20, 30};
    g.effectList.slots[4].subType = 6;  // a free slot
    gfx::effects::Effect& low = g.effectList.slots[5];
    low.live = true;
    low.subType = 5;

    gfx::V3 position, point;
    ASSERT_TRUE(g.effectPoints(3, position, point));
    EXPECT_EQ(position, gfx::V3(100, 200, 300));
    EXPECT_EQ(point, gfx::V3(1, 2, 3));
    for (const int32_t slot : {4, -1, 200}) {
        EXPECT_FALSE(g.effectPoints(slot, position, point)) << slot;
    }

    g.moveEffect(3, {5, 5, 5});
    EXPECT_EQ(e.position, gfx::V3(5, 5, 5));
    EXPECT_EQ(e.angle, gfx::V3(10, 20, 30));
    g.moveEffect(4, {5, 5, 5});
    EXPECT_EQ(g.effectList.slots[4].position, gfx::V3());

    // Set anew without a reset: only the place; effect kind 6 takes its
    // full scale.
    g.setEffect(3, {6, 6, 6}, false);
    EXPECT_EQ(e.position, gfx::V3(6, 6, 6));
    EXPECT_EQ(e.angle, gfx::V3(10, 20, 30));
    EXPECT_FLOAT_EQ(e.scale, 1.0f);
    // With a reset its tilt is levelled; its heading stays.
    g.setEffect(3, {7, 7, 7}, true);
    EXPECT_EQ(e.angle, gfx::V3(0, 0, 30));
    // Kind 5 keeps its scale; a free slot is left alone.
    g.setEffect(5, {1, 1, 1}, true);
    EXPECT_FLOAT_EQ(low.scale, 0.9f);
    g.setEffect(4, {1, 1, 1}, true);
    EXPECT_EQ(g.effectList.slots[4].position, gfx::V3());
}

TEST(JointServices, MonstersThatLiveAndFlagsThatShow) {
    GameRig rig;
    Game& g = rig.game;
    g.actors[1] = test::actorOnTile(1, client::kActorMonster, 10, 10);
    Actor& dead = g.actors[2] = test::actorOnTile(2, client::kActorMonster, 11, 10);
    dead.dead = true;
    Actor& falling = g.actors[3] = test::actorOnTile(3, client::kActorMonster, 12, 10);
    falling.state = client::kStateDead;
    g.actors[4] = test::actorOnTile(4, client::kActorPlayer, 13, 10);
    Actor& bearer = g.actors[5] = test::actorOnTile(5, client::kActorPlayer, 14, 10);
    bearer.flagPos = {1, 2, 3};

    gfx::V3 at;
    ASSERT_TRUE(g.monsterPoint(1, at));
    EXPECT_EQ(at, gfx::V3(1050, 1050, 0));
    for (const int32_t id : {2, 3, 4, 0, 9}) EXPECT_FALSE(g.monsterPoint(id, at)) << id;

    EXPECT_FALSE(g.markedPoint(5, at));  // the flag is not shown
    bearer.flagShown = 1;
    ASSERT_TRUE(g.markedPoint(5, at));
    EXPECT_EQ(at, gfx::V3(1, 2, 3));
    EXPECT_FALSE(g.markedPoint(4, at));
    EXPECT_FALSE(g.markedPoint(0, at));
}

TEST(JointServices, SoundsSpritesLightsAndStarts) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = 1;
    Actor hero = test::actorOnTile(1, client::kActorPlayer, 20, 30);
    g.actors[1] = hero;
    g.stepClock = 2.5;
    g.worldTicks = 62;

    // A skill sound first, the swing sound of the id when there is none.
    g.soundEvents.clear();
    g.playSoundId(122);
    g.playSoundId(62);
    g.playSoundId(6);
    ASSERT_EQ(g.soundEvents.size(), 2u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/sAquaFlash.wav");
    EXPECT_EQ(g.soundEvents[1].path, "Sound/eSwingLightSword.wav");
    EXPECT_FALSE(g.soundEvents[1].positional);

    // A sound without a file queues nothing, whoever it is played at; one
    // at another actor keeps that actor's place.
    Actor other = test::actorOnTile(2, client::kActorMonster, 21, 30);
    g.actors[2] = other;
    g.soundEvents.clear();
    g.playSound("", nullptr, 1.0f);
    g.playSound("", &g.actors[2], 1.0f);
    EXPECT_TRUE(g.soundEvents.empty());
    g.playSound("Sound/eHit.wav", &g.actors[2], 0.5f);
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_TRUE(g.soundEvents[0].positional);
    EXPECT_FLOAT_EQ(g.soundEvents[0].x, g.actors[2].x);
    EXPECT_FLOAT_EQ(g.soundEvents[0].volume, 0.5f);

    // A sprite textured by the joint table; an id without a texture adds
    // nothing.
    g.spriteDraws.clear();
    g.addJointSprite(1452, {1, 2, 3}, 2.5f, 45.0f);
    g.addJointSprite(268, {1, 2, 3}, 2.5f, 45.0f);
    ASSERT_EQ(g.spriteDraws.size(), 1u);
    EXPECT_EQ(g.spriteDraws[0].texture, "Effect/flare01.jpg");
    EXPECT_EQ(g.spriteDraws[0].position, gfx::V3(1, 2, 3));
    EXPECT_FLOAT_EQ(g.spriteDraws[0].size, 2.5f);
    EXPECT_FLOAT_EQ(g.spriteDraws[0].rotation, 45.0f);
    EXPECT_FLOAT_EQ(g.spriteDraws[0].colour[1], 1.0f);

    g.frameLights.clear();
    g.addJointLight({0.5f, 0.25f, 1.0f}, 3.0f, {400, 500, 60});
    ASSERT_EQ(g.frameLights.size(), 1u);
    EXPECT_FLOAT_EQ(g.frameLights[0].x, 400.0f);
    EXPECT_FLOAT_EQ(g.frameLights[0].y, 500.0f);
    EXPECT_FLOAT_EQ(g.frameLights[0].range, 3.0f);
    EXPECT_FLOAT_EQ(g.frameLights[0].g, 0.25f);

    // An effect with no owner, started in the effect list; a particle at
    // the step's clock.
    ASSERT_EQ(g.spawnJointEffect(295, 2, {10, 20, 30}, {0, 0, 90}, {1, 0.5f, 0}), 0);
    const gfx::effects::Effect& started = g.effectList.slots[0];
    EXPECT_EQ(started.type, 295);
    EXPECT_EQ(started.subType, 2);
    EXPECT_EQ(started.owner, 0u);
    EXPECT_EQ(started.angle, gfx::V3(0, 0, 90));
    EXPECT_EQ(started.colour, gfx::V3(1, 0.5f, 0));
    EXPECT_EQ(g.statistics.effectsStarted, 1);
    const int slot = g.particle(1502, {1, 1, 1}, {}, {1, 1, 1}, 3, 0.5f, 4);
    ASSERT_GE(slot, 0);
    const gfx::PoolParticle& particle = g.particlePool.slots[size_t(slot)];
    EXPECT_EQ(particle.type, 1502);
    EXPECT_EQ(particle.subType, 3);
    EXPECT_EQ(particle.owner, 4);
    EXPECT_EQ(g.particlePool.clockMs, 2500);

    const client::JointValues values = g.jointValues();
    EXPECT_EQ(values.step, 62u);
    EXPECT_EQ(values.timeMs, 2500);
    EXPECT_EQ(values.heroId, 1);
}

TEST(JointServices, TheSiegeGroundOnlyWhileTheSiegeRuns) {
    GameRig rig;
    Game& g = rig.game;
    g.attributes.assign(client::kGridCells, 0);
    g.attributes[34 * 256 + 12] = 0x100;
    g.attributes[34 * 256 + 13] = 0x0FF;
    struct Case {
        const char* what;
        bool siege;
        gfx::V3 point;
        bool blocked;
    };
    const Case cases[] = {
        {"siege ground", true, {1250, 3450, 0}, true},
        {"other bits", true, {1350, 3450, 0}, false},
        {"no siege", false, {1250, 3450, 0}, false},
        {"negative", true, {-50, 3450, 0}, false},
        {"past the map", true, {25650, 3450, 0}, false},
    };
    for (const Case& c : cases) {
        rig.session.world.apply(test::siegeFlagFrame(c.siege));
        EXPECT_EQ(g.siegeBlockedPoint(c.point), c.blocked) << c.what;
    }
    rig.session.world.apply(test::siegeFlagFrame(true));
    g.attributes.resize(100);  // a grid that is not whole
    EXPECT_FALSE(g.siegeBlockedPoint({1250, 3450, 0}));
}

// The trails of the storm spirit (effect 290) and the wave spirit (291)
// leave their particles in the game's pool as they go: smoke, fire and the
// falling water's spray.
TEST(JointServices, SpiritTrailsLeaveTheirParticles) {
    GameRig rig;
    Game& g = rig.game;
    g.spawnEffect(290, 0, {5000, 5000, 0}, 0, {});
    g.spawnEffect(291, 0, {8000, 5000, 0}, 0, {});
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int tick = 0; tick < 12; ++tick) {
        g.effectList.tickAll(g.effectTickEnv());
        g.jointList.tick(g.jointEnv());
        for (const gfx::PoolParticle& p : test::liveParticles(g)) seen.insert({p.type, p.subType});
    }
    EXPECT_TRUE(seen.count({1522, 21})) << "the storm spirit's smoke";
    EXPECT_TRUE(seen.count({1497, 8})) << "the wave spirit's fire";
    EXPECT_TRUE(seen.count({1715, 2}) || seen.count({1715, 3})) << "the wave's spray";
}

TEST(JointServices, TheJointTextureTable) {
    struct Case {
        int32_t id;
        const char* path;
    };
    const Case cases[] = {
        {1452, "Effect/flare01.jpg"}, {1556, "Effect/JointThunder01.jpg"}, {1709, "Effect/JointSpirit02.jpg"},
        {268, ""},                    {1557, ""},                          {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(gfx::effects::jointTexture(c.id), c.path) << c.id;
}

}  // namespace
}  // namespace ovira
