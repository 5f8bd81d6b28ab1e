/*
 * Checks the program's resource report from outside and the record behind it from inside. The
 * fixture tests launch the built binary as a separate process and look at its exit code, standard
 * output and standard error. They expect either the full golden text or a list of the lines that
 * changed against a reference report. The reference is the golden text itself or a run made before
 * the test adds its folders and packages, so the order of runs and file writes matters. The last
 * test launches nothing and calls the functions that fill the record directly.
 */
#include "app/resources_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/data_sources.h"
#include "app/launch_options.h"
#include "ovira_build_config.h"
#include "support/package_writer.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::client;
using ovira::test::readFile;
using ovira::test::TempDir;
namespace test = ovira::test;
namespace fs = std::filesystem;

using test::ProgramRun;

// Runs the program with the arguments (already quoted where needed).
ProgramRun runOvira(const std::string& args) { return test::runBinary(OVIRA_BINARY_PATH, args); }

// The golden report with this build's compiled values put in.
std::string expectedReport() {
    std::string text = readFile(fs::path(OVIRA_TEST_DATA_DIR) / "default_resources_report.txt");
    // Replaces the first occurrence of a mark only, and leaves the text alone when the mark is
    // absent. A mark that stays in the text shows up later as a mismatch with the program's
    // output.
    const auto put = [&](const std::string& mark, const std::string& value) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), value);
    };
    put("@ID@", compiledBuildId());
    put("@SERVIDOR@", compiledServerAddress());
    put("@CONTEUDO@", compiledUpdateUrl().empty() ? "nenhum" : compiledUpdateUrl());
    // A build that carries the overlay network says so.
    put("@REDE@", OVIRA_BUILD_OVERLAY_NETWORK ? "embutida" : "sistema");
    return text;
}

// A trailing newline gives no extra empty line, and an empty text gives an empty list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `b` that differ from `a`, both of the same length.
std::vector<std::string> changedLines(const std::string& a, const std::string& b) {
    const auto la = linesOf(a);
    const auto lb = linesOf(b);
    // Lines are paired by position, so this count has to match for the result to mean anything:
    // one inserted line would make the lines after it look changed. The check doesn't stop the
    // function, which is why the loop below is bounded by the shorter list.
    EXPECT_EQ(la.size(), lb.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i) {
        if (la[i] != lb[i]) changed.push_back(lb[i]);
    }
    return changed;
}

class ResourcesReport : public ::testing::Test {
protected:
    std::string args(const std::string& extra = "") const {
        return "--recursos --sem-atualizar --client-data '" + data_ + "' --tables '" + tables_ + "' " + extra;
    }

    // Must stay declared before the two paths, which are built from it in declaration order. The
    // paths are only strings here; a test that wants files under them creates them itself.
    TempDir dir_;
    std::string data_ = (dir_.path() / "Data").string();
    std::string tables_ = (dir_.path() / "tabelas").string();
};

TEST_F(ResourcesReport, MatchesTheGoldenReport) {
    const ProgramRun run = runOvira(args());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // With no output at all, at(0) throws and the test fails here.
    const std::string first = linesOf(run.out).at(0);
    EXPECT_EQ(first.rfind("ovira ", 0), 0u);
    // "ovira " takes six characters, so a longer line has at least one character of build id, and
    // the search below starts at index 6 to check that the rest is lowercase hexadecimal.
    EXPECT_GT(first.size(), 6u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 6), std::string::npos) << first;
    EXPECT_EQ(run.out, expectedReport());
}

