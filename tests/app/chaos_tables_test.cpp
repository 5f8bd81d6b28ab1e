// The chaos machine's files at start-up: a refused file is told on standard
// error with its own message and the program runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_keys.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

namespace fs = std::filesystem;

// Key files and the sample tables, plus the two chaos files given.
struct ChaosTablesRun {
    test::TempDir dir;
    std::string tables;

    ChaosTablesRun(const std::string& recipes, const std::string& rates) {
        test::writeKeyFiles(dir, test::makeKeyRing(11).client, "Data");
        tables = (dir.path() / "tabelas").string();
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables", tables);
        if (!recipes.empty()) dir.write("tabelas/chaos_recipes_y14.txt", recipes);
        if (!rates.empty()) dir.write("tabelas/chaos_rates_y14.txt", rates);
    }

    test::ProgramRun run() const {
        return test::runBinary(OVIRA_BINARY_PATH, "--headless --demo --duration 0.2 --sem-atualizar --client-data '" +
                                                      (dir.path() / "Data").string() + "' --tables '" + tables + "'",
                               "OVIRA_DT_FIXO=0.04");
    }
};

bool saysLine(const std::string& text, const std::string& line) {
    return text.rfind(line + "\n", 0) == 0 || text.find("\n" + line + "\n") != std::string::npos;
}

TEST(ChaosTablesAtStart, RefusedFilesAreToldAndTheRunGoesOn) {
    const ChaosTablesRun broken("0\n5 24 50 0 0 0 \"Pedra\"\nend\n", "[TaxasY14]\nDsRate 80\n");
    const test::ProgramRun run = broken.run();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Each line names its file once, with the line of the fault.
    EXPECT_TRUE(saysLine(run.err, "chaos_recipes_y14.txt:2: botao de um tipo do 42.17 / Y09")) << run.err;
    EXPECT_TRUE(saysLine(run.err, "chaos_rates_y14.txt:2: linha sem '='")) << run.err;
    EXPECT_EQ(run.err.find("chaos_recipes_y14.txt: chaos_recipes_y14.txt"), std::string::npos) << run.err;
}

TEST(ChaosTablesAtStart, GoodOrMissingFilesSayNothing) {
    struct Case {
        const char* recipes;
        const char* rates;
    };
    for (const Case& c : {Case{"0\nend\n", "[TaxasY14]\nDsRate=80\n"}, Case{"", ""}}) {
        const test::ProgramRun run = ChaosTablesRun(c.recipes, c.rates).run();
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("chaos_"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ovira::client
