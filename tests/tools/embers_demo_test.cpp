// The sample set's ember skill (monster skill unit 8) played in the demo:
// embers flung from a beetle fly past the hero and on, and a burst of
// sparks flashes on the hero. Each shows in a shot as light the frame
// before the cast did not have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using EmberShot = test::RunShot;

int shotSum(const EmberShot& s, int x, int y) { return s.at(x, y)[0] + s.at(x, y)[1] + s.at(x, y)[2]; }

// The pixels of a part of the world that grew brighter than in the frame
// before the cast.
int brighterThan(const EmberShot& before, const EmberShot& after, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (shotSum(after, x, y) - shotSum(before, x, y) > 90) ++count;
        }
    }
    return count;
}

// Pixels that turned white: a strong blue that was not there before.
int whitened(const EmberShot& before, const EmberShot& after, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (after.at(x, y)[2] > 170 && after.at(x, y)[2] - before.at(x, y)[2] > 60) ++count;
        }
    }
    return count;
}

TEST(EmberDemo, EmbersFlyPastTheHeroAndSparksBurstOnIt) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "brasas";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const std::string script = "wait:1,shot:antes,mskill:3:8,wait:0.2,shot:um,wait:0.2,shot:dois,wait:0.4,shot:tres";
    const std::string args = "--demo --sem-atualizar --headless --duration 120 --size 640x480 "
                             "--client-data '" + (root.path() / "Data").string() + "' --tables '" +
                             (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --demo-ext 2000 --auto '" + script + "'";
    const test::ProgramRun run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.04");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const EmberShot before = test::runShot(shots, "antes");
    const EmberShot first = test::runShot(shots, "um");
    const EmberShot second = test::runShot(shots, "dois");
    const EmberShot burst = test::runShot(shots, "tres");
    for (const EmberShot* s : {&before, &first, &second, &burst}) ASSERT_EQ(s->width, 640) << run.out;

    // The hero stands at (320, 165), the beetle that casts beyond the
    // plate below it. The first ember glows on the hero while nothing has
    // reached the ground beyond it yet; the next shot finds the ember there.
    const auto onHero = [&before](const EmberShot& s) { return brighterThan(before, s, 280, 100, 360, 215); };
    const auto beyond = [&before](const EmberShot& s) { return brighterThan(before, s, 150, 0, 300, 90); };
    EXPECT_GT(onHero(first), 1000) << "the first ember should glow on the hero in " << shots;
    EXPECT_LT(beyond(first), 300) << "nothing should glow beyond the hero yet in " << shots;
    EXPECT_GT(beyond(second), 1000) << "the ember should have flown on beyond the hero in " << shots;

    // The sparks burst on the hero: white light the orange embers never
    // give.
    EXPECT_LT(whitened(before, first, 260, 80, 380, 215), 50) << shots;
    EXPECT_GT(whitened(before, burst, 260, 80, 380, 215), 200) << "the sparks should burst on the hero in " << shots;
}

}  // namespace
}  // namespace ovira
