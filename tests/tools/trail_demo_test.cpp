// The demo's hero swings a +9 blade: the blade leaves a bright trail and its
// level puts a flare on the hand, where the blade sweeps; and a +7 blade on
// the ground takes the warm shine of its level, where a +0 one stays steel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "content.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

std::string demoArgs(const fs::path& root, const fs::path& shots, const std::string& script, const std::string& extra) {
    return "--demo --sem-atualizar --headless --duration 120 --size 640x480 --client-data '" +
           (root / "Data").string() + "' --tables '" + (root / "tabelas").string() + "' --shots '" + shots.string() +
           "' --no-ui --demo-monsters 0 --auto '" + script + "' " + extra;
}

// Additive white over the scene: the trail's ribbons and the hand's flare;
// the steel of the blade itself stays below it.
bool trailWhite(int r, int g, int b) { return r > 200 && g > 150 && b > 150; }

TEST(TrailDemo, ASwungNineBladeLeavesItsTrailAndGlowWhereItSweeps) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "rastro-golpe";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // Beside the hero, before the swing and early in it.
    const test::ProgramRun run = test::runSampleBinary(
        demoArgs(root.path(), shots, "camera:350:45:30:30:110,wait:1,shot:antes,golpe,wait:0.2,shot:golpe",
                 "--demo-equip 0:4:9"),
        "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot before = test::runShot(shots, "antes");
    const test::RunShot swing = test::runShot(shots, "golpe");
    ASSERT_EQ(before.width, 640) << run.out;
    ASSERT_EQ(swing.width, 640) << run.out;
    // The blade sweeps low across the hero's left-hand side of the picture.
    const int quiet = test::pixelsIn(before, 60, 280, 360, 420, trailWhite);
    const int swept = test::pixelsIn(swing, 60, 280, 360, 420, trailWhite);
    EXPECT_GT(swept, quiet + 2000) << "before the swing " << quiet;
}

TEST(TrailDemo, ADroppedSevenBladeTakesTheShineOfItsLevel) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const char* levels[] = {"0", "7"};
    std::vector<std::future<test::ProgramRun>> results;
    std::vector<fs::path> folders;
    for (const char* level : levels) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / (std::string("rastro-chao-") + level);
        std::error_code ec;
        fs::remove_all(shots, ec);
        folders.push_back(shots);
        // Every frame is built: the shot alone does not show the blade on the
        // ground.
        const std::string args =
            demoArgs(root.path(), shots, "camera:600:-90:35:30:0,wait:1,shot:chao",
                     std::string("--montar-sempre --demo-chao 0:3:") + level);
        results.push_back(
            std::async(std::launch::async, [args] { return test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1"); }));
    }
    std::vector<test::RunShot> shots;
    for (size_t i = 0; i < results.size(); ++i) {
        const test::ProgramRun run = results[i].get();
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        shots.push_back(test::runShot(folders[i], "chao"));
        ASSERT_EQ(shots.back().width, 640) << run.out;
    }
    // The blade lies at the top left, beside the paving.
    const auto steel = [](int r, int, int b) { return r > 140 && b > r + 5; };
    const auto warm = [](int r, int g, int b) { return r > 140 && g > 130 && r > b + 5; };
    EXPECT_GT(test::pixelsIn(shots[0], 100, 45, 200, 100, steel), 300);
    EXPECT_LT(test::pixelsIn(shots[0], 100, 45, 200, 100, warm), 50);
    EXPECT_GT(test::pixelsIn(shots[1], 100, 45, 200, 100, warm), 300);
    EXPECT_LT(test::pixelsIn(shots[1], 100, 45, 200, 100, steel), 50);
}

}  // namespace
}  // namespace ovira
