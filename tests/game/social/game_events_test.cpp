// The timed events through the game against the scripted server: the level
// tables, the entry requests with their tickets, the event frames' boxes and
// the event NPC window's code request.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/social/events.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/test_world.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using client::Game;
using client::PopupRequest;
using rules::LevelRange;
using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

struct EventRig {
    GameRig rig;
    Game& game = rig.game;
    WorldState& world = rig.session.world;

    EventRig() { EXPECT_TRUE(rig.enterWorld()); }
    void frame(const std::vector<uint8_t>& body) {
        const Frame f = test::c1Frame(test::Bytes().raw(body));
        game.eventPacket(f[2], f, 2);
    }
};

TEST(EventRules, LevelTables) {
    // Every castle and square for both columns, and the indices just
    // outside each table.
    struct Row {
        LevelRange others, lower;  // classes 0-2 and 5-7; classes 3 and 4
    };
    const Row castles[] = {
        {{15, 80}, {10, 60}},     {{81, 130}, {61, 110}},   {{131, 180}, {111, 160}}, {{181, 230}, {161, 210}},
        {{231, 280}, {211, 260}}, {{281, 330}, {261, 310}}, {{331, 99999}, {311, 99999}},
    };
    const Row squares[] = {
        {{15, 130}, {15, 110}},   {{131, 180}, {111, 160}}, {{181, 230}, {161, 210}},
        {{231, 280}, {211, 260}}, {{281, 330}, {261, 310}}, {{331, 99999}, {311, 99999}},
    };
    for (size_t i = 0; i < std::size(castles); ++i) {
        const auto castle = static_cast<int32_t>(i);
        EXPECT_EQ(rules::cidadelaLevels(castle, false), castles[i].others) << "castle " << i + 1;
        EXPECT_EQ(rules::cidadelaLevels(castle, true), castles[i].lower) << "castle " << i + 1;
    }
    for (size_t i = 0; i < std::size(squares); ++i) {
        const auto square = static_cast<int32_t>(i);
        EXPECT_EQ(rules::abismoLevels(square, false), squares[i].others) << "square " << i + 1;
        EXPECT_EQ(rules::abismoLevels(square, true), squares[i].lower) << "square " << i + 1;
    }
    for (const bool lower : {false, true}) {
        EXPECT_EQ(rules::cidadelaLevels(-1, lower), (LevelRange{}));
        EXPECT_EQ(rules::cidadelaLevels(7, lower), (LevelRange{}));
        EXPECT_EQ(rules::abismoLevels(-1, lower), (LevelRange{}));
        EXPECT_EQ(rules::abismoLevels(6, lower), (LevelRange{}));
    }
}

// The event a map belongs to: 1 for maps 9 and 32, 2 for 11 to 17, 3 for
// 18 to 23, none elsewhere; each limit on both sides.
TEST(EventRules, TheEventOfAMap) {
    const std::pair<int32_t, int32_t> cases[] = {{8, 0},  {9, 1},  {10, 0}, {31, 0}, {32, 1}, {33, 0},
                                                 {11, 2}, {17, 2}, {18, 3}, {23, 3}, {24, 0}, {0, 0}};
    for (const auto& [map, event] : cases) EXPECT_EQ(rules::eventOfMap(map), event) << "map " << map;
}

TEST(EventRules, FillFormatArgs) {
    using client::fillFormatArgs;
    EXPECT_EQ(fillFormatArgs("%d e %d", {"5"}), "5 e %d");
    EXPECT_EQ(fillFormatArgs("cem%", {"5"}), "cem%");
    EXPECT_EQ(fillFormatArgs("%02d:%s %x", {"7", "b", "c"}), "7:b %x");
    EXPECT_EQ(fillFormatArgs("%%d", {"1"}), "%1");
}

