// The unattended way in, against the scripted server in memory, with the
// run clock given by the test: the retry schedule, the pause, the choice of
// server and character, and every way the flow gives up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/connection_flow.h"
#include "net/requests.h"
#include "net/session.h"
#include "support/bytes.h"
#include "support/scripted_server.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using test::fromHex;
using test::plainReply;
using test::ServerRole;
using test::toHex;

constexpr uint16_t kCsPort = 44405;

struct FlowRig {
    test::ScriptedServer server;
    double now = 0;
    TraceRecorder trace;
    Session session;

    FlowRig() : session("ovira", &server.clientKeys(), clockedConfig(), &trace, server.socketFactory()) {
        server.addEndpoint("cs", kCsPort, ServerRole::ConnectServer);
        server.addEndpoint("gs", 55901, ServerRole::GameServer);
    }

    SessionConfig clockedConfig() {
        SessionConfig config;
        config.clock = [this] { return static_cast<int64_t>(now * 1000.0); };
        config.tickSource = [this] { return static_cast<uint32_t>(now * 1000.0); };
        return config;
    }

    // The connect server's greeting and a list of servers.
    void connectServer(const std::vector<std::pair<uint16_t, uint8_t>>& servers) {
        server.onConnect(ServerRole::ConnectServer, {plainReply(test::csHelloFrame())});
        server.answer(ServerRole::ConnectServer, 0xF4, 0x06, {plainReply(test::serverListFrame(servers))});
    }

    // One frame of the shell: the game's pump, then the flow's step.
    void frame(ConnectionFlow& flow, double t) {
        now = t;
        pumpSession(session);
        flow.step(t);
    }

    // Frames with this head and sub code the latest connection got.
    size_t sent(int head, int sub) {
        const auto& frames = server.last().frames();
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const test::ClientFrame& f) {
            return f.head() == head && f.sub() == sub;
        }));
    }
};

ConnectionFlow::Options login(std::string character = "") {
    ConnectionFlow::Options o;
    o.account = "heroi77";
    o.password = "s3nh4x";
    o.character = std::move(character);
    return o;
}

TEST(ConnectionFlow, WalksTheWholeWayIn) {
    FlowRig rig;
    test::installStandardScript(rig.server, {});
    ASSERT_TRUE(rig.session.connect("cs", kCsPort));
    ConnectionFlow flow(rig.session, login());

    std::vector<std::string> statuses;
    for (int i = 0; i < 20 && rig.session.state != ConnState::InWorld; ++i) {
        rig.frame(flow, 0.25 * i);
        if (statuses.empty() || statuses.back() != flow.status) statuses.push_back(flow.status);
    }
    EXPECT_EQ(rig.session.state, ConnState::InWorld);
    EXPECT_FALSE(flow.failed);
    EXPECT_EQ(flow.selections, 1);
    EXPECT_EQ(statuses, (std::vector<std::string>{"server 0 requested", "login sent", "character list requested",
                                                  "character Arqueira selected"}));
    EXPECT_EQ(rig.session.loginAccount, "heroi77");
    EXPECT_EQ(rig.sent(0xF1, 0x01), 1u);
    EXPECT_EQ(rig.sent(0xF3, 0x03), 1u);
}

TEST(ConnectionFlow, RetriesAtTwoThenThreeIntervals) {
    FlowRig rig;
    rig.connectServer({{3, 10}});  // the server choice is never answered
    ASSERT_TRUE(rig.session.connect("cs", kCsPort));
    ConnectionFlow flow(rig.session, login());
    rig.frame(flow, 9.0);  // the list arrives: cs-list from 9 s
    ASSERT_EQ(rig.session.state, ConnState::CsList);
    struct Tick {
        double at;
        size_t requests;
    };
    const Tick ticks[] = {
        {9.0, 1}, {13.0, 1}, {13.01, 1}, {17.0, 1}, {17.0, 1}, {17.001, 2}, {20.5, 2}, {21.0, 2}, {21.001, 3},
        {24.0, 3}, {25.0, 3}, {25.002, 4},
    };
    for (const Tick& t : ticks) {
        rig.frame(flow, t.at);
        EXPECT_EQ(rig.sent(0xF4, 0x03), t.requests) << t.at;
        EXPECT_EQ(flow.attempts, static_cast<int>(t.requests)) << t.at;
    }
    EXPECT_EQ(flow.status, "server 3 requested");
    EXPECT_FALSE(flow.failed);
}

