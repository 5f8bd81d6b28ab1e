// The game's side of the command window and the right-click player command:
// the snapshot of the hero, the selected player, the party and the duel that
// the interface's interpreter reads, and the record of what it decided,
// which the game carries out (Game::commandContext, Game::applyCommandEffects).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/chat_commands.h"  // EffectLine
#include "game/social.h"         // PartyMember

namespace ovira::client {

class Game;
struct Actor;

struct CommandPlayer {
    int32_t id = 0;
    bool alive = false;
    bool isPlayer = false;
    bool isHero = false;
    int32_t tileX = 0, tileY = 0;
    float angle = 0;  // facing, degrees
    std::string name;
    bool hasShop = false;
    // Cannot trade now: the player sells in a personal shop.
    bool busy = false;
    int32_t guildIndex = -1;
    uint8_t guildStatus = 0xFF;
};

struct CommandContext {
    CommandPlayer hero;
    bool hasTarget = false;
    CommandPlayer target;
    std::vector<PartyMember> party;
    bool noAlliance = true;
    int32_t level = 0;
    uint32_t openWindows = 0;
    bool inWorld = true;
    bool inDuel = false;
    std::string duelPartner;
    bool friendListRequested = false;

    // A target exists, is alive, is a player and is not the hero.
    bool hasLiveTarget() const { return hasTarget && target.alive && target.isPlayer && !target.isHero; }
};

// What the interpreter decided; a target of -1 asks for nothing.
struct CommandEffects {
    // The command applied to the target (it was in reach); the command is
    // done with the window (a trade, asked or refused, and a shop view: the
    // window closes); the command was refused (the choice is dropped).
    bool handled = false;
    bool closesWindow = false;
    bool refused = false;
    // Whisper to the target: the name goes to the chat's whisper field.
    bool whisper = false;
    std::string whisperName;
    int32_t tradeTarget = -1;
    int32_t shopViewTarget = -1;
    std::string shopViewName;
    int32_t partyTarget = -1;
    int32_t guildJoinTarget = -1;
    int32_t relationTarget = -1;
    uint8_t relationKind = 0;
    uint8_t relationMode = 0;
    bool relationGesture = false;
    bool addFriend = false;
    std::string friendName;
    int32_t followTarget = -1;
    int32_t duelTarget = -1;
    std::string duelName;
    bool duelEnd = false;
    std::vector<EffectLine> lines;
};

// The hero's name is the selected character's; shop and guild from the
// world state.
CommandPlayer commandPlayerOf(const Game& game, const Actor& actor);

}  // namespace ovira::client
