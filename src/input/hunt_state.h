// The auto-hunt's long-lived record: the player's hunt settings followed by
// the hunt's own timers and memory, which the shell keeps for the whole run.
#pragma once

#include <cstdint>
#include <vector>

#include "config/hunt_config.h"

namespace ovira::client {

// A ground item the hunt chose to pick up, and when it first chose it.
struct HuntPickAttempt {
    int32_t itemId = 0;
    double firstTry = 0.0;
};

// What the hunt keeps of one map entry (HuntView::mapEntry): actor and item
// ids and tiles, which name other things and other ground on the next map
// or in the next world. A view of another entry starts a fresh record.
struct HuntMapState {
    int32_t entry = 0;
    int32_t target = 0;  // actor id; 0 none
    std::vector<HuntPickAttempt> pickAttempts;
    int32_t startX = -1;  // where hunting was switched on or the hero came to the map; negative: none
    int32_t startY = -1;
};

// What the hunt keeps of the hero it hunts with, in one world
// (HuntView::worldEntry): when it last used each skill rule and cast each
// buff on him. The hero of the next world (another character, or this one
// back from the character list or another server) has none of those buffs.
struct HuntHeroState {
    int32_t world = 0;
    double lastSkill[2] = {-1e9, -1e9};  // one per skill rule
    std::vector<double> lastBuff;        // one per entry of config.buffs
};

// Built with the settings' defaults and these run values; the settings part
// is then replaced by the parsed settings. Times are seconds of the clock the
// shell reads for every hunt consultation; -1e9 stands for "long ago".
struct HuntState {
    HuntConfig config;

    double lastHpPotion = -1e9;
    double lastMpPotion = -1e9;
    double pausedUntil = -1e9;  // before this only potions are drunk
    double lastAction = -1e9;   // the last skill or buff
    double returnTimer = -1.0;  // when the idle wait before walking back began; negative: not running
    HuntHeroState hero;
    HuntMapState onMap;
};

}  // namespace ovira::client
