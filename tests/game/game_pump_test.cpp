// The network pump on a session driven by the scripted server: frames reach
// the game, maps load once per map from terrain files written by the test
// writers, leaving the world is handled once; and the map overview image
// built from a synthetic 256 x 256 map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/terrain.h"
#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/image_writer.h"
#include "support/server_frames.h"
#include "support/terrain_writer.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

constexpr uint32_t kPumpHero = 0x1234;

data::TerrainMap flatMap(uint8_t tile) {
    data::TerrainMap map;
    map.layer1.assign(data::TerrainMap::kLayerSize, tile);
    map.layer2.assign(data::TerrainMap::kLayerSize, 255);
    map.alpha.assign(data::TerrainMap::kLayerSize, 0);
    return map;
}

void writeWorld(const GameRig& rig, int map, const data::TerrainMap& layers) {
    rig.root.write(test::testWorldDir(map) + "/Terrain.map", test::writeMap(layers, false));
}

// A solid 2 x 2 tile texture, as the classic TGA container.
void writeTile(const GameRig& rig, const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    test::TgaSpec spec;
    spec.width = spec.height = 2;
    rig.root.write(path, test::wrapPayload(test::writeTga(spec, rgba), 4));
}

TEST(GamePump, MapsLoadOncePerMapAndLeavingIsHandledOnce) {
    GameRig rig;
    writeWorld(rig, 0, flatMap(0));
    writeWorld(rig, 2, flatMap(1));
    std::vector<std::pair<int, int>> changes;
    rig.game.onMapChange = [&](int from, int to) { changes.push_back({from, to}); };

    ASSERT_TRUE(rig.enterWorld());
    rig.steps(3);
    EXPECT_EQ(rig.game.mapNumber, -1);  // the world state names no map yet
    EXPECT_TRUE(rig.game.eventLog.empty());

    const int64_t entries = rig.game.statistics.worldEntries;
    rig.serverSends(test::joinedFrame(0, 10, 12));
    rig.steps(2);
    EXPECT_EQ(rig.game.statistics.worldEntries, entries + 1);
    EXPECT_EQ(rig.game.mapNumber, 0);
    EXPECT_EQ(rig.game.world.dir, "World1");
    EXPECT_EQ(rig.eventCount("mapa carregado: 0"), 1);
    ASSERT_NE(rig.game.heroActor(), nullptr);
    EXPECT_EQ(rig.game.heroActor()->tileY, 12);
    EXPECT_TRUE(rig.game.overview.ready);
    EXPECT_EQ(rig.game.worldRevision, 1u);

    rig.serverSends(test::teleportFrame(2, 30, 40));
    rig.steps(2);
    rig.serverSends(test::teleportFrame(2, 31, 40));
    rig.steps(2);
    EXPECT_EQ(rig.eventCount("mapa carregado: 2"), 1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 2}}));
    EXPECT_EQ(rig.game.world.terrain.layers.layer1[0], 1);

    rig.game.effectList.slots[0].live = true;
    rig.game.worldLife.leaveRequested = true;
    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(3);
    EXPECT_EQ(rig.eventCount("de volta à seleção de personagem"), 1);
    EXPECT_EQ(rig.game.worldResets, 1);
    EXPECT_TRUE(rig.game.actors.empty());
    EXPECT_TRUE(rig.game.actorList.empty());
    EXPECT_EQ(rig.game.effectList.liveCount(), 0);
    EXPECT_FALSE(rig.game.worldLife.leaveRequested);
    EXPECT_EQ(rig.game.mapNumber, -1);
    EXPECT_EQ(rig.game.mapLife.walkTiles.lastSentTileX, -1);
    EXPECT_EQ(rig.game.world.map, 2);  // the loaded world stays
    EXPECT_EQ(rig.game.worldRevision, 2u);
    rig.steps(5);
    EXPECT_EQ(rig.eventCount("de volta à seleção de personagem"), 1);

    // Entering again reloads the map even with the same number.
    ASSERT_TRUE(rig.session.selectCharacter("Arqueira"));
    rig.steps(2);
    rig.serverSends(test::joinedFrame(2, 30, 40));
    rig.steps(2);
    EXPECT_EQ(rig.eventCount("mapa carregado: 2"), 2);
    EXPECT_EQ(changes.back(), (std::pair<int, int>{-1, 2}));
    EXPECT_EQ(rig.game.worldRevision, 3u);  // a new world, though of the same map
    for (const auto& line : rig.game.eventLog) EXPECT_EQ(line.text.find("falhou"), std::string::npos) << line.text;
}