TEST(GameEvents, CidadelaEntryWithTickets) {
    EventRig r;
    r.world.windowKind = kWindowCidadela;
    r.world.level = 400;
    // Castle 7 takes a level-6 ticket when it has no level-7 one.
    r.world.inventory[20] = makeItem(434, 6, 1);
    EXPECT_EQ(r.game.enterCidadela(6), 2);
    EXPECT_EQ(r.rig.framesWithHead(0x9A), (std::vector<Frame>{{0xC1, 0x05, 0x9A, 7, 20}}));
    // Castle 5 does not.
    r.world.level = 250;
    EXPECT_EQ(r.game.enterCidadela(4), 1);
    EXPECT_EQ(r.game.worldLife.popupQueue.back(), (PopupRequest{138, {"Ingresso inválido"}, -1}));
    // Out of its range nothing happens; another window kind, neither.
    r.world.level = 90;
    EXPECT_EQ(r.game.enterCidadela(0), 0);
    r.world.windowKind = kWindowNone;
    r.world.level = 400;
    EXPECT_EQ(r.game.enterCidadela(6), 0);
    EXPECT_EQ(r.rig.framesWithHead(0x9A).size(), 1u);
}

TEST(GameEvents, AbismoEntryAndRefusals) {
    EventRig r;
    r.world.windowKind = kWindowAbismo;
    r.world.level = 150;
    r.world.inventory[30] = makeItem(467, 3, 1);
    EXPECT_EQ(r.game.enterAbismo(1), 1);  // a level-3 invitation serves only square 3
    EXPECT_EQ(r.game.enterAbismo(2), 3);  // below square 3's range
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "Se quiser continuar vivo, escolha outro nível do Vadar Uzarid.");
    r.world.level = 200;
    EXPECT_EQ(r.game.enterAbismo(2), 2);
    EXPECT_EQ(r.rig.framesWithHead(0x90), (std::vector<Frame>{{0xC1, 0x05, 0x90, 2, 30}}));
    r.world.level = 400;
    EXPECT_EQ(r.game.enterAbismo(0), 3);
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "Você se subestima. Escolha outro nível do Vadar Uzarid.");
}

TEST(GameEvents, OpeningNotices) {
    EventRig r;
    r.frame({0x91, 4, 1, 7, 44});  // 300 minutes
    EXPECT_EQ(r.game.worldLife.popupQueue.back(),
              (PopupRequest{154, {"5 Horas Faltam 0 minutos para a abertura de Dedez Avovuv."}, -1}));
    r.frame({0x91, 4, 0, 9, 0});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines,
              (std::vector<std::string>{"Você já pode entrar em Dedez Avovuv .", "Castle Dedez Avovuv [9/100]"}));
    r.frame({0x91, 1, 250});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "O Vadar Uzarid abrirá em -6 minutos");
    r.frame({0x91, 2, 5});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], " Faltam 5 minutos para a abertura de Didav Erozuv.");
    const size_t boxes = r.game.worldLife.popupQueue.size();
    r.frame({0x91, 4, 1, 7});  // short for kind 4
    r.frame({0x91, 3, 1});
    EXPECT_EQ(r.game.worldLife.popupQueue.size(), boxes);
}

TEST(GameEvents, EntryResults) {
    EventRig r;
    const int32_t sync = r.game.windowSyncCount;
    r.frame({0x9A, 7});
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    EXPECT_EQ(r.game.windowSyncCount, sync + 1);
    r.frame({0x9A, 5});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "Capacidade máxima de Didav Erozuv atingida. O máximo é 10 .");
    r.frame({0xAF, 0, 1});
    EXPECT_EQ(r.game.windowSyncCount, sync + 2);
    r.frame({0xAF, 1, 7});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "Você não tem Zen suficiente");
    r.frame({0x90, 2});
    EXPECT_EQ(r.game.worldLife.popupQueue.back().lines[0], "O Vadar Uzarid já fechou! Você chegou tarde.");
    // Code results without a text table carry an empty line.
    r.frame({0x9D, 5});
    EXPECT_EQ(r.game.worldLife.popupQueue.back(), (PopupRequest{138, {""}, -1}));
}

