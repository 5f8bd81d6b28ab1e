#include "net/rede.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "net/sessao.h"
#include "ovira_network_key.h"
#include "plataforma/biblioteca.h"
#include "plataforma/lzms.h"
#include "plataforma/recurso_anexado.h"
#include "plataforma/registro_usuario.h"
#include "support/loopback_listener.h"
#include "plataforma/pasta_usuario.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using ovira::Destino;
namespace rede = ovira::rede;

// The stand-in library's notes in the state folder.
std::string notes(const std::filesystem::path& pasta) { return ovira::test::readFile(pasta / "qotsnet-teste.txt"); }

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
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

TEST(Rede, DefaultFolderIsInThePlayersOwnFolder) {
    ovira::test::EnvGuard env({"XDG_CONFIG_HOME", "HOME"});
    ovira::test::EnvGuard::set("HOME", "/home/x");
    EXPECT_EQ(rede::pastaPadrao(), "/home/x/.config/Qo 42.17RV/rede");
    // Beside the settings, wherever they are.
    ovira::test::EnvGuard::set("XDG_CONFIG_HOME", "/dados/");
    EXPECT_EQ(rede::pastaPadrao(), "/dados/Qo 42.17RV/rede");
    EXPECT_EQ(ovira::plataforma::pastaConfiguracaoUsuario(), "/dados/ovira/");
}

