// Movement on a game in the world of the scripted server: the walk, facing
// and action packets as the server receives them, the server's correction
// of a hero that stopped, the idle turn to the cursor, other actors walking
// to their destination, and slides.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using client::TilePoint;
using test::GameRig;

constexpr uint32_t kWalkingHero = 0x1234;  // the scripted server's hero index

std::vector<TilePoint> eastFrom(int x, int y, int count) {
    std::vector<TilePoint> p;
    for (int i = 0; i < count; ++i) p.emplace_back(x + i, y);
    return p;
}

// The plain frames with this head code that the game server received.
std::vector<std::string> received(GameRig& rig, int head) {
    std::vector<std::string> out;
    for (const auto& f : rig.server.last().frames()) {
        if (f.head() == head) out.push_back(test::toHex(f.bytes));
    }
    return out;
}

// A hero on the tile the server put it on, in the world.
Actor& placeHero(GameRig& rig) {
    Actor hero = test::actorOnTile(kWalkingHero, client::kActorPlayer, rig.session.world.x, rig.session.world.y);
    hero.isHero = true;
    return rig.game.actors[kWalkingHero] = hero;
}

TEST(GameWalk, WalkPacketsAsTheServerReceivesThem) {
    struct Case {
        const char* what;
        std::vector<TilePoint> points;
        TilePoint goal;
        std::string frame;
        int32_t waitSteps;
        TilePoint lastSent;
    };
    const Case cases[] = {
        // Every step the hero walks goes out, up to the packet's 15 steps
        // (16 points); the last point turns to the goal when it is a
        // neighbour, else keeps the last step's direction.
        {"20 points", eastFrom(10, 10, 20), {26, 11}, "C1 0E D7 0A 0A 4F 33 33 33 33 33 33 33 30", 64, {25, 10}},
        {"17 points", eastFrom(10, 10, 17), {30, 10}, "C1 0E D7 0A 0A 3F 33 33 33 33 33 33 33 30", 55, {25, 10}},
        {"16 points", eastFrom(10, 10, 16), {26, 9}, "C1 0E D7 0A 0A 2F 33 33 33 33 33 33 33 30", 52, {25, 10}},
        // The path finder's longest path: all 14 steps.
        {"15 points", eastFrom(10, 10, 15), {30, 10}, "C1 0D D7 0A 0A 3E 33 33 33 33 33 33 33", 49, {24, 10}},
        {"14 points", eastFrom(10, 10, 14), {24, 10}, "C1 0D D7 0A 0A 3D 33 33 33 33 33 33 30", 46, {23, 10}},
        {"13 points", eastFrom(10, 10, 13), {23, 9}, "C1 0C D7 0A 0A 2C 33 33 33 33 33 33", 43, {22, 10}},
        // A goal that is no neighbour: the last step's direction.
        {"3 points", {{10, 10}, {11, 11}, {12, 11}}, {30, 30}, "C1 07 D7 0A 0A 32 43", 5, {12, 11}},
        {"2 points", {{10, 10}, {10, 9}}, {10, 8}, "C1 07 D7 0A 0A 11 10", 0, {10, 9}},
        // One point announces the hero's facing (180: direction 5).
        {"1 point", {{10, 10}}, {10, 10}, "C1 06 D7 0A 0A 50", 0, {10, 10}},
    };
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    placeHero(rig).facing = 180;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        g.mapLife.walkTiles.lastGoalX = c.goal.first;
        g.mapLife.walkTiles.lastGoalY = c.goal.second;
        g.walk.stepsSinceWalk = 7;
        g.sendWalkPath(c.points);
        const std::vector<std::string> walks = received(rig, 0xD7);
        ASSERT_EQ(walks.size(), i + 1);
        EXPECT_EQ(walks.back(), c.frame);
        EXPECT_EQ(g.walk.waitSteps, c.waitSteps);
        EXPECT_EQ(g.mapLife.walkTiles.lastSentTileX, c.lastSent.first);
        EXPECT_EQ(g.mapLife.walkTiles.lastSentTileY, c.lastSent.second);
        EXPECT_EQ(g.walk.stepsSinceWalk, 0);
        EXPECT_EQ(g.walk.lastWalkTime, g.stepClock);
        EXPECT_EQ(g.walk.moves, i + 1);
    }

    // A forced wait, once.
    g.walk.forceWait = true;
    g.sendWalkPath(eastFrom(10, 10, 15));
    EXPECT_EQ(g.walk.waitSteps, 6);
    EXPECT_FALSE(g.walk.forceWait);

    // Nothing for no points, nor from a stunned hero.
    const size_t sent = received(rig, 0xD7).size();
    g.sendWalkPath({});
    g.actors[kWalkingHero].stateBits = uint64_t{1} << 32;
    g.sendWalkPath(eastFrom(10, 10, 5));
    g.sendFacing(g.actors[kWalkingHero]);
    EXPECT_EQ(received(rig, 0xD7).size(), sent);
    EXPECT_EQ(g.stunRefusals, 2u);
}