TEST(ConnectionFlow, PauseDelaysTheFirstRequestOfEachState) {
    FlowRig rig;
    rig.connectServer({{3, 10}});
    rig.server.answer(ServerRole::ConnectServer, 0xF4, 0x03, {plainReply(test::serverAddressFrame("gs", 55901))});
    rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
    ASSERT_TRUE(rig.session.connect("cs", kCsPort));
    ConnectionFlow::Options options = login();
    options.pauseSeconds = 2;
    ConnectionFlow flow(rig.session, options);

    rig.frame(flow, 0.0);
    ASSERT_EQ(rig.session.state, ConnState::CsList);
    rig.frame(flow, 1.999);
    EXPECT_EQ(rig.sent(0xF4, 0x03), 0u);
    EXPECT_EQ(flow.status, "");
    // The request goes at the end of the pause, and the answer moves the
    // session to the game server in the next frame's pump.
    rig.frame(flow, 2.0);
    EXPECT_EQ(rig.sent(0xF4, 0x03), 1u);
    rig.frame(flow, 2.5);
    ASSERT_EQ(rig.session.state, ConnState::GsHello);
    // The hello state was entered at 2.5 s: its own pause runs from there.
    rig.frame(flow, 4.0);
    rig.frame(flow, 4.49);
    EXPECT_EQ(rig.sent(0xF1, 0x01), 0u);
    rig.frame(flow, 4.5);
    EXPECT_EQ(rig.sent(0xF1, 0x01), 1u);
    EXPECT_EQ(flow.status, "login sent");
}

TEST(ConnectionFlow, ServerIndexOutsideTheListTakesTheFirstServer) {
    struct Case {
        int index;
        const char* frame;
        const char* status;
    };
    const Case cases[] = {
        {0, "C1 06 F4 03 0A 00", "server 10 requested"},
        {1, "C1 06 F4 03 14 00", "server 20 requested"},
        {2, "C1 06 F4 03 2C 01", "server 300 requested"},
        {3, "C1 06 F4 03 0A 00", "server 10 requested"},
        {5, "C1 06 F4 03 0A 00", "server 10 requested"},
        {-1, "C1 06 F4 03 0A 00", "server 10 requested"},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.connectServer({{10, 0}, {20, 50}, {300, 90}});
        ASSERT_TRUE(rig.session.connect("cs", kCsPort));
        ConnectionFlow::Options options = login();
        options.serverIndex = c.index;
        ConnectionFlow flow(rig.session, options);
        rig.frame(flow, 1.0);
        const auto frames = rig.server.last().frameBytes();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(toHex(frames.back()), toHex(fromHex(c.frame))) << c.index;
        EXPECT_EQ(flow.status, c.status) << c.index;
    }
}

TEST(ConnectionFlow, EmptyServerListGivesUp) {
    FlowRig rig;
    rig.connectServer({});
    ASSERT_TRUE(rig.session.connect("cs", kCsPort));
    ConnectionFlow flow(rig.session, login());
    rig.frame(flow, 1.0);
    ASSERT_EQ(rig.session.state, ConnState::CsList);
    EXPECT_TRUE(flow.failed);
    EXPECT_EQ(flow.status, "empty server list");
    EXPECT_EQ(flow.failureText, "a lista de servidores veio vazia");
    EXPECT_EQ(rig.sent(0xF4, 0x03), 0u);
}

// A game server that takes the login and shows this character list.
struct GameRig : FlowRig {
    explicit GameRig(const std::vector<test::ScriptCharacter>& characters) {
        server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
        server.answer(ServerRole::GameServer, 0xF1, 0x01, {plainReply(test::loginResultFrame(1))});
        server.answer(ServerRole::GameServer, 0xF3, 0x00, {plainReply(test::characterListFrame(characters))});
        EXPECT_TRUE(session.connectGameServer("gs", 55901));
    }

