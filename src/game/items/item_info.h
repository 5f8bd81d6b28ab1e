// What the item rules derive from an item and its definition: the base words
// a definition gives (ItemBase), the item's description with damage,
// defence, speeds, requirements, options and equipment kind (ItemInfo), its
// maximum durability, and the thousands-separated text of zen amounts.
// Pure functions on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/items.h"
#include "data/items_ext.h"
#include "data/item_rules.h"
#include "net/item.h"

namespace ovira {

// 1234567 -> "1,234,567", -1000 -> "-1,000".
std::string formatThousands(int64_t amount);

}  // namespace ovira

namespace ovira::calc {

// One option of an item: the code names it, the value is its size.
using ItemOption = data::ItemOption;

// The definition words the item rules start from, in the order the tables
// give them.
struct ItemBase {
    int32_t twoHanded = 0;
    int32_t dropLevel = 0;
    int32_t skill = 0;
    int32_t minDamage = 0;
    int32_t maxDamage = 0;
    int32_t defenseRate = 0;
    int32_t defense = 0;
    int32_t magicDefense = 0;
    int32_t attackSpeed = 0;
    int32_t walkSpeed = 0;
    int32_t durability = 0;
    int32_t magicDurability = 0;
    int32_t magicPower = 0;
    int32_t reqStrength = 0;
    int32_t reqAgility = 0;
    int32_t reqEnergy = 0;
    int32_t reqCommand = 0;
    int32_t reqLevel = 0;
    int32_t valueFactor = 0;
    // A fixed price of a later-edition row may pass the signed 32-bit
    // range; it is kept whole so that it stays positive.
    int64_t price = 0;

    friend bool operator==(const ItemBase&, const ItemBase&) = default;
};

// Equipment kinds, numbered like the equipment slots.
inline constexpr int32_t kKindNone = 255;
inline constexpr int32_t kKindWings = 7;

struct ItemInfo {
    int32_t minDamage = 0;
    int32_t maxDamage = 0;
    int32_t defenseRate = 0;
    int32_t defense = 0;
    int32_t magicDefense = 0;
    int32_t magicPower = 0;
    int32_t attackSpeed = 0;
    int32_t walkSpeed = 0;
    int32_t reqStrength = 0;
    int32_t reqAgility = 0;
    int32_t reqEnergy = 0;
    int32_t reqCommand = 0;
    int32_t reqLevel = 0;
    int32_t reqVitality = 0;
    int32_t kind = kKindNone;
    std::vector<ItemOption> options;
};

// The base words of a classic or later-edition definition; numbers wider
// than a word are held at its limits.
ItemBase itemBaseOf(const data::ItemDef& def);
// The same from an extension record.
ItemBase itemBaseOf(const data::ExtItemDef& record);

// The item rules test index and level ranges with both ends included.
constexpr bool inRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// The item's level as the rules read it: the 16-bit field, unsigned.
inline int64_t itemLevel(const Item& item) { return static_cast<uint16_t>(item.level); }

// Set tier 1 or 2 in the low two bits of the set byte.
inline bool isSetItem(int32_t setByte) { return (setByte & 3) == 1 || (setByte & 3) == 2; }

// Items whose excellent bits carry options of their own (wings of the
// later kind, a few weapons), so they never count as excellent.
bool ownExcellentMeaning(int32_t index);

// The level step of damage, defence and magic: factor x level up to +9, a
// steeper curve from +10 to +13, and +14 and +15 back at 9 x factor.
int32_t levelBonus(int64_t level, int32_t factor);
inline int32_t damageLevelBonus(int64_t level) { return levelBonus(level, 3); }

// The equipment kind of an item index at a level (255 none).
int32_t equipmentKind(int32_t index, int64_t level);

ItemInfo itemInfo(const Item& item, const ItemBase& base, int32_t heroLevel);

// Full durability of an item: the base grows by level, by the set or
// excellent bonus, and is capped at 255 only above level 15.
int32_t maxDurability(const Item& item, const ItemBase& base);
// The same before that cap, as the wear reduction of prices reads it.
int64_t uncappedMaxDurability(const Item& item, const ItemBase& base);

}  // namespace ovira::calc
