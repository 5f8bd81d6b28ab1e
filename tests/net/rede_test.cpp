#include "net/rede.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "net/session.h"
#include "ovira_network_key.h"
#include "plataforma/library.h"
#include "plataforma/lzms.h"
#include "plataforma/appended_resource.h"
#include "plataforma/user_registry.h"
#include "support/loopback_listener.h"
#include "plataforma/user_folder.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using ovira::Destino;
namespace rede = ovira::rede;

// The stand-in library's notes in the state folder.
std::string notes(const std::filesystem::path& folder) { return ovira::test::readFile(folder / "qotsnet-teste.txt"); }

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(OverlayNetwork, HostTable) {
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
    std::vector<std::string> names = {"jogo-principal"};
    for (const Case& c : cases) EXPECT_EQ(rede::ehDaRede(c.host, names), c.expected) << c.host;
}

TEST(OverlayNetwork, StateTexts) {
    EXPECT_EQ(rede::descricao(0, "x"), "A rede do jogo não está ligada.");
    EXPECT_EQ(rede::descricao(2, ""), "Conectado à rede do jogo.");
    EXPECT_EQ(rede::descricao(5, ""), "Falha na rede do jogo.");
    EXPECT_EQ(rede::descricao(5, "sem rota"), "Falha na rede do jogo: sem rota");
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(rede::estadoFinal(s), s == 0 || s == 2 || s == 3 || s == 5) << s;
}

