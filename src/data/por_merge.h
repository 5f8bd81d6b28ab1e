// The later edition's item and skill rows merged into the classic tables:
// definitions of classic indexes replaced, extension records and item ids
// made for codes beyond 511, requirement profiles kept. The target is a plain
// record of tables, which the game object embeds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/skills.h"
#include "data/item_ids.h"
#include "data/items.h"
#include "data/items_ext.h"

namespace ovira::data {

struct ItemSkillTables {
    ItemTable itemTable;
    bool itemTableLoaded = false;
    SkillTable skillTable;
    std::map<int32_t, ItemProfile> porItemProfiles;
    std::map<int32_t, ExtItemDef> porExtItems;
    std::map<int32_t, client::ItemIdEntry> porItemIds;
    std::map<int32_t, client::ItemIdEntry> porConflictIds;
    std::map<int32_t, std::string> porConflictNames;
    size_t porItemCount = 0;
    size_t porSkillCount = 0;
};

// skills may be null. catalogItems and catalogIds are the content catalog's
// extension records and item id entries.
void mergePortugueseTables(ItemSkillTables& tables, const std::vector<PorItemRow>& rows,
                           const std::vector<SkillPorRow>* skills,
                           const std::map<int32_t, ExtItemDef>& catalogItems,
                           const std::map<int32_t, client::ItemIdEntry>& catalogIds);

// The model path of a row: folder + file with "/" for "\", without a leading
// "Data/" in any case; empty when the file is empty or "empty".
std::string porModelPath(std::string_view folder, std::string_view file);

}  // namespace ovira::data
