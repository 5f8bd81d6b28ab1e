// The grid test behind every drop onto a grid, the free-place search, the
// bag's flat views and the rule that refuses throwing items on the ground.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/items/item_grid.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::checkGridDrop;
using client::DropCheck;
using client::findFreeSlot;
using test::makeItem;

// Sizes by index for the fixtures: 2 x 3 weapons, 2 x 2 armour, the rest 1 x 1.
void fixtureSize(int32_t index, int32_t& width, int32_t& height) {
    // For other indices nothing is written, so they are 1 x 1 only if the caller set width and
    // height to 1 beforehand.
    if (index == 20) {
        width = 2;
        height = 3;
    } else if (index == 224) {
        width = 2;
        height = 2;
    }
}

// Level and option decide whether arrows stack, so the drop cases need to set them one by one. The
// 10 is the durability.
Item itemWith(int32_t index, int16_t level, uint8_t skill, uint8_t luck, int16_t option) {
    Item item = makeItem(index, level, 10);
    item.skill = skill;
    item.luck = luck;
    item.option = option;
    return item;
}

TEST(ItemGrid, DropTable) {
    // A bag grid of 8 x 8 starting at slot 12, holding a 2 x 2 armour at
    // slot 12 (cells 0,1,8,9), arrows at slot 30 (x 2, y 2) and a jewel at
    // slot 40 (x 4, y 3).
    std::map<int32_t, Item> bag;
    bag[12] = makeItem(224);
    bag[30] = itemWith(143, 1, 0, 0, 0);
    bag[40] = makeItem(461);
    // ignored is the slot whose item is left out of the test, normally the place the dragged item
    // came from, or -1 for none. x and y count cells from the top left of the grid, while
    // slotUnder is a bag slot and so includes the grid's start at 12.
    struct Case {
        std::string name;
        Item dragged;
        int32_t ignored;
        int32_t x, y;
        bool stacking;
        bool inside, fits, stack;
        int32_t result, slotUnder;
    };
    // Result 2 means the drop can go ahead, 3 that it is blocked, and 4 that a jewel was put on an
    // occupied cell. Stacking gives 2 while fits stays false, so fits alone does not tell whether
    // a drop is possible. The armour moved one cell right needs cells 1, 2, 9 and 10; it overlaps
    // its old place at 1 and 9, which only works because slot 12 is ignored. Target (1, 1) is cell
    // 9, covered by that armour, so slotUnder is 12 and not 21.
    const Case cases[] = {
        {"2x3 at column 7 of an empty row", makeItem(20), -1, 7, 4, true, true, false, false, 3, -1},
        {"2x3 at column 6 fits", makeItem(20), -1, 6, 4, true, true, true, false, 2, -1},
        {"2x3 reaching below the grid", makeItem(20), -1, 0, 6, true, true, false, false, 3, -1},
        {"onto its own former place", makeItem(224), 12, 0, 0, true, true, true, false, 2, -1},
        {"one cell right of itself", makeItem(224), 12, 1, 0, true, true, true, false, 2, -1},
        {"onto itself without ignoring", makeItem(224), -1, 1, 1, true, true, false, false, 3, 12},
        {"arrows of another level", itemWith(143, 2, 0, 0, 0), -1, 2, 2, true, true, false, false, 3, 30},
        {"arrows of another option", itemWith(143, 1, 0, 0, 1), -1, 2, 2, true, true, false, false, 3, 30},
        {"arrows alike stack", itemWith(143, 1, 0, 0, 0), -1, 2, 2, true, true, false, true, 2, 30},
        {"arrows alike, stacking off", itemWith(143, 1, 0, 0, 0), -1, 2, 2, false, true, false, false, 3, 30},
        {"potion onto arrows", makeItem(450), -1, 2, 2, true, true, false, false, 3, 30},
        {"jewel onto an occupied cell", makeItem(461), -1, 1, 1, true, true, false, false, 4, 12},
        {"jewel 470 onto the jewel", makeItem(470), -1, 4, 3, true, true, false, false, 4, 40},
        {"target right of the grid", makeItem(450), -1, 8, 0, true, true, false, false, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DropCheck d =
            checkGridDrop(bag, 12, 8, 8, c.dragged, c.ignored, c.x, c.y, fixtureSize, c.stacking);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.y);
        EXPECT_EQ(d.inside, c.inside);
        EXPECT_EQ(d.fits, c.fits);
        EXPECT_EQ(d.stack, c.stack);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.slotUnder, c.slotUnder);
    }
}

