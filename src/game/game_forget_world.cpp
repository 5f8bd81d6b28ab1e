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
    // slots and answers to others, so a late answer must not act there.
    worldLife = GameWorldLife{};
    // The next world's actors reuse ids: none of them was attacked, picked,
    // followed or locked on yet, and no old speaker's bubble shows over one
    // (the hero's own neither: the next hero may be another character).
    mapLife = GameMapLife{};

    // Kept on purpose, in part: these records also hold what the player set
    // (skill keys, cool-downs, the party window's rows) or counters the
    // interface compares its copies with, which must keep rising.
    // The skill chosen was a slot of the old hero's list: the next hero
    // (maybe another character) starts at its first, as an entry does.
    combat.selectedSkillSlot = 0;
    // The party was the old character's in the old world: a server that
    // keeps it sends its list again in the next (a party list names each
    // member's map, so a member who moved gets one).
    partyList.count = 0;
    // So were the guild's lists and notices: the guild window asks for its
    // lists again when it opens (their change counters go on rising).
    guildState.forgetWorld();
    guildNotices.forgetWorld();
    // The old world's talk ends; its last page stays for nobody to read.
    dialog.kind = 0;
}

}  // namespace ovira::client