// The network is process-wide and a start is never undone, so the whole
// life of one start is one test: refusals first, then the start with the
// stand-in library, then what a started network does, down to a session
// that reaches a local listener through the hook.
TEST(Rede, StartLifecycleAndDial) {
    ovira::test::EnvGuard env({"OVIRA_REDE_DLL", "QOTSNET_TESTE_ESTADOS", "QOTSNET_TESTE_TEXTO", "QOTSNET_TESTE_PORTA"});
    ovira::test::TempDir dir;
    const std::filesystem::path pasta = dir.path() / "rede";
    rede::Opcoes op;
    op.pastaEstado = pasta.string();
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

    // No key given: the build's own, when it has one.
    if (std::string(OVIRA_BUILD_NETWORK_KEY).empty()) {
        EXPECT_FALSE(rede::iniciar(op, &erro));
        EXPECT_EQ(erro, "este cliente foi compilado sem a chave da rede do jogo");
    }
    op.chave = "chave-opcao";
    // No library named, and this executable carries none.
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo não veio neste executável");
    // A missing file, then a library without the entry points.
    ovira::test::EnvGuard::set("OVIRA_REDE_DLL", "/nao/existe/qotsnet.so");
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro.rfind("não foi possível carregar a rede do jogo (/nao/existe/qotsnet.so, erro ", 0), 0u) << erro;
    op.biblioteca = "libm.so.6";
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo deste executável está incompleta");
    // The stand-in without qotsnet_parar, then one that refuses to start.
    op.biblioteca = OVIRA_TEST_NETWORK_LIBRARY_INCOMPLETE;
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo deste executável está incompleta");
    op.biblioteca = OVIRA_TEST_NETWORK_LIBRARY;
    op.chave = "recusar-inicio";
    EXPECT_FALSE(rede::iniciar(op, &erro));
    EXPECT_EQ(erro, "a rede do jogo já estava iniciada");
    EXPECT_EQ(rede::estado(), 0);

    op.chave = "chave-opcao";
    op.log = true;
    ASSERT_TRUE(rede::iniciar(op, &erro)) << erro;
    const std::string nome = ovira::test::readFile(pasta / "nome.txt").substr(0, 14);
    EXPECT_EQ(notes(pasta), "nome=" + nome + " chave=11 bytes extra= log=1\n");
    // A second start neither loads nor starts the library again.
    EXPECT_TRUE(rede::iniciar(op, &erro));
    EXPECT_EQ(count(notes(pasta), "nome="), 1u);

    EXPECT_EQ(rede::meuIp(), "100.64.0.9");
    // Each state with its text; what lies outside 0..5 counts as 5.
    ovira::test::EnvGuard::set("QOTSNET_TESTE_TEXTO", "sem rota");
    const struct {
        const char* reported;
        int state;
        std::string text;
    } states[] = {
        {"0", 0, "A rede do jogo não está ligada."},
        {"1", 1, "Conectando à rede do jogo..."},
        {"2", 2, "Conectado à rede do jogo."},
        {"3", 3,
         "A chave de acesso à rede do jogo expirou ou foi revogada.\nBaixe o cliente atualizado ou fale com o "
         "administrador do servidor."},
        {"4", 4, "Sem conexão com a internet.\nVerifique a rede deste aparelho; o jogo continua tentando..."},
        {"5", 5, "Falha na rede do jogo: sem rota"},
        {"9", 5, "Falha na rede do jogo: sem rota"},
    };
    for (const auto& c : states) {
        ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", c.reported);
        std::string texto;
        EXPECT_EQ(rede::estado(&texto), c.state) << c.reported;
        EXPECT_EQ(texto, "sem rota");
        EXPECT_EQ(rede::descricao(rede::estado(), texto), c.text) << c.reported;
    }

    // Dial time-outs: at least 8 s once connected, 45 s while joining; a
    // longer one asked for stays.
    struct Case {
        const char* estado;
        int pedido;
        int esperado;
    } cases[] = {{"2", 3000, 8000}, {"4", 3000, 45000}, {"1", 3000, 45000}, {"2", 60000, 60000}, {"4", 60000, 60000}};
    ovira::test::EnvGuard::set("QOTSNET_TESTE_PORTA", "40001");
    for (const Case& c : cases) {
        ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", c.estado);
        ASSERT_EQ(rede::discar({}, "[FD7A:115C:A1E0::5]", 55901, c.pedido, &h, &p, &erro), Destino::Redirecionar);
        EXPECT_NE(notes(pasta).find("discar=FD7A:115C:A1E0::5:55901 espera=" + std::to_string(c.esperado) + "\n"),
                  std::string::npos)
            << c.estado << " " << c.pedido;
        EXPECT_EQ(h, "127.0.0.1");
        EXPECT_EQ(p, 40001);
    }
    // Final states other than connected refuse at once, without a dial.
    const size_t dials = count(notes(pasta), "discar=");
    ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", "3");
    EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &erro), Destino::Falhar);
    EXPECT_EQ(erro, rede::descricao(3, ""));
    EXPECT_EQ(count(notes(pasta), "discar="), dials);
    // Answers outside 1..65535 are failures with the library's reason.
    ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", "2");
    for (const char* r : {"0", "65536", "-1"}) {
        ovira::test::EnvGuard::set("QOTSNET_TESTE_PORTA", r);
        EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &erro), Destino::Falhar);
        EXPECT_EQ(erro, "rede do jogo: porta fora do alcance");
    }

    // The installed hook: a session's connect to a name of the options goes
    // to the port the library hands out, a local listener here.
    ovira::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    ovira::test::EnvGuard::set("QOTSNET_TESTE_PORTA", std::to_string(listener.port()));
    ovira::Session session("ovira", nullptr, ovira::SessionConfig{});
    ASSERT_TRUE(session.connectGameServer("JOGO", 55901)) << session.errorText();
    EXPECT_TRUE(listener.accept(2000).valid());
    EXPECT_TRUE(session.isOpen());
    EXPECT_NE(notes(pasta).find("discar=JOGO:55901 espera=8000"), std::string::npos);
    // Without a destination the connect fails with the library's reason.
    unsetenv("QOTSNET_TESTE_PORTA");
    EXPECT_FALSE(session.connectGameServer("jogo", 55901));
    EXPECT_EQ(session.errorText(), "rede do jogo: sem destino para jogo");

    ovira::setConnectRedirect({});
}

