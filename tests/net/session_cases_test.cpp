// The session's edge cases against the scripted server in memory: moves to
// another server, refused plain frames, decoder errors, the keepalive
// clock, ends of the stream and the session's answers to single frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "net/requests.h"
#include "net/session.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/scripted_server.h"

namespace ovira {
namespace {

using test::Bytes;
using test::ServerRole;
using test::ScriptedServer;

// Plays a scripted server against a Session in memory and checks both ends. A test builds a Rig,
// brings it to a state through toGameHello() or by setting session.state directly, queues server
// frames and then calls poll(0), which reads them and lets the session react. Results are read
// from the frames the server recorded, the queue that takeReceived() empties, the world's frame
// counts and the trace events. Time and tick come from the rig, so keepalive moments and frame
// bytes compare exactly.
constexpr uint16_t kGsPort = 55901;
// Fixed tick behind the rig's tickSource, so a login or keepalive frame can be compared byte for
// byte with one built in the test.
constexpr uint32_t kTick = 0x0A0B0C0D;

// The order of the members matters: session is built from the server's keys and socket factory and
// from a pointer to trace, so they come before it and are destroyed after it. The clock captures
// this, so a Rig has to stay where it was built; a copy's session would go on reading the first
// rig's now.
struct Rig {
    ScriptedServer server;
    // The session's time in milliseconds. It moves only when a test changes it.
    int64_t now = 1000;
    TraceRecorder trace;
    Session session;

    // Only scripts the endpoint and its hello; no connection is opened until a test asks for one.
    // withClock() runs before session exists, which works because it uses nothing but now,
    // initialised earlier.
    explicit Rig(SessionConfig config = {})
        : session("ovira", &server.clientKeys(), withClock(std::move(config)), &trace, server.socketFactory()) {
        server.addEndpoint("gs", kGsPort, ServerRole::GameServer);
        server.onConnect(ServerRole::GameServer, {test::plainReply(test::gameHelloFrame(7, "10442"))});
    }

    // Replaces any clock or tick source the test put in its config. The clock reads now at each
    // call, so a later change to rig.now reaches the session without further setup.
    SessionConfig withClock(SessionConfig config) {
        config.clock = [this] { return now; };
        config.tickSource = [] { return kTick; };
        return config;
    }

    // Leaves the hello frame in the received queue, so tests that compare the queue call
    // takeReceived() first. A failed ASSERT returns only from this helper, not from the test that
    // called it.
    void toGameHello() {
        ASSERT_TRUE(session.connectGameServer("gs", kGsPort));
        ASSERT_EQ(session.poll(0), 1);
        ASSERT_EQ(session.state, ConnState::GsHello);
    }

    // The newest connection. After a move or a second login this is another object, so a test that
    // still needs the old one takes a reference before the poll that reconnects.
    test::ServerConnection& gs() { return server.last(); }
    const TraceStep& step() { return trace.stepFor("ovira"); }

