// Texts that two windows fill from one line of the sample text table, in
// runs on the sample set: the durability line of the item tooltip and of
// the repair box, and the close buttons' tip of the command and the quest
// windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"
#include "ui/widgets/font.h"

namespace ovira {
namespace {

class TextShapesOnSampleSet : public test::SampleSetSuite {};

struct TextBand {
    int top = 0, bottom = 0;  // rows [top, bottom)
    int left = 0, right = 0;  // columns [left, right)
};

// The lines of light text in [x0, x1) x [y0, y1): runs of rows holding a
// light pixel, each with the columns its light pixels span.
std::vector<TextBand> textBands(const test::RunShot& shot, int x0, int y0, int x1, int y1) {
    const auto light = [](int r, int g, int b) { return r + g + b > 450; };
    std::vector<TextBand> bands;
    bool inBand = false;
    for (int y = y0; y < y1; ++y) {
        int left = x1, right = x0;
        for (int x = x0; x < x1; ++x) {
            if (!shot.is(x, y, light)) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
        if (left >= right) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({y, y, left, right});
        TextBand& band = bands.back();
        band.bottom = y + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        inBand = true;
    }
    return bands;
}

// The start bag's worn axe (slot 20, durability 12 of 41): hovered, its
// tooltip's fourth line reads "Durabilidade: 12/41"; in repair mode ("r")
// the repair box's last line reads the same. The tooltip's line is as wide
// as that text in the program's font, clearly wider than "Durabilidade:
// 12", and the repair box's line as wide as the tooltip's.
TEST_F(TextShapesOnSampleSet, TheTooltipAndTheRepairBoxShowDurabilityOutOfItsMaximum) {
    std::filesystem::path shots;
    const test::ProgramRun run = runScript(
        "durabilidade",
        "wait:1,tecla:inventario,wait:0.5,mousebag:33,wait:0.5,shot:dica,tecla:r,wait:0.3,mousebag:33,wait:0.5,"
        "shot:reparo",
        shots, "--interface classica --montar-sempre");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;

    const test::RunShot tip = test::runShot(shots, "dica");
    const test::RunShot repair = test::runShot(shots, "reparo");
    ASSERT_EQ(tip.width, 640) << run.out;
    ASSERT_EQ(repair.width, 640) << run.out;
    // The tooltip over the bag (x 405..565, y 150..232): the name, damage,
    // speed, durability and level lines.
    const std::vector<TextBand> tipLines = textBands(tip, 405, 150, 565, 232);
    ASSERT_EQ(tipLines.size(), 5u);
    // The repair box (x 424..546, y 195..249, above the axe's picture):
    // cost, name, durability.
    const std::vector<TextBand> repairLines = textBands(repair, 424, 195, 546, 249);
    ASSERT_EQ(repairLines.size(), 3u);
    const auto widthOf = [](const TextBand& line) { return static_cast<float>(line.right - line.left); };

    // The tooltip's text is drawn at its own pixel size: the level line
    // ("N\xC3\xADvel necess\xC3\xA1rio: 14") gives the scale to the font's
    // measure.
    client::Font font;
    ASSERT_TRUE(font.load("", client::Font::startupSizes()));
    const float scale = widthOf(tipLines[4]) / font.textWidth("N\xC3\xADvel necess\xC3\xA1rio: 14", 12.0f);
    const float whole = scale * font.textWidth("Durabilidade: 12/41", 12.0f);
    const float left = scale * font.textWidth("Durabilidade: 12", 12.0f);
    ASSERT_GT(whole - left, 10.0f);
    EXPECT_LT(std::fabs(widthOf(tipLines[3]) - whole), 3.0f) << widthOf(tipLines[3]) << " of " << whole;
    EXPECT_LT(std::fabs(widthOf(repairLines[2]) - widthOf(tipLines[3])), 2.0f)
        << "the repair box's line as wide as the tooltip's";
}

// Text 927 ("Fechar (%s)") is the close tip of the command window and of
// the quest window, both at (475, 382) over their close squares at (475,
// 395): each reads "Fechar (D)", its words as wide in both shots.
TEST_F(TextShapesOnSampleSet, TheCloseTipsOfTheCommandAndQuestWindowsReadAlike) {
    std::filesystem::path shots;
    const test::ProgramRun run =
        runScript("fechar-dicas",
                  "wait:1,tecla:comandos,wait:0.3,mouse:487:407,wait:0.5,shot:comandos,tecla:comandos,wait:0.3,"
                  "tecla:quest,wait:0.3,mouse:300:300,wait:0.2,mouse:487:407,wait:0.5,shot:quest",
                  shots, "--interface classica --montar-sempre");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;
    const test::RunShot command = test::runShot(shots, "comandos");
    const test::RunShot quest = test::runShot(shots, "quest");
    ASSERT_EQ(command.width, 640) << run.out;
    ASSERT_EQ(quest.width, 640) << run.out;
    const std::vector<TextBand> commandTip = textBands(command, 470, 380, 540, 394);
    const std::vector<TextBand> questTip = textBands(quest, 470, 380, 540, 394);
    ASSERT_EQ(commandTip.size(), 1u) << "the command window's tip";
    ASSERT_EQ(questTip.size(), 1u) << "the quest window's tip";
    EXPECT_EQ(questTip[0].right - questTip[0].left, commandTip[0].right - commandTip[0].left);
}

}  // namespace
}  // namespace ovira
