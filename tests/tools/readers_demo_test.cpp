// The program on the sample set reads every table and file kind the set
// holds: its start-up report names each table with its count, from the
// tables folder and from the tables package alike; and the runs show what
// the tables give: a gate into the basalt waste (a map of plain terrain
// files lit by a run-length picture, with its title from the map titles)
// and one that refuses the hero, the cape of the canvas jacket swinging
// as the hero walks, the companions and the extension blade and creature,
// the classic bar's orbs and the shop's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/classic_tables.h"
#include "data/items.h"
#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ReadersOnSampleSet : public test::SampleSetSuite {};

fs::path outputOf(const std::string& name) { return fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name; }

// A headless demo run on the sample set, the tables given as a folder or as
// the package beside it; its shots and files go to a folder of its name.
std::future<test::ProgramRun> startRun(const fs::path& root, const std::string& name, const std::string& args,
                                       bool package = false) {
    const fs::path folder = outputOf(name);
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const std::string tables = (root / (package ? "tabelas.mpk" : "tabelas")).string();
    const std::string line = "--demo --sem-atualizar --headless --size 640x480 --client-data '" +
                             (root / "Data").string() + "' --tables '" + tables + "' --shots '" + folder.string() +
                             "' --log '" + (folder / "diario.jsonl").string() + "' " + args;
    return std::async(std::launch::async,
                      [line] { return test::runSampleBinary(line, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1"); });
}

// Every step of the script ended ok: the RESULT line holds as many ok
// steps as the script has steps, and none that failed.
void expectStepsOk(const std::string& script, const test::ProgramRun& run) {
    const size_t steps = static_cast<size_t>(std::count(script.begin(), script.end(), ',')) + 1;
    const size_t at = run.out.find("\nRESULT ");
    ASSERT_NE(at, std::string::npos) << "no RESULT line:\n" << run.out << run.err;
    const std::string result = run.out.substr(at, run.out.find('\n', at + 1) - at);
    size_t ok = 0;
    for (size_t p = result.find("\"ok\":true"); p != std::string::npos; p = result.find("\"ok\":true", p + 1)) ++ok;
    EXPECT_EQ(ok, steps) << result;
    EXPECT_EQ(result.find("\"ok\":false"), std::string::npos) << result;
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

// Nothing the run looked for was missing from the set: no model, texture or
// table, and every sound the game asked for is a file of the set.
void expectNothingMissing(const fs::path& root, const std::string& name, const test::ProgramRun& run) {
    EXPECT_EQ(run.out.find("missing:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not found"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("not found"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("RENDER texturesMissing=0 modelsMissing=0 "), std::string::npos) << run.out;
    const std::string log = test::readFile(outputOf(name) / "diario.jsonl");
    const std::string key = "\"file\":\"";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const size_t begin = at + key.size();
        const std::string sound = log.substr(begin, log.find('"', begin) - begin);
        EXPECT_TRUE(fs::exists(root / "Data" / sound)) << name << " asked for " << sound;
    }
}

// The number a report line gives, by a pattern whose group 1 is the count;
// -1 when the report has no such line.
long countIn(const std::string& out, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(out, m, std::regex(pattern)) ? std::stol(m[1].str()) : -1;
}

// ---- The start-up report ----

// One line per table: its pattern (group 1 the count) and the count the
// sample set gives it; -1 when any count above zero will do (tables the
// rest of the set grows).
struct ReportLine {
    const char* pattern;
    long count;
};
const ReportLine kReport[] = {
    // The catalog's tables.
    {"actor_models\\.txt: (\\d+) modelos", -1},
    {"slot_models\\.txt: (\\d+) modelos", -1},
    {"skill_models\\.txt: (\\d+) modelos", -1},
    {"npc_classes_ext\\.txt: (\\d+) classes", -1},
    {"actor_models_ext\\.txt: (\\d+) modelos", 1},
    {"item_ids_ext\\.txt: (\\d+) itens", 5},
    {"item_cloths_y14\\.txt: (\\d+) itens", 1},
    {"item_meshes_y14\\.txt: (\\d+) modelos", 1},
    {"item_stats_ext\\.txt: (\\d+) itens, 2 conjuntos, 0 tipos de conjunto", 5},
    {"pets_y14\\.txt: (\\d+) itens", 1},
    {"item_glow_ext\\.txt: (\\d+) itens", 2},
    {"monster_skill_fx\\.txt: (\\d+) unidades", -1},
    {"item_models_rv\\.txt: (\\d+) modelos", 3},
    // The classic record tables and the later edition's.
    {"item\\.bmd: (\\d+) records, checksum ok", 512},
    {"ItemSetType/ItemSetOption\\.bmd: (\\d+) / \\d+ records, checksum ok", 512},
    {"Text\\.bmd: (\\d+) texts\\n", -1},
    {"movereq\\.bmd: (\\d+) destinations", 4},
    {"Gate\\.bmd: (\\d+) gates", 2},
    {"Skill\\.bmd: (\\d+) skills, checksum ok\\n", -1},
    {"perfil y14: (\\d+) itens \\(item_por\\.bmd\\), 11 skills \\(skill_por\\.txt\\)", 7},
    {"Filter\\.bmd: (\\d+) words", -1},
    {"FilterName\\.bmd: (\\d+) words", -1},
    {"Quest\\.bmd: (\\d+) quests", -1},
    {"Dialog\\.bmd: (\\d+) entries", -1},
    {"Slide\\.bmd: 30 s, (\\d+)/0/0 tips", -1},
    {"NpcName\\(Chs\\)\\.txt: (\\d+) names", -1},
    {"gate-y14\\.txt: (\\d+) port\xC3\xB5" "es \\(5 de entrada\\), 0 linhas ignoradas", 63},
    {"movereq-y14\\.txt: (\\d+) destinos", 4},
    {"Monster-y14\\.txt: (\\d+) monstros", -1},
    {"pt-br: (\\d+) texts", -1},
    {"monster_sounds\\.txt: (\\d+) monstros", -1},
    {"chaos_recipes_y14\\.txt: (\\d+) receitas", -1},
    // Every rate the file sets, none of them the built-in one.
    {"chaos_rates_y14\\.txt: taxas (55) 52 47 44 12 8 80 81 66 88 86 58 57", 55},
};

TEST_F(ReadersOnSampleSet, TheStartReportNamesEveryTableWithItsCountFromTheFolderAndFromThePackage) {
    const std::string args = "--duration 120 --auto 'wait:0.2'";
    std::future<test::ProgramRun> folder = startRun(root->path(), "leitores-pasta", args);
    std::future<test::ProgramRun> package = startRun(root->path(), "leitores-pacote", args, true);
    const test::ProgramRun runs[] = {folder.get(), package.get()};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "tables folder" : "tables package");
        const test::ProgramRun& run = runs[i];
        expectStepsOk("wait:0.2", run);
        for (const ReportLine& line : kReport) {
            const long count = countIn(run.out, line.pattern);
            if (line.count < 0) {
                EXPECT_GT(count, 0) << line.pattern << "\n" << run.out;
            } else {
                EXPECT_EQ(count, line.count) << line.pattern << "\n" << run.out;
            }
        }
        // The monster table holds every sample monster and the golem.
        EXPECT_GE(countIn(run.out, "Monster-y14\\.txt: (\\d+) monstros"), 9) << run.out;
        EXPECT_NE(run.out.find("world: map 0 dir World1 "), std::string::npos) << run.out;
        expectNothingMissing(root->path(), i == 0 ? "leitores-pasta" : "leitores-pacote", run);
        // No table of the set is reported absent, whichever way it is read.
        for (const char* table : {"gate-y14", "movereq-y14", "item_", "actor_models", "Monster-y14", "chaos_",
                                  "pets_y14", "monster_"}) {
            EXPECT_EQ(run.err.find(std::string(table)), std::string::npos) << table << "\n" << run.err;
        }
    }
}

// ---- Gates, the plain map and the map titles ----

bool noticeBlue(const uint8_t* c) { return c[2] > c[0] + 25 && c[2] > 40 && c[0] < 80; }
bool refusalRed(const uint8_t* c) { return c[0] > 180 && c[1] < 100 && c[2] < 100; }

// The rightmost column of the notices' blue text (top left of the screen).
int noticeRight(const test::RunShot& shot) {
    int right = -1;
    for (int y = 8; y < 30; ++y)
        for (int x = 0; x < 320; ++x)
            if (noticeBlue(shot.at(x, y))) right = std::max(right, x);
    return right;
}

// South of the hero's start, gate 2 takes anyone to map 40 and gate 4 asks
// for level 400 of the level-100 hero. The demo server answers the gate as a
// game server does: the warp to the middle of gate 3's area on map 40.
TEST_F(ReadersOnSampleSet, AGateTakesTheHeroToTheBasaltWasteAndAnotherRefusesIt) {
    const fs::path trace = outputOf("portoes") / "rastro.json";
    const std::string script =
        "wait:1,shot:antes,walkto:127:150,waitmap:40:1,shot:ermo,"
        "warp:0:133:148,walkto:133:150,wait:0.3,shot:recusa";
    std::future<test::ProgramRun> started = startRun(
        root->path(), "portoes", "--duration 120 --trace '" + trace.string() + "' --auto '" + script + "'");
    const test::ProgramRun run = started.get();
    expectStepsOk(script, run);
    expectNothingMissing(root->path(), "portoes", run);
    EXPECT_NE(run.out.find("map 40 at 62,62"), std::string::npos) << "the middle of the arrival area\n" << run.out;

    // One gate request, for gate 2 (C1 06 1C, gate 2 as u16); gate 4 only
    // printed its refusal.
    const std::string traced = test::readFile(trace);
    size_t requests = 0;
    for (size_t at = traced.find("c1061c"); at != std::string::npos; at = traced.find("c1061c", at + 1)) ++requests;
    EXPECT_EQ(requests, 1u) << traced;
    EXPECT_NE(traced.find("E c1061c020000"), std::string::npos) << traced;

    // The waste's plain terrain files and its run-length light map loaded:
    // all six columns placed, the light usable.
    EXPECT_NE(run.out.find("world: map 40 dir World41 objects 6 placed 6 height 1 light 1"), std::string::npos)
        << run.out;

    // Its title comes from the map titles: "Bem-vindo a Ermo de Basalto"
    // reaches further right than the fallback "Bem-vindo a Mapa 40" (about
    // 95 pixels) could.
    const test::RunShot before = test::runShot(outputOf("portoes"), "antes");
    const test::RunShot waste = test::runShot(outputOf("portoes"), "ermo");
    const test::RunShot refused = test::runShot(outputOf("portoes"), "recusa");
    for (const test::RunShot* s : {&before, &waste, &refused}) ASSERT_EQ(s->width, 640) << run.out;
    EXPECT_GT(noticeRight(waste), 120) << "the welcome should name the waste by its title";

    // The refusal's red line shows under the notices.
    EXPECT_EQ(test::pixelsIn(before, 0, 0, 320, 120, [](int r, int g, int b) { return r > 180 && g < 100 && b < 100; }),
              0);
    int red = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) red += refusalRed(refused.at(x, y)) ? 1 : 0;
    EXPECT_GT(red, 100) << "the refused gate should print its line";
}

// East of them the sky gate 62 refuses the hero, who has no wings; the warp
// puts him in it, where he stays. Its line comes once per pause of the
// gates (50 steps, 2 s), and does not fill the system log at every step:
// the warp's step ends 2.5 s after the arrival, and the log's rows at the
// top left (the frame as text) hold the line twice 3 s after it, three
// times 5 s after it.
TEST_F(ReadersOnSampleSet, TheSkyGatesRefusalComesOncePerPauseWhileTheHeroStandsInIt) {
    const std::string script = "wait:1,warp:0:139:150,wait:0.5,shot:duas,wait:2,shot:tres";
    const test::ProgramRun run =
        startRun(root->path(), "portal-ceu", "--duration 120 --demo-monsters 0 --despejo --auto '" + script + "'")
            .get();
    expectStepsOk(script, run);
    // The system rows (their bands at the left edge) and the red letters
    // of the gates' lines in them.
    const auto rows = [](const std::string& shot) {
        std::istringstream frame(test::runShotText(outputOf("portal-ceu"), shot));
        int bands = 0, letters = 0;
        for (std::string line; std::getline(frame, line);) {
            if (line.starts_with("quad white 0 ") && line.ends_with(" 96000000")) ++bands;
            if (line.starts_with("quad font ") && line.ends_with(" FF001EFF")) ++letters;
        }
        return std::make_pair(bands, letters);
    };
    const auto [twoRows, twoLetters] = rows("duas");
    const auto [threeRows, threeLetters] = rows("tres");
    EXPECT_EQ(twoRows, 2) << run.out;
    EXPECT_EQ(threeRows, 3);
    // "S\xC3\xB3 se chega l\xC3\xA1 com grifo ou asas.", each time the same.
    EXPECT_GT(twoLetters, 40);
    EXPECT_EQ(threeLetters * 2, twoLetters * 3) << "the same line once more";
}

// How long a step of a run's script took, from its RESULT record; -1 when
// the record is not there.
double stepSeconds(const std::string& out, const std::string& step) {
    const size_t at = out.find("{\"step\":\"" + step + "\"");
    if (at == std::string::npos) return -1;
    const size_t begin = out.find("\"begin\":", at), end = out.find("\"end\":", at);
    if (begin == std::string::npos || end == std::string::npos) return -1;
    return std::atof(out.c_str() + end + 6) - std::atof(out.c_str() + begin + 8);
}

// West of them gate 6 leads nowhere: no server answers it. The hero it took
// is held for the 5 s the warp is waited for, then let go with a line, and
// walks out of it; a return to the character list while it is held leaves
// no hold in the new world, whose hero walks off.
TEST_F(ReadersOnSampleSet, AGateThatNobodyAnswersLetsTheHeroGoWithALine) {
    const std::string onGate = "wait:1,warp:0:121:147,walkto:118:150,wait:0.5,";
    const std::string script = onGate + "shot:preso,wait:5,shot:solto,walk:3:0";
    const std::string back = onGate + "pkt:C104F10201,wait:1.5,walk:3:0";
    std::future<test::ProgramRun> held = startRun(root->path(), "portal-mudo", "--duration 120 --auto '" + script + "'");
    std::future<test::ProgramRun> returned =
        startRun(root->path(), "portal-volta", "--duration 120 --auto '" + back + "'");
    const test::ProgramRun run = held.get();
    const test::ProgramRun again = returned.get();
    for (const test::ProgramRun* r : {&run, &again}) {
        ASSERT_EQ(r->exitCode, 0) << r->out << r->err;
        EXPECT_EQ(r->out.find("\"ok\":false"), std::string::npos) << r->out;
    }
    // Let go, the hero walks out of the gate at once: it does not take the
    // gate it stands in again.
    const double walkOut = stepSeconds(run.out, "walk:3:0");
    EXPECT_GT(walkOut, 0) << run.out;
    EXPECT_LT(walkOut, 3) << run.out;
    // The gate's red line shows only once the wait is over.
    const auto redIn = [](const test::RunShot& shot) {
        int red = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 320; ++x) red += refusalRed(shot.at(x, y)) ? 1 : 0;
        return red;
    };
    const test::RunShot waiting = test::runShot(outputOf("portal-mudo"), "preso");
    const test::RunShot free = test::runShot(outputOf("portal-mudo"), "solto");
    ASSERT_EQ(waiting.width, 640) << run.out;
    ASSERT_EQ(free.width, 640) << run.out;
    EXPECT_EQ(redIn(waiting), 0);
    EXPECT_GT(redIn(free), 100) << "the line that the gate did not answer";
    // After the return the walk ends: it would never while the old world's
    // hold lasted (back in the gate, the hero waits its 5 s at most).
    const double walkOff = stepSeconds(again.out, "walk:3:0");
    EXPECT_GT(walkOff, 0) << again.out;
    EXPECT_LT(walkOff, 8) << again.out;
}

// The sample maps' titles: the game's texts name the maps up to 32 (map 0
// by text 30, the grove's maps 11..17 by 56, the sea's 24..29 by 58, the
// castle by 669), which the arrival banners' names match; the map titles
// file names the basalt waste, map 40.
TEST_F(ReadersOnSampleSet, TheSampleMapsHaveTheirTitles) {
    const std::string bytes = test::readFile(root->path() / "Data" / "Local" / "Text.bmd");
    std::vector<std::string> texts;
    ASSERT_TRUE(data::readTextBmd(std::vector<uint8_t>(bytes.begin(), bytes.end()), texts).ok);
    ASSERT_GT(texts.size(), 669u);
    EXPECT_EQ(texts[30], "Valmora");
    EXPECT_EQ(texts[56], "Cidadela");
    EXPECT_EQ(texts[57], "Torre da Tormenta");  // the storm keep, whose arrival picture reads TORMENTA
    EXPECT_EQ(texts[58], "Revavo");
    EXPECT_EQ(texts[669], "Valmar");
    const std::string titles = test::readFile(root->path() / "Data" / "Customs" / "MapNames.ini");
    EXPECT_NE(titles.find("[MapTitles]\r\n"), std::string::npos);
    EXPECT_NE(titles.find("\n40=Ermo de Basalto\r\n"), std::string::npos);
}

// The sample world's blessing jewel (item 461) carries the name every
// window gives it, so the pickup line, its tooltip and its label on the
// ground read as the chaos machine and the mixing windows do.
TEST_F(ReadersOnSampleSet, TheBlessingJewelIsNamedAsTheWindowsNameIt) {
    const std::string bytes = test::readFile(root->path() / "Data" / "Local" / "Por" / "item_por.bmd");
    std::vector<data::PorItemRow> rows;
    std::string error;
    ASSERT_TRUE(data::readItemPor(std::vector<uint8_t>(bytes.begin(), bytes.end()), rows, &error)) << error;
    const auto jewel = std::find_if(rows.begin(), rows.end(), [](const data::PorItemRow& r) { return r.code == 461; });
    ASSERT_NE(jewel, rows.end());
    EXPECT_EQ(jewel->thirdText, "Joia da B\xC3\xAAn\xC3\xA7\xC3\xA3o");
}

// ---- The cape ----

bool heroSaffron(const uint8_t* c) { return c[0] > 110 && c[1] > 0.6 * c[0] && c[2] < 0.45 * c[0]; }

struct CapeInShot {
    int pixels = 0;
    double dx = 0, dy = 0;  // the cape's middle from the hero's canvas
};

// The cape's pixels around the hero (the middle of the upper view) and
// where they lie from the hero's own.
CapeInShot capeIn(const test::RunShot& s) {
    long cx = 0, cy = 0, hx = 0, hy = 0, hero = 0;
    CapeInShot out;
    for (int y = 0; y < s.height * 6 / 10; ++y) {
        for (int x = s.width * 3 / 10; x < s.width * 7 / 10; ++x) {
            if (s.is(x, y, test::capeSlate)) {
                ++out.pixels;
                cx += x;
                cy += y;
            } else if (heroSaffron(s.at(x, y))) {
                ++hero;
                hx += x;
                hy += y;
            }
        }
    }
    if (out.pixels && hero) {
        out.dx = static_cast<double>(cx) / out.pixels - static_cast<double>(hx) / static_cast<double>(hero);
        out.dy = static_cast<double>(cy) / out.pixels - static_cast<double>(hy) / static_cast<double>(hero);
    }
    return out;
}

// How far the cape's middle wanders over the shots: the larger of its
// ranges across and down the picture.
double capeSway(const std::vector<CapeInShot>& shots) {
    double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
    for (const CapeInShot& c : shots) {
        lowX = std::min(lowX, c.dx);
        highX = std::max(highX, c.dx);
        lowY = std::min(lowY, c.dy);
        highY = std::max(highY, c.dy);
    }
    return std::max(highX - lowX, highY - lowY);
}

// The begin and end of a step on the RESULT line.
std::pair<double, double> stepTimes(const std::string& out, const std::string& step) {
    std::smatch m;
    const std::regex times("\\{\"step\":\"" + step + "\",\"ok\":true,\"begin\":([0-9.]+),\"end\":([0-9.]+)");
    if (!std::regex_search(out, m, times)) return {-1, -1};
    return {std::stod(m[1].str()), std::stod(m[2].str())};
}

// The shots taken every fifth of a second, by the whole second their name
// gives ("NNN-tS.png").
std::vector<std::pair<int, fs::path>> timedShots(const fs::path& folder) {
    std::vector<std::pair<int, fs::path>> shots;
    const std::regex name("[0-9]+-t([0-9]+)\\.png");
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) shots.emplace_back(std::stoi(m[1].str()), entry.path());
    }
    std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return shots;
}

