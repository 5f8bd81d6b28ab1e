// The demo server answered through its own socket: request bytes in, frames out.
#include "demo/demo_server.h"

#include "game/items/item_grid.h"
#include "game/path_finder.h"
#include "net/item.h"
#include "net/requests.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

using ovira::client::DemoConfig;
using ovira::client::DemoServer;
using ovira::test::fromHex;
using ovira::test::toHex;

namespace {

std::string itemHex(int code, int level = 0, int set = 0) {
    ovira::Item item;
    item.index = code;
    item.level = static_cast<int16_t>(level);
    item.durability = 255;
    item.set = set;
    std::vector<uint8_t> bytes(5);
    item.encode(bytes.data());
    return toHex(bytes);
}

// An item move request: from a container kind and slot to another.
std::vector<uint8_t> move(int fromKind, int fromSlot, int toKind, int toSlot) {
    std::vector<uint8_t> p{0xC1, 0x0C, 0x24, static_cast<uint8_t>(fromKind), static_cast<uint8_t>(fromSlot)};
    p.insert(p.end(), 5, 0x00);
    p.push_back(static_cast<uint8_t>(toKind));
    p.push_back(static_cast<uint8_t>(toSlot));
    return p;
}

// A server with one connected socket whose greeting was already read.
struct Demo {
    explicit Demo(DemoConfig config = {}) : server(std::move(config)) {
        socket = server.factory()();
        socket->connect("h", 1, 0);
        drain();
    }
    std::vector<std::string> drain() {
        std::vector<std::string> out;
        for (;;) {
            auto frame = socket->recv(65536, 0);
            if (frame.empty()) return out;
            out.push_back(toHex(frame));
        }
    }
    std::vector<std::string> send(const std::vector<uint8_t>& bytes) {
        server.handle(bytes);
        return drain();
    }
    std::vector<std::string> send(const ovira::TxPacket& packet) { return send(packet.bytes); }

    DemoServer server;
    std::unique_ptr<ovira::ISocket> socket;
};

}  // namespace

