// Set bonuses: worn pieces of one item set are counted (a second pass checks
// the statistic requirements with what the first pass granted) and give
// bonus lines per step and for a full set; two digests of them feed the
// character statistics. Pure functions over the game's set table.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/item_sets.h"

namespace ovira::calc {

inline constexpr int32_t kEquipmentSlots = 12;
inline constexpr size_t kSetLinesMax = 16;
inline constexpr size_t kCountedSetsMax = 4;

// What the set rules read of one worn item.
struct EquipmentSlotInfo {
    int32_t index = -1;
    int32_t ancient = 0;  // the set byte
    int32_t durability = 0;
    int32_t reqStrength = 0;
    int32_t reqAgility = 0;
    int32_t reqEnergy = 0;
    // The statistic the item's option step raises: 1 strength, 2 agility,
    // 3 energy, 4 vitality.
    int32_t setKind = 0;

    friend bool operator==(const EquipmentSlotInfo&, const EquipmentSlotInfo&) = default;
};

using EquipmentSlots = std::array<EquipmentSlotInfo, kEquipmentSlots>;

// The hero's worn items as the set rules see them.
struct Equipment {
    int32_t cls = 0;
    int32_t flag = 0;  // second stage of the class
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t vitality = 0;
    int32_t energy = 0;
    EquipmentSlots slots{};
};

struct SetBonusLine {
    uint8_t code = 0;
    uint8_t classMatch = 0;  // the set record is marked for the hero's class
    uint32_t value = 0;

    friend bool operator==(const SetBonusLine&, const SetBonusLine&) = default;
};

// One set that gave its tier's list lines: its name for display and where
// its lines lie in that list, [first, first + count).
struct SetLines {
    std::string name;
    uint8_t tier = 0;  // 0 or 1
    uint8_t first = 0;
    uint8_t count = 0;

    friend bool operator==(const SetLines&, const SetLines&) = default;
};

struct SetBonus {
    std::array<std::vector<SetBonusLine>, 2> lines;  // by set tier
    // Every set that counted, in counting order (at most kCountedSetsMax):
    // each tier's list holds its sets' lines one set after the other.
    std::vector<SetLines> sets;
    std::array<uint16_t, 2> setNumber{};
    bool fullSet = false;
};

struct CountedSet {
    uint16_t setNumber = 0;
    uint8_t pieces = 0;
    uint8_t tier = 0;  // 0 or 1
};

// Set option codes the digests read.
enum SetOptionCode : uint8_t {
    kSetStrength = 0,
    kSetAgility = 1,
    kSetEnergy = 2,
    kSetVitality = 3,
    kSetCommand = 4,
};

// The lines of up to four counted sets for a class and its second stage.
SetBonus buildSetBonus(const SetTable& table, const std::vector<CountedSet>& sets, int32_t cls, int32_t flag);

// Counts the worn pieces (without wings and pet; a hand or ring that repeats
// its partner counts once) and builds the record. With check, a piece counts
// only when the three statistics meet its requirements.
SetBonus collectSets(const Equipment& equipment, const SetTable& table, bool check, int32_t strength,
                     int32_t agility, int32_t energy);

// The two passes: the second checks requirements against the statistics
// raised by the first pass's lines and the items' option steps.
SetBonus setStats(const Equipment& equipment, const SetTable& table);

// Strength, agility, vitality, energy, command.
using SetStatTotals = std::array<int32_t, 5>;
SetStatTotals setStatBonus(const EquipmentSlots& slots, const SetBonus& bonus);

// Keys 145 (minimum damage), 146 (maximum damage), 147 (magic damage), 149
// (attack rate), 150 (defence), 162 (shield defence percentage); a key is
// present only when its sum is not 0.
std::map<int32_t, int32_t> setOptionMap(const SetBonus& bonus);

}  // namespace ovira::calc
