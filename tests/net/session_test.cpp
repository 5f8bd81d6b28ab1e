// The session driven by the scripted server: the whole way in (in memory
// and over loopback TCP), moves to another server, refused plain frames,
// decoder errors, the keepalive on an injected clock, and the session's own
// answers to connection-level frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/requests.h"
#include "net/session.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::ServerRole;
using test::ScriptedServer;

constexpr uint16_t kCsPort = 44405;
constexpr uint16_t kGsPort = 55901;
constexpr uint32_t kTick = 0x01020304;

struct FakeClock {
    int64_t now = 5000;
};

SessionConfig testConfig(FakeClock& clock) {
    SessionConfig config;
    config.clock = [&clock] { return clock.now; };
    config.tickSource = [] { return kTick; };
    return config;
}

// A memory server with a connect server "cs" and a game server "gs".
struct MemoryRig {
    ScriptedServer server;
    FakeClock clock;
    TraceRecorder trace;
    Session session;

    explicit MemoryRig(SessionConfig config = {}, test::StandardScript script = {})
        : session("ovira", &server.clientKeys(), withClock(std::move(config)), &trace, server.socketFactory()) {
        server.addEndpoint("cs", kCsPort, ServerRole::ConnectServer);
        server.addEndpoint("gs", kGsPort, ServerRole::GameServer);
        test::installStandardScript(server, script);
    }

    SessionConfig withClock(SessionConfig config) {
        config.clock = [this] { return clock.now; };
        config.tickSource = [] { return kTick; };
        return config;
    }

    // Connected to "gs" and past its hello.
    void toGameHello() {
        ASSERT_TRUE(session.connectGameServer("gs", kGsPort));
        session.poll(0);
        ASSERT_EQ(session.state, ConnState::GsHello);
    }

    const TraceStep& step() { return trace.stepFor("ovira"); }
};

// Walks a session in as a player would: server choice on the list, login
// on the hello, the character list once logged in, the first character on
// the list. service runs before every poll (the TCP server needs it).
void walkIn(Session& session, const std::function<void()>& service, int pollTimeoutMs, int maxRounds) {
    bool chose = false, loggedIn = false, asked = false, selected = false;
    for (int i = 0; i < maxRounds && session.state != ConnState::InWorld; ++i) {
        service();
        session.poll(pollTimeoutMs);
        switch (session.state) {
        case ConnState::CsList:
            if (!chose) chose = session.send(proto::buildServerSelect(1));
            break;
        case ConnState::GsHello:
            if (!loggedIn) loggedIn = session.login("conta", "segredo");
            break;
        case ConnState::LoggedIn:
            if (!asked) asked = session.requestCharacterList();
            break;
        case ConnState::CharList:
            if (!selected && !session.characterList.entries.empty())
                selected = session.selectCharacter(session.characterList.entries.front().name);
            break;
        default:
            break;
        }
    }
}

std::vector<std::vector<uint8_t>> expectedCsRequests() {
    return {proto::buildServerNamesRequest().bytes, proto::buildServerListRequest().bytes,
            proto::buildServerSelect(1).bytes};
}

std::vector<TxPacket> expectedGsRequests(uint32_t offered) {
    const ClientIdentity id;
    return {proto::buildCapabilities(offered, 1, 1),
            proto::buildLogin("conta", "segredo", kTick, id.version, id.serial),
            proto::buildKeepalive(kTick, 0, 0),
            proto::buildCharacterListRequest(),
            proto::buildCharacterSelect("Arqueira"),
            proto::buildQuestListRequest()};
}

void expectGameServerSaw(const test::ServerConnection& gs, uint32_t offered) {
    const std::vector<TxPacket> expected = expectedGsRequests(offered);
    ASSERT_EQ(gs.frames().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(test::toHex(gs.frames()[i].bytes), test::toHex(expected[i].bytes)) << "request " << i;
        EXPECT_EQ(gs.frames()[i].enciphered, expected[i].encrypt) << "request " << i;
    }
    EXPECT_EQ(gs.status(), FrameStatus::Ok);
}

SessionConfig extendedConfig() {
    SessionConfig config;
    config.identity.extended = 1;
    return config;
}

test::StandardScript extendedScript() {
    test::StandardScript script;
    script.capabilityFlags = 0x1FFFF;
    return script;
}

