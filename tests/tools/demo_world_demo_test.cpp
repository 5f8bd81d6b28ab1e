// The demo server's world over a run on the sample set: the bag it fills
// from its first free slot, its people seen again after a map warp back
// onto the demo's own map, and what a return to the character list leaves
// of it (the people on their tiles, no buff the new world never got).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

// The hero walks six tiles away, is given a buff (tinted green), goes back
// to the character list and enters again where he stopped: the other
// player still stands on his own tile (131, 137), not six tiles along with
// the hero, and the same buff given again reaches the new world and tints
// the hero once more.
TEST_F(DemoWorldOnSampleSet, AfterAReturnToTheCharacterListThePeopleStayAndABuffIsShownAgain) {
    std::filesystem::path shots;
    const char* script =
        "wait:1,waitplayer:Jandiro:5,walk:6:0,buff:heroi:5,wait:0.5,shot:antes,pkt:C105F10201,wait:3,"
        "waitplayer:Jandiro:5,shot:sem,buff:heroi:5,wait:0.5,shot:depois";
    const test::ProgramRun run = runScript("mundo-demo-volta", script, shots, "--interface classica --demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const auto count = [&run](const char* pattern) {
        const std::regex re(pattern);
        return std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), re), std::sregex_iterator());
    };
    EXPECT_GE(count("Jandiro \\([^)]*\\) em 131,137"), 2) << run.out;
    EXPECT_EQ(count("Jandiro \\([^)]*\\) em (?!131,137)"), 0) << "Jandiro moved: " << run.out;
    // The hero stands in the middle of the view; the buff tints him green.
    const auto green = [](int r, int g, int b) { return g > r + 40 && g > b + 40; };
    const auto tinted = [&](const char* name) {
        return test::pixelsIn(test::runShot(shots, name), 300, 115, 345, 210, green);
    };
    const int before = tinted("antes"), plain = tinted("sem"), after = tinted("depois");
    EXPECT_GT(before, 200) << "the first buff tints the hero";
    EXPECT_LT(plain, 50) << "the new world starts with no buff";
    EXPECT_GT(after, 200) << "the same buff in the new world tints the hero again";
}

}  // namespace
}  // namespace ovira
