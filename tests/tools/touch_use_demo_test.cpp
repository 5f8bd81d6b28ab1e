// The touch "Usar" button in a touch run on the sample set, and the login
// panel on a 1280 x 720 window. A finger held on a bag item opens "Usar"
// only for an item with a use: the sword gets none, the red flask does,
// and a tap on the button drinks it (the item-use request of its slot goes
// out). The login panel, its frame and all, stands inside the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class UseButtonOnSampleSet : public test::SampleSetSuite {};

using test::countOf;

// The button's wooden face.
bool buttonFace(int r, int g, int b) { return std::abs(r - 126) < 18 && std::abs(g - 100) < 18 && std::abs(b - 74) < 18; }

TEST_F(UseButtonOnSampleSet, AHeldFlaskOffersUseAndTheTapDrinksItAHeldSwordDoesNot) {
    // The bag: two flasks (item 451) from slot 12, the sword (item 3) put in
    // slot 40. A finger held a second on the sword, then on the first flask;
    // then a tap on the button the flask opened.
    const std::string script =
        "wait:1,open:inventory,wait:0.3,bagpx:3,dedo:desce:3:@bag:0,wait:1,dedo:sobe:3:@bag:0,wait:0.3,shot:espada,"
        "bagpx:451,dedo:desce:1:@bag:0,wait:1,dedo:sobe:1:@bag:0,wait:0.3,shot:usar,dedo:desce:2:@usar:0,"
        "dedo:sobe:2:@usar:0,wait:0.5,shot:usado";
    const test::ProgramRun run = runOnSampleSet(
        "usar-toque", "--toque --interface classica --size 640x480 --duration 40 --demo-monsters 0 --demo-equip 40:3:0",
        script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path shots = runFolder("usar-toque");
    // Only the flask opened the button, at its cell (475, 210).
    EXPECT_EQ(countOf(run.out, "toque: \"Usar\" aberto"), 1u) << run.out;
    EXPECT_NE(run.out.find("toque: \"Usar\" aberto no item em 475,210"), std::string::npos) << run.out;
    EXPECT_EQ(countOf(run.out, "[auto] dedo: @usar fora da tela"), 0u) << run.out;
    // The tap used bag slot 12 (C1 05 26 0C 00), once.
    const std::string traced = test::readFile(shots / "rastro.json");
    const size_t use = traced.find("c105260c00");
    EXPECT_NE(use, std::string::npos) << "the flask's use request";
    EXPECT_EQ(traced.find("c10526", use + 1), std::string::npos) << "one use only";

    // The button stands left of the flask's cell while open, and is gone
    // after the tap; the sword showed none.
    const test::RunShot sword = test::runShot(shots, "espada");
    const test::RunShot open = test::runShot(shots, "usar");
    const test::RunShot used = test::runShot(shots, "usado");
    for (const test::RunShot* s : {&sword, &open, &used}) ASSERT_EQ(s->width, 640) << run.out;
    EXPECT_GT(test::pixelsIn(open, 300, 185, 435, 235, buttonFace), 5000) << shots;
    EXPECT_LT(test::pixelsIn(used, 300, 185, 435, 235, buttonFace), 1500) << shots;
    EXPECT_LT(test::pixelsIn(sword, 300, 185, 435, 235, buttonFace), 1500) << shots;
}

// The login panel on a 1280 x 720 window: its bronze frame closes below the
// last button, inside the window (the screens scale by the height, so the
// panel made for 640 x 480 must not run off the bottom edge).
TEST_F(UseButtonOnSampleSet, TheLoginPanelFitsA1280x720Window) {
    const test::ProgramRun run = runOnSampleSet(
        "login-720", "--demo-cs --manual --size 1280x720 --duration 4 --tela 'ate:entrar,espera:0.5,foto:login,fim'",
        "wait:0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    const test::RunShot shot = test::runShot(runFolder("login-720"), "login");
    ASSERT_EQ(shot.width, 1280) << run.out;
    ASSERT_EQ(shot.height, 720);
    const auto bronze = [](int r, int g, int b) {
        return std::abs(r - 176) < 12 && std::abs(g - 132) < 12 && std::abs(b - 70) < 12;
    };
    // The lowest row the frame crosses from side to side.
    int bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        if (test::pixelsIn(shot, 440, y, 840, y + 1, bronze) > 300) bottom = y;
    }
    ASSERT_GT(bottom, 600) << "the panel's bottom edge";
    EXPECT_LT(bottom, 719) << "the panel's bottom edge must lie inside the window";
    // Its two sides reach down to it.
    EXPECT_GT(test::pixelsIn(shot, 440, bottom - 60, 470, bottom, bronze), 100);
    EXPECT_GT(test::pixelsIn(shot, 810, bottom - 60, 840, bottom, bronze), 100);
}

}  // namespace
}  // namespace ovira
