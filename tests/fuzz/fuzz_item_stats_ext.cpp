// item_stats_ext.txt under any text, then what the game does with an accepted
// table: the set table's extensions (which must never grow beyond the largest
// set number) and the value and wing rules of every extension item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/item_sets.h"
#include "data/items_ext.h"
#include "data/item_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ovira::data::ItemStatsExt ext;
    std::string error;
    if (!ext.parse(text, &error)) {
        if (error.rfind("item_stats_ext.txt:", 0) != 0) std::abort();
        if (!ext.items.empty() || !ext.sets.empty() || !ext.setTypes.empty()) std::abort();
        return 0;
    }
    ovira::calc::SetTable table;
    table.typeTable.assign(512 * 4, 0);
    table.records.resize(3);
    table.names.resize(3);
    table.applyExtensions(ext, true);
    if (table.records.size() > static_cast<size_t>(ovira::data::kMaxSetNumber) + 1) std::abort();
    if (table.records.size() != table.names.size()) std::abort();
    for (const auto& [code, item] : ext.items) {
        if (code < 0) std::abort();
        // Prices are never negative, whatever their size.
        if (item.BuyMoney < 0) std::abort();
        for (const auto& [level, price] : item.prices)
            if (price < 0) std::abort();
        for (int level : {0, 3, 9, 15, 16, 40, 65535}) {
            ovira::data::ItemFacts facts;
            facts.index = code;
            facts.level = static_cast<int16_t>(level);
            facts.option = 7;
            facts.excellent = 63;
            facts.set = 5;
            facts.durability = 255;
            const std::vector<ovira::data::ItemOption> options = {{18, 0}, {85, 0}, {86, 0}, {100, 0}};
            for (int mode = 0; mode < 3; ++mode) (void)ovira::data::extItemValue(facts, item, options, mode);
            int64_t first = 0;
            int64_t second = 0;
            (void)item.wingValues(level, first, second);
        }
        (void)table.setOf(code, 1);
        (void)table.setName(code, 2);
    }
    return 0;
}
