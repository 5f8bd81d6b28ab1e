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

// Built with the settings' defaults and these run values; the settings part
// is then replaced by the parsed settings. Times are seconds of the clock the
// shell reads for every hunt consultation; -1e9 stands for "long ago".
struct HuntState {
    HuntConfig config;

    std::vector<HuntPickAttempt> pickAttempts;
    // The map entry the attempts' item ids belong to: on another map or in
    // another world an id names another item.
    int32_t pickMapEntry = -1;
    double lastHpPotion = -1e9;
    double lastMpPotion = -1e9;
    double pausedUntil = -1e9;  // before this only potions are drunk
    double lastAction = -1e9;   // the last skill or buff
    double returnTimer = -1.0;  // when the idle wait before walking back began; negative: not running
    double lastSkill[2] = {-1e9, -1e9};  // one per skill rule
    std::vector<double> lastBuff;        // one per entry of config.buffs
    int32_t target = 0;                  // actor id; 0 none
    int32_t startX = -1;                 // where hunting was switched on; negative: none
    int32_t startY = -1;
    // The map entry (HuntView::mapEntry) the starting point belongs to: its
    // tile numbers mean nothing on another map or in another world.
    int32_t startMapEntry = -1;
};

}  // namespace ovira::client