// The default hero wears the canvas jacket, and the cloth table hangs a
// slate cape from its cape bone: on the hero's back in every shot, still
// but for a little wind while it stands, swinging as it walks. The same run
// reads the start items as a real server sends them: the +3 blade whole at
// 43 of 43, the flasks a stack of 40, no more than the sample flask holds.
TEST_F(ReadersOnSampleSet, TheDefaultHerosCapeSwingsAsItWalks) {
    const std::string script = "wait:4.2,walkto:130:146,durabilidade:0:43,durabilidade:12:40";
    // Every frame is built: the cloth moves as it is drawn.
    std::future<test::ProgramRun> started =
        startRun(root->path(), "capa-padrao",
                 "--montar-sempre --duration 120 --no-ui --shot-every 0.2 --auto '" + script + "'");
    const test::ProgramRun run = started.get();
    expectStepsOk(script, run);
    expectNothingMissing(root->path(), "capa-padrao", run);
    const auto [walkBegin, walkEnd] = stepTimes(run.out, "walkto:130:146");
    ASSERT_GT(walkEnd, walkBegin + 2) << run.out;

    // Standing after the cape has settled (seconds 2 and 3), and walking
    // (the whole seconds inside the walk).
    std::vector<CapeInShot> standing, walking;
    for (const auto& [second, path] : timedShots(outputOf("capa-padrao"))) {
        const bool stands = second >= 2 && second <= 3;
        const bool walks = second > walkBegin && second + 1 < walkEnd;
        if (!stands && !walks) continue;
        const test::RunShot shot = test::readShot(path);
        ASSERT_EQ(shot.width, 640) << path;
        const CapeInShot cape = capeIn(shot);
        EXPECT_GT(cape.pixels, 200) << path << ": the cape should hang on the hero";
        (stands ? standing : walking).push_back(cape);
    }
    ASSERT_GE(standing.size(), 5u);
    ASSERT_GE(walking.size(), 5u);
    const double still = capeSway(standing), swing = capeSway(walking);
    EXPECT_GT(swing, 8.0) << "the cape should swing as the hero walks";
    EXPECT_GT(swing, still) << "more than in the wind alone: " << swing << " against " << still;
}

