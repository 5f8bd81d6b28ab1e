// A quest talk the server opens, played on the demo's sample content
// headless: the character window and the bag are open when the talk comes;
// both close to make room for it, and the talk's page shows in the
// right-hand column; two offers one after the other each show their own
// quest's cost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame_text.h"
#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class QuestTalkOnSampleSet : public test::SampleSetSuite {};

TEST_F(QuestTalkOnSampleSet, TheServersTalkClosesTheWindowsBesideIt) {
    fs::path shots;
    // C1 05 A1 quest 0, state byte FF: the first page of the demo quest.
    const test::ProgramRun result =
        runScript("conversa-do-servidor",
                  "tecla:personagem,tecla:inventario,wait:0.3,shot:antes,srv:C105A100FF,wait:0.3,shot:depois", shots,
                  "--interface classica");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const test::RunShot before = test::runShot(shots, "antes"), after = test::runShot(shots, "depois");
    ASSERT_EQ(before.width, 640) << result.out;
    ASSERT_EQ(after.width, 640);
    // The bag's column (260 to 450) shows the world again.
    EXPECT_GT(test::changedPixelsIn(before, after, 270, 20, 440, 420), 20000) << "the bag should close";
    // The right-hand column now holds the talk instead of the character.
    EXPECT_GT(test::changedPixelsIn(before, after, 455, 40, 635, 420), 5000) << "the talk should take the column";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The server opens the talk of the bridge's second quest, which costs 3000
// zen to take, and then the first quest's, which costs none: the offer
// shows its own cost, 3.000, and then 0. Before, the first quest's offer
// still showed the second quest's 3.000.
TEST_F(QuestTalkOnSampleSet, EachQuestOfferShowsItsOwnCost) {
    fs::path shots;
    const test::ProgramRun result =
        runScript("custo-da-missao", "wait:1,srv:C105A101FF,wait:0.3,shot:charco,srv:C105A100FF,wait:0.3,shot:ponte",
                  shots, "--interface classica --despejo");
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The cost's letters (each drawn with its shadow) right of "Custo", in
    // the money box at 505..600 x 365..390.
    const auto costGlyphs = [&shots](const std::string& shot) {
        int glyphs = 0;
        for (const std::string& line : test::dumpLines(shots, shot, "quad font ")) {
            int x = 0, y = 0, right = 0, bottom = 0;
            if (std::sscanf(line.c_str(), "quad font %d %d %d %d", &x, &y, &right, &bottom) != 4) continue;
            glyphs += x >= 505 && right <= 600 && y >= 365 && bottom <= 390 ? 1 : 0;
        }
        return glyphs;
    };
    EXPECT_EQ(costGlyphs("charco"), 10) << "3,000 and its shadow";
    EXPECT_EQ(costGlyphs("ponte"), 2) << "0 and its shadow, not the earlier quest's cost";
}

}  // namespace
}  // namespace ovira
