// The player's chat filter: up to five words; while the first is set, only
// received chat that holds one of them (or comes from a speaker whose name
// does) is kept.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ovira::client {

struct ChatFilter {
    std::array<std::string, 5> words{};  // at most 30 bytes in all
};

// True without a filter, else when the text holds one of the words before
// the first empty one (exact bytes).
bool passesChatFilter(const ChatFilter& filter, std::string_view text);

}  // namespace ovira::client