// ---- Companions, extension items and the extension creature ----

bool chestnut(const uint8_t* c) { return c[0] > 170 && c[1] > 70 && c[1] < 120 && c[2] < 55; }
// The violet edge drawn added to what lies behind it: nearly white, with
// less green than red and blue.
bool eclipseEdge(const uint8_t* c) { return c[0] > 230 && c[2] > 230 && c[1] + 30 < c[0]; }
bool golemJade(const uint8_t* c) { return c[1] > 95 && c[2] > 75 && c[0] < 70 && c[1] > c[2]; }

// The steed (item 420, named by the later edition's rows) carries the hero
// and the eclipse blade (extension item 3000 at +9: model path, size and
// glow from the extension tables, its edge drawn bright by the mesh table)
// is in its hand, seen from close behind the hero; the golem of the
// extension actor table stands by. The same start without them shows none
// of their colours.
TEST_F(ReadersOnSampleSet, TheSteedTheExtensionBladeAndTheGolemShow) {
    const std::string script = "wait:1.5,shot:vista,camera:450:-90:20:30:110,shot:perto";
    std::future<test::ProgramRun> with =
        startRun(root->path(), "extensoes", "--duration 60 --no-ui --demo-equip 8:420,0:3000:9 --demo-class 150 "
                                            "--demo-monsters 1 --auto '" + script + "'");
    std::future<test::ProgramRun> without =
        startRun(root->path(), "extensoes-sem", "--duration 60 --no-ui --demo-monsters 1 --auto '" + script + "'");
    const test::ProgramRun runs[] = {with.get(), without.get()};
    const char* names[] = {"extensoes", "extensoes-sem"};
    std::vector<test::RunShot> shots, close;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        expectStepsOk(script, runs[i]);
        expectNothingMissing(root->path(), names[i], runs[i]);
        shots.push_back(test::runShot(outputOf(names[i]), "vista"));
        close.push_back(test::runShot(outputOf(names[i]), "perto"));
        ASSERT_EQ(shots.back().width, 640) << runs[i].out;
        ASSERT_EQ(close.back().width, 640) << runs[i].out;
    }
    const auto count = [](const test::RunShot& s, bool (*colour)(const uint8_t*)) {
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) n += colour(s.at(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(shots[0], chestnut), 300) << "the steed should carry the hero";
    EXPECT_GT(count(close[0], eclipseEdge), 100) << "the eclipse blade should be in the hero's hand";
    EXPECT_GT(count(shots[0], golemJade), 300) << "the golem should stand by";
    EXPECT_EQ(count(shots[1], chestnut), 0);
    EXPECT_EQ(count(close[1], eclipseEdge), 0);
    EXPECT_EQ(count(shots[1], golemJade), 0);
}

