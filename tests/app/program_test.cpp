#include "app/program.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/launch_options.h"
#include "app/loop_rules.h"
#include "data/image.h"
#include "game/game.h"
#include "support/test_keys.h"
#include "support/env_guard.h"
#include "support/program_run.h"
#include "support/loopback_listener.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"
#include "updater/manifest.h"

namespace ovira::client {
namespace {

namespace fs = std::filesystem;

TEST(FrameRules, FrameDtCapsStallsAndHonoursTheFixedTime) {
    struct Case {
        double measured, fixed, expected;
    } cases[] = {
        {0.016, 0.0, 0.016}, {2.0, 0.0, 0.25}, {0.3, -1.0, 0.25}, {2.0, 0.04, 0.04}, {0.001, 0.04, 0.04},
        {-0.5, 0.0, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(frameDt(c.measured, c.fixed), c.expected) << c.measured;
}

TEST(FrameRules, TheFixedFrameTimeRefusesWhatIsNotFiniteAndHoldsWhatIsTooLong) {
    struct Case {
        const char* text;
        double expected;
        bool refused, held;
    } cases[] = {
        {nullptr, 0.0, false, false}, {"0.04", 0.04, false, false}, {"-1", -1.0, false, false},
        {"abc", 0.0, false, false},   {"inf", 0.0, true, false},    {"nan", 0.0, true, false},
        {"-INF", 0.0, true, false},   {"1e999", 0.0, true, false},  {"0.25", 0.25, false, false},
        {"0.3", 0.25, false, true},   {"1e9", 0.25, false, true},
    };
    for (const Case& c : cases) {
        const FixedFrameTime fixed = fixedFrameTime(c.text);
        EXPECT_DOUBLE_EQ(fixed.seconds, c.expected) << (c.text ? c.text : "unset");
        EXPECT_EQ(fixed.refused, c.refused) << (c.text ? c.text : "unset");
        EXPECT_EQ(fixed.held, c.held) << (c.text ? c.text : "unset");
    }
}

TEST(FrameRules, TheConnectFailureNamesThisProgram) {
    EXPECT_EQ(connectFailureText("h:44405", "o servidor h:44405 recusou a conex\xC3\xA3o"),
              "N\xC3\xA3o foi poss\xC3\xADvel conectar ao servidor h:44405:\no servidor h:44405 recusou a "
              "conex\xC3\xA3o.\n\nVerifique a internet e se o servidor est\xC3\xA1 ligado. O endere\xC3\xA7o vem "
              "compilado neste cliente (ovira --recursos, linha pacote.servidor).");
}

TEST(FrameRules, AnInvisibleFallbackDisplayIsNoDisplay) {
    struct Case {
        const char* driver;
        const char* requested;
        bool headless;
        bool unseen;
    } cases[] = {
        {"x11", nullptr, false, false},           {"wayland", "", false, false},
        {"offscreen", nullptr, false, true},      {"offscreen", "", false, true},
        {"dummy", nullptr, false, true},          {"offscreen", "offscreen", false, false},
        {"offscreen", nullptr, true, false},      {nullptr, nullptr, false, false},
        {"dummy", "x11,dummy", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unseenDisplay(c.driver, c.requested, c.headless), c.unseen)
            << (c.driver ? c.driver : "-") << " " << (c.requested ? c.requested : "-") << " " << c.headless;
    }
}

TEST(FrameRules, EventTimeIsFrameEndMinusAgeClampedToTheFrame) {
    struct Case {
        double clock, end;
        uint32_t ticks, stamp;
        double expected;
    } cases[] = {
        {10.0, 10.016, 5000, 5000, 10.016},  // no age
        {10.0, 10.016, 5000, 4990, 10.006},  // 10 ms old
        {10.0, 10.016, 5000, 4970, 10.0},    // 30 ms old: lower clamp
        {10.0, 10.016, 5000, 5010, 10.016},  // stamped after the read: age 0
        {10.0, 10.016, 5, 0xFFFFFFF0u, 10.0},  // across the counter's wrap: 21 ms old
    };
    for (const Case& c : cases) EXPECT_NEAR(eventTime(c.clock, c.end, c.ticks, c.stamp), c.expected, 1e-9);
}

TEST(FrameRules, FrameCapSleepsWholeMillisecondsRoundedUp) {
    struct Case {
        double start, now;
        int fps, expected;
    } cases[] = {
        {0.0, 0.0, 60, 17},     // 16.67 ms rounds up
        {0.0, 0.010, 30, 24},   // 33.3 - 10 = 23.3
        {0.0, 0.040, 30, 0},    // deadline passed
        {0.0, 0.0, 0, 0},       // unlimited
        {0.0, 0.0, -3, 0},
        {100.0, 100.0334, 30, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(frameCapSleepMs(c.start, c.now, c.fps), c.expected) << c.fps;
}

TEST(FrameRules, TextureReloadRunsOnceWhenTheCountdownRunsOut) {
    for (const bool works : {true, false}) {
        int countdown = 2;
        int rebuilds = 0;
        const auto rebuild = [&] {
            ++rebuilds;
            return works;
        };
        EXPECT_EQ(stepTextureReload(countdown, rebuild), TextureReload::None);  // the notice's frame
        EXPECT_EQ(rebuilds, 0);
        EXPECT_EQ(stepTextureReload(countdown, rebuild), works ? TextureReload::Reloaded : TextureReload::Failed);
        EXPECT_EQ(stepTextureReload(countdown, rebuild), TextureReload::None);
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ(countdown, 0);
    }
}

TEST(FrameRules, LoopExitCode) {
    struct Case {
        bool failed, script, allOk;
        int code;
    } cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, true, 0},
        {false, true, false, 1},  {true, true, true, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(loopExitCode(c.failed, c.script, c.allOk), c.code) << c.failed << c.script;
}

TEST(RunModeRules, TheFallenBackTextsLineListsTheNumbersInOrder) {
    EXPECT_EQ(fallenBackTextsLine({}), "TEXTS fallback=0 ids=");
    EXPECT_EQ(fallenBackTextsLine({230}), "TEXTS fallback=1 ids=230");
    EXPECT_EQ(fallenBackTextsLine({1412, 0, 190}), "TEXTS fallback=3 ids=0,190,1412");
}

TEST(RunModeRules, FlowAndLoginBeforeServer) {
    struct Case {
        const char* what;
        bool demo, demoCs, manual;
        const char *account, *password, *character, *gs, *cs, *email;
        bool flow, loginFirst;
    } cases[] = {
        {"demo", true, false, false, "", "", "", "", "", "", true, false},
        {"manual demo", true, false, true, "", "", "", "", "", "", false, false},
        {"manual demo cs", true, true, true, "", "", "", "", "", "", false, true},
        {"account with cs", false, false, false, "a", "p", "", "", "h:1", "", true, false},
        {"account without target", false, false, false, "a", "p", "", "", "", "", false, true},
        {"no password", false, false, false, "a", "", "c", "", "h:1", "", false, true},
        {"manual with account", false, false, true, "a", "p", "c", "", "h:1", "", false, true},
        {"game server", false, false, true, "", "", "", "h:1", "", "", false, false},
        {"registration", false, false, true, "a", "p", "", "", "h:1", "e@x", false, false},
    };
    for (const Case& c : cases) {
        LaunchOptions o;
        o.demo = c.demo;
        o.demoConnectServer = c.demoCs;
        o.manual = c.manual;
        o.account = c.account;
        o.password = c.password;
        o.character = c.character;
        o.gs = c.gs;
        o.cs = c.cs;
        o.registerEmail = c.email;
        const RunMode mode = decideRunMode(o);
        EXPECT_EQ(mode.connectionFlowOn, c.flow) << c.what;
        EXPECT_EQ(mode.loginBeforeServer, c.loginFirst) << c.what;
    }
}

TEST(UpdaterGateRules, OnlyOneFolderNamedDataAndAKeyToCheckWith) {
    struct Case {
        const char* clientData;
        const char* url;
        bool key;
        bool run, skipLine, noKey;
        const char* install;
        const char* name;  // the data folder as the disk spells it, when it counts
    } cases[] = {
        {"/jogo/Data", "https://u", true, true, false, false, "/jogo/", "Data"},
        {"/jogo/data//", "https://u", true, true, false, false, "/jogo/", "data"},
        {"C:\\jogo\\DATA\\", "https://u", true, true, false, false, "C:\\jogo\\", "DATA"},
        {"Data", "https://u", true, true, false, false, ".", "Data"},
        {"/jogo/mydata", "https://u", true, false, true, false, "", ""},
        {"a;b", "https://u", true, false, true, false, "", ""},
        {"/jogo/Data;/outro/Data", "https://u", true, false, true, false, "", ""},
        {"dat", "https://u", true, false, true, false, "", ""},
        {"/jogo/Data", "", true, false, false, false, "", ""},
        {"a;b", "", true, false, false, false, "", ""},
        // Without a key no manifest could pass: the update is skipped.
        {"/jogo/data", "https://u", false, false, false, true, "", "data"},
        {"/jogo/Data", "", false, false, false, false, "", ""},
        {"a;b", "https://u", false, false, true, false, "", ""},
    };
    for (const Case& c : cases) {
        const UpdaterGate gate = decideUpdaterGate(c.clientData, c.url, c.key);
        EXPECT_EQ(gate.run, c.run) << c.clientData;
        EXPECT_EQ(gate.skipWithLine, c.skipLine) << c.clientData;
        EXPECT_EQ(gate.noCompiledKey, c.noKey) << c.clientData;
        EXPECT_EQ(gate.installFolder, c.install) << c.clientData;
        if (c.run || c.noKey) EXPECT_EQ(gate.dataName, c.name) << c.clientData;
    }
}

// A client-data folder with key files and a tables folder with the sample
// catalog: enough for the program to reach its main loop.
struct ShellFixture {
    test::TempDir dir;
    std::string clientData;
    std::string tables;

    explicit ShellFixture(const CipherKeys& keys = test::makeKeyRing(11).client, const std::string& dataName = "Data") {
        test::writeKeyFiles(dir, keys, dataName);
        clientData = (dir.path() / dataName).string();
        tables = (dir.path() / "tabelas").string();
        fs::copy(fs::path(OVIRA_TEST_DATA_DIR) / ".." / ".." / "data" / "data" / "sample_tables", tables);
    }
    std::string dataArgs() const { return "--client-data '" + clientData + "' --tables '" + tables + "'"; }
};

test::ProgramRun runShell(const std::string& args, const std::string& environment = "") {
    return test::runBinary(OVIRA_BINARY_PATH, args, environment);
}

bool hasLine(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0 || text.find("\n" + start) != std::string::npos;
}

TEST(ProgramRunTest, HeadlessDemoRunsToItsDurationAndReports) {
    ShellFixture fixture;
    const test::ProgramRun run =
        runShell("--headless --demo --duration 2 --sem-atualizar " + fixture.dataArgs(), "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "ovira ")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "tables: " + fixture.tables));
    EXPECT_TRUE(hasLine(run.out, "configuracoes: ")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "gl: contexto ")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "pt-br: ")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "RENDER texturesMissing=")) << run.out;
    // The report lines hold exactly their fields, in their order: scripts
    // read them by position.
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(
        run.out, frames,
        std::regex("\nFRAMES frames=(\\d+) seconds=([0-9]+\\.[0-9]{2}) fps=[0-9]+\\.[0-9] steps=\\d+ cap=-?\\d+ "
                   "vsync=0 interp=1\n")))
        << run.out;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(
        run.out, stats,
        std::regex("\nSTATS kills=\\d+ attacks=\\d+ skills=\\d+ moves=\\d+ snaps=\\d+ pickups=\\d+ buys=\\d+ "
                   "chats=\\d+ dmgDealt=\\d+ dmgTaken=\\d+ rx=\\d+ malformed=\\d+ phase=(in-world) "
                   "time=([0-9]+\\.[0-9])\n")))
        << run.out;
    const long count = std::stol(frames[1].str());
    EXPECT_GT(count, 10);
    EXPECT_NEAR(std::stod(stats[2].str()), count * 0.04, 0.051);
    // With a fixed frame time the run's length is the game's time.
    EXPECT_NEAR(std::stod(stats[2].str()), 2.0, 0.05) << run.out;
}

// A headless run with a fixed frame time keeps its own times on the game's
// clock, whatever its frames cost: the run's length and the screen script's
// waits end after that much game time, not after that much of the real
// clock (which frames sleeping to the frame-rate cap made three times more
// game time at 0.1 s a frame).
TEST(ProgramRunTest, AFixedFrameTimeRunKeepsItsTimesOnTheGameClock) {
    struct Case {
        const char* what;
        const char* drive;
        double low, high;  // the game time the run ends at
    };
    const Case cases[] = {
        {"the run's length", "--duration 5", 4.95, 5.15},
        {"a screen script's wait", "--tela 'espera:3,fim'", 3.0, 3.45},
    };
    ShellFixture fixture;
    for (const Case& c : cases) {
        const test::ProgramRun run = runShell(
            "--headless --demo --sem-atualizar --size 640x480 " + std::string(c.drive) + " " + fixture.dataArgs(),
            "OVIRA_DT_FIXO=0.1");
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.out << run.err;
        std::smatch stats;
        ASSERT_TRUE(std::regex_search(run.out, stats, std::regex("\nSTATS .* time=([0-9.]+)\n"))) << run.out;
        const double time = std::stod(stats[1].str());
        EXPECT_GE(time, c.low) << c.what;
        EXPECT_LE(time, c.high) << c.what;
    }
}

// A fixed frame time of a billion seconds is held to a quarter second:
// a one-second run still ends, with its report, and says why its time is
// not the one asked for.
TEST(ProgramRunTest, AHugeFixedFrameTimeStillEndsTheRun) {
    ShellFixture fixture;
    const test::ProgramRun run = test::runBinary(
        "/usr/bin/timeout",
        "-k 5 120 '" + std::string(OVIRA_BINARY_PATH) + "' --headless --demo --duration 1 --sem-atualizar " +
            fixture.dataArgs(),
        "OVIRA_DT_FIXO=1e9");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("aviso: OVIRA_DT_FIXO 1e9 acima de 0.25 s; usando 0.25 s\n"), std::string::npos) << run.err;
    EXPECT_TRUE(hasLine(run.out, "STATS ")) << run.out;
}

// SIGTERM ends a run that has no end of its own within seconds, with its
// report and a normal exit; a second signal is not needed.
TEST(ProgramRunTest, SigtermEndsARunningProgram) {
    ShellFixture fixture;
    const test::ProgramRun run = test::runBinary(
        "/usr/bin/timeout",
        "--preserve-status -s TERM -k 20 4 '" + std::string(OVIRA_BINARY_PATH) + "' --headless --demo --sem-atualizar " +
            fixture.dataArgs(),
        "OVIRA_DT_FIXO=1e9");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "FRAMES ")) << run.out;
    EXPECT_NE(run.err.find("ovira: parada pedida por sinal\n"), std::string::npos) << run.err;
}

