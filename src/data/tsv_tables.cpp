/*
 * Turns table text into numbered lines, cells and numbers, and converts text between UTF-8 and
 * single-byte encodings. A table goes through splitTsvLines, then splitTabs for a line; both
 * return views into the caller's text, which must outlive them. The number readers share
 * scanLeadingInt, so they agree on white space, signs and saturation.
 */
#include "data/tsv_tables.h"

#include <limits>

#include "data/integers.h"
#include "data/text.h"
#include "plataforma/ascii.h"

namespace ovira::data {

std::vector<TsvLine> splitTsvLines(std::string_view text, bool stripBom) {
    std::vector<TsvLine> lines;
    if (stripBom) text = withoutByteOrderMark(text);
    int number = 0;
    size_t start = 0;
    // With <= a text ending in a line feed gets one more pass over an empty last line, which the
    // filter drops; an empty text gives no lines.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        // Counted before the filter, so messages name the line of the file: a comment, a blank
        // line and "a" keep only "a", as number 3.
        ++number;
        std::string_view line = text.substr(start, end - start);
        // Dropped before the test for emptiness, so that a blank line ending in CR LF counts as
        // empty.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') lines.push_back({number, line});
        if (last) break;
        start = end + 1;
    }
    return lines;
}

// A line with n tabs gives n + 1 cells, so an empty line still gives one empty cell.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string dashAsEmpty(std::string_view cell) {
    if (cell == "-") return {};
    return std::string(cell);
}

bool tsvError(std::string* error, std::string_view file, int line, std::string_view message) {
    if (error) {
        *error = std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
    }
    return false;
}

size_t scanLeadingInt(std::string_view text, int64_t& number) {
    size_t pos = 0;
    number = 0;
    if (!scanInt(text, pos, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                 IntOverflow::Saturate, number)) {
        number = 0;
        return 0;
    }
    return pos;
}

bool parseWholeInt(std::string_view cell, int64_t& number) {
    int64_t value = 0;
    const size_t used = scanLeadingInt(cell, value);
    // "12x" uses 2 of its 3 bytes and is refused; number then stays as it was.
    if (used == 0 || used != cell.size()) return false;
    number = value;
    return true;
}

int64_t leadingInt(std::string_view text) {
    int64_t value = 0;
    scanLeadingInt(text, value);
    return value;
}

bool parseIntList(std::string_view cell, std::vector<int64_t>& numbers) {
    numbers.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = cell.find(',', start);
        const std::string_view piece =
            cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int64_t v = 0;
        // An empty element fails too, so "1,,2" and "1," are refused; numbers then still holds the
        // elements read before it.
        if (!parseWholeInt(piece, v)) return false;
        numbers.push_back(v);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
            // continuation byte.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
            const auto c = static_cast<uint8_t>(text[i + 1]);
            const uint32_t cp = (uint32_t{b & 0x1Fu} << 6) | (c & 0x3Fu);
            out.push_back(cp < 256 ? static_cast<char>(cp) : '?');
            i += 2;
            continue;
        }
        out.push_back('?');
        ++i;
        while (i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

std::string textAsUtf8(std::string_view text) {
    bool valid = true;
    for (size_t i = 0; i < text.size() && valid;) {
        const auto b = static_cast<uint8_t>(text[i]);
        size_t follow = 0;
        if (b < 0x80) follow = 0;
        else if ((b & 0xE0) == 0xC0) follow = 1;
        else if ((b & 0xF0) == 0xE0) follow = 2;
        else if ((b & 0xF8) == 0xF0) follow = 3;
        else {
            valid = false;
            break;
        }
        // i is below the size, so the subtraction cannot wrap, and the check keeps the loop below
        // inside the text. A lone 0xE9 at the end announces two more bytes, fails here and sends
        // the whole text through classicToUtf8.
        if (follow > text.size() - i - 1) {
            valid = false;
            break;
        }
        for (size_t k = 1; k <= follow; ++k) {
            if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) valid = false;
        }
        i += follow + 1;
    }
    if (valid) return std::string(text);
    return classicToUtf8(text.data(), text.size());
}

}  // namespace ovira::data
