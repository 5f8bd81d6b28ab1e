// Small pure rules that the game, the windows and the item code share: bound
// items, bag counts and searches, potion quick slots, what the items in the
// hero's hands allow (ammunition, reach, skills), skill icons and targeting,
// the experience bar, attribute rectangles and the colour of a zen amount.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/item.h"

namespace ovira::client {

// The items in the hero's hands and pet slot (inventory slots 0, 1 and 8).
struct HandItems {
    int32_t right = -1;  // item index, -1 empty
    int32_t left = -1;
    int32_t pet = -1;
    int32_t rightDurability = 0;
    int32_t leftDurability = 0;
    uint8_t rightSkill = 0;
    uint8_t leftSkill = 0;
};

// The 8 x 8 bag as flat cells in slot order (cell 0 = inventory slot 12):
// only the slot that holds an item is filled, the cells a large item covers
// elsewhere stay empty.
inline constexpr int32_t kBagFirstSlot = 12;
inline constexpr int32_t kBagColumns = 8;
inline constexpr int32_t kBagRows = 8;
inline constexpr int32_t kBagCells = kBagColumns * kBagRows;
// An inventory slot of the bag: not the equipment below it, nor the
// personal shop's slots above it.
inline constexpr bool inBag(int32_t slot) { return slot >= kBagFirstSlot && slot < kBagFirstSlot + kBagCells; }

// Item index in the low 32 bits, durability in the high 32 bits; an empty
// cell is index -1, durability 0.
using BagCell = int64_t;
using BagCells = std::array<BagCell, kBagCells>;
inline int32_t cellIndex(BagCell cell) { return static_cast<int32_t>(static_cast<uint64_t>(cell) & 0xFFFFFFFFu); }
inline int32_t cellDurability(BagCell cell) { return static_cast<int32_t>(static_cast<uint64_t>(cell) >> 32); }
inline BagCell makeBagCell(int32_t index, int32_t durability) {
    return static_cast<BagCell>((static_cast<uint64_t>(static_cast<uint32_t>(durability)) << 32) |
                                static_cast<uint32_t>(index));
}
BagCells emptyBagCells();

struct BagCellLevel {
    int32_t index = -1;
    uint16_t level = 0;
    int32_t durability = 0;

    friend bool operator==(const BagCellLevel&, const BagCellLevel&) = default;
};
using BagCellsWithLevel = std::array<BagCellLevel, kBagCells>;

}  // namespace ovira::client

namespace ovira::rules {

using client::BagCells;
using client::BagCellsWithLevel;
using client::HandItems;
using ItemMap = std::map<int32_t, Item>;

// ---- items and the bag
bool isBoundItem(int32_t index, int32_t level);
bool isMountItem(int32_t index);
bool isStaff(int32_t index);
// The jewels that are applied onto another item (409 to 413, 475, 478).
bool isApplicableJewel(int32_t index);
// The bag items of an index; level -1 matches every level. The free cells
// are counted by freeBagCells (item_grid.h), which knows the items' sizes.
int32_t countBagItems(const ItemMap& bag, int32_t index, int32_t level);
// The cell x + 8y of the first match, rightmost column first, bottom row
// first; -1 when none.
int32_t findBagItem(const ItemMap& bag, int32_t index, int32_t level);
int32_t manaPotionCell(const BagCells& cells);

struct QuickSlotRange {
    int32_t lowest = 0;
    int32_t highest = -1;  // below lowest: empty
    bool countItems = false;

    friend bool operator==(const QuickSlotRange&, const QuickSlotRange&) = default;
};
QuickSlotRange quickSlotRange(int32_t quickSlot, int32_t index, int32_t level);
int32_t quickSlotFind(int32_t quickSlot, int32_t index, int32_t level, const BagCellsWithLevel& cells,
                      bool teleportPending);
int32_t quickSlotCount(int32_t quickSlot, int32_t index, int32_t level, const BagCellsWithLevel& cells);

// ---- what the hands hold
// 0 no bow or crossbow, 1 ammunition ready, 2 ammunition missing.
int32_t ammoState(const HandItems& hands);
int32_t ammoCell(int32_t cls, const HandItems& hands, const BagCells& cells);
int32_t ammoCellCount(int32_t cls, const HandItems& hands, const BagCells& cells);
// The hand slot the ammunition goes into (0 or 1), -1 none.
int32_t ammoHandSlot(int32_t cls, const HandItems& hands);
// An archer (class 2) with a bow or crossbow in hand (the bow 148 aside).
bool usesAmmunition(int32_t cls, const HandItems& hands);
// A bow or crossbow in hand, whoever holds it.
bool holdsRangedWeapon(const HandItems& hands);
bool leftHandWeaponOnly(const HandItems& hands);
// Tiles.
float attackRange(const HandItems& hands);

// ---- skills
bool skillFacesTarget(int32_t skill);
// 0..6.
int32_t skillTargeting(int32_t skill);
// The weapon, party and mount test of the skills: staff hands allow only a
// few, two of them need a party or a living pet.
bool skillAllowedWithWeapon(int32_t skill, const HandItems& hands, bool inParty, bool petAlive);

struct SkillIcon {
    std::string texture;
    float left = 0, top = 0, right = 0, bottom = 0;
};
bool skillIcon(int32_t skill, SkillIcon& out, bool statusIcons);
int32_t attackAction(int32_t cls, int32_t petIndex, bool inSafeZone, int32_t random);
// The first slot of 0..63 whose flag is set and whose number matches; -1.
int32_t findHotkey(const std::array<uint8_t, 64>& numbers, const std::array<int32_t, 64>& flags, int32_t number);

// ---- terrain and money
// Sets or clears the low byte's bits in the cells of the rectangle that lie
// on the 256 x 256 grid; a grid of another size is left alone.
void setAttributeRect(std::vector<uint16_t>* grid, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint16_t bits, bool set);
// 0xAABBGGRR.
uint32_t zenColor(int64_t amount);

}  // namespace ovira::rules

namespace ovira::calc {

int64_t experienceForLevel(int32_t level);

struct ExperienceBar {
    float tenths = 0;
    float partial = 0;
    int32_t wholeTenths = 0;
};
ExperienceBar experienceBar(int32_t level, int64_t experience, int64_t nextExperience);

}  // namespace ovira::calc
