// The session's account requests against the scripted connect server: the
// frames it writes, what the trace keeps of them (an event, never the
// credentials), and the answers it takes and counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "net/sessao.h"
#include "support/bytes.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::fromHex;
using test::ServerRole;
using test::toHex;

constexpr uint16_t kCsPort = 44405;

// A session already connected to a scripted connect server. server and trace are declared before
// session because session is given pointers to the keys and the trace, so it must be destroyed
// before them.
struct CsRig {
    test::ScriptedServer server;
    TraceRecorder trace;
    Session session;

    CsRig() : session("ovira", &server.clientKeys(), SessionConfig{}, &trace, server.socketFactory()) {
        server.addEndpoint("cs", kCsPort, ServerRole::ConnectServer);
        server.addEndpoint("gs", 55901, ServerRole::GameServer);
        server.onConnect(ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
        server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(1, "10442"))});
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function and a
        // constructor does not allow that. The poll then takes the hello, so tests start after it.
        EXPECT_TRUE(session.connect("cs", kCsPort));
        session.poll(0);
    }

    const TraceStep& step() { return trace.stepFor("ovira"); }
    std::string json() const { return trace.writeJson("t", ""); }
};

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

TEST(SessionAccount, RequestsReachTheServerButNeverTheTrace) {
    const std::string account = "heroi77";
    const std::string password = "s3nh4x";
    const std::string email = "heroi77@exemplo.com";
    CsRig rig;
    // Counted after the rig's own traffic, so the checks below see only what the two requests add.
    const size_t txBefore = rig.step().tx.size();
    const size_t autoBefore = rig.step().autoSent.size();

    EXPECT_TRUE(rig.session.checkAccount(account, password));
    EXPECT_TRUE(rig.session.registerAccount(account, password, email));
    EXPECT_EQ(rig.session.state, ConnState::CsConnected);

    // On the wire: plain, no chain; "heroi77" and "s3nh4x" masked with
    // A6 3D 91 and zero padded.
    const std::string accountField = "CE 58 E3 C9 54 A6 91 3D 91 A6";
    // 's' is 73, XOR A6 gives D5; '3' is 33, XOR 3D gives 0E. After six characters the mask is
    // back at its start, so the zero padding shows as A6 3D 91 A6.
    const std::string passwordField = "D5 0E FF CE 09 E9 A6 3D 91 A6";
    const auto frames = rig.server.last().frameBytes();
    ASSERT_GE(frames.size(), 2u);
    // Size 1A is 26: six bytes of head and two fields of 10. The registration adds a length byte,
    // 13 for the 19 characters of the email, and the email itself unmasked: 26 + 1 + 19 = 46, or
    // 2E.
    EXPECT_EQ(toHex(frames[frames.size() - 2]),
              toHex(fromHex("C1 1A F4 30 01 01 " + accountField + " " + passwordField)));
    EXPECT_EQ(toHex(frames.back()), toHex(fromHex("C1 2E F4 30 01 02 " + accountField + " " + passwordField +
                                                  " 13 68 65 72 6F 69 37 37 40 65 78 65 6D 70 6C 6F 2E 63 6F 6D")));

    // The trace: one event per request and no line for either frame.
    EXPECT_EQ(rig.step().tx.size(), txBefore);
    EXPECT_EQ(rig.step().autoSent.size(), autoBefore);
    const auto& events = rig.step().events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "cs-conta:op1 (bytes fora do trace: senha)");
    EXPECT_EQ(events.back(), "cs-conta:op2 (bytes fora do trace: senha)");

    const std::string json = rig.json();
    // Strips the spaces and lowers the case, so the masked fields can be looked for in the same
    // form that hexLower gives the others.
    const auto lower = [](const std::string& spaced) {
        std::string out;
        for (char c : spaced)
            if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return out;
    };
    // Each secret is looked for as text and as hex, and the two masked fields also as sent. Their
    // first 10 hex digits, ce58e3c954 for the account, cover five bytes; f43001 is the start both
    // requests share.
    const std::vector<std::string> forbidden = {
        account, password, email,
        hexLower(std::vector<uint8_t>(account.begin(), account.end())),
        hexLower(std::vector<uint8_t>(password.begin(), password.end())),
        hexLower(std::vector<uint8_t>(email.begin(), email.end())),
        lower(accountField).substr(0, 10),
        lower(passwordField).substr(0, 10),
        "f43001",
    };
    for (const std::string& f : forbidden) EXPECT_FALSE(contains(json, f)) << f << "\n" << json;
    // The trace is attached again for what follows.
    EXPECT_EQ(rig.session.trace(), &rig.trace);
    EXPECT_TRUE(rig.session.requestServerList());
    EXPECT_EQ(rig.step().tx.size(), txBefore + 1);
}

