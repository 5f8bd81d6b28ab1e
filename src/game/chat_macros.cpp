#include "game/chat_macros.h"

#include "data/utf8_corte.h"

namespace ovira::client {

void splitMacroText(std::string_view text, std::array<std::string, kChatMacros>& macros) {
    size_t start = 0;
    for (size_t slot = 0; slot < macros.size() && start < text.size(); ++slot) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        macros[slot] = std::string(utf8Prefix(text.substr(start, end - start), kMacroBytes));
        start = end + 1;
    }
}

}  // namespace ovira::client