TEST_F(ResourcesReport, RefusedOptionStillReports) {
    const ProgramRun run = runOvira(args("--bogus"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The refused pass never read the profile, so the profile stays legacy.
    EXPECT_EQ(changedLines(expectedReport(), run.out), std::vector<std::string>{"pacote.perfil=legado"});
}

TEST_F(ResourcesReport, HdSiblingFolderAndPackages) {
    // Taken while neither the HD folder nor a package exists, so each later difference comes from
    // what the test adds.
    const std::string plain = runOvira(args()).out;

    // The suffix goes on the folder's own name: for ".../Data" the sibling is ".../Data-HD".
    fs::create_directories(data_ + "-HD");
    const ProgramRun sibling = runOvira(args());
    EXPECT_EQ(sibling.exitCode, 0);
    EXPECT_EQ(changedLines(plain, sibling.out), std::vector<std::string>{"pacote.texturasHd=sim"});
    // Given with a trailing separator, the folder still has the HD folder
    // the run then uses.
    const ProgramRun slash =
        runOvira("--recursos --sem-atualizar --client-data '" + data_ + "/' --tables '" + tables_ + "'");
    EXPECT_EQ(slash.exitCode, 0);
    EXPECT_EQ(changedLines(plain, slash.out), std::vector<std::string>{"pacote.texturasHd=sim"});
    // Without this removal the sibling folder would still account for pacote.texturasHd=sim, and
    // the package case below would prove less.
    fs::remove(data_ + "-HD");

    ovira::test::PackageWriter hd;
    hd.add("Object1/arvore.png", "x");
    fs::create_directories(data_ + "/Object1");
    hd.writeTo(data_ + "/Object1/hd-arvores.mpk");
    const ProgramRun packages = runOvira(args());
    EXPECT_EQ(changedLines(plain, packages.out),
              (std::vector<std::string>{"pacote.texturasHd=sim", "pacote.texturasHd.qopk=sim"}));
}

TEST_F(ResourcesReport, TablesFolderFilesAndMonsterTable) {
    const std::string plain = runOvira(args()).out;
    dir_.write("tabelas/gate-y14.txt", "x");
    dir_.write("tabelas/hud/toque/anel.png", "x");
    dir_.write("tabelas/Monster-y14.txt", "x");
    const ProgramRun run = runOvira(args());
    // The expected lines follow the order of the report, not that of the writes: the monster table
    // is written last but listed first.
    EXPECT_EQ(changedLines(plain, run.out),
              (std::vector<std::string>{"pacote.monstros=sim", "tabela.hud/toque/anel.png=sim",
                                        "tabela.gate-y14.txt=sim"}));
}

TEST_F(ResourcesReport, TablesPackageIsMountedForTheReport) {
    const std::string plain = runOvira(args()).out;
    ovira::test::PackageWriter package;
    package.add("pets_y14.txt", "x");
    package.add("pt-br/text.tsv", "x");
    // The upper-case extension also checks that the package is recognised whatever the case of
    // ".mpk".
    const std::string path = (dir_.path() / "OVIRA.MPK").string();
    package.writeTo(path);
    // Spelled out instead of using args(), because --tables has to name the package file rather
    // than the fixture's folder.
    const ProgramRun run = runOvira("--recursos --sem-atualizar --client-data '" + data_ + "' --tables '" + path + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(changedLines(plain, run.out),
              (std::vector<std::string>{"pacote.tabelas=qopk", "tabela.pets_y14.txt=sim", "tabela.pt-br/text.tsv=sim"}));

    const std::string missing = (dir_.path() / "falta.mpk").string();
    const ProgramRun bad = runOvira("--recursos --client-data '" + data_ + "' --tables '" + missing + "'");
    EXPECT_EQ(bad.exitCode, 0);
    // A package that can't be opened gives a message on standard error but leaves the exit code at
    // 0. The escapes are the UTF-8 bytes of "ã"; the "o" after them is no hexadecimal digit, so it
    // ends the escape.
    EXPECT_EQ(bad.err, "tabelas: " + missing + ": n\xC3\xA3o abriu\n");
}

TEST(ResourcesRecord, FilledFromTheOptions) {
    LaunchOptions options;
    // The list is cut at semicolons and empty entries are dropped: the four pieces "/a", "", "/b"
    // and "" leave two folders.
    options.clientData = "/a;;/b;";
    options.monsterData = "/t/Monster-y14.txt";
    options.extendedProfile = true;
    BuildResources r = buildResourcesFor(options);
    EXPECT_EQ(r.clientData, (std::vector<std::string>{"/a", "/b"}));
    // No tables folder has been set yet, so the default one is expected; the assignment further
    // down shows that a given folder replaces it.
    EXPECT_EQ(r.tables, defaultClientDataFolder());
    EXPECT_EQ(r.monsterData, "/t/Monster-y14.txt");
    EXPECT_TRUE(r.extendedProfile);
    EXPECT_EQ(r.server, compiledServerAddress());
    EXPECT_EQ(r.defaults, "Interface=gotica,BrilhoArmas=melhorado,Tamanho=1280x720");
    EXPECT_TRUE(r.signedContent);
    EXPECT_TRUE(r.singleExecutable);
    EXPECT_FALSE(r.openGlEs);
    options.tables = "/t";
    EXPECT_EQ(buildResourcesFor(options).tables, "/t");

    const BuiltInFacts facts = builtInFacts();
    // The lowest 18 bits set and no others. The comparison is exact, so adding or dropping a
    // capability bit means updating this value.
    EXPECT_EQ(facts.capabilities, 0x3FFFFu);
    EXPECT_EQ(facts.settingsTabLabels.size(), 11u);
    EXPECT_TRUE(facts.applicableJewels);
}

}  // namespace
