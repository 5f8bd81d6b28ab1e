// The connect server's handover to a game server: automatic or not, with
// the configured host and port override, and to a host that does not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/sessao.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::ServerRole;

TEST(SessionHandover, AddressFromTheConnectServer) {
    // sentHost is what the connect server names, reachedHost and reachedPort where the session
    // really connects; they differ when an override is set.
    struct Case {
        bool automatic;
        std::string overrideHost;
        int overridePort;
        std::string sentHost;
        ConnState state;
        std::string reachedHost;  // empty: no game-server connection
        uint16_t reachedPort;
    };
    // An override port of 0 means none: the third row goes to alt but keeps the 55901 from the
    // frame, the fourth replaces both. The second row records the address and stays put, and in
    // the last no endpoint answers.
    const Case cases[] = {
        {true, "", 0, "gs", ConnState::GsHello, "gs", 55901},
        {false, "", 0, "gs", ConnState::CsConnected, "", 0},
        {true, "alt", 0, "gs", ConnState::GsHello, "alt", 55901},
        {true, "alt", 56000, "gs", ConnState::GsHello, "alt", 56000},
        {true, "", 0, "nowhere", ConnState::Failed, "", 0},
    };
    for (const Case& c : cases) {
        test::ScriptedServer server;
        server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
        server.addEndpoint("gs", 55901, ServerRole::GameServer);
        // alt listens on both ports, so a wrong port still connects and is caught by the port
        // check below.
        server.addEndpoint("alt", 55901, ServerRole::GameServer);
        server.addEndpoint("alt", 56000, ServerRole::GameServer);
        server.onConnect(ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
        server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(1, "10442"))});
        SessionConfig config;
        config.autoConnectGameServer = c.automatic;
        config.overrideHost = c.overrideHost;
        config.overridePort = c.overridePort;
        TraceRecorder trace;
        Session s("ovira", &server.clientKeys(), config, &trace, server.socketFactory());
        ASSERT_TRUE(s.connect("cs", 44405));
        s.poll(0);
        server.last().sendPlain(test::serverAddressFrame(c.sentHost, 55901));
        // Two polls, because the address has to be taken before the game server's hello can arrive
        // and bring GsHello.
        s.poll(0);
        s.poll(0);
        EXPECT_EQ(s.state, c.state) << c.sentHost << " " << c.overrideHost;
        // These keep the address as sent, even where an override led elsewhere.
        EXPECT_EQ(s.gameServerHost, c.sentHost);
        EXPECT_EQ(s.gameServerPort, 55901);
        if (c.reachedHost.empty()) {
            // Only the connect server's connection is listed: either no move was tried, or the
            // attempt failed without adding one.
            EXPECT_EQ(server.connections().size(), 1u);
        } else {
            ASSERT_EQ(server.connections().size(), 2u);
            EXPECT_EQ(server.last().host(), c.reachedHost);
            EXPECT_EQ(server.last().port(), c.reachedPort);
            // The first connection is the connect server's, which the session must have closed on
            // moving.
            EXPECT_TRUE(server.connections()[0]->clientClosed());
        }
        if (c.state == ConnState::Failed) {
            EXPECT_EQ(s.errorText(), "sem resposta de nowhere:55901");
            const auto& events = trace.stepFor("ovira").events;
            EXPECT_NE(std::find(events.begin(), events.end(), "connect-failed:sem resposta de nowhere:55901"),
                      events.end());
        }
    }
}

}  // namespace
}  // namespace ovira
