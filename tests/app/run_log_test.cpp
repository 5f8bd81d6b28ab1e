#include "app/run_log.h"

#include <gtest/gtest.h>

#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "support/program_run.h"
#include "support/test_keys.h"
#include "support/temp_dir.h"

namespace ovira::client {
namespace {

TEST(RunLogTest, LineHasEveryFieldInOrder) {
    RunLogRecord r;
    r.t = 12.345;
    r.kind = "tick";
    r.phase = "in-world";
    r.map = 3;
    r.x = 130;
    r.y = 121;
    r.cx = 131;
    r.cy = 122;
    r.life = 5000000000LL;
    r.zen = 42;
    r.inv = 7;
    r.objs = 9;
    r.ground = 2;
    r.rx = 88;
    r.kills = 1;
    r.attacks = 2;
    r.moves = 3;
    r.snaps = 4;
    r.pickups = 5;
    r.buys = 6;
    r.chats = 7;
    r.dmg = 8;
    r.taken = 9;
    r.malformed = 10;
    r.effectsLive = 11;
    r.effects = 12;
    r.jointsLive = 13;
    r.joints = 14;
    EXPECT_EQ(formatRunLogLine(r),
              "{\"t\":12.3,\"k\":\"tick\",\"phase\":\"in-world\",\"map\":3,\"x\":130,\"y\":121,\"cx\":131,\"cy\":122,"
              "\"life\":5000000000,\"zen\":42,\"inv\":7,\"objs\":9,\"ground\":2,\"rx\":88,\"kills\":1,\"attacks\":2,"
              "\"moves\":3,\"snaps\":4,\"pickups\":5,\"buys\":6,\"chats\":7,\"dmg\":8,\"taken\":9,\"mal\":10,"
              "\"effectsLive\":11,\"effects\":12,\"jointsLive\":13,\"joints\":14}\n");
}

// A text with quotes and control bytes still gives one line of valid JSON.
TEST(RunLogTest, TextsAreEscaped) {
    RunLogRecord r;
    r.kind = "a\"b\nc\x01";
    r.phase = "x\\y";
    const std::string line = formatRunLogLine(r);
    EXPECT_NE(line.find("\"k\":\"a\\\"b\\nc\\u0001\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"phase\":\"x\\\\y\""), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(RunLogTest, TicksComeEveryFiveSecondsOfGameTimeFirstAtOnce) {
    RunLogTicks ticks;
    std::vector<double> written;
    for (double clock = 0; clock < 12.0; clock += 0.04) {
        if (ticks.due(clock)) written.push_back(clock);
    }
    ASSERT_EQ(written.size(), 3u);
    EXPECT_DOUBLE_EQ(written[0], 0.0);
    EXPECT_NEAR(written[1], 5.0, 0.041);
    EXPECT_NEAR(written[2], 10.0, 0.081);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The key files and the example tables a demo run needs.
struct DemoFolder {
    test::TempDir dir;
    std::string tables = (dir.path() / "tabelas").string();
    DemoFolder() {
        test::writeKeyFiles(dir, test::makeKeyRing(11).client, "Data");
        std::filesystem::copy(
            std::filesystem::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables", tables);
    }
};

// A scripted demo run ended in the middle of a step, by SIGINT or by its
// duration: it still prints its report, the RESULT line lists only the
// steps that ended, and the run fails with a line that says why: the exit
// code and the results agree.
TEST(RunLogTest, ARunCutShortInItsScriptFailsAndListsOnlyTheStepsThatEnded) {
    const DemoFolder folder;
    const test::TempDir& dir = folder.dir;
    const std::string& tables = folder.tables;
    const std::string binary = OVIRA_BINARY_PATH;
    const std::string args = "--headless --demo --sem-atualizar --client-data '" + (dir.path() / "Data").string() +
                             "' --tables '" + tables + "' --auto 'wait:0,wait:600'";
    // Twenty seconds leave a loaded machine the time to reach the world and
    // begin the long wait before the interrupt or the end of the duration.
    const struct {
        const char* what;
        std::string binary, args;
        const char* why;
    } cases[] = {
        {"interrupt", "/usr/bin/timeout", "-s INT --preserve-status 20 '" + binary + "' " + args + " --duration 120",
         "ovira: parada pedida por sinal; o roteiro n\xC3\xA3o terminou\n"},
        {"duration", binary, args + " --duration 20",
         "ovira: tempo da execu\xC3\xA7\xC3\xA3o esgotado; o roteiro n\xC3\xA3o terminou\n"},
    };
    std::vector<std::future<test::ProgramRun>> runs;
    for (const auto& c : cases) {
        runs.push_back(std::async(std::launch::async, [&c] { return test::runBinary(c.binary, c.args); }));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const test::ProgramRun run = runs[i].get();
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(cases[i].why), std::string::npos) << run.err;
        const size_t at = run.out.find("\nRESULT ");
        ASSERT_NE(at, std::string::npos) << run.out << run.err;
        const std::string line = run.out.substr(at + 8, run.out.find('\n', at + 8) - at - 8);
        EXPECT_EQ(line.rfind("[{\"step\":\"wait:0\",\"ok\":true", 0), 0u) << line;
        EXPECT_EQ(line.find("wait:600"), std::string::npos) << line;
        EXPECT_EQ(line.back(), ']') << line;
    }
}

// Two demo runs with one "--log" file: start, world, ticks and end of the
// first, then those of the second after them; without "--log" no file.
TEST(RunLogTest, DemoRunsAppendTheirRecords) {
    const DemoFolder folder;
    const test::TempDir& dir = folder.dir;
    const std::string& tables = folder.tables;
    const std::string log = (dir.path() / "run.jsonl").string();
    const std::string args = "--headless --demo --sem-atualizar --client-data '" +
                             (dir.path() / "Data").string() + "' --tables '" + tables + "'";
    const std::regex record(
        "\\{\"t\":[0-9]+\\.[0-9],\"k\":\"(start|world|tick|end)\",\"phase\":\"[a-z-]+\",\"map\":-?[0-9]+,"
        "\"x\":-?[0-9]+,\"y\":-?[0-9]+,\"cx\":-?[0-9]+,\"cy\":-?[0-9]+,\"life\":-?[0-9]+,\"zen\":-?[0-9]+,"
        "\"inv\":[0-9]+,\"objs\":[0-9]+,\"ground\":[0-9]+,\"rx\":[0-9]+,\"kills\":[0-9]+,\"attacks\":[0-9]+,"
        "\"moves\":[0-9]+,\"snaps\":[0-9]+,\"pickups\":[0-9]+,\"buys\":[0-9]+,\"chats\":[0-9]+,\"dmg\":[0-9]+,"
        "\"taken\":[0-9]+,\"mal\":[0-9]+,\"effectsLive\":[0-9]+,\"effects\":[0-9]+,\"jointsLive\":[0-9]+,"
        "\"joints\":[0-9]+\\}");
    test::ProgramRun plain = test::runBinary(OVIRA_BINARY_PATH, args + " --duration 0.3", "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(std::filesystem::exists(log));

    std::vector<std::string> kinds;
    for (int run = 0; run < 2; ++run) {
        const test::ProgramRun result =
            test::runBinary(OVIRA_BINARY_PATH, args + " --duration 6 --log '" + log + "'", "OVIRA_DT_FIXO=0.04");
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    for (const std::string& line : linesOf(test::readFile(log))) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, record)) << line;
        kinds.push_back(m[1].str());
    }
    // 6 s of game time: ticks at 0 and 5 (the world record comes in between).
    const std::vector<std::string> one{"start", "tick", "world", "tick", "end"};
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(kinds, both);
}

// The sounds a fight asks for fill the log only when the diagnostic switch
// asks for them: a plain log keeps the four kinds of record.
TEST(RunLogTest, SoundRecordsOnlyWithTheDiagnosticSwitch) {
    const DemoFolder folder;
    const test::TempDir& dir = folder.dir;
    const std::string& tables = folder.tables;
    const auto soundRecords = [&](const std::string& name, const std::string& environment) {
        const std::string log = (dir.path() / name).string();
        const test::ProgramRun run = test::runBinary(
            OVIRA_BINARY_PATH,
            "--headless --demo --sem-atualizar --duration 60 --auto 'kill:1' --log '" + log +
                "' --client-data '" + (dir.path() / "Data").string() + "' --tables '" + tables + "'",
            environment);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        int count = 0;
        for (const std::string& line : linesOf(test::readFile(log))) {
            count += line.find("\"k\":\"som\"") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(soundRecords("plain.jsonl", "OVIRA_DT_FIXO=0.1"), 0);
    EXPECT_GT(soundRecords("sons.jsonl", "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1"), 0);
}

}  // namespace
}  // namespace ovira::client
