// The demo server behind a real session: the session takes its sockets from
// the server's factory and feeds the server through its send tap; the tests
// drive the session only through its own operations and its pump, and read
// what the client learnt from the session's world state.
#include "data/appearance.h"
#include "data/content_catalog.h"
#include "data/data_roots.h"
#include "demo/demo_list.h"
#include "demo/demo_server.h"
#include "game/game.h"

#include "net/session.h"
#include "net/requests.h"
#include "demo_requests.h"
#include "support/bytes.h"
#include "support/test_keys.h"
#include "support/table_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ovira::ConnState;
using ovira::Session;
using ovira::WorldState;
using ovira::client::DemoConfig;
using ovira::client::DemoListEntry;
using ovira::client::DemoServer;
using ovira::client::kDemoHost;
using ovira::test::toHex;
namespace demo = ovira::test::demo;

namespace {

constexpr uint16_t kCsPort = 44405;
constexpr uint16_t kGsPort = 55901;
constexpr int kHero = DemoServer::kOwnIndex;

// A session on the demo server's sockets, with a clock of its own so the
// keepalive never depends on real time. The server outlives the session.
struct DemoSession {
    explicit DemoSession(DemoConfig config, int extendedClient = 0)
        : server(std::move(config)),
          keys(ovira::test::makeKeyRing(11).client),
          session("ovira", &keys, sessionConfig(extendedClient), nullptr, server.factory()) {
        server.attach(session);
    }

    ovira::SessionConfig sessionConfig(int extendedClient) {
        ovira::SessionConfig config;
        config.identity.extended = extendedClient;
        config.clock = [this] { return now; };
        config.tickSource = [] { return 0x00C0FFEEu; };
        return config;
    }

    // Reads until the demo socket has nothing more queued.
    void pump() {
        for (int i = 0; i < 64 && ovira::pumpSession(session) > 0; ++i) {
        }
    }

    std::vector<std::string> received() {
        std::vector<std::string> out;
        for (const ovira::RxPacket& frame : session.takeReceived()) out.push_back(toHex(frame.bytes));
        return out;
    }

    // From idle to the world the way a player walks it: the server list
    // (with the connect server), login, character list, the first character.
    void enterWorld() {
        if (server.config().connectServer) {
            ASSERT_TRUE(session.connect(std::string(kDemoHost), kCsPort));
            pump();
            ASSERT_EQ(session.state, ConnState::CsList);
            ASSERT_FALSE(session.serverList.empty());
            ASSERT_TRUE(session.send(ovira::proto::buildServerSelect(session.serverList.front().serverId)));
        } else {
            ASSERT_TRUE(session.connectGameServer(std::string(kDemoHost), kGsPort));
        }
        pump();
        ASSERT_EQ(session.state, ConnState::GsHello);
        ASSERT_TRUE(session.login("conta", "senha"));
        pump();
        ASSERT_EQ(session.state, ConnState::LoggedIn);
        ASSERT_TRUE(session.requestCharacterList());
        pump();
        ASSERT_EQ(session.state, ConnState::CharList);
        ASSERT_FALSE(session.characterList.entries.empty());
        ASSERT_TRUE(session.selectCharacter(session.characterList.entries.front().name));
        pump();
        ASSERT_EQ(session.state, ConnState::InWorld);
    }

    const WorldState& world() const { return session.world; }

    DemoServer server;
    ovira::CipherKeys keys;
    int64_t now = 1000;
    Session session;
};

bool contains(const std::vector<std::string>& frames, const std::string& frame) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

}  // namespace

TEST(DemoSessionTest, AttachArmsTheDialogueLiftsPlainRejectAndTapsSends) {
    DemoConfig config;
    config.connectServer = true;
    DemoServer server(config);
    Session session("ovira", nullptr, ovira::SessionConfig{}, nullptr, server.factory());
    ASSERT_TRUE(session.config.rejectPlain);
    EXPECT_FALSE(server.connectServerPending());

    server.attach(session);
    EXPECT_TRUE(server.connectServerPending());
    EXPECT_FALSE(session.config.rejectPlain);
    ASSERT_TRUE(session.connect(std::string(kDemoHost), kCsPort));
    EXPECT_EQ(server.socket(), session.socket());

    // A packet the session sends reaches the server through the tap: the
    // server-address answer disarms the connect-server dialogue.
    session.takeReceived();
    ASSERT_TRUE(session.send(ovira::proto::buildServerSelect(0)));
    EXPECT_FALSE(server.connectServerPending());
}

TEST(DemoSessionTest, ConnectServerDialogueThenTheWelcomeOnTheSecondSocket) {
    DemoConfig config;
    config.connectServer = true;
    DemoSession demo(config);
    ASSERT_TRUE(demo.session.connect(std::string(kDemoHost), kCsPort));
    demo.pump();
    // The session asks for names and list on the hello; only the list is answered.
    EXPECT_EQ(demo.received(),
              (std::vector<std::string>{
                  "C1 04 00 01",
                  "C2 00 1F F4 06 00 06 00 00 17 00 01 00 3D 00 02 00 64 00 14 00 08 00 15 00 A8 00 28 00 4D 00"}));
    EXPECT_EQ(demo.session.state, ConnState::CsList);
    ASSERT_EQ(demo.session.serverList.size(), 6u);
    EXPECT_EQ(demo.session.serverList[3].serverId, 20);
    EXPECT_EQ(demo.session.serverList[3].load, 8);

    ASSERT_TRUE(demo.session.send(ovira::proto::buildServerSelect(20)));
    demo.pump();
    // The address answer was read from the first socket (the session keeps
    // what it had queued when it opens the next); the second one greets.
    EXPECT_EQ(demo.received(), (std::vector<std::string>{
                                   "C1 16 F4 03 64 65 6D 6F 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
                                   "C1 0C F1 00 01 19 03 31 30 34 34 32"}));
    EXPECT_EQ(demo.session.gameServerHost, kDemoHost);
    EXPECT_EQ(demo.session.gameServerPort, 0);
    EXPECT_EQ(demo.server.socket(), demo.session.socket());
    EXPECT_FALSE(demo.server.connectServerPending());
    EXPECT_EQ(demo.session.state, ConnState::GsHello);
    EXPECT_EQ(demo.session.connectionLife.hello.ownIndex, kHero);
    EXPECT_EQ(demo.session.connectionLife.hello.version, "10442");
}

