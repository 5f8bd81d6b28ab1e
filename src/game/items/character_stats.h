// The hero's statistics: damage ranges, magic damage, attack rate, attack
// and magic speed, defence rate, defence, magic defence and walk speed, from
// class, level, statistics, the twelve worn items, set bonuses and the timed
// states. A pure calculator; every stored value is kept to 16 bits.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/items/item_info.h"
#include "game/items/set_bonus.h"
#include "net/item.h"

namespace ovira::calc {

// One worn item as the calculator sees it.
struct WornItem {
    int32_t index = -1;  // -1: empty slot
    int32_t level = 0;
    int32_t durability = 0;  // low byte of the item's
    int32_t excellent = 0;
    int32_t ancient = 0;  // the set byte
    int32_t minDamage = 0;
    int32_t maxDamage = 0;
    int32_t defenseRate = 0;
    int32_t defense = 0;
    int32_t magicDefense = 0;
    int32_t attackSpeed = 0;  // low byte of the description's
    int32_t walkSpeed = 0;
    int32_t baseDurability = 0;  // low byte of the definition's
    std::vector<ItemOption> options;
};

struct StatInput {
    int32_t cls = 0;  // low three bits used
    int32_t level = 0;
    // With the set statistics and a cape's command already added.
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t vitality = 0;
    int32_t energy = 0;
    int32_t command = 0;
    // The timed states' flag byte; bits 0 and 3 raise both speeds.
    uint8_t stateBits = 0;
    std::array<WornItem, kEquipmentSlots> worn{};
    int32_t completeSetLevel = 0;
    std::map<int32_t, int32_t> setOptions;  // absent keys count as 0
    // The equipment slot whose item is on the cursor (-1 none); its record
    // is then here and worn[heldSlot] is empty.
    int32_t heldSlot = -1;
    WornItem heldItem;
};

struct Stats {
    int32_t damageMin = 0, damageMax = 0;    // the right hand's range
    int32_t damageMin2 = 0, damageMax2 = 0;  // the left hand's and a staff's
    int32_t magicMin = 0, magicMax = 0;
    int32_t attackRate = 0;
    int32_t attackSpeed = 0, magicSpeed = 0;
    int32_t defenceRate = 0;
    int32_t defence = 0;
    int32_t magicDefence = 0;
    int32_t walkSpeed = 0;
    bool ringSpeed = false;  // a speed ring added its bonus

    friend bool operator==(const Stats&, const Stats&) = default;
};

Stats characterStats(const StatInput& input);

// The worn record of an item (the empty record for a negative index).
WornItem wornItem(const Item& item, const ItemBase& base, int32_t heroLevel);

// The lowest level of a complete armour of one kind at +9 or more (helm to
// boots; armour to boots for class 3), else 0.
int32_t completeSetLevel(const std::array<WornItem, kEquipmentSlots>& worn, int32_t cls);

// The command a cape in the wings slot adds, except on maps 18..23.
int32_t capeCommandBonus(const WornItem& wings, int32_t mapNumber);

// The share of an item's contribution that wear takes: 0, 0.2, 0.3 or 0.5.
float wearFactor(int32_t durability, int32_t baseDurability, int32_t level, int32_t excellent, int32_t ancient);
// The same for a worn record; wings leave the set and excellent step out.
float slotWearFactor(const WornItem& item, bool wings);

// The 16-bit sum of the values of the item's options with that code; 0 for
// an empty slot or a broken item.
int32_t optionSum(int32_t code, const WornItem& item);

// value grows by percent for each option with that code, kept to 16 bits.
void percentPerOption(int32_t& value, int32_t code, const WornItem& item, int32_t percent);

}  // namespace ovira::calc