// The creatures of the old world's sky do not fly on in the next, even on
// the same map: a flier of the old world is gone after a return to the
// character list and a new entry onto map 0.
TEST(GamePump, TheOldWorldsCreaturesGoWithIt) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    rig.steps(2);
    ASSERT_EQ(rig.game.loadedMap.ambient.map, 0);
    gfx::ambient::Creature& left = rig.game.loadedMap.ambient.first.back();
    left.live = true;
    left.position = {10050, 10050, 200};

    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(3);
    ASSERT_TRUE(rig.session.selectCharacter("Arqueira"));
    rig.steps(2);
    rig.serverSends(test::joinedFrame(0, 100, 100));
    rig.steps(3);
    ASSERT_NE(rig.game.heroActor(), nullptr);
    EXPECT_FALSE(rig.game.loadedMap.ambient.first.back().live);
}

// A pick-up the old world never answered: in the new world the hero picks
// up again (the request goes out), not waiting for that answer for good.
TEST(GamePump, ANewWorldWaitsForNoPickUpTheOldOneLeftUnanswered) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    const auto dropped = [] {
        return test::c2Frame(test::Bytes().u8(0x20).u8(1).u8(0x80).u8(9).u8(101).u8(100).u8(1).u8(0).u8(20).u8(0).u8(0));
    };
    rig.serverSends(dropped());
    rig.steps(2);
    rig.game.pickUp(9);
    rig.steps(30);
    ASSERT_EQ(rig.receivedCount(0x22, -1), 1);

    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(3);
    ASSERT_TRUE(rig.session.selectCharacter("Arqueira"));
    rig.steps(2);
    rig.serverSends(test::joinedFrame(0, 100, 100));
    rig.serverSends(dropped());
    rig.steps(2);
    ASSERT_NE(rig.game.heroActor(), nullptr);
    rig.game.pickUp(9);
    rig.steps(30);
    EXPECT_EQ(rig.receivedCount(0x22, -1), 2) << "the new world's pick-up goes out";
}

TEST(GamePump, ArrivalEffectWaitsForTheHero) {
    GameRig rig;
    writeWorld(rig, 0, flatMap(0));
    // What the game started, from its own effect list.
    const auto spawned = [&] {
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const gfx::effects::Effect& e : test::liveEffects(rig.game)) out.push_back({e.type, e.owner});
        return out;
    };
    ASSERT_TRUE(rig.enterWorld());
    rig.game.worldLife.heroEffectPending = true;
    // On a map but not yet placed: the synchronisation makes no hero.
    rig.session.world.map = 0;
    rig.steps(3);
    EXPECT_TRUE(rig.game.worldLife.heroEffectPending);  // no hero yet: it waits
    EXPECT_TRUE(spawned().empty());
    EXPECT_EQ(rig.game.heroActor(), nullptr);

    rig.serverSends(test::joinedFrame(0, 10, 12));
    rig.steps(3);
    EXPECT_FALSE(rig.game.worldLife.heroEffectPending);
    EXPECT_EQ(spawned(), (std::vector<std::pair<int32_t, uint32_t>>{{1567, kPumpHero}}));
}

TEST(GamePump, MapChangeSnapsTheCameraAndDropsInterpolation) {
    GameRig rig;
    writeWorld(rig, 0, flatMap(0));
    ASSERT_TRUE(rig.enterWorld());
    ASSERT_TRUE(rig.game.camera.freeMode);
    rig.serverSends(test::joinedFrame(0, 10, 12));
    rig.game.update(0.039);  // a frame too short for a step: only the pump runs
    EXPECT_EQ(rig.game.mapNumber, 0);
    EXPECT_FALSE(rig.game.lastStep.valid);
    // The rig has snapped onto the hero at (10, 12).
    ASSERT_NE(rig.game.heroActor(), nullptr);
    EXPECT_EQ(rig.game.camera.target, rig.game.heroActor()->position());
}