TEST(Session, WalksFromIdleToTheWorldAgainstTheScriptedServer) {
    MemoryRig rig(extendedConfig(), extendedScript());
    Session& s = rig.session;
    ASSERT_TRUE(s.connect("cs", kCsPort));
    EXPECT_EQ(s.state, ConnState::Idle);
    walkIn(s, [] {}, 0, 40);
    ASSERT_EQ(s.state, ConnState::InWorld) << Session::stateName(s.state);

    const auto& conns = rig.server.connections();
    ASSERT_EQ(conns.size(), 2u);
    const test::ServerConnection& cs = *conns[0];
    ASSERT_EQ(cs.role(), ServerRole::ConnectServer);
    EXPECT_EQ(cs.frameBytes(), expectedCsRequests());
    // The connect server gets plain, unchained frames; pinned by hand.
    EXPECT_EQ(test::toHex(cs.frames()[0].bytes), "C1 05 F4 20 01");
    EXPECT_EQ(test::toHex(cs.frames()[1].bytes), "C1 04 F4 06");
    EXPECT_EQ(test::toHex(cs.frames()[2].bytes), "C1 06 F4 03 01 00");
    EXPECT_TRUE(cs.clientClosed());

    const test::ServerConnection& gs = *conns[1];
    ASSERT_EQ(gs.role(), ServerRole::GameServer);
    expectGameServerSaw(gs, 0x1FFFF);
    EXPECT_EQ(test::toHex(gs.frames()[0].bytes), "C1 0D F8 00 FF FF 01 00 01 00 00 00 01");
    EXPECT_EQ(test::toHex(gs.frames()[2].bytes), "C1 0C 0E 00 04 03 02 01 00 00 00 00");

    // What the session kept on the way.
    ASSERT_EQ(s.serverList.size(), 2u);
    EXPECT_EQ(s.serverList[1].serverId, 1);
    EXPECT_EQ(s.gameServerHost, "gs");
    EXPECT_EQ(s.gameServerPort, kGsPort);
    EXPECT_EQ(s.connectionLife.hello.ownIndex, 0x1234);
    EXPECT_EQ(s.world.heroId, 0x1234);
    EXPECT_TRUE(s.connectionLife.grant.granted);
    EXPECT_EQ(s.connectionLife.grant.flags, 0x1FFFFu);
    EXPECT_EQ(s.connectionLife.grant.limits.itemIndexMax, 65535);
    EXPECT_EQ(s.loginResult, 1);
    EXPECT_EQ(s.loginAccount, "conta");
    ASSERT_EQ(s.characterList.entries.size(), 2u);
    EXPECT_EQ(s.selectedCharacter, "Arqueira");
    EXPECT_EQ(s.worldLife.selectedBytes, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_TRUE(s.connectionLife.keepaliveArmed);
    EXPECT_EQ(s.receivedCount, 8);

    // The trace: requests in tx, the session's own packets in auto, and no
    // password anywhere.
    const TraceStep& step = rig.step();
    ASSERT_EQ(step.autoSent.size(), 5u);  // names, list, capabilities, keepalive, quests
    EXPECT_EQ(step.autoSent[3].rfind("E c10c0e00", 0), 0u);
    ASSERT_EQ(step.tx.size(), 4u);  // server choice, login, list request, selection
    EXPECT_EQ(step.tx[1].rfind("E c1", 0), 0u);
    EXPECT_NE(step.tx[1].find(" masked="), std::string::npos);
}

TEST(Session, WalksInOverLoopbackTcp) {
    ScriptedServer server;
    const uint16_t csPort = server.listenTcp(ServerRole::ConnectServer);
    const uint16_t gsPort = server.listenTcp(ServerRole::GameServer);
    ASSERT_NE(csPort, 0);
    ASSERT_NE(gsPort, 0);
    test::StandardScript script = extendedScript();
    script.gameHost = "127.0.0.1";
    script.gamePort = gsPort;
    test::installStandardScript(server, script);

    FakeClock clock;
    SessionConfig config = testConfig(clock);
    config.identity.extended = 1;
    Session s("ovira", &server.clientKeys(), config);  // empty factory: TCP sockets
    ASSERT_TRUE(s.connect("127.0.0.1", csPort)) << s.errorText();
    walkIn(s, [&] { server.service(5); }, 5, 2000);
    ASSERT_EQ(s.state, ConnState::InWorld) << Session::stateName(s.state);

    // Let the last requests (selection, quest list) reach the server.
    for (int i = 0; i < 200; ++i) {
        server.service(5);
        if (server.connections().size() == 2 && server.connections()[1]->frames().size() >= 6) break;
    }
    ASSERT_EQ(server.connections().size(), 2u);
    EXPECT_EQ(server.connections()[0]->frameBytes(), expectedCsRequests());
    expectGameServerSaw(*server.connections()[1], 0x1FFFF);
    EXPECT_EQ(s.worldLife.selectedBytes, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
}

}  // namespace
}  // namespace ovira