// A run with a window keeps what the player changes in the per-user
// settings file; under the suite that file lies in the test run's own
// folder (the next test starts this one as a player would). A windowed run
// keeps the real clock: five seconds leave a loaded machine time to reach
// the world before the run ends.
TEST(ProgramRunTest, AChangedSettingIsSavedInTheTestRunsOwnFolder) {
    ShellFixture fixture;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const fs::path registry = fs::path(config) / "ovira" / "registro.ini";
    const test::ProgramRun run = runShell(
        "--demo --duration 5 --size 640x480 --sem-atualizar --auto 'pref:FrameRate:45' " + fixture.dataArgs(),
        "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("configuracoes: FrameRate=45\n"), std::string::npos) << run.out;
    EXPECT_NE(test::readFile(registry).find("\nFrameRate=dword:0000002d\n"), std::string::npos) << registry;
}

// Whoever starts a test binary, by hand or through CTest, keeps their own
// settings: the run above, started with a player's HOME and
// XDG_CONFIG_HOME, saves its setting and leaves both folders as they were.
TEST(ProgramRunTest, ATestRunLeavesTheSettingsFoldersOfItsStarterUntouched) {
    test::TempDir player;
    const fs::path home = player.path() / "casa";
    const fs::path config = player.path() / "config";
    fs::create_directories(home);
    fs::create_directories(config);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const test::ProgramRun run = test::runBinary(
        self, "--gtest_filter=ProgramRunTest.AChangedSettingIsSavedInTheTestRunsOwnFolder",
        "GTEST_TOTAL_SHARDS=1 GTEST_SHARD_INDEX=0 HOME='" + home.string() + "' XDG_CONFIG_HOME='" + config.string() +
            "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(config));
}

// Leaving the game as a player does: Esc opens the game menu and its first
// row, "Sair do jogo", sends the leave request; the server answers and
// closes the connection, and the run ends at once with a normal exit, long
// before the script's last wait.
TEST(ProgramRunTest, LeavingTheGameFromTheWorldEndsTheRun) {
    ShellFixture fixture;
    const std::string trace = (fixture.dir.path() / "saida.json").string();
    const test::ProgramRun run =
        runShell("--headless --demo --sem-atualizar --duration 60 --trace '" + trace +
                     "' --auto 'wait:0.5,tecla:esc,wait:0.2,click:320:71,wait:20' " + fixture.dataArgs(),
                 "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("session ended"), std::string::npos) << run.err;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(run.out, stats, std::regex("\nSTATS .* phase=(\\S+) time=([0-9.]+)\n"))) << run.out;
    EXPECT_EQ(stats[1].str(), "closed");
    EXPECT_LT(std::stod(stats[2].str()), 5.0) << run.out;
    const std::string sent = test::readFile(trace);
    EXPECT_NE(sent.find("\"E c105f10200\""), std::string::npos) << "the leave request (kind 0) goes out: " << sent;
    EXPECT_NE(sent.find("\"closed:eof\""), std::string::npos) << sent;
}

TEST(ProgramRunTest, HeadlessDrawAlwaysWritesShots) {
    ShellFixture fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run = runShell("--headless --demo --duration 0.6 --draw-always --shot-every 0.2 --size 640x480 "
                                          "--sem-atualizar --shots '" + shots + "' " + fixture.dataArgs(),
                                          "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    int pngs = 0;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shots)) {
        names.push_back(entry.path().filename().string());
        const std::string bytes = test::readFile(entry.path());
        ASSERT_GE(bytes.size(), 24u);
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        // The header's width and height: the drawable size of the run.
        EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8)) << entry.path();
        ++pngs;
    }
    EXPECT_GE(pngs, 1) << run.out;
    // Numbered in the order taken, from 000.
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    // Named after the game clock of the shot, in whole seconds.
    EXPECT_EQ(names[0], "000-t0.png");
    EXPECT_TRUE(hasLine(run.out, "[shot] " + shots + "/000-t0.png")) << run.out;
}

TEST(ProgramRunTest, FailuresBeforeTheLoopEndWithTheirCodes) {
    ShellFixture fixture;
    const uint16_t closed = test::unusedLoopbackPort();
    // A tables folder whose actor table was saved with blanks for tabs.
    const std::string damaged = (fixture.dir.path() / "tabelas-danificadas").string();
    fs::copy(fixture.tables, damaged);
    fixture.dir.write("tabelas-danificadas/actor_models.txt", "10 - 1.2 330\n");
    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string errLine;
        std::string environment = "";
    } cases[] = {
        {"missing keys", "--headless --sem-atualizar --demo --client-data '" + fixture.dir.path().string() +
                             "/nada' --tables '" + fixture.tables + "'",
         3, "keys: "},
        {"catalog", "--headless --sem-atualizar --demo --client-data '" + fixture.clientData + "' --tables '" +
                        fixture.dir.path().string() + "/nada'",
         3, "catalog: "},
        {"cs without port", "--headless --sem-atualizar --cs host " + fixture.dataArgs(), 2, ""},
        {"cs closed", "--headless --sem-atualizar --cs 127.0.0.1:" + std::to_string(closed) + " " + fixture.dataArgs(),
         3, "cannot connect to 127.0.0.1:" + std::to_string(closed) + ": o servidor 127.0.0.1:" +
                std::to_string(closed) + " recusou a conex\xC3\xA3o"},
        {"gs closed", "--headless --sem-atualizar --gs 127.0.0.1:" + std::to_string(closed) + " " + fixture.dataArgs(),
         3, "cannot connect to 127.0.0.1:"},
        {"damaged actor table",
         "--headless --sem-atualizar --demo --client-data '" + fixture.clientData + "' --tables '" + damaged + "'", 3,
         "catalog: actor_models.txt linha 1: 1 campo(s) separados por tab"},
        {"refused option", "--no-such-option", 2, "ovira: op\xC3\xA7\xC3\xA3o recusada: --no-such-option"},
        // No display: SDL would fall back to a window nobody sees.
        {"no display", "--sem-atualizar --demo --duration 30 " + fixture.dataArgs(), 3,
         "SDL_Init: nenhuma tela dispon\xC3\xADvel (driver ", "SDL_VIDEODRIVER= DISPLAY= WAYLAND_DISPLAY="},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = runShell(c.args, c.environment);
        EXPECT_EQ(run.exitCode, c.code) << c.what << "\n" << run.out << run.err;
        if (!c.errLine.empty()) EXPECT_TRUE(hasLine(run.err, c.errLine)) << c.what << "\n" << run.err;
    }
}

