// The siege drain: what the siege state queued becomes chat lines, notices,
// popups, requests, terrain blocking, gate animations, shots and sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/siege_state.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/server_frames.h"
#include "support/world_writer.h"

namespace ovira::client {
namespace {

using test::Bytes;
using test::c1Frame;
using test::GameRig;

void giveText(Game& g, int number, const std::string& text) {
    if (g.texts.size() <= size_t(number)) g.texts.resize(size_t(number) + 1);
    g.texts[size_t(number)] = text;
}

int soundCount(const Game& g, const std::string& path) {
    int n = 0;
    for (const SoundEvent& e : g.soundEvents) n += e.path == path ? 1 : 0;
    return n;
}

TEST(SiegeDrain, AGateClosedAtItsTileSetsBitFourOnTheRowBelowAndOpeningClearsIt) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;
    ViewportObject gate;
    gate.id = 0x0120;
    gate.cls = 277;
    gate.x = 93;
    gate.y = 114;
    w.viewport[gate.id] = gate;
    g.actors[0x0120] = test::actorOnTile(0x0120, kActorNpc, 93, 114);
    g.attributes.assign(kGridCells, 0x0001);
    const auto cell = [&](int x, int y) { return g.attributes[size_t(y) * 256 + size_t(x)]; };

    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x13).u8(0).u16be(0x0120))));
    g.siegeDrain();
    for (int x = 92; x <= 95; ++x) EXPECT_EQ(cell(x, 115), 0x0005) << x;
    EXPECT_EQ(cell(91, 115), 0x0001);
    EXPECT_EQ(cell(96, 115), 0x0001);
    EXPECT_EQ(cell(93, 114), 0x0001);
    EXPECT_EQ(g.actors.at(0x0120).flags, 0u);
    EXPECT_EQ(soundCount(g, "Sound/BattleCastle/oCDoorMove.wav"), 1);

    // The opened gate was the hero's target: the target is let go.
    g.mapLife.lastAttackTarget.id = 0x0120;
    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x13).u8(1).u16be(0x0120))));
    g.siegeDrain();
    for (int x = 92; x <= 95; ++x) EXPECT_EQ(cell(x, 115), 0x0001) << x;
    EXPECT_EQ(g.actors.at(0x0120).flags, 0x20000u);
    EXPECT_EQ(g.actors.at(0x0120).action, 1);
    EXPECT_EQ(g.mapLife.lastAttackTarget.id, 0u);
    EXPECT_EQ(soundCount(g, "Sound/BattleCastle/oCDoorMove.wav"), 2);
    const siege::State& s = siege::of(w);
    EXPECT_TRUE(s.attributeChanges.empty());
    EXPECT_TRUE(s.gateChanges.empty());
    EXPECT_EQ(s.gateSounds, 0);
    EXPECT_EQ(s.lastOpenedGate, 0xFFFFFFFFu);

    // Without a whole grid the changes are dropped.
    g.attributes.clear();
    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x13).u8(0).u16be(0x0120))));
    g.siegeDrain();
    EXPECT_TRUE(g.attributes.empty());
    EXPECT_TRUE(s.attributeChanges.empty());
}

TEST(SiegeDrain, CloseRequestsMarkTheFirstPopupOrAddOneThatOnlyCloses) {
    GameRig rig;
    Game& g = rig.game;
    siege::State& s = siege::of(rig.session.world);
    s.closeRequests = 2;
    g.siegeDrain();
    ASSERT_EQ(g.worldLife.siegePopups.size(), 1u);
    EXPECT_EQ(g.worldLife.siegePopups[0], (SiegePopup{{}, 1, 0, 1}));
    EXPECT_EQ(s.closeRequests, 0);

    g.worldLife.siegePopups.clear();
    giveText(g, 1486, "%s tomou a coroa de %s");
    giveText(g, 1488, "Guarda: %s");
    s.messages.push_back({3000, 1486, 1488, "Ana", "Bia", 1});
    s.messages.push_back({0, 860, -1, "", "", 0});
    s.closeRequests = 1;
    g.siegeDrain();
    ASSERT_EQ(g.worldLife.siegePopups.size(), 2u);
    // Only the first "%s" of each line takes its argument.
    EXPECT_EQ(g.worldLife.siegePopups[0], (SiegePopup{{"Ana tomou a coroa de %s", "Guarda: Bia"}, 8, 3000, 1}));
    EXPECT_EQ(g.worldLife.siegePopups[1], (SiegePopup{{""}, 1, 0, 0}));
    EXPECT_TRUE(s.messages.empty());
}