TEST(SessionAccount, RequestOnAClosedSessionIsRefusedButStillTraced) {
    CsRig rig;
    rig.server.last().close();
    // This poll lets the session notice the server's close; the refusal below needs it in Closed.
    rig.session.poll(0);
    ASSERT_EQ(rig.session.state, ConnState::Closed);
    const size_t framesBefore = rig.server.last().frames().size();
    EXPECT_FALSE(rig.session.checkAccount("heroi77", "s3nh4x"));
    EXPECT_EQ(rig.step().events.back(), "cs-conta:op1 (bytes fora do trace: senha)");
    EXPECT_EQ(rig.server.last().frames().size(), framesBefore);

    // A write that fails closes the session and says so in the trace.
    CsRig failing;
    failing.server.last().setClientSendsFail(true);
    EXPECT_FALSE(failing.session.registerAccount("heroi77", "s3nh4x", "a@b.co"));
    EXPECT_EQ(failing.session.state, ConnState::Closed);
    const auto& events = failing.step().events;
    ASSERT_GE(events.size(), 2u);
    // The request's event comes after closed:send, so it is written once the send has been tried,
    // whatever the result.
    EXPECT_EQ(events[events.size() - 2], "closed:send");
    EXPECT_EQ(events.back(), "cs-conta:op2 (bytes fora do trace: senha)");
    EXPECT_EQ(failing.step().tx.size(), 0u);

    // Without a trace the requests work the same and record nothing.
    Session untraced("ovira", &rig.server.clientKeys(), SessionConfig{}, nullptr, rig.server.socketFactory());
    ASSERT_TRUE(untraced.connect("cs", kCsPort));
    EXPECT_TRUE(untraced.registerAccount("heroi77", "s3nh4x", "a@b.co"));
    // The same server is used again, so last() now means the untraced session's connection.
    EXPECT_EQ(rig.server.last().frames().back().head(), 0xF4);
}

TEST(SessionAccount, AnswersAreReadOnlyInTheirExactFormOutsideTheGame) {
    CsRig rig;
    Session& s = rig.session;
    EXPECT_EQ(s.accountResult.op, 0);
    EXPECT_EQ(s.accountResult.result, -1);

    // The last two bytes are read as op 2 and result 6.
    rig.server.last().sendPlain(fromHex("C1 07 F4 30 01 02 06"));
    s.poll(0);
    EXPECT_EQ(s.accountResultCount, 1);
    EXPECT_EQ(s.accountResult.op, 2);
    EXPECT_EQ(s.accountResult.result, 6);

    // One byte too long, one too short, and one of the right length but with 02 where an answer
    // has 01. Each size byte matches its frame, so the refusal comes from the check of the
    // answer's form and not from framing. The last good answer must survive all three.
    const std::vector<std::string> refused = {"C1 08 F4 30 01 01 00 00", "C1 06 F4 30 01 01",
                                              "C1 07 F4 30 02 01 00"};
    for (const std::string& frame : refused) {
        rig.server.last().sendPlain(fromHex(frame));
        s.poll(0);
        EXPECT_EQ(s.accountResultCount, 1) << frame;
        EXPECT_EQ(rig.step().events.back(), "cs-conta-rejeitada") << frame;
    }
    EXPECT_EQ(s.accountResult.op, 2);
    EXPECT_EQ(s.accountResult.result, 6);

    // In the game the same frame is not an account answer.
    ASSERT_TRUE(s.connectGameServer("gs", 55901));
    // Takes the game server's hello before the events are counted, so only the F4 30 frame could
    // change the count.
    s.poll(0);
    ASSERT_EQ(s.state, ConnState::GsHello);
    const size_t eventsBefore = rig.step().events.size();
    rig.server.last().sendPlain(fromHex("C1 07 F4 30 01 01 00"));
    s.poll(0);
    EXPECT_EQ(s.accountResultCount, 1);
    EXPECT_EQ(rig.step().events.size(), eventsBefore);
}

TEST(SessionAccount, LoginAnswersAreCounted) {
    CsRig rig;
    Session& s = rig.session;
    ASSERT_TRUE(s.connectGameServer("gs", 55901));
    s.poll(0);
    EXPECT_EQ(s.loginResultCount, 0);
    EXPECT_EQ(s.loginResult, 0);
    // Code 0 equals the initial loginResult, so only the counter can tell that it arrived. 1 comes
    // last because the final check needs LoggedIn.
    for (uint8_t code : {uint8_t{0}, uint8_t{3}, uint8_t{1}}) {
        rig.server.last().sendPlain(test::loginResultFrame(code));
        s.poll(0);
        EXPECT_EQ(s.loginResult, code);
    }
    EXPECT_EQ(s.loginResultCount, 3);
    EXPECT_EQ(s.state, ConnState::LoggedIn);
}

}  // namespace
}  // namespace ovira