// A server address that does not read is a usage fault whichever option
// gave it: the parser's reason on standard error and code 2, before any
// connection was tried.
TEST(ProgramRunTest, AnUnreadableServerAddressIsAUsageFaultForEitherOption) {
    ShellFixture fixture;
    const std::pair<const char*, const char*> addresses[] = {
        {"semporta", "falta a porta (nome:porta ou ip:porta)"},
        {"a b:1", "caractere inv\xC3\xA1lido no nome"},
        {"servidor:0", "porta fora de 1..65535"},
        {":55901", "falta o nome ou o IP"},
    };
    for (const char* option : {"--cs", "--gs"}) {
        for (const auto& [address, reason] : addresses) {
            const test::ProgramRun run = runShell(std::string("--headless --sem-atualizar ") + option + " '" +
                                                  address + "' " + fixture.dataArgs());
            const std::string what = std::string(option) + " " + address;
            EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.err;
            EXPECT_TRUE(hasLine(run.err, "endere\xC3\xA7o do servidor inv\xC3\xA1lido \"" + std::string(address) +
                                             "\": " + reason))
                << what << "\n" << run.err;
            EXPECT_EQ(run.err.find("cannot connect"), std::string::npos) << what << "\n" << run.err;
        }
    }
}

// A connection that ends in the world stops the run as a failure, and the
// player is told in a box (a run without a window logs the box's text); the
// player's own "Sair do jogo" from the game menu, which the server answers
// by hanging up, is a plain end: no box, no failure.
TEST(ProgramRunTest, AConnectionLostInTheWorldIsToldInABox) {
    ShellFixture fixture;
    struct Case {
        const char* what;
        std::string drive;
        int code;
        bool box;
    } cases[] = {
        {"the server hangs up", "--auto 'wait:1,pkt:C105F10200,wait:3'", 1, true},
        {"the menu's leave", "--tela 'ate:mundo:20,espera:1,tecla:esc,espera:0.5,clique:320:70,espera:5,fim'", 0,
         false},
    };
    const std::string box = "caixa: ovira: A conex\xC3\xA3o com o servidor caiu: o servidor encerrou a "
                            "conex\xC3\xA3o. O jogo vai fechar.";
    for (const Case& c : cases) {
        const test::ProgramRun run =
            runShell("--headless --demo --duration 30 --size 640x480 --sem-atualizar " + c.drive + " " +
                         fixture.dataArgs(),
                     "OVIRA_DT_FIXO=0.1");
        EXPECT_EQ(run.exitCode, c.code) << c.what << "\n" << run.out << run.err;
        EXPECT_TRUE(hasLine(run.out, "STATS ")) << c.what;
        EXPECT_NE(run.out.find(" phase=closed "), std::string::npos) << c.what << "\n" << run.out;
        EXPECT_EQ(hasLine(run.err, box), c.box) << c.what << "\n" << run.err;
        EXPECT_EQ(hasLine(run.err, "session ended: closed o servidor encerrou a conex\xC3\xA3o"), c.box)
            << c.what << "\n" << run.err;
        EXPECT_EQ(run.err.find("connection flow failed"), std::string::npos) << c.what << "\n" << run.err;
    }
}

// "--volume" is a value of the run: the settings file keeps the player's
// level (or none), while a level the player sets in the panel during such a
// run is the player's and is kept.
TEST(ProgramRunTest, TheVolumeOptionIsNeverSaved) {
    ShellFixture fixture;
    struct Case {
        const char* what;
        const char* stored;  // the settings file before the run
        const char* script;
        const char* after;   // its VolumeLevel line after the run, "" for none
    } cases[] = {
        {"a level stored", "VolumeLevel=7\n", "wait:1", "VolumeLevel=7"},
        {"none stored", "", "wait:1", ""},
        // Esc, "Op\xC3\xA7\xC3\xB5" "es", the "Som" tab, the volume's ">".
        {"the player's step up", "VolumeLevel=7\n",
         "wait:1,tecla:esc,wait:0.3,click:320:160,wait:0.5,click:210:121,wait:0.5,click:576:205,wait:0.5",
         "VolumeLevel=3"},
    };
    for (const Case& c : cases) {
        const fs::path settings = fixture.dir.write("volume.ini", c.stored);
        // With a window, so that the settings are kept.
        const test::ProgramRun run = runShell("--demo --mute --duration 30 --size 640x480 --sem-atualizar --volume 2 "
                                              "--config '" + settings.string() + "' --auto '" + c.script + "' " +
                                                  fixture.dataArgs(),
                                              "OVIRA_DT_FIXO=0.1 SDL_VIDEODRIVER=offscreen");
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.out << run.err;
        const std::string text = test::readFile(settings);
        std::smatch line;
        const std::string found =
            std::regex_search(text, line, std::regex("VolumeLevel=[^\r\n]*")) ? line.str() : std::string();
        EXPECT_EQ(found, c.after) << c.what << "\n" << text;
    }
}

// Files the player named that cannot be used are said on standard error and
// the run goes on without them (or with the default font).
TEST(ProgramRunTest, UnusableNamedFilesAreSaidAndTheRunGoesOn) {
    ShellFixture fixture;
    const std::string missing = (fixture.dir.path() / "nada").string();
    struct Case {
        const char* what;
        std::string args;
        std::string line;
        std::string absent;
    } cases[] = {
        {"log", "--log '" + missing + "/run.jsonl'", "aviso: --log " + missing + "/run.jsonl n\xC3\xA3o pode ser gravado (", ""},
        // Opens, but takes no byte: the warning names the system's reason.
        {"log on a full disk", "--log /dev/full",
         "aviso: --log /dev/full n\xC3\xA3o pode ser gravado (" + std::string(std::strerror(ENOSPC)) +
             "); a execu\xC3\xA7\xC3\xA3o segue sem registro",
         ""},
        {"trace", "--trace '" + missing + "/trace.json'",
         "aviso: --trace " + missing + "/trace.json n\xC3\xA3o pode ser gravado (", ""},
        {"font", "--font '" + missing + "/letra.ttf'",
         "font: " + missing + "/letra.ttf n\xC3\xA3o p\xC3\xB4" "de ser lida; usando a fonte padr\xC3\xA3o", "font: none found"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run =
            runShell("--headless --demo --duration 0.2 --sem-atualizar " + c.args + " " + fixture.dataArgs());
        EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.out << run.err;
        EXPECT_TRUE(hasLine(run.err, c.line)) << c.what << "\n" << run.err;
        if (!c.absent.empty()) EXPECT_FALSE(hasLine(run.out, c.absent)) << c.what << "\n" << run.out;
    }
}

TEST(FrameRules, CanWriteFileLeavesNoTrace) {
    test::TempDir dir;
    dir.write("kept.txt", "abc");
    std::string why;
    EXPECT_TRUE(canWriteFile((dir.path() / "kept.txt").string(), &why));
    EXPECT_EQ(test::readFile(dir.path() / "kept.txt"), "abc");
    EXPECT_TRUE(canWriteFile((dir.path() / "new.txt").string(), &why));
    EXPECT_FALSE(fs::exists(dir.path() / "new.txt"));
    EXPECT_FALSE(canWriteFile((dir.path() / "nada" / "x.txt").string(), &why));
    EXPECT_FALSE(why.empty());
}

TEST(ProgramRunTest, GlThreeThreeReportsNoRayTracing) {
    ShellFixture fixture;
    const test::ProgramRun run =
        runShell("--headless --demo --duration 0.2 --gl 3.3 --sem-atualizar " + fixture.dataArgs());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "gl: contexto 3.3, ray tracing indispon\xC3\xADvel (sem OpenGL 4.3)")) << run.out;
    EXPECT_EQ(run.err.find("aviso: sem OpenGL 4.3"), std::string::npos) << run.err;
}

