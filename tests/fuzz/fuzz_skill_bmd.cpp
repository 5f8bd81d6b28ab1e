// Local/Skill.bmd under any bytes: one definition per whole 60-byte record,
// each keeping its record; a short file is refused with an empty list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/item_bmd_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    ovira::data::SkillTable table;
    const ovira::data::LoadResult r = ovira::data::readSkillBmd(bytes, table);
    if (!r.ok) {
        if (size > 3 || !table.skills.empty()) std::abort();
        return 0;
    }
    if (table.skills.size() != (size - 4) / ovira::data::kSkillRecordSize) std::abort();
    for (const auto& skill : table.skills) {
        if (skill.record.size() != ovira::data::kSkillRecordSize || skill.RequireEnergy != -1) std::abort();
    }
    return 0;
}
