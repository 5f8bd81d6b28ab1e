// A quest talk the server opens, played on the demo's sample content
// headless: the character window and the bag are open when the talk comes;
// both close to make room for it, and the talk's page shows in the
// right-hand column.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace ovira
