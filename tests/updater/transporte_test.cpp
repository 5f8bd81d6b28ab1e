/*
 * Checks the network object made by criarRedeCurl() through the atz::Transporte interface, using a
 * local nginx for ordinary answers and raw loopback sockets for broken ones. The path is the same
 * in the tests: buscar() issues one GET, its callbacks fill a Recebido, and the test compares that
 * record with the file served. The server and its directory live as long as the suite, and SetUp()
 * creates a new network object for each test. A redirect that cannot be completed counts here as
 * an answer that failed while being read, so its error text differs from that of a connection that
 * never succeeded.
 */
#include "plataforma/rede_curl.h"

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

namespace atz = ovira::client::atualizador;
using ovira::test::NginxServer;
using ovira::test::TempDir;

namespace {

// Makes bytes whose position can be recognised, so a resumed transfer starting at the wrong place
// fails the comparison. Multiplying by 131 spreads neighbours apart (bytes 0, 1 and 2 are 0, 131
// and 6), and i / 251 shifts the pattern as it goes on.
std::string conteudo(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return s;
}

const std::string kArquivo = conteudo(300000);

// What one GET delivered, with the order of the callbacks.
struct Recebido {
    atz::Resposta resposta;
    int chamadasCabecalho = 0;
    // Keeps -1 when the header callback was not called, a value that no HTTP status has.
    int statusCabecalho = -1;
    uint64_t tamanhoCabecalho = 0;
    bool dadosAntesDoCabecalho = false;
    // Size of the biggest single delivery, kept to check the upper limit on a piece.
    size_t maiorPedaco = 0;
    int pedacos = 0;
    std::string corpo;
};

// Wraps the member function of the same name and gathers its result and callbacks in one value.
// inicio is the byte to start from. pararApos is the number of pieces after which the sink refuses
// more; the default of -1 means it does not refuse.
Recebido buscar(atz::Transporte& t, const std::string& url, uint64_t inicio = 0, int pararApos = -1) {
    Recebido r;
    r.resposta = t.buscar(
        url, inicio,
        [&](int status, uint64_t tamanho) {
            ++r.chamadasCabecalho;
            r.statusCabecalho = status;
            r.tamanhoCabecalho = tamanho;
        },
        [&](const uint8_t* dados, uint64_t n) {
            // Noted here, at the moment of delivery, because the final counters alone could not
            // tell which callback ran first.
            if (r.chamadasCabecalho == 0) r.dadosAntesDoCabecalho = true;
            r.corpo.append(reinterpret_cast<const char*>(dados), n);
            r.maiorPedaco = std::max<size_t>(r.maiorPedaco, n);
            ++r.pedacos;
            return pararApos < 0 || r.pedacos < pararApos;
        });
    return r;
}

// Has the same name as the interface atz::Transporte, which is why the interface is written with
// its namespace throughout. The static members belong to the suite, and rede_ belongs to one test.
class Transporte : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Traffic to the test server never goes through a proxy.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        raiz_ = new TempDir;
        raiz_->write("dados/a.bin", kArquivo);
        raiz_->write("dados/vazio.bin", "");
        raiz_->write("sem-faixa/a.bin", kArquivo);
        // These nginx rules provide the special cases: a folder that ignores ranges, an echo of
        // request headers, a redirect that works, one that leads to a port without a listener, and
        // a server error.
        const std::string locais =
            "    location /sem-faixa/ { max_ranges 0; }\n"
            "    location = /eco { max_ranges 0; default_type text/plain;\n"
            "      return 200 \"$http_cache_control|$http_range|$http_user_agent\"; }\n"
            "    location = /desvio { return 302 /dados/a.bin; }\n"
            "    location = /para-http { return 302 http://127.0.0.1:" +
            std::to_string(ovira::test::unusedLoopbackPort()) + "/dados/a.bin; }\n"
            "    location = /quebrado { return 500 \"falhou\"; }\n";
        servidor_ = new NginxServer(raiz_->path(), locais);
    }
    static void TearDownTestSuite() {
        // Stopped before its directory is removed, the reverse of the order of creation.
        delete servidor_;
        delete raiz_;
        servidor_ = nullptr;
        // Cleared along with servidor_ so that no pointer to a deleted object remains in the
        // static members.
        raiz_ = nullptr;
    }
    void SetUp() override {
        // A server that cannot start is a failure, not a skip.
        ASSERT_TRUE(servidor_->started()) << servidor_->error();
        ovira::plataforma::OpcoesRede opcoes;
        // Makes the test server's certificate acceptable to this object; the default options do
        // not accept it.
        opcoes.arquivoCertificados = servidor_->certificate();
        std::string erro;
        rede_ = ovira::plataforma::criarRedeCurl(&erro, opcoes);
        ASSERT_TRUE(rede_) << erro;
    }
    // Plain http comes first and https second; SeveralThreadsAtOnce picks between them by index.
    std::vector<std::string> bases() const { return {servidor_->urlHttp(), servidor_->urlHttps()}; }

    static TempDir* raiz_;
    static NginxServer* servidor_;
    std::unique_ptr<atz::Transporte> rede_;
};