TEST(DemoSessionTest, RegistrationThenLoginWithTheRegisteredAccount) {
    DemoConfig config;
    config.connectServer = true;
    DemoSession demo(config);
    ASSERT_TRUE(demo.session.connect(std::string(kDemoHost), kCsPort));
    demo.pump();

    struct Case {
        uint8_t action;
        const char* password;
        int result;
    };
    // Register, register again, check with a wrong password, an unknown action.
    const Case cases[] = {{2, "segredo", 0}, {2, "outra", 6}, {1, "outra", 1}, {1, "segredo", 0}, {9, "segredo", 5}};
    for (const Case& c : cases) {
        ASSERT_TRUE(demo.session.send(demo::accountRequest(c.action, "ana", c.password)));
        demo.pump();
        EXPECT_EQ(demo.session.accountResult.op, c.action);
        EXPECT_EQ(demo.session.accountResult.result, c.result) << int(c.action) << " " << c.password;
    }
    EXPECT_EQ(demo.session.accountResultCount, 5);

    ASSERT_TRUE(demo.session.send(ovira::proto::buildServerSelect(0)));
    demo.pump();
    ASSERT_EQ(demo.session.state, ConnState::GsHello);
    ASSERT_TRUE(demo.session.login("ana", "outra"));
    demo.pump();
    EXPECT_EQ(demo.session.loginResult, 0);
    EXPECT_EQ(demo.session.state, ConnState::GsHello);
    EXPECT_TRUE(demo.server.connectServerPending());  // the next connection is the connect server again
    ASSERT_TRUE(demo.session.login("ana", "segredo"));
    demo.pump();
    EXPECT_EQ(demo.session.loginResult, 1);
    EXPECT_EQ(demo.session.state, ConnState::LoggedIn);
}

// The character list shows the figure with the run's equipment at its
// levels: another blade at +9 and no buckler in the hands, an armour of
// another index at +13 (the highest step), the helm left plain; without
// equipment given, the blade (+3) and the buckler, plain.
TEST(DemoSessionTest, TheCharacterListShowsTheRunsEquipmentAtItsLevels) {
    struct Case {
        const char* what;
        std::vector<DemoListEntry> equipment;
        int32_t right, left, armour, rightLevel, armourLevel;
    };
    const Case cases[] = {
        {"the run's equipment", {{0, 4, 9}, {1, -1}, {3, 8 * 32 + 17, 15}}, 4, -1, 17, 9, 13},
        {"the starting equipment", {}, 3, 192, 0, 3, 0},
    };
    for (const Case& c : cases) {
        DemoConfig config;
        config.equipment = c.equipment;
        DemoSession demo(config);
        ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
        ASSERT_EQ(demo.session.characterList.entries.size(), 1u) << c.what;
        const ovira::client::Appearance a = ovira::client::decodeAppearance(demo.session.characterList.entries[0].appearance);
        EXPECT_EQ(a.rightHand, c.right) << c.what;
        EXPECT_EQ(a.leftHand, c.left) << c.what;
        EXPECT_EQ(a.armour, c.armour) << c.what;
        EXPECT_EQ(a.helm, 0) << c.what;
        EXPECT_EQ(a.rightLevel, c.rightLevel) << c.what;
        EXPECT_EQ(a.armourLevel, c.armourLevel) << c.what;
        EXPECT_EQ(a.helmLevel, 0) << c.what;
        EXPECT_EQ(a.wings, -1) << c.what;
        EXPECT_EQ(a.pet, -1) << c.what;
    }
}

