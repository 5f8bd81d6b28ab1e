// The session's reaction to single connection-level frames: its own
// answers, the capability grant, character creation and deletion, the
// world state's requests (map ready, guild names, speeds) and the frames it
// must not take in the game.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "net/session.h"
#include "net/requests.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::Bytes;
using test::ServerRole;

constexpr uint16_t kGameServerPort = 55901;

// A game-server connection past its hello, with a world entry the test
// controls.
struct GameRig {
    test::ScriptedServer server;
    Session session;

    explicit GameRig(SessionConfig config = {}, bool extendedHello = false)
        : session("ovira", &server.clientKeys(), std::move(config), nullptr, server.socketFactory()) {
        server.addEndpoint("gs", kGameServerPort, ServerRole::GameServer);
        server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
        server.onConnect(ServerRole::GameServer,
                         {test::plainReply(test::gameHelloFrame(3, "10442", extendedHello, 0x1FFFF))});
        session.connectGameServer("gs", kGameServerPort);
        session.poll(0);
    }

    // Sends the frame and polls once; what the client answered.
    std::vector<std::vector<uint8_t>> exchange(const std::vector<uint8_t>& frame) {
        const size_t before = server.last().frames().size();
        server.last().sendPlain(frame);
        session.poll(0);
        const auto all = server.last().frameBytes();
        return std::vector<std::vector<uint8_t>>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};

std::vector<uint8_t> c1(const Bytes& body) { return test::c1Frame(body); }

TEST(SessionAnswers, PingIsAnsweredAndKeptFromTheWorldUnlessSwitchedOff) {
    GameRig on;
    const auto ping = c1(Bytes().u8(0x71));
    EXPECT_EQ(on.exchange(ping), (std::vector<std::vector<uint8_t>>{proto::buildPingAnswer().bytes}));
    EXPECT_TRUE(on.session.world.framesByHead.empty());

    SessionConfig config;
    config.answerPing = false;
    GameRig off(config);
    EXPECT_TRUE(off.exchange(ping).empty());
    EXPECT_EQ(off.session.world.framesByHead, (std::map<int32_t, int32_t>{{0x71, 1}}));
}

TEST(SessionAnswers, ConnectServerHelloIsExactAndWorksInAnyState) {
    GameRig rig;
    rig.session.state = ConnState::InWorld;
    EXPECT_EQ(rig.exchange({0xC1, 0x04, 0x00, 0x01}),
              (std::vector<std::vector<uint8_t>>{proto::buildServerNamesRequest().bytes, proto::buildServerListRequest().bytes}));
    EXPECT_EQ(rig.session.state, ConnState::CsConnected);

    rig.session.state = ConnState::GsHello;
    EXPECT_TRUE(rig.exchange({0xC1, 0x05, 0x00, 0x01, 0x00}).empty());
    EXPECT_EQ(rig.session.state, ConnState::GsHello);
}

TEST(SessionAnswers, CapabilityRequestOnlyForAnExtendedIdentityAndHello) {
    struct Case {
        int extended;
        bool extendedHello;
        bool sent;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{1, true, true}}) {
        SessionConfig config;
        config.identity.extended = c.extended;
        GameRig rig(config, c.extendedHello);
        const auto& frames = rig.server.last().frameBytes();
        if (c.sent) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0], proto::buildCapabilities(0x1FFFF, 1, 1).bytes);
        } else {
            EXPECT_TRUE(frames.empty());
        }
    }
}

TEST(SessionAnswers, CapabilityGrantSetsLimitsAndTheItemLevelCap) {
    struct Case {
        uint32_t flags;
        std::vector<std::pair<uint8_t, uint64_t>> values;
        int32_t cap;
    };
    const Case cases[] = {
        {0x8000, {}, 15},
        {0x8000, {{11, 20}}, 20},
        {0x8000, {{3, 9}, {11, 70000}}, 65535},
        {0x0001, {{11, 20}}, 15},
        {0, {}, 15},
    };
    for (const Case& c : cases) {
        GameRig rig;
        rig.exchange(test::capabilitiesFrame(c.flags, 4, c.values));
        EXPECT_EQ(rig.session.world.itemLevelCap, c.cap) << c.flags;
        EXPECT_EQ(rig.session.connectionLife.grant.granted, c.flags != 0);
        EXPECT_EQ(rig.session.connectionLife.grant.flags, c.flags);
        EXPECT_EQ(rig.session.world.capabilityFlags, c.flags);
        EXPECT_EQ(rig.session.connectionLife.grant.limits, limitsForCapabilities(c.flags));
    }
    EXPECT_EQ(limitsForCapabilities(0), ServerLimits{});
    const ServerLimits all = limitsForCapabilities(0xFFFFFFFF);
    EXPECT_EQ(all.itemIndexMax, 65535);
    EXPECT_EQ(all.moneyMax, INT64_MAX);
    EXPECT_EQ(all.statMax, UINT32_MAX);
    EXPECT_EQ(all.mapMax, 65535);
    EXPECT_EQ(all.fifthMax, 65535);
    EXPECT_EQ(limitsForCapabilities(0x20).fifthMax, 65535);
}

