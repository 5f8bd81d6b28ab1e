/*
 * Runs the curl transport against a local nginx, over http and https, and against hand-made
 * loopback sockets for a truncated answer and a refused connection. The tests call fetch(), which
 * gives buscar() two callbacks and records what they receive, so the order of calls, the sizes and
 * the bytes can be checked afterwards; one test hands the transport to an Atualizador instead and
 * reads its final message. The file tree and the server are shared by the whole suite, while the
 * transport is created anew for each test. The expected errors separate a request that got no
 * answer (status 0) from an answer whose body broke off (its real status is kept).
 */
#include "plataforma/curl_transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"
#include "updater/updater.h"

namespace atz = ovira::client::atualizador;
using ovira::test::NginxServer;
using ovira::test::TempDir;

namespace {

// Builds content in which a misplaced range shows up. The i / 251 term keeps the bytes from
// repeating every 256: byte 0 is 0, while byte 256 is (33536 + 1) & 0xFF = 1.
std::string patternBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

// Larger than the 65536-byte limit on one piece, so a full download needs several data callbacks.
const std::string kFile = patternBytes(300000);

// What one GET delivered, with the order of the callbacks.
struct Received {
    atz::Resposta answer;
    int headerCalls = 0;
    // Starts at -1 so that a header callback reporting status 0 would differ from no callback at
    // all.
    int headerStatus = -1;
    uint64_t headerSize = 0;
    // Set by the data callback when a piece arrives before the header callback has run.
    bool dataBeforeHeader = false;
    size_t largestPiece = 0;
    int pieces = 0;
    std::string body;
};

// Runs one GET from byte offset start and records it. The callbacks write into the local r, so
// this relies on buscar() making its calls before it returns. A negative stopAfter lets the
// transfer run to its end; otherwise the piece that reaches the count is still stored, and then
// the sink asks to stop.
Received fetch(atz::Transporte& t, const std::string& url, uint64_t start = 0, int stopAfter = -1) {
    Received r;
    r.answer = t.buscar(
        url, start,
        [&](int status, uint64_t size) {
            ++r.headerCalls;
            r.headerStatus = status;
            r.headerSize = size;
        },
        [&](const uint8_t* data, uint64_t n) {
            if (r.headerCalls == 0) r.dataBeforeHeader = true;
            r.body.append(reinterpret_cast<const char*>(data), n);
            r.largestPiece = std::max<size_t>(r.largestPiece, n);
            ++r.pieces;
            // With stopAfter 1 the first piece gives 1 < 1, which is false, so the transfer stops
            // with exactly one piece recorded.
            return stopAfter < 0 || r.pieces < stopAfter;
        });
    return r;
}

// GoogleTest builds a new fixture object for each test, so the costly server and its files are
// static and the transport is a plain member. Tests must leave the shared files as they found
// them.
class HttpTransport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Traffic to the test server never goes through a proxy.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        // The tree has to exist before the server, which is given its path.
        root_ = new TempDir;
        root_->write("dados/a.bin", kFile);
        root_->write("dados/vazio.bin", "");
        root_->write("sem-faixa/a.bin", kFile);
        // Setting max_ranges to 0 makes nginx ignore Range and send the whole file with 200. The
        // /eco address answers with three request headers joined by "|", which lets a test read
        // what the transport sent.
        const std::string locations =
            "    location /sem-faixa/ { max_ranges 0; }\n"
            "    location = /eco { max_ranges 0; default_type text/plain;\n"
            "      return 200 \"$http_cache_control|$http_range|$http_user_agent\"; }\n"
            "    location = /desvio { return 302 /dados/a.bin; }\n"
            "    location = /para-http { return 302 http://127.0.0.1:" +
            std::to_string(ovira::test::unusedLoopbackPort()) + "/dados/a.bin; }\n"
            "    location = /longe/manifesto.assinado { return 302 http://127.0.0.1:" +
            std::to_string(ovira::test::unusedLoopbackPort()) + "/manifesto.assinado; }\n"
            "    location = /quebrado { return 500 \"falhou\"; }\n";
        server_ = new NginxServer(root_->path(), locations);
    }
    static void TearDownTestSuite() {
        // The server goes first because it serves files out of the directory that root_ owns.
        delete server_;
        delete root_;
        server_ = nullptr;
        root_ = nullptr;
    }
    void SetUp() override {
        // A server that cannot start is a failure, not a skip.
        ASSERT_TRUE(server_->started()) << server_->error();
        ovira::plataforma::TransportOptions options;
        // Without the server's own certificate the https requests would fail verification, as
        // FailuresBeforeAnyAnswer shows.
        options.certificateFile = server_->certificate();
        std::string error;
        transport_ = ovira::plataforma::createCurlTransport(&error, options);
        ASSERT_TRUE(transport_) << error;
    }
    std::vector<std::string> bases() const { return {server_->urlHttp(), server_->urlHttps()}; }

    static TempDir* root_;
    static NginxServer* server_;
    std::unique_ptr<atz::Transporte> transport_;
};