TEST(DemoSessionTest, FromIdleToTheWorldTheConfigurationDescribes) {
    DemoConfig config;
    config.connectServer = true;
    config.map = 7;
    config.x = 40;
    config.y = 50;
    config.heroName = "Heroina";
    config.heroLevel = 321;
    config.classLimit = 2;
    config.monsterCount = 4;
    config.monsterClass = 9;
    config.sendSkills = true;
    config.weather = 0x13;
    config.ground = {{0, 200, 2, 0, 0}};
    DemoSession demo(config);
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());

    ASSERT_EQ(demo.session.characterList.entries.size(), 1u);
    EXPECT_EQ(demo.session.characterList.entries[0].name, "Heroina");
    EXPECT_EQ(demo.session.characterList.entries[0].level, 321);
    EXPECT_EQ(demo.session.characterList.classLimit, 2);
    EXPECT_EQ(demo.session.selectedCharacter, "Heroina");

    const WorldState& w = demo.world();
    EXPECT_EQ(w.heroId, kHero);
    EXPECT_EQ(w.map, 7);
    EXPECT_EQ(w.x, 40);
    EXPECT_EQ(w.y, 50);
    EXPECT_EQ(w.money, 500000);
    EXPECT_EQ(w.experience, 1800000);
    EXPECT_EQ(w.strength, 280);
    EXPECT_EQ(w.life, 1900);
    EXPECT_EQ(w.maxLife, 2400);
    EXPECT_EQ(w.rainIntensity, 3 * 6);
    EXPECT_EQ(w.malformedFrames, 0);

    // The starting items, slot for slot.
    std::vector<std::pair<int, int>> inventory;
    for (const auto& [slot, item] : w.inventory) inventory.emplace_back(slot, item.index);
    EXPECT_EQ(inventory, (std::vector<std::pair<int, int>>{
                             {0, 3}, {1, 192}, {2, 224}, {3, 256}, {4, 288}, {5, 320},
                             {6, 352}, {12, 451}, {13, 451}, {20, 33}, {22, 480}}));
    EXPECT_EQ(w.inventory.at(0).level, 3);
    EXPECT_EQ(w.inventory.at(20).level, 1);

    ASSERT_EQ(w.skills.size(), 8u);  // the default list of class 1
    EXPECT_EQ(w.skills.front().skill, 19);
    EXPECT_EQ(w.skills.back().skill, 43);

    struct Seen {
        int id, kind, cls, x, y;
    };
    const Seen seen[] = {
        {100, 1, 9, 42, 48},  {101, 1, 9, 44, 48},  {102, 1, 9, 46, 48}, {103, 1, 9, 43, 51},
        {66, 2, 251, 36, 51}, {61, 2, 253, 37, 47}, {77, 0, 0x40, 41, 53},
    };
    EXPECT_EQ(w.viewport.size(), std::size(seen));
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.id);
        auto it = w.viewport.find(s.id);
        ASSERT_NE(it, w.viewport.end());
        EXPECT_EQ(it->second.kind, s.kind);
        EXPECT_EQ(it->second.cls, s.cls);
        EXPECT_EQ(it->second.x, s.x);
        EXPECT_EQ(it->second.y, s.y);
    }
    EXPECT_EQ(w.viewport.at(77).name, "Jandiro");

    ASSERT_EQ(w.groundItems.size(), 1u);
    const ovira::GroundItem& g = w.groundItems.begin()->second;
    EXPECT_EQ(g.id, 104);
    EXPECT_EQ(g.x, 39);
    EXPECT_EQ(g.y, 51);
    EXPECT_EQ(g.item.index, 200);
    EXPECT_EQ(g.item.level, 2);
}

// The ground list's count is one byte: a list past 255 items is split so the
// client keeps every item, up to as many as it keeps at all.
TEST(DemoSessionTest, EveryGroundItemReachesTheClientPastTheOneByteCount) {
    for (size_t count : {size_t{255}, size_t{256}, size_t{300}, WorldState::kGroundItemsKept}) {
        SCOPED_TRACE(count);
        DemoConfig config;
        config.ground.assign(count, DemoListEntry{0, 451, 0, 0, 0});
        DemoSession demo(config);
        ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
        EXPECT_EQ(demo.world().groundItems.size(), count);
        EXPECT_EQ(demo.world().malformedFrames, 0);
    }
}

// The demo server sends no extension frame that keeps the bag, the money,
// the vitals, the experience or the map: offered any bit that would hand
// one of those to such frames, it leaves that bit out of its grant, and the
// classic frames fill and change them (the start bag, a move, the map).
TEST(DemoSessionTest, AnOfferedOwningBitIsNotGrantedAndTheClassicFramesHold) {
    const struct {
        uint32_t offered, granted;
    } cases[] = {{0x1, 0}, {0x8801, 0x8800}, {0xFFFF, 0xFFB0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        DemoConfig config;
        config.extFlags = c.offered;
        DemoSession demo(config, 1);
        ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
        EXPECT_EQ(demo.server.negotiatedFlags(), c.granted);
        EXPECT_EQ(demo.session.connectionLife.grant.flags, c.granted);
        EXPECT_EQ(demo.world().map, demo.server.map());
        ASSERT_EQ(demo.world().inventory.count(12), 1u) << "the start bag";
        const ovira::Item potion = demo.world().inventory.at(12);
        ASSERT_TRUE(demo.session.moveItem(0, 12, potion, 0, 50));
        demo.pump();
        EXPECT_EQ(demo.world().inventory.count(12), 0u);
        ASSERT_EQ(demo.world().inventory.count(50), 1u) << "the move holds";
        EXPECT_EQ(demo.world().inventory.at(50).index, potion.index);
    }
}

TEST(DemoSessionTest, ScriptHooksReachTheWorldStateOfAnExtendedClient) {
    DemoConfig config;
    config.x = 100;
    config.y = 90;
    config.extFlags = 0x2000 | 0x4000 | 0x200;
    DemoSession demo(config, 1);
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    EXPECT_EQ(demo.session.connectionLife.grant.flags, 0x6200u);
    EXPECT_EQ(demo.server.negotiatedFlags(), 0x6200u);
    demo.received();

    const int boss = demo.server.spawnBoss(44);
    demo.pump();
    ASSERT_EQ(demo.world().viewport.count(boss), 1u);
    const ovira::ViewportObject& seen = demo.world().viewport.at(boss);
    EXPECT_EQ(seen.cls, 44);
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.x, 103);
    EXPECT_EQ(seen.y, 89);

    demo.server.bossSkill(9, 0, 1, 2, 3);
    demo.pump();
    EXPECT_EQ(demo.world().skillUseCount, 1);

    demo.server.setEffectState(-2, 0x500000001ull);
    demo.pump();
    EXPECT_EQ(demo.world().stuns.at(static_cast<uint16_t>(boss)), 0x500000001ll);
    demo.server.setEffectState(-2, 0);
    demo.pump();
    EXPECT_EQ(demo.world().stuns.count(static_cast<uint16_t>(boss)), 0u);
    EXPECT_EQ(demo.world().stunCount, 2);

    demo.received();
    demo.server.setBuffs(-1, 0x5);
    demo.server.setBuffs(-1, 0x4);
    demo.pump();
    EXPECT_EQ(demo.received(), (std::vector<std::string>{"C1 0A 07 01 05 00 00 00 19 03", "C1 06 1B 01 19 03"}));

    // Another class replaces the boss: the old one leaves the view.
    const int second = demo.server.spawnBoss(45);
    demo.pump();
    EXPECT_NE(second, boss);
    EXPECT_EQ(demo.world().viewport.count(boss), 0u);
    EXPECT_EQ(demo.world().viewport.at(second).cls, 45);
    EXPECT_EQ(demo.world().malformedFrames, 0);
}

