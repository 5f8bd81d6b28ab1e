// The typed chat text before it goes out: the slash-command interpreter (a
// pure function that returns what to do), the anti-repeat guard, the
// forbidden-word test, the player's chat filter and the cut of the chat
// packet's text field.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/window_mask.h"

namespace ovira::client {

// (text number, fallback) -> the game's text of that number, or the fallback
// when the table has no such entry or it is empty.
using ChatTextLookup = std::function<std::string(int, const std::string&)>;

struct ChatPlayer {
    int32_t id = 0;
    bool isPlayer = false;
    bool isHero = false;
    int32_t tileX = 0, tileY = 0;
    float angle = 0;
    std::string name;
    bool hasShop = false;
};

// A snapshot of the hero's surroundings when the text was typed.
struct ChatCommandContext {
    int32_t map = 0;
    int32_t level = 0;
    uint32_t openWindows = 0;
    bool inWorld = false;
    int32_t heroIndex = -1;
    int32_t targetIndex = -1;
    std::vector<ChatPlayer> players;
    int32_t partyCount = 0;
    std::string partyFirstName;
    uint8_t guildStatus = 0xFF;  // 0xFF: in no guild
    bool inDuel = false;
};

struct EffectLine {
    std::string text;
    int32_t kind = 1;  // 1 information, 2 refusal
    bool operator==(const EffectLine&) const = default;
};

// What the caller does after a typed text; -1 targets mean no request.
struct ChatCommandEffects {
    bool handled = false;  // a local command: not sent as chat
    bool openTeleport = false;
    int32_t tradeTarget = -1;
    int32_t partyTarget = -1;
    bool filterCommand = false;
    bool openShop = false;
    int32_t shopViewTarget = -1;
    std::string shopViewName;
    int32_t viewShops = -1;  // -1 unchanged, 1 show titles, 0 hide them
    int32_t guildJoinTarget = -1;
    int32_t relationTarget = -1;
    uint8_t relationKind = 0;
    uint8_t relationMode = 0;
    bool relationGesture = false;
    int32_t duelTarget = -1;
    std::string duelName;
    bool duelEnd = false;
    int32_t macroSlot = -1;
    std::string macroText;
    std::vector<EffectLine> lines;
};

bool startsWith(std::string_view text, std::string_view prefix);
// Only A-Z fold to a-z.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// The command word of that number, with its built-in fallback.
std::string commandWord(const ChatTextLookup& lookup, int number);
std::string commandText(const ChatTextLookup& lookup, int number, const std::string& fallback);
// The name in place of the first "%s" of a format longer than one byte.
std::string fillName(const std::string& format, const std::string& name);
// 1 in the arena maps, 2 with the pet trainer open, 3 below level 6, else 0.
int personalShopCheck(int32_t map, bool petTrainerOpen, int32_t level);
// "/1".."/9" give slots 0..8 and "/0" slot 9; -1 for any other text.
int macroSlotOf(std::string_view text);
bool isReservedMacroText(const ChatTextLookup& lookup, const std::string& text);
int facingIndex(float angle);
// The selected player within reach, else (with no selection) the first
// player within reach facing the hero.
std::optional<ChatPlayer> pickTarget(const ChatCommandContext& context);

ChatCommandEffects runChatCommand(const std::string& text, const ChatCommandContext& context,
                                  const ChatTextLookup& lookup);

// ---- sending

// Drops a repeat of the last text for 70 steps and any text for the first
// 20 steps after one went out; a refused text leaves the guard as it was.
struct ChatRepeatGuard {
    int32_t countdown = 0;
    std::string last;
    bool allow(const std::string& text);
    // One 40 ms game step.
    void step() {
        if (countdown > 0) --countdown;
    }
};

// True when a word of the list is in the text with its blanks removed; a
// text starting with "/" passes when allowSlash is set.
bool containsForbiddenWord(std::string_view text, const std::vector<std::string>& words, bool allowSlash);

// The player's chat filter words: at most 30 bytes together.
struct ChatFilter {
    std::array<std::string, 5> words;
};
// The "/filter" command's text: 755 when a filter is now set, 756 when one
// was cleared, 0 otherwise.
int setChatFilter(ChatFilter& filter, std::string_view text);
// True with no filter or when the text holds a filter word.
bool passesChatFilter(const ChatFilter& filter, std::string_view text);

// The chat packet's text field: cut at its first zero byte; up to 59 bytes
// get a closing zero, longer texts are their first 60 bytes.
std::string cutChatText(std::string_view wire);

}  // namespace ovira::client