TEST(DemoServerTest, DefaultWelcomeIsTheOnlyFrameBeforeLogin) {
    DemoServer server{DemoConfig{}};
    auto socket = server.factory()();
    server.sendToClient({0xC1, 0x03, 0x99});  // dropped by the connect
    EXPECT_TRUE(socket->isClosed());
    ASSERT_TRUE(socket->connect("x", 0, 0));
    EXPECT_FALSE(socket->isClosed());
    EXPECT_EQ(toHex(socket->recv(65536, 1000)), "C1 0C F1 00 01 19 03 31 30 34 34 32");
    EXPECT_TRUE(socket->recv(65536, 1000).empty());
    EXPECT_TRUE(socket->send(reinterpret_cast<const uint8_t*>("x"), 1));
    socket->close();
    EXPECT_FALSE(socket->send(reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST(DemoServerTest, FrameBuilders) {
    EXPECT_EQ(toHex(DemoServer::makeC1(0x22, {0xFF})), "C1 04 22 FF");
    EXPECT_EQ(toHex(DemoServer::makeC2(0x14, {0x01, 0x00, 0x64})), "C2 00 07 14 01 00 64");
    ovira::client::DemoSocket socket;
    socket.connect("", 0, 0);
    socket.push({1, 2, 3, 4});
    EXPECT_EQ(socket.recv(2, 0), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(socket.recv(2, 0).empty());  // the rest of the frame is gone
}

struct RequestRow {
    const char* name;
    std::vector<uint8_t> request;
    std::vector<std::string> answer;
};

TEST(DemoServerTest, AnswerOfEachRequestKind) {
    const std::vector<RequestRow> rows = {
        {"walk", ovira::proto::buildWalk(130, 134, {3, 4}, 2).bytes, {"C1 08 D7 19 03 84 87 20"}},
        {"skill", ovira::proto::buildSkillUse(41, 100).bytes, {"C1 08 19 29 19 03 80 64"}},
        {"area skill", fromHex("C1 07 1E 09 11 22 33"), {"C1 09 1E 09 19 03 11 22 33"}},
        {"sell", ovira::proto::buildSellItem(12).bytes, {"C1 08 33 01 4C A2 07 00"}},
        {"chat", ovira::proto::buildChat("DemoKnight", "oi").bytes,
         {"C1 0F 00 44 65 6D 6F 4B 6E 69 67 68 74 6F 69"}},
        {"window close", ovira::proto::buildWindowClose().bytes, {"C1 03 82"}},
        // A whisper comes back to its sender under his own name.
        {"whisper", ovira::proto::buildWhisper("Jandiro", "oi").bytes,
         {"C1 0F 02 44 65 6D 6F 4B 6E 69 67 68 74 6F 69"}},
        // A letter is answered as sent (result 1) with its writing window's
        // number; one cut short before its body gets nothing.
        {"letter", ovira::proto::buildLetterSend(0x0A0B0C0D, "Ana", "Oi", 0x8F, 2, "Bom dia").bytes,
         {"C1 08 C5 01 0D 0C 0B 0A"}},
        {"short letter", fromHex("C2 00 0B C5 0D 0C 0B 0A 41 6E 61"), {}},
        {"logout", ovira::proto::buildLogout(1).bytes, {"C1 05 F1 02 01"}},
        {"login", ovira::proto::buildLogin("a", "b", 0, "10442", "s").bytes, {"C1 05 F1 01 01"}},
        {"pick-up unknown", ovira::proto::buildPickUp(999).bytes, {"C1 04 22 FF"}},
        {"attack unknown", ovira::proto::buildAttack(999, 0).bytes, {}},
        {"unknown head", fromHex("C1 04 77 00"), {}},
        {"shop",
         ovira::proto::buildTalk(66).bytes,
         {"C1 0A 30 00 00 00 00 00 00 00",
          "C2 00 2A 31 00 06 00 " + itemHex(448) + " 01 " + itemHex(449) + " 02 " + itemHex(450) +
              " 03 " + itemHex(1) + " 04 " + itemHex(257) + " 06 " + itemHex(193)}},
        {"character list",
         ovira::proto::buildCharacterListRequest().bytes,
         {"C1 24 F3 00 05 00 01 00 44 65 6D 6F 4B 6E 69 67 68 74 00 64 00 00 20 03 C0 00 00 0F 00 00 "
          "01 00 00 00 00 FF"}},
    };
    for (const RequestRow& row : rows) {
        Demo demo;
        EXPECT_EQ(demo.send(row.request), row.answer) << row.name;
    }
}

// A leave of the game or a return to the server list is answered and then
// the server hangs up, as a game server does; going back to the character
// list keeps the line. Only the return to the server list makes the next
// connection the connect server's.
TEST(DemoServerTest, ALeaveIsAnsweredAndTheConnectionCloses) {
    struct Case {
        uint8_t kind;
        const char* answer;
        bool closed;
        bool connectServerNext;
    };
    const Case cases[] = {{0, "C1 05 F1 02 00", true, false},
                          {1, "C1 05 F1 02 01", false, false},
                          {2, "C1 05 F1 02 02", true, true}};
    for (const Case& c : cases) {
        DemoConfig config;
        config.connectServer = true;
        Demo demo(config);
        ASSERT_FALSE(demo.server.connectServerPending());  // as in the game server's world
        demo.server.handle(ovira::proto::buildLogout(c.kind).bytes);
        EXPECT_EQ(demo.server.connectServerPending(), c.connectServerNext) << int(c.kind);
        EXPECT_FALSE(demo.socket->isClosed()) << "the answer is read first";
        EXPECT_EQ(demo.drain(), std::vector<std::string>{c.answer}) << int(c.kind);
        EXPECT_EQ(demo.socket->isClosed(), c.closed) << int(c.kind);
        // A new connection is open again.
        demo.socket->connect("h", 1, 0);
        EXPECT_FALSE(demo.socket->isClosed());
        demo.drain();
        EXPECT_FALSE(demo.socket->isClosed()) << int(c.kind);
    }
}

// With accounts set, a login is let in only by the account and password it
// carries: a request too short to hold both fields is refused, not waved
// through. Without accounts every login is let in.
TEST(DemoServerTest, ALoginWithAccountsSetIsCheckedAndAShortOneRefused) {
    const auto login = [](const char* password, size_t size) {
        std::vector<uint8_t> bytes = ovira::proto::buildLogin("ana", password, 0, "10442", "s").bytes;
        if (size) {
            bytes.resize(size);
            bytes[1] = static_cast<uint8_t>(size);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        bool accounts;
        std::vector<uint8_t> request;
        const char* answer;
    };
    const Case cases[] = {
        {"the client's own request", true, login("segredo", 0), "C1 05 F1 01 01"},
        {"the client's own request, wrong password", true, login("outra", 0), "C1 05 F1 01 00"},
        {"24 bytes", true, login("segredo", 24), "C1 05 F1 01 01"},
        {"24 bytes, wrong password", true, login("outra", 24), "C1 05 F1 01 00"},
        {"23 bytes", true, login("segredo", 23), "C1 05 F1 01 00"},
        {"23 bytes, wrong password", true, login("outra", 23), "C1 05 F1 01 00"},
        {"4 bytes", true, login("segredo", 4), "C1 05 F1 01 00"},
        {"23 bytes without accounts", false, login("outra", 23), "C1 05 F1 01 01"},
    };
    for (const Case& c : cases) {
        DemoConfig config;
        if (c.accounts) config.accounts["ana"] = "segredo";
        Demo demo(config);
        EXPECT_EQ(demo.send(c.request), std::vector<std::string>{c.answer}) << c.what;
    }
}

TEST(DemoServerTest, TheMapCommandWarpsTheHeroAndOtherLinesAreEchoed) {
    struct Case {
        const char* line;
        std::vector<std::string> answer;
        int map, x, y;
    };
    // The warp frame: head 1C, flag 1 (another map), map, x, y, facing 1.
    // Another map than the demo's (0) holds nobody: the warp is all.
    const Case cases[] = {
        {"/xmap 25 120 130", {"C1 08 1C 01 19 78 82 01"}, 25, 120, 130},
        {"/xmap 25 120", {"C1 19 00 44 65 6D 6F 4B 6E 69 67 68 74 2F 78 6D 61 70 20 32 35 20 31 32 30"}, 0, 130, 134},
        {"/xmap 256 1 1", {"C1 1A 00 44 65 6D 6F 4B 6E 69 67 68 74 2F 78 6D 61 70 20 32 35 36 20 31 20 31"}, 0, 130,
         134},
    };
    for (const Case& c : cases) {
        Demo demo;
        EXPECT_EQ(demo.send(ovira::proto::buildChat("DemoKnight", c.line).bytes), c.answer) << c.line;
        EXPECT_EQ(demo.server.map(), c.map) << c.line;
        EXPECT_EQ(demo.server.heroX(), c.x) << c.line;
        EXPECT_EQ(demo.server.heroY(), c.y) << c.line;
    }
}

// A gate request is answered as a game server answers it: an entrance of
// the client's gate table on the hero's map warps the hero to the middle of
// its arrival area (the wide table's request too); gate 0, the teleport,
// jumps on the same map to its tile. A row that is no entrance, another
// map's entrance, an arrival row that is missing, or no table: no answer.
TEST(DemoServerTest, AGateRequestWarpsTheHeroToItsArrivalArea) {
    std::vector<ovira::data::GateDef> gates(302);
    const auto row = [&gates](size_t i, int32_t flag, int32_t map, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t target) { gates[i] = {int32_t(i), flag, map, x1, y1, x2, y2, target, 0, 0}; };
    row(2, 1, 0, 126, 150, 128, 151, 3);
    row(3, 2, 40, 60, 60, 64, 65, 3);
    row(5, 1, 40, 74, 56, 75, 57, 1);
    row(6, 1, 0, 118, 150, 119, 151, 999);
    row(300, 1, 0, 10, 10, 11, 11, 301);
    row(301, 2, 7, 20, 30, 20, 30, 301);
    struct Case {
        const char* what;
        std::vector<uint8_t> request;
        std::vector<std::string> answer;
        int map, x, y;
    };
    const Case cases[] = {
        {"gate 2 to map 40", ovira::proto::buildTeleport(2, 0, 0).bytes, {"C1 08 1C 01 28 3E 3E 01"}, 40, 62, 62},
        {"the teleport", ovira::proto::buildTeleport(0, 140, 120).bytes, {"C1 08 1C 00 00 8C 78 01"}, 0, 140, 120},
        {"a wide gate", ovira::proto::buildTeleportExt(300).bytes, {"C1 08 1C 01 07 14 1E 01"}, 7, 20, 30},
        {"an arrival row", ovira::proto::buildTeleport(3, 0, 0).bytes, {}, 0, 130, 134},
        {"another map's entrance", ovira::proto::buildTeleport(5, 0, 0).bytes, {}, 0, 130, 134},
        {"no arrival row", ovira::proto::buildTeleport(6, 0, 0).bytes, {}, 0, 130, 134},
        {"past the table", ovira::proto::buildTeleport(200, 0, 0).bytes, {}, 0, 130, 134},
    };
    for (const Case& c : cases) {
        Demo demo;
        demo.server.setGates(gates);
        EXPECT_EQ(demo.send(c.request), c.answer) << c.what;
        EXPECT_EQ(demo.server.map(), c.map) << c.what;
        EXPECT_EQ(demo.server.heroX(), c.x) << c.what;
        EXPECT_EQ(demo.server.heroY(), c.y) << c.what;
    }
    Demo tableless;
    EXPECT_TRUE(tableless.send(ovira::proto::buildTeleport(2, 0, 0)).empty());
}

// A warp onto the demo's own map, from another map or within it, leaves
// the client with nothing it saw: the warp is followed by the view again
// (the monsters, the NPCs on their own tiles wherever the hero lands, the
// other player) and the items on the ground.
TEST(DemoServerTest, AWarpOntoTheDemosMapShowsItsPeopleAgain) {
    const auto heads = [](const std::vector<std::string>& frames) {
        std::vector<std::string> out;
        for (const std::string& f : frames) out.push_back(f.substr(0, 2) == "C1" ? f.substr(6, 2) : f.substr(9, 2));
        return out;
    };
    Demo demo;
    demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    // A drop to see again: the first monster (id 100) killed.
    for (int i = 0; i < 4; ++i) demo.send(ovira::proto::buildAttack(100, 3));
    EXPECT_EQ(demo.send(ovira::proto::buildChat("DemoKnight", "/xmap 25 64 64").bytes),
              (std::vector<std::string>{"C1 08 1C 01 19 40 40 01"}));
    const struct {
        const char* line;
        const char* warp;
        const char* npc;  // the shop NPC (id 66, class 251) on its tile by the map's entry position
    } arrivals[] = {
        {"/xmap 0 130 134", "C1 08 1C 01 00 82 86 01", "80 42 00 FB 00 00 00 00 7E 87 7E 87"},
        {"/xmap 0 140 120", "C1 08 1C 01 00 8C 78 01", "80 42 00 FB 00 00 00 00 7E 87 7E 87"},
    };
    for (const auto& a : arrivals) {
        const std::vector<std::string> back = demo.send(ovira::proto::buildChat("DemoKnight", a.line).bytes);
        EXPECT_EQ(heads(back), (std::vector<std::string>{"1C", "13", "12", "20"})) << a.line;
        ASSERT_FALSE(back.empty()) << a.line;
        EXPECT_EQ(back[0], a.warp);
        ASSERT_GE(back.size(), 2u) << a.line;
        EXPECT_NE(back[1].find(a.npc), std::string::npos) << a.line << ": " << back[1];
    }
}

// The town's people stand where the map puts them: a hero who walked away
// and comes back through the character list finds every NPC and the other
// player on the same tiles as at his first entry, not moved along with him.
TEST(DemoServerTest, PeopleKeepTheirTilesWhereverTheHeroEntersAgain) {
    DemoConfig config;
    config.monsterCount = 0;
    config.questNpcClass = 5;
    config.machineNpcClass = 230;
    config.vaultNpcClass = 240;
    config.trainerNpcClass = 241;
    Demo demo(config);
    const auto people = [](const std::vector<std::string>& frames) {
        std::vector<std::string> out;
        for (const std::string& f : frames)
            if (f.starts_with("C2") && (f.substr(9, 2) == "13" || f.substr(9, 2) == "12")) out.push_back(f);
        return out;
    };
    const std::vector<std::string> first = people(demo.send(ovira::proto::buildCharacterSelect("DemoKnight")));
    ASSERT_EQ(first.size(), 2u);
    // The shop NPC four tiles left of and one below the entry position (130, 134).
    EXPECT_NE(first[0].find("80 42 00 FB 00 00 00 00 7E 87 7E 87"), std::string::npos) << first[0];
    // Six steps right and two down, then back to the character list and in again.
    demo.send(ovira::proto::buildWalk(130, 134, {3, 3, 3, 3, 3, 3, 5, 5}, 3));
    ASSERT_EQ(demo.server.heroX(), 136);
    ASSERT_EQ(demo.server.heroY(), 136);
    demo.send(ovira::proto::buildLogout(1));
    const std::vector<std::string> frames = demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].starts_with("C1 34 F3 03 88 88")) << "the hero enters where he stopped: " << frames[0];
    EXPECT_EQ(people(frames), first);
}

// The bag is searched from its first slot every time: a slot a sale freed
// takes the next purchase, and a full bag (slots 12 to 75) takes nothing,
// charges nothing and leaves a drop on the ground.
TEST(DemoServerTest, APurchaseTakesTheFirstFreeSlotAndAFullBagNone) {
    Demo demo;
    // The start bag holds 12, 13, 20 and 22: 60 slots are free.
    for (int i = 0; i < 60; ++i) {
        const std::vector<std::string> bought = demo.send(ovira::proto::buildBuyItem(0));
        ASSERT_EQ(bought.size(), 2u) << i;
    }
    EXPECT_EQ(demo.server.bag().rbegin()->first, 75);
    const int32_t zen = demo.server.zen();
    EXPECT_EQ(demo.send(ovira::proto::buildBuyItem(0)), (std::vector<std::string>{"C1 09 32 FF FF FF FF FF FF"}));
    EXPECT_EQ(demo.server.zen(), zen);
    EXPECT_EQ(demo.server.bag().count(76), 0u);

    // A sale frees slot 30: the next purchase goes there.
    demo.send(ovira::proto::buildSellItem(30));
    EXPECT_EQ(demo.send(ovira::proto::buildBuyItem(3))[0], "C1 09 32 1E " + itemHex(1));

    // Full again, a kill's drop stays where it fell.
    for (int i = 0; i < 4; ++i) demo.send(ovira::proto::buildAttack(100, 3));
    ASSERT_EQ(demo.server.groundItems().size(), 1u);
    const int drop = demo.server.groundItems().front().id;
    EXPECT_EQ(demo.send(ovira::proto::buildPickUp(static_cast<uint16_t>(drop))),
              (std::vector<std::string>{"C1 04 22 FF"}));
    EXPECT_EQ(demo.server.groundItems().size(), 1u);
}

// Only the cells the shop's list showed sell: a purchase of any other cell
// is refused as a full bag's is, and takes neither zen nor a bag slot.
TEST(DemoServerTest, OnlyTheCellsTheShopListedSell) {
    struct Case {
        uint8_t cell;
        bool sells;
    };
    const Case cases[] = {{0, true}, {2, true}, {3, true},    {4, true},    {5, false},
                          {6, true}, {7, false}, {119, false}, {255, false}};
    for (const Case& c : cases) {
        Demo demo;
        const std::vector<std::string> answer = demo.send(ovira::proto::buildBuyItem(c.cell));
        if (c.sells) {
            ASSERT_EQ(answer.size(), 2u) << int(c.cell);
            EXPECT_EQ(answer[0].substr(0, 11), "C1 09 32 0E") << int(c.cell);
            EXPECT_EQ(demo.server.zen(), 500000 - 1200) << int(c.cell);
        } else {
            EXPECT_EQ(answer, (std::vector<std::string>{"C1 09 32 FF FF FF FF FF FF"})) << int(c.cell);
            EXPECT_EQ(demo.server.zen(), 500000) << int(c.cell);
            EXPECT_EQ(demo.server.items().count(14), 0u) << int(c.cell);
        }
    }
}

// A purchase hands out the item the shop's list showed at that cell and
// takes the price the client's item rules give it, as its tooltip shows it;
// without those rules the price is the demo's own 1200.
TEST(DemoServerTest, APurchaseGivesTheListedItemForItsShownPrice) {
    struct Case {
        uint8_t cell;
        int code;
    };
    const Case cases[] = {{0, 448}, {1, 449}, {2, 450}, {3, 1}, {4, 257}, {6, 193}};
    for (const bool rules : {false, true}) {
        for (const Case& c : cases) {
            Demo demo;
            if (rules) {
                ovira::client::DemoItemRules itemRules;
                itemRules.buyPrice = [](const ovira::Item& item) -> int64_t { return 100 + item.index; };
                demo.server.setItemRules(std::move(itemRules));
            }
            const std::vector<std::string> answer = demo.send(ovira::proto::buildBuyItem(c.cell));
            ASSERT_EQ(answer.size(), 2u) << int(c.cell);
            EXPECT_EQ(answer[0], "C1 09 32 0E " + itemHex(c.code)) << int(c.cell);
            EXPECT_EQ(demo.server.items().at(14).index, c.code) << int(c.cell);
            EXPECT_EQ(demo.server.zen(), 500000 - (rules ? 100 + c.code : 1200)) << int(c.cell);
        }
    }
}

// A sale pays the price the client's item rules give the item sold, the
// price its tooltip shows in the shop; without those rules it pays the
// demo's own 300.
TEST(DemoServerTest, ASalePaysTheItemsShownPrice) {
    for (const bool rules : {false, true}) {
        for (const int slot : {12, 13, 20}) {
            SCOPED_TRACE(std::to_string(slot) + (rules ? " with the rules" : " without"));
            Demo demo;
            if (rules) {
                ovira::client::DemoItemRules itemRules;
                itemRules.sellPrice = [](const ovira::Item& item) -> int64_t { return 40 + item.index * 3; };
                demo.server.setItemRules(std::move(itemRules));
            }
            const int index = demo.server.items().at(slot).index;
            const std::vector<std::string> answer = demo.send(ovira::proto::buildSellItem(static_cast<uint8_t>(slot)));
            const int32_t zen = 500000 + (rules ? 40 + index * 3 : 300);
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0], "C1 08 33 01 " + toHex(std::vector<uint8_t>{static_cast<uint8_t>(zen), static_cast<uint8_t>(zen >> 8),
                                                          static_cast<uint8_t>(zen >> 16),
                                                          static_cast<uint8_t>(zen >> 24)}));
            EXPECT_EQ(demo.server.zen(), zen);
            EXPECT_EQ(demo.server.items().count(slot), 0u);
        }
    }
}

// With the client's bag grid, what the demo hands out lies on free cells
// only: the first slot, in slot order, where the whole item fits the bag,
// never over another item nor over the bag's right or bottom edge; with no
// such place a pick-up leaves the item on the ground and a purchase is
// refused and paid for by nobody.
TEST(DemoServerTest, ItemsHandedOutLieWhereTheBagHasRoomForThemWhole) {
    const auto size = [](int32_t index, int32_t& w, int32_t& h) {
        w = 1;
        h = 1;
        if (index == 33 || index == 257) w = 2, h = 3;  // the axe, the jerkin
        if (index == 1 || index == 480) h = 2;          // the dagger, the scroll
    };
    const auto install = [&size](DemoServer& server) {
        ovira::client::DemoItemRules rules;
        rules.fitsBag = [&size](const std::map<int, ovira::Item>& held, const ovira::Item& item, int slot) {
            const int cell = slot - 12;
            return ovira::client::checkGridDrop(held, 12, 8, 8, item, -1, cell % 8, cell / 8, size, false).fits;
        };
        server.setItemRules(std::move(rules));
    };
    // The start bag: flasks in 12 and 13, the axe (2 x 3) in 20, the scroll
    // (1 x 2) in 22, below slot 14: the axe picked up again and the dagger
    // bought both go to 15.
    {
        DemoConfig config;
        config.ground = {{0, 33, 0, 0, 0}};
        Demo demo(config);
        install(demo.server);
        EXPECT_EQ(demo.send(ovira::proto::buildPickUp(106))[0], "C1 09 22 0F " + itemHex(33));
        Demo shop;
        install(shop.server);
        EXPECT_EQ(shop.send(ovira::proto::buildBuyItem(3))[0], "C1 09 32 0F " + itemHex(1));
    }
    struct Case {
        const char* name;
        std::vector<int> free;  // the bag's only free slots; a flask fills every other one
        int slot;               // where a 2 x 3 item lies, -1 nowhere
    };
    const auto cells = [](int column, int row, int w, int h) {
        std::vector<int> out;
        for (int y = row; y < row + h; ++y)
            for (int x = column; x < column + w; ++x) out.push_back(12 + y * 8 + x);
        return out;
    };
    std::vector<int> cornerLessOne = cells(6, 5, 2, 3);
    cornerLessOne.pop_back();
    const Case cases[] = {
        {"the bottom right corner", cells(6, 5, 2, 3), 58},
        {"the bottom left corner", cells(0, 5, 2, 3), 52},
        {"the corner less its last cell", cornerLessOne, -1},
        {"the last column only", cells(7, 0, 1, 8), -1},
        {"the last two rows only", cells(0, 6, 8, 2), -1},
    };
    for (const Case& c : cases) {
        DemoConfig config;
        config.ground = {{0, 33, 0, 0, 0}};
        for (int slot = 12; slot <= 75; ++slot) {
            const bool free = std::find(c.free.begin(), c.free.end(), slot) != c.free.end();
            config.equipment.push_back(ovira::client::DemoListEntry{slot, free ? -1 : 451});
        }
        Demo demo(config);
        install(demo.server);
        const std::vector<std::string> picked = demo.send(ovira::proto::buildPickUp(106));
        Demo shop(config);
        install(shop.server);
        const std::vector<std::string> bought = shop.send(ovira::proto::buildBuyItem(4));
        if (c.slot < 0) {
            EXPECT_EQ(picked, (std::vector<std::string>{"C1 04 22 FF"})) << c.name;
            EXPECT_EQ(demo.server.groundItems().size(), 1u) << c.name;
            EXPECT_EQ(bought, (std::vector<std::string>{"C1 09 32 FF FF FF FF FF FF"})) << c.name;
            EXPECT_EQ(shop.server.zen(), 500000) << c.name;
        } else {
            ASSERT_FALSE(picked.empty()) << c.name;
            const std::string slot = toHex(std::vector<uint8_t>{static_cast<uint8_t>(c.slot)});
            EXPECT_EQ(picked[0], "C1 09 22 " + slot + " " + itemHex(33)) << c.name;
            EXPECT_TRUE(demo.server.groundItems().empty()) << c.name;
            ASSERT_FALSE(bought.empty()) << c.name;
            EXPECT_EQ(bought[0], "C1 09 32 " + slot + " " + itemHex(257)) << c.name;
        }
    }
}

// The smith's answer with rules like the client's: the start bag's axe (slot
// 20, durability 12) is the one worn item; a repair restores it and takes
// the price from the zen, both in frames the client already reads (2A
// durability, 22 FE money).
TEST(DemoServerTest, ARepairRestoresTheDurabilityAndChargesThePrice) {
    struct Case {
        const char* name;
        bool rules;
        int64_t axePrice;
        bool usePotionFirst;  // the potion of slot 12 drops to 254 of 255
        uint8_t slot;
        std::vector<std::string> answer;
        int axeDurabilityAfter;
    };
    const Case cases[] = {
        // 500000 - 500 = 499500 = 0x79F2C; the axe's maximum 40 = 0x28.
        {"the worn axe", true, 500, false, 20, {"C1 06 2A 14 28 00", "C1 08 22 FE 00 07 9F 2C"}, 40},
        {"a whole item", true, 500, false, 0, {}, 12},
        {"an empty slot", true, 500, false, 30, {}, 12},
        {"more than the hero has", true, 500001, false, 20, {}, 12},
        {"not repaired by the smith", true, -1, false, 20, {}, 12},
        {"no rules installed", false, 500, false, 20, {}, 12},
        // Everything: the used potion (7 zen) and the axe, in slot order,
        // one charge of 507: 499493 = 0x79F25.
        {"everything", true, 500, true, 255,
         {"C1 06 2A 0C FF 00", "C1 06 2A 14 28 00", "C1 08 22 FE 00 07 9F 25"}, 40},
    };
    for (const Case& c : cases) {
        Demo demo;
        if (c.rules) {
            ovira::client::DemoItemRules rules;
            rules.repairPrice = [&c](const ovira::Item& item, int, bool) -> int64_t {
                return item.index == 451 ? 7 : c.axePrice;
            };
            rules.maxDurability = [](const ovira::Item& item) { return item.index == 451 ? 255 : 40; };
            demo.server.setItemRules(std::move(rules));
        }
        if (c.usePotionFirst) demo.send(ovira::proto::buildUseItem(12, 0));
        const int32_t zen = demo.server.zen();
        const std::vector<std::string> answer = demo.send(ovira::proto::buildRepairItem(c.slot, 0));
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(demo.server.bag().at(20)[2], c.axeDurabilityAfter) << c.name;
        EXPECT_EQ(demo.server.items().at(20).durability, c.axeDurabilityAfter) << c.name;
        if (answer.empty()) EXPECT_EQ(demo.server.zen(), zen) << c.name;
        // Once mended, the same request has nothing left to mend.
        if (!answer.empty()) EXPECT_TRUE(demo.send(ovira::proto::buildRepairItem(c.slot, 0)).empty()) << c.name;
    }
}

// Item moves between the bag, the trade offer (kind 1) and the chaos box
// (kind 3): answered with the target and the item, or refused (FF) for an
// empty source, a taken target or a container the demo keeps none of.
TEST(DemoServerTest, ItemsMoveBetweenTheBagTheTradeOfferAndTheChaosBox) {
    const std::string refused = "C1 0A 24 FF 00 00 00 00 00 00";
    Demo demo;
    // The potion of bag slot 12 into the chaos box's slot 0 and back to 30.
    EXPECT_EQ(demo.send(move(0, 12, 3, 0)), (std::vector<std::string>{"C1 0A 24 03 00 " + itemHex(451)}));
    EXPECT_EQ(demo.server.bag().count(12), 0u);
    EXPECT_EQ(demo.send(move(3, 0, 0, 30)), (std::vector<std::string>{"C1 0A 24 00 1E " + itemHex(451)}));
    EXPECT_EQ(demo.server.bag().count(30), 1u);
    // The axe (worn, durability 12) into the trade offer keeps its bytes.
    const std::vector<std::string> offered = demo.send(move(0, 20, 1, 5));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].substr(0, 3 * 5 - 1), "C1 0A 24 01 05");
    EXPECT_EQ(offered[0].substr(3 * 7, 2), "0C");
    EXPECT_EQ(demo.server.items().count(20), 0u);
    const struct {
        const char* name;
        std::vector<uint8_t> request;
    } refusals[] = {
        {"empty source", move(0, 12, 3, 1)},
        {"taken target", move(0, 13, 1, 5)},
        {"vault", move(0, 13, 2, 0)},
        {"from the vault", move(2, 0, 0, 40)},
    };
    for (const auto& r : refusals) EXPECT_EQ(demo.send(r.request), (std::vector<std::string>{refused})) << r.name;
    EXPECT_EQ(demo.server.bag().count(13), 1u);
}