TEST(DemoSessionTest, ClassicBossFramesAreNotRefusedAsPlain) {
    DemoSession demo(DemoConfig{});
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    const int boss = demo.server.spawnBoss(44);
    demo.pump();
    EXPECT_EQ(demo.world().viewport.at(boss).direction, 0x5);
    demo.received();

    // The hero stands left of the boss: the boss turns to direction 7.
    demo.server.bossSkill(0);
    demo.pump();
    EXPECT_EQ(demo.world().viewport.at(boss).direction, 7);
    // A plain skill frame reaches the client, where a session that still
    // refused plain frames would have answered it with a refusal.
    demo.server.bossSkill(0, 5);
    demo.server.showSkill(-3, 12);
    demo.pump();
    const std::vector<std::string> frames = demo.received();
    EXPECT_TRUE(contains(frames, "C1 08 19 05 00 6A 99 03"));
    EXPECT_TRUE(contains(frames, "C1 08 19 0C 00 4D 80 4D"));
    EXPECT_EQ(frames.size(), 3u);
}

TEST(DemoSessionTest, WorldRequestsThroughTheSessionReachTheWorldState) {
    DemoSession demo(DemoConfig{});
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    int drop = -1;

    struct Step {
        const char* name;
        std::function<void(DemoSession&)> act;
        std::function<void(const WorldState&)> check;
    };
    const Step steps[] = {
        {"walk", [](DemoSession& d) { d.session.send(demo::walk(130, 134, {3, 3, 5}, 2)); },
         [](const WorldState& w) {
             EXPECT_EQ(w.x, 132);
             EXPECT_EQ(w.y, 135);
             EXPECT_EQ(w.direction, 2);
         }},
        {"attack until the kill",
         [](DemoSession& d) {
             for (int i = 0; i < 4 && !d.world().deadIds.count(100); ++i) {
                 d.session.send(demo::attack(100, 3));
                 d.pump();
             }
         },
         [&drop](const WorldState& w) {
             EXPECT_EQ(w.deadIds.count(100), 1u);
             EXPECT_EQ(w.viewport.count(100), 0u);
             EXPECT_EQ(w.experience, 1800000 + 120);
             ASSERT_EQ(w.groundItems.size(), 1u);
             const ovira::GroundItem& g = w.groundItems.begin()->second;
             EXPECT_EQ(g.id, 106);
             EXPECT_EQ(g.item.index, 451);
             EXPECT_EQ(g.x, 132);
             EXPECT_EQ(g.y, 132);
             drop = g.id;
         }},
        {"pick up the drop", [&drop](DemoSession& d) { d.session.send(demo::pickUp(static_cast<uint16_t>(drop))); },
         [](const WorldState& w) {
             EXPECT_TRUE(w.groundItems.empty());
             ASSERT_EQ(w.inventory.count(14), 1u);
             EXPECT_EQ(w.inventory.at(14).index, 451);
         }},
        {"talk to the shop", [](DemoSession& d) { d.session.send(demo::talk(66)); },
         [](const WorldState& w) {
             EXPECT_EQ(w.windowKind, ovira::kWindowShop);
             ASSERT_EQ(w.npcList.size(), 6u);
             EXPECT_EQ(w.npcList[5].slot, 6);
             EXPECT_EQ(w.npcList[5].item.index, 193);
         }},
        {"buy", [](DemoSession& d) { d.session.send(demo::buy(4)); },
         [](const WorldState& w) {
             EXPECT_EQ(w.buyResultSlot, 15);
             ASSERT_EQ(w.inventory.count(15), 1u);
             EXPECT_EQ(w.inventory.at(15).index, 257);  // the jerkin the list shows at cell 4
             EXPECT_EQ(w.money, 500000 - 1200);
         }},
        {"sell", [](DemoSession& d) { d.session.sellItem(15); },
         [](const WorldState& w) {
             EXPECT_EQ(w.money, 500000 - 1200 + 300);
             EXPECT_EQ(w.inventory.count(15), 0u);
         }},
        {"chat", [](DemoSession& d) { d.session.send(demo::chat("DemoKnight", "ola mundo")); },
         [](const WorldState& w) {
             ASSERT_FALSE(w.messages.empty());
             EXPECT_EQ(w.messages.back().name, "DemoKnight");
             EXPECT_EQ(w.messages.back().text, "ola mundo");
         }},
        {"close the window", [](DemoSession& d) { d.session.send(ovira::TxPacket({0xC1, 0x03, 0x31})); },
         [](const WorldState& w) {
             EXPECT_EQ(w.windowKind, ovira::kWindowNone);
             EXPECT_TRUE(w.npcList.empty());
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(demo);
        demo.pump();
        s.check(demo.world());
    }
    EXPECT_EQ(demo.world().malformedFrames, 0);
    EXPECT_EQ(demo.session.state, ConnState::InWorld);
}

namespace {

// Back to the character list and in again with the same character.
void enterAgain(DemoSession& demo) {
    ASSERT_TRUE(demo.session.logout(1));
    demo.pump();
    ASSERT_TRUE(demo.session.requestCharacterList());
    demo.pump();
    ASSERT_TRUE(demo.session.selectCharacter(demo.session.characterList.entries.front().name));
    demo.pump();
    ASSERT_EQ(demo.session.state, ConnState::InWorld);
}

}  // namespace

// An item goes whole wherever it is moved: a +20 blade and an item of a code
// past the five-byte form's, carried from the bag into each place the demo
// keeps and back, are read by the client as they are there, back in the
// bag, and in the bag of the next world entry.
TEST(DemoSessionTest, AnItemMovedIntoABoxAndBackStaysWhole) {
    using Items = std::map<int32_t, ovira::Item>;
    struct Place {
        const char* name;
        uint8_t kind, slot;
        const Items& (*view)(const WorldState&);
    };
    const Place places[] = {
        {"the chaos box", 3, 0, [](const WorldState& w) -> const Items& { return w.chaosBox; }},
        {"the trade offer", 1, 0, [](const WorldState& w) -> const Items& { return w.trade.ownItems; }},
        {"another bag slot", 0, 50, [](const WorldState& w) -> const Items& { return w.inventory; }},
        {"the hero's shop", 4, 76, [](const WorldState& w) -> const Items& { return w.inventory; }},
    };
    struct Carried {
        const char* name;
        int code, level;
    };
    const Carried carried[] = {{"a +20 blade", 3, 20}, {"item 600 +3", 600, 3}};
    for (const Carried& c : carried) {
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(c.name) + " into " + p.name);
            DemoConfig config;
            config.extFlags = 0x8000;  // item levels up to 100
            config.equipment = {{44, c.code, c.level}};
            DemoSession demo(config, 1);
            ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
            const auto whole = [&c](const Items& items, int32_t slot) {
                ASSERT_EQ(items.count(slot), 1u);
                EXPECT_EQ(items.at(slot).index, c.code);
                EXPECT_EQ(items.at(slot).level, c.level);
            };
            ASSERT_NO_FATAL_FAILURE(whole(demo.world().inventory, 44));
            const ovira::Item item = demo.world().inventory.at(44);

            ASSERT_TRUE(demo.session.moveItem(0, 44, item, p.kind, p.slot));
            demo.pump();
            whole(p.view(demo.world()), p.slot);
            EXPECT_EQ(demo.world().inventory.count(44), 0u);

            ASSERT_TRUE(demo.session.moveItem(p.kind, p.slot, item, 0, 44));
            demo.pump();
            whole(demo.world().inventory, 44);
            EXPECT_EQ(demo.server.items().at(44).level, c.level);

            ASSERT_NO_FATAL_FAILURE(enterAgain(demo));
            whole(demo.world().inventory, 44);
            EXPECT_EQ(demo.world().malformedFrames, 0);
        }
    }
}

