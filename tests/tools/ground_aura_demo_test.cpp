// A weapon lying on the ground in the demo on the sample set: a +11
// excellent blade beside the hero, shot with the improved weapon glow and
// with the level glow. The improved glow tints the blade with its level's
// rim, so the two pictures differ where it lies. Other things lying there
// show what of their models the ground draws.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <utility>

#include "sample_set.h"

namespace ovira {
namespace {

class GroundAuraOnSampleSet : public test::SampleSetSuite {
protected:
    struct GroundRun {
        std::string name, options;
    };
    // Two headless runs on the sample set at once, without the interface,
    // each with its own options, and the "chao" shot each takes a second in
    // (empty, width 0, when a run failed; its report says why).
    static std::pair<test::RunShot, test::RunShot> groundShots(const GroundRun& a, const GroundRun& b) {
        const auto start = [](const GroundRun& r) {
            return std::async(std::launch::async, [r] {
                return runOnSampleSet(r.name, "--size 640x480 --duration 60 --no-ui " + r.options, "wait:1,shot:chao");
            });
        };
        auto first = start(a);
        auto second = start(b);
        const test::ProgramRun firstResult = first.get();
        const test::ProgramRun secondResult = second.get();
        EXPECT_EQ(firstResult.exitCode, 0) << firstResult.out << firstResult.err;
        EXPECT_EQ(secondResult.exitCode, 0) << secondResult.out << secondResult.err;
        return {test::runShot(runFolder(a.name), "chao"), test::runShot(runFolder(b.name), "chao")};
    }
};

TEST_F(GroundAuraOnSampleSet, ABladeOnTheGroundTakesTheImprovedGlow) {
    const auto [improved, level] = groundShots({"chao-melhorado", "--demo-chao 0:3:11:1 --brilho-armas melhorado"},
                                                {"chao-nivel", "--demo-chao 0:3:11:1 --brilho-armas 4217"});
    ASSERT_EQ(improved.width, 640);
    ASSERT_EQ(level.width, 640);

    // The blade lies a tile from the hero, at (296..334, 68..114); the
    // hero's own weapon, held at (300..345, 114..190), glows differently too.
    EXPECT_GT(test::changedPixelsIn(improved, level, 296, 68, 334, 114), 15)
        << "the blade should look different with the improved glow";
    const int everywhere = test::changedPixelsIn(improved, level, 0, 0, 640, 480);
    const int nearHero = test::changedPixelsIn(improved, level, 296, 68, 345, 190);
    EXPECT_EQ(everywhere, nearHero) << "nothing but the blade and the hero's weapon should change";
    // The +11 rim of the sample table is magenta.
    const auto rim = [](int r, int g, int b) { return r > 180 && b > 140 && g < r - 50; };
    EXPECT_GT(test::pixelsIn(improved, 296, 68, 334, 114, rim), 20) << "the blade should take its level's rim";
    EXPECT_EQ(test::pixelsIn(level, 296, 68, 334, 114, rim), 0);
}

// A slate tablet with a bright stone beside it, lying a tile from the hero,
// at +0 and at +5. From +3 on the level glow tints and pulses the slate;
// the stone, drawn additively, keeps the item's own light at every level.
TEST_F(GroundAuraOnSampleSet, ABrightStoneOnTheGroundShinesAlikeAtEveryLevel) {
    // The bloom would spread the slate's tint over its neighbours: it stays
    // off, so that each pixel shows only what lies there.
    const auto [plain, fifth] = groundShots({"vagalume-0", "--bloom 0 --demo-chao 0:475:0"},
                                            {"vagalume-5", "--bloom 0 --demo-chao 0:475:5"});
    ASSERT_EQ(plain.width, 640);
    ASSERT_EQ(fifth.width, 640);

    // The slate lies at (296..318, 68..94), the stone at (318..342, 74..100).
    // The stone's yellow-green light over the brown ground; a dimmed stone
    // would sink back towards the ground's colour.
    const auto lit = [](int r, int g, int b) { return g > 180 && g > b + 60 && r > 120; };
    const int stonePixels = test::pixelsIn(plain, 318, 74, 342, 100, lit);
    EXPECT_GT(stonePixels, 200) << "the bright stone should shine at +0";
    EXPECT_EQ(test::pixelsIn(fifth, 318, 74, 342, 100, lit), stonePixels) << "and as widely at +5";
    EXPECT_EQ(test::changedPixelsIn(plain, fifth, 318, 74, 342, 100), 0) << "the stone should shine alike at +5";
    EXPECT_GT(test::changedPixelsIn(plain, fifth, 296, 68, 318, 94), 40) << "the level glow should tint the slate";
    EXPECT_EQ(test::changedPixelsIn(plain, fifth, 0, 0, 640, 480), test::changedPixelsIn(plain, fifth, 296, 68, 318, 94))
        << "nothing but the slate should change";
}

// A straw mask lying a tile from the hero: its face, hair and helper block
// (a loud blue) belong to whoever would wear it, so on the ground only the
// straw shows, as in its icon.
TEST_F(GroundAuraOnSampleSet, AMaskOnTheGroundShowsOnlyItsStraw) {
    const test::ProgramRun run = runOnSampleSet(
        "mascara", "--size 640x480 --duration 60 --no-ui --bloom 0 --demo-chao 0:476:0", "wait:1,shot:chao");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot shot = test::runShot(runFolder("mascara"), "chao");
    ASSERT_EQ(shot.width, 640);

    // The straw lies at (303..315, 73..89); the hero's head starts below y = 118.
    const auto straw = [](int r, int g, int b) { return r > 120 && r > b + 50 && g > b + 30; };
    const auto blue = [](int r, int g, int b) { return b > 120 && b > r + 80 && b > g + 60; };
    EXPECT_GT(test::pixelsIn(shot, 280, 50, 360, 118, straw), 60) << "the straw should lie in sight";
    EXPECT_EQ(test::pixelsIn(shot, 0, 0, 640, 480, blue), 0) << "no face, hair or helper block on the ground";
}

}  // namespace
}  // namespace ovira