TEST(ItemGrid, PotionsAndHarmonyStonesStackOnTheirOwnKind) {
    // No size function is passed below, so each item takes one cell and x equals the slot in the
    // first row.
    std::map<int32_t, Item> box{{0, makeItem(452, 0, 3)}, {1, makeItem(477, 2)}, {2, makeItem(457)}};
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(452, 0, 1), -1, 0, 0, {}, true).result, 2);
    // Levels 2 and 5 still stack for 477, unlike arrows, whose level must match.
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(477, 5), -1, 1, 0, {}, true).result, 2);
    // The same index is not enough by itself: 457 does not stack on another 457.
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(457), -1, 2, 0, {}, true).result, 3);
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(453), -1, 0, 0, {}, true).result, 3);
}

TEST(ItemGrid, NegativeTargetsAndEmptyGridsAreNotEvaluated) {
    const std::map<int32_t, Item> bag;
    // Result 0 is kept apart from 3: the target was not tested at all, rather than tested and
    // found blocked.
    DropCheck d = checkGridDrop(bag, 0, 8, 4, makeItem(1), -1, -1, 0, {}, true);
    EXPECT_FALSE(d.inside);
    EXPECT_EQ(d.result, 0);
    d = checkGridDrop(bag, 0, 0, 4, makeItem(1), -1, 0, 0, {}, true);
    // inside holds for (0, 0) although the grid has no columns, and in the table above for column
    // 8 of an 8-wide grid. Callers must look at result to know whether the drop works.
    EXPECT_TRUE(d.inside);
    EXPECT_FALSE(d.fits);
    EXPECT_EQ(d.result, 0);
}

TEST(ItemGrid, ItemsOutsideTheGridAndLargeItemsAtItsEdgeAreClipped) {
    // An item stored past the grid's last slot and one before its first do
    // not mark anything; a 2 x 3 item in the last column marks only that
    // column and the rows that exist.
    std::map<int32_t, Item> box{{-1, makeItem(450)}, {32, makeItem(450)}, {23, makeItem(20)}};
    // Slot 23 is column 7, row 2: it covers (7,2) and (7,3).
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(450), -1, 7, 3, fixtureSize, true).slotUnder, 23);
    // The item in slot 23 extends to the right from column 7, so column 6 beside it stays free.
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(450), -1, 6, 2, fixtureSize, true).result, 2);
    // Slots 0 to 31 make up this grid. If the entry at -1 or 32 were wrapped or clamped into it, a
    // corner cell could be taken; the first cell must still be free.
    EXPECT_EQ(checkGridDrop(box, 0, 8, 4, makeItem(450), -1, 0, 0, fixtureSize, true).result, 2);
}

