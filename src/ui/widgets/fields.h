// Text fields as the interface edits them: fields are limited in bytes (the
// wire's fixed fields), typed text arrives as UTF-8 pieces, and some fields
// take a piece only whole while others take it character by character. Also
// the masking of secret fields and the widgets' small colour palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ovira::client {

// The colour of typed text, and of its caret, in every text field.
inline constexpr uint32_t kFieldTextColour = 0xFFD2E6FFu;

// An opaque colour word of the widgets' palette; any index outside it is
// white.
uint32_t uiPalette(int index);

// The text as a field shows it: mode 1 one "*" per byte, mode 2 the first 7
// bytes and then one "*" per byte, any other mode unchanged. Bytes, not
// characters: a two-byte letter shows as two stars.
std::string maskText(std::string_view text, int mode);

// Appends the typed piece only when the field then holds at most maxBytes
// bytes; a longer piece is dropped whole. True when appended.
bool appendWhole(std::string& field, std::string_view typed, size_t maxBytes);

// Takes the typed piece one character at a time, as nextCharacter steps (a
// UTF-8 sequence whole, a stray byte alone): a character is appended when `accepts` takes it and
// `fits` holds for the field with it. Returns the characters appended.
using CharacterTest = std::function<bool(std::string_view character)>;
using FieldTest = std::function<bool(const std::string& candidate)>;
size_t appendEach(std::string& field, std::string_view typed, const CharacterTest& accepts, const FieldTest& fits);

// The usual limits for appendEach.
FieldTest withinBytes(size_t maxBytes);
FieldTest withinCharacters(size_t maxCharacters);
// One byte from first to last (ASCII ranges such as 32..126).
CharacterTest singleByteIn(unsigned char first, unsigned char last);

// Backspace in a byte field: the last byte goes (half a character may stay,
// as the wire field would hold it).
void dropLastByte(std::string& field);

}  // namespace ovira::client
