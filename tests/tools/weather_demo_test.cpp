// The living scenery of the first map in a demo run: its drifting leaves and
// its birds are there and move between two shots while the hero stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class WeatherDemo : public test::SampleSetSuite {};

// The sample leaf is amber (214, 120..210, 40) under the map's light; the
// hero's golden armour is left out by its place.
bool leafAmber(int r, int g, int b) { return r >= 150 && r - g >= 25 && g >= 80 && b <= 70; }
// The sample birds are dark against the grass.
bool birdDark(int r, int g, int b) { return r < 70 && g < 70 && b < 70; }

// Pixels that pass the test in one shot and not at the same place in the
// other, over the rectangle, the hero's box left out.
int movedPixels(const test::RunShot& a, const test::RunShot& b, int x0, int y0, int x1, int y1,
                bool (*test)(int, int, int)) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (x >= 270 && x < 370 && y >= 100 && y < 230) continue;
            n += a.is(x, y, test) != b.is(x, y, test) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(WeatherDemo, LeavesDriftAndBirdsFlyOverTheFirstMap) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "clima";
    std::error_code ec;
    fs::remove_all(shots, ec);
    const std::string args = "--demo --sem-atualizar --headless --duration 60 --size 640x480 "
                             "--no-ui --demo-monsters 0 --client-data '" + (fs::path(root->path()) / "Data").string() +
                             "' --tables '" + (fs::path(root->path()) / "tabelas").string() + "' --shots '" +
                             shots.string() + "' --auto 'wait:4,shot:antes,wait:0.5,shot:depois'";
    const test::ProgramRun run = test::runSampleBinary(args, "");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot before = test::runShot(shots, "antes");
    const test::RunShot after = test::runShot(shots, "depois");
    ASSERT_EQ(before.width, 640) << run.out;
    ASSERT_EQ(after.width, 640) << run.out;

    // Amber stands still in the picture too (the hero's armour, specks of
    // the ground): only what moved between the shots is counted. Without
    // leaves nothing amber moves; without birds some 60 dark pixels change.
    const int leavesMoved = movedPixels(before, after, 0, 0, 640, 480, leafAmber);
    const int birdsMoved = movedPixels(before, after, 0, 0, 640, 480, birdDark);
    EXPECT_GE(leavesMoved, 80) << "drifting leaves";
    EXPECT_GE(birdsMoved, 150) << "flying birds";
}

}  // namespace
}  // namespace ovira