// ---- the library packed into an executable

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The resource's record, pinned on a hand-built sequence: "QOTS", the size
// and this program's hash of the 19 bytes "biblioteca de teste", then the
// LZMS block.
TEST(RedePacote, TheRecordOfASmallLibrary) {
    EXPECT_EQ(rede::hashBiblioteca(nullptr, 0), 0x6a09e667f3bcc909ull);
    std::vector<uint8_t> record;
    ASSERT_TRUE(rede::montarRecurso(bytesOf("biblioteca de teste"), record));
    ASSERT_GT(record.size(), rede::kCabecalho);
    const std::vector<uint8_t> header = {'Q', 'O', 'T', 'S', 19, 0, 0, 0, 0, 0, 0, 0,
                                         0x97, 0xc4, 0x53, 0x91, 0xe4, 0x21, 0x11, 0x96};
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 20), header);
    std::vector<uint8_t> back;
    ASSERT_EQ(ovira::plataforma::descomprimirLzms(record.data() + 20, record.size() - 20, 19, back),
              ovira::plataforma::Descompressao::Ok);
    EXPECT_EQ(back, bytesOf("biblioteca de teste"));
    EXPECT_EQ(rede::nomeDesempacotado(0x961121e49153c497ull), "qotsnet-961121e49153c497.so");
    // Nothing to pack, or too little for an LZMS block.
    std::string erro;
    EXPECT_FALSE(rede::montarRecurso({}, record, &erro));
    EXPECT_FALSE(rede::montarRecurso(bytesOf("abc"), record, &erro));
}

struct Packed {
    ovira::test::TempDir dir;
    std::filesystem::path exe = dir.path() / "programa";
    std::filesystem::path pasta = dir.path() / "rede";
    std::vector<uint8_t> library;
    std::vector<uint8_t> record;
    uint64_t hash = 0;

    Packed() {
        const std::string bytes = ovira::test::readFile(OVIRA_TEST_NETWORK_LIBRARY);
        library.assign(bytes.begin(), bytes.end());
        hash = rede::hashBiblioteca(library.data(), library.size());
        EXPECT_TRUE(rede::montarRecurso(library, record));
        dir.write("programa", "\x7f" "ELF o programa em si");
        std::filesystem::create_directories(pasta);
    }
    // The executable with this resource block appended.
    void carry(const std::vector<uint8_t>& block) {
        std::string erro;
        ASSERT_TRUE(ovira::plataforma::anexarRecurso(exe.string(), rede::kRecurso, block, &erro)) << erro;
    }
    std::filesystem::path target() const { return pasta / rede::nomeDesempacotado(hash); }
    bool unpack(std::string* caminho, std::string* erro) {
        return rede::desempacotar(exe.string(), pasta.string(), caminho, erro);
    }
};

TEST(RedePacote, UnpackedOnceLoadedAndUsedAgainWhileItMatches) {
    Packed p;
    p.carry(p.record);
    std::string caminho, erro;
    ASSERT_TRUE(p.unpack(&caminho, &erro)) << erro;
    EXPECT_EQ(caminho, p.target().string());
    EXPECT_EQ(bytesOf(ovira::test::readFile(p.target())), p.library);
    EXPECT_FALSE(std::filesystem::exists(caminho + ".tmp"));
    // The unpacked copy is the library itself.
    ovira::plataforma::Biblioteca b;
    ASSERT_TRUE(b.abrir(caminho, &erro)) << erro;
    EXPECT_NE(b.simbolo("qotsnet_parar"), nullptr);

    // A matching copy is used as it is, and other copies stay.
    p.dir.write("rede/qotsnet-0000000000000001.so", "velha");
    p.dir.write("rede/qotsnet-x.so.tmp", "sobra");
    p.dir.write("rede/outro.txt", "fica");
    ASSERT_TRUE(p.unpack(&caminho, &erro)) << erro;
    EXPECT_TRUE(std::filesystem::exists(p.pasta / "qotsnet-0000000000000001.so"));

    // A copy of the right size with other bytes is written anew; the other
    // copies go then.
    std::vector<uint8_t> changed = p.library;
    changed[changed.size() / 2] ^= 0x5A;
    // (A new file: the loaded copy's pages must stay as they are.)
    std::filesystem::remove(p.target());
    p.dir.write("rede/" + rede::nomeDesempacotado(p.hash), std::string(changed.begin(), changed.end()));
    ASSERT_TRUE(p.unpack(&caminho, &erro)) << erro;
    EXPECT_EQ(bytesOf(ovira::test::readFile(p.target())), p.library);
    EXPECT_FALSE(std::filesystem::exists(p.pasta / "qotsnet-0000000000000001.so"));
    EXPECT_FALSE(std::filesystem::exists(p.pasta / "qotsnet-x.so.tmp"));
    EXPECT_TRUE(std::filesystem::exists(p.pasta / "outro.txt"));

    // A link in the target's place is not taken for the library.
    std::filesystem::remove(p.target());
    p.dir.write("alvo-real.so", std::string(p.library.begin(), p.library.end()));
    std::filesystem::create_symlink(p.dir.path() / "alvo-real.so", p.target());
    ASSERT_TRUE(p.unpack(&caminho, &erro)) << erro;
    EXPECT_EQ(std::filesystem::symlink_status(p.target()).type(), std::filesystem::file_type::regular);
}

