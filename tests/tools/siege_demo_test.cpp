// The castle siege on screen, played on the demo's sample content headless:
// on the castle map the tactical map shows the castle's overview; the siege
// guard's standing (a hand-made server frame) opens the guard window over
// it; a siege weapon the server opens shows its targets, and a chosen
// target is fired at; the weapon's window closes the windows open before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The overview's stone: the castle's bailey and wall, grey.
bool stone(int r, int g, int b) { return r > 95 && r < 190 && std::abs(r - g) < 12 && std::abs(r - b) < 24; }
// The window texts, near white.
bool textWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// The weapon's target boxes, slate blue.
bool targetBox(int r, int g, int b) { return std::abs(r - 44) < 12 && std::abs(g - 52) < 12 && std::abs(b - 70) < 12; }

TEST(SiegeDemo, TheCastleMapShowsTheTacticalMapAndTheServersFramesOpenTheSiegeWindows) {
    test::TempDir root;
    std::string error;
    ASSERT_TRUE(test::writeSampleSet(root.path(), &error)) << error;
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / "cerco";
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    // The standing of phase 1: dates, the owner guild "Corvos" and its
    // master "Ravena", 3725 seconds left. Then the attacking side's weapon
    // 0x0142: its second target is chosen and fired at.
    const std::string standing =
        "C12EB200010107EA0C14140007EA0C14160007EA0C151400436F72766F730000526176656E610000000000000E8D";
    const std::string script = "warp:30:128:140,wait:1,shot:mapa,srv:" + standing +
                               ",wait:0.5,shot:guarda,click:485:405,wait:0.5,srv:C108B70001010142,wait:0.5,"
                               "click:540:150,wait:0.3,shot:arma,click:500:350,wait:0.5,shot:disparo";
    const std::string args = "--demo --sem-atualizar --client-data '" + (root.path() / "Data").string() +
                             "' --tables '" + (root.path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --trace '" + (shots / "rastro.json").string() +
                             "' --interface classica --headless --size 640x480 --duration 60 --auto '" +
                             script + "'";
    const test::ProgramRun result = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

    // The tactical map in the bottom right corner: the castle's stone in
    // its square (the panel at 489, 259, the map 23, 45 inside it).
    const test::RunShot map = test::runShot(shots, "mapa");
    ASSERT_EQ(map.width, 640) << result.out;
    EXPECT_GT(test::pixelsIn(map, 512, 304, 640, 432, stone), 2000) << "the castle's overview should show";
    EXPECT_LT(test::pixelsIn(map, 455, 50, 635, 250, textWhite), 50) << "no window is open yet";

    // The guard window covers the column: its texts, and no overview.
    const test::RunShot guard = test::runShot(shots, "guarda");
    ASSERT_EQ(guard.width, 640);
    EXPECT_GT(test::pixelsIn(guard, 455, 50, 635, 250, textWhite), 300) << "the guard window's lines should show";
    EXPECT_LT(test::pixelsIn(guard, 512, 304, 640, 432, stone), 200) << "a window hides the tactical map";

    // The weapon's window: its target boxes; the shot request went out.
    const test::RunShot weapon = test::runShot(shots, "arma");
    ASSERT_EQ(weapon.width, 640);
    EXPECT_GT(test::pixelsIn(weapon, 465, 135, 625, 270, targetBox), 2000) << "the weapon's targets should show";
    const test::RunShot fired = test::runShot(shots, "disparo");
    EXPECT_LT(test::pixelsIn(fired, 465, 135, 625, 270, targetBox), 200) << "firing closes the weapon's window";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_NE(traced.find("c107b701014202"), std::string::npos) << "the shot at the second target";
    EXPECT_NE(traced.find("c104b203"), std::string::npos) << "the guard window asks for the standing";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

class CatapultOnSampleSet : public test::SampleSetSuite {};

// The character window and the bag are open when the server hands the hero
// a weapon: both close before the weapon's window takes the right-hand
// column, and the "Auto" button shows again beside that column.
TEST_F(CatapultOnSampleSet, TheWeaponsWindowClosesTheOthersFirst) {
    fs::path shots;
    const test::ProgramRun result =
        runScript("catapulta-sozinha",
                  "tecla:personagem,tecla:inventario,shot:antes,srv:C108B70001010142,wait:0.3,shot:depois", shots,
                  "--interface classica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot before = test::runShot(shots, "antes"), after = test::runShot(shots, "depois");
    ASSERT_EQ(before.width, 640) << result.out;
    ASSERT_EQ(after.width, 640);
    // The bag's column (260 to 450) shows the world again.
    EXPECT_GT(test::changedPixelsIn(before, after, 270, 20, 440, 420), 20000);
    // The weapon's targets in the right-hand column.
    EXPECT_GT(test::pixelsIn(after, 455, 130, 635, 270, targetBox), 1000);
    // The "Auto" button's light ring beside the column, centred on (393, 354).
    const auto light = [](int r, int g, int b) { return r + g + b > 500; };
    EXPECT_GT(test::pixelsIn(after, 376, 337, 411, 372, light), 30) << "the hunt button should show";
}

class CastleOnSampleSet : public test::SampleSetSuite {};

// The castle through two worlds: on the castle map the siege's start brings
// its files (the field under a dusky red light) and an owner's mark (red)
// dresses the flag. The hero goes back to the character list and comes in
// again: on the castle map the flag shows its own green bands, the next
// siege brings its files again and the next owner's mark (blue) dresses the
// flag. Before, the renderer kept the first world's red mark: the flag
// showed it with no owner and never took the blue one.
TEST_F(CastleOnSampleSet, TheCastlesSiegeFilesAndBannerFollowEveryWorld) {
    const std::string start = "srv:C100B21701";
    const std::string redMark = "srv:C100B902" + std::string(64, '4');
    const std::string blueMark = "srv:C100B902" + std::string(64, 'C');
    const std::string script = "warp:30:128:140,wait:1,shot:paz," + start + ",wait:0.5,shot:cerco," + redMark +
                               ",wait:0.5,shot:marca,pkt:C104F10201,wait:2,warp:30:128:140,wait:1,shot:volta," +
                               start + ",wait:0.5,shot:cerco2," + blueMark + ",wait:0.5,shot:marca2";
    fs::path shots;
    const test::ProgramRun result = runScript("castelo-de-novo", script, shots, "--no-ui --demo-monsters 0");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\"ok\":false"), std::string::npos) << result.out;
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(traced, "\"P c10ef303"), 2u) << "the character chosen twice";

    // The field below the hero, and the flag's cloth above him.
    const auto reddish = [](int r, int g, int b) { return r > g + 20 && r > b; };
    const auto greenish = [](int r, int g, int b) { return g > r + 10 && g > b; };
    const auto red = [](int r, int g, int b) { return r > 180 && g < 60 && b < 60; };
    const auto blue = [](int r, int g, int b) { return b > 180 && r < 60 && g < 60; };
    const auto bands = [](int r, int g, int b) { return g > 110 && r < 80 && b < 90; };
    const auto field = [](const test::RunShot& s, const std::function<bool(int, int, int)>& test) {
        return test::pixelsIn(s, 20, 300, 260, 420, test);
    };
    const auto cloth = [](const test::RunShot& s, const std::function<bool(int, int, int)>& test) {
        return test::pixelsIn(s, 310, 0, 400, 110, test);
    };
    const int fieldSize = 240 * 120;
    struct Shot {
        const char* name;
        bool siegeLight;
        const char* flag;  // "bands", "red" or "blue"
    };
    const Shot expected[] = {
        {"paz", false, "bands"},   {"cerco", true, "bands"},  {"marca", true, "red"},
        {"volta", false, "bands"}, {"cerco2", true, "bands"}, {"marca2", true, "blue"},
    };
    for (const Shot& e : expected) {
        SCOPED_TRACE(e.name);
        const test::RunShot s = test::runShot(shots, e.name);
        ASSERT_EQ(s.width, 640) << result.out;
        if (e.siegeLight) {
            EXPECT_GT(field(s, reddish), fieldSize * 9 / 10) << "the siege's light on the field";
        } else {
            EXPECT_GT(field(s, greenish), fieldSize * 9 / 10) << "the field's own light";
        }
        const std::string flag = e.flag;
        EXPECT_EQ(cloth(s, bands) > 300, flag == "bands") << "the flag's own bands";
        EXPECT_EQ(cloth(s, red) > 300, flag == "red") << "the first owner's red mark";
        EXPECT_EQ(cloth(s, blue) > 300, flag == "blue") << "the next owner's blue mark";
    }
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace ovira