    // Frames until the character list is shown.
    void toCharacterList(ConnectionFlow& flow) {
        for (int i = 0; i < 8 && session.state != ConnState::CharList; ++i) frame(flow, now + 0.25);
        ASSERT_EQ(session.state, ConnState::CharList);
    }
};

TEST(ConnectionFlow, ChoosesTheCharacter) {
    struct Case {
        std::vector<test::ScriptCharacter> list;
        std::string configured;
        std::string status;
        bool failed;
        const char* frame;  // the selection, when one is sent
    };
    const Case cases[] = {
        {{{0, "Arqueira", 50}, {1, "Mago", 12}}, "", "character Arqueira selected", false,
         "C1 0E F3 03 41 72 71 75 65 69 72 61 00 00"},
        {{{0, "Arqueira", 50}, {1, "Mago", 12}}, "Mago", "character Mago selected", false,
         "C1 0E F3 03 4D 61 67 6F 00 00 00 00 00 00"},
        {{}, "Outro", "character Outro selected", false, "C1 0E F3 03 4F 75 74 72 6F 00 00 00 00 00"},
        {{}, "", "no character on the account", true, nullptr},
    };
    for (const Case& c : cases) {
        GameRig rig(c.list);
        ConnectionFlow flow(rig.session, login(c.configured));
        rig.toCharacterList(flow);
        EXPECT_EQ(flow.status, c.status) << c.configured;
        EXPECT_EQ(flow.failed, c.failed) << c.configured;
        EXPECT_EQ(flow.selections, c.failed ? 0 : 1) << c.configured;
        if (c.frame != nullptr) {
            ASSERT_EQ(rig.sent(0xF3, 0x03), 1u);
            const auto& frames = rig.server.last().frames();
            const auto it = std::find_if(frames.begin(), frames.end(),
                                         [](const test::ClientFrame& f) { return f.head() == 0xF3 && f.sub() == 3; });
            EXPECT_EQ(toHex(it->bytes), toHex(fromHex(c.frame))) << c.configured;
        } else {
            EXPECT_EQ(rig.sent(0xF3, 0x03), 0u);
        }
    }
}

TEST(ConnectionFlow, StopAtTheCharacterListSendsNothing) {
    GameRig rig({{0, "Arqueira", 50}});
    ConnectionFlow::Options options = login();
    options.stopAtCharacterList = true;
    ConnectionFlow flow(rig.session, options);
    rig.toCharacterList(flow);
    const size_t before = rig.server.last().frames().size();
    for (double t : {rig.now + 1.0, rig.now + 9.0, rig.now + 13.0, rig.now + 30.0}) {
        rig.frame(flow, t);
        EXPECT_EQ(flow.status, "character list shown") << t;
    }
    EXPECT_FALSE(flow.failed);
    EXPECT_EQ(flow.selections, 0);
    // Keepalives still go out; no request of the flow does.
    ASSERT_GT(rig.server.last().frames().size(), before);
    for (size_t i = before; i < rig.server.last().frames().size(); ++i)
        EXPECT_EQ(rig.server.last().frames()[i].head(), 0x0E) << i;
    EXPECT_EQ(rig.sent(0xF3, 0x03), 0u);
}

