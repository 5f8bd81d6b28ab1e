/*
 * Judges typed names and maps game menu entries to actions. The two name checks are independent:
 * one walks the name as UTF-8 and tests each character, the other searches it for forbidden words,
 * stepping over two-byte pairs so that no match starts inside one. The menu part is a table lookup
 * by screen kind. Nothing here keeps state between calls.
 */
#include "ui/widgets/name_checks.h"

#include "data/text.h"
#include "game/chat_commands.h"

namespace ovira::client {
namespace {

std::string withoutSpaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (c != ' ') out += c;
    }
    return out;
}

// Pieces a name may never hold, wherever they stand: blanks (single- and
// double-byte), the dot and two double-byte dots, and the reserved word.
const std::string_view kForbiddenPieces[] = {
    " ", "\xA1\xA1", ".", "\xA1\xA4", "\xA1\xAD", "Holvan", "HolVan", "holvan", "HOLVAN",
};

}  // namespace

// In the bytes B0 A1 A1 41 the word A1 A1 is not found: the search looks at 0 and 2, never at 1. A
// high byte at the very end counts as a single one.
bool containsAtCharacterBoundary(std::string_view text, std::string_view word) {
    if (word.empty()) return false;
    size_t p = 0;
    while (p + word.size() <= text.size()) {
        if (text.compare(p, word.size(), word) == 0) return true;
        const bool pair = static_cast<unsigned char>(text[p]) >= 0x80 && p + 1 < text.size();
        p += pair ? 2 : 1;
    }
    return false;
}

bool nameHasInvalidCharacters(std::string_view name) {
    constexpr uint32_t kFirstSign = 0xA1, kSoftHyphen = 0xAD;
    size_t i = 0;
    while (i < name.size()) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            if (b < 0x21 || b > 0x7E) return true;
            ++i;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t length = decodeSequence(name, i, codePoint);
        // Only two-byte characters pass, so é (C3 A9) is allowed and the three-byte euro sign is
        // not.
        if (length != 2 || codePoint < kFirstSign || codePoint == kSoftHyphen) return true;
        i += length;
    }
    return false;
}

bool nameRejected(std::string_view name, const std::vector<std::string>& nameWords,
                  const std::vector<std::string>& chatWords, std::string_view word1,
                  std::string_view word2) {
    // Only the name-filter words see the name without its spaces, so "a b" is caught by the word
    // "ab". The later checks need the name as typed, or the blank among the forbidden pieces would
    // never be found.
    const std::string compact = withoutSpaces(name);
    for (const auto& w : nameWords) {
        if (containsAtCharacterBoundary(compact, w)) return true;
    }
    // The chat filter, with its command exemption, as it judges chat lines.
    if (containsForbiddenWord(name, chatWords, true)) return true;
    for (const auto piece : kForbiddenPieces) {
        if (containsAtCharacterBoundary(name, piece)) return true;
    }
    // An empty game word matches nothing, so it rejects no name.
    return containsAtCharacterBoundary(name, word1) || containsAtCharacterBoundary(name, word2);
}

// The same index means different things by screen: entry 2 is the other character in the world,
// the options at the character list, and cancel elsewhere.
int gameMenuAction(int screen, int index) {
    static constexpr int kWorld[] = {kMenuLeaveGame, kMenuOtherServer, kMenuOtherCharacter,
                                     kMenuOptions, kMenuNone};
    static constexpr int kCharacters[] = {kMenuLeaveGame, kMenuOtherServer, kMenuOptions, kMenuNone};
    static constexpr int kElsewhere[] = {kMenuLeaveGame, kMenuOptions, kMenuNone};
    // The count must follow its table's length, since it alone keeps the index within the row.
    const int* row = kElsewhere;
    int entries = 3;
    if (screen == kMenuScreenWorld) {
        row = kWorld;
        entries = 5;
    } else if (screen == kMenuScreenCharacters) {
        row = kCharacters;
        entries = 4;
    }
    // The last entry is always the cancel entry; anything past it cancels too.
    if (index < 0 || index >= entries - 1) return kMenuNone;
    return row[index];
}

}  // namespace ovira::client