// Every entry result of both castles' frames, with the results just
// outside the table; an empty text queues no box, yet the window is told.
TEST(GameEvents, EntryResultTextsOfBothCastles) {
    const std::string tooLow = "Você se subestima. Escolha outro nível do Vadar Uzarid.";
    const std::string tooHigh = "Se quiser continuar vivo, escolha outro nível do Vadar Uzarid.";
    struct Case {
        uint8_t result;
        std::string didav, dedez;  // the box's line, "" for none
    };
    const Case cases[] = {
        {0, "", ""},
        {1, "Ingresso inválido", "Ingresso inválido"},
        {2, "O tempo de entrada em Didav Erozuv acabou.", "O tempo de entrada em Dedez Avovuv acabou."},
        {3, tooLow, tooLow},
        {4, tooHigh, tooHigh},
        {5, "Capacidade máxima de Didav Erozuv atingida. O máximo é 10 .",
         "Capacidade máxima de Dedez Avovuv atingida. O máximo é 100 ."},
        {6, "Você não pode entrar aqui mais de 6 vezes por dia.", "Você não pode entrar aqui mais de 6 vezes por dia."},
        {7, "", "Você não tem Zen suficiente"},
        // The first castle's frame also speaks for the second.
        {8, "O tempo de entrada em Dedez Avovuv acabou.", ""},
        {9, "Capacidade máxima de Dedez Avovuv atingida. O máximo é 100 .", ""},
        {10, "", ""},
    };
    EventRig r;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        for (const bool didav : {true, false}) {
            r.game.worldLife.popupQueue.clear();
            const int32_t sync = r.game.windowSyncCount;
            if (didav) {
                r.frame({0x9A, c.result});
            } else {
                r.frame({0xAF, 1, c.result});
            }
            EXPECT_EQ(r.game.windowSyncCount, sync + 1);
            const std::string& line = didav ? c.didav : c.dedez;
            if (line.empty()) {
                EXPECT_TRUE(r.game.worldLife.popupQueue.empty()) << (didav ? "9A" : "AF");
            } else {
                ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u) << (didav ? "9A" : "AF");
                EXPECT_EQ(r.game.worldLife.popupQueue.back(), (PopupRequest{138, {line}, -1}));
            }
        }
    }
}