TEST(ItemGrid, FreePlaceSearch) {
    const std::map<int32_t, Item> empty;
    // The search starts at the bottom of the last column: column 7, row 3 is slot 7 + 3 x 8 = 31.
    EXPECT_EQ(findFreeSlot(empty, 0, 8, 4, 1, 1, {}), 31);
    // The slot returned is the item's top left cell. A 2 x 3 item in the bottom right corner
    // covers columns 6 to 7 and rows 5 to 7, so it starts at column 6, row 5, plus the grid's
    // first slot 12.
    EXPECT_EQ(findFreeSlot(empty, 12, 8, 8, 2, 3, {}), 12 + 6 + 5 * 8);
    // An item wider or taller than the grid gives -1 even when the grid is empty.
    EXPECT_EQ(findFreeSlot(empty, 0, 8, 4, 9, 1, {}), -1);
    EXPECT_EQ(findFreeSlot(empty, 0, 8, 4, 1, 5, {}), -1);

    // The last column taken: the next column, bottom row first.
    std::map<int32_t, Item> box;
    for (int32_t row = 0; row < 4; ++row) box[7 + 8 * row] = makeItem(450);
    EXPECT_EQ(findFreeSlot(box, 0, 8, 4, 1, 1, {}), 30);
    // A 2 x 2 armour at (5,2) blocks (5..6, 2..3): a 1 x 1 item goes up.
    box[21] = makeItem(224);
    // Column 6 is tried from the bottom: rows 3 and 2 lie under the armour, so row 1 is the first
    // free one, slot 6 + 8 = 14.
    EXPECT_EQ(findFreeSlot(box, 0, 8, 4, 1, 1, fixtureSize), 14);
    // Filled up.
    for (int32_t slot = 0; slot < 32; ++slot) box.emplace(slot, makeItem(450));
    // emplace leaves existing entries alone, so the armour stays in slot 21 and just the gaps are
    // filled.
    EXPECT_EQ(findFreeSlot(box, 0, 8, 4, 1, 1, fixtureSize), -1);
}

TEST(ItemGrid, FreeBagCellsAreTheCellsNoItemCovers) {
    struct Case {
        const char* name;
        std::map<int32_t, Item> bag;
        int32_t free;
    };
    // The bag is the 64 slots from 12 to 75, so a worn item in slot 0 takes nothing from it, nor
    // does an entry with index -1. Slot 75 is the last cell, where one of the weapon's six cells
    // remains. In the overlapping case the weapon covers cells 0, 1, 8, 9, 16 and 17 and the
    // armour 9, 10, 17 and 18; cells 9 and 17 are shared, which leaves 6 + 4 - 2 = 8.
    const std::vector<Case> cases{
        {"empty", {}, 64},
        {"a weapon and an armour", {{12, makeItem(20)}, {14, makeItem(224)}}, 64 - 6 - 4},
        {"and a potion, an empty entry, a worn item", {{12, makeItem(20)}, {14, makeItem(224)}, {16, makeItem(450)},
                                                      {17, makeItem(-1)}, {0, makeItem(224)}}, 64 - 6 - 4 - 1},
        {"a weapon clipped at the bottom right corner", {{75, makeItem(20)}}, 63},
        {"overlapping footprints count once", {{12, makeItem(20)}, {21, makeItem(224)}}, 64 - 8},
    };
    for (const Case& c : cases) EXPECT_EQ(client::freeBagCells(c.bag, fixtureSize), c.free) << c.name;
    // Without sizes every item covers one cell.
    EXPECT_EQ(client::freeBagCells(cases[2].bag, {}), 61);
}

TEST(ItemGrid, BagViewsHoldOnlyTheSlotsWithItems) {
    // Slots 0 and 76 lie just outside the bag's 12 to 75 and must not reach either view.
    std::map<int32_t, Item> inventory{{0, makeItem(5)}, {12, makeItem(224, 3, 40)}, {75, makeItem(452, 1, 7)},
                                      {76, makeItem(1)}, {20, makeItem(-1)}};
    client::BagCells cells{};
    cells = client::bagCellsOf(inventory);
    // A cell packs the durability into the upper 32 bits and the item index into the lower 32.
    // Slot 12 becomes cell 0.
    EXPECT_EQ(cells[0], (int64_t{40} << 32) | 224);
    EXPECT_EQ(cells[63], (int64_t{7} << 32) | 452);
    // An empty cell is index -1 in the lower half with durability 0 above it. As a 64-bit number
    // that is 4294967295, not -1, so emptiness has to be read through cellIndex.
    EXPECT_EQ(cells[1], int64_t{0xFFFFFFFF});  // covered by the armour, still empty
    EXPECT_EQ(cells[8], int64_t{0xFFFFFFFF});  // an entry with index -1
    EXPECT_EQ(client::cellIndex(cells[1]), -1);
    EXPECT_EQ(client::cellDurability(cells[1]), 0);

    client::BagCellsWithLevel levels;
    client::bagCellsWithLevel(inventory, levels);
    EXPECT_EQ(levels[0], (client::BagCellLevel{224, 3, 40}));
    EXPECT_EQ(levels[63], (client::BagCellLevel{452, 1, 7}));
    // Empty slots must come out as index -1 with zeros, since 0 is itself a valid item index.
    EXPECT_EQ(levels[8], (client::BagCellLevel{-1, 0, 0}));
}

