// A hero struck by the weapon-glow skill carries glowing weapons: every
// thirtieth step flame rings turn round each weapon hand for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class FlameRingsDemo : public test::SampleSetSuite {};

// The rings' fire: bright orange to white-hot, unlike the saffron hero, the
// cape or the ground.
bool ringFire(int r, int g, int b) { return r >= 240 && g >= 120 && b >= 40 && r - b >= 60; }

TEST_F(FlameRingsDemo, TheGlowingWeaponsHandsCarryTurningRings) {
    // The camera close behind the hero; the hand-made skill frame (C1 19,
    // skill 64 from the hero on the hero) lights the hero's weapons. Shots
    // every tenth of a second cover one whole round of rings (30 steps).
    std::string script = "camera:450:-45:20:30:110,wait:1,shot:antes,srv:C1:00:19:40:EU:EU,wait:0.5";
    const int shotCount = 14;
    for (int i = 0; i < shotCount; ++i) script += ",shot:aneis" + std::to_string(i) + ",wait:0.1";
    fs::path shots;
    const test::ProgramRun run =
        runScript("aneis-chama", script, shots, "--no-ui --demo-monsters 0 --demo-npcs 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const test::RunShot before = test::runShot(shots, "antes");
    ASSERT_EQ(before.width, 640) << run.out;
    const int calm = test::pixelsIn(before, 0, 0, 640, 480, ringFire);
    std::vector<int> fire;
    int best = 0;
    for (int i = 0; i < shotCount; ++i) {
        const test::RunShot s = test::runShot(shots, "aneis" + std::to_string(i));
        ASSERT_EQ(s.width, 640) << i << "\n" << run.out;
        fire.push_back(test::pixelsIn(s, 0, 0, 640, 480, ringFire));
        if (fire.back() > fire[size_t(best)]) best = i;
    }
    const std::string counts = [&] {
        std::string t;
        for (int n : fire) t += std::to_string(n) + " ";
        return t;
    }();
    // Rings in some shots, far more fire than before the frame; and gone
    // again in others: they live 15 steps of every 30.
    EXPECT_GT(fire[size_t(best)], 500 + 3 * calm) << counts << "calm " << calm;
    EXPECT_LT(*std::min_element(fire.begin(), fire.end()), 200 + 2 * calm) << counts << "calm " << calm;
    // The fire stays at the hero's hands, in the middle of the picture
    // (the hero stands at about x 250..380, the hands at y 230..340).
    const test::RunShot lit = test::runShot(shots, "aneis" + std::to_string(best));
    const int atHands = test::pixelsIn(lit, 200, 180, 440, 400, ringFire);
    EXPECT_GT(atHands * 10, fire[size_t(best)] * 9) << counts;
}

}  // namespace
}  // namespace ovira