TEST(GamePump, FailedLoadLeavesAnEmptyWorldOfThatNumberAndIsNotRetried) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    testing::internal::CaptureStderr();
    rig.serverSends(test::joinedFrame(5, 1, 1));
    rig.steps(3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "map 5 (): no terrain map for World6\n");
    EXPECT_EQ(rig.eventCount("mapa 5 falhou: no terrain map for World6"), 1);
    EXPECT_EQ(rig.eventCount("mapa carregado: 5"), 1);
    EXPECT_EQ(rig.game.mapNumber, 5);
    EXPECT_EQ(rig.game.world.map, 5);
    EXPECT_TRUE(rig.game.world.terrain.layers.layer1.empty());
    EXPECT_TRUE(rig.game.attributes.empty());
    EXPECT_FALSE(rig.game.overview.ready);
    EXPECT_EQ(rig.game.overview.width, 0);

    // A caller's error text gets the loader's reason.
    rig.session.world.map = 6;
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rig.game.loadMap(&error));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "no terrain map for World7");
}

TEST(GamePump, AttributesAreCopiedAndTheTaskReset) {
    GameRig rig;
    writeWorld(rig, 0, flatMap(0));
    std::vector<uint8_t> cells(256 * 256, 0);
    cells[12 * 256 + 10] = 1;
    rig.root.write("World1/Terrain.att", test::writePlainAtt(1, 256, 256, cells));
    ASSERT_TRUE(rig.enterWorld());
    rig.game.mapLife.task.kind = 2;
    rig.game.mapLife.walkTiles.lastSentTileX = 4;
    rig.session.world.map = 0;
    rig.game.loadMap();
    EXPECT_EQ(rig.game.mapLife.task.kind, 0);
    EXPECT_EQ(rig.game.mapLife.task.startTime, 0.0) << "the map's fresh task";
    EXPECT_EQ(rig.game.mapLife.walkTiles.lastSentTileX, -1);
    ASSERT_EQ(rig.game.attributes.size(), 65536u);
    EXPECT_EQ(rig.game.attributes[12 * 256 + 10], 1);
    EXPECT_EQ(rig.game.world.terrain.attributes.cells, rig.game.attributes);
}

TEST(GameEventLog, KeepsAtMostFourThousandLines) {
    GameRig rig;
    for (int i = 0; i < 4001; ++i) rig.game.logEvent("linha " + std::to_string(i));
    ASSERT_EQ(rig.game.eventLog.size(), 3001u);
    EXPECT_EQ(rig.game.eventLog.front().text, "linha 1000");
    EXPECT_EQ(rig.game.eventLog.back().text, "linha 4000");
    rig.steps(2);
    rig.game.logEvent("depois");
    EXPECT_NEAR(rig.game.eventLog.back().time, 0.08, 1e-9);
}

// ---- overview

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