TEST(RedePacote, DamagedOrMissingResourcesAreRefused) {
    const std::string missing = "a rede do jogo não veio neste executável";
    const std::string damaged = "recurso da rede do jogo danificado";
    const std::string badData = damaged + " (descompressão)";
    auto withHeader = [](std::vector<uint8_t> r, size_t at, std::vector<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
        return r;
    };
    Packed base;
    const std::vector<uint8_t>& r = base.record;
    const struct {
        const char* what;
        std::optional<std::vector<uint8_t>> block;  // none: no resource at all
        std::string error;
    } cases[] = {
        {"no resource", std::nullopt, missing},
        {"shorter than its header", std::vector<uint8_t>(r.begin(), r.begin() + 19), damaged},
        {"another magic", withHeader(r, 0, {'Q', 'O', 'T', 'X'}), damaged},
        {"size 0", withHeader(r, 4, {0, 0, 0, 0, 0, 0, 0, 0}), damaged},
        {"size past 2 GiB", withHeader(r, 4, {1, 0, 0, 0x80, 0, 0, 0, 0}), damaged},
        {"wrong hash", withHeader(r, 12, {1, 2, 3, 4, 5, 6, 7, 8}), badData},
        {"cut block", std::vector<uint8_t>(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2)), badData},
        // Sizes under the smallest block the packer makes, and the smallest.
        {"size 1", withHeader(r, 4, {1, 0, 0, 0, 0, 0, 0, 0}), badData},
        {"size 2", withHeader(r, 4, {2, 0, 0, 0, 0, 0, 0, 0}), badData},
        {"size 3", withHeader(r, 4, {3, 0, 0, 0, 0, 0, 0, 0}), badData},
        {"size 4", withHeader(r, 4, {4, 0, 0, 0, 0, 0, 0, 0}), badData},
        {"size one byte off", withHeader(r, 4, {static_cast<uint8_t>(base.library.size() + 1),
                                                static_cast<uint8_t>((base.library.size() + 1) >> 8),
                                                static_cast<uint8_t>((base.library.size() + 1) >> 16), 0, 0, 0, 0, 0}),
         badData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Packed p;
        if (c.block) p.carry(*c.block);
        std::string caminho, erro;
        EXPECT_FALSE(p.unpack(&caminho, &erro));
        EXPECT_EQ(erro, c.error);
        EXPECT_TRUE(std::filesystem::is_empty(p.pasta));
    }
    // A library of the smallest block is unpacked.
    {
        Packed small;
        const std::vector<uint8_t> four = {'\x7f', 'E', 'L', 'F'};
        std::vector<uint8_t> block;
        ASSERT_TRUE(rede::montarRecurso(four, block));
        small.carry(block);
        std::string caminho, erro;
        ASSERT_TRUE(small.unpack(&caminho, &erro)) << erro;
        EXPECT_EQ(bytesOf(ovira::test::readFile(caminho)), four);
    }
    // A trailer that names a block longer than the file holds.
    Packed p;
    p.carry(p.record);
    std::string file = ovira::test::readFile(p.exe);
    file.erase(0, 200);
    p.dir.write("programa", file);
    std::string erro;
    EXPECT_FALSE(p.unpack(nullptr, &erro));
    EXPECT_EQ(erro, damaged);
}

}  // namespace
