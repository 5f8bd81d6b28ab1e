// The overlay network in the running program: a copy of the program with the
// tests' stand-in library packed into it plays against a game server named
// by a bare machine name. The program unpacks the library into the state
// folder beside the player's settings, starts it with the key the build
// carries, waits while it joins, and its connection reaches a local server
// through the port the library hands out. A network that gives up ends the
// run; a library named by OVIRA_REDE_DLL that lacks an entry point is
// refused; a demo run never starts the network.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "net/rede.h"
#include "ovira_build_config.h"
#include "ovira_network_key.h"
#include "support/program_run.h"
#include "support/scripted_server.h"
#include "support/test_keys.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::ServerRole;

bool hasLine(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

const bool kCarried = OVIRA_BUILD_OVERLAY_NETWORK != 0;
const bool kKeyed = std::string(OVIRA_BUILD_NETWORK_KEY).size() > 0;

// One packed copy of the program for the whole suite, with the key files
// and tables a run needs.
class OverlayRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new test::TempDir;
        test::writeKeyFiles(*folder, keys().client, "Data");
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables",
                 folder->path() / "tabelas");
        fs::copy_file(OVIRA_BINARY_PATH, program());
        packing = test::runBinary(OVIRA_PACKER_PATH, "'" + program().string() + "' '" OVIRA_TEST_NETWORK_LIBRARY "'");
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static const test::KeyRing& keys() {
        static const test::KeyRing ring = test::makeKeyRing(53);
        return ring;
    }
    static fs::path program() { return folder->path() / "ovira"; }
    static std::string dataArgs() {
        return "--client-data '" + (folder->path() / "Data").string() + "' --tables '" +
               (folder->path() / "tabelas").string() + "'";
    }

    // A run of the packed program as a player of the given config folder,
    // against a scripted game server that the stand-in's dials lead to.
    test::ProgramRun run(const std::string& configFolder, const std::string& args, const std::string& states,
                         const std::string& extraEnvironment = "") {
        test::ScriptedServer server(53);
        const uint16_t port = server.listenTcp(ServerRole::GameServer);
        EXPECT_NE(port, 0);
        test::installStandardScript(server, test::StandardScript{});
        const std::string environment = "OVIRA_DT_FIXO=0.04 XDG_CONFIG_HOME='" + configFolder +
                                        "' QOTSNET_TESTE_PORTA=" + std::to_string(port) +
                                        " QOTSNET_TESTE_ESTADOS=" + states + " " + extraEnvironment;
        std::atomic<bool> done{false};
        test::ProgramRun result;
        std::thread child([&] {
            result = test::runBinary(program().string(), args + " " + dataArgs(), environment);
            done = true;
        });
        while (!done) server.service(20);
        child.join();
        return result;
    }

    static inline test::TempDir* folder = nullptr;
    static inline test::ProgramRun packing;
};

const std::string kPlay = "--headless --sem-atualizar --duration 2.5 --gs servidor-jogo:55901 --account conta "
                          "--password segredo --char Arqueira";

TEST_F(OverlayRun, ThePackedLibraryCarriesTheConnectionToTheServer) {
    ASSERT_EQ(packing.exitCode, 0) << packing.out << packing.err;
    test::TempDir config;
    // Joining for three polls (once with no internet), then connected.
    const test::ProgramRun r = run(config.path().string(), kPlay, "1,1,4,2");
    const fs::path state = config.path() / "Qo 42.17RV" / "rede";
    if (!kCarried) {
        // Without the network the bare name is looked up and not found.
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        EXPECT_EQ(r.out.find("rede: "), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(state));
        return;
    }
    if (!kKeyed) {
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        EXPECT_TRUE(hasLine(r.err, "rede: este cliente foi compilado sem a chave da rede do jogo")) << r.err;
        return;
    }
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(hasLine(r.out, "rede: entrando na rede do jogo embutida (servidor servidor-jogo)")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "rede: Conectando \xC3\xA0 rede do jogo...")) << r.out;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\nrede: Conectado \xC3\xA0 rede do jogo\\. \\([0-9.]+ s, n\xC3\xB3 100\\.64\\.0\\.9\\)\n")))
        << r.out;
    EXPECT_TRUE(hasLine(r.out, "in world: ")) << r.out;

    // The library was unpacked under its hash, started with the build's key
    // (its length only is noted) and dialled the server's name.
    const std::string library = test::readFile(OVIRA_TEST_NETWORK_LIBRARY);
    const std::string unpacked = rede::unpackedName(
        rede::libraryHash(reinterpret_cast<const uint8_t*>(library.data()), library.size()));
    EXPECT_EQ(test::readFile(state / unpacked), library);
    const std::string notes = test::readFile(state / "qotsnet-teste.txt");
    EXPECT_NE(notes.find(" chave=" + std::to_string(std::string(OVIRA_BUILD_NETWORK_KEY).size()) + " bytes extra= log=0"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("discar=servidor-jogo:55901 espera=8000"), std::string::npos) << notes;
    // The key never reaches the output.
    EXPECT_EQ((r.out + r.err).find(OVIRA_BUILD_NETWORK_KEY), std::string::npos);

    // A second run finds the unpacked library and uses it as it is.
    const auto written = fs::last_write_time(state / unpacked);
    const test::ProgramRun again = run(config.path().string(), kPlay, "2");
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(fs::last_write_time(state / unpacked), written);
}

TEST_F(OverlayRun, ANetworkThatGivesUpOrIsIncompleteEndsTheRun) {
    ASSERT_EQ(packing.exitCode, 0) << packing.out << packing.err;
    struct Case {
        const char* what;
        std::string states;
        std::string environment;
        std::string line;
        std::string stream;
    } cases[] = {
        // Joining, then the key is refused: the wait ends early.
        {"key revoked", "1,3", "",
         "rede: A chave de acesso \xC3\xA0 rede do jogo expirou ou foi revogada.\nBaixe o cliente atualizado ou fale "
         "com o administrador do servidor. (",
         "out"},
        {"failure", "5", "QOTSNET_TESTE_TEXTO=sem-rota", "rede: Falha na rede do jogo: sem-rota (", "out"},
        // A library named by the environment that lacks an entry point: the
        // run goes on without the network and cannot find the server.
        {"incomplete library", "2", "OVIRA_REDE_DLL='" OVIRA_TEST_NETWORK_LIBRARY_INCOMPLETE "'",
         "rede: a rede do jogo deste execut\xC3\xA1vel est\xC3\xA1 incompleta", "err"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir config;
        const test::ProgramRun r = run(config.path().string(), kPlay, c.states, c.environment);
        EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
        EXPECT_FALSE(hasLine(r.out, "in world: "));
        // A build without the network (or without a key) never gets as far.
        const std::string line = !kCarried ? std::string("cannot connect to servidor-jogo:55901: ")
                                 : !kKeyed ? std::string("rede: este cliente foi compilado sem a chave da rede do jogo")
                                           : c.line;
        EXPECT_TRUE(hasLine(kCarried && kKeyed && c.stream == "out" ? r.out : r.err, line)) << r.out << r.err;
    }
}

TEST_F(OverlayRun, ADemoRunNeverStartsTheNetwork) {
    ASSERT_EQ(packing.exitCode, 0) << packing.out << packing.err;
    test::TempDir config;
    const test::ProgramRun r = run(config.path().string(), "--headless --sem-atualizar --demo --duration 1", "2");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("rede: "), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(config.path() / "Qo 42.17RV"));
}

}  // namespace
}  // namespace ovira
