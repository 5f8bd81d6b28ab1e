// What the game forgets with a world it left: its copies of the world
// model's counters and the states a server opened there.
#include "game/game.h"

namespace ovira::client {

void Game::forgetWorld() {
    // The typed PIN digits are secrets: overwritten before the fresh record
    // drops their buffers.
    closeVaultKeypad();
    // Everything the old world opened, told or counted (game_world_life.h):
    // the next world's model starts its counters at 0 and gives its ids,
    // slots and answers to others, so a late answer must not act there. The
    // hero's talk, party and guild, the skill chosen and what the pointer
    // carried go with it.
    worldLife = GameWorldLife{};
    // The next world's actors reuse ids: none of them was attacked, picked,
    // followed or locked on yet, and no old speaker's bubble shows over one
    // (the hero's own neither: the next hero may be another character).
    mapLife = GameMapLife{};
    // Kept on purpose: the guild windows' counters go on rising, and the two
    // that the member and alliance boxes follow move on, so that those boxes
    // start over from the next world's lists (game_world_life.h keeps the
    // lists; a counter that started over would match a window's copy).
    ++guildCounters.memberLists;
    ++guildCounters.listChanges;
    ++guildCounters.notices;
}

}  // namespace ovira::client
