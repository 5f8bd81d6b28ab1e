// Making texts fit their place: word wrapping into a few lines, shrinking a
// label to a width, and filling the number and string placeholders of game
// texts. Widths are draw-list pixels measured with the font at its current
// scale; nothing here draws or keeps state.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

class Font;

// The game's text of a number, or the fallback when the game has none. The
// game installs its own lookup; until there is a game, a caller may pass any.
using TextLookup = std::function<std::string(int number, const std::string& fallback)>;

// Splits at spaces and lays the words out in at most max(1, maxLines) lines
// of width maxWidth (measured at size 12); only the last line can be cut,
// with "..". Always at least one line.
std::vector<std::string> wrapWords(const Font& font, std::string_view text, float maxWidth,
                                   int maxLines, bool bold = false);

// A line cut at blanks into lines no wider than maxWidth at that size, as
// many as it takes; a word wider than that stands alone on its line, and a
// run of blanks counts as one. Always at least one line.
std::vector<std::string> wrapAtBlanks(const Font& font, std::string_view line, float maxWidth, float size = 12.0f);

// words[first], then " " and each following word up to end - 1.
std::string joinWords(const std::vector<std::string>& words, size_t first, size_t end);

struct FittedText {
    std::string text;
    float size = 12.0f;
};

// The label at the largest of the sizes 12 to 10 at which it fits; when none
// does, trailing words (and short words left dangling after them) are dropped
// until it fits, and as a last resort 9.5 or 9 is taken.
FittedText fitText(const Font& font, std::string_view text, float maxWidth, bool bold = false);

// The largest of 12, 11.5, ... 9.5 at which the whole text fits, else 9.
float fitTextSize(const Font& font, std::string_view text, float maxWidth, bool bold = false);

// The end of the text that fits maxWidth at that size: characters leave from
// the start, whole, so a field too narrow for its text shows the last typed.
std::string textTail(const Font& font, std::string_view text, float size, float maxWidth);

// The game text of that number with its "%d", "%u", "%ld", "%2d" and the like
// filled from the values in order; "%%" gives "%"; other conversions, and
// conversions left without a value, stay as written.
std::string tableText(const TextLookup& text, int number, const std::string& fallback,
                      std::span<const int64_t> values);

// Replaces the "%s" of the text with the strings in order; a "%s" inside an
// inserted string is never replaced; surplus strings or "%s" are left alone.
std::string substituteStrings(std::string text, const std::vector<std::string>& strings);

// Each "%s" or "%d" takes the next of the strings while any remain, "%%"
// gives "%", everything else is copied; with appendIfUnused, a text that
// took none of a non-empty list gets ": " and the first string after it.
std::string fillTextArgs(const std::string& text, const std::vector<std::string>& strings, bool appendIfUnused);

}  // namespace ovira::client