TEST(SessionAnswers, CharacterCreationAndDeletionKeepTheListInSlotOrder) {
    GameRig rig;
    Session& s = rig.session;
    s.state = ConnState::LoggedIn;
    rig.exchange(test::characterListFrame({{0, "Um"}, {1, "Dois"}, {3, "Tres"}, {4, "Novo"}}));
    ASSERT_EQ(s.state, ConnState::CharList);
    s.world.characterListEquipment[2] = {};

    auto created = [](uint8_t result, const std::string& name, uint8_t slot) {
        return c1(Bytes().u8(0xF3).u8(0x01).u8(result).fixed(name, 10).u8(slot).u16(1).u8(0x20));
    };
    rig.exchange(created(0, "Novo", 2));
    EXPECT_EQ(s.createResult, 0);
    EXPECT_EQ(s.characterList.entries.size(), 4u);

    rig.exchange(created(1, "Novo", 2));
    EXPECT_EQ(s.createResult, 1);
    EXPECT_EQ(s.characterOpKind, 1);
    EXPECT_EQ(s.characterOpCount, 2);
    std::vector<std::string> names;
    for (const auto& e : s.characterList.entries) names.push_back(e.name + ":" + std::to_string(e.slot));
    EXPECT_EQ(names, (std::vector<std::string>{"Um:0", "Dois:1", "Novo:2", "Tres:3"}));
    EXPECT_EQ(s.world.characterListEquipment.count(2), 0u);

    s.pendingDeleteName = "Dois";
    rig.exchange(c1(Bytes().u8(0xF3).u8(0x02).u8(0x00)));
    EXPECT_EQ(s.characterList.entries.size(), 4u);
    rig.exchange(c1(Bytes().u8(0xF3).u8(0x02).u8(0x01)));
    EXPECT_EQ(s.deleteResult, 1);
    EXPECT_EQ(s.characterOpKind, 2);
    EXPECT_EQ(s.characterList.entries.size(), 3u);
    EXPECT_EQ(s.characterList.entries[1].name, "Novo");
}

// A character list whose entries the reader refuses (count 3 over 40 bytes:
// entries of 13 bytes) leaves the session's list empty with the new header
// bytes: none of the earlier characters stays on offer. The state and the
// character-list equipment stay as they were.
TEST(SessionAnswers, ARefusedCharacterListEmptiesTheList) {
    GameRig rig;
    Session& s = rig.session;
    s.state = ConnState::LoggedIn;
    rig.exchange(test::characterListFrame({{0, "Um"}, {1, "Dois"}}, 1, 2));
    ASSERT_EQ(s.state, ConnState::CharList);
    ASSERT_EQ(s.characterList.entries.size(), 2u);
    s.state = ConnState::LoggedIn;
    s.world.characterListEquipment[1] = {};

    rig.exchange(c1(Bytes().u8(0xF3).u8(0x00).u8(4).u8(5).u8(3).zeros(40)));
    EXPECT_TRUE(s.characterList.entries.empty());
    EXPECT_EQ(s.characterList.classLimit, 4);
    EXPECT_EQ(s.characterList.secondByte, 5);
    EXPECT_EQ(s.state, ConnState::LoggedIn);
    EXPECT_EQ(s.world.characterListEquipment.count(1), 1u);
}

