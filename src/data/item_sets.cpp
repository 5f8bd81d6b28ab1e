#include "data/item_sets.h"

#include <algorithm>
#include <array>

namespace ovira::calc {

namespace {

uint8_t typeByte(int32_t v) { return v < 0 ? 255 : static_cast<uint8_t>(v); }
uint8_t valueByte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint8_t>(v); }
uint8_t classByte(int32_t v) { return v < 1 ? 0 : static_cast<uint8_t>(v); }

std::array<uint8_t, data::kSetRecordSize> emptyRecord() {
    std::array<uint8_t, data::kSetRecordSize> record{};
    record.fill(255);
    return record;
}

}  // namespace

void SetTable::clear() {
    typeTable.clear();
    records.clear();
    names.clear();
    itemSetOverride.clear();
    valueOverride.clear();
}

void SetTable::fill(const std::vector<uint8_t>& setTypes, const std::vector<data::SetOptionRecord>& options) {
    typeTable = setTypes;
    records.clear();
    names.clear();
    for (const data::SetOptionRecord& r : options) {
        records.push_back(r.bytes);
        names.push_back(r.name);
    }
}

void SetTable::applyExtensions(const data::ItemStatsExt& ext, bool extended) {
    if (typeTable.empty()) return;
    if (!records.empty()) {
        for (const auto& [n, row] : ext.sets) {
            // The parser refuses such rows; a table built by other means must
            // not make this one grow without bound either.
            if (n <= 0 || n > data::kMaxSetNumber) continue;
            const auto at = static_cast<size_t>(n);
            if (at < records.size() && at < names.size() && !names[at].empty() && records[at][0] != 255) continue;
            // The records grown below the row's stand for no set, as an unused
            // classic record does: every option code and the full set's piece
            // count 255. Zero bytes would read as a set of strength +0 lines
            // whose full set two pieces already reach.
            if (records.size() < at + 1) records.resize(at + 1, emptyRecord());
            if (names.size() < at + 1) names.resize(at + 1);

            const auto& x = row.numbers;
            std::array<uint8_t, data::kSetRecordSize> rec{};
            for (size_t j = 0; j < 14; ++j) {
                const size_t typeAt = j < 12 ? 32 + j : 56 + (j - 12);
                const size_t valueAt = j < 12 ? 44 + j : 58 + (j - 12);
                rec[typeAt] = typeByte(x[2 * j]);
                rec[valueAt] = valueByte(x[2 * j + 1]);
            }
            for (size_t f = 0; f < 5; ++f) {
                rec[61 + f] = typeByte(x[28 + 2 * f]);
                rec[66 + f] = valueByte(x[29 + 2 * f]);
            }
            for (size_t c = 0; c < 5; ++c) rec[71 + c] = classByte(x[38 + c]);
            int count = 2;
            for (size_t t = 0; t < 6; ++t) {
                if (!(x[4 * t] == -1 && x[4 * t + 2] == -1)) ++count;
            }
            if (x[24] != -1) ++count;
            if (x[26] != -1) ++count;
            rec[60] = static_cast<uint8_t>(count);
            records[at] = rec;
            names[at] = row.name;

            std::array<int32_t, data::kSetRecordSize> wide{};
            for (size_t j = 0; j < 14; ++j) {
                const size_t valueAt = j < 12 ? 44 + j : 58 + (j - 12);
                wide[valueAt] = std::max(x[2 * j + 1], 0);
            }
            for (size_t f = 0; f < 5; ++f) wide[66 + f] = std::max(x[29 + 2 * f], 0);
            valueOverride[n] = wide;
        }
    }
    for (const auto& [code, item] : ext.items) {
        if (item.setNumbers[0] != 0 || item.setNumbers[1] != 0) {
            itemSetOverride[code] = {item.setNumbers[0], item.setNumbers[1]};
        }
    }
    if (extended) {
        for (const auto& [index, pair] : ext.setTypes) itemSetOverride[index] = pair;
    }
}

int32_t SetTable::setOf(int32_t itemIndex, int32_t setByte) const {
    const int tier = setByte & 3;
    if (tier == 0 || itemIndex < 0) return 0;
    const size_t at = static_cast<size_t>(itemIndex) * data::kSetTypeEntrySize + static_cast<size_t>(tier - 1);
    // A classic set byte answers for the item, even when it names a set the
    // table does not hold; only 0 and 255 leave it to the extension
    // assignment.
    if (at < typeTable.size() && typeTable[at] != 0 && typeTable[at] != 255) {
        return typeTable[at] < records.size() ? typeTable[at] : 0;
    }
    if (tier > 2) return 0;
    const auto it = itemSetOverride.find(itemIndex);
    if (it == itemSetOverride.end()) return 0;
    const int32_t n = tier == 1 ? it->second.first : it->second.second;
    return (n > 0 && static_cast<size_t>(n) < records.size()) ? n : 0;
}

std::string SetTable::setName(int32_t itemIndex, int32_t setByte) const {
    const int32_t n = setOf(itemIndex, setByte);
    if (n == 0 || static_cast<size_t>(n) >= names.size()) return {};
    return names[static_cast<size_t>(n)] + " ";
}

}  // namespace ovira::calc
