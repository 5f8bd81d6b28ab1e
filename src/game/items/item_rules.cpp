/*
 * Answers questions about items, hands, skills, terrain marks and experience from plain numbers,
 * keeping no state between calls. Searches over bag cells go through searchColumns, which fixes
 * the order in which equal matches win; each caller supplies only the test. The quick slot
 * functions first turn a bound item into an index range with quickSlotRange, then find or count
 * cells through one shared test, so both agree on what matches. The ammunition functions build on
 * the same bow and crossbow tests. Results are returned, except that skillIcon and
 * setAttributeRect write through their arguments.
 */
#include "game/items/item_rules.h"

#include <algorithm>
#include <cmath>

#include "data/appearance.h"
#include "data/saturate.h"
#include "game/items/item_info.h"

namespace ovira::client {

// The fill is needed because a zeroed cell would read as item index 0, which the rules treat as a
// real item, rather than as empty.
BagCells emptyBagCells() {
    BagCells cells;
    cells.fill(makeBagCell(-1, 0));
    return cells;
}

}  // namespace ovira::client

namespace ovira::rules {

using calc::inRange;

namespace {

// Arrows lie in the right hand beside a bow in the left; bolts lie in the left hand beside a
// crossbow in the right.
constexpr int32_t kArrows = 143;
constexpr int32_t kBolts = 135;

// The cells in search order: rightmost column first, and within a column
// the bottom row first.
template <typename Visit>
int32_t searchColumns(Visit&& matches) {
    // The first cell tried is 63 (x 7, y 7), then 55, 47 and so on up to 7; after that the next
    // column starts at 62.
    for (int32_t x = client::kBagColumns - 1; x >= 0; --x) {
        for (int32_t y = client::kBagRows - 1; y >= 0; --y) {
            const int32_t cell = x + client::kBagColumns * y;
            if (matches(cell)) return cell;
        }
    }
    return -1;
}

// The gap at 143 keeps arrows in the right hand from counting as a crossbow. Index 145 passes both
// this test and bowInLeft, so callers that treat it differently exclude it themselves.
bool crossbowInRight(const HandItems& h) { return inRange(h.right, 136, 142) || inRange(h.right, 144, 159); }
bool bowInLeft(const HandItems& h) { return inRange(h.left, 128, 134) || h.left == 145 || h.left == 148; }

// The candidates whose level must match too.
bool quickSlotLevelMatters(int32_t index) { return index == 455 || index == 458 || index == 468; }

// A 455, 458 or 468 must have the requested level, while a potion such as 452 matches at every
// level. Empty cells hold index -1 and match no candidate, since the ranges start at 448 or
// higher.
bool quickSlotCellMatches(const client::BagCellLevel& cell, int32_t candidate, int32_t level) {
    if (cell.index != candidate) return false;
    return !quickSlotLevelMatters(candidate) || cell.level == level;
}

}  // namespace

bool isBoundItem(int32_t index, int32_t level) {
    if (index == 435 || index == 436 || inRange(index, 471, 474)) return true;
    if (index == 459) return level == 13;
    if (index == 469) return level == 1 || level >= 4;
    return false;
}

bool isMountItem(int32_t index) { return inRange(index, 418, 420); }

bool isStaff(int32_t index) { return inRange(index, 160, 191); }

bool isApplicableJewel(int32_t index) { return inRange(index, 409, 413) || index == 475 || index == 478; }

// Walks inventory slots 12 to 75. Items with durability 0 are skipped, and a negative index counts
// nothing.
int32_t countBagItems(const ItemMap& bag, int32_t index, int32_t level) {
    int32_t count = 0;
    for (int32_t slot = client::kBagFirstSlot; slot < client::kBagFirstSlot + client::kBagCells; ++slot) {
        const auto it = bag.find(slot);
        if (it == bag.end()) continue;
        const Item& item = it->second;
        if (index >= 0 && item.index == index && item.durability != 0 && (level == -1 || item.level == level)) ++count;
    }
    return count;
}

// Returns a bag cell, not an inventory slot: the caller adds kBagFirstSlot to get the slot. Here a
// negative level of whatever size matches all levels, while countBagItems accepts only -1 for
// that.
int32_t findBagItem(const ItemMap& bag, int32_t index, int32_t level) {
    return searchColumns([&](int32_t cell) {
        const auto it = bag.find(client::kBagFirstSlot + cell);
        if (it == bag.end()) return false;
        const Item& item = it->second;
        return item.index == index && item.durability != 0 && (level < 0 || item.level == level);
    });
}

// The kind of potion outranks its place: the whole bag is searched for 454 before 453 is
// considered, and 452 comes last. Emptied potions, with durability 0, are passed over.
int32_t manaPotionCell(const BagCells& cells) {
    for (int32_t potion : {454, 453, 452}) {
        const int32_t cell = searchColumns([&](int32_t c) {
            const client::BagCell v = cells[static_cast<size_t>(c)];
            return client::cellIndex(v) == potion && client::cellDurability(v) != 0;
        });
        if (cell >= 0) return cell;
    }
    return -1;
}

// The bound item decides the range first; the quick slot's own default applies only when the item
// is not recognised. Quick slot 0 bound to 453 therefore gives 452 to 454, but with index -1 it
// gives 448 to 451.
QuickSlotRange quickSlotRange(int32_t quickSlot, int32_t index, int32_t level) {
    if (quickSlot < 0 || quickSlot > 2) return {0, -1, false};
    if (index == 457 || index == 458 || index == 468) {
        // A 468 above level 0 names a range that ends below its start: the
        // quick slot never finds it.
        if (index == 468 && level != 0) return {468, quickSlot, true};
        // These kinds are counted one per item; the ranges below add up durability instead.
        return {index, index, true};
    }
    if (inRange(index, 452, 454)) return {452, 454, false};
    if (inRange(index, 448, 451)) return {448, 451, false};
    if (index == 455) return {455, 455, false};
    // On quick slot 2 a 456 falls through to the last return, which gives the same range.
    if (quickSlot != 2 && index == 456) return {456, 456, false};
    if (quickSlot == 0) return {448, 451, false};
    if (quickSlot == 1) return {452, 454, false};
    return {456, 456, false};
}

// Tries the highest index of the range first, so a 454 is used before a 453 wherever they lie. An
// empty range skips the loop and gives -1.
int32_t quickSlotFind(int32_t quickSlot, int32_t index, int32_t level, const BagCellsWithLevel& cells,
                      bool teleportPending) {
    const QuickSlotRange range = quickSlotRange(quickSlot, index, level);
    // While a teleport is pending only a quick slot bound to 458 is held back; the other kinds are
    // still searched.
    if (teleportPending && range.lowest == 458 && range.highest == 458) return -1;
    for (int32_t candidate = range.highest; candidate >= range.lowest; --candidate) {
        const int32_t cell = searchColumns(
            [&](int32_t c) { return quickSlotCellMatches(cells[static_cast<size_t>(c)], candidate, level); });
        if (cell >= 0) return cell;
    }
    return -1;
}

int32_t quickSlotCount(int32_t quickSlot, int32_t index, int32_t level, const BagCellsWithLevel& cells) {
    const QuickSlotRange range = quickSlotRange(quickSlot, index, level);
    int32_t count = 0;
    for (int32_t candidate = range.lowest; candidate <= range.highest; ++candidate) {
        for (const client::BagCellLevel& cell : cells) {
            if (!quickSlotCellMatches(cell, candidate, level)) continue;
            // Only the low byte of the durability counts towards the sum: a 448 with 5 and a 451
            // with 3 show as 8.
            count += range.countItems ? 1 : (cell.durability & 0xFF);
        }
    }
    return count;
}

int32_t ammoState(const HandItems& h) {
    // A crossbow in the right hand is judged before a bow in the left. Index 145 is left out here,
    // so in the right hand it does not ask for bolts.
    if (inRange(h.right, 136, 142) || (inRange(h.right, 144, 159) && h.right != 145))
        return h.left == kBolts && h.leftDurability != 0 ? 1 : 2;
    if (bowInLeft(h)) return h.right == kArrows && h.rightDurability != 0 ? 1 : 2;
    return 0;
}

namespace {

int32_t ammoIndex(int32_t cls, const HandItems& h) {
    if (cls != 2) return -1;
    if (bowInLeft(h)) return kArrows;
    if (crossbowInRight(h)) return kBolts;
    return -1;
}

}  // namespace

int32_t ammoCell(int32_t cls, const HandItems& hands, const BagCells& cells) {
    const int32_t ammo = ammoIndex(cls, hands);
    // Without this exit an ammunition index of -1 would match the empty cells, which also hold -1.
    if (ammo < 0) return -1;
    return searchColumns([&](int32_t c) { return client::cellIndex(cells[static_cast<size_t>(c)]) == ammo; });
}

int32_t ammoCellCount(int32_t cls, const HandItems& hands, const BagCells& cells) {
    const int32_t ammo = ammoIndex(cls, hands);
    if (ammo < 0) return 0;
    int32_t count = 0;
    for (client::BagCell cell : cells) count += client::cellIndex(cell) == ammo ? 1 : 0;
    return count;
}

int32_t ammoHandSlot(int32_t cls, const HandItems& h) {
    if (cls != 2) return -1;
    if (bowInLeft(h) && h.right < 0) return 0;
    // Crossbows 136 to 142 name the left hand even when it is occupied, while 144 to 159 do so
    // only when it is empty.
    if (inRange(h.right, 136, 142)) return 1;
    if (inRange(h.right, 144, 159) && h.left < 0) return 1;
    return -1;
}

bool usesAmmunition(int32_t cls, const HandItems& h) {
    return cls == 2 && (crossbowInRight(h) || inRange(h.left, 128, 134) || h.left == 145);
}

bool holdsRangedWeapon(const HandItems& h) { return crossbowInRight(h) || bowInLeft(h); }

bool leftHandWeaponOnly(const HandItems& h) {
    return h.right < 0 && (inRange(h.left, 0, 95) || inRange(h.left, 160, 191));
}

// Index 145 gives the long reach only from the left hand. An empty right hand without a bow in the
// left falls to 1.8.
float attackRange(const HandItems& h) {
    if ((crossbowInRight(h) && h.right != 145) || bowInLeft(h)) return 6.0f;
    return inRange(h.right, 96, 127) ? 2.2f : 1.8f;
}

bool skillFacesTarget(int32_t skill) { return skill != 10 && skill != 14; }

// Each row is a kind followed by a skill range with both ends included. The ranges do not overlap,
// so row order does not affect the result. Skill 9 lies in 8 to 10 and gives 5; skill 6 is in no
// row and gives 0.
int32_t skillTargeting(int32_t skill) {
    struct Row {
        int32_t kind;
        int32_t low;
        int32_t high;
    };
    static constexpr Row kRows[] = {
        {1, 19, 23}, {1, 43, 44}, {1, 47, 47}, {1, 49, 49}, {1, 57, 57}, {1, 60, 61}, {1, 74, 74},
        {2, 1, 4},   {2, 7, 7},   {2, 11, 11}, {2, 13, 13}, {2, 17, 17}, {2, 45, 45}, {2, 73, 73},
        {2, 76, 76}, {3, 26, 28}, {3, 46, 46}, {3, 51, 51}, {4, 16, 16}, {5, 5, 5},   {5, 8, 10},
        {5, 12, 12}, {5, 14, 14}, {5, 24, 24}, {5, 38, 39}, {5, 41, 42}, {5, 52, 52}, {5, 55, 56},
        {5, 62, 62}, {5, 65, 65}, {5, 67, 67}, {6, 18, 18}, {6, 30, 36}, {6, 48, 48}, {6, 53, 53},
        {6, 63, 64}, {6, 68, 72}, {6, 75, 75},
    };
    for (const Row& r : kRows)
        if (inRange(skill, r.low, r.high)) return r.kind;
    return 0;
}

namespace {

// The right hand is empty or holds a staff, or the left hand holds one.
bool staffHands(const HandItems& h) { return h.right < 0 || isStaff(h.right) || isStaff(h.left); }

bool partyAndPetRule(int32_t skill, bool inParty, bool petAlive) {
    if (skill == 63) return inParty;
    if (skill == 62) return petAlive;
    return true;
}

}  // namespace

// An empty right hand counts as staff hands, so bare hands allow only 48, 62 to 65 and 75, with 63
// still needing a party and 62 a living pet. Skill 20 is refused there but allowed with crossbow
// 136 in the right hand.
bool skillAllowedWithWeapon(int32_t skill, const HandItems& hands, bool inParty, bool petAlive) {
    if (staffHands(hands)) {
        if (skill == 48) return true;
        if (inRange(skill, 62, 65)) return partyAndPetRule(skill, inParty, petAlive);
        return skill == 75;
    }
    return partyAndPetRule(skill, inParty, petAlive);
}

// Returns false and leaves out untouched for a skill below 1. Skill 10 is cell 9, so column 1 of
// row 1: left is 32/256 = 0.125 and top is 36/256 = 0.140625.
bool skillIcon(int32_t skill, SkillIcon& out, bool statusIcons) {
    if (skill < 1) return false;
    int32_t cell = 0;
    if (skill <= 56) {
        out.texture = "Interface/Skill.jpg";
        cell = skill - 1;
    } else if (inRange(skill, 120, 124)) {
        out.texture = "Interface/command.jpg";
        cell = skill - 120;
    } else if (statusIcons && skill > 202) {
        out.texture = "Interface/StatusIcon.jpg";
        cell = skill - 203;
    } else {
        // Takes what the earlier branches leave: 57 to 119, 125 to 202, and the numbers above 202
        // when statusIcons is off.
        out.texture = "Interface/Skill2.jpg";
        cell = skill - 57;
    }
    // Cells of 32 x 36 pixels, eight to a row of a 256 x 256 sheet.
    out.left = static_cast<float>(cell % 8) * 32.0f / 256.0f;
    out.top = static_cast<float>(cell / 8) * 36.0f / 256.0f;
    out.right = out.left + 0.125f;
    // One pixel short of the 36-pixel cell height, so the cell's last pixel row is not part of the
    // icon.
    out.bottom = out.top + 35.0f / 256.0f;
    return true;
}

int32_t attackAction(int32_t cls, int32_t petIndex, bool inSafeZone, int32_t random) {
    if ((petIndex == 418 || petIndex == 419 || gfx::isDeziveModel(petIndex)) && !inSafeZone) return 109;
    if (cls == 2) return 104;
    // The low bit of random picks 100 or 101, for negative values too.
    return 100 + (random & 1);
}

int32_t findHotkey(const std::array<uint8_t, 64>& numbers, const std::array<int32_t, 64>& flags, int32_t number) {
    for (size_t i = 0; i < numbers.size(); ++i)
        if (flags[i] != 0 && numbers[i] == number) return static_cast<int32_t>(i);
    return -1;
}

void setAttributeRect(std::vector<uint16_t>* grid, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint16_t bits, bool set) {
    if (!grid || grid->size() != 256u * 256u) return;
    const uint16_t low = bits & 0xFF;
    // Counting in 64 bits keeps y + height and x + width from overflowing. A width or height of
    // zero or less changes nothing.
    for (int64_t row = y; row < int64_t{y} + height; ++row) {
        if (row < 0 || row > 255) continue;
        for (int64_t column = x; column < int64_t{x} + width; ++column) {
            if (column < 0 || column > 255) continue;
            uint16_t& cell = (*grid)[static_cast<size_t>(row * 256 + column)];
            // The high byte of the cell survives both ways: clearing bits 0x04 in 0x1234 leaves
            // 0x1230.
            cell = set ? static_cast<uint16_t>(cell | low) : static_cast<uint16_t>(cell & ~low);
        }
    }
}

// Tests run from the largest amount down, so each needs only a lower bound; negative amounts get
// the last colour.
uint32_t zenColor(int64_t amount) {
    if (amount > 9999999) return 0xFF0000FF;
    if (amount >= 1000000) return 0xFF0096FF;
    if (amount >= 100000) return 0xFF18C900;
    return 0xFF96DCFF;
}

}  // namespace ovira::rules

