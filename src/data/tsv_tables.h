// Small text helpers shared by the program's own tab-separated tables and the
// later edition's text tables: line splitting with line numbers, cell
// splitting, whole-number cells, and the Latin-1 conversions of its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::data {

// One kept line of a table and its number, counting every line of the file
// from 1.
struct TsvLine {
    int number = 0;
    std::string_view text;
};

// Lines end at line feeds; one carriage return at a line's end is dropped;
// empty lines and lines starting with "#" are left out. With stripBom a UTF-8
// byte-order mark at the start of the first line is removed first.
std::vector<TsvLine> splitTsvLines(std::string_view text, bool stripBom);

// Every tab separates; empty cells are kept and nothing is trimmed.
std::vector<std::string_view> splitTabs(std::string_view line);

// A cell holding exactly "-" stands for an empty text.
std::string dashAsEmpty(std::string_view cell);

// file + ":" + line + ": " + message into *error when asked; returns false so
// a parser can end with `return tsvError(...)`.
bool tsvError(std::string* error, std::string_view file, int line, std::string_view message);

// A whole base-10 number as the C library reads a 64-bit one: leading white
// space and a sign allowed, at least one digit, nothing left over. A value
// beyond the 64-bit range saturates. An empty cell is not a number.
bool parseWholeInt(std::string_view cell, int64_t& number);

// The number at the start of text as the C library's strtoll reads it in
// base 10: leading white space, a sign, digits, stopping at the first other
// byte; saturated at the 64-bit range instead of overflowing. Returns the
// bytes used, or 0 (and number 0) when no digit follows.
size_t scanLeadingInt(std::string_view text, int64_t& number);

// The same number as atol reads it: 0 when there is none.
int64_t leadingInt(std::string_view text);

// A table value held in a narrower field: below 1 gives 0, above top gives
// top.
inline int64_t clampTableValue(int64_t value, int64_t top) {
    if (value < 1) return 0;
    return value > top ? top : value;
}

// The low 32 bits of a table value, as a signed field of the classic record
// keeps them.
inline int32_t low32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Comma-separated whole numbers; every element must be one. The list is
// cleared first.
bool parseIntList(std::string_view cell, std::vector<int64_t>& numbers);

// Every byte of 0x80 and above becomes its two-byte UTF-8 sequence.
std::string latin1ToUtf8(std::string_view text);

// ASCII is copied, a two-byte sequence below U+0100 gives its byte, anything
// else gives "?" (with its continuation bytes skipped).
std::string utf8ToLatin1(std::string_view text);

// The text unchanged when it is empty, pure ASCII or valid UTF-8; otherwise
// the whole text read as a classic CP1252 field (up to a zero byte).
std::string textAsUtf8(std::string_view text);

}  // namespace ovira::data
