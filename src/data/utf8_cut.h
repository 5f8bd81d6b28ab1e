// Stepping through UTF-8 text by characters and cutting it at byte limits
// without splitting a character: names, popup lines and text fields are
// limited in bytes, the screen shows characters, and half a character would
// show as garbage on both sides.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovira {

// True for a byte that continues a multi-byte character (10xxxxxx).
inline bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the character that this byte starts: 4 from 0xF0, 3 from 0xE0, 2
// from 0xC0, else 1 (a stray continuation byte counts as a character of its
// own). Callers stop at the end of the text.
inline size_t utf8LeadLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Where the next character starts after the one that starts at byte at:
// its lead byte says how long it is, and a character that the end of the
// text cuts short takes the bytes that are left. The continuation bytes are
// not checked: a malformed sequence is stepped over as its lead announces.
inline size_t nextCharacter(std::string_view text, size_t at) {
    const size_t length = utf8LeadLength(static_cast<unsigned char>(text[at]));
    return length < text.size() - at ? at + length : text.size();
}

// Characters of a UTF-8 text: the bytes that do not continue a character.
inline size_t utf8Length(std::string_view text) {
    size_t count = 0;
    for (unsigned char byte : text) count += isUtf8Continuation(byte) ? 0 : 1;
    return count;
}

// Characters of a UTF-8 text as nextCharacter steps over them; the same as
// utf8Length for well-formed text.
size_t characterCount(std::string_view text);

// The first count characters of the text (all of it when it has fewer), as
// nextCharacter steps.
std::string_view characterPrefix(std::string_view text, size_t count);

// The longest prefix of the text of at most maxBytes bytes that does not end
// inside a character: a character that does not fit whole is dropped whole.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

// Removes the last character: the last byte together with the continuation
// bytes before it, never going below the first byte. Nothing on an empty text.
void dropLastCharacter(std::string& text);

}  // namespace ovira
