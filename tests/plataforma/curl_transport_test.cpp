// The HTTP transport against a one-answer server on the loopback: a whole
// answer is a clean read, one cut off inside its body is a failed read with
// the library's code, both after the one header call.
#include "plataforma/curl_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"

namespace atz = ovira::client::atualizador;

namespace {

// Accepts the transport's connection and reads its whole request; an
// invalid peer when none came.
ovira::test::LoopbackPeer acceptRequest(ovira::test::LoopbackListener& listener) {
    ovira::test::LoopbackPeer peer = listener.accept(5000);
    std::string request;
    while (peer.valid() && request.find("\r\n\r\n") == std::string::npos) {
        const std::vector<uint8_t> got = peer.receive(1, 5000);
        if (got.empty()) return ovira::test::LoopbackPeer{};
        request.append(got.begin(), got.end());
    }
    return peer;
}

TEST(CurlTransportRead, AWholeAnswerReadsCleanAndACutOneFails) {
    // Traffic to the loopback never goes through a proxy.
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    std::string error;
    auto transport = ovira::plataforma::createCurlTransport(&error);
    ASSERT_TRUE(transport) << error;
    const std::string body = "0123456789";
    struct Case {
        const char* name;
        int declared;
        const char* failure;
    };
    const Case cases[] = {
        {"whole", 10, ""},
        {"cut in the body", 1000, "a leitura HTTP falhou (erro 18)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ovira::test::LoopbackListener listener;
        ASSERT_TRUE(listener.ok());
        std::thread server([&] {
            // The whole request is read first, so that closing sends an end
            // of stream and not a reset.
            ovira::test::LoopbackPeer peer = acceptRequest(listener);
            if (!peer.valid()) return;
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.declared) + "\r\n\r\n" + body;
            peer.send(std::vector<uint8_t>(answer.begin(), answer.end()));
            peer.close();
        });
        int headerCalls = 0;
        std::string received;
        const atz::Resposta r = transport->buscar(
            "http://127.0.0.1:" + std::to_string(listener.port()) + "/a.bin", 0,
            [&](int, uint64_t) { ++headerCalls; },
            [&](const uint8_t* data, uint64_t n) {
                received.append(reinterpret_cast<const char*>(data), n);
                return true;
            });
        server.join();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.tamanho, static_cast<uint64_t>(c.declared));
        EXPECT_EQ(r.erro, c.failure);
        EXPECT_EQ(headerCalls, 1);
        EXPECT_EQ(received, body);
    }
}

// A server that takes the request and then says nothing: a set cancel
// flag ends the transfer with "parado" and hangs up, while the server still
// waits for it (the server gives up after 20 s, long before the transport's
// own 60 s of silence would end it).
TEST(CurlTransportRead, ACancelEndsATransferTheServerLeavesSilent) {
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    std::string error;
    auto transport = ovira::plataforma::createCurlTransport(&error);
    ASSERT_TRUE(transport) << error;
    ovira::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    std::atomic<bool> cancel{false};
    std::atomic<bool> returned{false};
    bool serverGaveUp = true;
    std::thread server([&] {
        ovira::test::LoopbackPeer peer = acceptRequest(listener);
        if (!peer.valid()) return;
        cancel = true;
        // Silence until the client hangs up, or 20 s.
        peer.receive(1, 20000);
        for (int i = 0; i < 2000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        serverGaveUp = !returned;
    });
    int headerCalls = 0;
    const atz::Resposta r = transport->buscar(
        "http://127.0.0.1:" + std::to_string(listener.port()) + "/a.bin", 0, [&](int, uint64_t) { ++headerCalls; },
        [&](const uint8_t*, uint64_t) { return true; }, &cancel);
    returned = true;
    server.join();
    EXPECT_EQ(r.erro, "parado");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(headerCalls, 0);
    EXPECT_FALSE(serverGaveUp) << "the client hung up first";
}

}  // namespace
