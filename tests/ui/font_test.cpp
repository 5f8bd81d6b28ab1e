/*
 * Loads DejaVu Sans, bakes its glyphs into one 2048x2048 coverage atlas and checks measuring,
 * drawing, scaling and the hand-over of the atlas to a renderer. Glyph sets are keyed by pixel
 * size and face; a size that is not there yet is baked on first use, even when text is merely
 * measured. The tests follow this through atlasRevision(), which goes up by one for a reset and by
 * one for a bake. Drawn text is inspected as quads in a DrawList. The fixture's tests start from a
 * freshly loaded font, while the load, upload and start-up tests build their own.
 */
#include "ui/widgets/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/stb_image_decoder.h"
#include "support/image_encoding.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace {

using ovira::client::Font;
using ovira::gfx::DrawList;

// Revision counts below depend on this list: three sizes in two faces plus the reset give 7, and a
// font without a bold face gives 1 + 3 = 4. The order matters too, since the atlas bands are
// checked in it.
const std::vector<int> kSizes = {12, 14, 18};

class FontTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // for a missing font again.
        ASSERT_TRUE(font.load("", kSizes)) << "no default font (fonts-dejavu-core)";
        list.clear();
    }
    // Adds up the advances straight from the glyph set, as a reference that does not go through
    // textWidth. The sum is in atlas pixels and equals the text width at scale 1; at a draw scale
    // of 1.5 it would have to be divided by 1.5.
    float advances(const std::vector<uint32_t>& codePoints, float size = 12, bool bold = false) {
        const Font::GlyphSet* set = font.glyphSet(size, bold);
        float sum = 0;
        for (uint32_t c : codePoints) sum += Font::glyphFor(*set, c).xadvance;
        return sum;
    }

    // Declared before the font, so it is in place when SetUp loads the font and is destroyed after
    // it.
    ovira::test::EnvGuard env{{"OVIRA_FONT", "OVIRA_FONT_BOLD"}};
    Font font;
    DrawList list;
};

TEST_F(FontTest, LoadsDejaVuSansWithItsBoldFace) {
    EXPECT_NE(font.regularPath().find("DejaVuSans.ttf"), std::string::npos) << font.regularPath();
    const std::string bold = ovira::client::boldFontPath(font.regularPath());
    EXPECT_NE(bold.find("DejaVuSans-Bold.ttf"), std::string::npos) << bold;
    EXPECT_TRUE(font.hasBold());
    EXPECT_EQ(font.atlasWidth(), 2048);
    EXPECT_EQ(font.atlasHeight(), 2048);
    EXPECT_EQ(font.atlasPixels().size(), 2048u * 2048u);
    // One reset and six bakes: every size in both faces, at pixel scale 1,
    // so asking for them bakes nothing more.
    EXPECT_EQ(font.atlasRevision(), 7u);
    for (const int size : kSizes) {
        for (const bool bold : {false, true}) {
            const Font::GlyphSet* set = font.glyphSet(static_cast<float>(size), bold);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->pixelSize, size);
            EXPECT_EQ(set->bold, bold);
            // The code points U+0020 to U+017F: 0x180 - 0x20 is 384 - 32 = 352.
            EXPECT_EQ(set->glyphs.size(), 352u);
        }
    }
    EXPECT_EQ(font.atlasRevision(), 7u);
    // DejaVu's header: ascender 1901, descender -483, no line gap.
    const Font::GlyphSet& s12 = *font.glyphSet(12, false);
    // The height from ascender to descender is 1901 + 483 = 2384 font units, and that height is
    // scaled to 12 pixels. The ascent is then 1901 * 12 / 2384 = 9.57, which rounds to 10.
    EXPECT_EQ(s12.ascent, static_cast<int>(1901 * 12.0f / 2384 + 0.5f));
    EXPECT_EQ(s12.lineHeight, 12);
    EXPECT_FLOAT_EQ(font.lineHeight(12), 12.0f);
    EXPECT_EQ(font.lineHeightRounded(18), 18);
}

