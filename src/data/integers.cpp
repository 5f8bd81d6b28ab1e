/*
 * Reads a decimal integer from a text position and holds it to limits the caller gives. scanInt
 * gathers the digits in 64 bits and applies the overflow rule; scanInt32 calls it with the 32-bit
 * limits and IntOverflow::Fail, so its narrowing cast loses nothing.
 */
#include "data/integers.h"

#include <limits>

#include "plataforma/ascii.h"

namespace ovira {

bool scanInt(std::string_view text, size_t& pos, int64_t min, int64_t max, IntOverflow overflow, int64_t& out) {
    size_t i = pos;
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    // Accumulate towards the sign so that the lowest 64-bit value reads too;
    // past the 64-bit range only the digits are skipped.
    const int64_t wide = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    bool beyond = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (beyond) continue;
        // Compares before multiplying, so value itself cannot overflow: at 922337203685477580 a
        // further 7 still fits a positive number, an 8 does not.
        if (negative ? value < (wide + digit) / 10 : value > (wide - digit) / 10) {
            beyond = true;
        } else {
            value = negative ? value * 10 - digit : value * 10 + digit;
        }
    }
    // Set before the range check, so pos passes the digits even when an out-of-range value fails;
    // without a digit pos stays put.
    pos = i;
    if (beyond || value < min || value > max) {
        if (overflow == IntOverflow::Fail) return false;
        value = beyond ? (negative ? min : max) : (value < min ? min : max);
    }
    out = value;
    return true;
}

bool scanInt32(std::string_view text, size_t& pos, int32_t& out) {
    int64_t value = 0;
    if (!scanInt(text, pos, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                 IntOverflow::Fail, value)) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace ovira
