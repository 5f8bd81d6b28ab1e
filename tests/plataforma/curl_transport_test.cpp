// The HTTP transport against a one-answer server on the loopback: a whole
// answer is a clean read, one cut off inside its body is a failed read with
// the library's code, both after the one header call.
#include "plataforma/curl_transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"

namespace atz = ovira::client::atualizador;

namespace {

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
            ovira::test::LoopbackPeer peer = listener.accept(5000);
            if (!peer.valid()) return;
            // The whole request is read first, so that closing sends an end
            // of stream and not a reset.
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                const std::vector<uint8_t> got = peer.receive(1, 5000);
                if (got.empty()) return;
                request.append(got.begin(), got.end());
            }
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

}  // namespace