// The player's own way out of the world (the menu's logout, through
// Session::logout) hands the way back in to the player: the flow picks no
// character again and fails on nothing the logout brings, a connection the
// server then ends included. A script's raw logout frame is no choice of
// the player's: the flow walks back in.
TEST(ConnectionFlow, ThePlayersLogoutHandsTheWayInBack) {
    struct Case {
        const char* what;
        bool throughTheMenu;
        uint8_t kind;
        bool serverHangsUp;
        int selections;
        ConnState end;
    };
    const Case cases[] = {
        {"menu: another character", true, 1, false, 1, ConnState::LoggedIn},
        {"menu: another server", true, 2, true, 1, ConnState::Closed},
        {"menu: leave the game", true, 0, true, 1, ConnState::Closed},
        {"script's raw frame", false, 1, false, 2, ConnState::InWorld},
    };
    for (const Case& c : cases) {
        GameRig rig({{0, "Arqueira", 50}});
        rig.server.answer(ServerRole::GameServer, 0xF3, 0x03,
                          {test::encipheredReply(test::characterSelectedFrame({1, 2, 3, 4}))});
        rig.server.answer(ServerRole::GameServer, 0xF1, 0x02,
                          {plainReply(test::c1Frame(test::Bytes().u8(0xF1).u8(0x02).u8(c.kind)))});
        ConnectionFlow flow(rig.session, login());
        for (int i = 0; i < 12 && rig.session.state != ConnState::InWorld; ++i) rig.frame(flow, rig.now + 0.25);
        ASSERT_EQ(rig.session.state, ConnState::InWorld) << c.what;
        const size_t listRequests = rig.sent(0xF3, 0x00);

        if (c.throughTheMenu)
            ASSERT_TRUE(rig.session.logout(c.kind)) << c.what;
        else
            ASSERT_TRUE(rig.session.send(proto::buildLogout(c.kind))) << c.what;
        rig.frame(flow, rig.now + 0.25);
        if (c.serverHangsUp) rig.server.last().close();
        for (const double end = rig.now + 40; rig.now < end;) rig.frame(flow, rig.now + 0.25);

        EXPECT_EQ(rig.session.state, c.end) << c.what;
        EXPECT_EQ(flow.selections, c.selections) << c.what;
        EXPECT_EQ(rig.sent(0xF3, 0x00), listRequests + (c.throughTheMenu ? 0u : 1u)) << c.what;
        EXPECT_FALSE(flow.failed) << c.what << ": " << flow.status;
    }
}

TEST(ConnectionFlow, LoginRefusals) {
    struct Case {
        uint8_t result;
        size_t logins;  // logins the server got in all
        std::string status;
    };
    // Any refusal brings the session back to the hello state; the flow's
    // next step there reads it and ends before the credentials go out a
    // second time. Code 0 is a refusal too.
    const Case cases[] = {
        {3, 1, "login refused, result 3"},
        {4, 1, "login refused, result 4"},
        {0, 1, "login refused, result 0"},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
        ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
        ConnectionFlow flow(rig.session, login());

        rig.frame(flow, 1.0);
        EXPECT_EQ(flow.status, "login sent") << int{c.result};
        rig.frame(flow, 1.1);  // the answer is pending
        EXPECT_EQ(rig.session.state, ConnState::LoginSent);
        EXPECT_FALSE(flow.failed);
        rig.server.last().sendPlain(test::loginResultFrame(c.result));
        rig.frame(flow, 1.25);
        EXPECT_TRUE(flow.failed) << int{c.result};
        EXPECT_EQ(flow.status, c.status);
        EXPECT_EQ(rig.sent(0xF1, 0x01), c.logins) << int{c.result};
    }
}

