// Checks of the names a player types for a new character or guild, and the
// action behind each entry of the game menu. Names are byte strings as typed,
// UTF-8; the filter lists' words may hold the data's legacy two-byte pairs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

// The word occurs in the text at a character boundary: the search steps over
// a two-byte pair whole, never matching inside one. An empty word never does.
bool containsAtCharacterBoundary(std::string_view text, std::string_view word);

// The name holds a character that names may not hold. A character's or a
// guild's name goes out as typed, UTF-8: a character may be one byte 33-126
// or one two-byte UTF-8 character from U+00A1 on but the soft hyphen, so
// every accented letter passes alike; blanks, controls and longer characters
// do not. An empty name holds none.
bool nameHasInvalidCharacters(std::string_view name);

// The name holds a forbidden word: one of the name-filter words, one of the
// chat-filter words (unless the name starts with "/"), a space, a dot, one of
// the reserved pairs or words, or one of the two game words.
bool nameRejected(std::string_view name, const std::vector<std::string>& nameWords,
                  const std::vector<std::string>& chatWords, std::string_view word1,
                  std::string_view word2);

// Actions of the game menu.
enum GameMenuAction : int {
    kMenuLeaveGame = 0,
    kMenuOtherServer = 1,
    kMenuOtherCharacter = 2,
    kMenuOptions = 3,
    kMenuNone = 4,
};

// Screen kinds the menu tells apart.
constexpr int kMenuScreenWorld = 5;
constexpr int kMenuScreenCharacters = 4;
constexpr int kMenuScreenElsewhere = 2;

// The action of entry `index` of the game menu on that screen kind (5 in the
// world, 4 logged in or at the character list, anything else elsewhere).
int gameMenuAction(int screen, int index);

}  // namespace ovira::client
