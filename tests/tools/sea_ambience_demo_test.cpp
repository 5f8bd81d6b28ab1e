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
        runOnSampleSet("pedras-mar", "--size 640x480 --duration 120 --demo-map 25 --demo-pos 64 64 --demo-monsters 0",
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

// A whirl of the blade (skill 41) on the sea map splashes the water about
// the hero: a second and a half later the ripple rings light the sea around
// him; two seconds after that the sea is calm again. The whole frame is
// drawn every time, as in play: a splash handed to the water over and over
// dug a crater that never filled.
TEST_F(SeaAmbienceOnSampleSet, ASplashRipplesTheSeaAndTheSeaCalmsAgain) {
    const test::ProgramRun run = runOnSampleSet(
        "mar-onda", "--size 640x480 --duration 120 --demo-map 25 --demo-pos 64 64 --demo-monsters 0 --demo-skills 41"
                    " --no-ui --montar-sempre",
        "wait:2,skill,wait:1.5,shot:onda,wait:2,shot:calma");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("skill 41"), std::string::npos) << run.out;
    // The light crests of the rings, about the hero (150..500 x 180..330).
    const auto crest = [](int r, int g, int b) { return g > 190 && b > 220 && r < 200; };
    const test::RunShot ripple = test::runShot(runFolder("mar-onda"), "onda");
    const test::RunShot calm = test::runShot(runFolder("mar-onda"), "calma");
    ASSERT_EQ(calm.width, 640);
    const int rings = test::pixelsIn(ripple, 150, 180, 500, 330, crest);
    const int after = test::pixelsIn(calm, 150, 180, 500, 330, crest);
    EXPECT_GT(rings, 800);
    EXPECT_LT(after, 600);
}

}  // namespace
}  // namespace ovira