TEST_F(FontTest, AccentedWordMeasuresAsFourAdvances) {
    const std::string text = "A\xC3\xA7\xC3\xA3o";  // Ação
    // Six bytes but four code points. Measuring by bytes would add two advances.
    const float expected = advances({'A', 0xE7, 0xE3, 'o'});
    EXPECT_FLOAT_EQ(font.textWidth(text, 12), expected);
    EXPECT_FLOAT_EQ(font.drawText(list, 0, 0, text, 0xFFFFFFFF, 12), expected);
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.textureKeys().at(1), "font");
}

TEST_F(FontTest, CharactersOutsideTheAtlasShowAsQuestionMarks) {
    const float question = font.textWidth("?", 12);
    struct Case {
        const char* text;
        const char* sameAs;
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", "?"},          // euro sign, U+20AC
        {"\x01", "?"},                  // control character
        {"\t", "?"},
        {"\xC5\xBF", "\xC5\xBF"},      // U+017F, the last code point baked
        {"\xC6\x80", "?"},              // U+0180, just past it
        {"\xF0\x9F\x98\x80", "?"},      // a four-byte character
        {"A\xC3", "A\xC3\x83"},         // a lone lead byte at the end is Latin-1 U+00C3
        {"\xA9", "\xC2\xA9"},           // a stray continuation byte is Latin-1 too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(font.textWidth(c.text, 12), font.textWidth(c.sameAs, 12));
    }
    // Rules out that the widths above agreed merely because they were zero.
    EXPECT_GT(question, 0.0f);

    // Equal widths could be chance. Equal texture corners show that the very same glyph of the
    // atlas is drawn.
    list.clear();
    font.drawText(list, 0, 0, "\xE2\x82\xAC", 0xFFFFFFFF, 12);
    DrawList ref;
    ref.clear();
    font.drawText(ref, 0, 0, "?", 0xFFFFFFFF, 12);
    ASSERT_EQ(list.count(), 1u);
    ASSERT_EQ(ref.count(), 1u);
    EXPECT_FLOAT_EQ(list.quads()[0].u0, ref.quads()[0].u0);
    EXPECT_FLOAT_EQ(list.quads()[0].v0, ref.quads()[0].v0);
}

