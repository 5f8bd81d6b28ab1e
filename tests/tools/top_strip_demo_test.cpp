// The top of the screen in play, on the demo's sample content headless: the
// minimap opens below the riding pet's life bar and below the arrow
// counter, the counter's line stays whole on a large window, the buff icons
// leave the target panel's name readable, and the gothic bar's small
// buttons name what they open. Each run's drawing ("--despejo") is read
// back quad by quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class TopStripOnSampleSet : public test::SampleSetSuite {};

// One quad of a dumped frame's interface part: its texture key, corners and
// colour (as the dump writes it, 0xAABBGGRR in hex).
struct DumpQuad {
    std::string key;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string colour;
};

std::vector<DumpQuad> interfaceQuads(const std::string& dump) {
    std::vector<DumpQuad> quads;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("# cena", 0) == 0) break;
        if (line.rfind("quad ", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        DumpQuad q;
        words >> q.key >> q.x0 >> q.y0 >> q.x1 >> q.y1;
        std::string word;
        // Textured quads carry four texture coordinates before the colour;
        // the additive mark may follow it.
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
            if (*it != "add") {
                q.colour = *it;
                break;
            }
        }
        quads.push_back(q);
    }
    return quads;
}

std::vector<DumpQuad> withColour(const std::vector<DumpQuad>& quads, const std::string& key, const std::string& colour) {
    std::vector<DumpQuad> found;
    for (const DumpQuad& q : quads) {
        if (q.key == key && q.colour == colour) found.push_back(q);
    }
    return found;
}

// The minimap's frame: the dark square 174 pixels wide.
const DumpQuad* minimapFrame(const std::vector<DumpQuad>& quads) {
    for (const DumpQuad& q : quads) {
        if (q.key == "white" && q.colour == "E60E0A0A" && q.x1 - q.x0 == 174.0f) return &q;
    }
    return nullptr;
}

// A riding horse (slot 8, item 418) and the minimap opened with its key on
// a 1024 x 768 window: the map's frame starts below the horse's framed
// life bar, which before lay across the map's top edge.
TEST_F(TopStripOnSampleSet, TheMinimapOpensBelowTheHorsesLifeBarAndTheArrowLine) {
    const std::string script = "wait:1.5,tecla:minimapa,wait:0.5,shot:a";
    std::future<test::ProgramRun> arrowsRun = std::async(std::launch::async, [&] {
        return runOnSampleSet("flechas-minimapa",
                              "--size 1280x960 --duration 60 --despejo --interface classica --demo-monsters 0 "
                              "--demo-equip 0:143",
                              script);
    });
    const test::ProgramRun horse = runOnSampleSet(
        "cavalo-minimapa",
        "--size 1024x768 --duration 60 --despejo --interface classica --demo-monsters 0 --demo-equip 8:418", script);
    const test::ProgramRun arrows = arrowsRun.get();
    ASSERT_EQ(horse.exitCode, 0) << horse.out << horse.err;
    ASSERT_EQ(arrows.exitCode, 0) << arrows.out << arrows.err;

    const std::vector<DumpQuad> withHorse = interfaceQuads(test::runShotText(runFolder("cavalo-minimapa"), "a"));
    const DumpQuad* frame = minimapFrame(withHorse);
    ASSERT_NE(frame, nullptr) << horse.out;
    const std::vector<DumpQuad> border = withColour(withHorse, "white", "FF333300");
    ASSERT_EQ(border.size(), 1u) << "the horse's bar";
    EXPECT_GE(frame->y0, border[0].y1) << "the map's frame under the horse's bar";

    // The arrow counter ("Flechas: 40 (0)", white, at the top right) on a
    // 1280 x 960 window: every glyph on the screen, and the map below them.
    const std::vector<DumpQuad> withArrows = interfaceQuads(test::runShotText(runFolder("flechas-minimapa"), "a"));
    const DumpQuad* arrowFrame = minimapFrame(withArrows);
    ASSERT_NE(arrowFrame, nullptr) << arrows.out;
    std::vector<DumpQuad> glyphs;
    for (const DumpQuad& q : withArrows) {
        if (q.key == "font" && q.colour == "FFFFFFFF" && q.y0 < 40.0f && q.x0 > 640.0f) glyphs.push_back(q);
    }
    ASSERT_EQ(glyphs.size(), 13u) << "the counter's glyphs, blanks aside";
    for (const DumpQuad& g : glyphs) {
        EXPECT_LE(g.x1, 1280.0f) << "a glyph past the right edge";
        EXPECT_GE(arrowFrame->y0, g.y1) << "the map's frame under the counter";
    }
}

// Six buffs on the hero and a monster clicked at 640 x 480: the target
// panel (200..440 x 8..42) shows the monster's name, and the buff row
// stands below the panel instead of over the name.
TEST_F(TopStripOnSampleSet, TheBuffRowLeavesTheTargetsNameReadable) {
    const std::string script =
        "wait:1.5,buff:heroi:1FE00,hover:3,wait:0.3,botao:1,wait:0.4,mouse:600:300,wait:0.2,shot:a";
    fs::path shots;
    const test::ProgramRun run = runScript("alvo-buffs", script, shots, "--despejo --montar-sempre --interface classica");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<DumpQuad> quads = interfaceQuads(test::runShotText(shots, "a"));
    const std::vector<DumpQuad> panel = withColour(quads, "white", "C80E0A0A");
    ASSERT_EQ(panel.size(), 1u) << "the target panel";
    size_t icons = 0;
    for (const DumpQuad& q : quads) {
        const bool buffPicture = q.key == "tex:Interface/Skill.jpg" || q.key == "tex:Interface/Skill2.jpg" ||
                                 q.key == "tex:Interface/StatusIcon.jpg";
        if (!buffPicture || q.y0 > 100.0f) continue;
        ++icons;
        EXPECT_GE(q.y0, panel[0].y1) << "an icon over the panel at x " << q.x0;
    }
    EXPECT_EQ(icons, 6u);
}

// The gothic bar's command button hovered: its label reads the game's text
// of the command window, "Comandos(D)" (eleven glyphs), not the button's
// own name.
TEST_F(TopStripOnSampleSet, TheGothicButtonsLabelNamesItsWindow) {
    fs::path shots;
    const test::ProgramRun run =
        runScript("gotica-rotulo", "wait:1.5,mouse:608:439,wait:0.3,shot:a", shots, "--despejo --interface gotica");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<DumpQuad> quads = interfaceQuads(test::runShotText(shots, "a"));
    const std::vector<DumpQuad> band = withColour(quads, "white", "E1000000");
    ASSERT_EQ(band.size(), 1u) << "the hover label";
    const size_t glyphs = static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [&](const DumpQuad& q) {
        return q.key == "font" && q.colour == "FFFFFFFF" && q.x0 >= band[0].x0 && q.x1 <= band[0].x1 + 1.0f &&
               q.y0 >= band[0].y0 - 1.0f && q.y1 <= band[0].y1 + 1.0f;
    }));
    EXPECT_EQ(glyphs, 11u);
}

}  // namespace
}  // namespace ovira
