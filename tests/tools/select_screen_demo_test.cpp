// The character creation panel on the sample set, pressed where a player
// presses it: the class arrows stop at the last class the server creates;
// the screen's side pieces join with no line across them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class SelectScreenOnSampleSet : public test::SampleSetSuite {};

// The demo's character list allows classes below 5. From the panel's
// first class (Cavaleiro, 1) four presses on the next arrow reach Lorde (4)
// with three clicks and then the error sound; the panel names Lorde under
// the covered arrow, and OK sends the creation request with class code
// 0x40 (4 x 16).
TEST_F(SelectScreenOnSampleSet, TheClassArrowStopsAtTheLastClassTheServerCreates) {
    const fs::path shots = runFolder("classes");
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    const std::string next = "clique:368:278,espera:0.3,";
    // The screen script ends the run; its "ate" step's own limit stops one
    // that never reaches the character list.
    const std::string screens = "ate:personagens,espera:1,clique:320:150,espera:1.5," + next + next + next + next +
                                "foto:classe,texto:Novato,clique:352:300,espera:0.5,fim";
    const std::string args = "--demo --sem-atualizar --headless --client-data '" + (root->path() / "Data").string() +
                             "' --tables '" + (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
                             "' --trace '" + (shots / "rastro.json").string() + "' --log '" +
                             (shots / "diario.jsonl").string() +
                             "' --size 640x480 --account demo --password demo --pick-char --tela '" +
                             screens + "'";
    const test::ProgramRun run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1 OVIRA_LOG_SONS=1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("tela: roteiro ok"), std::string::npos) << run.out;

    // C1 0F F3 01, the name in 10 bytes, the class code.
    const std::string traced = test::readFile(shots / "rastro.json");
    EXPECT_NE(traced.find("c10ff3014e6f7661746f0000000040"), std::string::npos) << "Lorde's code";
    EXPECT_EQ(traced.find("c10ff3014e6f7661746f0000000050"), std::string::npos) << "no class above the limit";

    // The open panel's sounds (a click and the slide), then the arrows.
    std::vector<std::string> heard = test::loggedFiles(shots / "diario.jsonl", "som");
    ASSERT_GE(heard.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 3, heard.begin() + 7),
              (std::vector<std::string>{"Sound/iButtonClick.wav", "Sound/iButtonClick.wav", "Sound/iButtonClick.wav",
                                        "Sound/iButtonError.wav"}));

    const test::RunShot shot = test::runShot(shots, "classe");
    ASSERT_EQ(shot.width, 640) << run.out;
    const auto dark = [](int r, int g, int b) { return r + g + b < 30; };
    EXPECT_GT(test::pixelsIn(shot, 360, 269, 377, 287, dark), 250) << "the next arrow covered";
    // "Lorde" centred on x 320 reaches beyond a lone "?" on both sides.
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    EXPECT_GT(test::pixelsIn(shot, 300, 274, 314, 290, light), 5) << "the class name's left";
    EXPECT_GT(test::pixelsIn(shot, 326, 274, 340, 290, light), 5) << "the class name's right";
    // The side pieces, one above the other, meet at y 259 with no frame line
    // across them.
    const auto bronze = [](int r, int g, int b) { return r > 120 && g > 90 && r - b > 60; };
    EXPECT_EQ(test::pixelsIn(shot, 10, 250, 96, 268, bronze), 0) << "the left pieces' joint";
    EXPECT_EQ(test::pixelsIn(shot, 545, 250, 631, 268, bronze), 0) << "the right pieces' joint";
}

}  // namespace
}  // namespace ovira
