// A weapon lying on the ground in the demo on the sample set: a +11
// excellent blade beside the hero, shot with the improved weapon glow and
// with the level glow. The improved glow tints the blade with its level's
// rim, so the two pictures differ where it lies.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "demo_amostra.h"

namespace ovira {
namespace {

class GroundAuraOnSampleSet : public test::SampleSetSuite {};

TEST_F(GroundAuraOnSampleSet, ABladeOnTheGroundTakesTheImprovedGlow) {
    const auto start = [](const std::string& name, const std::string& glow) {
        return std::async(std::launch::async, [name, glow] {
            return runOnSampleSet(name, "--size 640x480 --duration 60 --no-ui --demo-chao 0:3:11:1 --brilho-armas " + glow,
                                  "wait:1,shot:chao");
        });
    };
    auto improvedRun = start("chao-melhorado", "melhorado");
    auto levelRun = start("chao-nivel", "4217");
    const test::ProgramRun improvedResult = improvedRun.get();
    const test::ProgramRun levelResult = levelRun.get();
    ASSERT_EQ(improvedResult.exitCode, 0) << improvedResult.out << improvedResult.err;
    ASSERT_EQ(levelResult.exitCode, 0) << levelResult.out << levelResult.err;
    const test::RunShot improved = test::runShot(runFolder("chao-melhorado"), "chao");
    const test::RunShot level = test::runShot(runFolder("chao-nivel"), "chao");
    ASSERT_EQ(improved.width, 640) << improvedResult.out;
    ASSERT_EQ(level.width, 640) << levelResult.out;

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

}  // namespace
}  // namespace ovira
