// The grids items lie on (bag, trade offer, chaos and trainer boxes, vault,
// own shop): the one test behind every drop onto a grid, the search for a
// free place, the flat views of the bag, and the rule that refuses throwing
// an item on the ground.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "game/items/item_rules.h"
#include "net/item.h"

namespace ovira::client {

// The grid cells of an item index; an empty callback makes every item 1 x 1.
using ItemSizeFn = std::function<void(int32_t index, int32_t& width, int32_t& height)>;

// Results of the grid test.
inline constexpr int32_t kDropNotEvaluated = 0;
inline constexpr int32_t kDropAccepted = 2;
inline constexpr int32_t kDropRefused = 3;
inline constexpr int32_t kDropRefusedJewel = 4;

struct DropCheck {
    int32_t x = 0;
    int32_t y = 0;
    bool inside = false;  // the target cell has non-negative coordinates
    bool fits = false;    // every cell of the rectangle lies in the grid and is free
    bool stack = false;   // the item may be added onto the item under the target
    int32_t result = kDropNotEvaluated;
    int32_t slotUnder = -1;  // the slot covering the target cell, -1 free or outside

    friend bool operator==(const DropCheck&, const DropCheck&) = default;
};

// ignoredSlot is the dragged item's own slot in this grid (-1 when it comes
// from elsewhere), so that it does not block itself.
DropCheck checkGridDrop(const std::map<int32_t, Item>& bag, int32_t firstSlot, int32_t columns, int32_t rows,
                        const Item& dragged, int32_t ignoredSlot, int32_t x, int32_t y, const ItemSizeFn& size,
                        bool allowStacking);

// The slot of the first free width x height place, rightmost column first
// and within it the lowest row first; -1 when none.
int32_t findFreeSlot(const std::map<int32_t, Item>& bag, int32_t firstSlot, int32_t columns, int32_t rows,
                     int32_t width, int32_t height, const ItemSizeFn& size);

// The bag cells no item covers, each item covering its whole width x height.
int32_t freeBagCells(const std::map<int32_t, Item>& inventory, const ItemSizeFn& size);

// The bag's flat views (cell 0 = inventory slot 12).
BagCells bagCellsOf(const std::map<int32_t, Item>& inventory);
void bagCellsWithLevel(const std::map<int32_t, Item>& inventory, BagCellsWithLevel& out);

// Why an item may not be thrown on the ground.
enum DropRuleCode : int32_t {
    kDropAllowed = 0,
    kDropTooValuable = 1,  // the server is not asked; the drop counts as handled
    kDropRingLevel = 2,    // level holds the level the ring needs
    kDropRingNever = 3,
    kDropWrongMap = 4,
    kDropSafeZone = 5,
    kDropHeroLevel = 6,  // level holds the hero level needed
};
struct DropRuleResult {
    int32_t code = kDropAllowed;
    int32_t level = 0;

    friend bool operator==(const DropRuleResult&, const DropRuleResult&) = default;
};
DropRuleResult dropRule(const Item& item, int64_t heroLevel, int32_t revavoLevel, int32_t map, bool inSafeZone);

// The hero's bracket 1..6 for the Revavo maps' invitations.
int32_t revavoLevel(int32_t cls, int64_t level);

}  // namespace ovira::client
