// The basalt tyrant of the sample set on the basalt waste (map 40), in the
// gothic look: its body is the one whose hands burn with embers that keep to
// them, and at rest it throws both fists up above its head and brings them
// down to its hips. With the fists up the embers burn above its head and
// none are left at the hips; with the fists down, the other way round. Were
// the embers not to follow their hand, those left behind would linger and
// both places would glow in both shots. The same shots show the bar's map
// title cut to the wing's free width with the hero's tile whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TyrantOnSampleSet : public test::SampleSetSuite {};

// The embers' mint glow: green well above red, not below blue.
bool ember(int r, int g, int b) { return g > 150 && g > r + 25 && g >= b; }
// The bar's light text.
bool titleText(int r, int g, int b) { return r + g + b > 300; }

TEST_F(TyrantOnSampleSet, TheEmbersKeepToTheMovingFistsAndTheTitleFitsItsBox) {
    // The tyrant (class 64) comes three tiles from the hero, who steps
    // aside so that it stands clear of the windows; its fists rise and fall
    // every 1.28 s, and the two shots fall in the middle of each half.
    const std::string script = "wait:0.5,mskill:64:0:-1,walk:2:-2,wait:3.3,shot:alto,wait:1.3,shot:baixo";
    const test::ProgramRun run =
        runOnSampleSet("tirano", "--size 640x480 --duration 120 --demo-monsters 0 --interface gotica --demo-map 40 "
                                 "--demo-pos 62 62",
                       script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const fs::path shots = runFolder("tirano");
    const test::RunShot up = test::runShot(shots, "alto");
    const test::RunShot down = test::runShot(shots, "baixo");
    ASSERT_EQ(up.width, 640) << run.out;
    ASSERT_EQ(down.width, 640) << run.out;

    // Above its head (y 20..120) and at its hips (140..240), around x 400.
    const auto aboveHead = [](const test::RunShot& s) { return test::pixelsIn(s, 320, 20, 480, 120, ember); };
    const auto atHips = [](const test::RunShot& s) { return test::pixelsIn(s, 320, 140, 480, 240, ember); };
    EXPECT_GT(aboveHead(up), 1000) << "the raised fists should burn above the head in " << shots;
    EXPECT_LT(atHips(up), 100) << "no embers should stay at the hips the fists left in " << shots;
    EXPECT_GT(atHips(down), 500) << "the lowered fists should burn at the hips in " << shots;
    EXPECT_LT(aboveHead(down), 300) << "no embers should stay above the head the fists left in " << shots;

    // The title "Ermo de Basalto (64, 60)", too wide for its box (x 14..88
    // on the bar's bottom row), takes the wing's free width (4..88, with a
    // margin of 2 inside it): nothing runs out on the left, and its tile
    // reaches the right end.
    for (const test::RunShot* s : {&up, &down}) {
        EXPECT_EQ(test::pixelsIn(*s, 3, 452, 6, 468, titleText), 0) << "the title ran out of its room in " << shots;
        EXPECT_GT(test::pixelsIn(*s, 66, 452, 88, 468, titleText), 5) << "the title's tile in " << shots;
    }
}

}  // namespace
}  // namespace ovira