TempDir* Transporte::raiz_ = nullptr;
NginxServer* Transporte::servidor_ = nullptr;

TEST_F(Transporte, FullGet) {
    for (const auto& base : bases()) {
        const Recebido r = buscar(*rede_, base + "/dados/a.bin");
        EXPECT_EQ(r.resposta.status, 200) << base;
        EXPECT_EQ(r.resposta.tamanho, kArquivo.size()) << base;
        EXPECT_EQ(r.resposta.erro, "") << base;
        EXPECT_EQ(r.chamadasCabecalho, 1) << base;
        EXPECT_EQ(r.statusCabecalho, 200);
        EXPECT_EQ(r.tamanhoCabecalho, kArquivo.size());
        EXPECT_FALSE(r.dadosAntesDoCabecalho);
        // A piece may be at most 64 KiB, so this file of 300000 bytes cannot come in fewer than
        // five.
        EXPECT_LE(r.maiorPedaco, 65536u);
        EXPECT_TRUE(r.corpo == kArquivo) << base;
    }
}

TEST_F(Transporte, ResumedGetGetsTheRest) {
    for (const auto& base : bases()) {
        const Recebido r = buscar(*rede_, base + "/dados/a.bin", 100000);
        // A 206 tells the caller that the range was honoured and that the data continues from byte
        // 100000.
        EXPECT_EQ(r.resposta.status, 206) << base;
        EXPECT_EQ(r.resposta.tamanho, kArquivo.size() - 100000) << base;
        EXPECT_EQ(r.resposta.erro, "");
        EXPECT_EQ(r.chamadasCabecalho, 1);
        EXPECT_TRUE(r.corpo == kArquivo.substr(100000)) << base;
    }
}

TEST_F(Transporte, ServerIgnoringTheRangeSendsEverythingWith200) {
    const Recebido r = buscar(*rede_, servidor_->urlHttp() + "/sem-faixa/a.bin", 100000);
    EXPECT_EQ(r.resposta.status, 200);
    // The size is the full 300000 and not the 200000 that were asked for, which fits the 200
    // status.
    EXPECT_EQ(r.resposta.tamanho, kArquivo.size());
    EXPECT_EQ(r.resposta.erro, "");
    EXPECT_TRUE(r.corpo == kArquivo);
}

TEST_F(Transporte, RequestHeaders) {
    Recebido r = buscar(*rede_, servidor_->urlHttp() + "/eco");
    EXPECT_EQ(r.resposta.status, 200);
    // Nothing stands between the two bars because a request from byte 0 carries no Range header.
    EXPECT_EQ(r.corpo, "no-cache||Jogo/1.0");
    r = buscar(*rede_, servidor_->urlHttps() + "/eco", 1048576);
    EXPECT_EQ(r.resposta.status, 200);
    EXPECT_EQ(r.corpo, "no-cache|bytes=1048576-|Jogo/1.0");
}

