// The content catalog: the program's own content tables (actor models, the
// model table, skill models, extension item ids and statistics, item glow
// rules, monster skill effect units), loaded once at start from the tables
// folder (content_catalog.cpp), plus the item-model lookups and the model sets of
// figures built from it (content_catalog_models.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/appearance.h"
#include "data/catalog_records.h"
#include "data/monster_effects.h"
#include "data/item_ids.h"
#include "data/items_ext.h"

namespace ovira::client {

class ContentCatalog {
public:
    std::map<int32_t, ActorModel> actorModels;
    std::map<int32_t, std::string> modelTable;
    std::map<int32_t, ItemIdEntry> itemIds;
    ovira::data::ItemStatsExt itemStatsExt;
    std::map<int32_t, GlowRule> glowRules;
    MonsterSkillFxScript monsterSkillFx;
    std::map<int32_t, std::pair<std::string, std::string>> skillModels;

    CatalogServices services;
    // Rows the load skipped that the player should hear of (file and line
    // first); the shell prints them.
    std::vector<std::string> warnings;
    // What the load read: one line per table file found, its name and its
    // counts; the shell prints them with the other tables' report.
    std::vector<std::string> report;

    const ActorModel* findActorModel(int32_t id) const;
    std::string modelPath(int32_t id) const;
    bool skillModel(int32_t number, std::string& path, std::string& second) const;
    const ItemIdEntry* findItemIdEntry(int32_t code) const;

    // The shell's merge of the game loaders' item records: an absent code is
    // added, a present one takes every field of the record.
    void mergeItemIds(const std::map<int32_t, ItemIdEntry>& records);

    int32_t itemModelId(int32_t code) const;
    std::string itemModelPath(int32_t code) const;
    int32_t itemModelIdByPath(int32_t code, std::string_view path) const;
    ItemDrawSpec itemDrawSpec(int32_t code, int32_t level, bool excellent, bool ancient) const;

    ModelSet playerModelSet(const Appearance& a) const;
    ModelSet actorModelSet(const ActorModel& m, int32_t effectKind, int32_t effectValue) const;
    std::vector<ModelAttachment> actorModelPaths(const ActorModel& m) const;

private:
    void attachHandItem(ModelSet& set, int32_t code, int32_t level, bool excellent, bool ancient, int32_t bone,
                        int32_t handSlot) const;
    ModelAttachment* attachItem(ModelSet& set, int32_t code, int32_t bone, std::array<float, 3> offset,
                                int32_t kind, const char* name) const;
};

// Fills the catalog from the tables folder (no trailing "/"); every file is
// opened through the package layer, so a mounted package covers the folder.
// Every renderer service of the catalog must be set first (the shell hands
// in ovira::gfx::catalogServices()); without them nothing is read and the
// load fails. The first hard failure stops the load with its text; what was
// filled so far stays.
bool loadContentCatalog(ContentCatalog& catalog, const std::string& folder, std::string* error);

// item_glow_ext.txt: all or nothing; "item_glow_ext.txt:N: message".
bool parseItemGlowTable(std::string_view text, std::map<int32_t, GlowRule>& rules, std::string* error);
bool readItemGlowTable(ContentCatalog& catalog, const std::string& path, std::string* error);

// The tab-separated lines of a catalog table: comments and empty lines
// dropped, carriage returns removed, every tab a separator.
std::vector<std::vector<std::string>> readTextLines(std::string_view text);
std::vector<std::string> splitTabFields(std::string_view line);

}  // namespace ovira::client