TempDir* HttpTransport::root_ = nullptr;
NginxServer* HttpTransport::server_ = nullptr;

TEST_F(HttpTransport, FullGet) {
    for (const auto& base : bases()) {
        const Received r = fetch(*transport_, base + "/dados/a.bin");
        EXPECT_EQ(r.answer.status, 200) << base;
        EXPECT_EQ(r.answer.tamanho, kFile.size()) << base;
        EXPECT_EQ(r.answer.erro, "") << base;
        EXPECT_EQ(r.headerCalls, 1) << base;
        EXPECT_EQ(r.headerStatus, 200);
        EXPECT_EQ(r.headerSize, kFile.size());
        EXPECT_FALSE(r.dataBeforeHeader);
        EXPECT_LE(r.largestPiece, 65536u);
        EXPECT_TRUE(r.body == kFile) << base;
    }
}

TEST_F(HttpTransport, ResumedGetGetsTheRest) {
    for (const auto& base : bases()) {
        const Received r = fetch(*transport_, base + "/dados/a.bin", 100000);
        EXPECT_EQ(r.answer.status, 206) << base;
        // The size is that of the part being sent, not of the file: 300000 - 100000 = 200000.
        EXPECT_EQ(r.answer.tamanho, kFile.size() - 100000) << base;
        EXPECT_EQ(r.answer.erro, "");
        EXPECT_EQ(r.headerCalls, 1);
        EXPECT_TRUE(r.body == kFile.substr(100000)) << base;
    }
}

// A caller that resumes must look at the status: here the offset of 100000 was ignored, so the
// data begins at byte 0 and must not be appended to a partial file.
TEST_F(HttpTransport, ServerIgnoringTheRangeSendsEverythingWith200) {
    const Received r = fetch(*transport_, server_->urlHttp() + "/sem-faixa/a.bin", 100000);
    EXPECT_EQ(r.answer.status, 200);
    EXPECT_EQ(r.answer.tamanho, kFile.size());
    EXPECT_EQ(r.answer.erro, "");
    EXPECT_TRUE(r.body == kFile);
}

TEST_F(HttpTransport, RequestHeaders) {
    Received r = fetch(*transport_, server_->urlHttp() + "/eco");
    EXPECT_EQ(r.answer.status, 200);
    // The empty middle field shows that a start of 0 sends no Range header.
    EXPECT_EQ(r.body, "no-cache||Jogo/1.0");
    r = fetch(*transport_, server_->urlHttps() + "/eco", 1048576);
    EXPECT_EQ(r.answer.status, 200);
    // The range is open-ended: it names the first byte wanted and leaves the end to the server.
    EXPECT_EQ(r.body, "no-cache|bytes=1048576-|Jogo/1.0");
}

