// The auto-hunt played on the demo's sample content, headless: switched on
// by a press on its "Auto" button and nothing else scripted, the hero hunts
// the demo's monsters, drinks a potion when his life falls under the
// threshold and picks up the drops; the banner shows while it runs; a
// second press stops it. A click beside the game menu does not pause it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "content.h"
#include "sample_set.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Near-white pixels (the banner's subtitle and its title's light face) in
// the band where the banner stands: the middle of the screen, 12 % to 24 %
// down.
int huntBannerPixels(const test::RunShot& shot) {
    const int w = shot.width, h = shot.height;
    return test::pixelsIn(shot, w * 30 / 100, h * 12 / 100, w * 70 / 100, h * 24 / 100,
                          [](int r, int g, int b) { return r > 200 && g > 190 && b > 170; });
}

unsigned huntStat(const std::string& out, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("STATS .*\\b" + name + "=(\\d+)"))) return 0;
    return static_cast<unsigned>(std::stoul(m[1].str()));
}

TEST(HuntDemo, TheAutoButtonHuntsDrinksPicksUpAndStops) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(demo_data::writeContent(root.path(), &error)) << error;
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "caca";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // The hunt settings of the player's preferences: potions and pick-ups on.
    const fs::path ini = root.path() / "ovira.ini";
    std::ofstream(ini) << "CacaAutoPocao=1\nCacaColeta=1\nCacaColetaTudo=1\n";
    // The "Auto" button of a 640x480 screen (gothic layout: centre 583, 347);
    // the server then drops the hero's life to 600 of 2400.
    const std::string script =
        "wait:1,cursor:583:348,botao:1,wait:1,srv:C10026FF02580000,wait:1,shot:caca,wait:12,botao:1,wait:3,"
        "shot:parada";
    // Every frame is drawn: the interface follows the scripted pointer only in
    // the frames it builds.
    const std::string args = "--demo --sem-atualizar --client-data '" + (root.path() / "Data").string() +
                             "' --tables '" + (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --config '" + ini.string() +
                             "' --headless --draw-always --size 640x480 --duration 300 --auto '" + script + "'";
    const test::ProgramRun run = test::runSampleBinary(args);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string& out = run.out;

    std::smatch on, off;
    ASSERT_TRUE(std::regex_search(out, on, std::regex("caca: ligada em (\\d+),(\\d+)"))) << out;
    ASSERT_TRUE(std::regex_search(out, off, std::regex("caca: desligada \\(abates (\\d+), ataques (\\d+), "
                                                       "coletas (\\d+)\\)")))
        << out;
    // Only the hunt attacked: the script has no attack step.
    EXPECT_GE(std::stoul(off[1].str()), 3u) << out;
    EXPECT_GE(std::stoul(off[3].str()), 1u) << out;
    EXPECT_NE(out.find("caca: po\xC3\xA7\xC3\xA3o do atalho 0"), std::string::npos) << out;
    // Switched off, the hunt takes no new target and picks up nothing more;
    // an attack under way ends as a player's own would.
    EXPECT_LE(huntStat(out, "kills"), std::stoul(off[1].str()) + 1) << out;
    EXPECT_LE(huntStat(out, "pickups"), std::stoul(off[3].str()) + 1) << out;

    const test::RunShot hunting = test::runShot(shots, "caca");
    const test::RunShot stopped = test::runShot(shots, "parada");
    ASSERT_GT(hunting.width, 0) << out;
    ASSERT_GT(stopped.width, 0) << out;
    const int withBanner = huntBannerPixels(hunting);
    const int without = huntBannerPixels(stopped);
    EXPECT_GT(withBanner, 60) << "the banner should show while hunting (" << shots << ")";
    EXPECT_LT(without * 4, withBanner) << "and go with the hunt (" << shots << "): " << without;
}

class HuntOnSampleSet : public test::SampleSetSuite {};

// With the hunt on, a click on the world pauses it; with the game menu
// open (Escape), a click on the world beside the menu is the interface's
// and does not. The clicks come through the window system's events.
TEST_F(HuntOnSampleSet, AClickBesideTheGameMenuDoesNotPauseTheHunt) {
    fs::path shots;
    const test::ProgramRun result =
        runScript("caca-menu",
                  "wait:1,sdl:clique:583:350,wait:0.5,sdl:clique:60:300,wait:0.5,aperta:esc,wait:0.5,shot:menu,"
                  "sdl:clique:60:300,wait:0.5",
                  shots, "--interface classica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    ASSERT_NE(result.out.find("caca: ligada"), std::string::npos) << result.out;
    EXPECT_EQ(test::countOf(result.out, "caca: pausa (clique)"), 1u) << result.out;
}

}  // namespace
}  // namespace ovira
