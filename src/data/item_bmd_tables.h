// Readers of the classic item, skill and set record tables: Local/item.bmd,
// Local/Skill.bmd, Local/ItemSetType.bmd and Local/ItemSetOption.bmd. Each
// takes a whole file's bytes, clears its output and fills it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/item_sets.h"
#include "data/byte_cursor.h"
#include "data/skills.h"
#include "data/items.h"

namespace ovira::data {

inline constexpr uint32_t kItemRecordSmall = 76;   // CP1252 names of 30 bytes
inline constexpr uint32_t kItemRecordLarge = 108;  // UTF-16LE names of 30 units

// recordSize 0: found from the file size, (size - 4) / 512.
LoadResult readItemBmd(const std::vector<uint8_t>& bytes, uint32_t recordSize, ItemTable& table);

LoadResult readSkillBmd(const std::vector<uint8_t>& bytes, SkillTable& table);

struct SetTypeTable {
    std::vector<uint8_t> entries;  // 4 bytes per classic item index
    uint32_t storedChecksum = 0;
    uint32_t computedChecksum = 0;
};

struct SetOptionTable {
    std::vector<SetOptionRecord> records;  // position = set number
    uint32_t storedChecksum = 0;
    uint32_t computedChecksum = 0;
};

LoadResult readItemSetType(const std::vector<uint8_t>& bytes, SetTypeTable& table);
LoadResult readItemSetOption(const std::vector<uint8_t>& bytes, SetOptionTable& table);

}  // namespace ovira::data
