// Item sets: the set table the game holds (classic set types and set option
// records plus the extension sets of item_stats_ext.txt) and its lookups.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/items_ext.h"

namespace ovira::data {

inline constexpr size_t kSetTypeEntrySize = 4;
inline constexpr size_t kSetRecordSize = 76;

// One decoded Local/ItemSetOption.bmd record.
struct SetOptionRecord {
    std::string name;
    std::array<uint8_t, kSetRecordSize> bytes{};
};

}  // namespace ovira::data

namespace ovira::calc {

class SetTable {
public:
    // Four bytes per classic item index: the set of kind 1, of kind 2, and
    // two further bytes (0 and 255 mean none).
    std::vector<uint8_t> typeTable;
    std::vector<std::array<uint8_t, data::kSetRecordSize>> records;  // position = set number
    std::vector<std::string> names;                                 // position = set number
    // Set assignments from item_stats_ext.txt: item code -> (kind 1, kind 2).
    std::map<int32_t, std::pair<int32_t, int32_t>> itemSetOverride;
    // Extension sets: the full value of every option-value byte (44..55, 58,
    // 59, 66..70), other slots 0.
    std::map<int32_t, std::array<int32_t, data::kSetRecordSize>> valueOverride;

    void clear();

    // The loader fills the set types only when both set files pass their
    // check; without them the game has no sets.
    bool loaded() const { return !typeTable.empty(); }

    // The loader's fill: the set types and the records with their names.
    void fill(const std::vector<uint8_t>& setTypes, const std::vector<data::SetOptionRecord>& options);

    // Adds the extension sets and set assignments; nothing when no set types
    // were loaded.
    void applyExtensions(const data::ItemStatsExt& ext, bool extended);

    // The set number of an item in the kind of its set byte (bits 0..1); 0
    // for none.
    int32_t setOf(int32_t itemIndex, int32_t setByte) const;

    // The set's name followed by a blank, or empty.
    std::string setName(int32_t itemIndex, int32_t setByte) const;
};

}  // namespace ovira::calc
