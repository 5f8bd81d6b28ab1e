// The demo server's world over a run on the sample set: the bag it fills
// from its first free slot, and its people seen again after a map warp
// back onto the demo's own map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class DemoWorldOnSampleSet : public test::SampleSetSuite {};

// A purchase takes the first free bag slot (14, after the start items in
// 12, 13, 20 and 22); the potion of slot 12 dropped, the next purchase
// takes slot 12 again. Warped to the sea map ("/xmap 25 64 64") and back
// ("/xmap 0 130 134"), the hero finds the other player, the shop NPC, the
// guard and the beetles where they were.
TEST_F(DemoWorldOnSampleSet, TheBagRefillsItsFreedSlotAndAWarpBackShowsThePeople) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,shop,drop:451,shop,item:14:448,item:12:448,warp:25:64:64,warp:0:130:134,waitplayer:Jandiro:5,"
        "shot:volta,falar:5";
    const test::ProgramRun run = runScript("mundo-demo", script, shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const test::RunShot back = test::runShot(shots, "volta");
    ASSERT_EQ(back.width, 640) << run.out;
    // The beetles (monster class 3) to the hero's right and below.
    const auto beetle = [](int r, int g, int b) { return r > 130 && g < 60 && b < 60; };
    EXPECT_GT(test::pixelsIn(back, 430, 200, 640, 340, beetle), 300) << "the beetles back in view";
}

}  // namespace
}  // namespace ovira