TEST_F(HttpTransport, OtherStatusesCallTheHeaderOnceAndDeliverNoBody) {
    for (const char* path : {"/falta.bin", "/quebrado"}) {
        const Received r = fetch(*transport_, server_->urlHttp() + path);
        const int expected = std::string(path) == "/falta.bin" ? 404 : 500;
        EXPECT_EQ(r.answer.status, expected) << path;
        // The size of the error page is reported although its bytes are withheld from the sink;
        // for /quebrado it is the 6 bytes of "falhou".
        EXPECT_GT(r.answer.tamanho, 0u) << path;
        EXPECT_EQ(r.answer.erro, "") << path;
        EXPECT_EQ(r.headerCalls, 1) << path;
        EXPECT_EQ(r.headerStatus, expected) << path;
        EXPECT_EQ(r.headerSize, r.answer.tamanho) << path;
        EXPECT_EQ(r.pieces, 0) << path;
    }
}

TEST_F(HttpTransport, SinkStopsTheTransfer) {
    for (const auto& base : bases()) {
        const Received r = fetch(*transport_, base + "/dados/a.bin", 0, 1);
        EXPECT_EQ(r.answer.status, 200) << base;
        EXPECT_EQ(r.answer.tamanho, kFile.size()) << base;
        // A stop asked for by the sink has its own error text, and the status and size already
        // received stay in the answer.
        EXPECT_EQ(r.answer.erro, "parado") << base;
        EXPECT_EQ(r.headerCalls, 1);
        EXPECT_EQ(r.pieces, 1);
        EXPECT_LT(r.body.size(), kFile.size());
    }
}

TEST_F(HttpTransport, EmptyFileAndRedirect) {
    Received r = fetch(*transport_, server_->urlHttps() + "/dados/vazio.bin");
    EXPECT_EQ(r.answer.status, 200);
    EXPECT_EQ(r.answer.tamanho, 0u);
    EXPECT_EQ(r.answer.erro, "");
    // The header callback must not depend on a first piece of data, since an empty file has none.
    EXPECT_EQ(r.headerCalls, 1);
    EXPECT_EQ(r.pieces, 0);

    r = fetch(*transport_, server_->urlHttp() + "/desvio");
    EXPECT_EQ(r.answer.status, 200);
    // One call for two responses: the 302 on the way is not announced, just the final 200.
    EXPECT_EQ(r.headerCalls, 1);
    EXPECT_TRUE(r.body == kFile);
}

// The target is a port where nothing listens. A redirect that is followed
// fails to connect (7); one from https down to http is refused at the
// protocol (1). Either way the redirect was no answer: nothing came back,
// as when the first address cannot be reached, and no "HTTP 302" reaches
// the updater's message.
TEST_F(HttpTransport, ARedirectThatLeadsNowhereIsAFailedRequest) {
    struct Case {
        std::string base;
        const char* failure;
    };
    const Case cases[] = {
        {server_->urlHttp(), "a requisição HTTP falhou (erro 7)"},
        {server_->urlHttps(), "a requisição HTTP falhou (erro 1)"},
    };
    for (const Case& c : cases) {
        const Received r = fetch(*transport_, c.base + "/para-http");
        EXPECT_EQ(r.answer.status, 0) << c.base;
        EXPECT_EQ(r.answer.tamanho, 0u) << c.base;
        EXPECT_EQ(r.answer.erro, c.failure) << c.base;
        // The header callback must stay silent too, or the caller would take the 302 for an
        // answer.
        EXPECT_EQ(r.headerCalls, 0) << c.base;
        EXPECT_EQ(r.pieces, 0) << c.base;
    }
}

// The update server sends the manifest's request on to a place that cannot
// be reached: the fresh installation's update fails saying the request
// failed, where it once said "HTTP 302" of an answer that never came.
TEST_F(HttpTransport, AnUpdateWhoseManifestLeadsNowhereSaysTheRequestFailed) {
    TempDir installation;
    atz::Config config;
    // The updater asks for manifesto.assinado under this base, which matches the redirecting
    // location set up for the server.
    config.urlBase = server_->urlHttp() + "/longe";
    config.pastaInstalacao = installation.path().string();
    atz::Atualizador updater(*transport_, config);
    // Keeps what the updater writes to stderr out of the test output; the capture has to be ended
    // by GetCapturedStderr, whose text is not needed here.
    testing::internal::CaptureStderr();
    updater.executar();
    testing::internal::GetCapturedStderr();
    const atz::Situacao s = updater.estado();
    EXPECT_EQ(s.fase, atz::Fase::erro);
    // The transport's own error text appears unchanged inside the updater's sentence, so changing
    // either wording breaks this check.
    EXPECT_EQ(s.texto, "Não foi possível baixar o conteúdo do jogo (manifesto: a requisição HTTP falhou (erro 7)).");
}

