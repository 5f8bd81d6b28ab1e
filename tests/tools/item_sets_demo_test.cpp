// The sets of the demo's sample content in their tips, played headless at
// 640x480 in the classic look (the inventory at the right edge, x 450): the
// rock set, which only the extension table holds, lists its own options in
// a piece's tooltip; worn beside two canvas pieces (and two reed pieces),
// the set-options tip puts each set's title right above its own options
// and a canvas piece shows as active the options the hero has; a piece
// whose set no set file holds lists no options.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::RunShot;

class ItemSetsOnSampleSet : public test::SampleSetSuite {
protected:
    static fs::path play(const std::string& name, const std::string& script, const std::string& extra) {
        const test::ProgramRun run =
            runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 " + extra, script);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("missing:"), std::string::npos) << run.out;
        return runFolder(name);
    }
    static std::pair<std::string, std::string> setTipAndHelm(const std::string& name, const std::string& worn,
                                                             int tipBottom);
};

using Colour = std::function<bool(int, int, int)>;

// The tooltips' line colours: a set's title, an option the hero has and one
// it lacks.
bool setTitleYellow(int r, int g, int b) { return r > 200 && g > 150 && b < 90; }
bool setOptionBlue(int r, int g, int b) { return b > 200 && g > 130 && r > 90 && r < 170; }
bool setOptionGrey(int r, int g, int b) {
    return r > 75 && r < 125 && std::abs(r - g) < 10 && std::abs(g - b) < 10;
}

bool setTipWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

// The coloured text lines of a part of the shot, top to bottom, one letter
// each by the colour most of its rows hold ('y' title, 'b' active option,
// 'g' inactive option); white lines and the rows between lines are left
// out.
std::string setTipLineColours(const RunShot& shot, int x0, int x1, int y0, int y1) {
    const std::pair<char, Colour> kinds[] = {{'y', setTitleYellow}, {'b', setOptionBlue}, {'g', setOptionGrey}};
    std::string lines;
    std::map<char, int> band;
    const auto closeBand = [&] {
        char letter = 0;
        int most = 0;
        for (const auto& [l, n] : band) {
            if (n > most) most = n, letter = l;
        }
        if (letter != 0 && letter != 'w') lines += letter;
        band.clear();
    };
    for (int y = y0; y < y1; ++y) {
        char row = 0;
        if (test::pixelsIn(shot, x0, y, x1, y + 1, setTipWhite) >= 2) {
            row = 'w';
        } else {
            int best = 0;
            for (const auto& [letter, colour] : kinds) {
                const int n = test::pixelsIn(shot, x0, y, x1, y + 1, colour);
                if (n > best) best = n, row = letter;
            }
        }
        if (row == 0) {
            closeBand();
        } else {
            ++band[row];
        }
    }
    closeBand();
    return lines;
}

// The eclipse blade of the rock set lies in the bag (slot 12, three cells
// tall from row 200) with its set byte: its tooltip lists the set's five
// options (defence 300, strength 7, agility 260, energy 9 and vitality
// 400), grey as none is worn, under the item's set-options title.
TEST_F(ItemSetsOnSampleSet, AnExtensionSetsPieceListsTheSetsOwnOptions) {
    const fs::path shots =
        play("conjunto-extensao", "wait:1,open:inventory,wait:1,mouse:475:205,wait:0.5,shot:dica",
             "--demo-equip '12:3000:0:0:1'");
    const RunShot tip = test::runShot(shots, "dica");
    ASSERT_GT(tip.width, 0);
    EXPECT_EQ(setTipLineColours(tip, 400, 550, 100, 220), "yggggg");
}

// The plank shield's set byte names set 3, which neither set file holds;
// the reed set of the extension table (set 4) makes the table grow past it.
// Its tooltip lists no set options: the tip's shade (the frame's only quad
// of that colour, as "--despejo" writes it) holds its name and three lines,
// not a set's title and nineteen options running off the screen.
TEST_F(ItemSetsOnSampleSet, APieceOfASetNoFileHoldsListsNoOptions) {
    const fs::path shots = play("conjunto-vazio", "wait:1,open:inventory,wait:1,mouse:475:215,wait:0.5,shot:dica",
                                "--demo-equip '12:193:0:0:1' --despejo");
    std::istringstream text(test::runShotText(shots, "dica"));
    int shades = 0, left = 0, top = 0, right = 0, bottom = 0;
    for (std::string line; std::getline(text, line);) {
        if (!line.starts_with("quad white ") || !line.ends_with(" CC000000")) continue;
        ++shades;
        std::istringstream(line.substr(11)) >> left >> top >> right >> bottom;
    }
    ASSERT_EQ(shades, 1) << "the tip";
    EXPECT_LT(bottom - top, 90) << "its name and three lines";
}

// With the given pieces worn, the line colours of the set-options tip over
// the set bar (from its top down to a row) and of the canvas helm's tooltip
// (the helm in slot 2).
std::pair<std::string, std::string> ItemSetsOnSampleSet::setTipAndHelm(const std::string& name,
                                                                       const std::string& worn, int tipBottom) {
    const fs::path shots = play(
        name, "wait:1,open:inventory,wait:1,mouse:545:32,wait:0.5,shot:conjuntos,mouse:545:66,wait:0.5,shot:capuz",
        "--demo-equip '" + worn + "'");
    const RunShot sets = test::runShot(shots, "conjuntos");
    const RunShot helm = test::runShot(shots, "capuz");
    EXPECT_GT(sets.width, 0) << name;
    EXPECT_GT(helm.width, 0) << name;
    if (sets.width == 0 || helm.width == 0) return {};
    return {setTipLineColours(sets, 400, 640, 44, tipBottom), setTipLineColours(helm, 456, 634, 150, 244)};
}

// Two sets of the first kind worn: the rock set's eclipse blade and wicker
// buckler in the hands, the canvas helm and jacket. Over the set bar the
// tip lists the rock set's two options under its title, then the canvas
// set's title and its two options (strength 10, defence 5); the canvas
// helm's tooltip shows those two as the hero's (blue) and the agility and
// whole-set lines it lacks in grey.
TEST_F(ItemSetsOnSampleSet, TwoSetsOfOneKindKeepTheirTitlesAndTheirActiveOptions) {
    const auto [sets, helm] = setTipAndHelm("dois-conjuntos", "0:3000:0:0:1,1:192:0:0:1,2:224:0:0:1,3:256:0:0:1", 140);
    EXPECT_EQ(sets, "ybbybb");
    EXPECT_EQ(helm, "ybbgg");
}

// Three sets of the first kind: beside the rock set's pieces in the hands
// and the canvas helm and jacket, the dusk and crimson blades of the reed
// set (pendant and first ring). Over the set bar each set's title stands
// above its own options: the rock set's two, the canvas set's two, the reed
// set's agility 5; the canvas helm still shows its two as the hero's.
TEST_F(ItemSetsOnSampleSet, ThreeSetsEachKeepTheirTitleAndTheirActiveOptions) {
    const auto [sets, helm] = setTipAndHelm(
        "tres-conjuntos", "0:3000:0:0:1,1:192:0:0:1,2:224:0:0:1,3:256:0:0:1,9:3002:0:0:1,10:3003:0:0:1", 166);
    EXPECT_EQ(sets, "ybbybbyb");
    EXPECT_EQ(helm, "ybbgg");
}

}  // namespace
}  // namespace ovira