// Malformed input still yields code points and is not rejected, so text cut in the middle of a
// character can be measured and drawn.
TEST_F(FontTest, Utf8DecodingIsLenient) {
    using ovira::client::utf8CodePoints;
    EXPECT_EQ(utf8CodePoints("A\xC3\xA7"), (std::vector<uint32_t>{'A', 0xE7}));
    EXPECT_EQ(utf8CodePoints("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(utf8CodePoints("\xF0\x9F\x98\x80"), (std::vector<uint32_t>{0x1F600}));
    // A four-byte lead near the end is read as a three-byte one.
    EXPECT_EQ(utf8CodePoints("\xF0\x9F\x98"), (std::vector<uint32_t>{0x7D8}));
    EXPECT_EQ(utf8CodePoints("\xC3"), (std::vector<uint32_t>{0xC3}));
    EXPECT_TRUE(utf8CodePoints("").empty());
}

TEST_F(FontTest, TinyScaleChangeKeepsTheAtlas) {
    // The smallest v0 of a set is its highest row in the atlas. The search starts at 1.0, the
    // atlas's bottom edge.
    const auto topOf = [](const Font::GlyphSet& set) {
        float top = 1.0f;
        for (const Font::Glyph& g : set.glyphs) top = std::min(top, g.v0);
        return top;
    };
    font.setScale(1.0f);
    // The first size baked at load took the atlas's top rows.
    const float firstTop = topOf(*font.glyphSet(12, false));
    const uint64_t start = font.atlasRevision();
    // A difference of 0.00005 is treated as the same scale, so small jitter in the layout scale
    // does not throw away the baked sets.
    font.setScale(1.00005f);
    EXPECT_EQ(font.atlasRevision(), start);
    font.textWidth("x", 18);
    EXPECT_EQ(font.atlasRevision(), start);  // still baked

    // A real change clears the atlas once; sizes come back on first use,
    // from the atlas's first row.
    font.setScale(1.5f);
    EXPECT_EQ(font.atlasRevision(), start + 1);
    // Checked before text is used again, as the next measurement already bakes into the atlas.
    EXPECT_TRUE(std::all_of(font.atlasPixels().begin(), font.atlasPixels().end(), [](uint8_t v) { return v == 0; }));
    font.textWidth("x", 12);
    EXPECT_EQ(font.atlasRevision(), start + 2);
    const Font::GlyphSet* set = font.glyphSet(12, false);
    ASSERT_NE(set, nullptr);
    // 12 units at scale 1.5 are 18 pixels.
    EXPECT_EQ(set->pixelSize, 18);
    EXPECT_FLOAT_EQ(topOf(*set), firstTop);
    // Nominal sizes that round to the same pixel size share one set.
    font.textWidth("x", 12.2f);
    // 12.2 * 1.5 = 18.3 rounds to 18 as well. The pointers are compared, so an equal copy would
    // not pass.
    EXPECT_EQ(font.glyphSet(12.2f, false), set);
    EXPECT_EQ(font.atlasRevision(), start + 2);

    // A scale that is not positive counts as 1.
    font.setScale(-3.0f);
    EXPECT_FLOAT_EQ(font.pixelScale(), 1.0f);
}

TEST_F(FontTest, SizeThatRoundsToZeroBakesAtOnePixel) {
    // 12 * 0.01 = 0.12 rounds to 0 pixels, which is raised to 1.
    font.setScale(0.01f);
    const Font::GlyphSet* set = font.glyphSet(12, false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->pixelSize, 1);
}

TEST_F(FontTest, FullAtlasFallsBackToTheNearestSizeUntilTheNextScale) {
    // Big sizes fill the 2048 rows quickly.
    font.setScale(1.0f);
    // Tries 100, 120, 140 and so on. A set with another pixel size than the one asked for is the
    // sign that the atlas had no room, and it ends the loop with size at the first one that
    // failed.
    int size = 100;
    while (font.glyphSet(static_cast<float>(size), false)->pixelSize == size) size += 20;
    const Font::GlyphSet* fallback = font.glyphSet(static_cast<float>(size), false);
    EXPECT_NE(fallback->pixelSize, size);
    // The substitute comes from the face that was asked for.
    EXPECT_FALSE(fallback->bold);
    // The failed bake sticks: even a size that would fit is not baked now.
    const uint64_t full = font.atlasRevision();
    // Size 13 is small and has not been baked before, so a substitute here shows that baking has
    // stopped. The unchanged revision shows that a failed bake is not counted.
    EXPECT_NE(font.glyphSet(13, false)->pixelSize, 13);
    EXPECT_EQ(font.atlasRevision(), full);
    // The next frame's scale clears the atlas even at the same scale.
    const uint64_t revision = font.atlasRevision();
    // Setting an unchanged scale normally keeps the atlas. After a failed bake it resets it, which
    // is how the missing sizes get another chance.
    font.setScale(1.0f);
    EXPECT_EQ(font.atlasRevision(), revision + 1);
    EXPECT_EQ(font.glyphSet(13, false)->pixelSize, 13);
}

TEST_F(FontTest, TextLandsOnWholePixelsOnlyAtDrawScaleOne) {
    // Fractional coordinates, so the whole numbers expected below have to come from rounding in
    // the drawing.
    font.drawText(list, 10.3f, 20.6f, "Wave", 0xFFFFFFFF, 12);
    ASSERT_FALSE(list.quads().empty());
    for (const auto& q : list.quads()) {
        EXPECT_FLOAT_EQ(q.x0, std::round(q.x0));
        EXPECT_FLOAT_EQ(q.y0, std::round(q.y0));
    }

    // With a draw scale the glyphs are baked larger and their measures divided back: size 12 is
    // baked at 18 pixels, and offsets and advances are divided by 1.5. The position is then no
    // longer rounded, which is why 10.3 and 20.6 appear unchanged in the sums below.
    font.setDrawScale(1.5f);
    list.clear();
    font.drawText(list, 10.3f, 20.6f, "W", 0xFFFFFFFF, 12);
    const Font::GlyphSet* set = font.glyphSet(12, false);  // pixel size 18 now
    EXPECT_EQ(set->pixelSize, 18);
    const Font::Glyph& g = Font::glyphFor(*set, 'W');
    ASSERT_EQ(list.count(), 1u);
    EXPECT_FLOAT_EQ(list.quads()[0].x0, g.xoff / 1.5f + 10.3f);
    EXPECT_FLOAT_EQ(list.quads()[0].y0, (set->ascent + g.yoff) / 1.5f + 20.6f);
    EXPECT_FLOAT_EQ(list.quads()[0].x1 - list.quads()[0].x0, (g.xoff2 - g.xoff) / 1.5f);
    EXPECT_FLOAT_EQ(font.textWidth("W", 12), g.xadvance / 1.5f);
    font.setScale(1.0f);
    EXPECT_FLOAT_EQ(font.drawScale(), 1.0f);
}

// The shadow of the whole string is drawn before its first letter, so the shadow of "b" cannot
// cover the "a". It keeps the alpha of the text and drops its colour: 0x80336699 gives 0x80000000.
TEST_F(FontTest, ShadowQuadsComeFirstInBlackWithTheTextAlpha) {
    font.drawText(list, 5, 5, "ab", 0x80336699, 12, true);
    ASSERT_EQ(list.count(), 4u);
    const auto& q = list.quads();
    EXPECT_EQ(q[0].colour, 0x80000000u);
    EXPECT_EQ(q[1].colour, 0x80000000u);
    EXPECT_EQ(q[2].colour, 0x80336699u);
    EXPECT_EQ(q[3].colour, 0x80336699u);
    EXPECT_FLOAT_EQ(q[0].x0, q[2].x0 + 1);
    EXPECT_FLOAT_EQ(q[0].y0, q[2].y0 + 1);
}

TEST_F(FontTest, BoldFaceIsItsOwnSet) {
    const float regular = font.textWidth("Negrito", 14);
    const float bold = font.textWidth("Negrito", 14, true);
    EXPECT_GT(bold, regular);
    EXPECT_FLOAT_EQ(font.drawTextBold(list, 0, 0, "Negrito", 0xFFFFFFFF, 14, true), bold);
    // One quad for each of the seven letters: the bold face is drawn once. A double strike would
    // give 14.
    EXPECT_EQ(list.count(), 7u);
}

TEST_F(FontTest, BoldWithoutABoldFaceIsADoubleStrike) {
    ovira::test::TempDir dir;
    // The copy lies alone in its folder, so no bold file can be found beside it.
    const auto path = dir.path() / "Solo.ttf";
    std::filesystem::copy_file(font.regularPath(), path);
    Font solo;
    ASSERT_TRUE(solo.load(path.string(), kSizes));
    EXPECT_FALSE(solo.hasBold());
    const float regular = solo.textWidth("ab", 12);
    // The second strike is one unit to the right, which makes the text one unit wider.
    EXPECT_FLOAT_EQ(solo.textWidth("ab", 12, true), regular + 1.0f);
    EXPECT_FLOAT_EQ(solo.drawTextBold(list, 0, 0, "ab", 0xFFFFFFFF, 12, true), regular + 1.0f);
    // Two letters struck twice. Quad 2 is the second "a", one unit to the right of quad 0.
    ASSERT_EQ(list.count(), 4u);
    EXPECT_FLOAT_EQ(list.quads()[2].x0, list.quads()[0].x0 + 1.0f);
    // Bold drawing through drawText returns the regular width.
    EXPECT_FLOAT_EQ(solo.drawText(list, 0, 0, "ab", 0xFFFFFFFF, 12, false, true), regular);
    // Only the regular sizes were baked: one reset and three bakes.
    EXPECT_EQ(solo.atlasRevision(), 4u);
}

TEST_F(FontTest, TruncationDropsWholeCharacters) {
    const std::string text = "A\xC3\xA7\xC3\xA3o";  // Ação
    // Room for "Aç.." but not for "Açã..".
    const float room = font.textWidth("A\xC3\xA7..", 12) + 0.5f;
    // Confirms with the real font that the next longer text does not fit; without that the test
    // would not pin the place of the cut.
    ASSERT_LT(room, font.textWidth("A\xC3\xA7\xC3\xA3..", 12));
    const float w = font.drawTruncated(list, 0, 0, text, 0xFFFFFFFF, 12, room);
    // The returned width includes the two dots.
    EXPECT_FLOAT_EQ(w, font.textWidth("A\xC3\xA7..", 12));
    // "A", "ç" and two dots. A cut inside the two bytes of "ã" would leave a lone lead byte, drawn
    // as one more glyph.
    EXPECT_EQ(list.count(), 4u);

    // Narrower than "..": just "..", whatever its width.
    list.clear();
    EXPECT_FLOAT_EQ(font.drawTruncated(list, 0, 0, text, 0xFFFFFFFF, 12, 1.0f),
                    font.textWidth("..", 12));
    EXPECT_EQ(list.count(), 2u);

    // A text that fits is drawn whole.
    list.clear();
    EXPECT_FLOAT_EQ(font.drawTruncated(list, 0, 0, text, 0xFFFFFFFF, 12, 1000.0f),
                    font.textWidth(text, 12));
    EXPECT_EQ(list.count(), 4u);
}

// The outline is black, and its alpha is that of the text but at most 0xF0: 0xFF becomes 0xF0,
// 0xF0 stays and 0x80 stays.
TEST_F(FontTest, OutlinedTextIsEightOutlinesThenTheText) {
    struct Case {
        uint32_t colour;
        uint32_t outline;
    };
    for (const Case c : {Case{0xFFFFFFFF, 0xF0000000}, Case{0xF0123456, 0xF0000000},
                         Case{0x80FFFFFF, 0x80000000}}) {
        list.clear();
        font.drawOutlinedCentered(list, 100, 50, "i", 12, c.colour);
        // A one-letter text makes the count easy to read: eight shifted copies and the letter on
        // top, which comes last so that the outlines do not cover it.
        ASSERT_EQ(list.count(), 9u);
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(list.quads()[i].colour, c.outline);
        EXPECT_EQ(list.quads()[8].colour, c.colour);
        // The first outline is up and left of the text.
        EXPECT_FLOAT_EQ(list.quads()[0].x0, list.quads()[8].x0 - 1);
        EXPECT_FLOAT_EQ(list.quads()[0].y0, list.quads()[8].y0 - 1);
    }
    list.clear();
    font.drawOutlinedCentered(list, 100, 50, "", 12, 0xFFFFFFFF);
    EXPECT_EQ(list.count(), 0u);
}

// Looks at the pixels themselves and compares them with the rectangles the glyph sets claim. It
// catches sets that overlap or coordinates that miss their ink, which tests on quads alone would
// not show.
TEST_F(FontTest, AtlasHoldsGlyphRows) {
    const auto& px = font.atlasPixels();
    const int w = font.atlasWidth();
    auto rowHasInk = [&](int row) {
        for (int x = 0; x < w; ++x) {
            if (px[static_cast<size_t>(row) * w + x] != 0) return true;
        }
        return false;
    };
    // The sets lie one below the other in baking order (each size regular,
    // then bold); each band has ink near its top, and an empty gap row sits
    // between one set and the next.
    struct Band {
        int top, bottom, pixelSize;
    };
    std::vector<Band> bands;
    for (const int size : kSizes) {
        for (const bool bold : {false, true}) {
            const Font::GlyphSet* set = font.glyphSet(static_cast<float>(size), bold);
            ASSERT_NE(set, nullptr);
            // Starts with top and bottom swapped, so the first glyph with a box sets both.
            float top = 1.0f, bottom = 0.0f;
            for (const Font::Glyph& g : set->glyphs) {
                if (g.v1 <= g.v0) continue;  // no box (the blank)
                top = std::min(top, g.v0);
                bottom = std::max(bottom, g.v1);
            }
            // Texture coordinates run from 0 to 1; times 2048 they are atlas rows again.
            const auto rows = static_cast<float>(font.atlasHeight());
            bands.push_back({static_cast<int>(top * rows), static_cast<int>(bottom * rows), set->pixelSize});
        }
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        int inked = 0;
        // Counts inked rows over one pixel size from the band's top. More than half is asked for,
        // not all, because some rows may be empty.
        for (int r = bands[i].top; r < bands[i].top + bands[i].pixelSize; ++r) inked += rowHasInk(r);
        EXPECT_GT(inked, bands[i].pixelSize / 2);
        if (i + 1 < bands.size()) {
            EXPECT_LT(bands[i].bottom, bands[i + 1].top);
            // The row directly above the next set must be blank, so the sets do not merely avoid
            // overlap but are kept apart.
            EXPECT_FALSE(rowHasInk(bands[i + 1].top - 1));
        }
    }
    // Below the last set nothing is drawn.
    for (int r = bands.back().bottom; r < font.atlasHeight(); r += 7) ASSERT_FALSE(rowHasInk(r)) << r;

    // The "A" of size 18 has coverage inside its rectangle; the blank has no box.
    const Font::GlyphSet* set = font.glyphSet(18, false);
    const Font::Glyph& a = Font::glyphFor(*set, 'A');
    const int x0 = static_cast<int>(a.u0 * w), x1 = static_cast<int>(a.u1 * w);
    const int y0 = static_cast<int>(a.v0 * font.atlasHeight()), y1 = static_cast<int>(a.v1 * font.atlasHeight());
    // Counts pixels above 200 of 255, the solid inside of the strokes. Faint edge pixels alone
    // would not pass.
    int full = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) full += px[static_cast<size_t>(y) * w + x] > 200;
    }
    EXPECT_GT(full, 10);
    const Font::Glyph& blank = Font::glyphFor(*set, ' ');
    // A blank has no rectangle to draw but must still move the pen forward.
    EXPECT_LE(blank.xoff2, blank.xoff);
    EXPECT_GT(blank.xadvance, 0.0f);
}

