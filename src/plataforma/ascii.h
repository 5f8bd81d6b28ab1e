// ASCII text helpers every layer shares: the C library's white space,
// trimming and lower-casing as the "C" locale has them, whatever locale the
// program runs in, line splitting, and the mark some editors put before a
// text file's first line. Bytes of 0x80 and above (UTF-8 included) pass
// unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Blank, tab, LF, VT, FF, CR.
constexpr bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The blanks that separate the columns of a classic text table.
constexpr bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The text without leading and trailing ASCII white space.
constexpr std::string_view trimAscii(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

constexpr char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters lower-cased; every other byte kept.
inline std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLower(c);
    return out;
}

// The text without the UTF-8 byte-order mark (EF BB BF) that an editor may
// put before the first line of a file kept by hand; every other text as is.
constexpr std::string_view withoutByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// The text's lines at each LF, as getline gives them: no empty line after a
// final LF. With dropCr one trailing CR goes from each line, so CR LF and LF
// files read the same.
inline std::vector<std::string_view> splitLines(std::string_view text, bool dropCr = true) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (dropCr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

}  // namespace ovira
