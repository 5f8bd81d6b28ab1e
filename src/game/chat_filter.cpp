/*
 * Tests chat by plain substring search, so the word "art" also passes "party".
 */
#include "game/chat_filter.h"

namespace ovira::client {

bool passesChatFilter(const ChatFilter& filter, std::string_view text) {
    if (filter.words[0].empty()) return true;
    for (const std::string& word : filter.words) {
        // Without this stop, find would match an empty word in every text.
        if (word.empty()) break;
        if (text.find(word) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace ovira::client