// The hero's actions in every shot of a run, as its frames as text give them.
std::set<int32_t> heroActions(const fs::path& folder) {
    static const std::regex hero("^model Player/\\S+ key \\d+ hero .* action (\\d+) ");
    std::set<int32_t> actions;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".txt") continue;
        std::istringstream in(test::readFile(entry.path()));
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, hero)) actions.insert(std::stoi(m[1]));
    }
    return actions;
}

// The eclipse blade (extension item 3000, its entry group 0 index 20) is
// fought with as the classic sword 20: the same stance and sword blows
// (35, 36) through a kill, never the bare-hand blow (34) or the unarmed
// stance (1) the hero once took with it in his hand.
TEST_F(ReadersOnSampleSet, AnExtensionBladeIsFoughtWithAsTheClassicSwordOfItsEntry) {
    const std::string script = "kill:1";
    const std::string args = "--duration 60 --no-ui --despejo --shot-every 0.1 --demo-monsters 1 --auto '" + script + "'";
    std::future<test::ProgramRun> classic = startRun(root->path(), "espada-classica", args + " --demo-equip 0:20");
    std::future<test::ProgramRun> eclipse = startRun(root->path(), "espada-eclipse", args + " --demo-equip 0:3000");
    const test::ProgramRun runs[] = {classic.get(), eclipse.get()};
    const char* names[] = {"espada-classica", "espada-eclipse"};
    std::set<int32_t> actions[2];
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        expectStepsOk(script, runs[i]);
        actions[i] = heroActions(outputOf(names[i]));
        EXPECT_TRUE(actions[i].count(35) || actions[i].count(36)) << "a sword blow";
        EXPECT_EQ(actions[i].count(34), 0u) << "no bare-hand blow";
        EXPECT_EQ(actions[i].count(1), 0u) << "no unarmed stance";
    }
    EXPECT_EQ(actions[0], actions[1]);
}