TEST(SessionAnswers, WorldRequestsMapReadyGuildNamesAndSpeeds) {
    // A map change, two guilds the world state does not know yet, and the
    // hero's speeds, as the game server sends them.
    const auto mapChange = c1(Bytes().u8(0x1C).u8(0x01).u8(0x02).u8(0x03).u8(0x04).u8(0x05));
    Bytes guilds;
    guilds.u8(0x65).u8(2);
    for (uint32_t number : {7u, 0x01020304u}) guilds.u32(number).u8(0x80).u8(0).u8(0).u16be(0x0120).zeros(3);
    const auto guildsInView = test::c2Frame(guilds);
    const auto speeds = c1(Bytes().u8(0xFE).u8(0x07).u8(1).u8(0).u16(40).u16(300).u16(200).u16(0).u8(0));

    GameRig rig;
    EXPECT_EQ(rig.exchange(mapChange), (std::vector<std::vector<uint8_t>>{proto::buildMapReady().bytes}));
    EXPECT_EQ(rig.session.world.mapMoved, 0);
    EXPECT_EQ(rig.exchange(guildsInView),
              (std::vector<std::vector<uint8_t>>{proto::buildGuildInfoRequest(7).bytes,
                                                 proto::buildGuildInfoRequest(0x01020304).bytes}));
    EXPECT_TRUE(rig.session.world.guildQueries.empty());
    rig.exchange(speeds);
    EXPECT_EQ(rig.session.keepaliveSpeeds(), (std::array<uint16_t, 2>{300, 200}));

    SessionConfig quiet;
    quiet.guildInfoRequests = false;
    quiet.answerMapChange = false;
    GameRig off(quiet);
    EXPECT_TRUE(off.exchange(mapChange).empty());
    EXPECT_EQ(off.session.world.mapMoved, 1);
    EXPECT_TRUE(off.exchange(guildsInView).empty());
    EXPECT_TRUE(off.session.world.guildQueries.empty());
}

TEST(SessionAnswers, AccountAnswersAreReadOnlyOutsideTheGame) {
    GameRig rig;
    const auto answer = c1(Bytes().u8(0xF4).u8(0x30).u8(0x01).u8(0x02).u8(0x06));
    rig.exchange(answer);  // state gs-hello
    EXPECT_EQ(rig.session.accountResultCount, 0);

    rig.session.connect("cs", 44405);
    rig.exchange(answer);
    EXPECT_EQ(rig.session.accountResultCount, 1);
    EXPECT_EQ(rig.session.accountResult, (proto::AccountResult{2, 6}));
}

TEST(SessionAnswers, LogoutAnswerReturnsFromTheWorld) {
    GameRig rig;
    Session& s = rig.session;
    s.state = ConnState::InWorld;
    s.serverMove = ServerMove{};
    s.world.heroId = 3;
    s.world.money = 99;
    rig.exchange(c1(Bytes().u8(0xF1).u8(0x02).u8(0x00)));
    EXPECT_EQ(s.state, ConnState::InWorld);
    EXPECT_FALSE(s.serverMove.has_value());
    rig.exchange(c1(Bytes().u8(0xF1).u8(0x02).u8(0x01)));
    EXPECT_EQ(s.state, ConnState::LoggedIn);
    EXPECT_EQ(s.logoutCount, 1);
    EXPECT_EQ(s.world.money, 0);
    EXPECT_EQ(s.world.heroId, 3);
}

// The server grants its extensions once per connection, on the hello: a
// return to the character list on the same connection keeps them for the
// next character's world, with the item level cap the grant set; a new
// hello takes them back, the cap too (a server that grants nothing caps at
// the classic 15, whatever the last one allowed).
TEST(SessionAnswers, TheGrantLastsAsLongAsTheConnection) {
    constexpr uint32_t kGrant = 0x4000 | 0x8000 | 0x1;
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        ConnState after;
        uint32_t flags;
        int64_t money;
        int32_t cap;
    };
    const Case cases[] = {
        {"back to the character list", c1(Bytes().u8(0xF1).u8(0x02).u8(0x01)), ConnState::LoggedIn, kGrant, 0, 20},
        {"logout answer that stays in the world", c1(Bytes().u8(0xF1).u8(0x02).u8(0x00)), ConnState::InWorld,
         kGrant, 99, 20},
        {"a new hello", test::gameHelloFrame(3, "10442"), ConnState::GsHello, 0, 0, 15},
    };
    for (const Case& c : cases) {
        GameRig rig;
        Session& s = rig.session;
        rig.exchange(test::capabilitiesFrame(kGrant, 4, {{11, 20}}));
        s.state = ConnState::InWorld;
        s.world.money = 99;
        rig.exchange(c.frame);
        EXPECT_EQ(s.state, c.after) << c.what;
        EXPECT_EQ(s.world.capabilityFlags, c.flags) << c.what;
        EXPECT_EQ(s.world.money, c.money) << c.what;
        EXPECT_EQ(s.world.itemLevelCap, c.cap) << c.what;
    }
}

