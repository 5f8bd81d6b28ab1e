// What the game keeps about the map the hero stands on: the hero's task and
// the tiles his walk named, the targets, the follow, the repeat lock, the
// picked player and the speech bubbles, all named by the tiles and ids of
// one map, and the jewel mixer's dialog, which belongs to an NPC standing
// there. It ends as a whole at every map change (a
// warp to another place too) and with the world.
#pragma once

#include <cstdint>
#include <string>

#include "game/actor_mark.h"
#include "game/bubbles.h"
#include "game/game_records.h"
#include "game/items/jewel_mix.h"

namespace ovira::client {

// A player kept by reference: the id the server gave him and his name. The
// server gives the id of a player who left to whoever comes next (a monster
// on the next map, another player in the same batch of frames), so a reader
// takes the reference only while the id still names that player.
struct PlayerRef {
    uint32_t id = 0;
    std::string name;  // empty: none (the server gives out id 0 too)
};

// The next map's actors, and the next world's, take the same ids: nothing
// here may outlive the map, so a map change and a gate warp assign a fresh
// record (Game::leaveMap; the world's ending too) and a state added here
// ends with it. The one exception, at a map change only, is the hero's own
// bubble (Game::leaveMap). The loaded map's actors and ground items stay
// the game's own pools: they end at a map change (Game::endMap), not at a
// warp on the same map, where the server still shows them.
struct GameMapLife {
    // The hero's task: a walk, an attack, a pick-up, a talk, a skill or a
    // use of an object, all aimed at this place's tiles, figures and items.
    HeroTask task;
    // The tiles the hero's walk named here.
    WalkTiles walkTiles;
    // Where the hero stood still on a castle map, and since when.
    IdleTile chaosIdle;
    // The monster whose panel the HUD shows: the last one attacked. The
    // server gives a freed id to the next object in view (the body another
    // player killed is removed by the step, and the id comes back as a
    // newcomer), so it is held by mark and read through Game::attackTarget.
    ActorMark lastAttackTarget;
    // The monster the automatic attack repeats its skill on (-1 none) and
    // how the skill repeats there (2: on the locked monster).
    int32_t lockedTarget = -1;
    int32_t repeatMode = -1;
    // The player the command window's follow walks after (followId); a
    // fired skill ends it too.
    PlayerRef follow;
    // The player the hero picked: the target of the chat commands and of
    // the command window's requests.
    PlayerRef pickedPlayer;
    // The actor and the ground item under the pointer, as the input queue
    // folds them each step; -1 none, since the server gives out id 0 too.
    int32_t hoveredActor = -1;
    int32_t hoveredGroundItem = -1;
    // Speech bubbles belong to their speakers' ids.
    BubbleSlots bubbles = BubbleSlots(kSpeechBubbles);
    // The jewel mixer's dialog: 0 closed or asking, 161 choose the
    // operation, 162 combine, 164 dissolve, 165 request sent, 166 answer
    // shown. It belongs to the mixer's interaction, which ends with its own
    // buttons, its answers, another NPC window (Game::npcWindowMixes) and
    // the place the mixer stands in.
    int32_t jewelState = 0;
    JewelMixRequest jewelRequest;
    JewelMixList jewelList;
};

}  // namespace ovira::client