// The character list's figure wears what the hero wears at the time of the
// request: the start gear (the blade at +3), then each change of the worn
// slots by a move or a drop: the armour taken off, another one (index 17 at
// +9) put on, the blade dropped, wings put on.
TEST(DemoServerTest, TheCharacterListFigureWearsWhatTheHeroWearsNow) {
    DemoConfig config;
    config.equipment = {{30, 8 * 32 + 17, 9}, {31, 388}};
    Demo demo(config);
    const struct {
        const char* what;
        std::vector<uint8_t> change;
        const char* figure;  // the row's 13 bytes of looks
    } steps[] = {
        {"start gear", {}, "20 03 C0 00 00 0F 00 00 01 00 00 00 00"},
        {"armour off", move(0, 3, 0, 40), "20 03 C0 0F 00 0F 00 00 01 40 00 00 00"},
        {"another armour on", move(0, 30, 0, 3), "20 03 C0 01 00 0F 00 08 01 40 00 00 00"},
        {"blade dropped", ovira::proto::buildDropItem(130, 130, 0).bytes, "20 FF C0 01 00 0F 00 08 00 40 00 00 00"},
        {"wings on", move(0, 31, 0, 7), "20 FF C0 01 00 0F 00 08 00 42 00 00 00"},
    };
    for (const auto& step : steps) {
        if (!step.change.empty()) demo.send(step.change);
        const std::vector<std::string> list = demo.send(ovira::proto::buildCharacterListRequest());
        ASSERT_EQ(list.size(), 1u) << step.what;
        EXPECT_EQ(list[0].substr(3 * 22, 3 * 13 - 1), step.figure) << step.what;
    }
}

