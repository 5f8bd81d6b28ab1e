// The sample storm keep (map 18) in a demo run: rain falls in streaks and
// splashes on the flagstones, the keep's spark pillars crackle and its
// lightning strikes (the map effects), and the emerald colossus in front of
// the hero wears the green passes of its boss body. On the first map the
// server's rain starts the rain's loop, which the run log names. The keep's
// first wall group (its spark pillars) falls in the castle event's first
// collapse, also out of the hero's sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class StormDemo : public test::SampleSetSuite {};

// The colossus's passes paint its hide a vivid green no other thing has.
bool vividGreen(int r, int g, int b) { return g >= 120 && g > 5 * r && g > 4 * b; }


bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(StormDemo, RainSparksLightningAndTheColossusPassesOnTheKeep) {
    const std::string data = "--client-data '" + (fs::path(root->path()) / "Data").string() + "' --tables '" +
                             (fs::path(root->path()) / "tabelas").string() + "' ";
    struct Run {
        const char* name;
        std::string options;
        std::string script;
    };
    // The keep with the colossus (class 63) and, to tell its passes from
    // its model, with the ash horn (class 62) of the same model; the first
    // map in the server's rain (weather byte 1F).
    const Run runs[] = {
        {"tempestade", "--demo-map 18 --demo-pos 64 64 --demo-monsters 1 --demo-class 63",
         "wait:3,shot:chuva1,wait:0.3,shot:chuva2"},
        {"tempestade-chifre", "--demo-map 18 --demo-pos 64 64 --demo-monsters 1 --demo-class 62", "wait:3,shot:chuva1"},
        {"chuva-mapa0", "--demo-monsters 0 --demo-clima 1F", "wait:2"},
    };
    std::vector<std::future<test::ProgramRun>> results;
    for (const Run& r : runs) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / r.name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        // Every frame is built: the rain heard follows the rain drawn.
        const std::string args = "--demo --sem-atualizar --headless --montar-sempre --duration 60 --size 640x480 "
                                 "--no-ui --demo-npcs 0 " + data + r.options + " --shots '" + shots.string() +
                                 "' --log '" + (shots / "diario.jsonl").string() + "' --auto '" + r.script + "'";
        results.push_back(std::async(
            std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1"); }));
    }
    std::vector<test::ProgramRun> done;
    for (auto& r : results) done.push_back(r.get());
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i].exitCode, 0) << runs[i].name << done[i].out << done[i].err;

    const fs::path storm = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[0].name;
    const test::RunShot first = test::runShot(storm, "chuva1");
    const test::RunShot second = test::runShot(storm, "chuva2");
    ASSERT_EQ(first.width, 640) << done[0].out;
    ASSERT_EQ(second.width, 640) << done[0].out;
    // The rain moves: a streak, a ring or a drop lights a place of the dark
    // flagstones blue-white in one shot and has left it 0.3 s later, or the
    // other way round; the pillars' crystals stand still.
    int moved = 0;
    for (int y = 0; y < 430; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t* p = first.at(x, y);
            const uint8_t* q = second.at(x, y);
            const int change = (p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2]);
            const uint8_t* lit = change > 0 ? p : q;
            moved += std::abs(change) > 60 && lit[2] >= lit[0] + 10 ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 1000) << "falling rain";

    // The pillars crackle and the lightning strikes: the map effects' sounds
    // and joints.
    const std::vector<std::string> sounds = test::loggedFiles(storm / "diario.jsonl", "som");
    EXPECT_TRUE(has(sounds, "Sound/eElec1.wav") || has(sounds, "Sound/eElec2.wav")) << done[0].out;
    EXPECT_GT(test::lastLoggedCount(test::readFile(storm / "diario.jsonl"), "joints"), 0) << done[0].out;

    // The colossus is green where the ash horn of the same model is not.
    const test::RunShot horn = test::runShot(fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[1].name, "chuva1");
    ASSERT_EQ(horn.width, 640) << done[1].out;
    EXPECT_GT(test::pixelsIn(first, 0, 0, 640, 430, vividGreen), 1000) << "the colossus's passes";
    EXPECT_LT(test::pixelsIn(horn, 0, 0, 640, 430, vividGreen), 50);

    // The rain's loop plays where the server's rain falls on the first map;
    // the keep's rain has no loop of its own.
    const fs::path firstMap = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[2].name;
    EXPECT_TRUE(has(test::loggedFiles(firstMap / "diario.jsonl", "laco"), "Sound/aRain.wav")) << done[2].out;
    EXPECT_FALSE(has(test::loggedFiles(storm / "diario.jsonl", "laco"), "Sound/aRain.wav"));
}

// The placed objects' shown bytes of a shot's frame as text ("--despejo"):
// runs of count x value, "" without the line.
std::string shownObjects(const fs::path& folder, const std::string& shot) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.path().filename().string().ends_with("-" + shot + ".txt")) continue;
        const std::string text = test::readFile(entry.path());
        const size_t at = text.find("\nvisibility ");
        if (at == std::string::npos) return "";
        return text.substr(at + 12, text.find('\n', at + 1) - at - 12);
    }
    return "";
}

// The event starts (9B 05), its timer tells the first stage and then moves
// past it (9B 06), and the first collapse comes (9B 08) while the hero
// stands on the keep's far side, the three spark pillars of the falling
// group out of his view as the countdown runs out. He walks up to them:
// they are gone, as the ground they stood on is walled off.
TEST_F(StormDemo, TheFirstCollapseFellsThePillarsOutOfSightToo) {
    const std::string script = "wait:1,shot:antes,srv:C1049B05,srv:C10A9B06010000002900,wait:0.3,"
                               "srv:C10A9B06010000002800,wait:0.3,srv:C1049B08,wait:3,warp:18:64:64,wait:1,shot:perto";
    const test::ProgramRun run = runOnSampleSet(
        "desabamento-longe", "--size 640x480 --duration 60 --demo-map 18 --demo-pos 64 20 --demo-monsters 0 "
                             "--demo-npcs 0 --despejo", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("desabamento-longe");
    EXPECT_EQ(shownObjects(shots, "antes"), "3x1 2x255") << "the pillars stand, the other two by their own rule";
    EXPECT_EQ(shownObjects(shots, "perto"), "3x0 2x255") << "the pillars fell";
}

}  // namespace
}  // namespace ovira