TEST(ItemGrid, DropRuleTable) {
    struct Case {
        // Code 0 allows the throw, and the other codes give the reason for refusing it. level is
        // filled only for codes 2 and 6, where it is the hero level required, and is 0 otherwise.
        std::string name;
        Item item;
        int64_t heroLevel;
        int32_t revavo;
        int32_t map;
        bool safe;
        int32_t code, level;
    };
    Item setItem = makeItem(30);
    setItem.set = 2;
    Item excellentItem = makeItem(30);
    excellentItem.excellent = 1;
    // Level 5 is where swords start to be refused, while a +5 potion may go. The ring 436 asks for
    // hero level 40 at +1 and 80 at +2, and is refused outright at +3. An invitation's own level
    // has to equal revavo, and map 24 refuses it even when they match. The case at level 14 passes
    // a matching bracket 6, so only the minimum of 15 can stop it.
    const Case cases[] = {
        {"+5 sword", makeItem(5, 5), 100, 1, 0, false, 1, 0},
        {"+4 sword", makeItem(5, 4), 100, 1, 0, false, 0, 0},
        {"+5 above the weapon range", makeItem(384, 5), 100, 1, 0, false, 1, 0},
        {"+5 potion", makeItem(450, 5), 100, 1, 0, false, 0, 0},
        {"pet 417", makeItem(417), 100, 1, 0, false, 1, 0},
        {"jewel 464", makeItem(464), 100, 1, 0, false, 1, 0},
        {"item 19", makeItem(19), 100, 1, 0, false, 1, 0},
        {"set item", setItem, 100, 1, 0, false, 1, 0},
        {"excellent item", excellentItem, 100, 1, 0, false, 1, 0},
        {"ring +1 at 39", makeItem(436, 1), 39, 1, 0, false, 2, 40},
        {"ring +1 at 40", makeItem(436, 1), 40, 1, 0, false, 0, 0},
        {"ring +2 at 79", makeItem(436, 2), 79, 1, 0, false, 2, 80},
        {"ring +3", makeItem(436, 3), 400, 1, 0, false, 3, 0},
        {"ring +0", makeItem(436, 0), 1, 1, 0, false, 0, 0},
        {"invitation on map 24", makeItem(476, 2), 100, 2, 24, false, 4, 0},
        {"invitation of another bracket", makeItem(476, 3), 100, 2, 0, false, 4, 0},
        {"invitation in a safe zone", makeItem(476, 2), 100, 2, 0, true, 5, 0},
        {"invitation at level 14", makeItem(476, 6), 14, 6, 0, false, 6, 15},
        {"invitation allowed", makeItem(476, 2), 100, 2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client::dropRule(c.item, c.heroLevel, c.revavo, c.map, c.safe),
                  (client::DropRuleResult{c.code, c.level}));
    }
}

TEST(ItemGrid, RevavoLevelBrackets) {
    struct Case {
        int32_t cls;
        int64_t level;
        int32_t bracket;
    };
    // Class 3 moves from bracket 1 to 2 at level 30, class 0 at level 50. Level 14 yields 6, the
    // same as level 1000, so the bracket does not show that a hero has reached 15; dropRule tests
    // that separately.
    const Case cases[] = {{0, 14, 6},  {0, 15, 1},  {0, 49, 1},  {0, 50, 2},   {0, 300, 6}, {1, 239, 4},
                          {2, 240, 5}, {3, 15, 1},  {3, 29, 1},  {3, 30, 2},   {4, 280, 6}, {4, 279, 5},
                          {3, 1000, 6}, {4, 160, 4}, {0, 1000, 6}};
    for (const Case& c : cases) EXPECT_EQ(client::revavoLevel(c.cls, c.level), c.bracket) << c.cls << " " << c.level;
}

}  // namespace
}  // namespace ovira
