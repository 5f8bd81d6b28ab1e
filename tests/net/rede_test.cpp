#include "net/rede.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "plataforma/biblioteca.h"
#include "plataforma/pasta_usuario.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using ovira::Destino;
namespace rede = ovira::rede;

// Fake entry points of the overlay library.
struct Fake {
    int iniciarChamadas = 0;
    int iniciarResultado = 0;
    std::string chave, pasta, nome, extra;
    int log = -1;
    int estado = 2;
    std::string estadoTexto;
    int ultimoTimeout = -1;
    std::string ultimoHost;
    uint16_t ultimaPorta = 0;
    int discarResultado = 40001;
    std::string discarErro;
};
Fake g_fake;

int fakeIniciar(const char* chave, const char* pasta, const char* nome, const char* extra, int log) {
    ++g_fake.iniciarChamadas;
    g_fake.chave = chave;
    g_fake.pasta = pasta;
    g_fake.nome = nome;
    g_fake.extra = extra;
    g_fake.log = log;
    return g_fake.iniciarResultado;
}
int fakeEstado(char* buf, int size) {
    std::snprintf(buf, static_cast<size_t>(size), "%s", g_fake.estadoTexto.c_str());
    return g_fake.estado;
}
void fakeIp(char* buf, int size) { std::snprintf(buf, static_cast<size_t>(size), "100.64.0.7"); }
int fakeDiscar(const char* host, uint16_t porta, int timeoutMs, char* erro, int size) {
    g_fake.ultimoHost = host;
    g_fake.ultimaPorta = porta;
    g_fake.ultimoTimeout = timeoutMs;
    std::snprintf(erro, static_cast<size_t>(size), "%s", g_fake.discarErro.c_str());
    return g_fake.discarResultado;
}
void fakeParar() {}

int g_cargas = 0;
bool g_semParar = false;
bool fakeCarregador(const std::string&, rede::Entradas& e, std::string*) {
    ++g_cargas;
    e.iniciar = fakeIniciar;
    e.estado = fakeEstado;
    e.ip = fakeIp;
    e.discar = fakeDiscar;
    e.parar = g_semParar ? nullptr : fakeParar;
    return true;
}

TEST(Rede, HostTable) {
    struct Case {
        const char* host;
        bool expected;
    } cases[] = {
        {"100.64.0.1", true},         {"100.200.1.1", true},
        {"100.63.0.1", false},        {"10.0.0.1", false},
        {"100.64.0", false},          {"[FD7A:115C:A1E0::1]", true},
        {"fd7a:115c:a1e", false},     {"fd7a:115c:a1e0:ab::2", true},
        {"srv.redejog.net", true},    {"SRV.REDEJOG.NET.", true},
        {"redejog.net", false},       {"Jogo-Principal", true},
        {"outro", false},             {"127.0.0.1", false},
    };
    std::vector<std::string> nomes = {"jogo-principal"};
    for (const Case& c : cases) EXPECT_EQ(rede::ehDaRede(c.host, nomes), c.expected) << c.host;
}

TEST(Rede, StateTexts) {
    EXPECT_EQ(rede::descricao(0, "x"), "A rede do jogo não está ligada.");
    EXPECT_EQ(rede::descricao(2, ""), "Conectado à rede do jogo.");
    EXPECT_EQ(rede::descricao(5, ""), "Falha na rede do jogo.");
    EXPECT_EQ(rede::descricao(5, "sem rota"), "Falha na rede do jogo: sem rota");
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(rede::estadoFinal(s), s == 0 || s == 2 || s == 3 || s == 5) << s;
}

