// One "%d" of a C scan, without the C library's undefined overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovira::client {

// White space, optional sign, digits, starting at pos (moved past what was
// read). A number past 32 bits fails rather than wrapping.
bool scanCInt(std::string_view text, size_t& pos, int32_t& out);

}  // namespace ovira::client