// The keepalive carries the speeds the server gave the hero (FE 07) while
// that hero's world lasts; the next world, which may be another
// character's, starts again from the configured ones until its own come.
TEST(SessionAnswers, TheKeepalivesSpeedsAreTheWorlds) {
    const auto speeds = c1(Bytes().u8(0xFE).u8(0x07).u8(1).u8(0).u16(40).u16(300).u16(200).u16(0).u8(0));
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;  // empty: none
        uint16_t speed1, speed2;
    };
    const Case cases[] = {
        {"the same world", {}, 300, 200},
        {"a logout answer that stays in the world", c1(Bytes().u8(0xF1).u8(0x02).u8(0x00)), 300, 200},
        {"back to the character list", c1(Bytes().u8(0xF1).u8(0x02).u8(0x01)), 7, 9},
        {"a new hello", test::gameHelloFrame(3, "10442"), 7, 9},
    };
    for (const Case& c : cases) {
        SessionConfig config;
        config.keepaliveSpeed1 = 7;
        config.keepaliveSpeed2 = 9;
        config.tickSource = [] { return 5u; };
        GameRig rig(config);
        Session& s = rig.session;
        rig.exchange(speeds);
        s.state = ConnState::InWorld;
        if (!c.frame.empty()) rig.exchange(c.frame);
        ASSERT_TRUE(s.sendKeepalive(false)) << c.what;
        EXPECT_EQ(rig.server.last().frameBytes().back(), proto::buildKeepalive(5, c.speed1, c.speed2).bytes)
            << c.what;
    }
}

// The world state learns the hero's name from the selection the server
// confirms; the rules that read it (the hero's own shop title, the duel
// colours) then know the hero. A confirmation with no selection sent, or a
// selection the server never confirms, names nobody.
TEST(SessionAnswers, TheConfirmedSelectionNamesTheHero) {
    const auto selected = c1(Bytes().u8(0xF3).u8(0x03).u8(1).u8(2).u8(3).u8(4));
    const auto ownTitle = c1(Bytes().u8(0x3F).u8(0x10).u16be(3).fixed("Ofertas", 36).fixed("Heroina", 10));
    struct Case {
        const char* what;
        bool select;
        bool confirm;
        std::string name;
    };
    const Case cases[] = {
        {"selected and confirmed", true, true, "Heroina"},
        {"selected, not yet confirmed", true, false, ""},
        {"confirmed without a selection", false, true, ""},
    };
    for (const Case& c : cases) {
        GameRig rig;
        Session& s = rig.session;
        s.state = ConnState::CharList;
        if (c.select) ASSERT_TRUE(s.selectCharacter("Heroina")) << c.what;
        if (c.confirm) rig.exchange(selected);
        EXPECT_EQ(s.world.heroName, c.name) << c.what;
        s.world.apply(ownTitle);
        EXPECT_EQ(s.world.shopTitles.count(3), c.name.empty() ? 0u : 1u) << c.what;
    }
    // The name stays with the hero through a return to the character list.
    GameRig rig;
    Session& s = rig.session;
    s.selectCharacter("Heroina");
    rig.exchange(selected);
    rig.exchange(c1(Bytes().u8(0xF1).u8(0x02).u8(0x01)));
    EXPECT_EQ(s.world.heroName, "Heroina");
}

TEST(SessionAnswers, StateNames) {
    EXPECT_STREQ(Session::stateName(ConnState::Idle), "idle");
    EXPECT_STREQ(Session::stateName(ConnState::GsConnecting), "gs-connecting");
    EXPECT_STREQ(Session::stateName(ConnState::InWorld), "in-world");
    EXPECT_STREQ(Session::stateName(ConnState::Failed), "failed");
    EXPECT_STREQ(Session::stateName(11), "?");
    EXPECT_STREQ(Session::stateName(-1), "?");
}

}  // namespace
}  // namespace ovira
