// What some NPCs say and do on their own while they stand: the fixed facing
// of NPC 236, the idle lines of a few NPCs, the timed lines of NPC 236 and
// the idle action it picks each time an action ends.
#pragma once

#include <cstdint>

namespace ovira::client {

// NPC 236's facing on this map: 90 on map 0, 0 on map 2, -1 elsewhere.
float npcFixedAngle(int32_t map);

// The text number an NPC says for a fresh random draw, -1 for none.
int32_t npcChatterText(int32_t npc, int32_t map, int32_t draw);

// One schedule for every NPC 236: a line at most every 4 s, alternating
// between two texts.
struct NpcChatterTimer {
    int64_t last = 0;
    bool toggle = false;
    bool started = false;

    // The text number due now, -1 for none.
    int32_t next(int64_t nowMs, bool isNpc236);
};

struct NpcIdleChoice {
    int32_t nextAction = 1;
    int32_t text = -1;
    bool chosen = false;
};

// NPC 236 after its action ended: the next action and what it says.
// draw2 is a fresh draw only when action is 1.
NpcIdleChoice npcIdleChoice(int32_t action, int32_t map, int32_t draw1, int32_t draw2);

}  // namespace ovira::client
