/*
 * Checks the two parts that interface drawing rests on: the layout that fits a 640x480 screen to a
 * window of another size, and the list that gathers the quads of a frame. The layout is tested
 * through its scales, its virtual width and the shifts for centred and right-hand windows. The
 * list stores quads in drawing order, each pointing by index into a table of texture keys; clear()
 * resets both and puts "white" at index 0, which plain rectangles use.
 */
#include "gfx/draw_list.h"

#include <gtest/gtest.h>

namespace {

using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::gfx::UiLayout;

TEST(UiLayout, ScalesAndOffsetsForWindowShapes) {
    struct Case {
        int w, h;
        int width, height;
        float scaleX, scaleY, virtualWidth;
        int fromRight450;
        float offsetCentre, offsetRight;
    };
    // For 1920x1080 the scale is 1080 / 480 = 2.25 and the virtual width 1920 / 2.25 = 853.33, so
    // fromRight(450) is 450 + 213.33, rounded to 663. The spare 1920 - 640 * 2.25 = 480 pixels are
    // the right offset, and half of them the centre one.
    const Case cases[] = {
        // 4:3 exactly takes the stretching branch, with equal scales.
        {640, 480, 640, 480, 1.0f, 1.0f, 640.0f, 450, 0.0f, 0.0f},
        {1024, 768, 1024, 768, 1.6f, 1.6f, 640.0f, 450, 0.0f, 0.0f},
        // Wider: square units, a wider virtual screen, windows slide right.
        {1920, 1080, 1920, 1080, 2.25f, 2.25f, 853.3333f, 663, 240.0f, 480.0f},
        {2560, 1080, 2560, 1080, 2.25f, 2.25f, 1137.7778f, 948, 560.0f, 1120.0f},
        // Narrower: the 640x480 screen is stretched vertically.
        {800, 1000, 800, 1000, 1.25f, 2.0833333f, 640.0f, 450, 0.0f, 0.0f},
        // Tiny and degenerate sizes never divide by zero.
        {0, 0, 1, 1, 1.0f / 640.0f, 1.0f / 480.0f, 640.0f, 450, 0.0f, 0.0f},
        {-5, 300, 1, 300, 1.0f / 640.0f, 0.625f, 640.0f, 450, 0.0f, 0.0f},
        {3, 1, 3, 1, 1.0f / 480.0f, 1.0f / 480.0f, 1440.0f, 1250, 0.833333f, 1.666667f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const UiLayout l(c.w, c.h);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_NEAR(l.scaleX, c.scaleX, 1e-4);
        EXPECT_NEAR(l.scaleY, c.scaleY, 1e-4);
        EXPECT_NEAR(l.virtualWidth, c.virtualWidth, 1e-3);
        EXPECT_EQ(l.fromRight(450), c.fromRight450);
        EXPECT_FLOAT_EQ(l.offsetX(0), 0.0f);
        // A number other than 1 or 2, such as 7, shifts nothing, like 0.
        EXPECT_FLOAT_EQ(l.offsetX(7), 0.0f);
        EXPECT_NEAR(l.offsetX(1), c.offsetCentre, 1e-2);
        EXPECT_NEAR(l.offsetX(2), c.offsetRight, 1e-2);
    }
}

TEST(UiLayout, WideDecisionUsesWideProducts) {
    // 4 x h and 3 x w overflow 32 bits here; the comparison must still hold.
    const UiLayout wide(1000000000, 600000000);
    // 3 x w is 3,000,000,000 against 2,400,000,000 for 4 x h, so the window counts as wide: scale
    // 1,250,000 and virtual width 800.
    EXPECT_FLOAT_EQ(wide.scaleX, wide.scaleY);
    EXPECT_GT(wide.virtualWidth, 640.0f);
}

TEST(UiLayout, FromRightRoundsHalvesAwayFromZero) {
    // 960x480: virtual width 960, so fromRight(x) = x + 320 exactly.
    EXPECT_EQ(UiLayout(960, 480).fromRight(-330), -10);
    // 1281x960 is just wider than 4:3: virtual width 640.5.
    const UiLayout half(1281, 960);
    EXPECT_FLOAT_EQ(half.virtualWidth, 640.5f);
    // 0 + 640.5 - 640 = 0.5 rounds up to 1. Below, -0.5 has to give -1, where adding a half and
    // rounding down would give 0.
    EXPECT_EQ(half.fromRight(0), 1);
    EXPECT_EQ(half.fromRight(-1), -1);  // -0.5 -> -1
}

TEST(DrawList, ClearLeavesOnlyWhiteAndKeepsStorage) {
    DrawList list;
    list.clear();
    list.quad("tex:Interface/a.jpg", 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1);
    // Enough quads to make the storage grow, so the capacity compared after clear() means
    // something.
    for (int i = 0; i < 100; ++i) list.rect(0, 0, 1, 1, 0xFF000000);
    const size_t capacity = list.quads().capacity();
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.quads().capacity(), capacity);
    ASSERT_EQ(list.textureKeys().size(), 1u);
    EXPECT_EQ(list.textureKeys()[0], "white");
}

TEST(DrawList, TextureKeysAreDeduplicated) {
    DrawList list;
    list.clear();
    list.quad("white", 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1);
    EXPECT_EQ(list.textureKeys().size(), 1u);
    EXPECT_EQ(list.last().texture, 0);

    // The arguments are position and size, the quad keeps corners: x1 = 1 + 3 = 4 and y1 = 2 + 4 =
    // 6. Texture coordinates are stored as given.
    list.quad("font", 1, 2, 3, 4, 0x11223344, 0.1f, 0.2f, 0.3f, 0.4f);
    ASSERT_EQ(list.textureKeys().size(), 2u);
    EXPECT_EQ(list.last().texture, 1);

    list.quad("tex:Interface/b.jpg", 0, 0, 1, 1, 0, 0, 0, 1, 1);
    list.quad("font", 0, 0, 1, 1, 0, 0, 0, 1, 1);
    // Asking for an unknown key adds it: "FONT" below gets index 3 without any quad, which makes
    // the total four.
    EXPECT_EQ(list.textureIndex("tex:Interface/b.jpg"), 2);
    // Keys compare byte for byte: no case folding.
    EXPECT_EQ(list.textureIndex("FONT"), 3);
    EXPECT_EQ(list.textureIndex("font"), 1);
    EXPECT_EQ(list.textureKeys().size(), 4u);
    EXPECT_EQ(list.quads()[3].texture, 1);

    const Quad& q = list.quads()[1];
    EXPECT_FLOAT_EQ(q.x0, 1);
    EXPECT_FLOAT_EQ(q.y0, 2);
    EXPECT_FLOAT_EQ(q.x1, 4);
    EXPECT_FLOAT_EQ(q.y1, 6);
    EXPECT_FLOAT_EQ(q.u1, 0.3f);
    EXPECT_FLOAT_EQ(q.v1, 0.4f);
    EXPECT_EQ(q.colour, 0x11223344u);
    EXPECT_EQ(q.additive, 0);
}

TEST(DrawList, RectOnANeverClearedListUsesIndexZero) {
    DrawList list;
    list.rect(5, 6, 7, 8, 0xCC000000);
    ASSERT_EQ(list.count(), 1u);
    // Only clear() puts "white" into the table, so here index 0 has no key behind it.
    EXPECT_TRUE(list.textureKeys().empty());
    EXPECT_EQ(list.last().texture, 0);
    EXPECT_FLOAT_EQ(list.last().u1, 1.0f);
    list.last().additive = 1;
    EXPECT_EQ(list.quads()[0].additive, 1);
}

TEST(DrawList, OutlineRectIsFourRectanglesInOrder) {
    DrawList list;
    list.clear();
    list.outlineRect(10, 20, 4, 6, 0xFF1432FF, 3);  // thicker than half: overlaps, still four
    ASSERT_EQ(list.count(), 4u);
    // Top, bottom, left, right. The bottom starts at 26 - 3 = 23 and the right at 14 - 3 = 11, so
    // left and right overlap between x 11 and 13.
    const float expected[4][4] = {{10, 20, 14, 23}, {10, 23, 14, 26}, {10, 20, 13, 26}, {11, 20, 14, 26}};
    for (size_t i = 0; i < 4; ++i) {
        const Quad& q = list.quads()[i];
        EXPECT_FLOAT_EQ(q.x0, expected[i][0]);
        EXPECT_FLOAT_EQ(q.y0, expected[i][1]);
        EXPECT_FLOAT_EQ(q.x1, expected[i][2]);
        EXPECT_FLOAT_EQ(q.y1, expected[i][3]);
        EXPECT_EQ(q.texture, 0);
        EXPECT_EQ(q.colour, 0xFF1432FFu);
    }
}

TEST(DrawList, QuadsFromGivesTheTail) {
    DrawList list;
    list.clear();
    for (int i = 0; i < 5; ++i) list.rect(static_cast<float>(i), 0, 1, 1, 0);
    auto tail = list.quadsFrom(3);
    ASSERT_EQ(tail.size(), 2u);
    // The tail is a view and not a copy: the writes reach the list, where quad 3 goes from 3 to
    // 103 and quad 2 stays.
    for (auto& q : tail) q.x0 += 100;
    EXPECT_FLOAT_EQ(list.quads()[3].x0, 103);
    EXPECT_FLOAT_EQ(list.quads()[2].x0, 2);
    EXPECT_TRUE(list.quadsFrom(5).empty());
    // A start past the end gives an empty tail, just as one exactly at the end does.
    EXPECT_TRUE(list.quadsFrom(50).empty());
}

}  // namespace
