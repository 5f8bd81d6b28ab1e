// Local/item.bmd under any bytes: a refused file leaves an empty table with
// record size 0; an accepted one has records of 76 or 108 bytes, extra bytes
// after the fixed part, names that are valid UTF-8, and its definitions merge
// with later-edition rows without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/por_merge.h"
#include "data/item_bmd_tables.h"
#include "data/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Byte 0 picks the record size the caller passes; 0 lets the file decide.
    const uint32_t passed = data[0] == 1 ? 76 : data[0] == 2 ? 108 : data[0] == 3 ? 80 : 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    ovira::data::ItemSkillTables tables;
    const ovira::data::LoadResult r = ovira::data::readItemBmd(bytes, passed, tables.itemTable);
    const auto& table = tables.itemTable;
    if (!r.ok) {
        if (table.recordSize != 0 || !table.defs.empty() || r.error.empty()) std::abort();
        return 0;
    }
    if (table.recordSize != 76 && table.recordSize != 108) std::abort();
    for (const auto& def : table.defs) {
        if (def.record.size() != table.recordSize) std::abort();
        if (def.extra.size() != (table.recordSize == 76 ? 10u : 12u)) std::abort();
        if (!ovira::isValidUtf8(def.name)) {
            for (const char c : def.name) {
                if (static_cast<unsigned char>(c) >= 0x80) std::abort();
            }
        }
    }
    ovira::data::PorItemRow row;
    row.code = static_cast<int32_t>(table.defs.size() % 600);
    row.origin = "bmd";
    mergePortugueseTables(tables, {row}, nullptr, {}, {});
    if (tables.itemTable.defs.size() < 512) std::abort();
    return 0;
}