TEST(GameEvents, CodeRequestAndChips) {
    EventRig r;
    r.world.dialogMode = 3;
    ASSERT_TRUE(r.game.ticketExchange("AB12C"));
    EXPECT_EQ(r.rig.framesWithHead(0x9D),
              (std::vector<Frame>{{0xC1, 0x12, 0x9D, 'A', 'B', '1', '2', 0, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    r.world.dialogMode = 2;
    r.world.inventory[12] = makeItem(469, 0, 1);
    r.world.inventory[40] = makeItem(469, 1, 1);
    r.world.inventory[75] = makeItem(469, 0, 1);
    ASSERT_TRUE(r.game.eventChipRegister());
    EXPECT_EQ(r.rig.framesWithHead(0x95), (std::vector<Frame>{{0xC1, 0x05, 0x95, 2, 28}}));
    // The stone exchange belongs to the kind-4 window only.
    EXPECT_FALSE(r.game.luckyNumberSubmit());
    r.world.dialogMode = 4;
    ASSERT_TRUE(r.game.luckyNumberSubmit());
    EXPECT_EQ(r.rig.framesWithHead(0x98), (std::vector<Frame>{{0xC1, 0x04, 0x98, 0x01}}));
    r.game.eventChipClose();
    r.game.eventChipClose();
    EXPECT_EQ(r.rig.framesWithHead(0x97).size(), 1u);
}

TEST(GameEvents, ACodeNeedsABagCellNoItemCovers) {
    EventRig r;
    r.world.dialogMode = 3;
    // Sixteen 2 x 2 items fill the bag while only sixteen of its cells hold a key.
    r.rig.catalog.itemIds[224] = {224, 8, 0, "", 2, 2, -1, -1};
    for (int32_t row = 0; row < 8; row += 2)
        for (int32_t column = 0; column < 8; column += 2) r.world.inventory[12 + column + 8 * row] = makeItem(224);
    EXPECT_FALSE(r.game.ticketExchange("AB12C"));
    EXPECT_TRUE(r.rig.framesWithHead(0x9D).empty());
    // One item less leaves room.
    r.world.inventory.erase(12);
    EXPECT_TRUE(r.game.ticketExchange("AB12C"));
    EXPECT_EQ(r.rig.framesWithHead(0x9D).size(), 1u);
}

TEST(GameEvents, TheCastleFrameRunsOnlyOnTheMapItsObjectsWereBuiltFor) {
    test::GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(34, 90));
    Game& g = rig.game;
    // What the frame started, from the game's own lists.
    g.jointList = {};
    g.particlePool.clear();
    const auto joints = [&g] { return test::liveJoints(g); };
    const auto particles = [&g] { return test::liveParticles(g); };
    // A sparking object beside the hero and one far out of view.
    gfx::Placed near, far;
    near.type = far.type = 3;
    near.position = g.heroActor()->position();
    far.position = {20000, 20000, 0};
    near.model = gfx::translation(near.position);
    far.model = gfx::translation(far.position);
    g.world.placed = {near, far};
    g.loadedMap.objectFx.assign(2, gfx::mapfx::ObjectFx{gfx::mapfx::kObjectShown, 10, 1});
    g.loadedMap.castle.stage = 0;
    // The camera looks at the hero, as it follows it.
    g.camera.freeMode = false;
    g.camera.target = near.position;
    g.mapNumber = 18;
    g.loadedMap.objectFxMap = 19;
    g.chaosFrame();
    EXPECT_TRUE(joints().empty());
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(g.loadedMap.objectFx[0].counter, 10);

    g.loadedMap.objectFxMap = 18;
    g.chaosFrame();
    ASSERT_EQ(joints().size(), 1u);
    EXPECT_EQ(joints()[0].kind, 1557);
    EXPECT_NEAR(joints()[0].head.x, near.position.x, 5.0f);  // the bolt strikes within five of it
    EXPECT_EQ(g.loadedMap.objectFx[0].counter, 9);
    EXPECT_EQ(g.loadedMap.objectFx[1].counter, 10);
    // The outer ring in view smokes; nothing else does.
    ASSERT_FALSE(particles().empty());
    for (const gfx::PoolParticle& p : particles()) {
        EXPECT_EQ(p.type, 1526);
        EXPECT_GE(p.origin.x, 2300 - 15);
        EXPECT_LE(p.origin.x, 4500 + 15);
    }
}

TEST(GameEvents, ACastleMapStartsItsObjectStatesWhenItLoads) {
    GameRig rig;
    Game& g = rig.game;
    test::WorldFolder castleMap;
    castleMap.map = 18;
    castleMap.dir = test::testWorldDir(18);
    castleMap.encBase = "EncTerrain" + std::to_string(data::worldFolderNumber(18));
    castleMap.layers = test::fullLayers(1);
    // In file order: a pillar two blocks east, a floor piece one block north
    // that a late stage brings, and a wall in the first block.
    castleMap.objects.objects = {{3, {3300, 100, 40}, {}, 1.0f},
                                 {19, {100, 1700, 55}, {}, 1.0f},
                                 {2, {100, 100, 0}, {}, 1.0f}};
    test::writeWorldFolder(rig.root, castleMap);
    rig.session.world.map = 18;
    ASSERT_TRUE(g.loadMap());
    ASSERT_EQ(g.world.placed.size(), 3u);
    EXPECT_EQ(g.loadedMap.objectFxMap, 18);
    ASSERT_EQ(g.loadedMap.objectFx.size(), 3u);
    EXPECT_EQ(g.loadedMap.objectFx[0].state, gfx::mapfx::kObjectShown);
    EXPECT_FLOAT_EQ(g.loadedMap.objectFx[0].baseZ, 40.0f);
    EXPECT_FLOAT_EQ(g.loadedMap.objectFx[0].z, 40.0f);
    EXPECT_EQ(g.loadedMap.objectFx[1].state, gfx::mapfx::kObjectGone);  // not there before its stage
    EXPECT_FLOAT_EQ(g.loadedMap.objectFx[1].baseZ, 55.0f);
    // Blocks of 16 x 16 tiles, 16 x block x + block y: the wall (0), the
    // floor piece (1), the pillar (32).
    EXPECT_EQ(g.mapObjectOrder(), (std::vector<int32_t>{2, 1, 0}));

    // The castle frame now runs on the map it loaded: the scene hides the
    // floor piece and shows the others.
    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.objectVisibility, (std::vector<uint8_t>{1, 0, 1}));
}

}  // namespace
}  // namespace ovira