// A refused login is never sent again, and the player's box gives the entry
// screens' sentence for its code (the number only where they have none).
TEST(ConnectionFlow, RefusalIsNeverRetried) {
    const struct {
        uint8_t code;
        const char* text;
    } cases[] = {
        {0, "Usu\xC3\xA1rio ou senha incorretos."},
        {2, "Usu\xC3\xA1rio ou senha incorretos."},
        {3, "Esta conta j\xC3\xA1 est\xC3\xA1 conectada. Tente de novo em instantes."},
        {5, "Esta conta est\xC3\xA1 bloqueada."},
        {14, "Esta conta est\xC3\xA1 bloqueada."},
        {17, "Esta conta est\xC3\xA1 bloqueada."},
        {255, "O servidor recusou o login (c\xC3\xB3" "digo 255)."},
        {15, "o login foi recusado (resposta 15)"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(int{code});
        FlowRig rig;
        rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
        rig.server.answer(ServerRole::GameServer, 0xF1, 0x01, {plainReply(test::loginResultFrame(code))});
        ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
        ConnectionFlow flow(rig.session, login());
        // Even a caller that goes on stepping past the failure, through every
        // retry time, sends the credentials only once.
        for (double t : {1.0, 1.25, 5.0, 9.5, 13.5, 40.0}) rig.frame(flow, t);
        EXPECT_TRUE(flow.failed);
        EXPECT_EQ(flow.status, "login refused, result " + std::to_string(code));
        EXPECT_EQ(flow.failureText, text);
        EXPECT_EQ(rig.session.state, ConnState::GsHello);
        EXPECT_EQ(rig.sent(0xF1, 0x01), 1u) << int{code};
    }
}

TEST(ConnectionFlow, LoginWithoutAnswerGivesUpAfterThirtySeconds) {
    FlowRig rig;
    rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
    ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
    ConnectionFlow flow(rig.session, login());
    rig.frame(flow, 1.0);  // hello read, login sent
    ASSERT_EQ(rig.session.state, ConnState::LoginSent);
    for (double t : {1.5, 10.0, 25.0, 31.5}) {
        rig.frame(flow, t);
        EXPECT_FALSE(flow.failed) << t;
    }
    rig.frame(flow, 31.6);  // 30.1 s after the login state began
    EXPECT_TRUE(flow.failed);
    EXPECT_EQ(flow.status, "login not answered in 30 s");
    EXPECT_EQ(flow.failureText, "o servidor n\xC3\xA3o respondeu ao login em 30 s");
    EXPECT_EQ(rig.sent(0xF1, 0x01), 1u);
}

TEST(ConnectionFlow, NoAnswerYetIsNoRefusal) {
    FlowRig rig;
    rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
    ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
    ConnectionFlow flow(rig.session, login());
    for (double t : {1.0, 5.0, 9.5, 20.0}) rig.frame(flow, t);
    EXPECT_FALSE(flow.failed);
    EXPECT_EQ(flow.status, "login sent");
    EXPECT_EQ(rig.sent(0xF1, 0x01), 1u);
    // The answer comes late and says 1: the way goes on.
    rig.server.last().sendPlain(test::loginResultFrame(1));
    rig.frame(flow, 21.0);
    EXPECT_EQ(rig.session.state, ConnState::LoggedIn);
    EXPECT_EQ(flow.status, "character list requested");
    EXPECT_FALSE(flow.failed);
}

TEST(ConnectionFlow, EndOfTheConnectionEndsTheFlow) {
    {
        FlowRig rig;
        rig.server.refuseConnects = "servidor fora do ar";
        EXPECT_FALSE(rig.session.connectGameServer("gs", 55901));
        ConnectionFlow flow(rig.session, login());
        rig.frame(flow, 0.5);
        EXPECT_TRUE(flow.failed);
        EXPECT_EQ(flow.status, "connection failed: servidor fora do ar");
        EXPECT_EQ(flow.failureText, "a conex\xC3\xA3o com o servidor terminou: servidor fora do ar");
    }
    {
        FlowRig rig;
        rig.connectServer({{3, 10}});
        ASSERT_TRUE(rig.session.connect("cs", kCsPort));
        ConnectionFlow flow(rig.session, login());
        rig.frame(flow, 0.5);
        ASSERT_FALSE(flow.failed);
        rig.server.last().close();
        rig.frame(flow, 0.75);
        EXPECT_TRUE(flow.failed);
        EXPECT_EQ(flow.status, "connection closed: " + rig.session.errorText());
        // The status names why it ended.
        EXPECT_EQ(rig.session.errorText(), "o servidor encerrou a conex\xC3\xA3o");
    }
}

// Servers that take the connection and then say nothing where only they can
// move the way on: the flow waits 30 s, then ends the connection with the
// reason and fails as for any ended connection.
TEST(ConnectionFlow, ASilentServerEndsTheFlowAfterThirtySeconds) {
    struct Case {
        const char* what;
        bool connectServer;
        bool greets;
        ConnState waiting;
    } cases[] = {
        {"connect server without a greeting", true, false, ConnState::Idle},
        {"connect server without a list", true, true, ConnState::CsConnected},
        {"game server without a greeting", false, false, ConnState::GsConnecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowRig rig;
        if (c.greets) rig.server.onConnect(ServerRole::ConnectServer, {plainReply(test::csHelloFrame())});
        ASSERT_TRUE(c.connectServer ? rig.session.connect("cs", kCsPort) : rig.session.connectGameServer("gs", 55901));
        ConnectionFlow flow(rig.session, login());
        for (double t : {0.0, 10.0, 29.9}) {
            rig.frame(flow, t);
            EXPECT_FALSE(flow.failed) << t;
            EXPECT_EQ(rig.session.state, c.waiting) << t;
        }
        rig.frame(flow, 30.1);
        EXPECT_TRUE(flow.failed);
        EXPECT_EQ(flow.status, "connection closed: o servidor n\xC3\xA3o respondeu em 30 s");
        EXPECT_EQ(rig.session.state, ConnState::Closed);
        EXPECT_FALSE(rig.session.isOpen());
        EXPECT_EQ(rig.trace.stepFor("ovira").events.back(), "closed:silent");
    }
}

// Servers that leave a request unanswered after the server list: the server
// choice, the character list request or the character selection. The flow
// repeats its request meanwhile, then, 30 s after the first one (the pause
// added where there is one), ends the connection as for a silent server.
TEST(ConnectionFlow, ARequestLeftUnansweredEndsTheFlowAfterThirtySeconds) {
    const std::vector<test::ScriptCharacter> characters = {{0, "Arqueira", 50}};
    struct Case {
        const char* what;
        ConnState waiting;
        int head, sub;  // the request repeated
        double pause;
    } cases[] = {
        {"server choice", ConnState::CsList, 0xF4, 0x03, 0},
        {"server choice after a pause", ConnState::CsList, 0xF4, 0x03, 5},
        {"character list", ConnState::LoggedIn, 0xF3, 0x00, 0},
        {"character selection", ConnState::CharList, 0xF3, 0x03, 0},
        {"character selection after a pause", ConnState::CharList, 0xF3, 0x03, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowRig rig;
        if (c.waiting == ConnState::CsList) {
            rig.connectServer({{3, 10}});
            ASSERT_TRUE(rig.session.connect("cs", kCsPort));
        } else {
            rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
            rig.server.answer(ServerRole::GameServer, 0xF1, 0x01, {plainReply(test::loginResultFrame(1))});
            if (c.waiting == ConnState::CharList)
                rig.server.answer(ServerRole::GameServer, 0xF3, 0x00, {plainReply(test::characterListFrame(characters))});
            ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
        }
        ConnectionFlow::Options options = login();
        options.pauseSeconds = c.pause;
        ConnectionFlow flow(rig.session, options);
        double enteredAt = -1, endedAt = -1;
        for (double t = 0; t < 90 && endedAt < 0; t += 0.25) {
            rig.frame(flow, t);
            if (enteredAt < 0 && flow.lastState == static_cast<int>(c.waiting)) enteredAt = t;
            if (flow.failed) endedAt = t;
        }
        ASSERT_GE(enteredAt, 0);
        ASSERT_GE(endedAt, 0);
        EXPECT_GT(endedAt - enteredAt, c.pause + 30.0);
        EXPECT_LE(endedAt - enteredAt, c.pause + 30.25);
        EXPECT_GT(rig.sent(c.head, c.sub), 1u);
        EXPECT_EQ(flow.status, "connection closed: o servidor n\xC3\xA3o respondeu em 30 s");
        EXPECT_FALSE(rig.session.isOpen());
        EXPECT_EQ(rig.trace.stepFor("ovira").events.back(), "closed:silent");
    }
}

// Stopping at the character list waits there for good: nothing is asked.
TEST(ConnectionFlow, StoppingAtTheCharacterListWaitsWithoutEnd) {
    FlowRig rig;
    rig.server.onConnect(ServerRole::GameServer, {plainReply(test::gameHelloFrame(1, "10442"))});
    rig.server.answer(ServerRole::GameServer, 0xF1, 0x01, {plainReply(test::loginResultFrame(1))});
    rig.server.answer(ServerRole::GameServer, 0xF3, 0x00, {plainReply(test::characterListFrame({{0, "Arqueira", 50}}))});
    ASSERT_TRUE(rig.session.connectGameServer("gs", 55901));
    ConnectionFlow::Options options = login();
    options.stopAtCharacterList = true;
    ConnectionFlow flow(rig.session, options);
    for (double t = 0; t < 120; t += 0.25) rig.frame(flow, t);
    EXPECT_EQ(rig.session.state, ConnState::CharList);
    EXPECT_FALSE(flow.failed);
    EXPECT_TRUE(rig.session.isOpen());
    EXPECT_EQ(flow.status, "character list shown");
}

}  // namespace
}  // namespace ovira