TEST(SiegeDrain, TextsNoticesRequestsAndTheSkillToRestore) {
    GameRig rig;
    Game& g = rig.game;
    siege::State& s = siege::of(rig.session.world);
    giveText(g, 1504, "Registrado");
    giveText(g, 1497, "O castelo agora é de %s");
    s.texts.push_back({1504, ""});
    s.texts.push_back({0, "Texto próprio"});
    s.notices.push_back({1497, "Lob\xF3s"});  // wire text
    s.restoreSkill = 5;
    g.siegeDrain();
    const std::string log = rig.takeSystemLog();
    EXPECT_NE(log.find("Registrado"), std::string::npos);
    EXPECT_NE(log.find("Texto próprio"), std::string::npos);
    ASSERT_GE(g.worldLife.noticeBoard.count, 1);
    EXPECT_EQ(g.worldLife.noticeBoard.slots[size_t(g.worldLife.noticeBoard.count - 1)].text, "O castelo agora é de Lobós");
    EXPECT_EQ(g.worldLife.selectedSkillSlot, 5);
    EXPECT_EQ(s.restoreSkill, -1);
    EXPECT_TRUE(s.texts.empty());
    EXPECT_TRUE(s.notices.empty());
}

TEST(SiegeDrain, ShotsAnimateTheirWeaponAndAnOutOfViewWeaponIsOnlyHeard) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = 0x0011;
    g.actors[0x0042] = test::actorOnTile(0x0042, kActorNpc, 10, 20);
    siege::State& s = siege::of(rig.session.world);
    siege::Shot own;
    own.effect = 296;
    own.flag = 1;
    own.hasSource = 1;
    own.sourceId = 0x0042;
    own.sourceZ = 500.0f;
    own.targetX = 3000.0f;
    own.targetY = 4000.0f;
    own.targetZ = 100.0f;
    own.argument1 = 4;
    own.argument2 = -2;
    siege::Shot missing = own;
    missing.sourceId = 0x0043;
    siege::Shot incoming;
    incoming.effect = 297;
    incoming.sourceX = 9400.0f;
    incoming.sourceY = 19000.0f;
    incoming.sourceZ = 500.0f;
    incoming.targetX = 700.0f;
    incoming.targetY = 800.0f;
    incoming.targetZ = 100.0f;
    incoming.impact = 1;
    s.shots = {own, missing, incoming};
    g.siegeDrain();

    // What the shots started, from the game's own effect list.
    const std::vector<gfx::effects::Effect> spawns = test::liveEffects(g);
    ASSERT_EQ(spawns.size(), 3u);
    const Actor& weapon = g.actors.at(0x0042);
    EXPECT_EQ(weapon.action, 1);
    EXPECT_EQ(spawns[0].type, 296);
    EXPECT_EQ(spawns[0].subType, 1);
    EXPECT_EQ(spawns[0].position.x, weapon.x);
    EXPECT_EQ(spawns[0].position.z, 500.0f);
    EXPECT_EQ(spawns[0].owner, 0x0011u);
    EXPECT_EQ(spawns[0].dest.x, 3000.0f);  // it falls at its target
    EXPECT_EQ(spawns[0].arg0, 1);
    EXPECT_EQ(spawns[0].arg1, 4);
    EXPECT_EQ(spawns[0].arg2, -2);
    EXPECT_EQ(spawns[1].type, 297);
    EXPECT_EQ(spawns[1].position.x, 9400.0f);
    EXPECT_EQ(spawns[1].arg0, 1);
    EXPECT_EQ(spawns[1].arg1, 0);
    EXPECT_EQ(spawns[2].type, 1706);
    EXPECT_EQ(spawns[2].subType, 6);
    EXPECT_EQ(spawns[2].arg0, -1);
    EXPECT_EQ(spawns[2].position.y, 800.0f);
    EXPECT_EQ(spawns[2].owner, 0u);
    EXPECT_EQ(spawns[2].colour.y, 0.3f);
    EXPECT_EQ(soundCount(g, "Sound/BattleCastle/oSWFire.wav"), 3);
    EXPECT_TRUE(s.shots.empty());
}

TEST(SiegeDrain, SiegeStartOffTheCastleMapSwapsNothing) {
    GameRig rig;
    Game& g = rig.game;
    siege::State& s = siege::of(rig.session.world);
    rig.session.world.map = 2;
    ASSERT_TRUE(rig.session.world.apply(c1Frame(Bytes().u8(0xB2).u8(0x17).u8(1))));
    g.siegeDrain();
    EXPECT_EQ(s.terrainCounter, 0);
    EXPECT_EQ(s.running, 1);
    EXPECT_EQ(g.worldRevision, 0u);
}

