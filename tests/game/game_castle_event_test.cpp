// The castle event of the maps 18..23 as the scripted server drives it
// (head 9B): the event's state and its loops, the walls a collapse leaves,
// which the path finder walks around and the line of sight stops at, and
// the opening pose of the figures in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "data/bmd.h"
#include "game/game.h"
#include "support/bytes.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::Bytes;
using test::GameRig;

constexpr uint8_t kCastleMap = 18;

// 9B with a sub code and what follows it, as a C1 or a C2 frame.
std::vector<uint8_t> castleFrame(uint8_t sub, const Bytes& rest = Bytes(), bool c2 = false) {
    const Bytes body = Bytes().u8(0x9B).u8(sub).raw(rest.data());
    return c2 ? test::c2Frame(body) : test::c1Frame(body);
}
const std::vector<uint8_t> kStart = castleFrame(5);
// The event's timer at its first stage (third value 41).
const std::vector<uint8_t> kFirstStageTimer = castleFrame(6, Bytes().u16(300).u16(0).u16(41));
const std::vector<uint8_t> kFirstCollapse = castleFrame(8);

// The hero on a castle map with a flat, open grid.
struct Castle {
    GameRig rig;
    Game& g = rig.game;

    // prepare writes what the map needs beyond its flat ground.
    explicit Castle(uint8_t map = kCastleMap, uint8_t x = 40, uint8_t y = 73,
                    const std::function<void(GameRig&)>& prepare = {}) {
        if (prepare) prepare(rig);
        EXPECT_TRUE(rig.enterFlatWorld(x, y, map));
    }
    void sends(const std::vector<uint8_t>& frame) {
        rig.serverSends(frame);
        rig.steps(1);
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> names;
        for (const client::SoundEvent& e : g.soundEvents) names.push_back(e.path);
        return names;
    }
};

bool isWall(int32_t x, int32_t y) {
    // The first wall group: a ring of two-tile walls.
    return (x >= 23 && x <= 44 && y >= 75 && y <= 76) || (x >= 43 && x <= 44 && y >= 77 && y <= 108) ||
           (x >= 23 && x <= 42 && y >= 107 && y <= 108) || (x >= 23 && x <= 24 && y >= 77 && y <= 106);
}

TEST(CastleEvent, StateFramesStartAndEndTheLabyrinthLoop) {
    for (const bool c2 : {false, true}) {
        SCOPED_TRACE(c2 ? "C2" : "C1");
        Castle c;
        EXPECT_NE(c.g.ambientSound(0), "Sound/iLabirinto.wav");
        c.sends(castleFrame(5, Bytes(), c2));
        EXPECT_TRUE(c.g.loadedMap.labirintoRunning);
        EXPECT_EQ(c.g.ambientSound(0), "Sound/iLabirinto.wav");
        c.g.soundEvents.clear();
        c.sends(castleFrame(7, Bytes(), c2));
        EXPECT_FALSE(c.g.loadedMap.labirintoRunning);
        EXPECT_NE(c.g.ambientSound(0), "Sound/iLabirinto.wav");
        EXPECT_EQ(c.sounds(), std::vector<std::string>{"Sound/aChaosEnd.wav"});
    }
}

// The event belongs to the map it ran on: after a trip to another map the
// castle map starts afresh, without the event's state or its loop.
TEST(CastleEvent, AMapChangeForgetsTheEvent) {
    Castle c;
    c.sends(kStart);
    c.sends(kFirstStageTimer);
    ASSERT_TRUE(c.g.loadedMap.labirintoRunning);
    ASSERT_EQ(c.g.loadedMap.castle.timerKind, 7);
    c.sends(test::teleportFrame(0, 40, 40));
    c.sends(test::teleportFrame(kCastleMap, 40, 73));
    ASSERT_EQ(c.g.mapNumber, kCastleMap);
    EXPECT_FALSE(c.g.loadedMap.labirintoRunning);
    EXPECT_NE(c.g.ambientSound(0), "Sound/iLabirinto.wav");
    EXPECT_EQ(c.g.loadedMap.castle.stage, 255);
    EXPECT_EQ(c.g.loadedMap.castle.timerKind, 0);
    EXPECT_EQ(c.g.loadedMap.castle.started, 0);
}