// Plays the server by hand: it promises 1000 bytes, sends 10 and closes. The header has arrived by
// then, so the status and the promised size are kept and the error speaks of reading (curl's 18, a
// partial file) instead of the request.
TEST_F(HttpTransport, AnswerCutOffInTheBodyIsAFailedRead) {
    ovira::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    std::thread serverThread([&] {
        ovira::test::LoopbackPeer peer = listener.accept(5000);
        if (!peer.valid()) return;
        peer.receive(1, 5000);  // the request has begun
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + kFile.substr(0, 10);
        peer.send(std::vector<uint8_t>(answer.begin(), answer.end()));
        peer.close();
    });
    const Received r = fetch(*transport_, "http://127.0.0.1:" + std::to_string(listener.port()) + "/a.bin");
    // Joined before the checks, because destroying a thread that is still joinable ends the
    // process.
    serverThread.join();
    EXPECT_EQ(r.answer.status, 200);
    EXPECT_EQ(r.answer.tamanho, 1000u);
    EXPECT_EQ(r.answer.erro, "a leitura HTTP falhou (erro 18)");
    EXPECT_EQ(r.headerCalls, 1);
    EXPECT_EQ(r.body, kFile.substr(0, 10));
}

TEST_F(HttpTransport, FailuresBeforeAnyAnswer) {
    // The certificate is checked: without trusting it, nothing arrives.
    auto untrusted = ovira::plataforma::createCurlTransport();
    ASSERT_TRUE(untrusted);
    Received r = fetch(*untrusted, server_->urlHttps() + "/dados/a.bin");
    EXPECT_EQ(r.answer.status, 0);
    EXPECT_EQ(r.answer.tamanho, 0u);
    // Curl's 60 is a peer certificate that could not be verified; this transport was created
    // without the test server's certificate.
    EXPECT_EQ(r.answer.erro, "a requisição HTTP falhou (erro 60)");
    EXPECT_EQ(r.headerCalls, 0);

    // A port held by a socket that does not listen refuses connections.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // The bind was made with port 0, so the system picked a free one, and it has to be read back.
    // The socket stays open during the request so that no other program can take the port and
    // answer.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    r = fetch(*transport_, "http://127.0.0.1:" + std::to_string(ntohs(sa.sin_port)) + "/x");
    ::close(fd);
    EXPECT_EQ(r.answer.status, 0);
    EXPECT_EQ(r.answer.erro, "a requisição HTTP falhou (erro 7)");
    EXPECT_EQ(r.headerCalls, 0);

    // Addresses with another scheme, without a scheme or without a host are refused with a message
    // of their own that repeats the address, not with a curl error number.
    for (const std::string url : {"ftp://127.0.0.1/x", "127.0.0.1/x", "", "http://"}) {
        r = fetch(*transport_, url);
        EXPECT_EQ(r.answer.status, 0) << url;
        EXPECT_EQ(r.answer.erro, "URL inválida: " + url);
        EXPECT_EQ(r.headerCalls, 0);
    }
}

// One transport object serves four simultaneous requests, two over http and two over https, each
// from its own offset so that mixed-up data would show.
TEST_F(HttpTransport, SeveralThreadsAtOnce) {
    std::vector<Received> results(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            // The vector already has its final size and each thread writes to its own element, so
            // no lock is needed. The index is captured by value because the loop goes on changing
            // it: i = 3 uses https from byte 3000.
            results[i] = fetch(*transport_, bases()[i % 2] + "/dados/a.bin", i * 1000);
        });
    }
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].answer.status, i == 0 ? 200 : 206);
        EXPECT_TRUE(results[i].body == kFile.substr(i * 1000)) << i;
    }
}

}  // namespace
