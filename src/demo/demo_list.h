// The demo server's item lists given on the command line ("--demo-equip",
// "--demo-chao"): comma-separated entries of two to five colon-separated numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ovira::client {

struct DemoListEntry {
    int32_t place = 0;      // equipment: the slot; ground: the place index
    int32_t code = -1;      // group * 32 + index; negative removes the slot
    int32_t level = 0;
    int32_t excellent = 0;  // excellent option bits
    int32_t set = 0;        // set byte
};

// Appends one entry per non-empty piece; false on the first piece that cannot
// be read (the entries appended before it stay).
bool parseDemoList(std::string_view text, std::vector<DemoListEntry>& out);

}  // namespace ovira::client