// Each step the map effects count the spark pillars (type 3) in view, so
// that the next step's lightning can pick one of them; the count is taken
// afresh every step.
TEST(CastleEvent, TheMapEffectsCountTheSparkPillarsInView) {
    Castle c(19);
    const Actor& hero = *c.g.heroActor();
    for (int i = 0; i < 3; ++i) {
        gfx::Placed pillar;
        pillar.type = 3;
        pillar.position = {hero.x + 100.0f * float(i - 1), hero.y + 300, hero.z};
        c.g.world.placed.push_back(pillar);
    }
    gfx::Placed rock;
    rock.type = 7;
    rock.position = {hero.x, hero.y + 200, hero.z};
    c.g.world.placed.push_back(rock);
    c.g.mapFxTick();
    EXPECT_EQ(c.g.loadedMap.mapFxSparks, 3);
    c.g.mapFxTick();
    EXPECT_EQ(c.g.loadedMap.mapFxSparks, 3);
}

TEST(CastleEvent, FramesOffTheCastleMapsChangeNothing) {
    Castle c(0, 40, 73);
    c.sends(kStart);
    c.sends(kFirstStageTimer);
    c.sends(kFirstCollapse);
    EXPECT_FALSE(c.g.loadedMap.labirintoRunning);
    EXPECT_EQ(c.g.loadedMap.castle.timerValue, -1);
    EXPECT_EQ(std::count(c.g.attributes.begin(), c.g.attributes.end(), 0), int(client::kGridCells));
}

// The same walk before and after a collapse: the straight way crosses the
// wall's ground, the way after it goes around the wall's corner.
TEST(CastleEvent, CollapseWallsTheGroundThePathGoesAround) {
    for (const bool collapse : {false, true}) {
        SCOPED_TRACE(collapse);
        Castle c;
        c.sends(kStart);
        c.sends(kFirstStageTimer);
        c.rig.steps(2);
        EXPECT_EQ(c.g.loadedMap.castle.stage, 0);  // the timer told the first stage
        EXPECT_TRUE(c.g.lineClear(40, 73, 46, 79));
        c.g.soundEvents.clear();
        if (collapse) {
            c.sends(kFirstCollapse);
            EXPECT_EQ(c.sounds(), std::vector<std::string>{"Sound/eWallFall.wav"});
            EXPECT_FALSE(c.g.lineClear(40, 73, 46, 79));
            EXPECT_EQ(c.g.attributes[75 * 256 + 23] & 0x08, 0x08);
            EXPECT_EQ(c.g.attributes[108 * 256 + 44] & 0x08, 0x08);
            EXPECT_EQ(c.g.attributes[74 * 256 + 23] & 0x08, 0);
        }
        const size_t sentBefore = c.rig.framesWithHead(0xD7).size();
        c.g.walkTo(46, 79);
        c.rig.steps(8);
        const Actor* hero = c.g.heroActor();
        ASSERT_NE(hero, nullptr);
        const std::vector<client::TilePoint>& points = hero->path.points;
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front(), (client::TilePoint{40, 73}));
        EXPECT_EQ(points.back(), (client::TilePoint{46, 79}));
        const bool crossesWall =
            std::any_of(points.begin(), points.end(), [](const client::TilePoint& p) { return isWall(p.first, p.second); });
        EXPECT_EQ(crossesWall, !collapse);
        if (collapse) EXPECT_GT(points.size(), 7u);  // longer than the six diagonal steps
        // The walk the server received starts on the hero's tile.
        const std::vector<std::vector<uint8_t>> walks = c.rig.framesWithHead(0xD7);
        ASSERT_GT(walks.size(), sentBefore);
        EXPECT_EQ(walks[sentBefore][3], 40);
        EXPECT_EQ(walks[sentBefore][4], 73);
    }
}

// The collapse messages need their stage: before the timer told it, or in
// another stage, a collapse leaves the ground open.
TEST(CastleEvent, CollapseOnlyInItsStage) {
    Castle c;
    c.sends(kStart);
    c.sends(kFirstCollapse);
    c.sends(castleFrame(9));
    EXPECT_EQ(c.g.loadedMap.castle.stage, 255);
    EXPECT_TRUE(c.g.lineClear(40, 73, 46, 79));
}

