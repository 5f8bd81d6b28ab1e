// The program's virtual controller in the world on the sample set: the hint
// bar of its eight buttons, the left trigger's second row of skills that a
// scripted release ends, a party question the cursor answers, and two skill
// buttons held with overlapping presses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

class ControllerHintsOnSampleSet : public test::SampleSetSuite {};

// Light pixels (the hint bar's panel and words) of a band of rows.
int lightIn(const test::RunShot& shot, int x0, int y0, int x1, int y1) {
    return test::pixelsIn(shot, x0, y0, x1, y1, [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; });
}

// Connected, the bar shows A, X, Y, B, RB, RT and LB in its first row and
// LT alone, centred, in the second; nothing below. The left trigger pulled
// changes the labels to the second row's skills; let go (pad:eixo:lt:0) it
// is released: the labels come back and X uses skill 1 (key 1), not 6.
TEST_F(ControllerHintsOnSampleSet, EightHintsInTwoRowsAndTheTriggerLetsGo) {
    std::filesystem::path shots;
    const test::ProgramRun run = runScript(
        "dicas-controle",
        "wait:1,atalho:0:1,pad:conectar,wait:0.3,shot:dicas,pad:eixo:lt:1,wait:0.3,shot:segunda,pad:eixo:lt:0,"
        "wait:0.3,shot:primeira,pad:botao:x:1,wait:0.3,pad:botao:x:0,wait:0.5",
        shots, "--demo-skills 41 --demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[auto] pad: eixo lt -32768"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("repetir: segura skill 1 (controle)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("repetir: segura skill 6"), std::string::npos) << run.out;

    const test::RunShot hints = test::runShot(shots, "dicas");
    const test::RunShot second = test::runShot(shots, "segunda");
    const test::RunShot first = test::runShot(shots, "primeira");
    ASSERT_EQ(hints.width, 640) << run.out;
    ASSERT_EQ(second.width, 640) << run.out;
    ASSERT_EQ(first.width, 640) << run.out;
    // Glyph 19 px: the first row at y 17..36, the second 42..60.
    EXPECT_GT(lightIn(hints, 40, 17, 600, 36), 250) << "the first row";
    EXPECT_GT(lightIn(hints, 270, 42, 370, 60), 60) << "LT in the second";
    EXPECT_LT(lightIn(hints, 0, 70, 640, 90), 50) << "no third row";
    // The second row holds LT alone: nothing bright beside it.
    EXPECT_LT(lightIn(hints, 40, 42, 260, 60) + lightIn(hints, 380, 42, 600, 60), 50) << "one hint in the second row";
    // Pulled, the labels change; let go, they are the first row's again.
    EXPECT_GT(test::changedPixelsIn(hints, second, 40, 17, 600, 60), 200);
    EXPECT_LT(test::changedPixelsIn(hints, first, 40, 17, 600, 60), 20);
}

// A party question over the world: the controller wants the cursor, so
// the hint bar shows the cursor's four hints in one row (no LT row) and the
// d-pad walks the cursor onto the box (its frame, then its OK), where A
// accepts; before, the d-pad drank a potion and A attacked.
TEST_F(ControllerHintsOnSampleSet, TheCursorReachesAndAnswersAPartyQuestion) {
    std::filesystem::path shots;
    const test::ProgramRun run = runScript(
        "controle-convite",
        "wait:1,srv:C1054001A1,wait:0.3,shot:convite,pad:botao:cima:1,pad:botao:cima:0,wait:0.2,"
        "pad:botao:esquerda:1,pad:botao:esquerda:0,wait:0.2,pad:botao:a:1,wait:0.1,pad:botao:a:0,wait:0.3",
        shots, "--controle-virtual --demo-monsters 0");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("controle: cursor em 269,108"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("controle: clique em 269,108"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("repetir: segura"), std::string::npos) << run.out;
    // The acceptance went to the inviter.
    EXPECT_NE(test::readFile(shots / "rastro.json").find("c106410101a1"), std::string::npos);

    const test::RunShot question = test::runShot(shots, "convite");
    ASSERT_EQ(question.width, 640) << run.out;
    EXPECT_GT(lightIn(question, 40, 17, 600, 36), 150) << "the cursor's hints";
    EXPECT_LT(lightIn(question, 270, 42, 370, 58), 30) << "no second row of world hints";
}

// X (skill 1) held, then Y (skill 2) pressed while X is down: the repeat
// moves to skill 2, and letting go of X leaves it on; Y repeats its skill
// until its own release a second later. Before, X's release ended Y's
// repeat, and no skill went out while Y stayed down.
TEST_F(ControllerHintsOnSampleSet, LettingGoOfOneSkillButtonLeavesTheOtherRepeating) {
    std::filesystem::path shots;
    const test::ProgramRun run = runScript(
        "controle-dois-botoes",
        "wait:1,atalho:0:1,atalho:1:2,pad:conectar,wait:0.3,pad:botao:x:1,wait:0.5,pad:botao:y:1,wait:0.5,"
        "pad:botao:x:0,wait:1.2,pad:botao:y:0,wait:0.3",
        shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const size_t xUp = run.out.find("[auto] pad: botao x solto");
    const size_t yUp = run.out.find("[auto] pad: botao y solto");
    ASSERT_NE(xUp, std::string::npos) << run.out;
    ASSERT_NE(yUp, std::string::npos) << run.out;
    ASSERT_LT(xUp, yUp) << run.out;
    EXPECT_NE(run.out.find("repetir: segura skill 2 (controle)"), std::string::npos) << run.out;
    // A cast every 0.4 s while Y alone is down, and the one end after Y.
    const std::string yAlone = run.out.substr(xUp, yUp - xUp);
    EXPECT_GE(test::countOf(yAlone, "repetir: lancamento "), 2u) << run.out;
    EXPECT_EQ(test::countOf(yAlone, "repetir: solta ("), 0u) << run.out;
    EXPECT_EQ(test::countOf(run.out.substr(yUp), "repetir: solta ("), 1u) << run.out;
    // Skill 2 (the sample's skill 20, C1 06 19 14) goes out to the server
    // each time; once only before.
    EXPECT_GE(test::countOf(test::readFile(shots / "rastro.json"), "\"E c1061914"), 3u);
}

}  // namespace
}  // namespace ovira
