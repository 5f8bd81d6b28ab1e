// The screen words of the action script in one demo run on the sample set:
// the default demo hero, given no skills on the command line, casts one of
// his class's skills; "skills" opens the skill list, "aba-graficos" shows
// the settings panel's graphics tab, and the chaos words fill the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "sample_set.h"
#include "support/program_run.h"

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
        "open:configuracoes,wait:0.2,shot:jogo,open:aba-graficos,wait:0.2,shot:graficos,"
        "pref:Texturas:media,wait:0.5,shot:texturas,tecla:esc,wait:0.2,"
        "open:chaos-receita,wait:0.3,shot:receita,open:chaos-joias,wait:0.3,shot:joias";
    const std::string args = "--demo --sem-atualizar --headless --size 640x480 --duration 120 --client-data '" +
                             (root->path() / "Data").string() + "' --tables '" + (root->path() / "tabelas").string() +
                             "' --shots '" + shots.string() + "' --auto '" + script + "'";
    const test::ProgramRun run = test::runSampleBinary(args, "OVIRA_DT_FIXO=0.1");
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
    // An icon cell is coloured all over (its rim, its ground and its
    // sign); the chat box behind is grey.
    const auto cell = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 40; };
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

    // A new texture quality reloads the textures; the panel's footer then
    // names it as the "Texturas" row shows it: "Texturas: Média", whose
    // value starts with a capital as tall as the T of "Texturas" (a
    // lower-case word there would start at the height of the small letters).
    EXPECT_EQ(test::countOf(run.out, "configuracoes: texturas recarregadas"), 1u) << run.out;
    const test::RunShot reloaded = test::runShot(shots, "texturas");
    ASSERT_EQ(reloaded.width, 640) << shots;
    const auto noticeInk = [](int r, int g, int b) { return r > 150 && g > 110 && b < 140 && r - b > 60; };
    struct Glyphs {
        int x0, x1, top;
    };
    std::vector<Glyphs> runs;  // the footer's text, as runs of inked columns
    for (int x = 30; x < 320; ++x) {
        int top = -1;
        for (int y = 390; y < 426 && top < 0; ++y) {
            if (reloaded.is(x, y, noticeInk)) top = y;
        }
        if (top < 0) continue;
        if (!runs.empty() && runs.back().x1 == x - 1) {
            runs.back().x1 = x;
            runs.back().top = std::min(runs.back().top, top);
        } else {
            runs.push_back({x, x, top});
        }
    }
    ASSERT_GE(runs.size(), 3u) << shots;
    size_t afterSpace = 1;  // the run after the widest gap: the value's first letter
    for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].x0 - runs[i - 1].x1 > runs[afterSpace].x0 - runs[afterSpace - 1].x1) afterSpace = i;
    }
    EXPECT_LE(runs[afterSpace].top, runs[0].top) << "x " << runs[afterSpace].x0;

    // The chaos machine opens with the recipe's four parts, then with the
    // jewel mix's eighteen: more of its box cells are lit as taken.
    const test::RunShot recipe = test::runShot(shots, "receita");
    const test::RunShot jewels = test::runShot(shots, "joias");
    ASSERT_EQ(recipe.width, 640) << shots;
    ASSERT_EQ(jewels.width, 640) << shots;
    EXPECT_GT(meanBrightness(jewels, 310, 95, 455, 170), meanBrightness(recipe, 310, 95, 455, 170) + 1);
}

// The hunt tab's second page holds rows of both kinds of dependents: the
// collecting switches under "Coleta automática" and the first skill rule's
// condition, count and delay under "Skill de ativação 1". Every dependent
// row is indented once, so all their labels begin in one column, right of
// the column where the parents' labels begin.
TEST_F(ScreenWordsOnSampleSet, TheHuntTabIndentsEveryDependentRowOnce) {
    std::filesystem::path shots;
    const test::ProgramRun run = runScript(
        "caca_aba", "open:configuracoes,open:aba-caca,open:pagina-1,wait:0.3,shot:caca", shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const test::RunShot shot = test::runShot(shots, "caca");
    ASSERT_EQ(shot.width, 640) << shots;
    // The labels' ink, light on the panel's dark rows, in the rows' left part.
    const auto ink = [](int r, int g, int b) { return (r + g + b) / 3 > 95; };
    std::vector<std::pair<int, int>> bands;  // (last line, leftmost ink) per text line
    for (int y = 140; y < 380; ++y) {
        int left = -1;
        for (int x = 40; x < 260 && left < 0; ++x) {
            if (shot.is(x, y, ink)) left = x;
        }
        if (left < 0) continue;
        if (!bands.empty() && y - bands.back().first <= 3) {
            bands.back() = {y, std::min(bands.back().second, left)};
        } else {
            bands.emplace_back(y, left);
        }
    }
    ASSERT_FALSE(bands.empty()) << shots;
    int parent = 640;
    for (const auto& band : bands) parent = std::min(parent, band.second);
    std::vector<int> dependents;
    for (const auto& band : bands) {
        if (band.second > parent + 4) dependents.push_back(band.second);
    }
    ASSERT_GE(dependents.size(), 6u) << shots;
    ASSERT_LE(dependents.size(), bands.size() - 3) << shots;
    const auto [low, high] = std::minmax_element(dependents.begin(), dependents.end());
    EXPECT_LE(*high - *low, 2) << "dependent labels begin at " << *low << ".." << *high;
}

}  // namespace
}  // namespace ovira
