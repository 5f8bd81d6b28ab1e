// Whether an item may go into an equipment slot: what the item asks for,
// what the hero brings, the slot and hand rules, and the rule that keeps the
// hero's only flying item worn on the sky map.
#pragma once

#include <cstdint>

namespace ovira::client {

inline constexpr int32_t kNotWearable = 255;

// What an item asks for.
struct EquipNeeds {
    int32_t index = 0;
    int32_t slot = kNotWearable;
    int32_t width = 1;
    int32_t class4 = 0;  // 1 when a class-4 character may wear it
    int32_t reqStrength = 0;
    int32_t reqAgility = 0;
    int32_t reqEnergy = 0;
    int32_t reqLevel = 0;

    friend bool operator==(const EquipNeeds&, const EquipNeeds&) = default;
};

// What the hero brings.
struct EquipLimits {
    int32_t cls = 0;
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t energy = 0;
    int32_t command = 0;
    int32_t level = 0;
    int32_t map = 0;
    int32_t rightHand = -1;
    int32_t leftHand = -1;
    int32_t ravenFactor = 1;
};

bool equipSlotRule(const EquipNeeds& needs, int32_t targetSlot, const EquipLimits& limits);

// A one-handed weapon dropped on the left hand goes to the empty right hand.
int32_t handRedirect(int32_t targetSlot, int32_t itemIndex, int32_t rightHand);

// On the sky map the only flying item the hero wears may not come off.
bool flightLock(int32_t map, int32_t wingsIndex, int32_t petIndex, int32_t itemIndex);

}  // namespace ovira::client