    // Counts client frames on the newest connection only; what was sent before a reconnect is not
    // included.
    size_t sentWithHead(int head) {
        return static_cast<size_t>(std::count_if(gs().frames().begin(), gs().frames().end(),
                                                 [head](const test::ClientFrame& f) { return f.head() == head; }));
    }
};

std::vector<uint8_t> frameWithHead(uint8_t head) { return test::c1Frame(Bytes().u8(head).u8(0x00).u8(0x05)); }

// Compares the whole event text, so a prefix such as "closed" does not match "closed:eof".
bool hasEvent(const TraceStep& step, const std::string& text) {
    return std::find(step.events.begin(), step.events.end(), text) != step.events.end();
}

TEST(SessionCases, MoveWithTwoQueuedFramesReconnectsToTheNewHost) {
    struct Case {
        std::string overrideHost;
        int overridePort;
        std::string host;
        uint16_t port;
    };
    // The override replaces host and port separately: with "alt" and port 0 the client goes to
    // alt:55902, keeping the port from the move frame, and with 56000 it goes to alt:56000.
    const Case cases[] = {
        {"", 0, "ms", 55902},
        {"alt", 0, "alt", 55902},
        {"alt", 56000, "alt", 56000},
    };
    for (const Case& c : cases) {
        SessionConfig config;
        config.overrideHost = c.overrideHost;
        config.overridePort = c.overridePort;
        Rig rig(config);
        rig.server.addEndpoint(c.host, c.port, ServerRole::GameServer);
        rig.toGameHello();
        Session& s = rig.session;
        s.loginAccount = "conta";
        s.selectedCharacter = "Arqueira";
        test::ServerConnection& old = rig.gs();
        s.state = ConnState::InWorld;  // a move hands over a hero in the world

        // Four different values, so codes put in the wrong order would show when the login bytes
        // are compared below.
        const std::array<uint32_t, 4> codes = {1, 2, 3, 0xDEADBEEF};
        // Enciphered on purpose: a plain move in the world is dropped, as the handover test
        // checks.
        old.sendEnciphered(test::mapServerMoveFrame("ms", 55902, codes));
        old.sendPlain(frameWithHead(0x30));
        old.sendPlain(frameWithHead(0x31));
        // The count is of frames read, not delivered: the two dropped after the move are in it.
        EXPECT_EQ(s.poll(0), 3) << c.host;
        EXPECT_EQ(s.state, ConnState::GsConnecting);
        EXPECT_TRUE(s.serverMove.has_value());
        // The first hello (no game took it here) and the move itself; the
        // two after the move are dropped.
        std::vector<int> heads;
        for (const RxPacket& frame : s.takeReceived()) heads.push_back(frame.headCode());
        EXPECT_EQ(heads, (std::vector<int>{0xF1, 0xB1})) << c.host;
        EXPECT_TRUE(old.clientClosed());
        ASSERT_EQ(rig.server.connections().size(), 2u);
        EXPECT_EQ(rig.gs().host(), c.host);
        EXPECT_EQ(rig.gs().port(), c.port);
        // The event gives the address the server asked for, even where the override sent the
        // client elsewhere.
        EXPECT_TRUE(hasEvent(rig.step(), "map-server-move:ms:55902"));
        // The two frames after the move never reached the world either.
        // The first hello came before the game (state gs-connecting); of the
        // rest, only the move reached the world.
        EXPECT_EQ(s.world.framesByHead, (std::map<int32_t, int32_t>{{0xB1, 1}}));

        // The map server's hello is answered with the map-server login.
        rig.now = 9000;
        // Unlike a first login, this hello does not lead to GsHello: the session answers it by
        // itself and stays in GsConnecting until the world begins.
        EXPECT_EQ(s.poll(0), 1);
        EXPECT_EQ(s.state, ConnState::GsConnecting);
        ASSERT_EQ(rig.gs().frames().size(), 1u);
        // The test's config leaves the identity alone, so a default one supplies the expected
        // version and serial.
        const ClientIdentity id;
        const TxPacket login = proto::buildMapServerLogin("conta", "Arqueira", codes, kTick, id.version, id.serial);
        EXPECT_EQ(test::toHex(rig.gs().frames()[0].bytes), test::toHex(login.bytes));
        EXPECT_TRUE(rig.gs().frames()[0].enciphered);
        EXPECT_TRUE(s.connectionLife.keepaliveArmed);
        // The login itself starts the keepalive interval: the mark is the time of this poll, 9000,
        // although the login is the only frame sent so far.
        EXPECT_EQ(s.connectionLife.lastKeepaliveMs, 9000);
    }
}

// The frames that came before a move, in an earlier poll or in the move's
// own batch, were applied to the world and wait for the game: the new
// connection keeps them (only what follows the move on the old connection
// is dropped).
TEST(SessionCases, FramesBeforeAMoveStayForTheGame) {
    Rig rig;
    rig.server.addEndpoint("ms", 55902, ServerRole::GameServer);
    rig.toGameHello();
    Session& s = rig.session;
    // Takes the hello out of the queue, so the list of heads below starts with 0x30.
    s.takeReceived();
    s.loginAccount = "conta";
    s.selectedCharacter = "Arqueira";
    s.state = ConnState::InWorld;
    test::ServerConnection& old = rig.gs();
    old.sendPlain(frameWithHead(0x30));
    // 0x30 is left in the queue on purpose, to be there when the next poll changes connection.
    EXPECT_EQ(s.poll(0), 1);
    old.sendPlain(frameWithHead(0x31));
    old.sendEnciphered(test::mapServerMoveFrame("ms", 55902, {1, 2, 3, 4}));
    old.sendPlain(frameWithHead(0x32));
    // Three frames read, but 0x32 followed the move, so it is counted here and missing from the
    // queue.
    EXPECT_EQ(s.poll(0), 3);
    ASSERT_EQ(s.state, ConnState::GsConnecting);
    std::vector<int> heads;
    for (const RxPacket& frame : s.takeReceived()) heads.push_back(frame.headCode());
    EXPECT_EQ(heads, (std::vector<int>{0x30, 0x31, 0xB1}));
}

// A move is under way from the B1 00 until the new server puts the hero in
// its world; it ends too with the connection. A new login after a move's
// connection ended greets its server with the account's login, not with a
// map-server login of the old move.
TEST(SessionCases, AMoveIsUnderWayUntilTheNextWorldAndBelongsToItsLogin) {
    enum class End { NextWorld, ConnectionLost };
    for (const End end : {End::NextWorld, End::ConnectionLost}) {
        Rig rig;
        rig.server.addEndpoint("ms", 55902, ServerRole::GameServer);
        rig.toGameHello();
        Session& s = rig.session;
        s.loginAccount = "conta";
        s.selectedCharacter = "Arqueira";
        s.state = ConnState::InWorld;
        EXPECT_FALSE(s.movingServers());
        rig.gs().sendEnciphered(test::mapServerMoveFrame("ms", 55902, {1, 2, 3, 4}));
        // This poll reads the move and opens the new connection; the new server's hello waits for
        // the next poll.
        s.poll(0);
        EXPECT_TRUE(s.movingServers());
        s.poll(0);  // the map server's hello: the map-server login goes out
        ASSERT_EQ(s.state, ConnState::GsConnecting);
        EXPECT_TRUE(s.movingServers());
        // 0xB1 is the head of the server's move and also of the client's map-server login. Only
        // client frames are counted, so this is the login.
        ASSERT_EQ(rig.sentWithHead(0xB1), 1u);
        if (end == End::NextWorld) {
            // The selected-character frame takes the session from GsConnecting straight into the
            // world, with no character list in between.
            rig.gs().sendEnciphered(test::characterSelectedFrame({1, 2, 3, 4}));
            s.poll(0);
            EXPECT_EQ(s.state, ConnState::InWorld);
            EXPECT_FALSE(s.movingServers());
            continue;
        }
        rig.gs().close();
        s.poll(0);
        EXPECT_EQ(s.state, ConnState::Closed);
        EXPECT_FALSE(s.movingServers());

        // The player logs in again on the first server.
        ASSERT_TRUE(s.connectGameServer("gs", kGsPort));
        ASSERT_EQ(s.poll(0), 1);
        EXPECT_EQ(s.state, ConnState::GsHello) << "a hello to answer with the account's login";
        EXPECT_FALSE(s.movingServers());
        // This is the third connection, so the login sent on the second is not counted.
        EXPECT_EQ(rig.sentWithHead(0xB1), 0u) << "no map-server login of the old move";
    }
}

TEST(SessionCases, HandoversFromTheWrongServerOrStateAreDropped) {
    // Each case would move the client to "elsewhere" if it were followed.
    struct Case {
        const char* name;
        bool onConnectServer;
        ConnState state;
        bool enciphered;
        bool move;  // B1 00, else F4 03
    };
    // A game server's F4 03 is dropped whether enciphered or plain. Each B1 00 row breaks a
    // condition of a followed move: it is plain, it comes before the world, or it comes from the
    // connect server.
    const Case cases[] = {
        {"address from a game server in the world", false, ConnState::InWorld, true, false},
        {"address from a game server, plain", false, ConnState::InWorld, false, false},
        {"plain move in the world", false, ConnState::InWorld, false, true},
        {"move before the world", false, ConnState::LoggedIn, true, true},
        {"move from the connect server", true, ConnState::CsList, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.server.addEndpoint("cs", 44405, ServerRole::ConnectServer);
        rig.server.addEndpoint("elsewhere", 1234, ServerRole::GameServer);
        Session& s = rig.session;
        if (c.onConnectServer)
            ASSERT_TRUE(s.connect("cs", 44405));
        else
            rig.toGameHello();
        // Set by hand, so each row starts in its state without playing the login that leads there.
        s.state = c.state;
        const auto frame = c.move ? test::mapServerMoveFrame("elsewhere", 1234, {5, 6, 7, 8})
                                  : test::serverAddressFrame("elsewhere", 1234);
        if (c.enciphered)
            rig.gs().sendEnciphered(frame);
        else
            rig.gs().sendPlain(frame);
        // Captured around the poll alone, so the log holds only what handling this one frame
        // printed.
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.poll(0), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.server.connections().size(), 1u);
        EXPECT_EQ(s.state, c.state);
        EXPECT_TRUE(s.isOpen());
        EXPECT_FALSE(s.serverMove.has_value());
        EXPECT_EQ(s.gameServerHost, "");
        const std::string what = c.move ? "B1 00" : "F4 03";
        EXPECT_TRUE(hasEvent(rig.step(), "handover-dropped:" + what));
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the reason in brackets open.
        EXPECT_EQ(log.rfind("rede: " + what + " ignorado (", 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    }
}

TEST(SessionCases, PlainFramesWithProtectedHeadsAreRefusedInTheGame) {
    struct Case {
        bool rejectPlain;
        bool enciphered;
        uint8_t head;
        bool refused;
    };
    // Refusal needs three things together: rejectPlain on, a plain frame and a protected head.
    // 0x1E is refused plain, passes enciphered and passes plain with the switch off; 0x30 passes
    // plain because its head is not protected.
    const Case cases[] = {
        {true, false, 0x1E, true},  {true, true, 0x1E, false}, {false, false, 0x1E, false},
        {true, false, 0x36, true},  {true, true, 0x36, false}, {true, false, 0x16, true},
        {true, false, 0x9C, true},  {true, false, 0x30, false},
    };
    for (const Case& c : cases) {
        SessionConfig config;
        config.rejectPlain = c.rejectPlain;
        Rig rig(config);
        rig.toGameHello();
        rig.session.takeReceived();
        const auto frame = frameWithHead(c.head);
        if (c.enciphered)
            rig.gs().sendEnciphered(frame);
        else
            rig.gs().sendPlain(frame);
        EXPECT_EQ(rig.session.poll(0), 1);
        const auto queued = rig.session.takeReceived();
        char event[32];
        // Two upper-case hex digits, as the session writes them: head 0x1E gives
        // "rejected-plain:1E".
        std::snprintf(event, sizeof event, "rejected-plain:%02X", c.head);
        // A refused frame reaches neither the queue nor the world, and the server gets one
        // enciphered answer naming its head.
        if (c.refused) {
            EXPECT_TRUE(queued.empty()) << event;
            EXPECT_TRUE(hasEvent(rig.step(), event));
            ASSERT_EQ(rig.gs().frames().size(), 1u);
            EXPECT_EQ(rig.gs().frames()[0].bytes, proto::buildPlainReject(c.head).bytes);
            EXPECT_TRUE(rig.gs().frames()[0].enciphered);
            EXPECT_TRUE(rig.session.world.framesByHead.empty());
        } else {
            ASSERT_EQ(queued.size(), 1u) << event;
            EXPECT_EQ(queued[0].bytes, frame);
            EXPECT_FALSE(hasEvent(rig.step(), event));
            EXPECT_TRUE(rig.gs().frames().empty());
        }
    }
}

TEST(SessionCases, EncipheredFrameWithABadSerialIsRefusedForTheStrictHeads) {
    SessionConfig config;
    config.strictSerial = false;  // the decoder lets the frame through with serialOk false
    Rig rig(config);
    rig.toGameHello();
    rig.session.takeReceived();
    const auto frame = frameWithHead(0x1E);
    // The first enciphered frame on this connection, made with the server's own key but with
    // serial 9, so the serial is the only thing wrong with it.
    rig.gs().sendRaw(test::serverEncipher(frame, 9, rig.server.keyRing().server.encryption));
    EXPECT_EQ(rig.session.poll(0), 1);
    EXPECT_TRUE(rig.session.takeReceived().empty());
    // The same event as for a plain frame, although this one came enciphered: for these heads a
    // bad serial counts as no protection.
    EXPECT_TRUE(hasEvent(rig.step(), "rejected-plain:1E"));
}

TEST(SessionCases, SizeErrorAfterTwoGoodFramesKeepsBothAndFails) {
    Rig rig;
    rig.toGameHello();
    Session& s = rig.session;
    s.takeReceived();
    rig.gs().sendPlain(frameWithHead(0x30));
    rig.gs().sendEnciphered(frameWithHead(0x31));
    // A declared length of 2 covers only the type and length bytes, with no room for a head.
    rig.gs().sendRaw({0xC1, 0x02, 0x00});
    EXPECT_EQ(s.poll(0), 2);
    const auto queued = s.takeReceived();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].bytes, frameWithHead(0x30));
    EXPECT_EQ(queued[1].bytes, frameWithHead(0x31));
    EXPECT_EQ(s.world.framesByHead, (std::map<int32_t, int32_t>{{0x30, 1}, {0x31, 1}}));
    EXPECT_EQ(s.state, ConnState::Failed);
    EXPECT_EQ(s.errorText(), "size-error");
    EXPECT_TRUE(hasEvent(rig.step(), "badframe:size-error"));
    EXPECT_FALSE(s.isOpen());
    // A failed session stays failed: another poll reads nothing and does not turn the state into
    // Closed.
    EXPECT_EQ(s.poll(0), 0);
    EXPECT_EQ(s.state, ConnState::Failed);
}

TEST(SessionCases, KeepaliveFollowsTheInjectedClockAndNeverBeforeLogin) {
    Rig rig;
    Session& s = rig.session;
    rig.toGameHello();
    // Five steps of 30000 ms make 150000 ms, many times the 20000 ms interval, so only the missing
    // login can hold the keepalive back.
    for (int i = 0; i < 5; ++i) {
        rig.now += 30000;
        s.poll(0);
    }
    EXPECT_EQ(rig.sentWithHead(0x0E), 0u);

    ASSERT_TRUE(s.login("conta", "segredo"));
    EXPECT_EQ(s.state, ConnState::LoginSent);
    rig.now += 30000;
    s.poll(0);
    EXPECT_EQ(rig.sentWithHead(0x0E), 0u);  // still no answer to the login

    rig.gs().sendPlain(test::loginResultFrame(1));
    s.poll(0);
    EXPECT_EQ(s.state, ConnState::LoggedIn);
    EXPECT_EQ(rig.sentWithHead(0x0E), 1u);  // at once
    const int64_t first = rig.now;

    // One millisecond short of the interval sends nothing; exactly 20000 ms sends. The next is
    // then due 20000 ms after that one, at first + 40000.
    rig.now = first + 19999;
    s.poll(0);
    EXPECT_EQ(rig.sentWithHead(0x0E), 1u);
    rig.now = first + 20000;
    s.poll(0);
    EXPECT_EQ(rig.sentWithHead(0x0E), 2u);
    rig.now = first + 39999;
    s.poll(0);
    EXPECT_EQ(rig.sentWithHead(0x0E), 2u);
    rig.now = first + 40000;
    s.poll(0);
    EXPECT_EQ(rig.sentWithHead(0x0E), 3u);
    EXPECT_EQ(rig.gs().frames().back().bytes, proto::buildKeepalive(kTick, 0, 0).bytes);
    EXPECT_EQ(rig.step().autoSent.size(), 3u);

    // A failed write still moves the keepalive time, and closes the session.
    rig.gs().setClientSendsFail(true);
    // Exactly one interval after the keepalive at first + 40000, so this poll tries to write and
    // meets the failure.
    rig.now = first + 60000;
    s.poll(0);
    EXPECT_EQ(s.connectionLife.lastKeepaliveMs, first + 60000);
    EXPECT_EQ(s.state, ConnState::Closed);
    EXPECT_TRUE(hasEvent(rig.step(), "closed:send"));
}

TEST(SessionCases, LoginRefusedGoesBackToHelloWithoutKeepalive) {
    Rig rig;
    rig.toGameHello();
    ASSERT_TRUE(rig.session.login("conta", "x"));
    rig.gs().sendPlain(test::loginResultFrame(2));
    rig.session.poll(0);
    // Back in the state login() was called from, with the connection kept and the refusal code in
    // loginResult.
    EXPECT_EQ(rig.session.state, ConnState::GsHello);
    EXPECT_EQ(rig.session.loginResult, 2);
    EXPECT_FALSE(rig.session.connectionLife.keepaliveArmed);
    EXPECT_EQ(rig.sentWithHead(0x0E), 0u);
}

TEST(SessionCases, SendsBeforeAConnectionAndEndsOfTheStream) {
    Rig rig;
    Session& s = rig.session;
    EXPECT_FALSE(s.send(proto::buildCharacterListRequest()));
    EXPECT_FALSE(s.login("a", "b"));
    EXPECT_EQ(s.state, ConnState::Idle);
    EXPECT_EQ(s.poll(0), 0);
    // Refused sends and a poll without a connection leave no step in the trace.
    EXPECT_TRUE(rig.trace.steps().empty());

    rig.toGameHello();
    // A quiet connection is not an ended one: polls that find nothing leave the state alone.
    EXPECT_EQ(s.poll(0), 0);
    EXPECT_EQ(s.poll(0), 0);
    EXPECT_EQ(s.state, ConnState::GsHello);
    rig.gs().close();
    EXPECT_EQ(s.poll(0), 0);
    // The second poll after the end must not record it again, hence the count of exactly one
    // closed:eof below.
    EXPECT_EQ(s.poll(0), 0);
    EXPECT_EQ(s.state, ConnState::Closed);
    EXPECT_EQ(std::count(rig.step().events.begin(), rig.step().events.end(), "closed:eof"), 1);
    EXPECT_FALSE(s.send(proto::buildCharacterListRequest()));

    // A failed connect names the socket's reason.
    rig.server.refuseConnects = "servidor fora do ar";
    EXPECT_FALSE(s.connectGameServer("gs", kGsPort));
    EXPECT_EQ(s.state, ConnState::Failed);
    EXPECT_EQ(s.errorText(), "servidor fora do ar");
    EXPECT_TRUE(hasEvent(rig.step(), "connect-failed:servidor fora do ar"));
}

TEST(SessionCases, PacketsThatCannotBeFramedAreNotSent) {
    Rig rig;
    rig.toGameHello();
    int observed = 0;
    rig.session.setSendObserver([&](const std::vector<uint8_t>&) { ++observed; });
    EXPECT_FALSE(rig.session.send(TxPacket{}));
    // Too long for a C4 frame once enciphered.
    std::vector<uint8_t> payload(kMaxEncipheredFrame, 0x55);
    TxPacket huge = proto::buildC2(0x30, payload, true);
    // The builder accepts this payload, so the refusal that follows comes from send(): the payload
    // alone already has the length of the largest enciphered frame, before header and cipher add
    // to it.
    ASSERT_FALSE(huge.empty());
    EXPECT_FALSE(rig.session.send(huge));
    EXPECT_EQ(observed, 0);
    EXPECT_TRUE(rig.step().tx.empty());
    // A packet that cannot be framed is no connection error: the state holds and the next valid
    // packet still goes out.
    EXPECT_EQ(rig.session.state, ConnState::GsHello);
    EXPECT_TRUE(rig.session.send(proto::buildCharacterListRequest()));
    // The observer sees only packets that were really sent, so the two refused ones are not
    // counted.
    EXPECT_EQ(observed, 1);
}

}  // namespace
}  // namespace ovira