TEST(GameWalk, FacingPacketUsesTheActorsTileAndAPositiveFacing) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    Actor a = test::actorOnTile(3, client::kActorPlayer, 17, 34);
    a.facing = -90;  // 270: direction 7
    g.sendFacing(a);
    ASSERT_EQ(received(rig, 0xD7).size(), 1u);
    EXPECT_EQ(received(rig, 0xD7).back(), "C1 06 D7 11 22 70");
    EXPECT_EQ(g.mapLife.walkTiles.lastSentTileX, 17);
    EXPECT_EQ(g.mapLife.walkTiles.lastSentTileY, 34);
    EXPECT_EQ(g.walk.lastWalkTime, g.stepClock);
}

TEST(GameWalk, ServerCorrectsAStoppedHeroOnlyAfterItsLastReportHadTime) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    Actor& hero = placeHero(rig);
    const int32_t x = hero.tileX, y = hero.tileY;
    const std::string notice = "posição corrigida pelo servidor para " + std::to_string(x + 2) + "," + std::to_string(y);

    g.sendWalkPath({{x, y}, {x + 1, y}});
    rig.session.world.x = x + 2;  // the server places the hero elsewhere
    rig.steps(29);                // 1.16 s after the walk
    EXPECT_EQ(g.walk.snaps, 0u);
    EXPECT_EQ(hero.tileX, x);
    rig.steps(2);  // 1.24 s
    EXPECT_EQ(g.walk.snaps, 1u);
    EXPECT_EQ(hero.tileX, x + 2);
    EXPECT_EQ(hero.x, (x + 2) * 100.0f + 50.0f);
    EXPECT_EQ(hero.y, y * 100.0f + 50.0f);
    EXPECT_EQ(g.mapLife.walkTiles.lastSentTileX, x + 2);
    EXPECT_EQ(rig.eventCount(notice), 1);

    // The tile the client announced last is never corrected towards.
    g.sendWalkPath({{x + 2, y}, {x + 3, y}});
    rig.session.world.x = x + 3;
    rig.steps(100);
    EXPECT_EQ(g.walk.snaps, 1u);

    // Nor while the hero walks.
    hero.path = client::ActorPath{eastFrom(x + 2, y, 15), 0, 0};
    hero.walking = true;
    rig.session.world.x = x + 5;
    rig.steps(40);
    EXPECT_TRUE(hero.walking);
    EXPECT_EQ(hero.state, client::kStateWalk);
    EXPECT_EQ(g.walk.snaps, 1u);

    // Nor while it slides; once the slide is over it is.
    hero.walking = false;
    hero.slideSteps = 1;
    hero.slideX = hero.tileX;
    hero.slideY = hero.tileY;
    rig.steps(10);
    EXPECT_EQ(g.walk.snaps, 1u);
    rig.steps(10);
    EXPECT_EQ(hero.slideSteps, 0);
    EXPECT_EQ(g.walk.snaps, 2u);
    EXPECT_EQ(hero.tileX, x + 5);
}

