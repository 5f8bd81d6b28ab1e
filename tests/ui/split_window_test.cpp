// The split server's agreement window in the built frame: it shows only for
// its NPC, OK stays grey and dead until the box is ticked, Cancelar and the
// close spot end the talk with the server's close request, and the terms
// squeeze into their band when they run long.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

std::vector<Quad> keyedQuads(const DrawList& list, const std::string& key) {
    std::vector<Quad> found;
    for (const Quad& q : list.quads()) {
        if (q.texture > 0 && list.textureKeys()[static_cast<size_t>(q.texture)] == key) found.push_back(q);
    }
    return found;
}

// The quad of the button at y (640 units) among the window's button quads.
std::optional<Quad> buttonAt(const DrawList& list, float y) {
    for (const Quad& q : keyedQuads(list, "ptex:Interface/Message_box.jpg")) {
        if (q.x0 == 485 && q.y0 == y) return q;
    }
    return std::nullopt;
}

struct SplitRig : UiRig {
    explicit SplitRig(UiFont font = UiFont::None) : UiRig(font) {
        EXPECT_TRUE(enterWorld());
        session.world.windowKind = ovira::kWindowSplit;
    }
};

TEST(SplitWindow, ShowsOnlyForTheSplitNpcWithItsBoxAndButtons) {
    SplitRig rig;
    rig.session.world.windowKind = ovira::kWindowChaos;
    rig.frame();
    EXPECT_TRUE(keyedQuads(rig.list, "ptex:Interface/accept_box01.jpg").empty());

    rig.session.world.windowKind = ovira::kWindowSplit;
    rig.frame();
    const std::vector<Quad> box = keyedQuads(rig.list, "ptex:Interface/accept_box01.jpg");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_FLOAT_EQ(box[0].x0, 475);
    EXPECT_FLOAT_EQ(box[0].y0, 240);
    EXPECT_FLOAT_EQ(box[0].x1, 491);
    EXPECT_FLOAT_EQ(box[0].u1, 0.75f);
    const std::vector<Quad> line = keyedQuads(rig.list, "tex:Interface/Trading_line.jpg");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_FLOAT_EQ(line[0].y0, 225);
    EXPECT_FLOAT_EQ(line[0].x1 - line[0].x0, 190);
    ASSERT_NE(buttonAt(rig.list, 320), std::nullopt);
    ASSERT_NE(buttonAt(rig.list, 350), std::nullopt);
    EXPECT_EQ(buttonAt(rig.list, 320)->colour, 0xFF808080u) << "OK is grey until the box is ticked";
    EXPECT_EQ(buttonAt(rig.list, 350)->colour, 0xFFFFFFFFu);
}

