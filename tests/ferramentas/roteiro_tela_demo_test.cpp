// The screen words of the action script in one demo run on the sample set:
// the default demo hero, given no skills on the command line, casts one of
// his class's skills; "skills" opens the skill list, "aba-graficos" shows
// the settings panel's graphics tab, and the chaos words fill the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "demo_amostra.h"
#include "support/execucao_programa.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ScreenWordsOnSampleSet : public test::SampleSetSuite {};

double meanBrightness(const test::RunShot& shot, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = shot.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / count : -1;
}

TEST_F(ScreenWordsOnSampleSet, TheDefaultHeroCastsAndTheWordsOpenWhatTheyName) {
    const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "palavras";
    std::error_code ec;
    fs::remove_all(shots, ec);
    // Slot 5 of the class's own list is skill 41, which needs no weapon option.
    const std::string script =
        "wait:1,skill:5,wait:0.3,open:skills,wait:0.2,shot:skills,open:nenhuma,wait:0.2,shot:fechada,"
        "open:configuracoes,wait:0.2,shot:jogo,open:aba-graficos,wait:0.2,shot:graficos,tecla:esc,wait:0.2,"
        "open:chaos-receita,wait:0.3,shot:receita,open:chaos-joias,wait:0.3,shot:joias";
    const std::string args = "--demo --sem-atualizar --headless --size 640x480 --duration 120 --client-data '" +
                             (root->path() / "Data").string() + "' --tables '" + (root->path() / "tabelas").string() +
                             "' --shots '" + shots.string() + "' --auto '" + script + "'";
    const test::ProgramRun run = test::runBinary(OVIRA_BINARY_PATH, args, "OVIRA_DT_FIXO=0.1");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(run.out, stats, std::regex("\nSTATS .* skills=(\\d+) "))) << run.out;
    EXPECT_GE(std::stoi(stats[1].str()), 1) << run.out;

    // The skill list rises over the chat box: eight cells of the class's
    // skills, gone again after any other word.
    const test::RunShot open = test::runShot(shots, "skills");
    const test::RunShot closed = test::runShot(shots, "fechada");
    ASSERT_EQ(open.width, 640) << shots;
    ASSERT_EQ(closed.width, 640) << shots;
    const auto cell = [](int r, int g, int b) { return b > 100 && r > 60 && g < r; };
    EXPECT_GT(test::pixelsIn(open, 215, 392, 385, 414, cell), 1500);
    EXPECT_LT(test::pixelsIn(closed, 215, 392, 385, 414, cell), 300);

    // The panel opens on its first tab; the word moves it to "Gráficos",
    // whose tab is then the lit one.
    const test::RunShot first = test::runShot(shots, "jogo");
    const test::RunShot graphics = test::runShot(shots, "graficos");
    ASSERT_EQ(first.width, 640) << shots;
    ASSERT_EQ(graphics.width, 640) << shots;
    EXPECT_GT(meanBrightness(first, 50, 84, 150, 102), meanBrightness(first, 272, 84, 372, 102) + 15);
    EXPECT_GT(meanBrightness(graphics, 272, 84, 372, 102), meanBrightness(graphics, 50, 84, 150, 102) + 15);

    // The chaos machine opens with the recipe's four parts, then with the
    // jewel mix's eighteen: more of its box cells are lit as taken.
    const test::RunShot recipe = test::runShot(shots, "receita");
    const test::RunShot jewels = test::runShot(shots, "joias");
    ASSERT_EQ(recipe.width, 640) << shots;
    ASSERT_EQ(jewels.width, 640) << shots;
    EXPECT_GT(meanBrightness(jewels, 310, 95, 455, 170), meanBrightness(recipe, 310, 95, 455, 170) + 1);
}

}  // namespace
}  // namespace ovira