TEST(ProgramRunTest, RtOptionTracesTheDemoMapAndDumpsAFrame) {
    ShellFixture fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run =
        runShell("--headless --demo --duration 1 --draw-always --rt 1 --rt-dump 0 --sem-atualizar --shots '" + shots +
                     "' " + fixture.dataArgs(),
                 "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "rt: ligado (OpenGL 4.")) << run.out;
    // The renderer's status: what it traces, as the options asked.
    EXPECT_TRUE(hasLine(run.out, "gl: ray tracing ligado: sombras 1, oclusao 1, qualidade media, resolucao meia"))
        << run.out;
    EXPECT_TRUE(hasLine(run.out, "rt: mapa 0: ")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "rt: dump quadro 0: ")) << run.out;
    for (const char* name : {"gpu-sombra", "cpu-sombra", "gpu-oclusao", "cpu-oclusao", "divergentes"}) {
        EXPECT_TRUE(fs::exists(fs::path(shots) / ("rt-dump-0-" + std::string(name) + ".png"))) << name;
    }
    EXPECT_EQ(run.err.find("aviso: ray tracing"), std::string::npos) << run.err;
}

TEST(ProgramRunTest, FrameCapHoldsTheRate) {
    ShellFixture fixture;
    const test::ProgramRun run = runShell("--headless --demo --duration 1 --fps 30 --sem-atualizar " + fixture.dataArgs());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(run.out, frames, std::regex("FRAMES .* fps=([0-9.]+) .*cap=30"))) << run.out;
    const double fps = std::stod(frames[1].str());
    EXPECT_GT(fps, 10.0);  // a loaded machine may run slower; the cap is the upper bound
    EXPECT_LE(fps, 31.0);
}

TEST(ProgramRunTest, UpdaterSkipsAListOrAnotherFolderName) {
    ShellFixture fixture;
    for (const std::string& data : {std::string("a;") + fixture.clientData, fixture.dir.path().string() + "/mydata"}) {
        const test::ProgramRun run =
            runShell("--headless --demo --duration 0.1 --conteudo https://127.0.0.1:1/ --client-data '" + data +
                     "' --tables '" + fixture.tables + "'");
        EXPECT_TRUE(hasLine(run.err, "atualizador: a pasta de dados precisa ser uma pasta Data s\xC3\xB3 (" + data +
                                         "); sem atualiza\xC3\xA7\xC3\xA3o"))
            << data << "\n" << run.err;
    }
}

// The client data in a folder named "data" or "Data" plays the same; with
// an update address and no key in the build the update is skipped with a
// line that says why, and the game starts from what is installed.
TEST(ProgramRunTest, EitherSpellingOfTheDataFolderReachesTheWorld) {
    std::vector<std::string> arrivals;
    for (const char* name : {"data", "Data"}) {
        const ShellFixture fixture(test::makeKeyRing(11).client, name);
        const test::ProgramRun run = runShell("--headless --demo --duration 1.5 --conteudo https://127.0.0.1:1/ " +
                                                  fixture.dataArgs(),
                                              "OVIRA_DT_FIXO=0.04");
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.out << run.err;
        if (atualizador::compiledPublicKey().empty()) {
            EXPECT_TRUE(hasLine(run.err, "atualizador: nenhuma chave p\xC3\xBA""blica compilada (OVIRA_CONTEUDO_CHAVE); "
                                         "sem atualiza\xC3\xA7\xC3\xA3o"))
                << name << "\n" << run.err;
        }
        EXPECT_FALSE(hasLine(run.err, "atualizador: a pasta de dados")) << name << "\n" << run.err;
        std::smatch arrival;
        ASSERT_TRUE(std::regex_search(run.out, arrival, std::regex("in world: map [^\n]*"))) << name << "\n" << run.out;
        arrivals.push_back(arrival.str());
    }
    EXPECT_EQ(arrivals[0], arrivals[1]);
}

// The way out of a run that ends in the world, against a scripted game
// server: the protocol trace is written first, then the key settings
// (C1 F3 30) and the logout (F1 02) reach the server, in that order, and
// the chat macros are saved. A run that never reached the world sends
// neither and leaves the macro file alone.
TEST(ProgramRunTest, LeavingTheWorldWritesTheTraceThenSavesAndLogsOut) {
    for (const bool inWorld : {true, false}) {
        SCOPED_TRACE(inWorld ? "in the world" : "before the world");
        test::ScriptedServer server(29);
        const ShellFixture fixture(server.clientKeys());
        const uint16_t port = server.listenTcp(test::ServerRole::GameServer);
        ASSERT_NE(port, 0);
        test::installStandardScript(server, test::StandardScript{});
        const std::string tracePath = (fixture.dir.path() / "rastro.json").string();
        const std::string macroPath = (fixture.dir.path() / "macros" / "Macro.txt").string();
        std::string args = "--headless --sem-atualizar --duration 3 --gs 127.0.0.1:" + std::to_string(port) +
                           " --trace '" + tracePath + "' --macro-file '" + macroPath + "' " + fixture.dataArgs();
        if (inWorld) args += " --account conta --password segredo --char Arqueira";
        std::atomic<bool> done{false};
        test::ProgramRun run;
        std::thread child([&] {
            run = runShell(args, "OVIRA_DT_FIXO=0.04");
            done = true;
        });
        while (!done) server.service(20);
        child.join();
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(hasLine(run.out, "in world: "), inWorld) << run.out;

        std::vector<std::pair<int, int>> sent;
        for (const test::ClientFrame& f : server.last().frames()) {
            if ((f.head() == 0xF3 && f.sub() == 0x30) || (f.head() == 0xF1 && f.sub() == 0x02))
                sent.push_back({f.head(), f.sub()});
        }
        const std::vector<std::pair<int, int>> expected =
            inWorld ? std::vector<std::pair<int, int>>{{0xF3, 0x30}, {0xF1, 0x02}} : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(sent, expected);
        // The trace was closed before the way out.
        const std::string trace = test::readFile(tracePath);
        EXPECT_NE(trace.find("ovira-live"), std::string::npos) << trace;
        EXPECT_FALSE(std::regex_search(trace, std::regex("[EP] c1[0-9a-f]{2}f330"))) << trace;
        // ... and holds what the client sent on the way in, in the same form.
        EXPECT_EQ(std::regex_search(trace, std::regex("[EP] c1[0-9a-f]{2}f303")), inWorld) << trace;
        EXPECT_EQ(fs::exists(macroPath), inWorld);
    }
}

// The connect server names its game server by a host the client cannot
// reach; the client goes to the connect server's own host, on the port
// given, and plays.
TEST(ProgramRunTest, TheGameServerIsReachedOnTheConnectServersHost) {
    test::ScriptedServer server(31);
    const ShellFixture fixture(server.clientKeys());
    const uint16_t csPort = server.listenTcp(test::ServerRole::ConnectServer);
    const uint16_t gsPort = server.listenTcp(test::ServerRole::GameServer);
    ASSERT_NE(csPort, 0);
    ASSERT_NE(gsPort, 0);
    test::StandardScript script;
    script.gameHost = "jogo.interno.invalid";
    script.gamePort = gsPort;
    test::installStandardScript(server, script);
    std::atomic<bool> done{false};
    test::ProgramRun run;
    std::thread child([&] {
        run = runShell("--headless --sem-atualizar --duration 3 --cs 127.0.0.1:" + std::to_string(csPort) +
                           " --account conta --password segredo --char Arqueira " + fixture.dataArgs(),
                       "OVIRA_DT_FIXO=0.04");
        done = true;
    });
    while (!done) server.service(20);
    child.join();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "in world: ")) << run.out << run.err;
}

