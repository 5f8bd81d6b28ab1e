// Bubbles on the screen: their size from the texts, their place above the
// head, overlaps, the screen's edges, the mouse test and the coloured lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bubbles.h"

namespace ovira {
namespace {

using client::BubbleLine;
using client::BubbleSlot;
using client::BubbleSlots;
using client::BubbleStyle;
namespace bubble = client::bubble;

const client::PixelMeasure kSevenPerByte = [](const std::string& s) { return int32_t(7 * s.size()); };

BubbleSlot namedSlot(const std::string& name) {
    BubbleSlot slot;
    slot.name = name;
    slot.nameTimer = 10;
    return slot;
}

TEST(BubbleMeasure, WidestTextAndFiveOrSixLines) {
    struct Case {
        const char* what;
        std::string guild1, lower, upper, shop;
        int32_t lowerTimer, upperTimer;
        int32_t width, height;
    };
    // The name "Ana" is 21 wide and counts 24; lines are 14 high, the shop
    // mark 20 wide.
    const Case cases[] = {
        {"name only", "", "", "", "", 0, 0, 24, 70},
        {"guild line", "<Aliados>", "", "", "", 0, 0, 63, 70},
        {"speech shown", "", "tudo bem ai?", std::string(20, 'u'), "", 5, 0, 84, 70},
        {"both lines shown", "", "tudo bem ai?", std::string(20, 'u'), "", 5, 5, 140, 70},
        {"the older line outlasts", "", "tudo bem ai?", std::string(20, 'u'), "", 0, 5, 140, 70},
        {"speech run out", "", "tudo bem ai?", std::string(20, 'u'), "", 0, 0, 24, 70},
        {"short shop title", "", "", "", "Loj", 0, 0, 41, 84},
        {"long shop title", "", "", "", "Vendo espadas", 0, 0, 111, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BubbleSlot slot = namedSlot("Ana");
        slot.guildLine1 = c.guild1;
        slot.lowerText = c.lower;
        slot.upperText = c.upper;
        slot.shopTitle = c.shop;
        slot.lowerTimer = c.lowerTimer;
        slot.upperTimer = c.upperTimer;
        slot.measure(kSevenPerByte, 14, 20);
        EXPECT_EQ(slot.width, c.width);
        EXPECT_EQ(slot.height, c.height);
    }
}

TEST(BubblePlace, CentredAboveTheHeadAndKeptOnTheScreen) {
    struct Case {
        int32_t windowWidth, windowHeight;
        int32_t px, py;
        int32_t placedX, placedY;
        int32_t x, y;
    };
    // 200 x 70 pixels: 100 x 35 layout units on 1280x960.
    const Case cases[] = {
        {1280, 960, 620, 136, 570, 100, 540, 100},
        {1280, 960, 320, 136, 270, 100, 270, 100},
        {1280, 960, 20, 20, -30, -16, 0, 0},
        {1280, 960, 320, 500, 270, 464, 270, 445},
        {640, 480, 620, 136, 520, 100, 440, 100},
        // A window side of 0 counts as 1.
        {0, 0, 320, 136, -63680, 100, -127360, -33120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " at " << c.px);
        BubbleSlot slot = namedSlot("Ana");
        slot.width = 200;
        slot.height = 70;
        slot.placeAt(c.px, c.py, c.windowWidth);
        EXPECT_EQ(slot.x, c.placedX);
        EXPECT_EQ(slot.y, c.placedY);
        slot.keepIn(c.windowWidth, c.windowHeight);
        EXPECT_EQ(slot.x, c.x);
        EXPECT_EQ(slot.y, c.y);
    }
}

// A pixel size that is no whole number of layout units still ends inside
// the window: the right and bottom edges are kept in pixels, where the rows
// are drawn and cut.
TEST(BubblePlace, KeptInsideInPixelsAtEveryWindowSize) {
    struct Case {
        int32_t windowWidth, windowHeight, width, height;
    };
    const Case cases[] = {{1280, 960, 201, 71}, {1280, 720, 333, 57}, {800, 600, 101, 43}, {1920, 1080, 257, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        BubbleSlot slot = namedSlot("Ana");
        slot.width = c.width;
        slot.height = c.height;
        slot.x = 639;
        slot.y = 479;
        slot.keepIn(c.windowWidth, c.windowHeight);
        const int32_t px = c.windowWidth * slot.x / 640, py = c.windowHeight * slot.y / 480;
        EXPECT_LE(px + c.width, c.windowWidth);
        EXPECT_LE(py + c.height, c.windowHeight);
        // And no more than one layout unit short of the edges.
        EXPECT_GT(c.windowWidth * (slot.x + 1) / 640 + c.width + 1, c.windowWidth);
        EXPECT_GT(c.windowHeight * (slot.y + 1) / 480 + c.height + 1, c.windowHeight);
    }
}

TEST(BubbleContains, HalfOpenRectangleInLayoutUnits) {
    BubbleSlot slot = namedSlot("Ana");
    slot.x = 100;
    slot.y = 50;
    slot.width = 200;  // 100 x 35 on 1280x960
    slot.height = 70;
    struct Case {
        int32_t x, y;
        bool want;
    };
    const Case cases[] = {{100, 50, true}, {199, 84, true}, {200, 60, false},
                          {150, 85, false}, {99, 60, false}, {150, 49, false}};
    for (const Case& c : cases) EXPECT_EQ(slot.contains(c.x, c.y, 1280, 960), c.want) << c.x << "," << c.y;
}

TEST(BubbleOverlaps, EachSlotMovesInItsOwnPassAgainstTheOthersPlaces) {
    // Layout sizes 50 x 70 for all, on two window sizes.
    struct Window {
        int32_t width, height, pixelsWide, pixelsHigh;
    };
    for (const Window& w : {Window{640, 480, 50, 70}, Window{1280, 960, 100, 140}}) {
        SCOPED_TRACE(w.width);
        BubbleSlots slots(6);
        const int32_t startY[] = {100, 100, 40, 100, 100, 100};
        const int32_t startX[] = {100, 100, 100, 100, 150, 100};
        for (size_t i = 0; i < slots.size(); ++i) {
            slots[i] = namedSlot("x");
            slots[i].x = startX[i];
            slots[i].y = startY[i];
            slots[i].width = w.pixelsWide;
            slots[i].height = w.pixelsHigh;
        }
        slots[3].nameTimer = 0;  // not shown: neither moves nor pushes
        slots[5].nameTimer = 0;
        slots[5].upperTimer = 9;  // an older line alone does not show a bubble
        bubble::resolveOverlaps(slots, w.width, w.height);
        // 0 meets 1 at the same place and goes above it, then meets 2 (top
        // 40, middle 75) and goes above that; 1 meets 2 below its middle and
        // goes under it; 2 touches both and stays; 4 only touches 0's edge.
        const int32_t wantY[] = {-30, 110, 40, 100, 100, 100};
        for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].y, wantY[i]) << "slot " << i;
    }
}

TEST(BubbleLines, ShopTitleGuildLinesNameAndSpeech) {
    constexpr uint32_t kName = 0xFF0000FFu;
    constexpr uint32_t kSpeech = 0xFFC8DCE6u, kSpeechFading = 0x80C8DCE6u;
    BubbleSlot full = namedSlot("Ana");
    full.shopTitle = "Loja";
    full.guildLine1 = "<Ali>";
    full.guildLine2 = "[G] Mestre";
    full.upperText = "oi";
    full.upperTimer = 50;
    full.lowerText = "tudo bem";
    full.lowerTimer = 9;
    full.relationColour = 1;

    BubbleSlot plain = namedSlot("Ana");
    BubbleSlot speaking = namedSlot("Ana");
    speaking.lowerText = "ola";
    speaking.lowerTimer = 10;
    BubbleSlot older = namedSlot("Ana");
    older.guildLine2 = "[G]";
    older.upperText = "um";
    older.upperTimer = 12;
    older.lowerText = "dois";
    older.relationColour = 5;

    struct Case {
        const char* what;
        const BubbleSlot& slot;
        BubbleStyle style;
        std::vector<BubbleLine> want;
    };
    const Case cases[] = {
        {"guild mate with a shop", full, {false, true, 0, false},
         {{0, "Loja", 0xFFFFFFFFu, 0xFF000000u, -28},
          {1, "<Ali>", 0xFF00FFC8u, 0x96503214u, -14},
          {2, "[G] Mestre", 0xFF00FFC8u, 0x96503214u, 0},
          {3, "Ana", kName, 0x96503214u, 14},
          {4, "oi", kSpeech, 0x9600321Eu, 28},
          {4, "tudo bem", kSpeechFading, 0x9600321Eu, 42}}},
        {"hostile, blinking", plain, {false, false, 2, true}, {{3, "Ana", 0x96000000u, kName, 0}}},
        {"the hero does not blink", speaking, {true, false, 2, true},
         {{3, "Ana", kName, 0x9600643Cu, 0}, {4, "ola", kSpeech, 0x96321E0Au, 14}}},
        {"relation 0", older, {false, false, 0, false},
         {{2, "[G]", 0xFFFFE6E6u, 0x96321E0Au, 0},
          {3, "Ana", kName, 0x96321E0Au, 14},
          {4, "um", kSpeech, 0x96000032u, 28},
          {4, "dois", kSpeechFading, 0x96000032u, 42}}},
        {"relation 8", older, {false, false, 8, false},
         {{2, "[G]", 0xFF001EFFu, 0x96000000u, 0},
          {3, "Ana", kName, 0x96000000u, 14},
          {4, "um", kSpeech, 0x96000032u, 28},
          {4, "dois", kSpeechFading, 0x96000032u, 42}}},
        {"other relation", older, {false, false, 4, false},
         {{2, "[G]", 0xFF00FFC8u, 0x96503214u, 0},
          {3, "Ana", kName, 0x96503214u, 14},
          {4, "um", kSpeech, 0x96000032u, 28},
          {4, "dois", kSpeechFading, 0x96000032u, 42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bubble::lines(c.slot, c.style, 14, kName), c.want);
    }
}

}  // namespace
}  // namespace ovira