// A castle map whose first wall group (type 2) stands on these tiles; the
// hero enters on (40, 73).
struct WalledCastle : Castle {
    explicit WalledCastle(const std::vector<std::pair<int, int>>& walls) : Castle(kCastleMap, 40, 73, [&](GameRig& r) {
        test::WorldFolder folder;
        folder.map = kCastleMap;
        folder.dir = test::testWorldDir(kCastleMap);
        folder.scrambled = false;
        folder.layers = test::fullLayers(0);
        for (const auto& [x, y] : walls)
            folder.objects.objects.push_back({2, {x * 100.0f + 50, y * 100.0f + 50, 0}, {}, 1.0f});
        test::writeWorldFolder(r.root, folder);
    }) {}
    // The event's start, its timer past the first stage's own values (41..46
    // would keep telling stage 0), and the first collapse.
    void collapse() {
        sends(kStart);
        sends(kFirstStageTimer);
        sends(castleFrame(6, Bytes().u16(300).u16(0).u16(40)));
        ASSERT_EQ(g.loadedMap.castle.stage, 0);
        sends(kFirstCollapse);
        ASSERT_EQ(g.loadedMap.castle.stage, 1);
    }
};

// The collapse ends with its countdown even where none of the falling walls
// is in view then: the stage moves on, and the walls the hero walks up to
// afterwards are gone, as their ground is walled off.
TEST(CastleEvent, AWallGroupOutOfViewFallsAllTheSame) {
    WalledCastle c({{200, 200}, {201, 200}});
    c.collapse();
    c.rig.steps(45);
    EXPECT_EQ(c.g.loadedMap.castle.stage, 2);
    EXPECT_EQ(c.g.loadedMap.castle.countdown, -1);
    c.sends(test::teleportFrame(kCastleMap, 200, 196));
    c.rig.steps(2);
    ASSERT_EQ(c.g.heroActor()->tileY, 196);
    ASSERT_EQ(c.g.loadedMap.objectFx.size(), 2u);
    for (const gfx::mapfx::ObjectFx& wall : c.g.loadedMap.objectFx) EXPECT_EQ(wall.state, gfx::mapfx::kObjectGone);
}

// In view the falling walls sink together, faster every step (by 0.4 a
// step, not by 0.4 a wall): in the third step of the fall, at the count of
// 27, each is (30 - 27) x 1.8 under its base, the speed 1.0 having grown
// twice.
TEST(CastleEvent, FallingWallsInViewSinkTogether) {
    WalledCastle c({{41, 72}, {39, 74}, {42, 75}});
    c.collapse();
    for (int i = 0; i < 40 && c.g.loadedMap.castle.countdown > 26; ++i) c.rig.steps(1);
    ASSERT_EQ(c.g.loadedMap.castle.countdown, 26);
    ASSERT_EQ(c.g.loadedMap.objectFx.size(), 3u);
    for (const gfx::mapfx::ObjectFx& wall : c.g.loadedMap.objectFx) EXPECT_FLOAT_EQ(wall.z, wall.baseZ - 5.4f);
}

TEST(CastleEvent, TheOpeningPoseTurnsEveryFigureThatHasIt) {
    Castle c;
    data::BmdModel body;
    body.name = "corpo";
    body.actions.resize(151);
    for (data::BmdAction& a : body.actions) a.keyCount = 4;
    c.rig.root.write("Player/Corpo151.bmd", test::writeBmd(body));
    body.actions.resize(20);
    c.rig.root.write("Player/Corpo20.bmd", test::writeBmd(body));
    struct Figure {
        uint32_t id;
        int32_t kind;
        const char* model;
        bool posed;
    } figures[] = {
        {0x200, client::kActorPlayer, "Player/Corpo151.bmd", true},
        {0x201, client::kActorPlayer, "Player/Corpo20.bmd", false},
        {0x202, client::kActorMonster, "Player/Corpo151.bmd", false},
    };
    for (const Figure& f : figures) {
        Actor a = test::actorOnTile(f.id, f.kind, 50 + int32_t(f.id & 0xF), 60);
        a.modelPath = f.model;
        a.facing = 45;
        a.action = 3;
        a.frame = 2;
        test::putInView(c.g, a);
    }
    c.rig.serverSends(kStart);
    c.rig.game.update(0.0);  // the frame is applied, no step runs after it
    for (const Figure& f : figures) {
        const Actor& a = c.g.actors.at(f.id);
        EXPECT_FLOAT_EQ(a.facing, f.kind == client::kActorPlayer ? 180.0f : 45.0f) << f.id;
        EXPECT_EQ(a.action, f.posed ? 150 : 3) << f.id;
        if (f.posed) {
            EXPECT_EQ(a.prevAction, 3);
            EXPECT_FLOAT_EQ(a.prevFrame, 2.0f);
            EXPECT_FLOAT_EQ(a.frame, 0.0f);
        }
    }
}

}  // namespace
}  // namespace ovira