TEST_F(FontTest, AtlasSurvivesAPngRoundTrip) {
    const std::vector<uint8_t>& coverage = font.atlasPixels();
    const std::vector<uint8_t> png = ovira::test::encodeGreyPng(font.atlasWidth(), font.atlasHeight(), coverage);
    ASSERT_FALSE(png.empty());
    // Set OVIRA_ATLAS_PNG to a path to look at the atlas.
    if (const char* where = std::getenv("OVIRA_ATLAS_PNG")) {
        std::ofstream(where, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    }
    ovira::data::RgbaImage back;
    ASSERT_TRUE(ovira::data::decodeStbImage(png.data(), png.size(), back));
    EXPECT_EQ(back.width, 2048u);
    EXPECT_EQ(back.height, 2048u);
    // The decoder returns four bytes a pixel, against one byte of coverage in the atlas.
    ASSERT_EQ(back.pixels.size(), coverage.size() * 4);
    // Grey comes back in all three colour channels, opaque.
    size_t differing = 0;
    for (size_t i = 0; i < coverage.size(); ++i) {
        const uint8_t* px = &back.pixels[i * 4];
        differing += px[0] != coverage[i] || px[1] != coverage[i] || px[2] != coverage[i] || px[3] != 255;
    }
    EXPECT_EQ(differing, 0u);
}

// A font that failed to load must stay usable: drawing and measuring give nothing, and no call
// needs a check for a loaded face first.
TEST(FontLoad, BadFilesLeaveAnEmptyFont) {
    ovira::test::TempDir dir;
    const auto garbage = dir.write("lixo.ttf", std::string("isto nao e uma fonte, nem de longe"));
    const auto empty = dir.write("vazio.ttf", std::string());
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and the file would be empty like the one above.
    const auto tiny = dir.write("curto.ttf", std::string("\x00\x01", 2));
    for (const auto& path : {garbage.string(), empty.string(), tiny.string(),
                             (dir.path() / "nao-existe.ttf").string()}) {
        SCOPED_TRACE(path);
        Font font;
        EXPECT_FALSE(font.load(path, kSizes));
        // The path is kept after a failed load, so it can still be named.
        EXPECT_EQ(font.regularPath(), path);
        EXPECT_FALSE(font.loaded());
        EXPECT_TRUE(font.atlasPixels().empty());
        DrawList list;
        list.clear();
        EXPECT_FLOAT_EQ(font.drawText(list, 0, 0, "abc", 0xFFFFFFFF, 12), 0.0f);
        EXPECT_FLOAT_EQ(font.textWidth("abc", 12, true), 0.0f);
        // Unlike the widths, the line height does not drop to zero without a face: size 12 gives
        // 14, where the loaded DejaVu gives 12.
        EXPECT_FLOAT_EQ(font.lineHeight(12), 14.0f);
        font.drawOutlinedCentered(list, 0, 0, "abc", 12, 0xFFFFFFFF);
        EXPECT_EQ(list.count(), 0u);
        font.setScale(2.0f);  // no atlas: nothing to reset
        EXPECT_TRUE(font.atlasPixels().empty());
    }
}

}  // namespace

