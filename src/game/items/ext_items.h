// Rules of the items that the program's own extension table describes: their
// description and maximum durability, which follow the record rather than
// the classic formulas, and two small value rules of prices: the rounding
// and the base value of the two riding pets. Pure functions.
#pragma once

#include <cstdint>

#include "data/items_ext.h"
#include "data/item_rules.h"
#include "game/items/item_info.h"
#include "net/item.h"

namespace ovira::calc {

// Prices from 1000 up go down to a multiple of 100, from 100 up to a
// multiple of 10.
using data::roundPrice;

// The classic index whose rules the record's item follows: its alias, else
// its own index.
int32_t ruleIndex(const Item& item, const data::ExtItemDef& record);

// The record's extra words, as the rules name them. The six wing numbers of
// a wing record hold, besides the two per-level tooltip values, the
// per-level defence step (number 0) and the per-level level requirement
// step (number 5).
inline int32_t defencePerLevel(const data::ExtItemDef& record) { return record.wings[0]; }
inline int32_t levelRequirementStep(const data::ExtItemDef& record) { return record.wings[5]; }
// The record allows the set tier (1 or 2) when it names a set for it.
bool allowsSetTier(const data::ExtItemDef& record, int32_t tier);

ItemInfo extItemInfo(const Item& item, const data::ExtItemDef& record, int32_t heroLevel);

// Capped at 255 only above level 15.
int32_t extMaxDurability(const Item& item, const data::ExtItemDef& record);

// The riding pets' base value by kind: 0 the raven (1,000,000 a level),
// 1 the horse (2,000,000 a level), others 0.
inline constexpr int32_t kPetRaven = 0;
inline constexpr int32_t kPetHorse = 1;
int64_t petValue(int32_t kind, int64_t level);

}  // namespace ovira::calc
