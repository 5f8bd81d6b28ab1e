#include "data/utf8_cut.h"

namespace ovira {

std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The byte at the limit is the first one left out; when it continues a
    // character, that character started inside the prefix and goes as well.
    size_t end = maxBytes;
    while (end > 0 && isUtf8Continuation(static_cast<unsigned char>(text[end]))) --end;
    return text.substr(0, end);
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = nextCharacter(text, at)) ++count;
    return count;
}

std::string_view characterPrefix(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t i = 0; i < count && end < text.size(); ++i) end = nextCharacter(text, end);
    return text.substr(0, end);
}

void dropLastCharacter(std::string& text) {
    if (text.empty()) return;
    size_t end = text.size() - 1;
    while (end > 0 && isUtf8Continuation(static_cast<unsigned char>(text[end]))) --end;
    text.resize(end);
}

}  // namespace ovira
