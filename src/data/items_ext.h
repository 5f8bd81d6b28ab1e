// The program's own extension tables: item_stats_ext.txt (items beyond the
// classic 512, extra item sets, set assignments of classic items, fixed
// prices) and npc_classes_ext.txt (monster classes treated as NPCs).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::data {

// Set numbers are 16-bit in the set rules; an extension set beyond that could
// never be worn, and the set table would grow to hold it.
inline constexpr int32_t kMaxSetNumber = 65535;

struct ExtItemDef {
    int32_t code = -1;
    int32_t ruleCode = -1;  // classic item whose value and wing rules apply; -1 none
    int32_t TwoHand = 0;
    int32_t Level = 0;
    int32_t Skill = 0;
    int32_t DamageMin = 0;
    int32_t DamageMax = 0;
    int32_t DefenseSuccessRate = 0;
    int32_t Defense = 0;
    int32_t MagicDefense = 0;
    int32_t AttackSpeed = 0;
    int32_t WalkSpeed = 0;
    int32_t Durability = 0;
    int32_t MagicDurability = 0;
    int32_t MagicDamageRate = 0;
    int32_t RequireStrength = 0;
    int32_t RequireDexterity = 0;
    int32_t RequireEnergy = 0;
    int32_t RequireLeadership = 0;
    int32_t RequireLevel = 0;
    int32_t Value = 0;
    // A later-edition row may give up to 4294967295; 64 bits keep it positive.
    int64_t BuyMoney = 0;
    int32_t RequireVitality = 0;
    uint8_t Option = 1;  // excellent options allowed (0 no)
    uint8_t DW = 0, DK = 0, FE = 0, MG = 0, DL = 0;
    int32_t Slot = -1;
    uint8_t hasWings = 0;
    std::array<int32_t, 6> wings{};
    std::array<int32_t, 2> setNumbers{};  // set kind 1 and 2; 0 none
    std::map<int, int64_t> prices;        // by item level; -1 any level

    // The two per-level values of extension wings; false when the record has
    // no wings or its rule code (or code) is not a wing item 384..390.
    bool wingValues(int64_t level, int64_t& first, int64_t& second) const;
};

struct ExtSetRow {
    int32_t number = 0;
    std::string name;
    std::array<int32_t, 43> numbers{};
};

struct ItemStatsExt {
    std::map<int32_t, ExtItemDef> items;  // by code
    std::map<int32_t, ExtSetRow> sets;    // by set number
    std::map<int32_t, std::pair<int32_t, int32_t>> setTypes;  // classic index -> kind 1, kind 2

    // All or nothing: on failure the maps stay as they were.
    bool parse(std::string_view text, std::string* error);
};

// "item_stats_ext.txt:" line ": " message into *error when asked; false.
bool extError(std::string* error, int line, std::string_view message);

}  // namespace ovira::data

namespace ovira::client {

// The process-wide NPC class table, created empty on first use.
std::set<uint32_t>& npcClassTable();

bool isExtNpcClass(uint32_t npcClass);

// The lines of npc_classes_ext.txt into classes (replaced only on success);
// path only names the file in the error text.
bool parseNpcClasses(std::string_view text, std::string_view path, std::set<uint32_t>& classes,
                     std::string* error);

// Reads npc_classes_ext.txt through the package layer into the NPC class
// table. A file that cannot be opened leaves the table as it is and is no
// error; a bad line fails with "path:line: esperado 'classe<TAB>nome'" and
// leaves the table unchanged.
bool readNpcClasses(const std::string& path, std::string* error);

}  // namespace ovira::client