// With the machine's NPC class set, the world holds that NPC (id 71, two
// tiles left of and one above the hero) and a talk to it opens the chaos
// machine; every other NPC still opens the shop.
TEST(DemoServerTest, TheMachinesNpcOpensTheChaosMachine) {
    DemoConfig config;
    config.machineNpcClass = 238;
    config.monsterCount = 0;
    Demo demo(config);
    const std::vector<std::string> world = demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    const std::string npc = "80 47 00 EE 00 00 00 00 80 85 80 85 30 00 00 00";
    EXPECT_TRUE(std::any_of(world.begin(), world.end(), [&](const std::string& f) {
        return f.find(npc) != std::string::npos;
    }));
    EXPECT_EQ(demo.send(ovira::proto::buildTalk(71)), (std::vector<std::string>{"C1 0A 30 03 00 00 00 00 00 00"}));
    EXPECT_EQ(demo.send(ovira::proto::buildTalk(66))[0], "C1 0A 30 00 00 00 00 00 00 00");
    Demo plain;
    EXPECT_EQ(plain.send(ovira::proto::buildTalk(71))[0], "C1 0A 30 00 00 00 00 00 00 00");
}

// With the vault keeper's class set, a talk to it (id 72) opens the vault
// and sends its list (empty); without it the same id is nobody's vault.
TEST(DemoServerTest, TheVaultKeeperOpensTheVault) {
    DemoConfig config;
    config.vaultNpcClass = 253;
    config.monsterCount = 0;
    Demo demo(config);
    demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    EXPECT_EQ(demo.send(ovira::proto::buildTalk(72)),
              (std::vector<std::string>{"C1 0A 30 02 00 00 00 00 00 00", "C1 05 31 00 00"}));
    Demo plain;
    EXPECT_EQ(plain.send(ovira::proto::buildTalk(72))[0], "C1 0A 30 00 00 00 00 00 00 00");
}