// An item dropped lies on the ground whole and comes back whole when picked
// up: a +20 blade, an item past the five-byte form's codes, a piece of a set
// (the bag's five bytes carry no set).
TEST(DemoSessionTest, AnItemDroppedAndPickedUpStaysWhole) {
    struct Carried {
        const char* name;
        int code, level, set;
    };
    const Carried carried[] = {{"a +20 blade", 3, 20, 0}, {"item 600 +3", 600, 3, 0}, {"a set's buckler", 193, 0, 1}};
    for (const Carried& c : carried) {
        SCOPED_TRACE(c.name);
        DemoConfig config;
        config.extFlags = 0x8000;
        config.equipment = {{44, c.code, c.level, 0, c.set}};
        DemoSession demo(config, 1);
        ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
        const auto whole = [&c](const ovira::Item& item) {
            EXPECT_EQ(item.index, c.code);
            EXPECT_EQ(item.level, c.level);
            EXPECT_EQ(item.set, c.set);
        };
        demo.session.send(demo::drop(129, 135, 44));
        demo.pump();
        ASSERT_EQ(demo.world().groundItems.size(), 1u);
        whole(demo.world().groundItems.begin()->second.item);
        demo.session.send(demo::pickUp(static_cast<uint16_t>(demo.world().groundItems.begin()->first)));
        demo.pump();
        EXPECT_TRUE(demo.world().groundItems.empty());
        ASSERT_EQ(demo.world().inventory.count(14), 1u);
        whole(demo.world().inventory.at(14));
        EXPECT_EQ(demo.world().malformedFrames, 0);
    }
}

// What a world exit left in the chaos box comes back to the bag: the
// client's new world has no box, and the slot is free for the next item.
TEST(DemoSessionTest, WhatTheBoxHeldAtAWorldExitIsBackInTheBag) {
    DemoSession demo(DemoConfig{});
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    const ovira::Item potion = demo.world().inventory.at(12);
    ASSERT_TRUE(demo.session.moveItem(0, 12, potion, 3, 0));
    demo.pump();
    ASSERT_EQ(demo.world().chaosBox.count(0), 1u);
    ASSERT_NO_FATAL_FAILURE(enterAgain(demo));
    EXPECT_TRUE(demo.server.box(3).empty());
    ASSERT_EQ(demo.world().inventory.count(12), 1u);
    EXPECT_EQ(demo.world().inventory.at(12).index, potion.index);
    // The box's first slot takes an item again.
    ASSERT_TRUE(demo.session.moveItem(0, 13, potion, 3, 0));
    demo.pump();
    EXPECT_EQ(demo.world().chaosBox.count(0), 1u);
    EXPECT_EQ(demo.world().lastMoveResult, 3);
}