// Error pages must not reach the sink, where they would be taken for file content. An HTTP error
// status is still a complete answer, so erro stays empty and the caller has to look at the status.
TEST_F(Transporte, OtherStatusesCallTheHeaderOnceAndDeliverNoBody) {
    for (const char* caminho : {"/falta.bin", "/quebrado"}) {
        const Recebido r = buscar(*rede_, servidor_->urlHttp() + caminho);
        const int esperado = std::string(caminho) == "/falta.bin" ? 404 : 500;
        EXPECT_EQ(r.resposta.status, esperado) << caminho;
        EXPECT_GT(r.resposta.tamanho, 0u) << caminho;
        EXPECT_EQ(r.resposta.erro, "") << caminho;
        EXPECT_EQ(r.chamadasCabecalho, 1) << caminho;
        EXPECT_EQ(r.statusCabecalho, esperado) << caminho;
        // The size given to the callback and the one in the returned answer must agree, also for
        // an error page.
        EXPECT_EQ(r.tamanhoCabecalho, r.resposta.tamanho) << caminho;
        EXPECT_EQ(r.pedacos, 0) << caminho;
    }
}

TEST_F(Transporte, SinkStopsTheTransfer) {
    for (const auto& base : bases()) {
        const Recebido r = buscar(*rede_, base + "/dados/a.bin", 0, 1);
        EXPECT_EQ(r.resposta.status, 200) << base;
        EXPECT_EQ(r.resposta.tamanho, kArquivo.size()) << base;
        // Tells a stop requested by the caller apart from a network failure, which is reported
        // with an error number.
        EXPECT_EQ(r.resposta.erro, "parado") << base;
        EXPECT_EQ(r.chamadasCabecalho, 1);
        EXPECT_EQ(r.pedacos, 1);
        // One piece holds at most 65536 of the 300000 bytes, so stopping after the first leaves
        // the body incomplete.
        EXPECT_LT(r.corpo.size(), kArquivo.size());
    }
}

TEST_F(Transporte, EmptyFileAndRedirect) {
    Recebido r = buscar(*rede_, servidor_->urlHttps() + "/dados/vazio.bin");
    EXPECT_EQ(r.resposta.status, 200);
    EXPECT_EQ(r.resposta.tamanho, 0u);
    EXPECT_EQ(r.resposta.erro, "");
    EXPECT_EQ(r.chamadasCabecalho, 1);
    // No call with zero bytes is made to the sink for an empty file.
    EXPECT_EQ(r.pedacos, 0);

    r = buscar(*rede_, servidor_->urlHttp() + "/desvio");
    EXPECT_EQ(r.resposta.status, 200);
    // The redirect is followed inside a single buscar(), and the header callback sees the last
    // response alone.
    EXPECT_EQ(r.chamadasCabecalho, 1);
    EXPECT_TRUE(r.corpo == kArquivo);
}

TEST_F(Transporte, RedirectsFromHttpsNeverGoDownToHttp) {
    // The target is a port where nothing listens: a redirect that is followed
    // fails to connect (7); one that is refused stops at the protocol (1).
    Recebido r = buscar(*rede_, servidor_->urlHttp() + "/para-http");
    // The text says "leitura" and not "requisição" because the 302 had already arrived when the
    // second connection failed.
    EXPECT_EQ(r.resposta.erro, "a leitura HTTP falhou (erro 7)");
    r = buscar(*rede_, servidor_->urlHttps() + "/para-http");
    // The status of the redirect itself remains in the answer, since no later response replaced
    // it.
    EXPECT_EQ(r.resposta.status, 302);
    EXPECT_EQ(r.resposta.erro, "a leitura HTTP falhou (erro 1)");
    EXPECT_EQ(r.pedacos, 0);
}

