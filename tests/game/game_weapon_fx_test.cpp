// The weapon effects of the effect step: the glow joints of a held staff,
// which an outlaw's weapon does not show.
#include <gtest/gtest.h>

#include "game/game.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/terrain_writer.h"
#include "support/test_model.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;

TEST(GameWeaponFx, AHeldThunderStaffStartsItsJointsUnlessItsPlayerIsAnOutlaw) {
    struct Case {
        const char* what;
        int32_t pk;
        int32_t started;
    };
    const Case cases[] = {{"plain player", 0, 3}, {"outlaw", 6, 0}};
    for (const Case& c : cases) {
        test::GameRig rig;
        Game& g = rig.game;
        Actor a = test::actorOnTile(5, client::kActorPlayer, 10, 10);
        a.appearance.rightHand = 18;  // model 523
        client::ModelAttachment staff;
        staff.spec.modelId = 523;
        staff.bone = 33;
        staff.handSlot = 0;
        a.parts = {staff};
        test::putInView(g, a);
        g.session.world.viewport[5].pkLevel = c.pk;
        g.weaponTickFx();
        EXPECT_EQ(g.statistics.jointsStarted, c.started) << c.what;
        EXPECT_EQ(g.jointList.liveCount(), c.started) << c.what;
    }
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// A warp to another map empties the game's particle pool, one on the same
// map keeps it; an appearing actor smokes for its remaining steps.
TEST(GamePlayerParticles, ANewMapEmptiesThePoolAndAppearingSmokeCountsDown) {
    test::GameRig rig;
    Game& g = rig.game;
    rig.root.write(test::testWorldDir(3) + "/Terrain.map", test::writeMap(test::fullLayers(0), false));
    ASSERT_TRUE(rig.enterFlatWorld(100, 100, 2));
    const float light[3] = {1, 1, 1};
    const gfx::RandomSource zero = [] { return 0; };
    const auto smoke = [&g] {
        int n = 0;
        for (const gfx::PoolParticle& p : test::liveParticles(g)) n += p.type == 1523 ? 1 : 0;
        return n;
    };
    ASSERT_GE(g.particlePool.create(1523, {100, 100, 0}, {}, light, 1, 1.0f, zero, -1), 0);
    rig.serverSends(test::teleportFrame(2, 120, 120));
    rig.steps(1);
    EXPECT_EQ(smoke(), 1);  // the same map keeps it
    rig.serverSends(test::teleportFrame(3, 120, 120));
    rig.steps(1);
    ASSERT_EQ(g.mapNumber, 3);
    EXPECT_EQ(smoke(), 0);

    Actor m = test::actorOnTile(9, client::kActorMonster, 10, 10);
    m.appearTicks = 2;
    test::putInView(g, m);
    g.playerParticles();
    g.playerParticles();
    g.playerParticles();
    EXPECT_EQ(g.findActor(9)->appearTicks, 0);
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// A figure in its glowing pose sparks at every second bone up to bone 38:
// one spark more at each glow level, each wider by 0.08; none below 0.
TEST(GamePlayerParticles, TheGlowingPoseSparksByTheFiguresGlowLevel) {
    struct Case {
        int32_t level;
        int perBone;
        float scale;
    };
    const Case cases[] = {{-1, 0, 0}, {0, 1, 1.3f}, {7, 8, 1.86f}, {13, 14, 2.34f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        test::GameRig rig;
        Game& g = rig.game;
        rig.root.write("Player/Brilho.bmd", test::writeBmd(test::twoBoneModel({"a.jpg"}, 40)));
        Actor a = test::actorOnTile(5, client::kActorPlayer, 10, 10);
        a.modelPath = "Player/Brilho.bmd";
        a.action = 68;
        a.glowLevel = c.level;
        test::putInView(g, a);
        g.playerParticles();
        std::vector<float> scales;
        for (const gfx::PoolParticle& p : test::liveParticles(g)) {
            if (p.type == 1452 && p.subType == 6) scales.push_back(p.scale);
        }
        ASSERT_EQ(scales.size(), size_t(20 * c.perBone));
        // The flare draws its size between half and the whole of the level's.
        for (float scale : scales) {
            EXPECT_GE(scale, 0.5f * c.scale - 1e-4f);
            EXPECT_LT(scale, c.scale);
        }
    }
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

// On the maps 24 to 29 a player swinging (21, 29 to 33) or in pose 75 leaves
// one grey dust particle a step, of a size up to the whole; elsewhere and in
// other poses none.
TEST(GamePlayerParticles, SwingsLeaveDustOnTheMapsTwentyFourToTwentyNine) {
    struct Case {
        int32_t map, action;
        size_t dust;
    };
    const Case cases[] = {{24, 21, 1}, {29, 75, 1}, {26, 29, 1}, {26, 33, 1}, {23, 21, 0},
                          {30, 21, 0}, {26, 28, 0}, {26, 34, 0}, {26, 22, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map * 1000 + c.action);
        test::GameRig rig;
        Game& g = rig.game;
        Actor a = test::actorOnTile(5, client::kActorPlayer, 10, 10);
        a.action = c.action;
        test::putInView(g, a);
        g.mapNumber = c.map;
        g.playerParticles();
        std::vector<gfx::PoolParticle> dust;
        for (const gfx::PoolParticle& p : test::liveParticles(g)) {
            if (p.type == 1715) dust.push_back(p);
        }
        ASSERT_EQ(dust.size(), c.dust);
        for (const gfx::PoolParticle& p : dust) {
            EXPECT_EQ(p.subType, 1);
            EXPECT_GT(p.scale, 0.0f);
            EXPECT_LE(p.scale, 1.0f);
            EXPECT_EQ(p.owner, -1);  // it stays where it rose, following nobody
        }
    }
}

}  // namespace
}  // namespace ovira
