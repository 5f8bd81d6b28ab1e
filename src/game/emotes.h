// Chat keywords that make the hero play an emote: each row lists game-text
// numbers whose texts are keywords, literal keywords and two action numbers.
#pragma once

#include <span>
#include <string_view>

namespace ovira::client {

struct EmoteKeywordRow {
    std::span<const int> textNumbers;
    std::span<const std::string_view> literals;
    int firstAction;
    int secondAction;
};

// The 22 rows in the order the chat walks them; the first row one of whose
// keywords the text contains wins.
std::span<const EmoteKeywordRow> emoteKeywords();

}  // namespace ovira::client