// Each press goes through the window's own regions to the game.
TEST(SplitWindow, PressesTickTheBoxAskOnlyOnceAgreedAndCloseTheTalk) {
    struct Case {
        const char* name;
        bool agreed;
        int x, y;
        bool agreedAfter;
        bool asks;    // the move confirmation is queued
        bool closes;  // the close request went out and the window is gone
    };
    const Case cases[] = {
        {"the box ticks", false, 483, 248, true, false, false},
        {"the box unticks", true, 483, 248, false, false, false},
        {"OK before the box does nothing", false, 545, 332, false, false, false},
        {"OK once agreed asks", true, 545, 332, true, true, false},
        {"Cancelar", true, 545, 362, false, false, true},
        {"the close spot", false, 486, 406, false, false, true},
        {"between the controls", true, 545, 300, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRig rig;
        rig.game.worldLife.splitAgreed = c.agreed;
        rig.frame();
        EXPECT_TRUE(rig.press(c.x, c.y));
        rig.release();
        EXPECT_EQ(rig.game.worldLife.splitAgreed, c.agreedAfter);
        EXPECT_EQ(rig.game.worldLife.itemConfirmStep == ovira::client::kConfirmSplitMove, c.asks);
        rig.steps(1);
        using Frames = std::vector<std::vector<uint8_t>>;
        const Frames expected = c.closes ? Frames{{0xC1, 0x03, 0x31}} : Frames{};
        EXPECT_EQ(rig.framesWithHead(0x31), expected);
        EXPECT_EQ(rig.session.world.windowKind == ovira::kWindowSplit, !c.closes);
        rig.frame();
        EXPECT_EQ(keyedQuads(rig.list, "ptex:Interface/accept_box02.jpg").size(), c.agreedAfter && !c.closes ? 1u : 0u);
        if (!c.closes) EXPECT_EQ(buttonAt(rig.list, 320)->colour, c.agreedAfter ? 0xFFFFFFFFu : 0xFF808080u);
    }
}

// The rows of the terms: the distinct tops of the "I" glyphs (the tallest
// glyphs, not the dots of a cut line) drawn in the terms' colour above the
// divider.
std::vector<float> termRows(const DrawList& list) {
    std::vector<Quad> glyphs;
    float tallest = 0;
    for (const Quad& q : list.quads()) {
        if (q.colour != 0xFFD2E6FFu || q.x0 <= 450 || q.y0 >= 220) continue;
        glyphs.push_back(q);
        tallest = std::max(tallest, q.y1 - q.y0);
    }
    std::set<float> tops;
    for (const Quad& q : glyphs) {
        if (q.y1 - q.y0 == tallest) tops.insert(q.y0);
    }
    return {tops.begin(), tops.end()};
}

TEST(SplitWindow, TermsStepTwentyApartOrSqueezeIntoTheirBand) {
    struct Case {
        const char* name;
        std::vector<std::string> paragraphs;  // texts 462 on
        size_t rows;
        float firstToLast;
    };
    std::string words;
    for (int i = 0; i < 120; ++i) words += "I ";
    const Case cases[] = {
        {"no texts: no rows", {}, 0, 0.0f},
        {"eight short paragraphs", std::vector<std::string>(8, "I"), 8, 140.0f},
        {"three lines at most per paragraph, nine in all", {words, words, words}, 9, 140.0f},
        {"two rows", {"I", "", "I"}, 2, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRig rig(UiFont::Default);
        rig.game.texts.assign(470, std::string());
        for (size_t i = 0; i < c.paragraphs.size(); ++i) rig.game.texts[462 + i] = c.paragraphs[i];
        rig.frame();
        const std::vector<float> rows = termRows(rig.list);
        ASSERT_EQ(rows.size(), c.rows);
        if (!rows.empty()) EXPECT_NEAR(rows.back() - rows.front(), c.firstToLast, 0.01f);
        // The box, its label and the buttons show whatever the terms hold.
        EXPECT_EQ(keyedQuads(rig.list, "ptex:Interface/accept_box01.jpg").size(), 1u);
    }
}

// The agreement's label is wider than the room right of its box: it wraps
// there, whole, and no glyph passes the terms' right end (the panel's edge
// is 10 units further), at either window shape and in either look.
TEST(SplitWindow, TheAgreementLabelWrapsWholeInsideThePanel) {
    struct Case {
        const char* name;
        int width, height;
        bool gothic;
        float rightEnd;  // pixels: the terms' right end (630 units) as drawn
    };
    const Case cases[] = {
        {"640x480", 640, 480, false, 630.0f},
        {"1280x720, slid right", 1280, 720, false, 630.0f * 1.5f + 320.0f},
        {"640x480, gothic (shrunk towards the right edge)", 640, 480, true, 630.0f * 0.9f + 64.0f},
    };
    const std::string label = "Concordo com o acordo acima";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRig rig(UiFont::Default);
        rig.width = c.width;
        rig.height = c.height;
        rig.ui.gothicInterface = c.gothic;
        rig.frame();
        rig.frame();
        const std::vector<Quad> glyphs = [&] {
            std::vector<Quad> found;
            for (const Quad& q : rig.list.quads()) {
                if (q.colour == 0xFF67BFDFu) found.push_back(q);
            }
            return found;
        }();
        ASSERT_FALSE(glyphs.empty());
        // The label has no descenders: its glyphs end on its lines (round
        // letters a pixel lower), more than 5 pixels apart.
        std::set<float> bottoms;
        float right = 0;
        for (const Quad& q : glyphs) {
            bottoms.insert(q.y1);
            right = std::max(right, q.x1);
        }
        EXPECT_LE(right, c.rightEnd + 0.01f);
        size_t lines = 1;
        for (auto it = std::next(bottoms.begin()); it != bottoms.end(); ++it) lines += *it - *std::prev(it) > 5 ? 1 : 0;
        EXPECT_EQ(lines, 2u);
        // Every glyph of the text is there: nothing was cut off with "..".
        DrawList alone;
        rig.font.drawText(alone, 0, 0, label, 0xFF67BFDFu, 12.0f, false, true);
        EXPECT_EQ(glyphs.size(), alone.quads().size());
    }
}

}  // namespace
