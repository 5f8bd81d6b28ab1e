/*
 * Builds item record tables in memory. A record is first laid out with its name and zeros, its
 * numbers are then filled in, and the finished records are scrambled and closed with a checksum,
 * so fields must be set before the table is written.
 */
#include "support/bmd_table_writer.h"

#include <algorithm>

#include "data/decoding.h"

namespace ovira::test {

std::vector<uint8_t> writeRecordTable(const std::vector<std::vector<uint8_t>>& records,
                                      const data::keys::ChecksumKey& key) {
    std::vector<uint8_t> out;
    for (const auto& r : records) {
        std::vector<uint8_t> scrambled = r;
        // The record XOR undoes itself, so the decoder serves to scramble as well.
        data::decodeRecordsInPlace(scrambled.data(), scrambled.size(), 0);
        out.insert(out.end(), scrambled.begin(), scrambled.end());
    }
    const uint32_t sum = data::keyedChecksum(out.data(), out.size(), key.start, key.key, key.parity);
    for (size_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    return out;
}

std::vector<uint8_t> itemRecord76(std::string_view cp1252Name) {
    std::vector<uint8_t> r(76, 0);
    std::copy_n(cp1252Name.begin(), std::min<size_t>(cp1252Name.size(), 30), r.begin());
    return r;
}

std::vector<uint8_t> itemRecord108(const std::u16string& name) {
    std::vector<uint8_t> r(108, 0);
    for (size_t i = 0; i < name.size() && i < 30; ++i) {
        r[2 * i] = static_cast<uint8_t>(name[i]);
        r[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
    return r;
}

void itemField(std::vector<uint8_t>& record, size_t offset, uint32_t value, size_t width) {
    // The record's size tells its name width, so offset 2 lands on byte 32 of a 76-byte record and
    // byte 62 of a 108-byte one. The field must end within the record; no bound is checked.
    const size_t nameWidth = record.size() == 76 ? 30 : 60;
    for (size_t i = 0; i < width; ++i) record[nameWidth + offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace ovira::test
