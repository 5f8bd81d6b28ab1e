// Rules of items defined outside the classic item table: requirements of a
// later-edition item at a level, the zen value of an extension item, the
// per-level wing values and the price rounding they use. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/items.h"
#include "data/items_ext.h"

namespace ovira::data {

// What the value rule reads of an item instance; the game fills it from its
// item record (same meanings and widths).
struct ItemFacts {
    int32_t index = 0;
    int16_t level = 0;      // read unsigned
    int16_t option = 0;     // low three bits: the option level
    int32_t excellent = 0;  // low six bits
    int32_t set = 0;        // bits 0..1 set kind, bits 2..3 ancient flags
    int32_t durability = 0; // low byte
};

// One entry of an item's option list.
struct ItemOption {
    uint8_t code = 0;
    uint16_t value = 0;
};

enum RequirementSlot : int { kReqStrength, kReqDexterity, kReqEnergy, kReqVitality, kReqLeadership, kReqLevel };

// Strength, dexterity, energy, vitality, leadership, level.
std::array<int32_t, 6> porRequirements(const ItemProfile& profile, uint32_t level, bool excellent, bool ancient,
                                       int option);

// From 1000 up down to a multiple of 100, from 100 up to a multiple of 10.
int64_t roundPrice(int64_t value);

// value plus percent of it, the product in 64 bits, truncated.
int64_t addPercent(int64_t value, int64_t percent);

enum ValueMode : int { kValueBuy = 0, kValueSell = 1, kValueThird = 2 };

int64_t extItemValue(const ItemFacts& item, const ExtItemDef& def, const std::vector<ItemOption>& options, int mode);

}  // namespace ovira::data
