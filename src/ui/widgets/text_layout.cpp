/*
 * Fits texts to a width by measuring candidates with the font and keeping the first or best that
 * fits: by breaking lines, by dropping words or characters, or by stepping down through fixed
 * sizes. The placeholder functions at the end share one filler, fillPlaceholders, and differ in
 * the conversions they accept and in how they prepare the values. Everything works on copies, so
 * the caller's text stays as it was.
 */
#include "ui/widgets/text_layout.h"

#include <algorithm>
#include <limits>

#include "data/text.h"
#include "data/utf8_cut.h"
#include "ui/widgets/font.h"

namespace ovira::client {
namespace {

constexpr float kMeasureSize = 12.0f;
// Both size lists run from largest to smallest, because their loops return the first size that
// fits.
constexpr float kFitSizes[] = {12.0f, 11.5f, 11.0f, 10.5f, 10.0f};
constexpr float kLastResortSizes[] = {12.0f, 11.5f, 11.0f, 10.5f, 10.0f, 9.5f};
// Returned without measuring, so a text at this size may still be wider than its place.
constexpr float kSmallestSize = 9.0f;

// Empty pieces between neighbouring spaces are skipped, so " a  b" gives "a" and "b". Other white
// space stays inside its word.
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        const size_t space = text.find(' ', i);
        const size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > i) words.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

}  // namespace

std::string joinWords(const std::vector<std::string>& words, size_t first, size_t end) {
    std::string out;
    if (end > words.size()) end = words.size();
    for (size_t i = first; i < end; ++i) {
        if (i > first) out += ' ';
        out += words[i];
    }
    return out;
}

// Tries one line, then the most even split in two, then greedy filling. The words are rejoined
// with single spaces, so runs of spaces shrink even when the text fits on one line.
std::vector<std::string> wrapWords(const Font& font, std::string_view text, float maxWidth,
                                   int maxLines, bool bold) {
    const auto width = [&](const std::string& s) { return font.textWidth(s, kMeasureSize, bold); };
    const std::vector<std::string> words = splitWords(text);
    const std::string all = joinWords(words, 0, words.size());
    if (width(all) <= maxWidth) return {all};

    // Two balanced lines are preferred even when maxLines allows more. If the wider line measures
    // 90, 60 or 80 for k = 1, 2, 3, the split is at 2; on a tie the earliest k stays.
    if (maxLines > 1 && words.size() >= 2) {
        size_t bestK = 0;
        float bestWidth = std::numeric_limits<float>::infinity();
        for (size_t k = 1; k < words.size(); ++k) {
            const float w = std::max(width(joinWords(words, 0, k)),
                                     width(joinWords(words, k, words.size())));
            if (w <= maxWidth && w < bestWidth) {
                bestWidth = w;
                bestK = k;
            }
        }
        // k starts at 1, so 0 means that no split fitted.
        if (bestK > 0) {
            return {joinWords(words, 0, bestK), joinWords(words, bestK, words.size())};
        }
    }

    std::vector<std::string> lines;
    std::string current;
    for (const auto& word : words) {
        std::string candidate = current.empty() ? word : current + " " + word;
        // On the last allowed line every remaining word is appended whatever its width, and the
        // cut below shortens the result. A maxLines of 0 or less acts as 1.
        const bool lastAllowed = static_cast<int>(lines.size()) + 1 >= maxLines;
        if (current.empty() || width(candidate) <= maxWidth || lastAllowed) {
            current = std::move(candidate);
        } else {
            lines.push_back(std::move(current));
            current = word;
        }
    }
    // Keeps lines from being empty, which lines.back() below depends on.
    if (!current.empty() || lines.empty()) lines.push_back(std::move(current));

    std::string& last = lines.back();
    // The width of the dots counts too; when no character fits beside them, the line becomes "..".
    if (width(last) > maxWidth) {
        while (!last.empty() && width(last + "..") > maxWidth) dropLastCharacter(last);
        last += "..";
    }
    return lines;
}

std::vector<std::string> wrapAtBlanks(const Font& font, std::string_view line, float maxWidth, float size) {
    std::vector<std::string> out;
    std::string current;
    size_t at = 0;
    while (at <= line.size()) {
        // With no blank left, find gives npos, which the min turns into the line's end; at then
        // passes the size and the loop stops.
        const size_t blank = std::min(line.find(' ', at), line.size());
        const std::string word(line.substr(at, blank - at));
        at = blank + 1;
        if (word.empty()) continue;
        std::string joined = current.empty() ? word : current + " " + word;
        if (current.empty() || font.textWidth(joined, size) <= maxWidth) {
            current = std::move(joined);
        } else {
            out.push_back(std::move(current));
            current = word;
        }
    }
    // Pushed even when empty, so a line of blanks still gives one empty line.
    out.push_back(std::move(current));
    return out;
}

// Each round tries all the sizes before a word is given up. "Loja de Itens" that is too wide loses
// "Itens", then the dangling "de", and "Loja" is measured again from size 12.
FittedText fitText(const Font& font, std::string_view text, float maxWidth, bool bold) {
    std::string s(text);
    for (;;) {
        for (const float size : kFitSizes) {
            if (font.textWidth(s, size, bold) <= maxWidth) return {s, size};
        }
        const size_t lastSpace = s.rfind(' ');
        // A text without a space after its first position cannot lose a word, so the label is
        // never emptied here.
        if (s.empty() || lastSpace == std::string::npos || lastSpace == 0) break;
        s.resize(lastSpace);
        // A label does not end in a short joining word such as "de" or "da".
        for (;;) {
            const size_t space = s.rfind(' ');
            // The limit of 3 counts bytes, so an accented letter may count as more than one.
            if (space == std::string::npos || space == 0 || s.size() - space - 1 > 3) break;
            s.resize(space);
        }
    }
    // The text can lose no more words; 9.5 is the size still untried.
    for (const float size : kLastResortSizes) {
        if (font.textWidth(s, size, bold) <= maxWidth) return {s, size};
    }
    return {s, kSmallestSize};
}

float fitTextSize(const Font& font, std::string_view text, float maxWidth, bool bold) {
    for (const float size : kLastResortSizes) {
        if (font.textWidth(text, size, bold) <= maxWidth) return size;
    }
    return kSmallestSize;
}

// With room for four characters, "abcdef" gives "cdef"; when none fits, the result is empty.
std::string textTail(const Font& font, std::string_view text, float size, float maxWidth) {
    size_t start = 0;
    while (start < text.size() && font.textWidth(text.substr(start), size) > maxWidth) {
        start = nextCharacter(text, start);
    }
    return std::string(text.substr(start));
}

std::string tableText(const TextLookup& text, int number, const std::string& fallback,
                      std::span<const int64_t> values) {
    std::vector<std::string> decimals;
    decimals.reserve(values.size());
    for (const int64_t v : values) decimals.push_back(std::to_string(v));
    // An empty lookup cannot be called, so the fallback then serves as the text.
    return fillPlaceholders(text ? text(number, fallback) : fallback, decimals, {"du", "l0123456789", true});
}

std::string substituteStrings(std::string text, const std::vector<std::string>& strings) {
    return fillPlaceholders(text, strings, kTextPlaceholder);
}

std::string fillTextArgs(const std::string& text, const std::vector<std::string>& strings, bool appendIfUnused) {
    size_t used = 0;
    std::string out = fillPlaceholders(text, strings, {"sd", "", true}, &used);
    // With no conversion used, "Nivel" and the list {"5"} give "Nivel: 5".
    if (appendIfUnused && used == 0 && !strings.empty()) out += ": " + strings.front();
    return out;
}

}  // namespace ovira::client
