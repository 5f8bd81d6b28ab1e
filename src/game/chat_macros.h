// The chat macros' file text: one macro per line, slot 0 first.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/social.h"

namespace ovira::client {

// A macro holds at most this many bytes.
inline constexpr size_t kMacroBytes = 255;

// The text's first ten lines (split at line feeds; an empty rest after the
// last one is no line) replace slots 0 to 9 in order, each cut to
// kMacroBytes without splitting a character; slots past the last line keep
// their text.
void splitMacroText(std::string_view text, std::array<std::string, kChatMacros>& macros);

}  // namespace ovira::client
