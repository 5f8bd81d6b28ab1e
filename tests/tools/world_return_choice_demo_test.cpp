// The player's own way out of the world in an unattended demo run: the
// game menu's "another character" leaves the player at the character list
// (the run's way in never picks for them again), and the player's pick
// there takes the hero back into the world.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class WorldReturnChoiceDemo : public test::SampleSetSuite {};

TEST_F(WorldReturnChoiceDemo, TheMenusOtherCharacterStaysAtTheListUntilThePlayerPicks) {
    // The screen script drives the whole run (no action script): in the
    // world, Esc opens the menu and its "Escolher personagem" row is
    // clicked; three seconds later the list is still up; a click on the
    // figure and Enter go back in. "--despejo" writes each shot's frame as
    // text, the scene's part only for a frame of the world.
    const std::string screens =
        "--size 640x480 --despejo --tela 'ate:mundo:20,espera:1,tecla:esc,espera:0.5,foto:menu,clique:320:135,"
        "ate:personagens:10,espera:3,foto:lista,clique:280:320,espera:0.5,tecla:enter,ate:mundo:10,espera:1,"
        "foto:de-volta,fim'";
    const test::ProgramRun run = runOnSampleSet("escolher-personagem", screens, "");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;
    const fs::path shots = runFolder("escolher-personagem");
    EXPECT_NE(test::readFile(shots / "000-menu.txt").find("# cena"), std::string::npos);
    const std::string list = test::readFile(shots / "001-lista.txt");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.find("# cena"), std::string::npos) << "the hero was back in the world";
    EXPECT_NE(test::readFile(shots / "002-de-volta.txt").find("# cena"), std::string::npos);
    // One pick by the run's way in, one by the player; the list was asked
    // for once after the menu's logout.
    const std::string trace = test::readFile(shots / "rastro.json");
    EXPECT_EQ(test::countOf(trace, "\"E c105f10201\""), 1u) << trace;
    EXPECT_EQ(test::countOf(trace, "\"P c10ef303"), 2u) << trace;
    EXPECT_EQ(test::countOf(trace, "\"P c104f300\""), 2u) << trace;
}

}  // namespace
}  // namespace ovira