// The unattended registration against a loopback connect server that
// refuses the account or never answers.
TEST(ProgramRunTest, RegistrationRefusedOrUnanswered) {
    struct Case {
        const char* what;
        bool answers;
        int code;
        const char* line;
    } cases[] = {
        {"refused", true, 5, "cadastro: resultado 6 ("},
        {"silent", false, 4, "cadastro: o ConnectServer n\xC3\xA3o respondeu"},
    };
    for (const Case& c : cases) {
        test::ScriptedServer server(23);
        const ShellFixture fixture(server.clientKeys());
        const uint16_t port = server.listenTcp(test::ServerRole::ConnectServer);
        ASSERT_NE(port, 0);
        server.onConnect(test::ServerRole::ConnectServer, {test::plainReply(test::csHelloFrame())});
        if (c.answers) {
            server.answer(test::ServerRole::ConnectServer, 0xF4, 0x30,
                          {test::plainReply({0xC1, 0x07, 0xF4, 0x30, 0x01, 0x02, 0x06})});
        }
        std::atomic<bool> done{false};
        test::ProgramRun run;
        std::thread child([&] {
            run = runShell("--headless --sem-atualizar --cs 127.0.0.1:" + std::to_string(port) +
                               " --account heroi77 --password s3nh4x --cadastrar heroi77@exemplo.com " +
                               fixture.dataArgs(),
                           "OVIRA_CADASTRO_POLL_MS=10");
            done = true;
        });
        while (!done) server.service(20);
        child.join();
        EXPECT_EQ(run.exitCode, c.code) << c.what << "\n" << run.out << run.err;
        EXPECT_TRUE(hasLine(run.out + run.err, c.line)) << c.what << "\n" << run.out << run.err;
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

struct InProcessRun {
    int code = -1;
    std::string out;
};

InProcessRun runInProcess(std::vector<std::string> args, const ProgramSeams& seams) {
    std::vector<const char*> argv{"ovira"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    InProcessRun run;
    run.code = runProgram(static_cast<int>(argv.size()), argv.data(), seams);
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

// The "--auto" exit code: a step that is not ok ends the run with 1 even
// though the loop itself ended normally when the script finished.
TEST(ProgramRunTest, ActionScriptResultDecidesTheExitCode) {
    struct Case {
        const char* script;
        int code;
        const char* result;
    } cases[] = {
        {"wait:0.1,wait:0.1", 0, "RESULT \\[\\{\"step\":\"wait:0.1\",\"ok\":true,[^}]*\\},\\{\"step\":\"wait:0.1\",\"ok\":true,"},
        {"wait:0.1,nada,wait:0.1", 1, "RESULT \\[.*\"step\":\"nada\",\"ok\":false,.*\"note\":\"unknown step\"\\},\\{\"step\":\"wait:0.1\",\"ok\":true"},
    };
    for (const Case& c : cases) {
        ShellFixture fixture;
        const InProcessRun run = runInProcess({"--headless", "--demo", "--duration", "20", "--sem-atualizar",
                                               "--client-data", fixture.clientData, "--tables", fixture.tables,
                                               "--auto", c.script},
                                              ProgramSeams{});
        EXPECT_EQ(run.code, c.code) << c.script << "\n" << run.out;
        EXPECT_TRUE(std::regex_search(run.out, std::regex(c.result))) << run.out;
        // The script ended the run, long before the duration.
        std::smatch frames;
        ASSERT_TRUE(std::regex_search(run.out, frames, std::regex("FRAMES frames=\\d+ seconds=([0-9.]+)")));
        EXPECT_LT(std::stod(frames[1].str()), 15.0) << run.out;
    }
}

// A screen script ends a run without an action script and duration with
// its verdict; a failed step fails the run.
TEST(ProgramRunTest, ScreenScriptEndsTheRunWithItsVerdict) {
    for (const bool fails : {false, true}) {
        ShellFixture fixture;
        const InProcessRun run = runInProcess({"--headless", "--demo", "--sem-atualizar", "--client-data",
                                               fixture.clientData, "--tables", fixture.tables, "--tela",
                                               fails ? "espera:0,voar" : "espera:0,espera:0,fim,voar"},
                                              ProgramSeams{});
        EXPECT_EQ(run.code, fails ? 1 : 0) << run.out;
        EXPECT_TRUE(hasLine(run.out, fails ? "tela: roteiro FALHOU" : "tela: roteiro ok")) << run.out;
        EXPECT_EQ(hasLine(run.out, "tela: FALHOU voar: passo desconhecido"), fails) << run.out;
    }
}

// The whole client under a script against the demo server: chat, walking,
// fighting, the camera, an interface key and a screenshot.
TEST(ProgramRunTest, ActionScriptPlaysTheDemoWorld) {
    ShellFixture fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const test::ProgramRun run =
        runShell("--headless --demo --sem-atualizar --duration 120 --size 640x480 --shots '" + shots +
                     "' --auto 'wait:1,chat:oi,walk:2:0,kill:2,camera:1200,tecla:inventario,shot:inv' " +
                     fixture.dataArgs(),
                 "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch result;
    ASSERT_TRUE(std::regex_search(run.out, result, std::regex("RESULT (.*)"))) << run.out;
    EXPECT_EQ(result[1].str().find("\"ok\":false"), std::string::npos) << result[1].str();
    for (const char* step : {"wait:1", "chat:oi", "walk:2:0", "kill:2", "camera:1200", "tecla:inventario", "shot:inv"}) {
        EXPECT_NE(result[1].str().find(std::string("{\"step\":\"") + step + "\",\"ok\":true"), std::string::npos)
            << step << "\n" << result[1].str();
    }
    EXPECT_TRUE(hasLine(run.out, "[auto] begin wait:1")) << run.out;
    // The walk's note gives the tile it started from as one number, x x 1000
    // + y, and where it ended as two.
    EXPECT_TRUE(std::regex_search(result[1].str(), std::regex("\"note\":\"from 13[0-9]13[0-9] to 13[0-9],13[0-9] \\(wanted")))
        << result[1].str();
    bool inventoryShot = false;
    for (const auto& entry : fs::directory_iterator(shots)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.substr(name.size() - 7) == "inv.png") inventoryShot = true;
    }
    EXPECT_TRUE(inventoryShot) << run.out;
}

// The verbs that make the demo server act, in one run.
TEST(ProgramRunTest, ActionScriptShowcaseVerbsAgainstTheDemoServer) {
    ShellFixture fixture;
    const test::ProgramRun run = runShell(
        "--headless --demo --sem-atualizar --duration 60 --auto "
        "'mskill:3:1,estado:heroi:2,estado:chefe:1,buff:heroi:5,buff:outro:1,janela:3,outro:1:1:1/3:14:exc:s5:a4,"
        "outro:-1:1:5:9,srv:C1:00:18:EU:01:78' " +
            fixture.dataArgs(),
        "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch result;
    ASSERT_TRUE(std::regex_search(run.out, result, std::regex("RESULT (.*)"))) << run.out;
    const std::string results = result[1].str();
    EXPECT_EQ(results.find("\"ok\":false"), std::string::npos) << results;
    EXPECT_EQ(std::count(results.begin(), results.end(), '{'), 9) << results;
}

// A skill cast in the demo world is counted in the run's report.
TEST(ProgramRunTest, ACastSkillShowsInTheReport) {
    ShellFixture fixture;
    const test::ProgramRun run = runShell("--headless --demo --sem-atualizar --duration 120 --demo-skills 41 "
                                          "--auto 'skill:0' " +
                                              fixture.dataArgs(),
                                          "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run.out, "[auto] step skill:0 -> ok")) << run.out;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(run.out, stats, std::regex("STATS kills=\\d+ attacks=(\\d+) skills=(\\d+) ")))
        << run.out;
    EXPECT_GE(std::stoi(stats[2].str()), 1) << run.out;
}

// The run log of a demo run of a script.
std::string loggedRun(const ShellFixture& fixture, const std::string& script) {
    const std::string log = (fixture.dir.path() / "contagens.jsonl").string();
    std::error_code ec;
    fs::remove(log, ec);
    const test::ProgramRun run = runShell("--headless --demo --sem-atualizar --duration 60 --log '" + log +
                                              "' --auto '" + script + "' " + fixture.dataArgs(),
                                          "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return test::readFile(log);
}

// A count of the effects engine in the run log's last record after a demo
// run of a script; -1 when the record or the count is missing.
int reportedCount(const ShellFixture& fixture, const std::string& script, const std::string& field) {
    return test::lastLoggedCount(loggedRun(fixture, script), field);
}

// A level up as the server announces it (head F3 05): level 101, 5 points,
// life 200, mana 100, AG 50, in the frame's full 18 bytes.
constexpr const char* kLevelUpStep = "srv:C100F30565000500C8006400320000000000";

// The effects the hero's arrival and a level up start reach the effect
// list: the report's count of started effects grows with the level up the
// server announces.
TEST(ProgramRunTest, ALevelUpStartsAnEffect) {
    ShellFixture fixture;
    const int idle = reportedCount(fixture, "wait:0.5", "effects");
    const int levelled = reportedCount(fixture, std::string(kLevelUpStep) + ",wait:0.5", "effects");
    EXPECT_GE(idle, 1);  // the arrival
    EXPECT_GT(levelled, idle);
}

// The level up's fifteen flares around the hero reach the joint list.
TEST(ProgramRunTest, ALevelUpStartsItsJoints) {
    ShellFixture fixture;
    const int idle = reportedCount(fixture, "wait:0.5", "joints");
    const int levelled = reportedCount(fixture, std::string(kLevelUpStep) + ",wait:0.5", "joints");
    EXPECT_GE(idle, 0);
    EXPECT_GE(levelled, idle + 15);
}

// The effects run their course in the game's steps: a moment after a level
// up the report shows them live on the list, some seconds later they have
// all ended by their life, while the count of started ones stays.
TEST(ProgramRunTest, EffectsEndAfterTheirLife) {
    ShellFixture fixture;
    struct Counts {
        int live = -1, started = -1;
    };
    auto countsOf = [&](const std::string& script) {
        const std::string log = loggedRun(fixture, script);
        Counts c;
        c.live = test::lastLoggedCount(log, "effectsLive");
        c.started = test::lastLoggedCount(log, "effects");
        EXPECT_GE(c.live, 0) << log;
        return c;
    };
    const Counts soon = countsOf(std::string(kLevelUpStep) + ",wait:0.2");
    const Counts later = countsOf(std::string(kLevelUpStep) + ",wait:8");
    EXPECT_GE(soon.live, 1);
    EXPECT_EQ(later.live, 0);
    EXPECT_EQ(later.started, soon.started);
}

// Without a monster the kill step gives up after 15 s of step time, and the
// failed step fails the run.
TEST(ProgramRunTest, ActionScriptKillWithoutMonstersFails) {
    ShellFixture fixture;
    const test::ProgramRun run = runShell(
        "--headless --demo --demo-monsters 0 --sem-atualizar --duration 60 --auto 'kill:1' " + fixture.dataArgs(),
        "OVIRA_DT_FIXO=0.1");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::smatch result;
    ASSERT_TRUE(std::regex_search(run.out, result,
                                  std::regex("RESULT \\[\\{\"step\":\"kill:1\",\"ok\":false,\"begin\":([0-9.]+),"
                                             "\"end\":([0-9.]+),\"note\":\"no monster in view\"\\}\\]")))
        << run.out;
    const double spent = std::stod(result[2].str()) - std::stod(result[1].str());
    EXPECT_GT(spent, 14.9) << run.out;
    EXPECT_LT(spent, 16.0) << run.out;
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// The loop's calls into touch, controllers, hold-to-repeat and the hunt,
// recorded by stand-ins: once per frame, in the loop's order, each under its
// own condition.
TEST(ProgramRunTest, LoopCallsTouchControllerHuntAndHoldRepeatInOrder) {
    for (const bool touch : {true, false}) {
        ShellFixture fixture;
        std::vector<std::string> calls;
        int huntPolls = 0;
        std::vector<bool> switched;
        ProgramSeams seams;
        seams.placeTouchLayout = [&](int w, int h) {
            calls.push_back("layout " + std::to_string(w) + "x" + std::to_string(h));
        };
        seams.controllerFrame = [&](double) { calls.push_back("controller"); };
        seams.touchFrame = [&](const TouchFrame& frame) {
            calls.push_back(frame.inWorld ? "touch world" : "touch");
            return std::vector<StepEvent>{};
        };
        // The touch controls' hunt flag goes on at the fifth frame.
        seams.touchHuntOn = [&] { return ++huntPolls >= 5; };
        seams.switchHunt = [&](bool on) {
            switched.push_back(on);
            calls.push_back("switch");
        };
        std::vector<double> huntTimes;
        seams.huntTick = [&](double now) {
            calls.push_back("hunt");
            huntTimes.push_back(now);
            HuntTickReport report;
            report.monsters = 3;
            report.attackable = 2;
            report.target = 77;
            report.action = 4;
            return report;
        };
        seams.driveHoldRepeat = [&](double) { calls.push_back("hold"); };
        // A scripted wait of 30 fixed steps in the world ends the run: as many
        // frames however loaded the machine, and at the default cap of 30
        // frames a second at least a second of the steady clock the hunt
        // paces itself by.
        std::vector<std::string> args{"--headless", "--demo", "--duration", "120", "--size", "640x480",
                                      "--sem-atualizar", "--client-data", fixture.clientData, "--tables",
                                      fixture.tables, "--auto", "wait:3"};
        if (touch) args.push_back("--toque");
        test::EnvGuard step({"OVIRA_DT_FIXO"});
        test::EnvGuard::set("OVIRA_DT_FIXO", "0.1");
        const InProcessRun run = runInProcess(args, seams);
        ASSERT_EQ(run.code, 0) << run.out;

        // The layout is placed once, before the first frame's controller call.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], "layout 640x480");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "layout 640x480"), 1);

        // Every frame: controller, touch (touch mode only), switch (once),
        // hunt (in the world, at most every 0.25 s), then hold-to-repeat.
        const std::vector<std::string> order{"controller", "touch", "touch world", "switch", "hunt", "hold"};
        std::vector<std::vector<std::string>> frames;
        for (size_t i = 1; i < calls.size(); ++i) {
            if (calls[i] == "controller") frames.emplace_back();
            ASSERT_FALSE(frames.empty()) << calls[i];
            frames.back().push_back(calls[i]);
        }
        int huntTicks = 0;
        bool sawWorldTouch = false;
        for (const auto& frame : frames) {
            ASSERT_GE(frame.size(), 2u);
            EXPECT_EQ(frame.back(), "hold");
            size_t last = 0;
            for (const std::string& call : frame) {
                const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), call) - order.begin());
                ASSERT_LT(at, order.size()) << call;
                EXPECT_GE(at, last) << call;
                last = at;
            }
            const bool touched = std::count(frame.begin(), frame.end(), "touch") +
                                     std::count(frame.begin(), frame.end(), "touch world") ==
                                 1;
            EXPECT_EQ(touched, touch);
            sawWorldTouch = sawWorldTouch || std::count(frame.begin(), frame.end(), "touch world") == 1;
            huntTicks += static_cast<int>(std::count(frame.begin(), frame.end(), "hunt"));
        }
        EXPECT_GT(frames.size(), 10u);
        EXPECT_EQ(sawWorldTouch, touch);
        // A second or more in the world with a tick every 0.25 s of the
        // steady clock: the first at once, never two closer together.
        EXPECT_GE(huntTicks, 2);
        ASSERT_EQ(huntTimes.size(), static_cast<size_t>(huntTicks));
        for (size_t i = 1; i < huntTimes.size(); ++i) EXPECT_GE(huntTimes[i] - huntTimes[i - 1], 0.25 - 1e-9) << i;
        ASSERT_EQ(switched, std::vector<bool>{true});
        // The hunt report line comes with the hunt on, at most every 5 s.
        EXPECT_TRUE(hasLine(run.out, "caca: monstros 3 atacaveis 2 zona 0 modal 0 ocupado 0 alvo 77 acao 4")) << run.out;
    }
}

}  // namespace
}  // namespace ovira::client

namespace ovira::client {
namespace {

// A window-system mouse press and release at a window point.
void pushClick(int x, int y) {
    for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
}

// The "x" and "y" of the run-log record of a kind.
std::pair<int, int> loggedTile(const std::string& log, const std::string& kind) {
    std::smatch m;
    const std::regex line("\\{[^\\n]*\"k\":\"" + kind + "\"[^\\n]*\"x\":(\\d+),\"y\":(\\d+)");
    if (!std::regex_search(log, m, line)) return {-1, -1};
    return {std::stoi(m[1].str()), std::stoi(m[2].str())};
}

// The road of a walk click: the window system's click goes through the
// router into the input queue, the game sends the walk request, the demo
// server moves the hero, and the run counts the move.
TEST(ProgramRunTest, AClickOnTheGroundWalksTheHeroInTheDemo) {
    ShellFixture fixture;
    const std::string log = (fixture.dir.path() / "run.jsonl").string();
    ProgramSeams seams;
    int worldTicks = 0;
    seams.huntTick = [&](double) {
        if (++worldTicks == 2) pushClick(470, 260);  // in the world, right of the hero
        return HuntTickReport{};
    };
    const InProcessRun run = runInProcess({"--headless", "--demo", "--demo-monsters", "0", "--duration", "2.5",
                                           "--size", "640x480", "--sem-atualizar", "--log", log, "--client-data",
                                           fixture.clientData, "--tables", fixture.tables},
                                          seams);
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_GE(worldTicks, 2) << run.out;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(run.out, stats, std::regex("STATS .* moves=(\\d+) "))) << run.out;
    EXPECT_GT(std::stoi(stats[1].str()), 0) << run.out;
    const std::string lines = test::readFile(log);
    const auto start = loggedTile(lines, "world");
    const auto end = loggedTile(lines, "end");
    ASSERT_NE(start.first, -1) << lines;
    // The demo server answered the walk: the hero stands elsewhere.
    EXPECT_NE(start, end) << lines;
}

// With "--manual" against the demo's connect server the account screens
// come first; Enter on the filled login form checks the account, and the
// accepted account asks for the server list.
TEST(ProgramRunTest, ManualDemoShowsTheLoginFormAndEnterChecksTheAccount) {
    ShellFixture fixture;
    ProgramSeams seams;
    int frames = 0;
    seams.controllerFrame = [&](double) {
        if (++frames == 5) pushKey(SDLK_RETURN);
    };
    const InProcessRun run = runInProcess({"--headless", "--demo", "--demo-cs", "--manual", "--duration", "1.5",
                                           "--sem-atualizar", "--client-data", fixture.clientData, "--tables",
                                           fixture.tables},
                                          seams);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(hasLine(run.out, "entrada: login antes do servidor (docs/cliente/37)")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "entrada: login conferido; pedindo a lista de servidores")) << run.out;
}

// The run's working folder for the length of a test: photos land there.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

// PrintScreen in the world, as the window system delivers it: a JPEG of the
// frame's size in the working folder, named after the local time and the
// photo counter, with Shift or without; the chat shows each photo's message
// (F12's shots before and after: the messages' text at the top left).
TEST(ProgramRunTest, PrintScreenWritesAPhotoOfTheFrame) {
    ShellFixture fixture;
    const fs::path album = fixture.dir.path() / "album";
    const fs::path shots = fixture.dir.path() / "tela";
    fs::create_directories(album);
    ProgramSeams seams;
    int worldTicks = 0;
    seams.huntTick = [&](double) {
        ++worldTicks;
        if (worldTicks == 2) pushKey(SDLK_F12);
        if (worldTicks == 3) pushKey(SDLK_PRINTSCREEN, KMOD_LSHIFT);
        if (worldTicks == 4) pushKey(SDLK_PRINTSCREEN);
        if (worldTicks == 6) pushKey(SDLK_F12);
        // Ends the run once both photos are taken, however slow the frames.
        if (worldTicks == 8) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return HuntTickReport{};
    };
    InProcessRun run;
    {
        const WorkingFolder inAlbum(album);
        run = runInProcess({"--headless", "--demo", "--demo-monsters", "0", "--duration", "60", "--size", "800x600",
                            "--sem-atualizar", "--shots", shots.string(), "--client-data", fixture.clientData,
                            "--tables", fixture.tables},
                           seams);
    }
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_GE(worldTicks, 8) << run.out;
    const std::regex line("\\[photo\\] (Screen\\(\\d\\d_\\d\\d-\\d\\d_\\d\\d\\)-(\\d{4})\\.jpg)");
    std::vector<std::string> numbers;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), line), end; it != end; ++it) {
        numbers.push_back((*it)[2].str());
        const std::string bytes = test::readFile(album / (*it)[1].str());
        ASSERT_GE(bytes.size(), 3u) << (*it)[1];
        EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
        gfx::Image photo;
        ASSERT_TRUE(gfx::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), photo));
        EXPECT_EQ(photo.width, 800);
        EXPECT_EQ(photo.height, 600);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"0000", "0001"})) << run.out;

    std::vector<fs::path> manual;
    for (const auto& entry : fs::directory_iterator(shots)) manual.push_back(entry.path());
    std::sort(manual.begin(), manual.end());
    ASSERT_EQ(manual.size(), 2u) << run.out;
    gfx::Image before, after;
    for (auto [path, image] : {std::pair{manual[0], &before}, std::pair{manual[1], &after}}) {
        const std::string bytes = test::readFile(path);
        ASSERT_TRUE(gfx::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *image)) << path;
        ASSERT_EQ(image->width, 800);
    }
    // The messages' blue text at the top left, where the newest system
    // lines stand.
    const auto blueText = [](const gfx::Image& image) {
        int n = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 240; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4];
                n += p[2] > 150 && p[2] > p[0] + 40;
            }
        }
        return n;
    };
    EXPECT_EQ(blueText(before), 0);
    EXPECT_GT(blueText(after), 200) << "the chat should show the photos' messages\n" << run.out;
}

