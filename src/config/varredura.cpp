/*
 * Reads a signed decimal number from text the way a C scan does, moving the caller's position
 * along as it goes.
 */
#include "config/varredura.h"

namespace ovira::client {

namespace {

bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool scanCInt(std::string_view text, size_t& pos, int32_t& out) {
    while (pos < text.size() && isScanSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    int64_t value = 0;
    size_t digits = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
        value = value * 10 + (text[pos] - '0');
        // Stopping at the first value above 2147483648 keeps the 64-bit sum from overflowing; that
        // value itself passes so that -2147483648 can be read.
        if (value > (int64_t{1} << 31)) return false;
    }
    if (digits == 0) return false;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace ovira::client