// A mix of what the machine's box holds is answered, and the mix ends: it
// fails (result 0), the box keeps the item and takes no more mixes until it
// opens again, and the item can be carried back to the bag. The trainer's
// mix, with the machine's box empty, waits for no answer and gets none.
TEST(DemoSessionTest, TheMachinesMixFailsAndTheItemCanBeTakenBack) {
    DemoConfig config;
    config.machineNpcClass = 238;
    DemoSession demo(config);
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    demo.received();
    ASSERT_TRUE(demo.session.send(ovira::proto::buildTrainerMix(13)));
    demo.pump();
    EXPECT_EQ(demo.received(), std::vector<std::string>{});
    ASSERT_TRUE(demo.session.send(ovira::proto::buildTalk(DemoServer::kMachineNpcId)));
    demo.pump();
    ASSERT_EQ(demo.world().windowKind, ovira::kWindowChaos);
    const ovira::Item potion = demo.world().inventory.at(12);
    ASSERT_TRUE(demo.session.moveItem(0, 12, potion, 3, 0));
    demo.pump();
    ASSERT_EQ(demo.world().chaosBox.count(0), 1u);
    demo.received();
    demo.session.world.chaosState = 1;  // as the game sets it when it sends the mix
    ASSERT_TRUE(demo.session.send(ovira::proto::buildChaosMix(15)));
    demo.pump();
    EXPECT_EQ(demo.received(), std::vector<std::string>{"C1 04 86 00"});
    EXPECT_EQ(demo.world().lastMixResult, 0);
    EXPECT_EQ(demo.world().chaosState, 2) << "the mix wait should be over";
    ASSERT_EQ(demo.world().chaosBox.count(0), 1u);
    EXPECT_EQ(demo.world().chaosBox.at(0).index, potion.index);
    ASSERT_TRUE(demo.session.moveItem(3, 0, potion, 0, 30));
    demo.pump();
    EXPECT_TRUE(demo.world().chaosBox.empty());
    ASSERT_EQ(demo.world().inventory.count(30), 1u);
    EXPECT_EQ(demo.world().inventory.at(30).index, potion.index);
    EXPECT_TRUE(demo.server.box(3).empty());
}

// The extended list at a world entry takes the place of the whole bag: an
// item bought or picked up before it (no start item) is in it too.
TEST(DemoSessionTest, TheExtendedBagListKeepsWhatWasBoughtAndPickedUp) {
    DemoConfig config;
    config.equipment = {{0, 600}};  // the bag list then leaves slot 0 out
    config.ground = {{0, 461}};
    DemoSession demo(config);
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    ASSERT_EQ(demo.world().groundItems.size(), 1u);
    demo.session.send(demo::pickUp(static_cast<uint16_t>(demo.world().groundItems.begin()->first)));
    demo.session.send(demo::talk(66));
    demo.session.send(demo::buy(4));
    demo.pump();
    ASSERT_EQ(demo.world().inventory.count(14), 1u);
    ASSERT_EQ(demo.world().inventory.count(15), 1u);
    ASSERT_NO_FATAL_FAILURE(enterAgain(demo));
    const auto& bag = demo.world().inventory;
    ASSERT_EQ(bag.count(14), 1u);
    EXPECT_EQ(bag.at(14).index, 461);
    ASSERT_EQ(bag.count(15), 1u);
    EXPECT_EQ(bag.at(15).index, 257);
    EXPECT_EQ(bag.at(0).index, 600);
}

// The client sees the hero's map only: after a warp to another map, a
// re-entry there and a boss's arrival there, none of the home map's people
// or items is in its view, and what was dropped there stays there: not
// shown, and not picked up, at home; shown and picked up on its own map.
TEST(DemoSessionTest, EachMapShowsItsOwnPeopleAndItems) {
    DemoSession demo(DemoConfig{});
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    const auto go = [&demo](const char* line) {
        demo.session.send(demo::chat("DemoKnight", line));
        demo.pump();
    };
    const auto homeIn = [](const WorldState& w) {
        int n = 0;
        for (const int id : {61, 66, 77, 100, 101, 102, 103, 104, 105}) n += static_cast<int>(w.viewport.count(id));
        return n;
    };
    ASSERT_EQ(homeIn(demo.world()), 9);

    go("/xmap 40 130 134");
    EXPECT_EQ(demo.world().map, 40);
    EXPECT_EQ(homeIn(demo.world()), 0) << "after the warp";
    demo.session.send(demo::drop(129, 135, 20));  // the axe
    demo.pump();
    ASSERT_EQ(demo.world().groundItems.size(), 1u);
    const int axe = demo.world().groundItems.begin()->first;

    ASSERT_NO_FATAL_FAILURE(enterAgain(demo));
    EXPECT_EQ(demo.world().map, 40);
    EXPECT_EQ(homeIn(demo.world()), 0) << "after a re-entry";
    EXPECT_EQ(demo.world().groundItems.count(axe), 1u);

    const int boss = demo.server.spawnBoss(44);
    demo.pump();
    EXPECT_EQ(homeIn(demo.world()), 0) << "after the boss came";
    EXPECT_EQ(demo.world().viewport.count(boss), 1u);
    EXPECT_EQ(demo.world().viewport.size(), 1u);

    go("/xmap 0 130 134");
    EXPECT_EQ(homeIn(demo.world()), 9) << "at home again";
    EXPECT_EQ(demo.world().viewport.count(boss), 0u);
    EXPECT_EQ(demo.world().groundItems.count(axe), 0u);
    demo.session.send(demo::pickUp(static_cast<uint16_t>(axe)));
    demo.pump();
    EXPECT_EQ(demo.world().inventory.count(20), 0u);
    EXPECT_EQ(demo.server.items().count(20), 0u) << "the axe is not picked up at home";

    go("/xmap 40 130 134");
    EXPECT_EQ(demo.world().groundItems.count(axe), 1u);
    demo.session.send(demo::pickUp(static_cast<uint16_t>(axe)));
    demo.pump();
    EXPECT_EQ(demo.world().groundItems.count(axe), 0u);
    EXPECT_EQ(demo.world().inventory.at(14).index, 33);
    EXPECT_EQ(demo.world().malformedFrames, 0);
}