TEST(DemoServerTest, KillGivesExperienceAndADropThatCanBePickedUp) {
    Demo demo;
    // Seed 7: the first packets handled do 32, 53 and 34 damage.
    EXPECT_EQ(demo.send(ovira::proto::buildAttack(100, 3)),
              (std::vector<std::string>{"C1 08 D9 00 64 00 20 01"}));
    EXPECT_EQ(demo.send(ovira::proto::buildAttack(100, 3)),
              (std::vector<std::string>{"C1 08 D9 00 64 00 35 01"}));
    const std::vector<std::string> burst = {
        "C1 08 D9 00 64 00 22 01",
        "C1 08 17 00 64 00 19 03",
        "C1 09 16 00 64 00 78 00 22",
        "C2 00 07 14 01 00 64",
        "C2 00 0E 20 01 80 6A 84 84 " + itemHex(451),
    };
    EXPECT_EQ(demo.send(ovira::proto::buildAttack(100, 3)), burst);
    EXPECT_TRUE(demo.send(ovira::proto::buildAttack(100, 3)).empty());
    ASSERT_EQ(demo.server.groundItems().size(), 1u);

    EXPECT_EQ(demo.send(ovira::proto::buildPickUp(106)),
              (std::vector<std::string>{"C1 09 22 0E " + itemHex(451), "C2 00 07 21 01 00 6A"}));
    EXPECT_TRUE(demo.server.groundItems().empty());
    EXPECT_EQ(demo.server.bag().count(14), 1u);
    EXPECT_EQ(demo.send(ovira::proto::buildPickUp(106)), (std::vector<std::string>{"C1 04 22 FF"}));
}