TEST(OverlayNetwork, NodeNameFile) {
    ovira::test::TempDir dir;
    std::string folder = dir.path().string();
    auto file = dir.path() / "nome.txt";
    {
        std::ofstream(file, std::ios::binary) << "jogador-00abcd \r\n";
    }
    EXPECT_EQ(rede::nomeDoNo(folder), "jogador-00abcd");
    {
        std::ofstream(file, std::ios::binary) << "jogador-00ABCD\n";
    }
    std::string fresh = rede::nomeDoNo(folder);
    EXPECT_NE(fresh, "jogador-00ABCD");
    ASSERT_EQ(fresh.size(), 14u);
    EXPECT_EQ(ovira::test::readFile(file), fresh + "\n");
    EXPECT_EQ(rede::nomeDoNo(folder), fresh);
    // A missing folder is made.
    std::string sub = (dir.path() / "a" / "b").string();
    std::string name = rede::nomeDoNo(sub);
    EXPECT_EQ(name.compare(0, 8, "jogador-"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a" / "b" / "nome.txt"));
}

TEST(OverlayNetwork, LibraryLoaderOnASystemLibrary) {
    ovira::plataforma::Library b;
    std::string error;
    EXPECT_FALSE(b.open("/nao/existe/libnada.so", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(b.open("libm.so.6", &error)) << error;
    EXPECT_NE(b.symbol("cos"), nullptr);
    EXPECT_EQ(b.symbol("qotsnet_iniciar"), nullptr);
}

TEST(OverlayNetwork, DefaultFolderIsInThePlayersOwnFolder) {
    ovira::test::EnvGuard env({"XDG_CONFIG_HOME", "HOME"});
    ovira::test::EnvGuard::set("HOME", "/home/x");
    EXPECT_EQ(rede::defaultFolder(), "/home/x/.config/Qo 42.17RV/rede");
    // Beside the settings, wherever they are.
    ovira::test::EnvGuard::set("XDG_CONFIG_HOME", "/dados/");
    EXPECT_EQ(rede::defaultFolder(), "/dados/Qo 42.17RV/rede");
    EXPECT_EQ(ovira::plataforma::userConfigFolder(), "/dados/ovira/");
}

// The network is process-wide and a start is never undone, so the whole
// life of one start is one test: refusals first, then the start with the
// stand-in library, then what a started network does, down to a session
// that reaches a local listener through the hook.
TEST(OverlayNetwork, StartLifecycleAndDial) {
    ovira::test::EnvGuard env({"OVIRA_REDE_DLL", "QOTSNET_TESTE_ESTADOS", "QOTSNET_TESTE_TEXTO", "QOTSNET_TESTE_PORTA"});
    ovira::test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "rede";
    rede::Opcoes op;
    op.stateFolder = folder.string();
    op.overlayHosts = {"jogo"};
    std::string error;

    EXPECT_EQ(rede::estado(&error), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(rede::meuIp(), "");
    // Not started: an overlay host cannot be dialled, others go direct.
    std::string h;
    uint16_t p = 0;
    EXPECT_EQ(rede::discar({}, "100.64.0.1", 55901, 3000, &h, &p, &error), Destino::Falhar);
    EXPECT_EQ(error, "A rede do jogo não está ligada.");
    EXPECT_EQ(rede::discar({}, "10.0.0.1", 55901, 3000, &h, &p, &error), Destino::Direto);

    // No key given: the build's own, when it has one.
    if (std::string(OVIRA_BUILD_NETWORK_KEY).empty()) {
        EXPECT_FALSE(rede::iniciar(op, &error));
        EXPECT_EQ(error, "este cliente foi compilado sem a chave da rede do jogo");
    }
    op.accessKey = "chave-opcao";
    // No library named, and this executable carries none.
    EXPECT_FALSE(rede::iniciar(op, &error));
    EXPECT_EQ(error, "a rede do jogo não veio neste executável");
    // A missing file, then a library without the entry points.
    ovira::test::EnvGuard::set("OVIRA_REDE_DLL", "/nao/existe/qotsnet.so");
    EXPECT_FALSE(rede::iniciar(op, &error));
    EXPECT_EQ(error.rfind("não foi possível carregar a rede do jogo (/nao/existe/qotsnet.so, erro ", 0), 0u) << error;
    op.libraryPath = "libm.so.6";
    EXPECT_FALSE(rede::iniciar(op, &error));
    EXPECT_EQ(error, "a rede do jogo deste executável está incompleta");
    // The stand-in without qotsnet_parar, then one that refuses to start.
    op.libraryPath = OVIRA_TEST_NETWORK_LIBRARY_INCOMPLETE;
    EXPECT_FALSE(rede::iniciar(op, &error));
    EXPECT_EQ(error, "a rede do jogo deste executável está incompleta");
    op.libraryPath = OVIRA_TEST_NETWORK_LIBRARY;
    op.accessKey = "recusar-inicio";
    EXPECT_FALSE(rede::iniciar(op, &error));
    EXPECT_EQ(error, "a rede do jogo já estava iniciada");
    EXPECT_EQ(rede::estado(), 0);

    op.accessKey = "chave-opcao";
    op.log = true;
    ASSERT_TRUE(rede::iniciar(op, &error)) << error;
    const std::string name = ovira::test::readFile(folder / "nome.txt").substr(0, 14);
    EXPECT_EQ(notes(folder), "nome=" + name + " chave=11 bytes extra= log=1\n");
    // A second start neither loads nor starts the library again.
    EXPECT_TRUE(rede::iniciar(op, &error));
    EXPECT_EQ(count(notes(folder), "nome="), 1u);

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
        std::string text;
        EXPECT_EQ(rede::estado(&text), c.state) << c.reported;
        EXPECT_EQ(text, "sem rota");
        EXPECT_EQ(rede::descricao(rede::estado(), text), c.text) << c.reported;
    }

    // Dial time-outs: at least 8 s once connected, 45 s while joining; a
    // longer one asked for stays.
    struct Case {
        const char* states;
        int requested;
        int expected;
    } cases[] = {{"2", 3000, 8000}, {"4", 3000, 45000}, {"1", 3000, 45000}, {"2", 60000, 60000}, {"4", 60000, 60000}};
    ovira::test::EnvGuard::set("QOTSNET_TESTE_PORTA", "40001");
    for (const Case& c : cases) {
        ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", c.states);
        ASSERT_EQ(rede::discar({}, "[FD7A:115C:A1E0::5]", 55901, c.requested, &h, &p, &error), Destino::Redirecionar);
        EXPECT_NE(notes(folder).find("discar=FD7A:115C:A1E0::5:55901 espera=" + std::to_string(c.expected) + "\n"),
                  std::string::npos)
            << c.states << " " << c.requested;
        EXPECT_EQ(h, "127.0.0.1");
        EXPECT_EQ(p, 40001);
    }
    // Final states other than connected refuse at once, without a dial.
    const size_t dials = count(notes(folder), "discar=");
    ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", "3");
    EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &error), Destino::Falhar);
    EXPECT_EQ(error, rede::descricao(3, ""));
    EXPECT_EQ(count(notes(folder), "discar="), dials);
    // Answers outside 1..65535 are failures with the library's reason.
    ovira::test::EnvGuard::set("QOTSNET_TESTE_ESTADOS", "2");
    for (const char* r : {"0", "65536", "-1"}) {
        ovira::test::EnvGuard::set("QOTSNET_TESTE_PORTA", r);
        EXPECT_EQ(rede::discar({}, "100.64.0.2", 1, 1, &h, &p, &error), Destino::Falhar);
        EXPECT_EQ(error, "rede do jogo: porta fora do alcance");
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
    EXPECT_NE(notes(folder).find("discar=JOGO:55901 espera=8000"), std::string::npos);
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
TEST(OverlayLibraryPackage, TheRecordOfASmallLibrary) {
    EXPECT_EQ(rede::libraryHash(nullptr, 0), 0x6a09e667f3bcc909ull);
    std::vector<uint8_t> record;
    ASSERT_TRUE(rede::packResource(bytesOf("biblioteca de teste"), record));
    ASSERT_GT(record.size(), rede::kHeaderSize);
    const std::vector<uint8_t> header = {'Q', 'O', 'T', 'S', 19, 0, 0, 0, 0, 0, 0, 0,
                                         0x97, 0xc4, 0x53, 0x91, 0xe4, 0x21, 0x11, 0x96};
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 20), header);
    std::vector<uint8_t> back;
    ASSERT_EQ(ovira::plataforma::decompressLzms(record.data() + 20, record.size() - 20, 19, back),
              ovira::plataforma::Decompression::Ok);
    EXPECT_EQ(back, bytesOf("biblioteca de teste"));
    EXPECT_EQ(rede::unpackedName(0x961121e49153c497ull), "qotsnet-961121e49153c497.so");
    // Nothing to pack, or too little for an LZMS block.
    std::string error;
    EXPECT_FALSE(rede::packResource({}, record, &error));
    EXPECT_FALSE(rede::packResource(bytesOf("abc"), record, &error));
}

struct Packed {
    ovira::test::TempDir dir;
    std::filesystem::path exe = dir.path() / "programa";
    std::filesystem::path folder = dir.path() / "rede";
    std::vector<uint8_t> library;
    std::vector<uint8_t> record;
    uint64_t hash = 0;

    Packed() {
        const std::string bytes = ovira::test::readFile(OVIRA_TEST_NETWORK_LIBRARY);
        library.assign(bytes.begin(), bytes.end());
        hash = rede::libraryHash(library.data(), library.size());
        EXPECT_TRUE(rede::packResource(library, record));
        dir.write("programa", "\x7f" "ELF o programa em si");
        std::filesystem::create_directories(folder);
    }
    // The executable with this resource block appended.
    void carry(const std::vector<uint8_t>& block) {
        std::string error;
        ASSERT_TRUE(ovira::plataforma::appendResource(exe.string(), rede::kResourceName, block, &error)) << error;
    }
    std::filesystem::path target() const { return folder / rede::unpackedName(hash); }
    bool unpack(std::string* path, std::string* error) {
        return rede::unpackLibrary(exe.string(), folder.string(), path, error);
    }
};

TEST(OverlayLibraryPackage, UnpackedOnceLoadedAndUsedAgainWhileItMatches) {
    Packed p;
    p.carry(p.record);
    std::string path, error;
    ASSERT_TRUE(p.unpack(&path, &error)) << error;
    EXPECT_EQ(path, p.target().string());
    EXPECT_EQ(bytesOf(ovira::test::readFile(p.target())), p.library);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The unpacked copy is the library itself.
    ovira::plataforma::Library b;
    ASSERT_TRUE(b.open(path, &error)) << error;
    EXPECT_NE(b.symbol("qotsnet_parar"), nullptr);

    // A matching copy is used as it is, and other copies stay.
    p.dir.write("rede/qotsnet-0000000000000001.so", "velha");
    p.dir.write("rede/qotsnet-x.so.tmp", "sobra");
    p.dir.write("rede/outro.txt", "fica");
    ASSERT_TRUE(p.unpack(&path, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(p.folder / "qotsnet-0000000000000001.so"));

    // A copy of the right size with other bytes is written anew; the other
    // copies go then.
    std::vector<uint8_t> changed = p.library;
    changed[changed.size() / 2] ^= 0x5A;
    // (A new file: the loaded copy's pages must stay as they are.)
    std::filesystem::remove(p.target());
    p.dir.write("rede/" + rede::unpackedName(p.hash), std::string(changed.begin(), changed.end()));
    ASSERT_TRUE(p.unpack(&path, &error)) << error;
    EXPECT_EQ(bytesOf(ovira::test::readFile(p.target())), p.library);
    EXPECT_FALSE(std::filesystem::exists(p.folder / "qotsnet-0000000000000001.so"));
    EXPECT_FALSE(std::filesystem::exists(p.folder / "qotsnet-x.so.tmp"));
    EXPECT_TRUE(std::filesystem::exists(p.folder / "outro.txt"));

    // A link in the target's place is not taken for the library.
    std::filesystem::remove(p.target());
    p.dir.write("alvo-real.so", std::string(p.library.begin(), p.library.end()));
    std::filesystem::create_symlink(p.dir.path() / "alvo-real.so", p.target());
    ASSERT_TRUE(p.unpack(&path, &error)) << error;
    EXPECT_EQ(std::filesystem::symlink_status(p.target()).type(), std::filesystem::file_type::regular);
}

TEST(OverlayLibraryPackage, DamagedOrMissingResourcesAreRefused) {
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
        // Sizes past the largest block the codec takes, up to the largest
        // library: damaged, not a machine without the codec.
        {"size 1 GiB + 1", withHeader(r, 4, {1, 0, 0, 0x40, 0, 0, 0, 0}), badData},
        {"size 2 GiB - 1", withHeader(r, 4, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), badData},
        {"size 2 GiB", withHeader(r, 4, {0, 0, 0, 0x80, 0, 0, 0, 0}), badData},
        {"size one byte off", withHeader(r, 4, {static_cast<uint8_t>(base.library.size() + 1),
                                                static_cast<uint8_t>((base.library.size() + 1) >> 8),
                                                static_cast<uint8_t>((base.library.size() + 1) >> 16), 0, 0, 0, 0, 0}),
         badData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Packed p;
        if (c.block) p.carry(*c.block);
        std::string path, error;
        EXPECT_FALSE(p.unpack(&path, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(std::filesystem::is_empty(p.folder));
    }
    // A library of the smallest block is unpacked.
    {
        Packed small;
        const std::vector<uint8_t> four = {'\x7f', 'E', 'L', 'F'};
        std::vector<uint8_t> block;
        ASSERT_TRUE(rede::packResource(four, block));
        small.carry(block);
        std::string path, error;
        ASSERT_TRUE(small.unpack(&path, &error)) << error;
        EXPECT_EQ(bytesOf(ovira::test::readFile(path)), four);
    }
    // A trailer that names a block longer than the file holds.
    Packed p;
    p.carry(p.record);
    std::string file = ovira::test::readFile(p.exe);
    file.erase(0, 200);
    p.dir.write("programa", file);
    std::string error;
    EXPECT_FALSE(p.unpack(nullptr, &error));
    EXPECT_EQ(error, damaged);
}

}  // namespace