namespace {

// The layout scale is the smaller of width / 640 and height / 480, and the font scale is 11/12 of
// it. 1920x1080 gives min(3, 2.25) * 11 / 12 = 2.0625; 800x1000 is limited by its width, min(1.25,
// 2.08) * 11 / 12 = 1.146.
TEST(FontScale, FollowsTheSmallerLayoutScale) {
    using ovira::client::fontScaleFor;
    using ovira::gfx::UiLayout;
    EXPECT_NEAR(fontScaleFor(UiLayout(640, 480)), 0.9166667f, 1e-6);
    EXPECT_NEAR(fontScaleFor(UiLayout(1920, 1080)), 2.25f * 11 / 12, 1e-5);
    EXPECT_NEAR(fontScaleFor(UiLayout(800, 1000)), 1.25f * 11 / 12, 1e-5);
    EXPECT_NEAR(fontScaleFor(1920, 1080), 2.25f * 11 / 12, 1e-5);
    EXPECT_NEAR(fontScaleFor(800, 1000), 1.25f * 11 / 12, 1e-5);
}

TEST(FontAtlasUpload, OnlyWhenTheAtlasChanged) {
    ovira::test::EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    Font font;
    // The caller's record of the revision handed over last. It belongs to the renderer and not to
    // the font; 0 stands for no upload yet.
    uint64_t uploaded = 0;
    int uploads = 0;
    const ovira::client::FontAtlasUpload upload = [&](int w, int h, const uint8_t* px) {
        EXPECT_EQ(w, 2048);
        EXPECT_EQ(h, 2048);
        // The upload receives the font's own buffer, not a copy.
        EXPECT_EQ(px, font.atlasPixels().data());
        ++uploads;
    };
    // Nothing to hand over before a load.
    EXPECT_FALSE(ovira::client::uploadFontAtlasIfChanged(font, uploaded, upload));
    ASSERT_TRUE(font.load("", Font::startupSizes()));
    EXPECT_TRUE(ovira::client::uploadFontAtlasIfChanged(font, uploaded, upload));
    EXPECT_EQ(uploaded, font.atlasRevision());
    EXPECT_FALSE(ovira::client::uploadFontAtlasIfChanged(font, uploaded, upload));
    // A new size baked while drawing changes the atlas.
    font.textWidth("x", 30);
    EXPECT_TRUE(ovira::client::uploadFontAtlasIfChanged(font, uploaded, upload));
    // A new renderer needs the atlas again.
    uploaded = 0;
    EXPECT_TRUE(ovira::client::uploadFontAtlasIfChanged(font, uploaded, upload));
    // One upload for each of the three true results above; the calls that returned false did not
    // reach the callback.
    EXPECT_EQ(uploads, 3);
}

}  // namespace

namespace {

TEST(FontStartup, FailureIsOneWarningNamingThePath) {
    ovira::test::EnvGuard env{"OVIRA_FONT", "OVIRA_FONT_BOLD"};
    Font font;
    testing::internal::CaptureStderr();
    // A missing file produces the warning alone, with no line giving a reason before it.
    EXPECT_FALSE(ovira::client::loadStartupFont(font, "/nao/existe.ttf"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "font: none found (/nao/existe.ttf) - text will not be drawn\n");
    testing::internal::CaptureStderr();
    // The same object is loaded again after its failure, and both the silence and the revision
    // match those of a new font.
    EXPECT_TRUE(ovira::client::loadStartupFont(font, ""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(font.atlasRevision(), 7u);  // one reset, three sizes in two faces
}

}  // namespace
