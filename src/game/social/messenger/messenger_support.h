// Small helpers shared by the messenger's sources: game texts through an
// optional lookup and the byte cuts of names and texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/text.h"
#include "data/utf8_cut.h"
#include "game/bubbles.h"

namespace ovira::client::msgr {

inline constexpr size_t kNameBytes = 10;

inline std::string gameText(const TextTableLookup& lookup, int number) {
    return lookup ? lookup(number) : std::string();
}

// At most width bytes. A text in UTF-8 loses whole characters only, so a
// name never ends in half a letter; other bytes (names as the wire holds
// them) are cut where the width ends.
inline std::string cutBytes(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    if (isValidUtf8(text)) return std::string(utf8Prefix(text, width));
    return text.substr(0, width);
}

// A text as a fixed wire field holds it: at most width bytes of its
// Windows-1252 form, one per letter, so a field of ten bytes keeps ten
// accented letters. A text already in wire bytes (as a packet gave it) is
// cut as it is.
inline std::string cutWire(const std::string& text, size_t width) {
    if (!isValidUtf8(text)) return text.substr(0, std::min(text.size(), width));
    const std::string wire = utf8ToCp1252(text);
    if (wire.size() <= width) return text;
    return cp1252ToUtf8(std::string_view(wire).substr(0, width));
}

// A name as the wire holds it, in ten bytes.
inline std::string cutName(const std::string& name) { return cutWire(name, kNameBytes); }

template <class T>
bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// 1 + the position of the first entry equal to value, 0 when none.
template <class T>
int32_t oneBasedIndex(const std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? 0 : static_cast<int32_t>(it - list.begin()) + 1;
}

template <class T>
void eraseAll(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace ovira::client::msgr