// The dusk blade (extension item 3002) borrows the glow of the candle blade,
// whose second mesh the item glow table burns bright; the dusk blade's own
// second mesh, its blue blade, is drawn as it is, not added over the ground.
// Its blue, lit or in the shade, with nothing of the body's or the grass's
// colours that a blade added over them would take on.
bool duskBlue(int r, int g, int b) { return r < 40 && g < 50 && b > r + 30 && b > g + 20; }

TEST_F(ReadersOnSampleSet, ABladeThatBorrowsAGlowKeepsItsOwnMeshesUnlit) {
    const std::string script = "wait:1.5,camera:450:-90:20:30:110,shot:perto";
    const test::ProgramRun run =
        startRun(root->path(), "crepusculo", "--duration 60 --no-ui --demo-equip 0:3002:0 --auto '" + script + "'").get();
    expectStepsOk(script, run);
    expectNothingMissing(root->path(), "crepusculo", run);
    const test::RunShot close = test::runShot(outputOf("crepusculo"), "perto");
    ASSERT_EQ(close.width, 640) << run.out;
    // The blade rides on the hero's back, right of his head (340..385, 85..210).
    EXPECT_GT(test::pixelsIn(close, 340, 85, 385, 210, duskBlue), 300)
        << "the dusk blade's blade should show its own blue, not lit over the hero";
}