Rgba overviewPixel(const Game& game, int column, int row) {
    const uint8_t* p = &game.overview.rgba[(size_t(row) * 256 + size_t(column)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

TEST(GameOverview, SyntheticMapRowsShadesAndTileIndexes) {
    GameRig rig;
    // Tile 0 is (101, 61, 21) and tile 1 (21, 101, 61); tile 2 has no
    // texture and stays grey 0.4.
    writeTile(rig, "World1/TileGrass01.OZT", 101, 61, 21);
    writeTile(rig, "World1/TileGrass02.OZT", 21, 101, 61);
    data::TerrainMap map = flatMap(0);
    auto at = [](int x, int y) { return size_t(y) * 256 + size_t(x); };
    for (int x = 0; x < 256; ++x) map.layer1[at(x, 255)] = 1;  // the top tile row
    map.layer1[at(2, 0)] = 2;
    map.layer1[at(9, 0)] = 99;   // no texture: drawn as tile 0
    map.layer1[at(10, 0)] = 230;
    map.layer2[at(3, 3)] = 1;    // blended in fully
    map.alpha[at(3, 3)] = 255;
    map.layer2[at(4, 3)] = 150;  // no second layer
    map.alpha[at(4, 3)] = 255;
    map.layer2[at(6, 3)] = 1;    // not blended: alpha 0
    writeWorld(rig, 0, map);
    std::vector<uint8_t> cells(256 * 256, 0);
    cells[at(5, 7)] = 0x04;
    cells[at(6, 7)] = 0x08;
    cells[at(7, 7)] = 0x03;  // other bits do not shade
    rig.root.write("World1/Terrain.att", test::writePlainAtt(1, 256, 256, cells));

    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends(test::joinedFrame(0, 1, 1));
    rig.steps(2);
    const Game& g = rig.game;
    ASSERT_TRUE(g.overview.ready);
    ASSERT_EQ(g.overview.width, 256);
    ASSERT_EQ(g.overview.height, 256);
    ASSERT_EQ(g.overview.rgba.size(), 256u * 256u * 4u);

    // Brightness without a light map is 0.9 + 0.55 = 1.45: 101 -> 146.45.
    const Rgba tile0{146, 88, 30, 235}, tile1{30, 146, 88, 235}, grey{147, 147, 147, 235};
    // At 55 %: 1.45 x 0.55 = 0.7975: 101 -> 80.5, 61 -> 48.6, 21 -> 16.7.
    const Rgba tile0Shaded{80, 48, 16, 235};
    struct Case {
        const char* what;
        int tileX, tileY;
        Rgba expected;
    };
    const Case cases[] = {
        {"image row 0 is tile row 255", 0, 255, tile1},
        {"image row 255 is tile row 0", 0, 0, tile0},
        {"a tile without a texture is grey", 2, 0, grey},
        {"index 99 counts as tile 0", 9, 0, tile0},
        {"index 230 counts as tile 0", 10, 0, tile0},
        {"second layer at alpha 255", 3, 3, tile1},
        {"second layer index 150 is none", 4, 3, tile0},
        {"second layer at alpha 0", 6, 3, tile0},
        {"attribute 0x04 at 55 %", 5, 7, tile0Shaded},
        {"attribute 0x08 at 55 %", 6, 7, tile0Shaded},
        {"attribute 0x03 unshaded", 7, 7, tile0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overviewPixel(g, c.tileX, 255 - c.tileY), c.expected) << c.what;
    }
}

TEST(GameOverview, LightMapHalfwayBlendAndShortLayers) {
    GameRig rig;
    writeTile(rig, "World1/TileGrass01.OZT", 101, 61, 21);
    writeTile(rig, "World1/TileGrass02.OZT", 21, 101, 61);
    Game& g = rig.game;
    g.mapNumber = 0;
    g.world.dir = "World1";
    g.world.terrain.layers = flatMap(0);
    g.world.terrain.layers.layer2[0] = 1;
    g.world.terrain.layers.alpha[0] = 102;  // 0.4 of the way to tile 1
    // A 2 x 1 light map: column 0 black, column 1 white (rows reversed, the
    // single row serves every tile row).
    g.world.terrain.light.width = 2;
    g.world.terrain.light.height = 1;
    g.world.terrain.light.rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    g.buildOverview();
    ASSERT_TRUE(g.overview.ready);
    // Tile (0, 0): 0.6 x 101 + 0.4 x 21 = 69 red, 0.6 x 61 + 0.4 x 101 = 77
    // green, 0.6 x 21 + 0.4 x 61 = 37 blue, lit 0 -> brightness 0.55.
    EXPECT_EQ(overviewPixel(g, 0, 255), (Rgba{37, 42, 20, 235}));
    // Columns from 1 on read the white texel: brightness 1.45.
    EXPECT_EQ(overviewPixel(g, 200, 255), (Rgba{146, 88, 30, 235}));

    // A short second layer or alpha layer is no layer at all, and nothing is
    // read past either.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        g.world.terrain.layers = flatMap(0);
        auto& shortLayer = which == 0 ? g.world.terrain.layers.layer2 : g.world.terrain.layers.alpha;
        shortLayer.assign(100, which == 0 ? 1 : 255);
        shortLayer.shrink_to_fit();
        g.world.terrain.light = {};
        g.buildOverview();
        ASSERT_TRUE(g.overview.ready);
        EXPECT_EQ(overviewPixel(g, 0, 255), (Rgba{146, 88, 30, 235}));
        EXPECT_EQ(overviewPixel(g, 255, 0), (Rgba{146, 88, 30, 235}));
    }

    // Without a whole first layer there is no overview.
    g.world.terrain.layers.layer1.resize(65535);
    g.buildOverview();
    EXPECT_FALSE(g.overview.ready);
    EXPECT_EQ(g.overview.width, 0);
    EXPECT_TRUE(g.overview.rgba.empty());
}

}  // namespace
}  // namespace ovira
