// Writers of the classic item, skill and set record tables for tests: each
// record scrambled on its own with the record XOR, then the keyed checksum of
// the stored bytes with the table's own values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/classic_keys.h"

namespace ovira::test {

// Records already laid out (decoded); checksum appended. A checksum of the
// wrong table is written when key says so.
std::vector<uint8_t> writeRecordTable(const std::vector<std::vector<uint8_t>>& records,
                                      const data::keys::ChecksumKey& key);

// One item.bmd record of 76 bytes (CP1252 name) or 108 (UTF-16LE name, given
// as UTF-16 code units). Fields from byte N on are zero; set them with
// itemField.
std::vector<uint8_t> itemRecord76(std::string_view cp1252Name);
std::vector<uint8_t> itemRecord108(const std::u16string& name);
// Writes value little-endian at the name width + offset.
void itemField(std::vector<uint8_t>& record, size_t offset, uint32_t value, size_t width);

}  // namespace ovira::test
