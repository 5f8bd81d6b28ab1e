/*
 * Picks the lines, facing and idle actions of a few standing NPCs from fixed numbers and the
 * caller's random draws; only the line timer keeps state between calls.
 */
#include "game/npc_chatter.h"

namespace ovira::client {

namespace {

constexpr int64_t kChatterGapMs = 4000;
// The first line may come at once: the wait counts as already run.
constexpr int64_t kChatterHeadStartMs = 5000;

}  // namespace

float npcFixedAngle(int32_t map) {
    if (map == 0) return 90.0f;
    if (map == 2) return 0.0f;
    return -1.0f;
}

int32_t npcChatterText(int32_t npc, int32_t map, int32_t draw) {
    // Odd draws stay silent, so an NPC with a line speaks on half of them.
    if (draw & 1) return -1;
    switch (npc) {
        case 241: return 1160;
        case 242: return 1159;
        case 253: return map == 30 ? -1 : 1158;
        case 257: return 1827;
        default: return -1;
    }
}

// The first call sets the clock 5000 ms back, past the 4000 ms gap, so NPC 236 may speak at once,
// with 1168 and then 1167. Calls for other NPCs never use up a line.
int32_t NpcChatterTimer::next(int64_t nowMs, bool isNpc236) {
    if (!started) {
        last = nowMs - kChatterHeadStartMs;
        started = true;
    }
    if (nowMs - last <= kChatterGapMs || !isNpc236) return -1;
    last = nowMs;
    const bool wasSet = toggle;
    toggle = !toggle;
    return wasSet ? 1167 : 1168;
}

NpcIdleChoice npcIdleChoice(int32_t action, int32_t map, int32_t draw1, int32_t draw2) {
    NpcIdleChoice choice;
    if (action != 1) return choice;
    choice.chosen = true;
    // Each special action covers 5 of 100 values; below 80 the action stays 1.
    const int32_t c = draw1 % 100;
    if (c >= 95)
        choice.nextAction = 123;
    else if (c >= 90)
        choice.nextAction = 129;
    else if (c >= 85)
        choice.nextAction = 117;
    else if (c >= 80)
        choice.nextAction = 115;
    if (map == 2) {
        if (c < 90 && draw2 % 2 == 0) choice.text = 904;
        if (c >= 90 && draw2 % 3 == 0) choice.text = 905;
    }
    return choice;
}

}  // namespace ovira::client