TEST(DemoServerTest, ExtendedKillExperienceIsSentInFull) {
    DemoConfig config;
    config.extFlags = 0xFFFF;
    config.killExperience = 100000;
    config.monsterLife = 1;
    Demo demo(config);
    EXPECT_EQ(demo.send(fromHex("C1 08 F8 00 00 40 00 00")),
              (std::vector<std::string>{"C1 09 F8 00 00 40 00 00 01"}));
    auto frames = demo.send(ovira::proto::buildAttack(100, 3));
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[2].substr(0, 3 * 5 + 2), "C2 00 16 F9 53 64");
    EXPECT_NE(frames[2].find("A0 86 01 00 00 00 00 00"), std::string::npos) << frames[2];

    DemoConfig classic;
    classic.killExperience = 100000;
    classic.monsterLife = 1;
    Demo other(classic);
    EXPECT_EQ(other.send(ovira::proto::buildAttack(100, 3))[2].substr(0, 20), "C1 09 16 00 64 FF FF");
}

// The experience a kill grants stays earned: the next world entry carries
// it (offsets 8..11), as much as the kill message gave, the classic
// message's cap included.
TEST(DemoServerTest, KillExperienceIsKeptForTheNextWorldEntry) {
    struct Case {
        const char* what;
        uint32_t extFlags;
        uint64_t killExperience;
        const char* experience;
    } cases[] = {
        {"classic", 0, 120, "B8 77 1B 00"},
        {"classic, past what its message holds", 0, 100000, "3F 77 1C 00"},
        {"extended", 0xFFFF, 100000, "E0 FD 1C 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoConfig config;
        config.extFlags = c.extFlags;
        config.killExperience = c.killExperience;
        config.monsterLife = 1;
        Demo demo(config);
        if (c.extFlags) demo.send(fromHex("C1 08 F8 00 00 40 00 00"));
        const auto entry = [&demo] { return demo.send(ovira::proto::buildCharacterSelect("DemoKnight")).at(0); };
        EXPECT_EQ(entry().substr(3 * 8, 3 * 4 - 1), "40 77 1B 00");
        ASSERT_EQ(demo.send(ovira::proto::buildAttack(100, 3)).size(), 5u);
        EXPECT_EQ(entry().substr(3 * 8, 3 * 4 - 1), c.experience);
    }
}

TEST(DemoServerTest, CapabilityListOnlyWith8000) {
    DemoConfig config;
    config.extFlags = 0xFFFF;
    Demo demo(config);
    EXPECT_EQ(demo.send(fromHex("C1 08 F8 00 00 80 00 00")),
              (std::vector<std::string>{"C1 16 F8 00 00 80 00 00 01 00 00 00 01 0B 64 00 00 00 00 00 00 00"}));
    EXPECT_EQ(demo.server.negotiatedFlags(), 0x8000u);
}

TEST(DemoServerTest, WorldEntryBurst) {
    DemoConfig config;
    config.sendSkills = true;
    config.weather = 0x1A;
    config.equipment = {{0, 600, 0, 0, 0}};
    config.monsterCount = 1;
    Demo demo(config);
    auto frames = demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    ASSERT_EQ(frames.size(), 7u);  // nothing lies on the ground: no ground frame
    EXPECT_EQ(frames[0].substr(0, 3 * 8 - 1), "C1 34 F3 03 82 86 00 03");
    EXPECT_EQ(frames[1].substr(0, 3 * 5 + 2), "C2 00 42 F3 10 0A");  // ten records, slot 0 left out
    EXPECT_EQ(frames[1].substr(3 * 6, 2), "01");
    EXPECT_EQ(frames[2], "C1 04 0F 1A");
    EXPECT_EQ(frames[3].substr(0, 3 * 7 - 1), "C2 01 25 F9 10 0B 00");  // 11 records of 26 bytes
    EXPECT_EQ(frames[3].substr(3 * 7, 3 * 6 - 1), "00 00 58 02 00 00");
    EXPECT_EQ(frames[4].substr(0, 3 * 6 - 1), "C1 1E F3 11 08 00");
    EXPECT_EQ(frames[5],
              "C2 00 35 13 03 80 64 00 03 00 00 00 00 84 84 84 84 50 00 00 00 "
              "80 42 00 FB 00 00 00 00 7E 87 7E 87 30 00 00 00 "
              "80 3D 00 FD 00 00 00 00 7F 83 7F 83 30 00 00 00");
    EXPECT_EQ(frames[6].substr(0, 3 * 7 - 1), "C2 00 2D 12 01 80 4D");
}

// The bag a default demo hero enters with, record by record: the sword in
// the hand carries its skill, the axe in the bag comes worn down.
TEST(DemoServerTest, TheStartingBagAsTheWorldEntrySendsIt) {
    Demo demo;
    const auto frames = demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    ASSERT_GE(frames.size(), 2u);
    const std::vector<uint8_t> bag = fromHex(frames[1]);
    struct Record {
        int slot, code, level, skill, durability;
    };
    const Record want[] = {{0, 3, 3, 1, 255},   {1, 192, 0, 0, 255}, {2, 224, 0, 0, 255},  {3, 256, 2, 0, 255},
                           {4, 288, 0, 0, 255}, {5, 320, 0, 0, 255}, {6, 352, 0, 0, 255},  {12, 451, 0, 0, 255},
                           {13, 451, 0, 0, 255}, {20, 33, 1, 0, DemoServer::kWornDurability}, {22, 480, 0, 0, 255}};
    ASSERT_EQ(toHex(std::vector<uint8_t>(bag.begin() + 3, bag.begin() + 6)), "F3 10 0B");
    ASSERT_EQ(bag.size(), 6 + 6 * std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const uint8_t* record = bag.data() + 6 + 6 * i;
        ovira::Item item;
        ASSERT_TRUE(ovira::decodeItem(record + 1, item)) << i;
        EXPECT_EQ(record[0], want[i].slot) << i;
        EXPECT_EQ(item.index, want[i].code) << i;
        EXPECT_EQ(item.level, want[i].level) << i;
        EXPECT_EQ(item.skill, want[i].skill) << i;
        EXPECT_EQ(item.durability, want[i].durability) << i;
    }
}

// A point spent stays spent: the next world entry carries the raised
// statistics beside the lowered points, the command (offsets 50..51)
// included; a point asked for with none left is refused and counts nowhere.
TEST(DemoServerTest, StatisticsKeepTheirPointsAcrossWorldEntries) {
    Demo demo;
    const auto entry = [&demo] { return demo.send(ovira::proto::buildCharacterSelect("DemoKnight")).at(0); };
    const std::string first = entry();
    EXPECT_EQ(first.substr(3 * 16, 3 * 10 - 1), "0C 00 18 01 BE 00 F0 00 1E 00");
    EXPECT_EQ(first.substr(3 * 50, 5), "00 00");
    for (const uint8_t stat : {0, 0, 3, 4}) {
        ASSERT_EQ(demo.send(ovira::proto::buildStatPointAdd(stat)).size(), 1u) << int(stat);
    }
    const std::string second = entry();
    EXPECT_EQ(second.substr(3 * 16, 3 * 10 - 1), "08 00 1A 01 BE 00 F0 00 1F 00");
    EXPECT_EQ(second.substr(3 * 50, 5), "01 00");
    for (int i = 0; i < 8; ++i) demo.send(ovira::proto::buildStatPointAdd(1));
    EXPECT_EQ(demo.send(ovira::proto::buildStatPointAdd(1)), (std::vector<std::string>{"C1 0B F3 06 00 00 00 00 00 00 00"}));
    EXPECT_EQ(entry().substr(3 * 16, 3 * 10 - 1), "00 00 1A 01 C6 00 F0 00 1F 00");
}

TEST(DemoServerTest, SkillListIsCutToWhatOneFrameCounts) {
    // 83 records of 3 bytes after C1 len F3 11 count 00 make 255 bytes.
    struct Case {
        size_t given;
        std::string head;
    };
    const Case cases[] = {{82, "C1 FC F3 11 52 00"}, {83, "C1 FF F3 11 53 00"}, {84, "C1 FF F3 11 53 00"},
                          {300, "C1 FF F3 11 53 00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        DemoConfig config;
        config.sendSkills = true;
        config.monsterCount = 0;
        for (size_t i = 0; i < c.given; ++i) config.skills.push_back(static_cast<int>(i % 200) + 1);
        Demo demo(config);
        std::string skillFrame;
        for (const std::string& frame : demo.send(ovira::proto::buildCharacterSelect("DemoKnight")))
            if (frame.compare(6, 5, "F3 11") == 0) skillFrame = frame;
        ASSERT_FALSE(skillFrame.empty());
        EXPECT_EQ(skillFrame.substr(0, c.head.size()), c.head);
        const size_t records = std::min<size_t>(c.given, 83);
        EXPECT_EQ(skillFrame.size(), (6 + 3 * records) * 3 - 1);
        // The last record kept is the list's own: slot, skill, 00.
        char last[9];
        std::snprintf(last, sizeof last, "%02X %02X 00", static_cast<unsigned>(records - 1),
                      static_cast<unsigned>(records));
        EXPECT_EQ(skillFrame.substr(skillFrame.size() - 8), last);
    }
}

TEST(DemoServerTest, QuestSteps) {
    DemoConfig config;
    config.questNpcClass = 5;
    Demo demo(config);
    const auto step = ovira::proto::buildQuestStateSet(0, 0).bytes;
    EXPECT_EQ(demo.send(step), (std::vector<std::string>{"C1 06 A2 00 00 FD"}));
    EXPECT_EQ(demo.send(step), (std::vector<std::string>{"C1 07 A3 19 03 C8 0A", "C1 06 A2 00 00 FE"}));
    EXPECT_EQ(demo.send(step), (std::vector<std::string>{"C1 06 A2 00 FF FE"}));
    EXPECT_EQ(demo.send(ovira::proto::buildTalk(70)), (std::vector<std::string>{"C1 05 A1 01 FE"}));
    EXPECT_EQ(demo.send(ovira::proto::buildQuestListRequest()), (std::vector<std::string>{"C1 05 A0 03 FE"}));
}

TEST(DemoServerTest, ShortAndC2Requests) {
    Demo demo;
    for (const char* hex : {"C1", "C1 04", "C2 00", "C1 05 19 01 00", "C1 06 1E 01 02 03", "C1 06 D9 00 64 78",
                            "C1 04 22 00", "C1 05 D7 82 86", "C1 04 30 00", "C1 03 32", "C1 03 33",
                            "C1 0D 00 41 42 43 44 45 46 47 48 49 4A", "C2 00 05 19 01"})
        EXPECT_TRUE(demo.send(fromHex(hex)).empty()) << hex;
    EXPECT_EQ(demo.send(fromHex("C2 00 09 19 29 00 64")), (std::vector<std::string>{"C1 08 19 29 19 03 80 64"}));
    EXPECT_EQ(demo.send(fromHex("C2 00 07 D7 82 86 03 20")), (std::vector<std::string>{"C1 08 D7 19 03 82 84 00"}));
}

// Each of the eight walk directions moves the hero one tile the way the
// client's path finder encodes its steps.
TEST(DemoServerTest, EachWalkDirectionStepsAsTheClientEncodesIt) {
    struct Case {
        uint8_t direction;
        int dx, dy;
    };
    const Case cases[] = {{0, -1, -1}, {1, 0, -1}, {2, 1, -1}, {3, 1, 0},
                          {4, 1, 1},   {5, 0, 1},  {6, -1, 1}, {7, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::client::directionIndex(c.dx, c.dy), c.direction);
        Demo demo;
        demo.send(ovira::proto::buildWalk(130, 134, {c.direction}, 0));
        EXPECT_EQ(demo.server.heroX(), 130 + c.dx) << int(c.direction);
        EXPECT_EQ(demo.server.heroY(), 134 + c.dy) << int(c.direction);
    }
}

TEST(DemoServerTest, WalkStopsWhereTheStepBytesEnd) {
    Demo demo;
    // n = 3 with one step byte: steps 3 (+1, 0) and 5 (0, +1) apply, step 3 has no byte.
    EXPECT_EQ(demo.send(fromHex("C1 07 D7 82 86 03 35")), (std::vector<std::string>{"C1 08 D7 19 03 83 87 00"}));
    EXPECT_EQ(demo.server.heroX(), 131);
    EXPECT_EQ(demo.server.heroY(), 135);
}

TEST(DemoServerTest, SpawnBossTwiceAndReplace) {
    Demo demo;
    const int boss = demo.server.spawnBoss(44);
    EXPECT_EQ(boss, 106);
    auto frames = demo.drain();
    ASSERT_EQ(frames.size(), 2u);  // creatures and the second player
    EXPECT_NE(frames[0].find("80 6A 00 2C 00 00 00 00 85 85 85 85 50"), std::string::npos) << frames[0];
    EXPECT_EQ(demo.server.spawnBoss(44), boss);
    EXPECT_TRUE(demo.drain().empty());
    EXPECT_EQ(demo.server.spawnBoss(45), 107);
    frames = demo.drain();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "C2 00 07 14 01 00 6A");
}

TEST(DemoServerTest, BossSkillClassicAndExtended) {
    Demo demo;
    demo.server.bossSkill(5);  // no boss yet
    EXPECT_TRUE(demo.drain().empty());
    demo.server.spawnBoss(44);
    demo.drain();
    demo.server.bossSkill(5, 0);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 07 18 00 6A 07 78"}));
    demo.server.bossSkill(5, 9);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 08 19 09 00 6A 99 03"}));
    demo.server.bossSkill(5, -1);
    EXPECT_TRUE(demo.drain().empty());

    DemoConfig config;
    config.extFlags = 0x2000;
    Demo ext(config);
    ext.send(fromHex("C1 08 F8 00 00 20 00 00"));
    ext.server.spawnBoss(44);
    ext.drain();
    ext.server.bossSkill(300, 0, 2, 7, 8);
    EXPECT_EQ(ext.drain(), (std::vector<std::string>{
                               "C2 00 24 F9 52 6A 00 00 00 2C 00 00 00 2C 01 00 00 03 19 00 00 85 00 85 00 "
                               "82 00 86 00 07 01 02 07 00 08 00"}));
}

TEST(DemoServerTest, BuffsReportOnlyChanges) {
    Demo demo;
    demo.server.setBuffs(-1, 0x5);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 0A 07 01 05 00 00 00 19 03"}));
    demo.server.setBuffs(-1, 0x4);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 06 1B 01 19 03"}));
    demo.server.setBuffs(-1, 0x0);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 06 1B 1C 19 03"}));
    demo.server.setBuffs(-3, 0x80);
    demo.server.setBuffs(-3, 0x0);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 0A 07 01 80 00 00 00 00 4D", "C1 0A 07 00 80 00 00 00 00 4D"}));
}

TEST(DemoServerTest, EffectStatesAndSelfCast) {
    Demo demo;
    demo.server.setEffectState(-1, 0x6);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 0A 07 01 02 00 00 00 19 03"}));
    demo.server.setEffectState(-1, 0x0);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 06 1B 07 19 03"}));
    demo.server.setEffectState(-2, 0x1);  // no boss: id -1, nothing
    demo.server.setEffectState(-3, 0x1);
    EXPECT_TRUE(demo.drain().empty());
    demo.server.showSkill(-3, 41);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 08 19 29 00 4D 80 4D"}));
    demo.server.openNpcWindow(3);
    EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 0A 30 03 4B 46 41 3C 37 32"}));

    DemoConfig config;
    config.extFlags = 0x200;
    Demo ext(config);
    ext.send(fromHex("C1 08 F8 00 00 02 00 00"));
    ext.server.spawnBoss(44);
    ext.drain();
    ext.server.setEffectState(-2, 0x100000001ull);
    EXPECT_EQ(ext.drain(), (std::vector<std::string>{"C2 00 11 F9 41 6A 00 00 00 01 00 00 00 01 00 00 00"}));
}

// A return to the character list leaves the client with a new, empty world:
// the same buffs and effect states set again after the next entry reach it
// in full, and taking away what that world never held sends nothing.
TEST(DemoServerTest, BuffsAndEffectStatesStartAfreshAtEachWorldEntry) {
    Demo demo;
    demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    for (int entry = 0; entry < 2; ++entry) {
        demo.server.setBuffs(-1, 0x5);
        demo.server.setEffectState(-1, 0x2);
        EXPECT_EQ(demo.drain(), (std::vector<std::string>{"C1 0A 07 01 05 00 00 00 19 03",
                                                          "C1 0A 07 01 02 00 00 00 19 03"}))
            << "entry " << entry;
        demo.send(ovira::proto::buildLogout(1));
        demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    }
    demo.server.setBuffs(-1, 0);
    demo.server.setEffectState(-1, 0);
    EXPECT_TRUE(demo.drain().empty());
}

TEST(DemoServerTest, StartWorldFromConfiguration) {
    DemoConfig config;
    config.equipment = {{0, -1}, {7, 389}};
    config.ground = {{4, 451, 2, 0, 5}, {0, -1}};
    DemoServer server(config);
    EXPECT_EQ(server.bag().count(0), 0u);
    EXPECT_EQ(server.items().at(7).index, 389);
    ASSERT_EQ(server.monsters().size(), 6u);
    EXPECT_EQ(server.monsters()[3].x, 133);
    EXPECT_EQ(server.monsters()[3].y, 135);
    EXPECT_EQ(server.monsters()[5].id, 105);
    ASSERT_EQ(server.groundItems().size(), 1u);
    EXPECT_EQ(server.groundItems()[0].id, 106);
    EXPECT_EQ(server.groundItems()[0].x, 127);
    EXPECT_EQ(server.groundItems()[0].y, 137);
    EXPECT_EQ(toHex(ovira::client::groundForm(server.groundItems()[0].item)), itemHex(451, 2, 5));
}

// Once the client's item rules are known, the server's items come as a real
// server sends them: durability no higher than the item's maximum, stacks
// no larger than the item holds. The start items and the items on the
// ground are held to it at once, drops and purchases when they are made;
// an item the rules give no maximum keeps its own, and a worn item stays
// worn.
TEST(DemoServerTest, WithTheClientsItemRulesItemsComeWithinTheirMaximum) {
    DemoConfig config;
    config.ground = {{0, 451, 0, 0, 0}};
    Demo demo(config);
    ovira::client::DemoItemRules rules;
    rules.repairPrice = [](const ovira::Item&, int, bool) -> int64_t { return 1; };
    rules.maxDurability = [](const ovira::Item& item) {
        switch (item.index) {
        case 3: return 43;     // the +3 blade
        case 33: return 41;    // the worn axe
        case 448: return 5;    // what the shop sells
        case 451: return 3;    // a flask stack
        default: return 0;     // no maximum known
        }
    };
    demo.server.setItemRules(std::move(rules));
    const struct {
        int slot;
        int durability;
    } held[] = {{0, 43}, {12, 3}, {13, 3}, {20, 12}, {22, 255}};
    for (const auto& h : held) {
        EXPECT_EQ(demo.server.items().at(h.slot).durability, h.durability) << "slot " << h.slot;
        EXPECT_EQ(demo.server.bag().at(h.slot)[2], h.durability) << "slot " << h.slot;
    }
    ASSERT_EQ(demo.server.groundItems().size(), 1u);
    EXPECT_EQ(demo.server.groundItems()[0].item.durability, 3);

    // A purchase: item 448 in the first free slot (14), a stack of 5.
    EXPECT_EQ(demo.send(ovira::proto::buildBuyItem(0))[0].substr(0, 12), "C1 09 32 0E ");
    EXPECT_EQ(demo.server.bag().at(14)[2], 5);
    // A kill's drop: a flask stack of 3.
    for (int hit = 0; hit < 4; ++hit) demo.send(ovira::proto::buildAttack(101, 3));
    ASSERT_EQ(demo.server.groundItems().size(), 2u);
    EXPECT_EQ(demo.server.groundItems()[1].item.durability, 3);
}

TEST(DemoServerTest, LargeCrowdIsSplitIntoFramesThatDoNotWrap) {
    DemoConfig config;
    config.monsterCount = 5000;
    Demo demo(config);
    auto frames = demo.send(ovira::proto::buildCharacterSelect("DemoKnight"));
    size_t listed = 0;
    int viewportFrames = 0;
    for (const std::string& hex : frames) {
        const std::vector<uint8_t> frame = fromHex(hex);
        if (frame.size() < 5 || frame[0] != 0xC2 || frame[3] != 0x13) continue;
        ++viewportFrames;
        EXPECT_EQ((size_t{frame[1]} << 8) | frame[2], frame.size());
        EXPECT_EQ(frame.size(), 5 + size_t{frame[4]} * 16);
        listed += frame[4];
    }
    EXPECT_EQ(listed, 5002u);  // every monster and the two NPCs
    EXPECT_EQ(viewportFrames, 20);  // 19 full frames of 255 and one of 157
}
