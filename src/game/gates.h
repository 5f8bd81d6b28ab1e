// Gates: the entrance rectangles of the gate table that send the hero to
// another map, the countdown and flags that keep the hero from taking two
// gates (or a gate and a teleport) before the server's warp arrives, and the
// pure check of the rows under the hero's tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/classic_tables.h"

namespace ovira::client {

// Above this the gate countdown holds the hero where it stands.
inline constexpr int32_t kGateHoldSteps = 30;
// Milliseconds after a map-changing warp before a gate or teleport works.
inline constexpr int32_t kGateRearmMs = 3000;
// Hero steps a taken gate waits for its warp (5 s): a server that never
// answers must not freeze the hero for good.
inline constexpr int32_t kGateWarpWaitSteps = 125;

struct GateState {
    int32_t countdown = 0;  // hero steps before gates work again
    bool used = false;      // a gate was taken and its warp has not arrived
    bool gateZeroUsed = false;
    int64_t lastUseMs = 0;  // gate time of the last map-changing warp
    int32_t takenGate = -1;       // the gate `used` waits for, -1 none
    // A gate whose warp never came: not taken again while the hero stays
    // in its rectangle, so that the player can walk out of it.
    int32_t unansweredGate = -1;
    // Hero steps a sent teleport request (the warp list's move) still waits
    // for its warp, 0 none: while it waits the town scroll's quick slot is
    // not used. A warp ends it, and so does a wait as long as a gate's (the
    // server refused the move with a line of its own).
    int32_t teleportWait = 0;
    bool teleportPending() const { return teleportWait > 0; }

    // A warp arrived: a new map re-opens the gates after 30 hero steps and
    // 3000 ms; a jump on the same map only releases gate 0. Either ends a
    // waiting teleport request.
    void arrive(bool mapChanged, int64_t nowMs);
    // One hero step; true while the countdown holds the hero. A taken gate
    // whose warp has not come within its wait is given up here: `used` and
    // `gateZeroUsed` clear, the gates stay shut for the 30 steps left, and
    // that gate until the hero has left it.
    bool tick();
};

// What the gate rules know about the hero at the moment of the check.
struct HeroGateFacts {
    int32_t map = 0;
    int32_t tileX = 0, tileY = 0;
    int64_t level = 0;
    int32_t cls = 0;       // the class in the low three bits
    int32_t wings = -1;    // item number in equipment slot 7, -1 none
    int32_t pet = -1;      // item number in equipment slot 8, -1 none
    int32_t heldItem = -1; // the item on the pointer, -1 none
    bool sliding = false;
};

// A refusal line: a game text and the number for its "%d" (-1 none).
struct GateMessage {
    int32_t text = 0;
    int64_t number = -1;

    friend bool operator==(const GateMessage&, const GateMessage&) = default;
};

struct GateDecision {
    int32_t gate = -1;   // the gate to request, -1 none
    bool siege = false;  // the arrival gate lies on the castle maps 30 or 31
    std::vector<GateMessage> messages;
};

// Scans the first rowLimit rows of the table for entrance gates under the
// hero and applies the level, riding and wing rules; a taken gate holds the
// hero until its warp arrives.
GateDecision checkGate(const std::vector<data::GateDef>& table, const HeroGateFacts& facts, GateState& state,
                       int64_t nowMs, size_t rowLimit);

std::string joinWithSpace(const std::string& a, const std::string& b);

}  // namespace ovira::client
