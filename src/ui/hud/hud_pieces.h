// Small pieces of the heads-up display that need no interface state: the
// tint of the raven's command cells and the rows of the war and battle
// scoreboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/world_state.h"

namespace ovira::client {

// A command cell of the raven: brighter when it is the selected skill.
uint32_t petCommandColor(bool selected);

// One row of the scoreboard at the top of the screen: its y (640 units), the
// guild whose mark it shows, the score, the name and the colour.
struct WarScoreRow {
    float y = 0;
    int32_t guildIndex = 0;
    int64_t score = 0;
    std::string name;
    uint32_t colour = 0;

    friend bool operator==(const WarScoreRow&, const WarScoreRow&) = default;
};

// The hero's guild war (when the hero has a guild) and the battle score,
// two rows each; a name missing from the guild table shows entry 0's mark.
std::vector<WarScoreRow> warScoreRows(const WorldState& world);

}  // namespace ovira::client