TEST(Rede, NodeNameFile) {
    ovira::test::TempDir dir;
    std::string pasta = dir.path().string();
    auto arquivo = dir.path() / "nome.txt";
    {
        std::ofstream(arquivo, std::ios::binary) << "jogador-00abcd \r\n";
    }
    EXPECT_EQ(rede::nomeDoNo(pasta), "jogador-00abcd");
    {
        std::ofstream(arquivo, std::ios::binary) << "jogador-00ABCD\n";
    }
    std::string novo = rede::nomeDoNo(pasta);
    EXPECT_NE(novo, "jogador-00ABCD");
    ASSERT_EQ(novo.size(), 14u);
    EXPECT_EQ(ovira::test::readFile(arquivo), novo + "\n");
    EXPECT_EQ(rede::nomeDoNo(pasta), novo);
    // A missing folder is made.
    std::string sub = (dir.path() / "a" / "b").string();
    std::string nome = rede::nomeDoNo(sub);
    EXPECT_EQ(nome.compare(0, 8, "jogador-"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a" / "b" / "nome.txt"));
}

TEST(Rede, LibraryLoaderOnASystemLibrary) {
    ovira::plataforma::Biblioteca b;
    std::string erro;
    EXPECT_FALSE(b.abrir("/nao/existe/libnada.so", &erro));
    EXPECT_FALSE(erro.empty());
    ASSERT_TRUE(b.abrir("libm.so.6", &erro)) << erro;
    EXPECT_NE(b.simbolo("cos"), nullptr);
    EXPECT_EQ(b.simbolo("qotsnet_iniciar"), nullptr);
}

TEST(Rede, DefaultFolderFollowsTheUserFolder) {
    ovira::test::EnvGuard env({"LOCALAPPDATA", "XDG_STATE_HOME", "HOME"});
    ovira::test::EnvGuard::set("HOME", "/home/x");
    EXPECT_EQ(rede::pastaPadrao(), "/home/x/.local/state/Qo 42.17RV/rede");
    ovira::test::EnvGuard::set("LOCALAPPDATA", "/dados/");
    EXPECT_EQ(rede::pastaPadrao(), "/dados/Qo 42.17RV/rede");
}

// The network is process-wide and a start is never undone, so the whole
// life of one start is one test: refusals first, then the start, then what
// a started network does.
TEST(Rede, StartLifecycleAndDial) {
    ovira::test::EnvGuard env({"OVIRA_REDE_CHAVE", "OVIRA_REDE_DLL"});
    ovira::test::TempDir dir;
    rede::Opcoes op;
    op.pastaEstado = (dir.path() / "rede").string();
    op.hostsDaRede = {"jogo"};
    std::string erro;

    EXPECT_EQ(rede::estado(&erro), 0);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(rede::meuIp(), "");
    // Not started: an overlay host cannot be dialled, others go direct.
    std::string h;
    uint16_t p = 0;
    EXPECT_EQ(rede::discar({}, "100.64.0.1", 55901, 3000, &h, &p, &erro), Destino::Falhar);
    EXPECT_EQ(erro, "A rede do jogo não está ligada.");
    EXPECT_EQ(rede::discar({}, "10.0.0.1", 55901, 3000, &h, &p, &erro), Destino::Direto);

    // No key anywhere: unavailable, and nothing loaded.
    erro.clear();
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_NE(erro.find("rede do jogo indisponível"), std::string::npos) << erro;

    // A key but no library and no packed one.
    ovira::test::EnvGuard::set("OVIRA_REDE_CHAVE", "chave-env");
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo não veio neste executável");

    // Real loading: a missing file, then a library without the entry points.
    ovira::test::EnvGuard::set("OVIRA_REDE_DLL", "/nao/existe/qotsnet.so");
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro.rfind("não foi possível carregar a rede do jogo (/nao/existe/qotsnet.so, erro ", 0), 0u)
        << erro;
    op.biblioteca = "libm.so.6";
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo deste executável está incompleta");

    // Fake library: one missing export, then the library refusing to start.
    rede::definirCarregador(fakeCarregador);
    g_semParar = true;
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo deste executável está incompleta");
    g_semParar = false;
    g_fake.iniciarResultado = 7;
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo já estava iniciada");
    EXPECT_EQ(rede::estado(), 0);

    g_fake = Fake{};
    op.chave = "chave-opcao";
    op.log = true;
    int cargas = g_cargas;
    ASSERT_TRUE(rede::iniciar(op, &erro)) << erro;
    EXPECT_EQ(g_cargas, cargas + 1);
    EXPECT_EQ(g_fake.iniciarChamadas, 1);
    EXPECT_EQ(g_fake.chave, "chave-opcao");
    EXPECT_EQ(g_fake.pasta, op.pastaEstado);
    EXPECT_EQ(g_fake.nome, ovira::test::readFile(dir.path() / "rede" / "nome.txt").substr(0, 14));
    EXPECT_EQ(g_fake.extra, "");
    EXPECT_EQ(g_fake.log, 1);

    // A second start neither loads nor starts the library again.
    EXPECT_TRUE(rede::iniciar(op, &erro));
    EXPECT_EQ(g_cargas, cargas + 1);
    EXPECT_EQ(g_fake.iniciarChamadas, 1);

    EXPECT_EQ(rede::meuIp(), "100.64.0.7");
    g_fake.estado = 9;
    g_fake.estadoTexto = "quebrou";
    EXPECT_EQ(rede::estado(&erro), 5);
    EXPECT_EQ(erro, "quebrou");

    // Dial time-out floors.
    struct Case {
        int estado;
        int pedido;
        int esperado;
    } cases[] = {{2, 3000, 8000}, {4, 3000, 45000}, {1, 3000, 45000}, {2, 60000, 60000}, {4, 60000, 60000}};
    for (const Case& c : cases) {
        g_fake.estado = c.estado;
        g_fake.discarResultado = 40001;
        ASSERT_EQ(rede::discar({}, "[FD7A:115C:A1E0::5]", 55901, c.pedido, &h, &p, &erro), Destino::Redirecionar);
        EXPECT_EQ(g_fake.ultimoTimeout, c.esperado) << c.estado << " " << c.pedido;
        EXPECT_EQ(g_fake.ultimoHost, "FD7A:115C:A1E0::5");
        EXPECT_EQ(h, "127.0.0.1");
        EXPECT_EQ(p, 40001);
    }
    // Final states other than connected refuse at once.
    g_fake.estado = 3;
    g_fake.ultimoTimeout = -1;
    EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &erro), Destino::Falhar);
    EXPECT_EQ(erro, rede::descricao(3, ""));
    EXPECT_EQ(g_fake.ultimoTimeout, -1);
    // Results outside 1..65535 are failures with the library's reason.
    g_fake.estado = 2;
    g_fake.discarErro = "sem rota";
    for (int r : {0, 65536, -1}) {
        g_fake.discarResultado = r;
        EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &erro), Destino::Falhar);
        EXPECT_EQ(erro, "rede do jogo: sem rota");
    }

    // The installed hook redirects a real connect: a name from the options
    // goes to the port the library returns.
    g_fake.discarResultado = 0;
    g_fake.discarErro = "recusado";
    auto s = ovira::makeTcpSocket();
    EXPECT_FALSE(s->connect("JOGO", 55901, 100, &erro));
    EXPECT_EQ(erro, "rede do jogo: recusado");
    EXPECT_EQ(g_fake.ultimoHost, "JOGO");

    ovira::setConnectRedirect({});
    rede::definirCarregador({});
}

}  // namespace