// The hunt key (Home by default) as the window system delivers it in the
// world switches the shell's hunt on where the hero stands, and off again.
TEST(ProgramRunTest, TheHuntKeySwitchesTheHuntOnAndOff) {
    ShellFixture fixture;
    ProgramSeams seams;
    int worldTicks = 0;
    seams.huntTick = [&](double) {
        ++worldTicks;
        if (worldTicks == 2 || worldTicks == 5) pushKey(SDLK_HOME);
        if (worldTicks == 8) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return HuntTickReport{};
    };
    const InProcessRun run = runInProcess({"--headless", "--demo", "--demo-monsters", "0", "--duration", "60",
                                           "--size", "640x480", "--sem-atualizar", "--client-data",
                                           fixture.clientData, "--tables", fixture.tables},
                                          seams);
    ASSERT_EQ(run.code, 0) << run.out;
    const size_t on = run.out.find("caca: ligada em 130,134");
    const size_t off = run.out.find("caca: desligada");
    ASSERT_NE(on, std::string::npos) << run.out;
    ASSERT_NE(off, std::string::npos) << run.out;
    EXPECT_LT(on, off);
}

// The unattended flow through the demo's connect server pauses in each
// phase; each phase shown on a screen gets one shot, in order, whether the
// game clock follows the real one or a fixed frame time runs it faster.
TEST(ProgramRunTest, FlowShotsTakeOnePicturePerPhase) {
    for (const char* frameTime : {"", "0.1"}) {
        ShellFixture fixture;
        test::EnvGuard clock({"OVIRA_DT_FIXO"});
        if (*frameTime != '\0') test::EnvGuard::set("OVIRA_DT_FIXO", frameTime);
        const std::string shots = (fixture.dir.path() / "fases").string();
        const InProcessRun run = runInProcess({"--headless", "--demo", "--demo-cs", "--flow-shots", "0.3",
                                               "--duration", "6", "--size", "640x480", "--sem-atualizar", "--shots",
                                               shots, "--client-data", fixture.clientData, "--tables",
                                               fixture.tables},
                                              ProgramSeams{});
        ASSERT_EQ(run.code, 0) << frameTime << "\n" << run.out;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"000-fase-cs-list.png", "001-fase-gs-hello.png",
                                                   "002-fase-char-list.png"}))
            << "frame time " << frameTime << "\n" << run.out;
    }
}

