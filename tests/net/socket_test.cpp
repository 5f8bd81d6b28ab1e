/*
 * Exercises the client's network entry points from the bottom up: parsing "host:port" text,
 * telling and resolving IPv4 addresses, a TCP socket's whole life, and the hook that can redirect
 * or refuse a connect. The socket tests run over real loopback connections, with a listener in the
 * same process playing the server, so both ends of each exchange can be checked. One test puts a
 * Session on top of the socket to see a stalled send close the connection. The redirect hook is
 * process-wide state, so the tests that install one share a fixture that removes it. Error texts
 * are compared word for word, which makes a change of wording a test failure.
 */
#include "net/socket.h"

#include "net/session.h"
#include "support/loopback_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira {
namespace {

using test::LoopbackListener;
using test::LoopbackPeer;

// Collects a TCP stream that may arrive in pieces. It stops once size bytes are in, when the
// socket closes, or after 50 receives of up to 100 ms each, about 5 seconds. The result can be
// shorter or longer than size, so callers compare the whole vector instead of trusting the length.
std::vector<uint8_t> readAtLeast(ISocket& s, size_t size) {
    std::vector<uint8_t> got;
    for (int i = 0; i < 50 && got.size() < size && !s.isClosed(); ++i) {
        auto part = s.recv(65536, 100);
        got.insert(got.end(), part.begin(), part.end());
    }
    return got;
}

// Every test that installs a hook leaves the process without one.
class RedirectTest : public ::testing::Test {
protected:
    // The hooks below capture test locals by reference, so one that outlived its test would write
    // to dead variables on the next connect. GoogleTest runs TearDown even after a failed ASSERT,
    // which a reset at the end of the test body would miss.
    void TearDown() override { setConnectRedirect({}); }
};

TEST(ServerAddress, ParsesAndRejectsWithTheExactReasons) {
    struct Case {
        std::string text;
        bool ok;
        std::string host;
        uint16_t port;
        std::string reason;
    };
    // The cases also fix which reason wins. A port may have up to five digits, so "99999" is out
    // of range while "123456" is malformed, and "00080" still reads as 80. The last colon splits
    // the text: "a:b:44405" has a valid port and fails on the colon left in the name. Text with no
    // colon at all, the empty string included, is reported as a missing port rather than a missing
    // name.
    const Case cases[] = {
        {"jogo.exemplo.net:44405", true, "jogo.exemplo.net", 44405, ""},
        {"10.0.0.2:1", true, "10.0.0.2", 1, ""},
        {"a_b-c:65535", true, "a_b-c", 65535, ""},
        {"h:00080", true, "h", 80, ""},
        {"h:0", false, "", 0, "porta fora de 1..65535"},
        {"h:65536", false, "", 0, "porta fora de 1..65535"},
        {"h:99999", false, "", 0, "porta fora de 1..65535"},
        {"h:123456", false, "", 0, "porta inválida"},
        {"h:", false, "", 0, "porta inválida"},
        {"h:44a05", false, "", 0, "porta inválida"},
        {"h:-1", false, "", 0, "porta inválida"},
        {":44405", false, "", 0, "falta o nome ou o IP"},
        {"jogo", false, "", 0, "falta a porta (nome:porta ou ip:porta)"},
        {"", false, "", 0, "falta a porta (nome:porta ou ip:porta)"},
        {"a:b:44405", false, "", 0, "caractere inválido no nome"},
        {"jogo exemplo:44405", false, "", 0, "caractere inválido no nome"},
        {"joão:44405", false, "", 0, "caractere inválido no nome"},
        // Each end of the letter and digit ranges is a name character; the
        // character beside each end is not.
        {"AZaz09-._:7", true, "AZaz09-._", 7, ""},
        {"@:7", false, "", 0, "caractere inválido no nome"},
        {"[:7", false, "", 0, "caractere inválido no nome"},
        {"`:7", false, "", 0, "caractere inválido no nome"},
        {"{:7", false, "", 0, "caractere inválido no nome"},
        {"/:7", false, "", 0, "caractere inválido no nome"},
        {",:7", false, "", 0, "caractere inválido no nome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Marker values that no successful case produces: a rejected address must leave both
        // outputs exactly as they were.
        std::string host = "x", error;
        uint16_t port = 7;
        EXPECT_EQ(parseServerAddress(c.text, &host, &port, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
            EXPECT_EQ(error, "");
        } else {
            // The message quotes the input as given, before the reason, so "h:0" yields: endereço
            // do servidor inválido "h:0": porta fora de 1..65535.
            EXPECT_EQ(error, "endereço do servidor inválido \"" + c.text + "\": " + c.reason);
            EXPECT_EQ(host, "x");
            EXPECT_EQ(port, 7);
        }
    }
    // Every output is optional.
    EXPECT_TRUE(parseServerAddress("h:1"));
    EXPECT_FALSE(parseServerAddress("h:0"));
}

TEST(ServerAddress, DottedAddressesAreToldFromNames) {
    struct Case {
        const char* text;
        bool dotted;
    };
    // Exactly four parts are needed, each within 0..255 and at most three digits long.
    // "0001.2.3.4" shows the digit limit by itself, since its first part has the value 1.
    const Case cases[] = {
        {"1.2.3.4", true},         {"127.0.0.1", true},     {"255.255.255.255", true},
        {"0.0.0.0", true},         {"256.1.1.1", false},    {"1.2.3", false},
        {"1..3.4", false},         {"1.2.3.1234", false},   {"1.2.3.4.", false},
        {".1.2.3.4", false},       {"1.2.3.4.5", false},    {"", false},
        {"localhost", false},      {"1.2.3.4a", false},     {"0001.2.3.4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isDottedIPv4(c.text), c.dotted) << c.text;
}

TEST(ServerAddress, LookupMessages) {
    EXPECT_EQ(resolverErrorText(8), "sem memória para resolver o nome");
    EXPECT_EQ(resolverErrorText(10047), "o nome não tem endereço IPv4");
    EXPECT_EQ(resolverErrorText(11001), "nome não encontrado no DNS");
    EXPECT_EQ(resolverErrorText(11002), "o DNS não respondeu (tente de novo)");
    EXPECT_EQ(resolverErrorText(11003), "falha no servidor de DNS");
    // A code without a message of its own falls back to a text that carries the number, sign
    // included.
    EXPECT_EQ(resolverErrorText(-11), "erro -11 do getaddrinfo");
}

TEST(ServerAddress, ResolvesLoopbackNamesWithoutTheNetwork) {
    std::string address, error;
    ASSERT_TRUE(resolveIPv4("127.0.0.1", &address, &error)) << error;
    EXPECT_EQ(address, "127.0.0.1");
    // The name must give the IPv4 loopback address even on a machine where localhost also maps to
    // an IPv6 one.
    ASSERT_TRUE(resolveIPv4("localhost", &address, &error)) << error;
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_FALSE(resolveIPv4("", &address, &error));
    EXPECT_EQ(error, "endereço vazio");
}

TEST(TcpSocket, ConnectsSendsReceivesAndSeesTheEndOfTheStream) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    auto socket = makeTcpSocket();
    EXPECT_TRUE(socket->isClosed());

    std::string error;
    ASSERT_TRUE(socket->connect("127.0.0.1", listener.port(), 2000, &error)) << error;
    EXPECT_FALSE(socket->isClosed());
    LoopbackPeer peer = listener.accept(2000);
    ASSERT_TRUE(peer.valid());

    const std::vector<uint8_t> hello = {0xC1, 0x04, 0xF4, 0x06};
    ASSERT_TRUE(socket->send(hello.data(), hello.size()));
    // Sending zero bytes on an open connection counts as success; the same call without a
    // connection fails, as the next test checks.
    EXPECT_TRUE(socket->send(hello.data(), 0));
    EXPECT_EQ(peer.receive(hello.size(), 2000), hello);

    // Idle: nothing, and still open.
    EXPECT_TRUE(socket->recv(65536, 0).empty());
    // An empty receive by itself does not mean the stream ended. Callers have to ask isClosed to
    // tell an idle connection from a finished one.
    EXPECT_FALSE(socket->isClosed());

    std::vector<uint8_t> answer(3000);
    // Varying bytes make a lost, repeated or swapped piece show up in the comparison; a constant
    // fill would hide a reordering.
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(peer.send(answer));
    EXPECT_EQ(readAtLeast(*socket, answer.size()), answer);
    EXPECT_FALSE(socket->isClosed());

    // A receive never hands back more than it was asked for.
    ASSERT_TRUE(peer.send({1, 2, 3, 4, 5}));
    // Two of the five bytes are taken here, and the other three must still be waiting for the next
    // receive.
    auto two = socket->recv(2, 2000);
    EXPECT_EQ(two, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(readAtLeast(*socket, 3), (std::vector<uint8_t>{3, 4, 5}));
    // Any maximum is taken; it never becomes an allocation of that size.
    ASSERT_TRUE(peer.send({6, 7}));
    // This loop repeats readAtLeast by hand because that helper asks for a fixed 65536 bytes, and
    // here the maximum itself is under test.
    std::vector<uint8_t> big;
    for (int i = 0; i < 50 && big.size() < 2; ++i) {
        auto part = socket->recv(SIZE_MAX, 100);
        big.insert(big.end(), part.begin(), part.end());
    }
    EXPECT_EQ(big, (std::vector<uint8_t>{6, 7}));

    peer.close();
    std::vector<uint8_t> last;
    // The peer's close is noticed by receiving, so the loop keeps calling recv until the flag
    // turns. The call that finds the end must return no bytes.
    for (int i = 0; i < 50 && !socket->isClosed(); ++i) last = socket->recv(65536, 100);
    EXPECT_TRUE(last.empty());
    EXPECT_TRUE(socket->isClosed());

    // Closing again after the peer has ended the stream is allowed and leaves the socket closed.
    socket->close();
    EXPECT_TRUE(socket->isClosed());
    EXPECT_FALSE(socket->send(hello.data(), hello.size()));
    EXPECT_TRUE(socket->recv(16, 0).empty());
}

TEST(TcpSocket, WithoutAConnectionNothingIsSentOrReceived) {
    auto socket = makeTcpSocket();
    const uint8_t b = 1;
    EXPECT_FALSE(socket->send(&b, 1));
    // The missing connection is checked ahead of the length, so even an empty send reports
    // failure.
    EXPECT_FALSE(socket->send(&b, 0));
    EXPECT_TRUE(socket->recv(16, 0).empty());
    socket->close();
    EXPECT_TRUE(socket->isClosed());
}

TEST(TcpSocket, ReconnectClearsTheClosedState) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    auto socket = makeTcpSocket();
    ASSERT_TRUE(socket->connect("127.0.0.1", listener.port(), 2000));
    {
        LoopbackPeer peer = listener.accept(2000);
        ASSERT_TRUE(peer.valid());
        peer.close();
    }
    // The socket must have seen the end of the first stream before it is reused, otherwise the
    // test would not show that connect clears that state.
    for (int i = 0; i < 50 && !socket->isClosed(); ++i) socket->recv(64, 100);
    ASSERT_TRUE(socket->isClosed());
    std::string error;
    ASSERT_TRUE(socket->connect("localhost", listener.port(), 2000, &error)) << error;
    EXPECT_FALSE(socket->isClosed());
    EXPECT_TRUE(listener.accept(2000).valid());
}

// A host that is up but has nothing on the port refuses at once: told apart
// from a server that does not answer (below), which the player fixes otherwise.
TEST(TcpSocket, AClosedPortIsReportedAsRefused) {
    const uint16_t port = test::unusedLoopbackPort();
    ASSERT_NE(port, 0);
    const std::string p = std::to_string(port);
    struct Case {
        std::string host;
        std::string message;
    };
    // A numeric host is shown once, as address:port. A name is shown with the address it resolved
    // to in parentheses, and the port moves to the end.
    const Case cases[] = {
        {"127.0.0.1", "o servidor 127.0.0.1:" + p + " recusou a conexão"},
        {"localhost", "o servidor localhost (127.0.0.1) recusou a conexão na porta " + p},
    };
    for (const auto& c : cases) {
        auto socket = makeTcpSocket();
        std::string error;
        EXPECT_FALSE(socket->connect(c.host, port, 1500, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(socket->isClosed());
        // The error text is optional.
        EXPECT_FALSE(socket->connect(c.host, port, 1500));
    }
}

TEST(TcpSocket, AnUnansweredConnectGivesUpAfterItsTimeOut) {
    // With a backlog of zero, one connection that nobody accepts is enough to fill the queue. The
    // filler socket has to stay alive until the end of the test to keep that place taken.
    LoopbackListener listener(0);
    ASSERT_TRUE(listener.ok());
    auto filler = makeTcpSocket();
    ASSERT_TRUE(filler->connect("127.0.0.1", listener.port(), 2000));
    // The queue is full now: the next handshake is never answered.
    auto socket = makeTcpSocket();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(socket->connect("127.0.0.1", listener.port(), 300, &error));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_EQ(error, "o servidor 127.0.0.1:" + std::to_string(listener.port()) + " não respondeu");
    // The lower bound proves that the connect really waited and was not refused at once; it sits
    // 50 ms under the 300 ms limit to allow for timer rounding.
    EXPECT_GE(waited.count(), 250);
    EXPECT_TRUE(socket->isClosed());
}

TEST(TcpSocket, ASendThePeerNeverTakesClosesTheConnection) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    TraceRecorder trace;
    SessionConfig config;
    // With the keepalive off, the test's own frames are the ones that fill the buffers.
    config.keepaliveEnabled = false;
    // The argument is the send limit in milliseconds, the same 200 that the expected log line
    // names.
    Session session("ovira", nullptr, config, &trace, [] { return makeTcpSocket(200); });
    ASSERT_TRUE(session.connectGameServer("127.0.0.1", listener.port()));
    LoopbackPeer peer = listener.accept(2000);  // it never reads
    ASSERT_TRUE(peer.valid());
    std::vector<uint8_t> frame = {0xC2, 0xFF, 0xFF, 0x30};
    // The frame is grown to 65535 bytes to agree with the FF FF length in its C2 header.
    frame.resize(0xFFFF, 0x41);
    const TxPacket packet(frame, false);

    // Capturing has to end before the first assertion that could leave the test, or stderr would
    // stay redirected for later tests.
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    while (sent < 4000 && session.send(packet)) ++sent;  // 256 MiB at most
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::string log = testing::internal::GetCapturedStderr();

    // The system's buffers took a few frames; then nothing moved for 200 ms.
    EXPECT_GT(sent, 0);
    // Reaching 4000 would mean the loop ran into its own cap and no send ever failed.
    EXPECT_LT(sent, 4000);
    EXPECT_LT(waited.count(), 5000);
    EXPECT_EQ(log, "rede: o servidor parou de receber por 200 ms; conexão encerrada\n");
    // The failed send alone moves the session to Closed and records the reason in the trace; no
    // poll is needed in between.
    EXPECT_EQ(session.state, ConnState::Closed);
    EXPECT_FALSE(session.isOpen());
    const auto& events = trace.stepFor("ovira").events;
    EXPECT_NE(std::find(events.begin(), events.end(), "closed:send"), events.end());
    EXPECT_FALSE(session.send(packet));
}

TEST_F(RedirectTest, AHookMayReplaceItselfWhileItRuns) {
    // The hook is called outside the lock: a hook that takes the same lock
    // (here by replacing itself) must not deadlock.
    int calls = 0;
    // The answer given after the hook has removed itself still counts for the connect in progress,
    // which fails with "uma vez". The next connect finds no hook and goes straight to the
    // listener, so calls stays at 1.
    setConnectRedirect([&](const std::string&, uint16_t, int, std::string*, uint16_t*,
                           std::string* error) {
        ++calls;
        setConnectRedirect({});
        if (error) *error = "uma vez";
        return Destino::Falhar;
    });
    auto socket = makeTcpSocket();
    std::string error;
    EXPECT_FALSE(socket->connect("jogo.rede", 1, 100, &error));
    EXPECT_EQ(error, "uma vez");
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    EXPECT_TRUE(socket->connect("127.0.0.1", listener.port(), 2000, &error)) << error;
    EXPECT_EQ(calls, 1);
}

TEST_F(RedirectTest, AFailingHookIsTheOnlyVoice) {
    std::string seenHost;
    uint16_t seenPort = 0;
    int seenTimeout = 0;
    setConnectRedirect([&](const std::string& host, uint16_t port, int timeoutMs, std::string* outHost,
                           uint16_t* outPort, std::string* error) {
        seenHost = host;
        seenPort = port;
        seenTimeout = timeoutMs;
        // The hook gets usable output pointers with cleared values, so it can tell that nothing
        // has been filled in yet.
        EXPECT_TRUE(outHost && outHost->empty());
        EXPECT_TRUE(outPort && *outPort == 0);
        // The error pointer is passed on from connect, where it is optional, so a hook checks it
        // before writing.
        if (error) *error = "a rede ainda não está pronta";
        return Destino::Falhar;
    });
    auto socket = makeTcpSocket();
    std::string error;
    // The long time-out is handed to the hook and not waited out: a Falhar answer ends the connect
    // there, and the hook's text reaches the caller unchanged.
    EXPECT_FALSE(socket->connect("jogo.rede", 44405, 45000, &error));
    EXPECT_EQ(error, "a rede ainda não está pronta");
    EXPECT_EQ(seenHost, "jogo.rede");
    EXPECT_EQ(seenPort, 44405);
    EXPECT_EQ(seenTimeout, 45000);
    EXPECT_TRUE(socket->isClosed());
}

TEST_F(RedirectTest, ARedirectChangesWhereTheSocketConnects) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    const uint16_t target = listener.port();
    setConnectRedirect([&](const std::string& host, uint16_t, int, std::string* outHost,
                           uint16_t* outPort, std::string*) {
        // Direto leaves the address as the caller gave it, which the second socket below relies
        // on.
        if (host != "jogo.rede") return Destino::Direto;
        *outHost = "127.0.0.1";
        *outPort = target;
        return Destino::Redirecionar;
    });
    auto socket = makeTcpSocket();
    std::string error;
    // A name that no lookup would find, and a port nothing listens on: only
    // the hook's answer can make this connect.
    ASSERT_TRUE(socket->connect("jogo.rede", 1, 2000, &error)) << error;
    LoopbackPeer peer = listener.accept(2000);
    ASSERT_TRUE(peer.valid());
    // Bytes sent by the accepted peer must come out of the redirected socket, which proves the two
    // are ends of one connection.
    ASSERT_TRUE(peer.send({0xC1, 0x03, 0x71}));
    EXPECT_EQ(readAtLeast(*socket, 3), (std::vector<uint8_t>{0xC1, 0x03, 0x71}));

    // Hosts the hook leaves alone still connect directly.
    auto direct = makeTcpSocket();
    EXPECT_TRUE(direct->connect("127.0.0.1", target, 2000, &error)) << error;
    EXPECT_TRUE(listener.accept(2000).valid());
}

TEST_F(RedirectTest, AFailedRedirectNamesTheRedirectedAddress) {
    const uint16_t port = test::unusedLoopbackPort();
    setConnectRedirect([&](const std::string&, uint16_t, int, std::string* outHost,
                           uint16_t* outPort, std::string*) {
        *outHost = "127.0.0.1";
        *outPort = port;
        return Destino::Redirecionar;
    });
    auto socket = makeTcpSocket();
    std::string error;
    EXPECT_FALSE(socket->connect("jogo.rede", 44405, 1500, &error));
    // Nothing listens there: refused, told apart from an address that does not answer.
    EXPECT_EQ(error, "conexão recusada por 127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(socket->isClosed());
}

TEST_F(RedirectTest, UnknownAnswersAndARemovedHookConnectDirectly) {
    LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    int calls = 0;
    setConnectRedirect([&](const std::string&, uint16_t, int, std::string* outHost,
                           uint16_t* outPort, std::string*) {
        ++calls;
        *outHost = "10.255.255.1";  // never used: the answer is not a redirect
        *outPort = 9;
        // A value outside the handled answers is treated like Direto, and the outputs are ignored
        // even though the hook filled them. Had they been used, the connect could not have reached
        // this listener.
        return static_cast<Destino>(7);
    });
    auto socket = makeTcpSocket();
    std::string error;
    ASSERT_TRUE(socket->connect("127.0.0.1", listener.port(), 2000, &error)) << error;
    EXPECT_EQ(calls, 1);

    // An empty function uninstalls the hook, so the second connect must leave calls at 1.
    setConnectRedirect({});
    auto again = makeTcpSocket();
    ASSERT_TRUE(again->connect("127.0.0.1", listener.port(), 2000, &error)) << error;
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ovira
