// Writers of the item, skill and set tables for tests: later-edition item
// rows (Local/Por/item_por.bmd) and the classic record tables, built from the
// formats' own layouts and scrambled the way the readers expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/items.h"

namespace ovira::test {

// One decoded 708-byte item_por.bmd row with its header and three texts
// (written as Latin-1 bytes, as given).
std::vector<uint8_t> porRow(uint32_t code, uint16_t group, uint16_t number, std::string_view folder = {},
                            std::string_view file = {}, std::string_view name = {});

// Writes a number at the field's position by its type letter.
void setPorField(std::vector<uint8_t>& row, data::PorField field, int64_t value);
void setPorFlags(std::vector<uint8_t>& row, bool inert, bool conflict);

// Count, the rows scrambled with the record XOR, four trailing bytes.
std::vector<uint8_t> writeItemPor(const std::vector<std::vector<uint8_t>>& rows);

}  // namespace ovira::test
