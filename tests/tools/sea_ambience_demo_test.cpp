// The sea map of the sample set is one of the maps whose ambience drops
// stones around the hero: every spot drawn for a stone shows a small cold
// flare over the water, in a short demo run whose shots are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class SeaAmbienceOnSampleSet : public test::SampleSetSuite {};

TEST_F(SeaAmbienceOnSampleSet, StoneSpotsShowAsColdFlaresAroundTheHero) {
    const test::ProgramRun run =
        runOnSampleSet("pedras-mar", "--size 640x480 --duration 30 --demo-map 25 --demo-pos 64 64 --demo-monsters 0",
                       "wait:3,shot:pedras1,wait:0.4,shot:pedras2");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The water is a dark blue; nothing else on the bay is this bright a
    // cyan. Above the HUD only.
    const auto flare = [](int r, int g, int b) { return r < 130 && g > 190 && b > 225; };
    int lit = 0;
    for (const char* name : {"pedras1", "pedras2"}) {
        const test::RunShot shot = test::runShot(runFolder("pedras-mar"), name);
        ASSERT_EQ(shot.width, 640) << name;
        lit += test::pixelsIn(shot, 0, 0, 640, 380, flare);
    }
    EXPECT_GT(lit, 15);
}

}  // namespace
}  // namespace ovira