// The way into the world in the demo: the select screen pauses for its
// picture, the chosen character starts the loading screen, which is on
// screen (and in its picture) before the map loads, and the hero arrives.
// The select picture shows the character's name over its figure; the
// loading picture its band between black bars.
TEST(ProgramRunTest, DemoEntryShowsTheSelectAndLoadingScreens) {
    ShellFixture fixture;
    const std::string shots = (fixture.dir.path() / "entrada").string();
    // Six seconds: under a loaded machine the way to the select screen
    // alone has taken three.
    const InProcessRun run = runInProcess({"--headless", "--demo", "--flow-shots", "0.3", "--fotos-carga",
                                           "--duration", "6", "--size", "640x480", "--sem-atualizar", "--shots",
                                           shots, "--client-data", fixture.clientData, "--tables", fixture.tables},
                                          ProgramSeams{});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(hasLine(run.out, "carga: mapa -1 -> 0 (conex\xC3\xA3o)")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "in world: map 0")) << run.out;
    EXPECT_LT(run.out.find("fase-char-list"), run.out.find("carga: mapa")) << run.out;
    for (const char* name : {"fase-char-list", "carga-mapa--1-para-0"}) {
        std::string found;
        for (const auto& entry : fs::directory_iterator(shots)) {
            if (entry.path().filename().string().find(name) != std::string::npos) found = entry.path().string();
        }
        ASSERT_FALSE(found.empty()) << name << "\n" << run.out;
        const std::string bytes = test::readFile(found);
        gfx::Image image;
        ASSERT_TRUE(gfx::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) << found;
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        const auto count = [&](int x0, int y0, int x1, int y1, const auto& test) {
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4];
                    n += test(p[0], p[1], p[2]) ? 1 : 0;
                }
            }
            return n;
        };
        const auto black = [](int r, int g, int b) { return r + g + b < 30; };
        const auto dark = [](int r, int g, int b) { return r + g + b < 200; };
        if (std::string(name) == "fase-char-list") {
            // The select screen: the character's name and class line stand
            // in dark letters over its figure in the middle.
            EXPECT_GT(count(230, 222, 330, 252, dark), 80) << found;
        } else {
            // The loading screen: its picture fills a band across the
            // middle between black bars above and below.
            EXPECT_EQ(count(0, 0, 640, 90, black), 640 * 90) << found;
            EXPECT_EQ(count(0, 370, 640, 480, black), 640 * 110) << found;
            EXPECT_LT(count(0, 120, 640, 340, black), 1000) << found;
        }
    }
}

// A screen script's shot is taken at once, numbered and of the frame's
// size; without "--shots" nothing is written.
TEST(ProgramRunTest, ScreenScriptShotWritesANumberedPictureOnlyWithShots) {
    for (const bool withShots : {true, false}) {
        ShellFixture fixture;
        const std::string shots = (fixture.dir.path() / "tela").string();
        std::vector<std::string> args{"--headless", "--demo", "--demo-cs", "--manual", "--size", "800x600",
                                      "--sem-atualizar", "--tela", "espera:0,espera:0,foto:entrada", "--client-data", fixture.clientData,
                                      "--tables", fixture.tables};
        if (withShots) args.insert(args.end(), {"--shots", shots});
        const InProcessRun run = runInProcess(args, ProgramSeams{});
        ASSERT_EQ(run.code, 0) << run.out;
        if (!withShots) {
            EXPECT_FALSE(fs::exists(shots));
            EXPECT_FALSE(hasLine(run.out, "[shot] ")) << run.out;
            continue;
        }
        const std::string bytes = test::readFile(fs::path(shots) / "000-entrada.png");
        ASSERT_GE(bytes.size(), 24u) << run.out;
        EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));  // 800 x 600
    }
}

// The screen script drives the screens before the world of the demo: the
// automatic flow through the server and character lists, a wait that
// times out, and a password typed into the login form, which no output
// line shows.
TEST(ProgramRunTest, ScreenScriptDrivesTheScreensBeforeTheWorld) {
    struct Case {
        bool manual;
        const char* script;
        int code;
        std::vector<std::string> lines;
    } cases[] = {
        {false, "ate:servidores,servidor:0,ate:personagens,foto:chars,fim,voar", 0,
         {"tela: ate:personagens", "tela: foto:chars", "tela: fim", "tela: roteiro ok"}},
        {true, "ate:mundo:0.5", 1,
         {"tela: FALHOU ate:mundo:0.5: n\xC3\xA3o chegou em 0 s (aviso: )", "tela: roteiro FALHOU"}},
        {true, "ate:entrar,campo:0,texto:heroi,campo:1,texto:segredo:42,tecla:enter,ate:servidores:5", 0,
         {"tela: texto:heroi", "tela: texto:***", "tela: tecla:enter", "tela: roteiro ok"}},
        {true, "ate:entrar,campo:1,texto:segredo:42,tecla:xyz", 1,
         {"tela: FALHOU tecla:xyz: tecla desconhecida", "tela: roteiro FALHOU"}},
    };
    for (const Case& c : cases) {
        ShellFixture fixture;
        const std::string shots = (fixture.dir.path() / "fotos").string();
        std::vector<std::string> args{"--headless", "--demo", "--demo-cs", "--sem-atualizar", "--tela", c.script,
                                      "--shots", shots, "--client-data", fixture.clientData, "--tables",
                                      fixture.tables};
        if (c.manual) args.push_back("--manual");
        const InProcessRun run = runInProcess(args, ProgramSeams{});
        EXPECT_EQ(run.code, c.code) << c.script << "\n" << run.out;
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(run.out, line)) << line << "\n" << run.out;
        EXPECT_EQ(run.out.find("segredo"), std::string::npos) << run.out;
        EXPECT_FALSE(hasLine(run.out, "tela: voar")) << run.out;
    }
    ShellFixture fixture;
    const std::string shots = (fixture.dir.path() / "fotos").string();
    const InProcessRun run = runInProcess({"--headless", "--demo", "--demo-cs", "--sem-atualizar", "--tela",
                                           "ate:personagens,foto:chars", "--shots", shots, "--client-data",
                                           fixture.clientData, "--tables", fixture.tables},
                                          ProgramSeams{});
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(fs::exists(fs::path(shots) / "000-chars.png")) << run.out;
}

