// Text encodings: UTF-8 inside the program, Windows-1252 on the wire and in
// classic data files, UTF-16 in one classic table; printf-style formatting.
// The ASCII helpers (white space, trim, lower case) come with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/ascii.h"

namespace ovira {

// Appends the code point in UTF-8 (1 to 4 bytes).
void appendUtf8(std::string& out, uint32_t codePoint);

// Every byte converted, zero bytes included; the five bytes that
// Windows-1252 leaves undefined become the C1 controls of the same value.
std::string cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252: bytes that start no valid sequence are copied as
// they are, U+FEFF is dropped, code points without a byte become "?".
std::string utf8ToCp1252(std::string_view text);

// Decodes one valid UTF-8 sequence at text[pos] (pos inside the text);
// returns its length, or 0 when the bytes there do not form a valid sequence
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t decodeSequence(std::string_view text, size_t pos, uint32_t& codePoint);

// True for valid UTF-8 that holds at least one multi-byte sequence; false for
// an empty or pure ASCII text.
bool isValidUtf8(std::string_view text);

// A text received from a server, made UTF-8.
std::string fromWireText(std::string_view text);

// A text to be sent to a server.
std::string toWireText(std::string_view text);

// printf-style formatting into a new string; empty on a formatting error.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How fillPlaceholders reads a text. A placeholder is "%", then any number of
// the `skipped` characters (flags and widths, which are ignored), then one
// of the `letters`.
struct Placeholders {
    std::string_view letters = "sd";
    std::string_view skipped;
    bool percentEscape = false;  // "%%" stands for "%"
};
// Only "%s" or only "%d", nothing between: the rule of a text with one name
// or one number put into its first place of that kind.
inline constexpr Placeholders kTextPlaceholder{"s", "", false};
inline constexpr Placeholders kNumberPlaceholder{"d", "", false};

// Texts from the game's tables and the server are filled through this, never
// through a printf-style routine, so such a text may hold any conversion
// without harm. Each placeholder takes the next value, in order, while
// values remain; an inserted value is never read again. A "%" that starts no
// placeholder, or comes after the last value, is copied as it is. With
// `used`, it learns how many of the values went in.
std::string fillPlaceholders(std::string_view format, const std::vector<std::string>& values,
                             const Placeholders& rule = {}, size_t* used = nullptr);

namespace data {

// A fixed-size text field of a classic file: up to the first zero byte; the
// undefined Windows-1252 bytes become U+FFFD.
std::string classicToUtf8(const void* bytes, size_t length);

// A little-endian UTF-16 field, up to a zero unit; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const void* bytes, size_t lengthInBytes);

}  // namespace data
}  // namespace ovira
