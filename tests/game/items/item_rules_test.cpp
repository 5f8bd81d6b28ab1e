// The shared item rules: bound items, bag counts and searches, quick slots,
// what the hands allow, skills, experience, attribute rectangles, zen
// colours and text lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/utf8_cut.h"
#include "game/game_rules.h"
#include "game/items/item_grid.h"
#include "game/items/item_rules.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::HandItems;
using test::makeItem;

// An empty hand is index -1. Durability defaults to 1, so the ammunition in a hand counts as
// usable unless a case passes 0 for that hand.
HandItems hands(int32_t right, int32_t left, int32_t rightDurability = 1, int32_t leftDurability = 1) {
    HandItems h;
    h.right = right;
    h.left = left;
    h.rightDurability = rightDurability;
    h.leftDurability = leftDurability;
    return h;
}

// Bag cells from (x, y, index, durability) entries.
struct CellEntry {
    // x is the column and y the row of a bag eight cells wide; both run from 0 to 7.
    int32_t x, y, index, durability;
};
// Builds the bag from its occupied cells alone. A cell's number is x + 8 * y, so (6, 7) is cell
// 62. x must stay below 8, or the entry lands in the next row, and a later entry for the same cell
// replaces the earlier one.
client::BagCells cellsOf(const std::vector<CellEntry>& entries) {
    client::BagCells cells = client::emptyBagCells();
    for (const CellEntry& e : entries) cells[size_t(e.x + 8 * e.y)] = client::makeBagCell(e.index, e.durability);
    return cells;
}

