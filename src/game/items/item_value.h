// The zen value of a classic item (buy price, sell price, repair base) and
// the small item rules the shops, repair and drops share: valuable items,
// items that cannot be repaired, the repair-all sum and the pick-up and drop
// sounds. Pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/items/item_info.h"
#include "net/item.h"

namespace ovira::calc {

enum ValueMode : int32_t { kBuyPrice = 0, kSellPrice = 1, kRepairBase = 2 };

// Prices never pass this before the mode's third is taken.
inline constexpr int64_t kMaxItemValue = 3000000000LL;

// info is the item's description (its options count); petValue replaces
// the value of the two riding pets when not negative; a feature level above
// 15 prices levels 14 and 15 with the steep curve.
int64_t itemValue(const Item& item, const ItemBase& base, const ItemInfo& info, int32_t mode, int64_t petValue,
                  int32_t featureLevel);

}  // namespace ovira::calc

namespace ovira::client {

// Selling or dropping such an item asks first.
bool isValuableItem(const Item& item);

// kind is the repair context: 1 and 2 also refuse the raven and item 447,
// 3 a few more pets and jewels.
bool notRepairable(int32_t index, int32_t kind);

// Items that are never part of a repair-all.
bool skippedByRepairAll(int32_t index);

// The price of repairing every worn and bagged item (slots 0..75) that has
// lost durability, each rounded as a price.
int64_t repairAllSum(const std::map<int32_t, Item>& bag, const std::function<int64_t(const Item&)>& repairValue,
                     const std::function<int32_t(const Item&)>& maxDurability);

std::string pickupSound(int32_t index);
std::string dropSound(int32_t index);

}  // namespace ovira::client