TEST_F(Transporte, AnswerCutOffInTheBodyIsAFailedRead) {
    ovira::test::LoopbackListener listener;
    // Checked before the thread starts, because a fatal failure returns at once and must not leave
    // a running thread behind.
    ASSERT_TRUE(listener.ok());
    std::thread servidor([&] {
        ovira::test::LoopbackPeer peer = listener.accept(5000);
        // If no connection came, the thread ends here and the join below can still finish.
        if (!peer.valid()) return;
        peer.receive(1, 5000);  // the request has begun
        const std::string resposta = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + kArquivo.substr(0, 10);
        peer.send(std::vector<uint8_t>(resposta.begin(), resposta.end()));
        peer.close();
    });
    const Recebido r = buscar(*rede_, "http://127.0.0.1:" + std::to_string(listener.port()) + "/a.bin");
    servidor.join();
    EXPECT_EQ(r.resposta.status, 200);
    // This is the length the header announced, while the body holds just the 10 bytes that were
    // sent; comparing the two is how a caller sees the gap.
    EXPECT_EQ(r.resposta.tamanho, 1000u);
    EXPECT_EQ(r.resposta.erro, "a leitura HTTP falhou (erro 18)");
    EXPECT_EQ(r.chamadasCabecalho, 1);
    EXPECT_EQ(r.corpo, kArquivo.substr(0, 10));
}

TEST_F(Transporte, FailuresBeforeAnyAnswer) {
    // The certificate is checked: without trusting it, nothing arrives.
    auto semConfianca = ovira::plataforma::criarRedeCurl();
    ASSERT_TRUE(semConfianca);
    Recebido r = buscar(*semConfianca, servidor_->urlHttps() + "/dados/a.bin");
    EXPECT_EQ(r.resposta.status, 0);
    EXPECT_EQ(r.resposta.tamanho, 0u);
    // The failure happens in the TLS handshake, before any HTTP is exchanged, hence status 0 and
    // the "requisição" wording.
    EXPECT_EQ(r.resposta.erro, "a requisição HTTP falhou (erro 60)");
    EXPECT_EQ(r.chamadasCabecalho, 0);

    // A port held by a socket that does not listen refuses connections.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // Zero-initialised, so the port is 0 and bind() lets the system choose one.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    // The port comes back in network byte order and has to be converted before it goes into the
    // address.
    r = buscar(*rede_, "http://127.0.0.1:" + std::to_string(ntohs(sa.sin_port)) + "/x");
    ::close(fd);
    EXPECT_EQ(r.resposta.status, 0);
    EXPECT_EQ(r.resposta.erro, "a requisição HTTP falhou (erro 7)");
    EXPECT_EQ(r.chamadasCabecalho, 0);

    for (const std::string url : {"ftp://127.0.0.1/x", "127.0.0.1/x", "", "http://"}) {
        r = buscar(*rede_, url);
        EXPECT_EQ(r.resposta.status, 0) << url;
        // The message must contain the address exactly as it was given.
        EXPECT_EQ(r.resposta.erro, "URL inválida: " + url);
        EXPECT_EQ(r.chamadasCabecalho, 0);
    }
}

// The same object is used from four threads at once, and none may receive another's bytes or
// status. The results are read after the joins, when the threads have finished writing.
TEST_F(Transporte, SeveralThreadsAtOnce) {
    std::vector<Recebido> resultados(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < resultados.size(); ++i) {
        threads.emplace_back([&, i] {
            resultados[i] = buscar(*rede_, bases()[i % 2] + "/dados/a.bin", i * 1000);
        });
    }
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < resultados.size(); ++i) {
        // Thread 0 starts at byte 0 and gets a plain 200; the others start at 1000, 2000 and 3000
        // and get 206.
        EXPECT_EQ(resultados[i].resposta.status, i == 0 ? 200 : 206);
        EXPECT_TRUE(resultados[i].corpo == kArquivo.substr(i * 1000)) << i;
    }
}

}  // namespace
