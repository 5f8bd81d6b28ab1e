// The rules of the player command window: its eleven commands and their
// labels, where its rows and close button lie, which commands the chosen
// player allows, the refusal hint under the rows, and what a command asks
// for once it is aimed at a player in reach. Pure functions over the game's
// snapshot; the window draws and the game sends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/social/command_window.h"

namespace ovira::client {

inline constexpr int kCommandCount = 11;
// Byte of the availability that says whether the target is in reach.
inline constexpr int kCommandReachByte = 12;

// Availability values: offered, not offered now, the hero leads no guild,
// the target leads none.
inline constexpr uint8_t kCommandOffered = 1;
inline constexpr uint8_t kCommandNotNow = 0;
inline constexpr uint8_t kCommandHeroNotMaster = 254;
inline constexpr uint8_t kCommandTargetNotMaster = 255;

// The command numbers the window and the right click act on.
inline constexpr int kCommandTrade = 1;
inline constexpr int kCommandShop = 2;
inline constexpr int kCommandParty = 3;
inline constexpr int kCommandWhisper = 4;
inline constexpr int kCommandGuildJoin = 5;
inline constexpr int kCommandAlliance = 6;
inline constexpr int kCommandHostility = 7;
inline constexpr int kCommandEndHostility = 8;
inline constexpr int kCommandFriend = 9;
inline constexpr int kCommandFollow = 10;
inline constexpr int kCommandDuel = 11;

// Game text of a command's label (it has no fallback); 0 outside 1..11.
int commandLabelText(int command);

// A rectangle of the command window, 640 units.
struct CommandRect {
    float x = 0, y = 0, width = 0, height = 0;
};
// Where row 1..11 of the window at (windowX, windowY) is drawn: 100 x 25.
CommandRect commandRowRect(int row, float windowX, float windowY);
// The row under a point (640 units) of the window at (windowX, windowY);
// 0 for none. The band is 108 x 20 with open edges, unlike the drawn row.
int commandRowAt(float x, float y, float windowX, float windowY);
// The close button, 24 x 24, and whether a point lies on it.
CommandRect commandCloseRect(float windowX, float windowY);
bool overCommandClose(float x, float y, float windowX, float windowY);
// Whether a point (640 units) lies on the HUD's command button.
bool overCommandButton(float x, float y);

// Index 1..11 per command, index 12 whether the target is in reach (alive,
// a player other than the hero, less than 3 tiles away on both axes).
using CommandAvailability = std::array<uint8_t, 13>;
CommandAvailability commandAvailability(int command, const CommandContext& context);

// The game text shown under the rows for the chosen command in that state;
// 0 for none.
int commandRefusalText(int command, uint8_t state);

// (text number, fallback) -> the game's text.
using CommandTextLookup = std::function<std::string(int, const std::string&)>;

// What the command asks of the game when aimed at the context's target:
// nothing (not handled) while the target is out of reach.
CommandEffects buildCommandEffects(int command, const CommandContext& context, const CommandTextLookup& lookup);

}  // namespace ovira::client
