// Skill definitions: the record the game keeps per skill number, the classic
// Local/Skill.bmd reader, and the later edition's skill_por.txt table with the
// building of the skill list from its rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::data {

inline constexpr size_t kSkillRecordSize = 60;
inline constexpr int kSkillCount = 256;  // skill numbers 0..255
inline constexpr int kSkillPorNumberCount = 40;

struct SkillDef {
    int32_t index = 0;
    std::string name;
    int32_t RequireLevel = 0;
    // Up to 4294967295 from the text table, so it is held unsigned.
    uint32_t Damage = 0;
    int32_t Mana = 0;
    int32_t Range = 0;
    int32_t Attr = 0;
    int32_t BP = 0;
    int32_t Delay = 0;
    int32_t eighth = 0;  // byte 44 of the classic record
    int32_t RequireEnergy = -1;
    int32_t levelRequirement = 0;
    std::vector<uint8_t> record;  // the 60-byte classic record
};

struct SkillTable {
    std::vector<SkillDef> skills;  // position = skill number
    uint32_t storedChecksum = 0;
    uint32_t computedChecksum = 0;
};

// Positions of the forty numbers of a skill_por.txt row.
enum SkillPorNumber : int {
    kSpDamage, kSpMana, kSpBP, kSpRange, kSpRadio, kSpDelay, kSpType, kSpEffect,
    kSpRequireLevel, kSpRequireEnergy, kSpRequireLeadership, kSpRequireKillCount,
    kSpRequireGuildStatus, kSpDivisionStat0, kSpDivisionValue0, kSpDivisionStat1,
    kSpDivisionValue1, kSpSkillDamageType, kSpElementImprintBonus, kSpAddDamageOption,
    kSpSkillUseType, kSpDW, kSpDK, kSpFE, kSpMG, kSpDL, kSpSU, kSpRF, kSpGL, kSpRW,
    kSpSL, kSpGC, kSpKM, kSpLM, kSpIK, kSpAL, kSpCS, kSpAttr, kSpSkillType, kSpSkillBrand,
};

struct SkillPorRow {
    int32_t index = -1;
    std::array<int64_t, kSkillPorNumberCount> numbers{};  // 0 for a column the header lacks
    std::string origin;
    std::string name;
};

// Column name -> code: Index -1, Origem -2, Name -3, the forty numbers 0..39.
// Built once, exact and case-sensitive.
bool skillPorColumns(std::string_view name, int& code);

// Parses skill_por.txt. On failure writes "file:line: message" and leaves
// rows as they were.
bool readSkillPor(std::string_view text, std::vector<SkillPorRow>& rows, std::string* error,
                  std::string_view fileName);

SkillDef skillDefFromPor(const SkillPorRow& row);

// The 256-entry list; entries without a row stay empty.
SkillTable skillTableFromPor(const std::vector<SkillPorRow>& rows);

}  // namespace ovira::data
