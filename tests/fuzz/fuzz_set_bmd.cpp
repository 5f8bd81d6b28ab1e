// The two set files under any bytes (byte 0 splits the input between them),
// filled into a set table as the loader does, then the extension sets of a
// fixed extension table and every lookup: nothing reads outside the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/item_bmd_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t split = std::min<size_t>(size - 1, size_t{data[0]} * 16);
    const std::vector<uint8_t> typeBytes(data + 1, data + 1 + split);
    const std::vector<uint8_t> optionBytes(data + 1 + split, data + size);
    ovira::data::SetTypeTable types;
    ovira::data::SetOptionTable options;
    const bool typesOk = ovira::data::readItemSetType(typeBytes, types).ok;
    const bool optionsOk = ovira::data::readItemSetOption(optionBytes, options).ok;
    if (typesOk && types.entries.size() % 4 != 0) std::abort();
    if (!typesOk || !optionsOk) return 0;

    ovira::calc::SetTable table;
    table.fill(types.entries, options.records);
    static const ovira::data::ItemStatsExt ext = [] {
        ovira::data::ItemStatsExt e;
        ovira::data::ExtSetRow row;
        row.number = 90;
        row.name = "Novo";
        row.numbers.fill(7);
        e.sets[90] = row;
        e.setTypes[3] = {90, 0};
        return e;
    }();
    table.applyExtensions(ext, true);
    if (table.records.size() != table.names.size() && !table.typeTable.empty() && !options.records.empty()) {
        std::abort();
    }
    const size_t items = table.typeTable.size() / 4 + 2;
    for (size_t i = 0; i < items; ++i) {
        for (int32_t setByte = 0; setByte < 16; ++setByte) {
            const int32_t n = table.setOf(static_cast<int32_t>(i), setByte);
            if (n < 0 || (n > 0 && static_cast<size_t>(n) >= table.records.size())) std::abort();
            (void)table.setName(static_cast<int32_t>(i), setByte);
        }
    }
    return 0;
}
