/*
 * Converts text between UTF-8, the Windows-1252 code page and UTF-16, and builds strings from
 * printf formats or placeholder patterns. One strict UTF-8 decoder and one encoder carry the
 * conversions: the decoder reports a bad sequence by length 0, and each caller decides what to do
 * with it. The wire functions sit on top and guess the encoding from the bytes, while the
 * functions in the data namespace read text that may end early at a zero.
 */
#include "data/text.h"

#include <cstdarg>
#include <cstdio>

namespace ovira {

namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr uint32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

// Returns the number of bytes used, or 0 for a malformed sequence, in which case codePoint is left
// alone. pos must lie inside the text. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 makes 0xE9.
size_t decodeSequence(std::string_view text, size_t pos, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t value;
    // C0 and C1 are left out because they could only spell values below 0x80, which have a
    // one-byte form; leads above F4 would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t c = byte(pos + i);
        if (c < 0x80 || c > 0xBF) return 0;
        value = (value << 6) | (c & 0x3Fu);
    }
    // Refuses values that fit a shorter sequence, so each character has one accepted spelling: E0
    // 9F BF gives 0x7FF, which belongs in two bytes. Surrogates are refused below, as they have
    // meaning only in UTF-16.
    if (length == 3 && value < 0x800) return 0;
    if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
    if (value >= 0xD800 && value <= 0xDFFF) return 0;
    codePoint = value;
    return length;
}

// Picks the shortest form; 0x20AC becomes E2 82 AC. The value is not checked, so it should be no
// higher than 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x80 && b <= 0x9F) {
            const uint32_t cp = kCp1252High[b - 0x80];
            // A byte the code page leaves undefined keeps its own number, 0x81 becoming U+0081,
            // whereas classicToUtf8 puts the replacement character there.
            appendUtf8(out, cp != 0 ? cp : b);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        const size_t length = decodeSequence(text, pos, cp);
        if (length == 0) {
            // A byte that is not part of valid UTF-8 passes through unchanged, and decoding
            // resumes at the next byte.
            out.push_back(text[pos]);
            ++pos;
            continue;
        }
        pos += length;
        // The byte order mark is dropped wherever it occurs, not just at the start.
        if (cp == 0xFEFF) continue;
        // In these ranges the code page byte equals the code point. The rest is searched in the
        // table, where 0x20AC at position 0 gives byte 0x80; what is not found becomes '?'.
        if (cp <= 0x7F || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] != 0 && kCp1252High[i] == cp) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

// True only when the text decodes completely and has at least one multi-byte character. Plain
// ASCII and empty text give false, so callers must not read false as "malformed".
bool isValidUtf8(std::string_view text) {
    bool multiByte = false;
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        const size_t length = decodeSequence(text, pos, cp);
        if (length == 0) return false;
        if (length > 1) multiByte = true;
        pos += length;
    }
    return multiByte;
}

std::string fromWireText(std::string_view text) {
    bool ascii = true;
    for (char c : text) {
        if (static_cast<uint8_t>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Code page text whose bytes happen to form valid UTF-8 is taken as UTF-8: C3 A9 is read as
    // one character, not two.
    if (ascii || isValidUtf8(text)) return std::string(text);
    return cp1252ToUtf8(text);
}

std::string toWireText(std::string_view text) {
    // ASCII falls through to the plain copy, which is right since both encodings agree on it.
    // Other text that is not UTF-8 is taken to be in the code page already.
    if (isValidUtf8(text)) return utf8ToCp1252(text);
    return std::string(text);
}

// Formats twice: once without a buffer to learn the length, then into a string of that size. An
// empty result and a formatting error both give an empty string.
std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring call uses up its argument list, so it gets a copy and the original stays fresh
    // for the second call.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length));
        // The extra byte is for the terminator, which lands on the one the string already keeps
        // behind its text.
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    }
    va_end(args);
    return out;
}

// Values are used in order; the letter marks a placeholder but does not choose the value. With
// letter 'd', skipped digits and the single value "5", "%2d/%d" becomes "5/%d". Inserted text is
// not scanned again, so a '%' inside a value stays as it is.
std::string fillPlaceholders(std::string_view format, const std::vector<std::string>& values,
                             const Placeholders& rule, size_t* used) {
    std::string out;
    out.reserve(format.size());
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (rule.percentEscape && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Steps over the characters the rule allows between '%' and the letter, such as the 2 in
        // "%2d" when digits are listed.
        size_t letter = i + 1;
        while (letter < format.size() && rule.skipped.find(format[letter]) != std::string_view::npos) ++letter;
        if (letter < format.size() && rule.letters.find(format[letter]) != std::string_view::npos &&
            next < values.size()) {
            out += values[next++];
            i = letter + 1;
            continue;
        }
        // No known letter, or no value left: just the '%' is written, and the characters after it
        // are copied as ordinary text.
        out += '%';
        ++i;
    }
    if (used) *used = next;
    return out;
}

namespace data {

// Ends at the first zero byte or at length, whichever comes first, so a field filled to its last
// byte needs no terminator.
std::string classicToUtf8(const void* bytes, size_t length) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::string out;
    for (size_t i = 0; i < length && p[i] != 0; ++i) {
        const uint8_t b = p[i];
        if (b >= 0x80 && b <= 0x9F) {
            const uint32_t cp = kCp1252High[b - 0x80];
            appendUtf8(out, cp != 0 ? cp : kReplacement);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string utf16ToUtf8(const void* bytes, size_t lengthInBytes) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // An odd last byte is ignored. Units are read low byte first, whatever the machine's own
    // order.
    const size_t units = lengthInBytes / 2;
    const auto unitAt = [&](size_t i) { return static_cast<uint32_t>(p[2 * i] | (p[2 * i + 1] << 8)); };
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = unitAt(i);
        if (u == 0) break;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units) {
                const uint32_t low = unitAt(i + 1);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600. The extra step of i below skips the second half.
                    appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            // A first half without its partner is replaced by itself; the unit after it is still
            // read in the next round.
            appendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace data
}  // namespace ovira