TEST(GameWalk, HeroWalksItsPathAtWalkingSpeed) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Actor& hero = placeHero(rig);
    const int32_t x = hero.tileX, y = hero.tileY;
    hero.path = client::ActorPath{eastFrom(x, y, 6), 0, 0};
    hero.walking = true;
    rig.steps(1);
    EXPECT_EQ(hero.state, client::kStateWalk);
    const float before = hero.x;
    rig.steps(1);
    EXPECT_NEAR(hero.x - before, 12.0f, 1e-3);  // 300 units a second outside a safe zone, not running yet
    EXPECT_NEAR(hero.runTime, 0.08f, 1e-5);
    rig.steps(60);
    EXPECT_FALSE(hero.walking);
    EXPECT_EQ(hero.state, client::kStateStand);
    EXPECT_EQ(hero.tileX, x + 5);
    EXPECT_EQ(hero.x, (x + 5) * 100.0f + 50.0f);
    EXPECT_EQ(hero.runTime, 0.0f);
}

TEST(GameWalk, StandingHeroTurnsToTheCursorAtMostEveryFortySteps) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    Actor& hero = placeHero(rig);
    g.walk.cursor.inView = true;
    g.walk.cursor.x = 500;  // right of the hero: facing 135, direction 4
    g.walk.cursor.y = 180;

    rig.steps(1);
    EXPECT_EQ(hero.headYawTarget, 300.0f);  // looking right as far as it goes
    EXPECT_EQ(hero.headPitchTarget, 0.0f);
    rig.steps(38);
    EXPECT_TRUE(received(rig, 0x18).empty());
    rig.steps(1);  // the 40th step
    ASSERT_EQ(received(rig, 0x18), (std::vector<std::string>{"C1 05 18 04 7A"}));
    EXPECT_EQ(hero.facing, 135.0f);
    rig.steps(120);  // the same direction: nothing more
    EXPECT_EQ(received(rig, 0x18).size(), 1u);

    // A held button keeps it from turning.
    g.walk.cursor.x = 140;  // left: facing 315, direction 0
    g.walk.cursor.held = true;
    rig.steps(80);
    EXPECT_EQ(received(rig, 0x18).size(), 1u);
    g.walk.cursor.held = false;
    rig.steps(40);
    ASSERT_EQ(received(rig, 0x18).size(), 2u);
    EXPECT_EQ(received(rig, 0x18).back(), "C1 05 18 00 7A");
    EXPECT_EQ(hero.facing, 315.0f);
}

TEST(GameWalk, MonsterWalksToItsDestinationAndFacesItsArrivalDirection) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    Actor m = test::actorOnTile(7, client::kActorMonster, 20, 20);
    m.destX = 24;
    m.arrivalDir = 5;  // facing 180 on arrival
    test::putInView(g, m);
    Actor still = test::actorOnTile(8, client::kActorMonster, 20, 30);
    still.destX = 24;
    still.bodyId = 326;  // never walks
    test::putInView(g, still);

    const Actor& a = g.actors[7];
    rig.steps(1);  // the path is found
    EXPECT_TRUE(a.walking);
    EXPECT_EQ(a.x, 2050.0f);
    int walkedSteps = 0;
    bool sawWalkState = false;
    for (int i = 0; i < 100 && a.walking; ++i) {
        const float x = a.x, y = a.y;
        rig.steps(1);
        if (!a.walking) break;
        ++walkedSteps;
        sawWalkState = sawWalkState || (a.state == client::kStateWalk && a.action == 2);
        EXPECT_NEAR(std::hypot(a.x - x, a.y - y), 10.0f, 1e-3) << "step " << walkedSteps;
    }
    EXPECT_TRUE(sawWalkState);
    EXPECT_GT(walkedSteps, 30);
    EXPECT_FALSE(a.walking);
    EXPECT_EQ(a.tileX, 24);
    EXPECT_EQ(a.facing, 180.0f);
    EXPECT_EQ(a.state, client::kStateStand);
    EXPECT_EQ(a.action, 0);
    // Snapped onto the last centre, then one more step facing 180.
    EXPECT_FLOAT_EQ(a.x, 2450.0f);
    EXPECT_FLOAT_EQ(a.y, 2060.0f);
    rig.steps(10);
    EXPECT_FLOAT_EQ(a.y, 2060.0f);

    EXPECT_FALSE(g.actors[8].walking);
    EXPECT_EQ(g.actors[8].x, 2050.0f);
}