TEST(SiegeDrain, TheCastleMapSwapsItsFilesWhenTheSiegeStartsAndLoadsWithTheRunningFlag) {
    GameRig rig;
    Game& g = rig.game;
    test::WorldFolder plain;
    plain.map = 30;
    plain.dir = test::testWorldDir(30);
    plain.encBase = "EncTerrain31";
    plain.layers = test::fullLayers(1);
    plain.attributes.assign(kGridCells, 0x00);
    test::writeWorldFolder(rig.root, plain);
    test::WorldFolder siegeFiles = plain;
    siegeFiles.encBase = "EncTerrain312";
    siegeFiles.attributes.assign(kGridCells, 0x08);
    siegeFiles.writeObjects = false;
    test::writeWorldFolder(rig.root, siegeFiles);
    const std::vector<uint8_t> jpeg = test::wrapPayload(test::encodeJpeg(2, 2, test::patternPixels(2, 2)), 24);
    {
        std::ofstream out(rig.root.path() / plain.dir / "TerrainLight2.OZJ", std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }
    WorldState& w = rig.session.world;
    w.map = 30;
    ASSERT_TRUE(g.loadMap());
    ASSERT_EQ(g.attributes.size(), kGridCells);
    EXPECT_EQ(g.attributes[1000], 0x00);
    const uint64_t loaded = g.worldRevision;

    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x17).u8(1))));
    g.siegeDrain();
    EXPECT_EQ(g.attributes[1000], 0x08);
    EXPECT_EQ(g.world.terrain.light.width, 2);
    EXPECT_EQ(g.world.terrain.attributes.cells, g.attributes);
    EXPECT_EQ(g.worldRevision, loaded + 1);
    g.siegeDrain();  // nothing new
    EXPECT_EQ(g.worldRevision, loaded + 1);

    // A later load of the castle map takes the siege files at once.
    g.mapNumber = -1;
    ASSERT_TRUE(g.loadMap());
    EXPECT_EQ(g.attributes[1000], 0x08);
}

// The castle map's two sets of files: attributes 0x00 under a 4 x 4 light
// map in peace, 0x08 under a 2 x 2 one while the siege runs.
void writeCastleFiles(GameRig& rig) {
    test::WorldFolder plain;
    plain.map = 30;
    plain.dir = test::testWorldDir(30);
    plain.encBase = "EncTerrain31";
    plain.layers = test::fullLayers(1);
    plain.attributes.assign(kGridCells, 0x00);
    plain.lightSide = 4;
    plain.lightRgba.assign(4 * 4 * 4, 200);
    test::writeWorldFolder(rig.root.path(), plain);
    test::WorldFolder siegeFiles = plain;
    siegeFiles.encBase = "EncTerrain312";
    siegeFiles.attributes.assign(kGridCells, 0x08);
    siegeFiles.writeObjects = false;
    siegeFiles.lightSide = 0;
    test::writeWorldFolder(rig.root.path(), siegeFiles);
    rig.root.write(plain.dir + "/TerrainLight2.OZT", test::solidOzt(2, {180, 60, 40, 255}));
}

