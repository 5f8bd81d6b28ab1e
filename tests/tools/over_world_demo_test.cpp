// Over the world, played on the demo's sample content headless: a chat line
// of the hero and one of another player (a hand-made server frame) float as
// bubbles over their heads at two window sizes; a player who opens a shop
// (hand-made frame) carries its title label with the title on two rows; a
// pointed monster names
// itself at the top and the party members in view carry their life bars;
// the jewel mixer's dialog opens on its NPC's window frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"
#include "support/program_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The runs advance the game by fixed steps.
const char* const kFixedStep = "OVIRA_DT_FIXO=0.1";

class OverWorldDemo : public test::SampleSetSuite {
protected:
    static std::string args(const fs::path& shots, const std::string& size, const std::string& script) {
        return "--demo --sem-atualizar --client-data '" + (root->path() / "Data").string() + "' --tables '" +
               (root->path() / "tabelas").string() + "' --shots '" + shots.string() +
               "' --headless --size " + size + " --duration 60 --auto '" + script + "'";
    }
    static fs::path freshFolder(const std::string& name) {
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / name;
        std::error_code ec;
        fs::remove_all(shots, ec);
        fs::create_directories(shots, ec);
        return shots;
    }
};
using OverShot = test::RunShot;
const auto overShot = test::runShot;

using test::padded;
using test::srvStep;

// The speech rows' cream text.
bool creamText(int r, int g, int b) { return r > 190 && g > 180 && b > 150 && r - b > 12 && r - b < 60; }
// The dark red box of the name at the top.
bool topNameBox(int r, int g, int b) { return r > 60 && r < 120 && g < 15 && b < 15; }
// The lit segments of a life bar, blended additively.
bool litSegment(int r, int g, int b) { return r > 200 && g < 110 && b < 110; }

// The rows (from the top, above the chat box) where text of the speech rows
// appeared that was not there before, grouped into bands split by gaps of
// more than 12 rows: one band for each bubble's speech.
std::vector<std::pair<int, int>> newSpeechBands(const OverShot& before, const OverShot& after) {
    std::vector<int> rows;
    for (int y = 0; y < after.height / 2; ++y) {
        int fresh = 0;
        for (int x = 0; x < after.width; ++x) fresh += after.is(x, y, creamText) && !before.is(x, y, creamText);
        if (fresh >= 3) rows.push_back(y);
    }
    std::vector<std::pair<int, int>> bands;
    for (int y : rows) {
        if (bands.empty() || y - bands.back().second > 12) {
            bands.push_back({y, y});
        } else {
            bands.back().second = y;
        }
    }
    return bands;
}

// Rows holding a life bar: within 44 pixels, at least five lit runs of two
// to four pixels split by unlit ones (a solid red body makes one run).
int lifeBarRows(const OverShot& s, int scale) {
    int found = 0;
    for (int y = 0; y < s.height * 6 / 10; ++y) {
        for (int x0 = 0; x0 + 44 * scale <= s.width; x0 += 4 * scale) {
            int runs = 0, run = 0;
            for (int x = x0; x < x0 + 44 * scale; ++x) {
                if (s.is(x, y, litSegment)) {
                    ++run;
                } else {
                    if (run >= 2 * scale && run <= 4 * scale) ++runs;
                    run = 0;
                }
            }
            if (runs >= 5) {
                ++found;
                break;
            }
        }
    }
    return found;
}

