// The riding pets' and the raven's life bars, and the pet window's tabs.
#include <gtest/gtest.h>

#include "game/items/pet_bars.h"

namespace ovira {
namespace {

using client::PetBarLayout;

// The fill is life scaled from 0..255 to 0..50 and rounded down: 254 gives 49, and 5 gives 0 with
// the bar still shown. Setting both flags moves the bar 50 left and 20 down and raises the advance
// from 27 to 47.
TEST(PetLifeBar, RidingPetsOnTwoRowsWithCaptionsAndFill) {
    struct Case {
        int32_t item;
        uint8_t life;
        bool barToRight, lowerRow;
        PetBarLayout want;
        int32_t advance;
    };
    // Right edge 600.
    const Case cases[] = {
        {416, 255, false, false, {true, -1, 416, 585, 4, 535, 16, 50}, 27},
        {417, 254, true, true, {true, -1, 417, 535, 24, 485, 36, 49}, 47},
        {418, 0, false, false, {true, 355, 418, 585, 4, 535, 16, 0}, 27},
        {419, 128, false, false, {true, 354, 419, 585, 4, 535, 16, 25}, 27},
        {420, 5, false, false, {true, 1187, 420, 585, 4, 535, 16, 0}, 27},
        {415, 255, false, false, {}, 15},
        {421, 255, true, true, {}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Stale values make the 415 and 421 rows count: petLifeBar must reset the layout for an
        // item without a bar, though it still returns 15.
        PetBarLayout bar{true, 7, 7, 1, 1, 1, 1, 1};  // whatever the last frame left
        EXPECT_EQ(client::petLifeBar(c.item, c.life, 600, c.barToRight, c.lowerRow, bar), c.advance);
        EXPECT_EQ(bar, c.want);
    }
}

TEST(RavenLifeBar, ShownWhileAliveWithAFillByPercent) {
    struct Case {
        int32_t life;
        PetBarLayout want;
    };
    // Life is a percentage here, so 57 gives 57 * 50 / 100 = 28, rounded down. Life 1 still shows
    // the bar, with no fill.
    const Case cases[] = {
        {0, {}},
        {1, {true, 356, -1, 450, 4, 400, 16, 0}},
        {57, {true, 356, -1, 450, 4, 400, 16, 28}},
        {100, {true, 356, -1, 450, 4, 400, 16, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(client::ravenLifeBar(c.life, 600), c.want) << c.life;
}

TEST(PetWindowTab, TheSelectedTabStandsHigherTheOtherWinsTheOverlap) {
    struct Case {
        int32_t selected, x, y, want;
    };
    // Window at 100: tab 0 spans 115..164, tab 1 160..209.
    const Case cases[] = {
        {1, 162, 70, 0}, {0, 162, 70, 1},   {0, 162, 65, 0}, {0, 115, 63, 0},  {0, 114, 70, -1},
        {0, 209, 83, 1}, {0, 210, 70, -1},  {0, 150, 84, -1}, {1, 120, 64, -1}, {1, 170, 63, 1},
        {0, 170, 66, -1},
    };
    // At x 162, inside both spans, y 70 goes to the unselected tab, but y 65 goes to the selected
    // one because the other starts lower.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.selected << " at " << c.x << "," << c.y);
        EXPECT_EQ(client::petWindowTab(100, c.selected, c.x, c.y), c.want);
    }
}

}  // namespace
}  // namespace ovira