// The skill, item, NPC and packet verbs in one demo run: each result with
// its note; the waits nothing answers fail after their limits and fail the
// run.
TEST(ProgramRunTest, ActionScriptItemVerbsInTheDemo) {
    ShellFixture fixture;
    const InProcessRun run =
        runInProcess({"--headless", "--demo", "--sem-atualizar", "--demo-skills", "42,41", "--demo-pos", "140", "134",
                      "--auto",
                      "skillground:0,skillhold:0:1500,loot,drop:451,equip:33:8,falar,shop,pkt:C1000E00,pkt:C2000E00,"
                      "waitstate:0:1,espera:foo:1",
                      "--client-data", fixture.clientData, "--tables", fixture.tables},
                     ProgramSeams{});
    EXPECT_EQ(run.code, 1) << run.out;
    struct Expect {
        const char* step;
        bool ok;
        const char* note;  // the note's start
    } expects[] = {
        // The sample tables give the skill no reach.
        {"skillground:0", false, "skill 42 slot 0 not cast on the ground (SkillUse 11)"},
        {"skillhold:0:1500", true, "skill 42 slot 0 held 1500 ms, top charge "},
        {"loot", true, "inventory "},
        {"drop:451", true, "item 451 from slot "},
        {"equip:33:8", true, "item 33: bag 20 -> equipment 8"},
        {"falar", true, "shop"},
        {"shop", true, "bought shop slot 0: bag "},
        {"pkt:C1000E00", true, "enviado C1000E00 (4 bytes)"},
        {"pkt:C2000E00", false, "quadro inv\xC3\xA1lido (esperado C1 ...)"},
        {"waitstate:0:1", false, "hero states 0x0 (wanted any of 0x0) after 1 s"},
        {"espera:foo:1", false, "sem foo em 1 s"},
    };
    for (const Expect& e : expects) {
        const std::string line = std::string("[auto] step ") + e.step + " -> " + (e.ok ? "ok" : "FAILED") + " (" + e.note;
        EXPECT_TRUE(hasLine(run.out, line)) << line << "\n" << run.out;
    }
}

// A photo of a minute in which an earlier run took one (the counter starts
// at 0 each run) takes the next free number: the earlier photo is kept.
TEST(ProgramRunTest, APhotoNeverReplacesAnEarlierRunsPhoto) {
    ShellFixture fixture;
    const fs::path photos = fixture.dir.path() / "fotos";
    fs::create_directories(photos);
    // The earlier run's photo, of this minute and the next two (a minute
    // may turn over before the key is pressed).
    std::vector<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    for (int minute = 0; minute < 3; ++minute) {
        const std::time_t then = now + 60 * minute;
        std::tm local{};
        localtime_r(&then, &local);
        char name[64];
        std::strftime(name, sizeof name, "Screen(%m_%d-%H_%M)-0000.jpg", &local);
        earlier.push_back(photos / name);
        std::ofstream(earlier.back()) << "foto antiga";
    }
    InProcessRun run;
    {
        const WorkingFolder inPhotos(photos);
        run = runInProcess({"--headless", "--demo", "--duration", "30", "--size", "640x480", "--sem-atualizar",
                            "--auto", "wait:1,sdl:tecla:PrintScreen,wait:1", "--client-data", fixture.clientData,
                            "--tables", fixture.tables},
                           ProgramSeams{});
    }
    ASSERT_EQ(run.code, 0) << run.out;
    std::smatch taken;
    const std::string out = run.out;
    ASSERT_TRUE(std::regex_search(out, taken, std::regex("\\[photo\\] (Screen\\(\\d\\d_\\d\\d-\\d\\d_\\d\\d\\)-0001\\.jpg)")))
        << run.out;
    const std::string written = test::readFile(photos / taken[1].str());
    ASSERT_GT(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xD8");  // a JPEG
    for (const fs::path& file : earlier) EXPECT_EQ(test::readFile(file), "foto antiga") << file;
}

TEST(FrameRules, PhotoNameAndMessage) {
    EXPECT_EQ(screenshotFileName(3, 7, 9, 5, 42), "Screen(03_07-09_05)-0042.jpg");
    EXPECT_EQ(screenshotFileName(12, 31, 23, 59, 10000), "Screen(12_31-23_59)-0000.jpg");
    struct Case {
        const char* templ;
        const char* message;
    } cases[] = {
        {"%s: foto", "a.jpg: foto [Servidor 1 / Heroi]"},
        {"foto sem nome", "foto sem nome [Servidor 1 / Heroi]"},
        {"%", "% [Servidor 1 / Heroi]"},
        {"%s e %s", "a.jpg e %s [Servidor 1 / Heroi]"},
    };
    for (const Case& c : cases) EXPECT_EQ(photoMessage(c.templ, "a.jpg", "Servidor 1", "Heroi"), c.message) << c.templ;
}

TEST(FrameRules, PhotoCounterWrapsBelowTenThousand) {
    const std::pair<int, int> steps[] = {{0, 1}, {41, 42}, {9998, 9999}, {9999, 0}};
    for (const auto& [counter, next] : steps) EXPECT_EQ(nextPhotoCounter(counter), next) << counter;
}

TEST(FrameRules, KeyboardLiftKeepsTheFieldAboveTheKeyboard) {
    // 720 pixels, a keyboard of 40% (288): the margin is 14.4.
    EXPECT_NEAR(keyboardLift(560, 40, 720, 288), 560 + 40 + 14.4 - 432, 0.001);
    EXPECT_EQ(keyboardLift(300, 40, 720, 288), 0.0f);     // bottom plus margin above 432
    EXPECT_NEAR(keyboardLift(20, 700, 720, 288), 20 - 14.4, 0.001);  // never past the top
    EXPECT_EQ(keyboardLift(560, 40, 720, 0), 0.0f);
    EXPECT_NEAR(keyboardLift(400, 50, 300, 100), 400 + 50 + 8 - 200, 0.001);  // the margin is at least 8
}

// The renderer's world follows the game's: a new map loads (and is
// reported), the same map loaded again by the game is handed over quietly,
// and leaving the world keeps what the renderer holds.
TEST(FrameRules, WorldSyncFollowsMapAndRevision) {
    struct Case {
        int map, loaded;
        uint64_t revision, handed;
        WorldSync sync;
    } cases[] = {
        {-1, -1, 0, 0, WorldSync::None},        {0, -1, 1, 0, WorldSync::NewMap},
        {0, 0, 1, 1, WorldSync::None},          {0, 0, 2, 1, WorldSync::SameMapAgain},
        {3, 0, 2, 2, WorldSync::NewMap},        {-1, 3, 2, 2, WorldSync::None},
        {-1, 3, 3, 2, WorldSync::SameMapAgain}, {2, -1, 5, 5, WorldSync::NewMap},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(worldSyncStep(c.map, c.loaded, c.revision, c.handed), c.sync)
            << c.map << " " << c.loaded << " " << c.revision << " " << c.handed;
    }
}

// The photo's chat line names the server: a run straight at a game server
// names it by how it reached it; a connect server's list names it later.
TEST(FrameRules, TheServerNameOfADirectRun) {
    struct Case {
        std::vector<std::string> args;
        const char* name;
    };
    const Case cases[] = {
        {{"--demo"}, "demo"},
        {{"--demo", "--demo-cs"}, ""},
        {{"--gs", "10.1.2.3:55901"}, "10.1.2.3:55901"},
        {{"--cs", "h:44405"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"ovira", "--client-data", "/d"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        LaunchOptions options;
        parseCommandLineWithBase(static_cast<int>(argv.size()), argv.data(), options, "");
        EXPECT_EQ(directServerName(options), c.name) << c.args[0];
    }
}

TEST(FrameRules, SceneBeforeTheWorld) {
    struct Case {
        int state;
        PreWorldScene scene;
    } cases[] = {{0, PreWorldScene::Login},  {2, PreWorldScene::Login},           {5, PreWorldScene::Login},
                 {6, PreWorldScene::CharacterSelect},  {7, PreWorldScene::CharacterSelect}, {8, PreWorldScene::Empty},
                 {9, PreWorldScene::Login}, {10, PreWorldScene::Login}};
    for (const Case& c : cases) EXPECT_EQ(preWorldScene(c.state), c.scene) << c.state;
    // The empty scene's camera: pitch -45 and yaw 41, the rest the camera's own.
    const gfx::Camera camera = preWorldCamera();
    EXPECT_EQ(camera.pitch, -45.0f);
    EXPECT_EQ(camera.yaw, 41.0f);
    EXPECT_EQ(camera.target, (gfx::V3{13000, 13400, 165}));
    EXPECT_EQ(camera.distance, 1720.0f);
    EXPECT_EQ(camera.fov, 30.0f);
    EXPECT_EQ(camera.nearPlane, 100.0f);
    EXPECT_EQ(camera.farPlane, 20000.0f);
}

}  // namespace
}  // namespace ovira::client
