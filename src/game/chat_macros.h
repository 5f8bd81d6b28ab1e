// The chat macros' file text: one macro per line, slot 0 first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/social.h"

namespace ovira::client {

// A macro holds at most this many bytes.
inline constexpr size_t kMacroBytes = 255;

// The text's first ten lines (split at line feeds, a carriage return before
// the feed dropped; an empty rest after the last one is no line) replace
// slots 0 to 9 in order, each cut to
// kMacroBytes without splitting a character; slots past the last line keep
// their text.
void splitMacroText(std::string_view text, std::array<std::string, kChatMacros>& macros);

// The file text: each macro cut at its first zero byte and to kMacroBytes
// (on a whole character) and ended by a line feed, slot 0 first.
std::string joinMacroLines(const std::array<std::string, kChatMacros>& macros);

// Steps of the cool-down after a macro went out (4 s).
inline constexpr int32_t kMacroCooldownSteps = 100;

// A gesture that a keyword in a sent macro plays.
struct KeywordEmote {
    std::vector<int> textNumbers;  // texts of the game's table that are keywords
    std::vector<std::string> words;
    int32_t action = 0;  // the hero's animation
    int32_t code = 0;    // the action code sent to the server
};
// The 22 entries in search order.
const std::vector<KeywordEmote>& keywordEmotes();

struct EmoteMatch {
    int32_t action = 0;
    int32_t code = 0;
};
// The first entry with a keyword (its words first, then its texts from
// lookup, which returns "" for a missing text) that the text holds.
std::optional<EmoteMatch> findKeywordEmote(std::string_view text, const std::function<std::string(int)>& lookup);

struct CooldownRect {
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t colour = 0;  // red in the lowest byte
    bool flag = false;
};
// The heads-up display's bar of the macro cool-down, in 640x480 units.
struct MacroCooldownBar {
    bool shown = false;
    float labelX = 0, labelY = 392;
    std::array<CooldownRect, 4> rects{};  // shadow, frame, track, fill
};
MacroCooldownBar macroCooldownBar(int32_t cooldown, int32_t anchorX);

}  // namespace ovira::client
