// The split server's agreement window in the built frame: it shows only for
// its NPC, OK stays grey and dead until the box is ticked, Cancelar and the
// close spot end the talk with the server's close request, and the terms
// squeeze into their band when they run long.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
