// The touch "Usar" button in a touch run on the sample set, the stand-in
// on-screen keyboard, and the login panel on a 1280 x 720 window. A finger
// held on a bag item opens "Usar" only for an item with a use: the sword
// gets none, the red flask does, and a tap on the button drinks it (the
// item-use request of its slot goes out). The chat line's field rises above
// the keyboard. The login panel, its frame and all, stands inside the
// window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class UseButtonOnSampleSet : public test::SampleSetSuite {};

using test::countOf;

// The button's light wooden face (the panels' chosen style).
bool buttonFace(int r, int g, int b) { return std::abs(r - 176) < 22 && std::abs(g - 146) < 22 && std::abs(b - 100) < 22; }

TEST_F(UseButtonOnSampleSet, AHeldFlaskOffersUseAndTheTapDrinksItAHeldSwordDoesNot) {
    // The bag: two flasks (item 451) from slot 12, the sword (item 3) put in
    // slot 40. A finger held a second on the sword, then on the first flask;
    // then a tap on the button the flask opened.
    const std::string script =
        "wait:1,open:inventory,wait:0.3,bagpx:3,dedo:desce:3:@bag:0,wait:1,dedo:sobe:3:@bag:0,wait:0.3,shot:espada,"
        "bagpx:451,dedo:desce:1:@bag:0,wait:1,dedo:sobe:1:@bag:0,wait:0.3,shot:usar,dedo:desce:2:@usar:0,"
        "dedo:sobe:2:@usar:0,wait:0.5,shot:usado";
    const test::ProgramRun run = runOnSampleSet(
        "usar-toque",
        "--toque --interface classica --size 640x480 --duration 120 --demo-monsters 0 --demo-equip 40:3:0", script);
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

// "Usar" opened on the first flask (slot 12), and before the tap the server
// puts another item in that cell (C1 22 0C: a flask of level 1): the tap
// uses nothing, where the cell still holding the flask was used above.
TEST_F(UseButtonOnSampleSet, TheTapOnAButtonWhoseCellTheServerRefilledUsesNothing) {
    const std::string script =
        "wait:1,open:inventory,wait:0.3,bagpx:451,dedo:desce:1:@bag:0,wait:1,dedo:sobe:1:@bag:0,wait:0.3,shot:usar," +
        test::srvStep(std::string("\x22\x0C\xC3\x08\x01\x80\x00\x00", 8)) +
        ",wait:0.3,dedo:desce:2:@usar:0,dedo:sobe:2:@usar:0,wait:0.5,shot:usado";
    const test::ProgramRun run = runOnSampleSet(
        "usar-trocado", "--toque --interface classica --size 640x480 --duration 120 --demo-monsters 0", script);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(test::failedSteps(run.out), "") << run.out;
    EXPECT_NE(run.out.find("toque: \"Usar\" aberto no item em 475,210"), std::string::npos) << run.out;
    const fs::path shots = runFolder("usar-trocado");
    const test::RunShot open = test::runShot(shots, "usar");
    const test::RunShot used = test::runShot(shots, "usado");
    ASSERT_EQ(used.width, 640) << run.out;
    EXPECT_GT(test::pixelsIn(open, 300, 185, 435, 235, buttonFace), 5000) << shots;
    EXPECT_LT(test::pixelsIn(used, 300, 185, 435, 235, buttonFace), 1500) << "the tap took the button away";
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_EQ(traced.find("c10526"), std::string::npos) << "no use request for the item put in the cell";
}

// The login panel on a 1280 x 720 window: its bronze frame closes below the
// last button, inside the window (the screens scale by the height, so the
// panel made for 640 x 480 must not run off the bottom edge).
TEST_F(UseButtonOnSampleSet, TheLoginPanelFitsA1280x720Window) {
    // The screen script ends the run; its "ate" step's own limit stops one
    // that never shows the login screen.
    const test::ProgramRun run = runOnSampleSet(
        "login-720", "--demo-cs --manual --size 1280x720 --tela 'ate:entrar,espera:0.5,foto:login,fim'", "");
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

// The stand-in on-screen keyboard over the lower half of a 640 x 480
// window: Enter opens the chat line, whose field the keyboard would cover,
// and the interface rises until the field stands above it; Escape closes
// the line and the interface comes back down.
TEST_F(UseButtonOnSampleSet, TheChatFieldRisesAboveTheStandInKeyboard) {
    const test::ProgramRun run =
        runOnSampleSet("teclado-simulado", "--teclado-simulado 0.5 --size 640x480 --duration 120 --demo-monsters 0",
                       "wait:1,shot:antes,sdl:tecla:Return,wait:0.5,shot:aberto,sdl:tecla:Escape,wait:0.5,shot:fechado");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // In the world, the chat line's field: the lift takes its bottom edge
    // above the keyboard's top (240) with a margin; Escape brings it back.
    const size_t world = run.out.find("000-antes.png");
    ASSERT_NE(world, std::string::npos) << run.out;
    const size_t up = run.out.find("teclado: a interface sobe", world);
    ASSERT_NE(up, std::string::npos) << run.out;
    int lift = 0, x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str() + up, "teclado: a interface sobe (%d px; campo %d,%d %dx%d)", &lift, &x, &y,
                          &w, &h),
              5)
        << run.out.substr(up, 80);
    EXPECT_GT(y + h, 240) << "the field the keyboard would cover";
    EXPECT_GT(w, 100);
    EXPECT_LE(y - lift + h, 240 - 8);
    EXPECT_GE(y - lift + h, 240 - 20);
    EXPECT_NE(run.out.find("teclado: a interface volta", up), std::string::npos) << run.out;

    // The life orb rides up with the interface, and is back at the bottom
    // once the line is closed.
    const auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
    const fs::path shots = runFolder("teclado-simulado");
    const test::RunShot open = test::runShot(shots, "aberto");
    const test::RunShot closed = test::runShot(shots, "fechado");
    ASSERT_EQ(open.width, 640) << run.out;
    ASSERT_EQ(closed.width, 640) << run.out;
    EXPECT_GT(test::pixelsIn(open, 90, 200, 170, 240, red), 300);
    EXPECT_LT(test::pixelsIn(closed, 90, 200, 170, 240, red), 30);
    EXPECT_GT(test::pixelsIn(closed, 90, 390, 170, 470, red), 1000);
}

}  // namespace
}  // namespace ovira
