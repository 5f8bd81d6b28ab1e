// Whole numbers read from text the way the C library reads them (white space,
// a sign, decimal digits), with the limits and the overflow rule stated by
// each caller instead of left to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovira {

// What a value beyond [min, max] gives: no number, or the nearer limit.
enum class IntOverflow { Fail, Saturate };

// From pos: ASCII white space, an optional sign and at least one decimal
// digit; pos moves past the last digit read. False when no digit follows, or
// when the value lies beyond [min, max] and overflow is Fail. Whatever comes
// after the digits is left to the caller.
bool scanInt(std::string_view text, size_t& pos, int64_t min, int64_t max, IntOverflow overflow, int64_t& out);

// scanInt within the 32-bit range, failing beyond it.
bool scanInt32(std::string_view text, size_t& pos, int32_t& out);

}  // namespace ovira
