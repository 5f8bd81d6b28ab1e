// The check a TrueType or OpenType file passes before the glyph library
// reads it: that library follows the file's offsets without looking at its
// size, so a truncated or damaged file would make it read past the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovira::client {

// True when the table directory and every table lie inside the file, the
// tables the library needs are there and long enough, and the glyph
// locations, horizontal metrics and the character maps it may use stay
// inside their tables. Otherwise false with a short reason. The outlines of
// single glyphs are not checked.
bool checkFontFile(const uint8_t* bytes, size_t size, std::string* reason = nullptr);

}  // namespace ovira::client
