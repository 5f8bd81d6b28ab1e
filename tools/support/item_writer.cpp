/*
 * Builds item rows as plain bytes at fixed offsets and scrambles them only when the whole table is
 * written. Field and flag changes therefore have to be made on a row before it goes to
 * writeItemPor.
 */
#include "support/item_writer.h"

#include <algorithm>

#include "data/decoding.h"

namespace ovira::test {

namespace {

// Lowest byte first; the caller makes sure that at + width lies inside the buffer.
void putLittle(std::vector<uint8_t>& out, size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Longer text is cut at width, and then no zero byte ends it; shorter text leaves the rest of the
// field as it was.
void putText(std::vector<uint8_t>& out, size_t at, std::string_view text, size_t width) {
    std::copy_n(text.begin(), std::min(text.size(), width), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> porRow(uint32_t code, uint16_t group, uint16_t number, std::string_view folder,
                            std::string_view file, std::string_view name) {
    std::vector<uint8_t> row(data::kPorRowSize, 0);
    putLittle(row, 0, code, 4);
    putLittle(row, 4, group, 2);
    putLittle(row, 6, number, 2);
    putText(row, 8, folder, 260);
    putText(row, 268, file, 260);
    putText(row, 528, name, 64);
    return row;
}

void setPorField(std::vector<uint8_t>& row, data::PorField field, int64_t value) {
    const data::PorFieldSpec& spec = data::kPorFields[static_cast<size_t>(field)];
    // A negative position leaves the row unchanged.
    if (spec.position < 0) return;
    const size_t width = spec.type == 'H' ? 2 : (spec.type == 'I' || spec.type == 'i') ? 4 : 1;
    putLittle(row, static_cast<size_t>(spec.position), static_cast<uint64_t>(value), width);
}

void setPorFlags(std::vector<uint8_t>& row, bool inert, bool conflict) {
    row[694] = inert ? 1 : 0;
    row[699] = conflict ? 1 : 0;
}

std::vector<uint8_t> writeItemPor(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out(4, 0);
    putLittle(out, 0, rows.size(), 4);
    for (const auto& row : rows) {
        // Scrambling works on a copy, so the caller's rows stay plain and can be changed and
        // written again.
        std::vector<uint8_t> scrambled = row;
        data::decodeRecordsInPlace(scrambled.data(), scrambled.size(), 0);
        out.insert(out.end(), scrambled.begin(), scrambled.end());
    }
    out.insert(out.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    return out;
}

}  // namespace ovira::test