TEST(GameWalk, UnreachableDestinationIsTriedAgainEachStep) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    g.attributes.assign(client::kGridCells, 0);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx || dy) g.attributes[size_t(20 + dy) * 256 + size_t(20 + dx)] = 0x04;
        }
    }
    Actor m = test::actorOnTile(9, client::kActorMonster, 20, 20);
    m.destX = 30;
    m.destY = 30;
    test::putInView(g, m);
    rig.steps(10);
    EXPECT_FALSE(g.actors[9].walking);
    EXPECT_EQ(g.actors[9].x, 2050.0f);

    g.attributes[size_t(21) * 256 + 21] = 0;  // a gap opens
    rig.steps(1);
    EXPECT_TRUE(g.actors[9].walking);
}

TEST(GameWalk, SpinAndBouncingBody) {
    GameRig rig;
    Game& g = rig.game;
    Actor a = test::actorOnTile(12, client::kActorMonster, 20, 20);
    a.spinSteps = 3;
    a.facing = 10;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(g.specialMotion(a));
    EXPECT_EQ(a.facing, 70.0f);  // 30 + 20 + 10
    EXPECT_EQ(a.spinSteps, 0);

    a.bodyId = 239;  // bounces on flat ground at height 0
    a.z = 40;
    a.bounceVz = -20;
    a.tiltRate = {3, 4};
    g.specialMotion(a);
    EXPECT_FLOAT_EQ(a.z, 30.0f);  // 20 is below the floor 30 above the ground
    EXPECT_FLOAT_EQ(a.bounceVz, 10.4f);  // (-20 - 6) x -0.4
    EXPECT_EQ(a.tilt, (std::array<float, 2>{3, 4}));
    EXPECT_FLOAT_EQ(a.tiltRate[0], 2.4f);
    EXPECT_FLOAT_EQ(a.facing, 70.0f);  // the bounce tilts, it does not turn
    g.specialMotion(a);
    EXPECT_FLOAT_EQ(a.z, 40.4f);

    a.slideSteps = 3;  // a slide in progress is reported
    a.slideX = 20;
    a.slideY = 20;
    EXPECT_TRUE(g.specialMotion(a));
}

TEST(GameWalk, KnockBackSlides) {
    struct Case {
        int map;
        int steps;  // the slide ends on this step
        float endX;
    };
    // Elsewhere the body approaches the tile's centre by a fifth a step;
    // on maps 18..23 it lands on the tile's corner.
    for (const Case& c : {Case{51, 16, 2250.0f - 200.0f * std::pow(0.8f, 16.0f)}, Case{20, 15, 2200.0f}}) {
        SCOPED_TRACE(c.map);
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        Game& g = rig.game;
        rig.session.world.map = c.map;
        g.mapNumber = c.map;
        Actor m = test::actorOnTile(11, client::kActorMonster, 20, 20);
        m.slideSteps = 1;
        m.slideX = m.destX = 22;
        test::putInView(g, m);
        rig.steps(c.steps - 1);
        EXPECT_NE(g.actors[11].slideSteps, 0);
        rig.steps(1);
        EXPECT_EQ(g.actors[11].slideSteps, 0);
        EXPECT_NEAR(g.actors[11].x, c.endX, 1e-2);
        if (c.map == 20) EXPECT_EQ(g.actors[11].tileX, 22);
    }
}

}  // namespace
}  // namespace ovira