TEST_F(OverWorldDemo, ChatLinesFloatAsBubblesOverTheHeroAndAnotherPlayerAtTwoSizes) {
    const std::string script = "wait:6,outro:2:0:0:0,waitplayer:Vitrine0,shot:antes,chat:ola a todos," +
                               srvStep(std::string(1, '\0') + padded("Vitrine0", 10) + "Bom dia, viajante!") +
                               ",wait:0.3,shot:bolhas";
    struct Run {
        const char* name;
        const char* size;
    };
    const Run runs[] = {{"bolhas-1280", "1280x720"}, {"bolhas-800", "800x600"}};
    std::vector<std::future<test::ProgramRun>> results;
    for (const Run& run : runs) {
        const std::string line = args(freshFolder(run.name), run.size, script);
        results.push_back(std::async(std::launch::async, [line] { return test::runSampleBinary(line, kFixedStep); }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(runs[i].name);
        const test::ProgramRun result = results[i].get();
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const fs::path shots = fs::path(OVIRA_TEST_OUTPUT_DIR) / "demo" / runs[i].name;
        const OverShot before = overShot(shots, "antes"), after = overShot(shots, "bolhas");
        ASSERT_GT(after.width, 0) << result.out;
        ASSERT_EQ(before.width, after.width);
        // Two speech rows at two heights: the hero's and the other player's.
        const auto bands = newSpeechBands(before, after);
        ASSERT_EQ(bands.size(), 2u) << "one bubble's speech over each of the two players";
        for (const auto& [top, bottom] : bands) {
            EXPECT_GT(top, 0);
            EXPECT_LE(bottom - top, 16) << "one row of speech";
        }
        // The camera follows the hero, whose bubble is the upper one (the
        // other player stands two tiles nearer the camera's side): it floats
        // over the middle of the window.
        long long sum = 0, count = 0;
        for (int y = bands[0].first; y <= bands[0].second; ++y) {
            for (int x = 0; x < after.width; ++x) {
                if (!after.is(x, y, creamText) || before.is(x, y, creamText)) continue;
                sum += x;
                ++count;
            }
        }
        const double middle = static_cast<double>(sum) / static_cast<double>(std::max(count, 1LL));
        EXPECT_LT(std::abs(middle - after.width / 2.0), after.width * 0.06) << "the hero's bubble over the hero";
        EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
    }
}

// On a 32:9 window (1920 x 540) the gothic interface's view spans the whole
// width: two players who speak at its outer strips, outside what a 16:9
// view would show, carry their bubbles there, as one in the middle does.
// Before, the game tested what is in view with a fixed 16:9 aspect and
// dropped their bubbles while the players stood in sight.
TEST_F(OverWorldDemo, OnAWideWindowThePlayersAtTheSidesKeepTheirBubbles) {
    std::string script = "wait:1,outro:-9:-9:3:0,outro:9:9:3:0,waitplayer:Vitrine1,wait:0.3";
    for (const char* name : {"Vitrine0", "Vitrine1"})
        script += "," + srvStep(std::string(1, '\0') + padded(name, 10) + "Oi de longe");
    script += ",wait:0.3,shot:bolhas";
    const fs::path shots = freshFolder("bolhas-32x9");
    const test::ProgramRun result = test::runSampleBinary(
        args(shots, "1920x540", script) + " --demo-monsters 0 --montar-sempre", kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const OverShot shot = overShot(shots, "bolhas");
    ASSERT_EQ(shot.width, 1920) << result.out;
    // The outer quarters, above the interface: one player's speech in each.
    EXPECT_GT(test::pixelsIn(shot, 0, 0, 480, 300, creamText), 20) << "the bubble at the left side";
    EXPECT_GT(test::pixelsIn(shot, 1440, 0, 1920, 300, creamText), 20) << "the bubble at the right side";
}

// The shop label's name text and its title rows' light text.
bool shopNameText(int r, int g, int b) { return r > 200 && g > 200 && b < 60; }
bool shopTitleText(int r, int g, int b) { return r > 170 && g > 170 && b > 170 && std::abs(r - b) < 30; }

TEST_F(OverWorldDemo, AShopOwnersTitleFloatsOverHimOnTwoRows) {
    // The showcase player's shop title, 25 characters: more than one row holds.
    const std::string title = "Armas novas e usadas aqui";
    const std::string script = "wait:6,outro:2:0:0:0,waitplayer:Vitrine0,shot:antes," +
                               srvStep(std::string("\x3F\x00\x00\x01\x03\x00", 6) + padded(title, 36)) +
                               ",wait:0.5,shot:balao";
    const fs::path shots = freshFolder("balao");
    const test::ProgramRun result = test::runSampleBinary(args(shots, "640x480", script), kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const OverShot before = overShot(shots, "antes"), after = overShot(shots, "balao");
    ASSERT_GT(after.width, 0) << result.out;
    ASSERT_EQ(before.width, after.width);
    const auto freshRows = [&](const std::function<bool(int, int, int)>& colour, int from, int to) {
        std::vector<int> rows;
        for (int y = std::max(from, 0); y < std::min(to, after.height); ++y) {
            int fresh = 0;
            for (int x = 0; x < after.width; ++x) fresh += after.is(x, y, colour) && !before.is(x, y, colour);
            if (fresh >= 2) rows.push_back(y);
        }
        return rows;
    };
    // The owner's name on the label's top row, above the bottom bar.
    const std::vector<int> nameRows = freshRows(shopNameText, 0, after.height * 433 / 480);
    ASSERT_FALSE(nameRows.empty()) << "the label's top row";
    EXPECT_LE(nameRows.back() - nameRows.front(), 14) << "one row of name";
    // Under it the title on two rows, each at most a line high.
    std::vector<std::pair<int, int>> bands;
    for (int y : freshRows(shopTitleText, nameRows.back() + 1, nameRows.back() + 40)) {
        if (bands.empty() || y - bands.back().second > 3) {
            bands.push_back({y, y});
        } else {
            bands.back().second = y;
        }
    }
    ASSERT_EQ(bands.size(), 2u) << "the title split on two rows";
    EXPECT_LE(bands[0].second - bands[0].first, 14);
    EXPECT_LE(bands[1].second - bands[1].first, 14);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The orange "[Loja]" tag of a shop label.
bool shopTagText(int r, int g, int b) { return r > 200 && g > 110 && g < 190 && b < 60; }

TEST_F(OverWorldDemo, TheHerosOwnShopLabelCarriesTheHerosName) {
    // The server names the hero's own shop (hand-made frame, the hero's id
    // put in by the step): its label over the hero reads "[Loja]" and the
    // hero's name on its top row, the title under them.
    const std::string script = "wait:6,shot:antes,srv:C100" + test::hexOf(std::string("\x3F\x00\x00\x01", 4)) + "EU" +
                               test::hexOf(padded("Ofertas do dia", 36)) + ",wait:0.5,shot:loja";
    const fs::path shots = freshFolder("loja_heroi");
    const test::ProgramRun result = test::runBinary(OVIRA_BINARY_PATH, args(shots, "640x480", script), kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const OverShot before = overShot(shots, "antes"), after = overShot(shots, "loja");
    ASSERT_GT(after.width, 0) << result.out;
    ASSERT_EQ(before.width, after.width);
    const auto fresh = [&](bool (*colour)(int, int, int), int x, int y) {
        return after.is(x, y, colour) && !before.is(x, y, colour);
    };
    // The tag's row: the band of rows (gaps of at most 3) above the bottom
    // bar where the most new tag pixels appeared.
    std::vector<int> counts(static_cast<size_t>(after.height * 433 / 480), 0);
    for (int y = 0; y < static_cast<int>(counts.size()); ++y)
        for (int x = 0; x < after.width; ++x) counts[static_cast<size_t>(y)] += fresh(shopTagText, x, y);
    std::pair<int, int> band{-1, -1}, best{-1, -1};
    int bandPixels = 0, bestPixels = 0;
    for (int y = 0; y < static_cast<int>(counts.size()); ++y) {
        if (counts[static_cast<size_t>(y)] < 2) continue;
        if (band.first < 0 || y - band.second > 3) {
            band = {y, y};
            bandPixels = 0;
        }
        band.second = y;
        bandPixels += counts[static_cast<size_t>(y)];
        if (bandPixels > bestPixels) {
            best = band;
            bestPixels = bandPixels;
        }
    }
    ASSERT_GE(best.first, 0) << "the label's [Loja] tag";
    // The tag itself: on those rows, the widest cluster of columns with new
    // tag pixels (gaps of at most 8), apart from stray pixels elsewhere.
    int tagRight = -1, clusterRight = -1, clusterPixels = 0, tagPixels = 0;
    for (int x = 0; x < after.width; ++x) {
        int column = 0;
        for (int y = best.first; y <= best.second; ++y) column += fresh(shopTagText, x, y);
        if (column == 0) continue;
        if (clusterRight < 0 || x - clusterRight > 8) clusterPixels = 0;
        clusterRight = x;
        clusterPixels += column;
        if (clusterPixels > tagPixels) {
            tagPixels = clusterPixels;
            tagRight = x;
        }
    }
    // Right of the tag, on the same row, the name in the label's yellow.
    int namePixels = 0;
    for (int y = best.first; y <= best.second; ++y)
        for (int x = tagRight + 1; x < std::min(after.width, tagRight + 120); ++x) namePixels += fresh(shopNameText, x, y);
    EXPECT_GE(namePixels, 20) << "the hero's name beside the tag";
}

TEST_F(OverWorldDemo, APointedMonsterNamesItselfAndPartyMembersCarryTheirLife) {
    // The party: the demo's hero and the player the "outro" step made, then
    // their life levels (10 and 7 tenths).
    const auto member = [](const std::string& name, char number, char life) {
        return padded(name, 10) + std::string{number, '\0', '\x82', '\x78', '\0', '\0', life, '\0', '\0', '\0',
                                                  'd', '\0', '\0', '\0'};
    };
    const std::string script =
        "wait:6,outro:2:0:0:0,waitplayer:Vitrine0,shot:antes," +
        srvStep(std::string("\x42\x01\x02", 3) + member("DemoKnight", 0, 80) + member("Vitrine0", 1, 30)) +
        "," + srvStep(std::string("\x44\x02\x0A\x17", 4)) + ",hover:3,wait:0.5,shot:nomes";
    const fs::path shots = freshFolder("nomes");
    const test::ProgramRun result = test::runSampleBinary(args(shots, "640x480", script), kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const OverShot before = overShot(shots, "antes"), after = overShot(shots, "nomes");
    ASSERT_GT(after.width, 0) << result.out;
    const auto boxPixels = [](const OverShot& s) {
        int n = 0;
        for (int y = 8; y < 26; ++y)
            for (int x = 200; x < 440; ++x) n += s.is(x, y, topNameBox);
        return n;
    };
    EXPECT_GT(boxPixels(after), 300) << "the pointed monster's name box at the top";
    EXPECT_LT(boxPixels(before), 30);
    EXPECT_GT(lifeBarRows(after, 1), 0) << "a party member's life bar over the world";
    EXPECT_EQ(lifeBarRows(before, 1), 0);
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

// The server gives out id 0 like any other: a monster under it, beside the
// hero, takes the selection outline only while the pointer is on it, not
// while the pointer is over nothing.
TEST_F(OverWorldDemo, AMonsterWithIdZeroIsOutlinedOnlyUnderThePointer) {
    // 13: one monster of class 3 comes into view under id 0 (new) on
    // 135, 138, a tile east of the hero, drawn about 335..379 x 194..219.
    const std::string script = "wait:1,srv:C2001513018000000300000000878A878A50000000,wait:1,shot:solto,"
                               "mouse:357:200,wait:0.5,shot:apontado";
    const fs::path shots = freshFolder("id-zero");
    const test::ProgramRun result = test::runSampleBinary(
        args(shots, "640x480", script) +
            " --draw-always --despejo --demo-monsters 0 --demo-npcs 0 --demo-pos 134 138",
        kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(test::failedSteps(result.out), "") << result.out;
    const auto outlines = [&](const std::string& shot) {
        const std::vector<std::string> lines = test::dumpLines(shots, shot, "model Monster/");
        EXPECT_EQ(lines.size(), 1u) << shot;
        std::smatch m;
        const std::string line = lines.empty() ? std::string() : lines.front();
        return std::regex_search(line, m, std::regex(" outlines (\\d+)")) ? std::stoi(m[1].str()) : -1;
    };
    EXPECT_EQ(outlines("solto"), 0) << "the pointer is over nothing";
    EXPECT_GT(outlines("apontado"), 0) << "the pointer is on the monster";
}

TEST_F(OverWorldDemo, TheJewelMixerOpensOnItsNpcWindowAndTurnsItsPages) {
    // The NPC window frame of the jewel mixer; a click on "Mix de joias".
    const std::string script = "wait:2,shot:antes,srv:C1003009,wait:0.5,shot:joias,click:320:200,wait:0.5,shot:combinar";
    const fs::path shots = freshFolder("joias");
    const test::ProgramRun result = test::runSampleBinary(args(shots, "640x480", script), kFixedStep);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const OverShot before = overShot(shots, "antes"), open = overShot(shots, "joias"), combine = overShot(shots, "combinar");
    ASSERT_GT(combine.width, 0) << result.out;
    // The box spans 213..426 from y 120: its picture replaces the world
    // there, and the combine page is a row taller than the choice page.
    const auto changed = [](const OverShot& a, const OverShot& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y)) ? 0 : 1;
        return n;
    };
    EXPECT_GT(changed(before, open, 220, 125, 420, 200), 4000) << "the dialog's box";
    EXPECT_GT(changed(open, combine, 220, 375, 420, 405), 1000) << "the combine page's taller box";
    EXPECT_EQ(result.out.find("missing:"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace ovira
