// item_por.bmd under any bytes (the first byte steers: bit 0 fixes the row
// count so that the size rule passes), then the merge into a classic table
// and the requirement rule of every profile. Codes of 2^31 and above must be
// refused before they could index the 512-entry list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/por_merge.h"
#include "data/item_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) && bytes.size() >= 8) {
        const size_t rows = (bytes.size() - 8) / ovira::data::kPorRowSize;
        bytes.resize(8 + rows * ovira::data::kPorRowSize);
        for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(rows >> (8 * i));
    }
    std::vector<ovira::data::PorItemRow> rows;
    std::string error;
    if (!ovira::data::readItemPor(bytes, rows, &error)) return 0;
    ovira::data::ItemSkillTables tables;
    tables.itemTable.defs.resize(3);
    tables.itemTable.defs[2].name = "x";
    tables.itemTable.defs[2].extra = {1, 2};
    mergePortugueseTables(tables, rows, nullptr, {}, {});
    if (!rows.empty() && tables.itemTable.defs.size() != 512) std::abort();
    for (const auto& row : rows) {
        if (row.code < 0) std::abort();
        if (row.code > 511) continue;
        const auto& def = tables.itemTable.defs[static_cast<size_t>(row.code)];
        if (def.DamageMin < 0 || def.DamageMax < 0 || def.Durability < 0) std::abort();
        if (def.extra.size() < 7) std::abort();
    }
    for (const auto& [code, profile] : tables.porItemProfiles) {
        for (uint32_t level : {0u, 7u, 15u, 16u, 65535u}) {
            (void)ovira::data::porRequirements(profile, level, level & 1, level & 2, static_cast<int>(level & 7));
        }
    }
    for (const auto& [code, item] : tables.porExtItems) {
        if (item.BuyMoney < 0) std::abort();
        ovira::data::ItemFacts facts;
        facts.index = code;
        (void)ovira::data::extItemValue(facts, item, {}, 1);
    }
    return 0;
}
