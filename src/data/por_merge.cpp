/*
 * Sends each item row one of two ways by its code. Up to kLastClassicItem it replaces the
 * definition at that index; above that it becomes an extension record and an item id entry, both
 * started from the catalog's entry when one exists. A merge first clears the por maps and the item
 * count, but definitions replaced earlier stay in itemTable and act as the classic base of the
 * next merge. The skill table is handled last and does not depend on the item rows.
 */
#include "data/por_merge.h"

#include <algorithm>
#include <limits>
#include "plataforma/ascii.h"

namespace ovira::data {

namespace {

// Only text is folded, so lower must be passed in lowercase already.
bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (toLower(text[i]) != lower[i]) return false;
    }
    return true;
}

// The definition holds some numbers in 64 bits; the extension record keeps
// 32, and a value must not turn negative on the way.
int32_t sat32(int64_t v) {
    // 3000000000 becomes 2147483647, where a plain cast would wrap to -1294967296.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Zero and negative sizes become 1, so an item takes up at least one cell.
int32_t cellCount(int64_t v) { return v < 2 ? 1 : sat32(v); }

}  // namespace

std::string porModelPath(std::string_view folder, std::string_view file) {
    if (file.empty() || equalsLower(file, "empty")) return {};
    // No separator is inserted, so folder must end with its own: "Data\Item\" and "Sword.bmd" end
    // up as "Item/Sword.bmd".
    std::string path = std::string(folder) + std::string(file);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Runs after the slashes are unified, so "Data\" matches as well. The test of path[4] keeps a
    // folder such as "Database/" whole.
    if (path.size() > 5 && equalsLower(std::string_view(path).substr(0, 4), "data") && path[4] == '/') {
        path.erase(0, 5);
    }
    return path;
}

void mergePortugueseTables(ItemSkillTables& t, const std::vector<PorItemRow>& rows,
                           const std::vector<SkillPorRow>* skills,
                           const std::map<int32_t, ExtItemDef>& catalogItems,
                           const std::map<int32_t, client::ItemIdEntry>& catalogIds) {
    t.porExtItems.clear();
    t.porItemIds.clear();
    t.porConflictIds.clear();
    t.porConflictNames.clear();
    t.porItemProfiles.clear();
    t.porItemCount = 0;

    std::vector<ItemDef>& defs = t.itemTable.defs;
    if (!rows.empty()) {
        // Classic codes index defs directly below, so the list must reach its full length before
        // the first row. A filler takes its group and number from its index: 37 gives group 1,
        // number 5.
        while (defs.size() < static_cast<size_t>(kClassicItemCount)) {
            const auto i = static_cast<int32_t>(defs.size());
            ItemDef empty;
            empty.index = i;
            empty.group = i >> 5;
            empty.number = i & 31;
            defs.push_back(std::move(empty));
        }
        if (t.itemTable.recordSize == 0) t.itemTable.recordSize = 76;
        t.itemTable.loaded = true;
        t.itemTableLoaded = true;
    }

    for (const PorItemRow& row : rows) {
        const int32_t c = row.code;
        // The reader refuses such codes; a row made elsewhere with a negative
        // code must not index the list.
        if (c < 0) continue;
        const bool classicCode = c <= kLastClassicItem;
        const ItemDef* classic = nullptr;
        // An unnamed slot, such as a filler, counts as having no classic definition. The pointer
        // stays valid because defs does not grow inside this loop.
        if (classicCode && !defs[static_cast<size_t>(c)].name.empty()) classic = &defs[static_cast<size_t>(c)];

        ItemDef d = itemDefFromPor(row, classic);
        // Counts rows, so a repeated code counts twice while the maps keep its last row.
        ++t.porItemCount;
        t.porItemProfiles[c] = itemProfileFromPor(row);
        const int32_t slot = static_cast<int32_t>(row.numbers[kPfSlot]);

        if (!classicCode) {
            const auto known = catalogItems.find(c);
            // Starting from the catalog's record keeps its values in the fields that are not
            // assigned below.
            ExtItemDef e = known != catalogItems.end() ? known->second : ExtItemDef{};
            e.code = c;
            // Zero and negative proxies are both stored as -1.
            e.ruleCode = row.numbers[kPfProxy] < 1 ? -1 : sat32(row.numbers[kPfProxy]);
            e.TwoHand = d.TwoHand;
            e.Level = sat32(d.Level);
            e.Skill = sat32(d.Skill);
            e.DamageMin = sat32(d.DamageMin);
            e.DamageMax = sat32(d.DamageMax);
            e.DefenseSuccessRate = sat32(d.DefenseSuccessRate);
            e.Defense = sat32(d.Defense);
            e.MagicDefense = sat32(d.MagicDefense);
            e.AttackSpeed = d.AttackSpeed;
            e.WalkSpeed = d.WalkSpeed;
            e.Durability = sat32(d.Durability);
            e.MagicDurability = sat32(d.MagicDurability);
            e.MagicDamageRate = d.MagicDamageRate;
            e.RequireStrength = d.RequireStrength;
            e.RequireDexterity = d.RequireDexterity;
            e.RequireEnergy = d.RequireEnergy;
            e.RequireLeadership = d.RequireLeadership;
            e.RequireLevel = d.RequireLevel;
            e.Value = d.Value;
            e.BuyMoney = d.BuyMoney;
            e.RequireVitality = row.numbers[kPfRequireVitality] < 0 ? 0 : sat32(row.numbers[kPfRequireVitality]);
            e.Option = row.numbers[kPfOption] != 0 ? 1 : 0;
            e.DW = d.DW;
            e.DK = d.DK;
            e.FE = d.FE;
            e.MG = d.MG;
            e.DL = d.DL;
            e.Slot = slot;
            t.porExtItems[c] = std::move(e);

            const auto knownId = catalogIds.find(c);
            // modelPath is not assigned in this branch, so the catalog's path survives.
            client::ItemIdEntry id = knownId != catalogIds.end() ? knownId->second : client::ItemIdEntry{};
            id.code = c;
            id.group = row.group;
            id.index = row.number;
            id.width = cellCount(d.Width);
            id.height = cellCount(d.Height);
            id.slot = slot;
            t.porItemIds[c] = std::move(id);
        } else {
            // A conflicting row still replaces the classic definition, but its name and item id
            // are also kept apart. This must come before d is moved into defs, which would leave
            // d.name unspecified.
            const bool conflict = row.origin == kOriginConflict;
            if (conflict) {
                t.porConflictNames[c] = d.name;
                client::ItemIdEntry id;
                id.code = c;
                id.group = row.group;
                id.index = row.number;
                id.modelPath = porModelPath(row.firstText, row.secondText);
                id.width = cellCount(d.Width);
                id.height = cellCount(d.Height);
                id.slot = slot;
                t.porConflictIds[c] = std::move(id);
            }
            defs[static_cast<size_t>(c)] = std::move(d);
        }
    }

    // A null list leaves the present skill table alone and only zeroes the count; an empty list
    // still replaces the table.
    if (skills) {
        t.skillTable = skillTableFromPor(*skills);
        t.porSkillCount = skills->size();
    } else {
        t.porSkillCount = 0;
    }
}

}  // namespace ovira::data