namespace ovira::client {
namespace {

// A game on a demo session that is in the world, with empty data.
struct DemoGame {
    explicit DemoGame(DemoConfig config = {}) : demo(std::move(config)) {}

    DemoSession demo;
    test::TempDir root;
    const gfx::Assets assets{root.path().string(), [](const std::string&) { return std::string(); }};
    const ContentCatalog catalog{};
    Game game{demo.session, assets, catalog};
};

TEST(DemoSessionTest, APotionUsedThroughTheGameComesBackAsTheBagsNewStack) {
    DemoGame d;
    DemoSession& demo = d.demo;
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    Game& game = d.game;

    // The demo bag starts with potions of 255 in slots 12 and 13.
    ASSERT_EQ(demo.world().inventory.count(12), 1u);
    EXPECT_EQ(demo.world().inventory.at(12).index, 451);
    EXPECT_EQ(demo.world().inventory.at(12).durability, 255);
    int uses = 0;
    demo.session.setSendObserver([&](const std::vector<uint8_t>& packet) {
        if (packet.size() > 2 && packet[2] == 0x26) ++uses;
        demo.server.handle(packet);
    });
    ASSERT_TRUE(game.useInventoryItem(12));
    EXPECT_FALSE(game.useInventoryItem(12));  // the cool-down holds the second click
    demo.pump();
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(demo.world().inventory.at(12).durability, 254);

    // The last potion of a stack leaves the bag.
    for (int i = 0; i < 253; ++i) demo.session.send(ovira::proto::buildUseItem(13, 0));
    demo.pump();
    EXPECT_EQ(demo.world().inventory.at(13).durability, 2);
    demo.session.send(ovira::proto::buildUseItem(13, 0));
    demo.session.send(ovira::proto::buildUseItem(13, 0));
    demo.pump();
    EXPECT_EQ(demo.world().inventory.count(13), 0u);
    // Anything else is not used up.
    demo.session.send(ovira::proto::buildUseItem(20, 0));
    demo.pump();
    EXPECT_EQ(demo.world().inventory.count(20), 1u);
    EXPECT_EQ(demo.world().malformedFrames, 0);
}

// What the demo remembers of the buffs it gave follows what the client
// still shows. Where the client dropped a figure's state (the other player
// after a warp away and back, or listed again when a boss comes; the hero
// made anew on another map) the same buff given again reaches it; where the
// client kept it (the hero warped within his map) nothing is sent twice.
TEST(DemoSessionTest, ABuffGivenAgainAfterTheClientDroppedItIsShownAgain) {
    const auto say = [](DemoGame& d, const char* line) {
        d.demo.session.send(test::demo::chat("DemoKnight", line));
        for (int i = 0; i < 3; ++i) d.game.update(kStepSeconds);
    };
    struct Case {
        const char* what;
        int target;
        uint32_t id;
        std::function<void(DemoGame&)> between;
        size_t framesAgain;
    };
    const Case cases[] = {
        {"the other player, a warp away and back", -3, 77,
         [&](DemoGame& d) {
             say(d, "/xmap 25 64 64");
             say(d, "/xmap 0 130 134");
         },
         1},
        {"the other player, a boss's arrival", -3, 77, [](DemoGame& d) { d.demo.server.spawnBoss(44); }, 1},
        {"the hero, a warp to another map and back", -1, DemoServer::kOwnIndex,
         [&](DemoGame& d) {
             say(d, "/xmap 25 64 64");
             say(d, "/xmap 0 130 134");
         },
         1},
        {"the hero, a warp within his map", -1, DemoServer::kOwnIndex, [&](DemoGame& d) { say(d, "/xmap 0 140 120"); },
         0},
    };
    constexpr uint32_t kBuff = 0x4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoGame d;
        ASSERT_NO_FATAL_FAILURE(d.demo.enterWorld());
        const auto steps = [&d] {
            for (int i = 0; i < 3; ++i) d.game.update(kStepSeconds);
        };
        steps();
        d.demo.server.setBuffs(c.target, kBuff);
        steps();
        ASSERT_NE(d.game.findActor(c.id), nullptr);
        ASSERT_NE(d.game.findActor(c.id)->flags & kBuff, 0u);
        c.between(d);
        steps();
        ASSERT_NE(d.game.findActor(c.id), nullptr);
        d.demo.server.setBuffs(c.target, kBuff);
        EXPECT_EQ(d.demo.server.socket()->pending(), c.framesAgain);
        steps();
        ASSERT_NE(d.game.findActor(c.id), nullptr);
        EXPECT_NE(d.game.findActor(c.id)->flags & kBuff, 0u) << "the buff shows again";
    }
}

TEST(DemoSessionTest, AnItemBoughtThroughTheGameIsSoldBackAndTheBagAndZenFollowTheServer) {
    DemoGame d;
    DemoSession& demo = d.demo;
    ASSERT_NO_FATAL_FAILURE(demo.enterWorld());
    Game& game = d.game;

    demo.session.send(demo::talk(66));
    demo.pump();
    ASSERT_EQ(demo.world().windowKind, kWindowShop);
    const int64_t zen = demo.world().money;
    const std::map<int32_t, Item> before = demo.world().inventory;

    ASSERT_TRUE(game.buyItem(4));
    demo.pump();
    EXPECT_EQ(game.purchases, 1u);
    // The ware of cell 4, the jerkin, lies in the slot the server named, and
    // nowhere else changed.
    const int32_t slot = demo.world().buyResultSlot;
    ASSERT_EQ(before.count(slot), 0u);
    ASSERT_EQ(demo.world().inventory.count(slot), 1u);
    EXPECT_EQ(demo.world().inventory.at(slot).index, 257);
    EXPECT_EQ(demo.world().inventory.size(), before.size() + 1);
    EXPECT_EQ(demo.world().money, zen - 1200);

    EXPECT_EQ(game.sellItem(slot), 1);
    demo.pump();
    EXPECT_EQ(demo.world().inventory, before);
    EXPECT_EQ(demo.world().money, zen - 1200 + 300);
    EXPECT_EQ(demo.world().malformedFrames, 0);
}

// The demo's quest of our own: Mestre Tarvo of the old bridge asks for two
// healing potions, which the demo bag already holds.
void writeDemoQuest(test::TempDir& root) {
    data::QuestDef herbs;
    herbs.name = "Poções para a Ponte";
    herbs.requirementCount = 1;
    data::QuestRequirement& entry = herbs.requirements[0];
    entry.kind = 1;
    entry.itemGroup = 14;  // item 451
    entry.itemNumber = 3;
    entry.itemCount = 2;
    entry.classFlags = {1, 1, 1, 1, 1};
    entry.dialogue = {1, 2, 3, 4};
    herbs.conditionCount = 1;
    herbs.conditions[0] = {255, 0xFFFF, 1, 0, 0, 5};
    root.write("Local/Quest.bmd", test::writeQuestBmd({herbs}));

    const auto page = test::dialogPage;
    root.write("Local/Dialog.bmd",
               test::writeDialogBmd({
                   page("", {}, {}),
                   page("Os feridos da ponte velha precisam de duas poções.", {"Eu trago", "Agora não"}, {1, 2}),
                   page("Ainda faltam poções.", {}, {}),
                   page("Você trouxe as poções? Entregue-as.", {}, {}),
                   page("A ponte velha agradece, viajante.", {}, {}),
                   page("Volte mais tarde.", {}, {}),
               }));
}

TEST(DemoSessionTest, TheDemoQuestRunsFromTheTalkToTheReward) {
    DemoConfig config;
    config.questNpcClass = 236;
    DemoGame d(config);
    writeDemoQuest(d.root);
    Game& game = d.game;
    game.loadBmdTables();
    ASSERT_EQ(game.quests.size(), 1u);
    ASSERT_EQ(game.dialogs.size(), 6u);
    ASSERT_NO_FATAL_FAILURE(d.demo.enterWorld());
    const auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) game.update(kStepSeconds);
    };
    steps(2);
    ASSERT_NE(game.findActor(DemoServer::kQuestNpcId), nullptr);

    // The talk: the server opens the quest's offer.
    game.talk(DemoServer::kQuestNpcId);
    steps(3);
    ASSERT_EQ(game.worldLife.dialog.kind, 1);
    EXPECT_EQ(game.worldLife.dialog.shown, 1);
    EXPECT_EQ(game.worldLife.dialog.answers, (std::vector<std::string>{"1) Eu trago", "2) Agora não"}));

    // Taking the quest: the server puts it in progress, and the bag already
    // holds both potions.
    ASSERT_TRUE(game.dialogClick(566, game.worldLife.dialog.answersTop() + 1));
    steps(2);
    EXPECT_EQ((d.demo.server.questBits() & 3), 1u);
    EXPECT_EQ(game.worldLife.dialog.shown, 3);
    ASSERT_TRUE(game.questAcceptable());

    // Handing them in: done, with the skill master's reward.
    const int32_t points = d.demo.world().levelUpPoints;
    game.soundEvents.clear();
    ASSERT_TRUE(game.questAccept());
    steps(2);
    EXPECT_EQ((d.demo.server.questBits() & 3), 2u);
    EXPECT_EQ(game.worldLife.dialog.shown, 4);
    EXPECT_EQ(game.worldLife.dialog.lines, std::vector<std::string>{"A ponte velha agradece, viajante."});
    EXPECT_EQ(d.demo.world().levelUpPoints, points + 10);
    const auto played = std::count_if(game.soundEvents.begin(), game.soundEvents.end(),
                                      [](const SoundEvent& e) { return e.path == "Sound/nMalonSkillMaster.wav"; });
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(game.questAcceptable());
    EXPECT_EQ(d.demo.world().malformedFrames, 0);
}

}  // namespace
}  // namespace ovira::client
