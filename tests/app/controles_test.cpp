// Game controllers, held skill keys and the script's input commands in real
// program runs: the program's own virtual controller, attached and driven by
// the action script, reaches the game through the window system's event
// queue as a plugged-in controller would.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/chaves_teste.h"
#include "support/execucao_programa.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

namespace fs = std::filesystem;

// A demo run's folders: key files and the sample tables.
struct PadRun {
    test::TempDir dir;
    std::string clientData;
    std::string tables;

    PadRun() {
        test::writeKeyFiles(dir, test::makeKeyRing(11).client, "Data");
        clientData = (dir.path() / "Data").string();
        tables = (dir.path() / "tabelas").string();
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "tabelas_exemplo", tables);
    }

    test::ProgramRun run(const std::string& script, const std::string& extra = "") const {
        return test::runBinary(OVIRA_BINARY_PATH,
                               "--headless --demo --sem-atualizar --duration 30 --size 640x480 --client-data '" +
                                   clientData + "' --tables '" + tables + "' --auto '" + script + "' " + extra,
                               "OVIRA_DT_FIXO=0.04");
    }
};

size_t countLines(const std::string& text, const std::string& start) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(start, at)) != std::string::npos; at += start.size()) {
        if (at == 0 || text[at - 1] == '\n') ++count;
    }
    return count;
}

int statsField(const std::string& out, const std::string& field) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("STATS .*\\b" + field + "=(\\d+)"))) return -1;
    return std::stoi(m[1].str());
}

TEST(ControllerRun, TheLeftStickWalksTheHeroAndUnpluggingReleasesTheStep) {
    const PadRun fixture;
    const test::ProgramRun run =
        fixture.run("pad:conectar,wait:0.3,pad:eixo:lx:1,pad:eixo:ly:0.3,wait:1,pad:desconectar,wait:0.5");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(countLines(run.out, "controle virtual: ligado"), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "controle: conectado \"ovira controle virtual\""), 1u) << run.out;
    EXPECT_EQ(countLines(run.out, "[auto] pad: eixo lx 32767"), 1u) << run.out;
    EXPECT_GT(statsField(run.out, "moves"), 0) << run.out;
    // The held step goes up before the controller is gone, so the hero
    // does not walk on.
    const size_t released = run.out.find("controle: passo solto em ");
    const size_t gone = run.out.find("controle: desconectado");
    ASSERT_NE(released, std::string::npos) << run.out;
    ASSERT_NE(gone, std::string::npos) << run.out;
    EXPECT_LT(released, gone);
}

}  // namespace
}  // namespace ovira::client