namespace ovira::calc {

// Total experience at which a level starts: 10 x (l-1)^2 x (l+8), plus 1000 x (l-256)^2 x (l-247)
// above level 256. Level 2 starts at 100 and level 3 at 440; level 257 adds 10,000 to 173,670,400.
int64_t experienceForLevel(int32_t level) {
    if (level <= 1) return 0;
    // A server may send any 32-bit level: from level 209,272 on the sum no
    // longer fits 64 bits, and it stays at the largest value instead.
    using data::satAdd;
    using data::satMul;
    const int64_t l = level;
    int64_t total = satMul(satMul(satMul(l - 1, l + 8), l - 1), int64_t{10});
    if (l > 256) total = satAdd(total, satMul(satMul(satMul(l - 256, l - 247), l - 256), int64_t{1000}));
    return total;
}

ExperienceBar experienceBar(int32_t level, int64_t experience, int64_t nextExperience) {
    ExperienceBar bar;
    if (level <= 0) return bar;
    const int64_t start = experienceForLevel(level);
    // Experience at or below the level's start leaves the bar empty, and the second test avoids a
    // division by zero.
    if (experience > start && nextExperience != start) {
        bar.tenths = static_cast<float>(static_cast<double>(experience - start) /
                                        static_cast<double>(nextExperience - start) * 10.0);
    }
    // Experience far past the next level (or a next level at the start)
    // gives huge or non-finite tenths: they are held to a finite range, so
    // the fraction below stays a number and the whole tenths an int.
    constexpr float kTenthsLimit = 1.0e6f;
    if (!std::isfinite(bar.tenths)) bar.tenths = bar.tenths < 0.0f ? -kTenthsLimit : kTenthsLimit;
    bar.tenths = std::clamp(bar.tenths, -kTenthsLimit, kTenthsLimit);
    // The fraction of the tenth being filled; a whole number of tenths ends
    // at 1.0 (a full tenth), not at 0.
    bar.partial = bar.tenths > 1.0f ? bar.tenths - std::ceil(bar.tenths) + 1.0f : bar.tenths;
    // The cast drops the fraction: at level 2 with 185 experience and the next level at 440,
    // tenths is 85/340 x 10 = 2.5, giving 2 whole tenths and a partial of 0.5. At exactly 3.0 the
    // whole count is 3 and the partial 1.0, so that full tenth appears in both.
    bar.wholeTenths = static_cast<int32_t>(bar.tenths);
    return bar;
}

}  // namespace ovira::calc
