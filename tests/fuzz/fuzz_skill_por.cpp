// skill_por.txt under any text: a refused file leaves the rows alone and
// names "file:line: ", an accepted one gives indexes 0..255, each once, and
// the skill list built from it always has 256 entries of 60-byte records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "data/skills.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ovira::data::SkillPorRow> rows(1);
    rows[0].index = 77;
    std::string error;
    if (!ovira::data::readSkillPor(text, rows, &error, "skill_por.txt")) {
        if (rows.size() != 1 || rows[0].index != 77) std::abort();
        if (error.rfind("skill_por.txt:", 0) != 0) std::abort();
        return 0;
    }
    std::set<int32_t> seen;
    for (const auto& row : rows) {
        if (row.index < 0 || row.index > 255 || !seen.insert(row.index).second) std::abort();
    }
    const ovira::data::SkillTable table = ovira::data::skillTableFromPor(rows);
    if (table.skills.size() != 256) std::abort();
    for (const auto& skill : table.skills) {
        if (skill.record.size() != ovira::data::kSkillRecordSize) std::abort();
        if (skill.RequireEnergy < -1 || skill.levelRequirement < 0) std::abort();
    }
    return 0;
}