// The castle map follows the siege's start and end notices in every world
// the hero enters: the world model counts the notices again from 0 after a
// return to the character list or a new game server's hello, and the game's
// own count follows it there. In the next world the castle's server sends
// the siege's state right behind the world entry, then ends the siege and
// starts it again.
TEST(SiegeDrain, TheCastleMapFollowsTheSiegeInEveryWorldTheHeroEnters) {
    struct Case {
        const char* name;
        std::function<bool(GameRig&)> resetWorld;
    };
    const Case cases[] = {
        {"a return to the character list",
         [](GameRig& rig) {
             rig.serverSends(test::leaveAnswerFrame());
             rig.steps(2);
             if (!rig.session.selectCharacter(rig.session.characterList.entries.front().name)) return false;
             rig.steps(2);
             return true;
         }},
        {"a new game server's hello", [](GameRig& rig) { return rig.enterWorld(); }},
    };
    for (const Case& c : cases) {
        GameRig rig;
        Game& g = rig.game;
        writeCastleFiles(rig);
        ASSERT_TRUE(rig.enterWorld()) << c.name;
        const auto siege = [&](bool on) {
            rig.serverSends(test::siegeFlagFrame(on));
            rig.steps(1);
        };
        const auto expectFiles = [&](const char* when, uint8_t attribute, int lightSide) {
            ASSERT_EQ(g.attributes.size(), kGridCells) << c.name << ", " << when;
            EXPECT_EQ(g.attributes[1000], attribute) << c.name << ", " << when;
            EXPECT_EQ(g.world.terrain.light.width, lightSide) << c.name << ", " << when;
        };
        rig.serverSends(test::joinedFrame(30, 100, 100));
        rig.steps(2);
        ASSERT_EQ(g.mapNumber, 30) << c.name;
        expectFiles("in peace", 0x00, 4);
        siege(true);
        expectFiles("at the siege's start", 0x08, 2);
        siege(false);
        expectFiles("at its end", 0x00, 4);
        siege(true);
        siege(false);
        ASSERT_EQ(siege::of(rig.session.world).terrainCounter, 4) << c.name;

        ASSERT_TRUE(c.resetWorld(rig)) << c.name;
        rig.serverSends(test::joinedFrame(30, 100, 100));
        rig.serverSends(test::siegeFlagFrame(true));
        rig.steps(2);
        ASSERT_EQ(g.mapNumber, 30) << c.name;
        ASSERT_EQ(siege::of(rig.session.world).terrainCounter, 1) << c.name << ": counted again from 0";
        expectFiles("entering the next world during its siege", 0x08, 2);
        siege(false);
        expectFiles("at the next siege's end", 0x00, 4);
        siege(true);
        expectFiles("at the next siege's start", 0x08, 2);
    }
}

// The siege starts after a peaceful re-entry on the castle map: one siege
// notice in the last world, the world left by either way, the hero back on
// the castle map in peace for a step, then the start. The game's count of
// the notices went with the last world, so the start swaps the files.
TEST(SiegeDrain, ASiegeThatStartsAfterAPeacefulReentrySwapsTheCastlesFiles) {
    for (const test::WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        GameRig rig;
        Game& g = rig.game;
        writeCastleFiles(rig);
        ASSERT_TRUE(rig.enterWorld());
        rig.serverSends(test::joinedFrame(30, 100, 100));
        rig.steps(2);
        rig.serverSends(test::siegeFlagFrame(true));
        rig.steps(1);
        ASSERT_EQ(g.attributes[1000], 0x08) << "the first world's siege";
        const std::vector<std::vector<uint8_t>> entry = {test::joinedFrame(30, 100, 100), test::siegeFlagFrame(false)};
        ASSERT_TRUE(way == test::WorldReset::NewHello ? rig.reconnectWorld(entry) : rig.reenterWorld(entry));
        rig.steps(1);
        ASSERT_EQ(g.mapNumber, 30);
        ASSERT_EQ(g.attributes.size(), kGridCells);
        EXPECT_EQ(g.attributes[1000], 0x00) << "in peace";
        rig.serverSends(test::siegeFlagFrame(true));
        rig.steps(1);
        EXPECT_EQ(g.attributes[1000], 0x08) << "at the siege's start";
        EXPECT_EQ(g.world.terrain.light.width, 2);
    }
}

// The hero's siege role follows its guild as the frames change it: a guild
// master on the castle map commands, and leaving the guild (0x53 result 1)
// or entering the map again with no guild yet named (F3 03) makes the hero
// a guildless player at once, not at the next guild frame.
TEST(SiegeRole, FollowsTheHerosGuildThroughALeaveAndAMapEntry) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    WorldState& w = rig.session.world;
    const auto hero = static_cast<uint16_t>(w.heroId & 0x7FFF);
    const auto enterCastle = [&] {
        rig.serverSends(c1Frame(Bytes().u8(0xF3).u8(0x03).u8(90).u8(100).u8(30).u8(0).zeros(46)));
        rig.steps(1);
    };
    const auto becomeMaster = [&] {
        rig.serverSends(test::c2Frame(Bytes().u8(0x65).u8(1).u32(10).u8(0x80).u8(0).u8(0).u16be(hero).zeros(3)));
        rig.steps(1);
    };
    const siege::State& s = siege::of(w);
    enterCastle();
    ASSERT_EQ(w.map, 30);
    becomeMaster();
    EXPECT_EQ(s.role, 2) << "a guild master on the castle map commands";

    rig.serverSends(c1Frame(Bytes().u8(0x53).u8(1)));
    rig.steps(1);
    EXPECT_EQ(s.role, 0) << "the hero left the guild";

    becomeMaster();
    ASSERT_EQ(s.role, 2);
    enterCastle();
    EXPECT_EQ(s.role, 0) << "a map entry clears the hero's guild until a guild frame names it again";
}

}  // namespace
}  // namespace ovira::client