TEST(SharedItemRules, BoundItems) {
    struct Case {
        int32_t index, level;
        bool bound;
    };
    // Whether an item is bound depends on index and level together, and for 469 not in one run of
    // levels: 1 and 4 are bound while 0, 2 and 3 are not. For 459 the change lies between 12 and
    // 13.
    const Case cases[] = {{469, 3, false}, {469, 4, true},  {469, 15, true}, {469, 1, true},  {469, 0, false},
                          {469, 2, false}, {459, 12, false}, {459, 13, true}, {435, 0, true},  {436, 7, true},
                          {471, 0, true},  {474, 9, true},  {475, 0, false}, {470, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(rules::isBoundItem(c.index, c.level), c.bound) << c.index << "/" << c.level;
    // Both ends of the range are checked from inside and outside, so a limit moved by one fails
    // here. The staff range 160 to 191 below is checked in the same way.
    EXPECT_TRUE(rules::isMountItem(418) && rules::isMountItem(420));
    EXPECT_FALSE(rules::isMountItem(417) || rules::isMountItem(421));
    EXPECT_TRUE(rules::isStaff(160) && rules::isStaff(191));
    EXPECT_FALSE(rules::isStaff(159) || rules::isStaff(192));
    // The applicable jewels are no single range: 475 and 478 belong, but 476 and 477 between them
    // do not.
    for (const int jewel : {409, 410, 413, 475, 478}) EXPECT_TRUE(rules::isApplicableJewel(jewel)) << jewel;
    for (const int other : {408, 414, 461, 474, 476, 477, 479}) EXPECT_FALSE(rules::isApplicableJewel(other)) << other;
}

TEST(SharedItemRules, CountingAndFindingBagItems) {
    // One 2 x 2 item in slot 12 covers four cells.
    const client::ItemSizeFn size = [](int32_t index, int32_t& w, int32_t& h) { w = h = index == 224 ? 2 : 1; };
    // The bag's 64 cells start at inventory slot 12, so slot 12 is cell 0 and 64 - 4 leaves 60
    // free.
    std::map<int32_t, Item> bag{{12, makeItem(224)}};
    EXPECT_EQ(client::freeBagCells(bag, size), 60);

    bag[20] = makeItem(-1);        // an entry without an item counts as empty
    bag[30] = makeItem(450, 1, 5); // (2, 2)
    bag[31] = makeItem(450, 2, 5); // (3, 2)
    bag[38] = makeItem(450, 1, 0); // used up: never counted or found
    bag[5] = makeItem(450, 1, 5);  // an equipment slot: not the bag
    // Slots 30, 31 and 38 take one cell each, so 60 drops to 57. Slot 20 has no item and slot 5
    // lies before the bag, so neither changes the count.
    EXPECT_EQ(client::freeBagCells(bag, size), 57);  // a used-up item still lies there
    EXPECT_EQ(rules::countBagItems(bag, -1, -1), 0);  // no item has index -1
    // Level -1 accepts every level. The result is the number of entries, slots 30 and 31, not the
    // sum of their durabilities.
    EXPECT_EQ(rules::countBagItems(bag, 450, -1), 2);
    EXPECT_EQ(rules::countBagItems(bag, 450, 1), 1);
    // The search returns a bag cell, not an inventory slot: cell 19 is slot 31, and a caller has
    // to add 12.
    EXPECT_EQ(rules::findBagItem(bag, 450, -1), 3 + 16);  // the rightmost column first
    EXPECT_EQ(rules::findBagItem(bag, 450, 1), 2 + 16);
    EXPECT_EQ(rules::findBagItem(bag, 451, -1), -1);
    // Slot 55 is cell 43, at column 3 and row 5. It shares the column of the item in row 2, so the
    // row decides, and the lower one wins.
    bag[12 + 3 + 40] = makeItem(450, 2, 1);  // same column, lower row
    EXPECT_EQ(rules::findBagItem(bag, 450, -1), 3 + 40);
}

TEST(SharedItemRules, ManaPotionTakesTheLargestFirst) {
    EXPECT_EQ(rules::manaPotionCell(cellsOf({})), -1);
    // Index outranks position: the 453 in the top left cell is taken before the 452 in the bottom
    // right one.
    EXPECT_EQ(rules::manaPotionCell(cellsOf({{7, 7, 452, 3}, {0, 0, 453, 1}})), 0);
    // A 453 with durability 0 is passed over, so the search falls back to the 452 in cell 7 + 8 *
    // 7 = 63.
    EXPECT_EQ(rules::manaPotionCell(cellsOf({{7, 7, 452, 3}, {0, 0, 453, 0}})), 63);
    // Among equal potions the column counts before the row: (2, 0) beats (1, 5), although the
    // latter lies lower.
    EXPECT_EQ(rules::manaPotionCell(cellsOf({{1, 0, 454, 1}, {1, 5, 454, 2}, {2, 0, 454, 1}, {0, 0, 453, 1}})),
              2);
}

TEST(SharedItemRules, QuickSlotRanges) {
    using rules::QuickSlotRange;
    struct Case {
        int32_t slot, index, level;
        QuickSlotRange range;
    };
    // Each range holds the lowest index, the highest index and a flag that is set here for 457,
    // 458 and 468. The bound index picks the group in slots 0 to 2, so slot 0 holding 456 searches
    // for 456; an index of no group, such as 500 or 1, gets the slot's default. A highest index
    // below the lowest, as in {0, -1}, leaves no candidates.
    const Case cases[] = {
        {1, 500, 0, {452, 454, false}}, {2, 456, 0, {456, 456, false}}, {0, 468, 1, {468, 0, true}},
        {0, 468, 0, {468, 468, true}},  {2, 468, 3, {468, 2, true}},     {1, 457, 0, {457, 457, true}},
        {2, 458, 0, {458, 458, true}},  {0, 456, 0, {456, 456, false}},  {1, 449, 0, {448, 451, false}},
        {2, 453, 0, {452, 454, false}}, {2, 455, 2, {455, 455, false}},  {0, 1, 0, {448, 451, false}},
        {2, 1, 0, {456, 456, false}},   {3, 448, 0, {0, -1, false}},     {-1, 448, 0, {0, -1, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::quickSlotRange(c.slot, c.index, c.level), c.range) << c.slot << " " << c.index;
    }
}

TEST(SharedItemRules, QuickSlotSearchAndCount) {
    client::BagCellsWithLevel cells;
    cells.fill({});
    auto put = [&](int32_t x, int32_t y, int32_t index, uint16_t level, int32_t durability) {
        cells[size_t(x + 8 * y)] = {index, level, durability};
    };
    put(0, 0, 449, 0, 3);
    // 0x102 is 258, but its low byte is 2, and that is the amount the count below has to add.
    put(5, 1, 448, 0, 0x102);  // only the low byte counts
    put(5, 6, 449, 0, 1);
    put(2, 2, 458, 1, 1);
    put(3, 2, 458, 2, 1);
    put(4, 4, 468, 1, 1);

    // The highest candidate first, then the rightmost column, bottom row.
    EXPECT_EQ(rules::quickSlotFind(0, 448, 0, cells, false), 5 + 48);
    // The count adds durabilities over the whole range 448 to 451: 3 from (0, 0), 1 from (5, 6)
    // and 2 from (5, 1).
    EXPECT_EQ(rules::quickSlotCount(0, 448, 0, cells), 3 + 1 + 2);
    // Levels matter for 458: only the level-2 scroll.
    EXPECT_EQ(rules::quickSlotFind(2, 458, 2, cells, false), 3 + 16);
    // Only the level 1 scroll at (2, 2) is counted; the level 2 scroll beside it is left out.
    EXPECT_EQ(rules::quickSlotCount(2, 458, 1, cells), 1);
    // The same search found cell 19 above; setting the last argument rules that scroll out.
    EXPECT_EQ(rules::quickSlotFind(2, 458, 2, cells, true), -1);
    // A 468 above level 0 is never found.
    EXPECT_EQ(rules::quickSlotFind(0, 468, 1, cells, false), -1);
    // The 468 of level 1 does lie at (4, 4), yet the count agrees with the search and leaves it
    // out.
    EXPECT_EQ(rules::quickSlotCount(0, 468, 1, cells), 0);
    EXPECT_EQ(rules::quickSlotFind(3, 448, 0, cells, false), -1);
    // Slot 1 searches 452 to 454, and this bag holds none of them.
    EXPECT_EQ(rules::quickSlotFind(1, 452, 0, cells, false), -1);
}

TEST(SharedItemRules, AmmunitionTable) {
    struct Case {
        std::string name;
        int32_t cls;
        HandItems hands;
        int32_t state, handSlot;
        bool uses, ranged;
        float range;
    };
    // Crossbows sit in the right hand with bolts (135) in the left; bows sit in the left with
    // arrows (143) in the right. State 1 means ammunition is in hand and 2 that it is missing or
    // used up, judged by the durability of the ammunition's hand, not the weapon's. The last case
    // shows that the class affects only the hand slot and the use of ammunition: state, ranged and
    // range follow from the hands alone.
    const Case cases[] = {
        {"crossbow with bolts", 2, hands(136, 135), 1, 1, true, true, 6.0f},
        {"crossbow, bolts used up", 2, hands(140, 135, 1, 0), 2, 1, true, true, 6.0f},
        {"crossbow 150, left empty", 2, hands(150, -1), 2, 1, true, true, 6.0f},
        {"crossbow 150 with bolts", 2, hands(150, 135), 1, -1, true, true, 6.0f},
        {"bow with arrows", 2, hands(143, 130), 1, -1, true, true, 6.0f},
        {"bow, arrows of durability 0", 2, hands(143, 130, 0, 1), 2, -1, true, true, 6.0f},
        {"bow, right hand empty", 2, hands(-1, 148), 2, 0, false, true, 6.0f},
        {"bow 145 in the right hand", 2, hands(145, -1), 0, 1, true, true, 1.8f},
        {"sword", 1, hands(5, -1), 0, -1, false, false, 1.8f},
        {"spear", 1, hands(100, -1), 0, -1, false, false, 2.2f},
        {"crossbow, other class", 1, hands(136, 135), 1, -1, false, true, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::ammoState(c.hands), c.state);
        EXPECT_EQ(rules::ammoHandSlot(c.cls, c.hands), c.handSlot);
        EXPECT_EQ(rules::usesAmmunition(c.cls, c.hands), c.uses);
        EXPECT_EQ(rules::holdsRangedWeapon(c.hands), c.ranged);
        EXPECT_EQ(rules::attackRange(c.hands), c.range);
    }
    // With the right hand empty, 145 in the left hand uses ammunition and 148 does not, although
    // the table above counts 148 as a ranged weapon.
    EXPECT_TRUE(rules::usesAmmunition(2, hands(-1, 145)));
    EXPECT_FALSE(rules::usesAmmunition(2, hands(-1, 148)));
    EXPECT_FALSE(rules::usesAmmunition(1, hands(136, -1)));
    // This needs an empty right hand and a left-hand weapon other than a bow: 130 fails for being
    // a bow, and 10 fails once the right hand holds a 5.
    EXPECT_TRUE(rules::leftHandWeaponOnly(hands(-1, 10)));
    EXPECT_TRUE(rules::leftHandWeaponOnly(hands(-1, 170)));
    EXPECT_FALSE(rules::leftHandWeaponOnly(hands(-1, 130)));
    EXPECT_FALSE(rules::leftHandWeaponOnly(hands(5, 10)));
}

TEST(SharedItemRules, AmmunitionInTheBag) {
    const client::BagCells cells =
        cellsOf({{0, 0, 143, 10}, {6, 7, 143, 5}, {6, 2, 143, 5}, {7, 0, 135, 1}, {3, 3, 135, 0}});
    // Column 6 beats column 0, and within it row 7 beats row 2, which gives cell 62.
    EXPECT_EQ(rules::ammoCell(2, hands(-1, 130), cells), 6 + 56);
    // This counts cells, not arrows: three cells, although their durabilities add up to 20.
    EXPECT_EQ(rules::ammoCellCount(2, hands(-1, 130), cells), 3);
    // Bolts are found by index alone, durability 0 included.
    EXPECT_EQ(rules::ammoCell(2, hands(145, -1), cells), 7);
    EXPECT_EQ(rules::ammoCellCount(2, hands(145, -1), cells), 2);
    // Class 1 gets no ammunition even with a bow in hand and arrows in the bag.
    EXPECT_EQ(rules::ammoCell(1, hands(-1, 130), cells), -1);
    EXPECT_EQ(rules::ammoCellCount(1, hands(-1, 130), cells), 0);
    // A weapon that takes no ammunition finds none, although the bag holds both kinds.
    EXPECT_EQ(rules::ammoCell(2, hands(5, -1), cells), -1);
    EXPECT_EQ(rules::ammoCell(2, hands(-1, 130), cellsOf({})), -1);
}

TEST(SharedItemRules, SkillTargetingAndFacing) {
    struct Case {
        int32_t skill, kind;
    };
    // Kind 0 is the answer for a skill in no group. The zeros include direct neighbours of grouped
    // skills, such as 25 beside 26 and 77 beside 76, so a group that grows by one fails here.
    const Case cases[] = {{19, 1}, {23, 1}, {43, 1},  {74, 1}, {1, 2},  {4, 2},  {76, 2}, {26, 3}, {51, 3},
                          {16, 4}, {5, 5},  {10, 5},  {42, 5}, {67, 5}, {18, 6}, {33, 6}, {48, 6}, {69, 6},
                          {75, 6}, {0, 0},  {6, 0},   {25, 0}, {50, 0}, {77, 0}, {203, 0}};
    for (const Case& c : cases) EXPECT_EQ(rules::skillTargeting(c.skill), c.kind) << c.skill;
    // 10 and 14 are exceptions and not the ends of a range, since 11 between them does face the
    // target.
    EXPECT_FALSE(rules::skillFacesTarget(10));
    EXPECT_FALSE(rules::skillFacesTarget(14));
    EXPECT_TRUE(rules::skillFacesTarget(11));
}

TEST(SharedItemRules, SkillsAndTheWeaponInHand) {
    // Empty hands follow the staff rules, and so does a staff in the left hand while the right
    // holds another weapon.
    const HandItems sword = hands(5, -1), staff = hands(170, -1), empty = hands(-1, -1),
                    staffLeft = hands(5, 175);
    // Staff hands: 48 and 75, and 62..65 by the party and pet rule.
    for (const HandItems& h : {staff, empty, staffLeft}) {
        EXPECT_TRUE(rules::skillAllowedWithWeapon(48, h, false, false));
        EXPECT_TRUE(rules::skillAllowedWithWeapon(75, h, false, false));
        EXPECT_TRUE(rules::skillAllowedWithWeapon(64, h, false, false));
        // 63 depends on the first flag: the second alone does not allow it, the first alone does.
        EXPECT_FALSE(rules::skillAllowedWithWeapon(63, h, false, true));
        EXPECT_TRUE(rules::skillAllowedWithWeapon(63, h, true, false));
        // 41 and 56 stay refused with both flags set, so no flag overrides the staff rule; 41 is
        // allowed with the sword below.
        EXPECT_FALSE(rules::skillAllowedWithWeapon(41, h, true, true));
        EXPECT_FALSE(rules::skillAllowedWithWeapon(56, h, true, true));
        EXPECT_TRUE(rules::skillAllowedWithWeapon(48, h, true, true));
        EXPECT_TRUE(rules::skillAllowedWithWeapon(75, h, true, true));
    }
    EXPECT_TRUE(rules::skillAllowedWithWeapon(41, sword, false, false));
    // 62 mirrors 63: it needs the second flag, and the first does not help.
    EXPECT_FALSE(rules::skillAllowedWithWeapon(62, sword, true, false));
    EXPECT_TRUE(rules::skillAllowedWithWeapon(62, sword, false, true));
    EXPECT_FALSE(rules::skillAllowedWithWeapon(63, sword, false, true));
}

TEST(SharedItemRules, SkillIcons) {
    struct Case {
        int32_t skill;
        bool status;
        std::string texture;
        int32_t cell;
    };
    // Cells count from 0 within each sheet: skill 56 is cell 55 of the first, and 57 starts the
    // second, so 203 is cell 203 - 57 = 146. The status flag moves 203 to another sheet but leaves
    // 202 where it is.
    const Case cases[] = {{1, false, "Interface/Skill.jpg", 0},       {56, false, "Interface/Skill.jpg", 55},
                          {57, false, "Interface/Skill2.jpg", 0},     {120, true, "Interface/command.jpg", 0},
                          {124, false, "Interface/command.jpg", 4},   {203, false, "Interface/Skill2.jpg", 146},
                          {203, true, "Interface/StatusIcon.jpg", 0}, {202, true, "Interface/Skill2.jpg", 145}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        rules::SkillIcon icon;
        ASSERT_TRUE(rules::skillIcon(c.skill, icon, c.status));
        EXPECT_EQ(icon.texture, c.texture);
        EXPECT_FLOAT_EQ(icon.left, float(c.cell % 8) * 0.125f);
        // The integer division picks the row before the conversion to float. Cell 55 is column 7,
        // row 6, so left is 0.875 and top is 216 / 256.
        EXPECT_FLOAT_EQ(icon.top, float(c.cell / 8) * 36.0f / 256.0f);
        EXPECT_FLOAT_EQ(icon.right - icon.left, 0.125f);
        // 0.13671875 is 35 / 256, one less than the 36 between rows, so an icon does not reach
        // into the row below.
        EXPECT_FLOAT_EQ(icon.bottom - icon.top, 0.13671875f);
    }
    rules::SkillIcon icon;
    EXPECT_FALSE(rules::skillIcon(0, icon, true));
    // Cell 146: column 2, row 18.
    ASSERT_TRUE(rules::skillIcon(203, icon, false));
    EXPECT_FLOAT_EQ(icon.left, 0.25f);
    EXPECT_FLOAT_EQ(icon.top, 648.0f / 256.0f);
}

TEST(SharedItemRules, AttackActionAndHotkeys) {
    EXPECT_EQ(rules::attackAction(1, 418, false, 0), 109);
    // 3132 gives the same action as 418 when the other arguments are equal.
    EXPECT_EQ(rules::attackAction(1, 3132, false, 0), 109);
    EXPECT_EQ(rules::attackAction(1, 418, true, 1), 101);
    EXPECT_EQ(rules::attackAction(2, 420, false, 1), 104);
    EXPECT_EQ(rules::attackAction(0, -1, false, 6), 100);

    std::array<uint8_t, 64> numbers{};
    std::array<int32_t, 64> flags{};
    numbers[3] = 7;
    numbers[9] = 7;
    // Entries 3 and 9 both hold 7, but only entry 9 has its flag set, and it is the one expected.
    flags[9] = 1;
    EXPECT_EQ(rules::findHotkey(numbers, flags, 7), 9);
    EXPECT_EQ(rules::findHotkey(numbers, flags, 8), -1);
}

TEST(SharedItemRules, ExperienceAndTheBar) {
    EXPECT_EQ(calc::experienceForLevel(1), 0);
    EXPECT_EQ(calc::experienceForLevel(2), 100);
    EXPECT_EQ(calc::experienceForLevel(256), int64_t{255} * 264 * 255 * 10);
    // The plain formula gives 256 * 265 * 256 * 10 = 173670400 for level 257; the expected value
    // is 10000 higher, because a second term starts above level 256.
    EXPECT_EQ(calc::experienceForLevel(257), 173680400);
    // The last level whose sum fits 64 bits, and any level a server may
    // send beyond it: the sum stays at the largest value.
    EXPECT_EQ(calc::experienceForLevel(209271), 9223339476344191000);
    EXPECT_EQ(calc::experienceForLevel(209272), INT64_MAX);
    EXPECT_EQ(calc::experienceForLevel(INT32_MAX), INT64_MAX);
    // At this level the start is capped at INT64_MAX too, so it equals the next level's value and
    // the span is zero. The bar must come out empty instead of dividing by that span.
    const calc::ExperienceBar top = calc::experienceBar(INT32_MAX, INT64_MAX, INT64_MAX);
    EXPECT_EQ(top.tenths, 0.0f);
    EXPECT_EQ(top.wholeTenths, 0);

    // Exactly 30 % of the way from level 2 (100) to level 3 (2 x 11 x 2 x 10).
    const int64_t next = calc::experienceForLevel(3);
    EXPECT_EQ(next, 440);
    // The span is 440 - 100 = 340, and 102 / 340 is 0.3, or three tenths. On an exact tenth the
    // partial part reads 1 and not 0: the last tenth is shown full.
    calc::ExperienceBar bar = calc::experienceBar(2, 100 + 102, next);
    EXPECT_FLOAT_EQ(bar.tenths, 3.0f);
    EXPECT_FLOAT_EQ(bar.partial, 1.0f);
    EXPECT_EQ(bar.wholeTenths, 3);
    bar = calc::experienceBar(2, 100 + 119, next);  // 3.5 tenths
    EXPECT_FLOAT_EQ(bar.partial, 0.5f);
    EXPECT_EQ(bar.wholeTenths, 3);
    bar = calc::experienceBar(2, 100, next);
    EXPECT_EQ(bar.tenths, 0.0f);
    // Level 0 gives an empty bar even though 500 is already past the next level's 440.
    bar = calc::experienceBar(0, 500, next);
    EXPECT_EQ(bar.wholeTenths, 0);

    // Experience far beyond the next level, or a next level just past the
    // start: the bar is worked out at once and stays finite.
    struct Far {
        int64_t experience, nextExperience;
    };
    // A next level at 101 leaves a span of 1, so INT64_MAX comes to about 9.2e19 tenths, more than
    // a 64-bit integer holds. The checks therefore ask only for a finite value, a partial part
    // above 0 and up to 1, and a large whole part.
    for (const Far& f : {Far{INT64_MAX, next}, Far{INT64_MAX, 101}, Far{int64_t{1} << 60, 101}}) {
        bar = calc::experienceBar(2, f.experience, f.nextExperience);
        EXPECT_TRUE(std::isfinite(bar.tenths));
        EXPECT_GT(bar.partial, 0.0f);
        EXPECT_LE(bar.partial, 1.0f);
        EXPECT_GT(bar.wholeTenths, 1000);
    }
}

TEST(SharedItemRules, DirectionOfAnAngle) {
    // Angles go to the nearest multiple of 45 degrees, and 0 degrees is direction 1. 315 is the
    // seventh step, whose 7 + 1 = 8 wraps to 0; -30 is nearest to -45, the same direction.
    EXPECT_EQ(rules::directionOf(0.0f), 1);
    EXPECT_EQ(rules::directionOf(45.0f), 2);
    EXPECT_EQ(rules::directionOf(315.0f), 0);
    EXPECT_EQ(rules::directionOf(-30.0f), 0);
}

TEST(SharedItemRules, AttributeRectangles) {
    std::vector<uint16_t> grid(256 * 256, 0x0100);
    // Columns 254 to 257 are asked for, but only 254 and 255 exist. Of the mask 0x0304 only the
    // low byte is applied, so 0x0100 becomes 0x0104.
    rules::setAttributeRect(&grid, 254, 10, 4, 2, 0x0304, true);
    EXPECT_EQ(grid[10 * 256 + 254], 0x0104);
    EXPECT_EQ(grid[11 * 256 + 255], 0x0104);
    EXPECT_EQ(grid[10 * 256 + 253], 0x0100);
    EXPECT_EQ(grid[12 * 256 + 254], 0x0100);
    // Passing false clears the mask's bits. Even with 0xFFFF only the 0x04 goes.
    rules::setAttributeRect(&grid, 255, 11, 1, 1, 0xFFFF, false);
    EXPECT_EQ(grid[11 * 256 + 255], 0x0100);  // the upper byte stays
    // Three cells from -2 reach -2, -1 and 0, so only the corner cell (0, 0) lies inside the grid.
    rules::setAttributeRect(&grid, -2, -2, 3, 3, 1, true);
    EXPECT_EQ(grid[0], 0x0101);
    EXPECT_EQ(grid[1], 0x0100);
    // A null grid is accepted and nothing is done; the call only has to return.
    rules::setAttributeRect(nullptr, 0, 0, 1, 1, 1, true);
    std::vector<uint16_t> small(10, 0);
    // Ten entries are fewer than the 256 x 256 the indexing needs, so the grid is left alone even
    // though cell (0, 0) would fit.
    rules::setAttributeRect(&small, 0, 0, 1, 1, 1, true);
    EXPECT_EQ(small[0], 0);
}

TEST(SharedItemRules, ZenColoursAndTextLength) {
    // Each limit belongs to the higher band, so the checks stand on both sides of it. Amounts
    // below 100000, negative ones included, share the lowest colour.
    EXPECT_EQ(rules::zenColor(10000000), 0xFF0000FFu);
    EXPECT_EQ(rules::zenColor(9999999), 0xFF0096FFu);
    EXPECT_EQ(rules::zenColor(1000000), 0xFF0096FFu);
    EXPECT_EQ(rules::zenColor(999999), 0xFF18C900u);
    EXPECT_EQ(rules::zenColor(100000), 0xFF18C900u);
    EXPECT_EQ(rules::zenColor(99999), 0xFF96DCFFu);
    EXPECT_EQ(rules::zenColor(-5), 0xFF96DCFFu);
    // The two bytes of the cedilla count as one character and the placeholder as its two, so 15
    // bytes give 14.
    EXPECT_EQ(utf8Length("Pre\xC3\xA7o : %s zen"), 14u);
    EXPECT_EQ(utf8Length(""), 0u);
}

}  // namespace
}  // namespace ovira