// ---- The classic bar and the shop ----

// With half its life and mana the classic bar's orbs are half full: a round
// red ball cut across its middle, dark glass above, the bar's wood in the
// corners of the orb's square. The NPC shop's buy and sell buttons carry a
// gold coin and a light arrow.
TEST_F(ReadersOnSampleSet, TheClassicBarsOrbsAreRoundAndTheShopsButtonsShowWhatTheyDo) {
    const std::string script =
        "wait:1,open:iface-classica,open:recursos-metade,janela:1,wait:0.5,mouse:600:40,wait:0.3,shot:barra";
    std::future<test::ProgramRun> started =
        startRun(root->path(), "barra-orbes", "--duration 60 --auto '" + script + "'");
    const test::ProgramRun run = started.get();
    expectStepsOk(script, run);
    expectNothingMissing(root->path(), "barra-orbes", run);
    const test::RunShot bar = test::runShot(outputOf("barra-orbes"), "barra");
    ASSERT_EQ(bar.width, 640) << run.out;

    // The life orb fills 97..150 x 432..480; half of it is 456..480.
    const auto red = [](int r, int g, int b) { return r > 150 && g < 70 && b < 70; };
    const auto dark = [](int r, int g, int b) { return r + g + b < 110; };
    EXPECT_GT(test::pixelsIn(bar, 112, 462, 136, 476, red), 250) << "the life in the lower half of the orb";
    EXPECT_EQ(test::pixelsIn(bar, 97, 474, 103, 480, red), 0) << "the orb is round: wood in its corner";
    EXPECT_EQ(test::pixelsIn(bar, 144, 474, 150, 480, red), 0) << "the orb is round: wood in its corner";
    EXPECT_GT(test::pixelsIn(bar, 112, 436, 136, 450, dark), 250) << "empty glass above the life";
    EXPECT_EQ(test::pixelsIn(bar, 112, 436, 136, 450, red), 0);

    // The shop's footer, below its grid.
    const auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
    const auto ink = [](int r, int g, int b) { return r > 220 && g > 210 && b > 170; };
    EXPECT_GT(test::pixelsIn(bar, 260, 300, 480, 400, gold), 30) << "the coins of the buy and sell buttons";
    EXPECT_GT(test::pixelsIn(bar, 260, 300, 480, 400, ink), 20) << "their arrows";
}

}  // namespace
}  // namespace ovira
