#include "game/gates.h"

#include <algorithm>

namespace ovira::client {

namespace {

// The countdown of a taken gate: the hold while the warp is awaited, then
// the pause every warp leaves before the gates work again.
constexpr int32_t kGateTakenHold = kGateHoldSteps + kGateWarpWaitSteps;
constexpr int32_t kGateRefusalPause = 50;
constexpr int32_t kStepsAfterWarp = 30;

constexpr int32_t kQuietGate = 28;
constexpr int32_t kTextNoRiders = 261;
constexpr int32_t kTextWingsNeeded = 263;
constexpr int32_t kTextLevelNeeded = 350;
constexpr int32_t kTextNoUnicorn = 569;

bool ridesHorseOrGriffin(int32_t item) { return item == 418 || item == 419; }

// The gates of the riders' ban: no horse or griffin, ridden or carried.
bool ridersBanned(int32_t gate) { return (gate >= 45 && gate <= 49) || gate == 55 || gate == 56; }

// The sky gates, open only to wings or a flying mount.
bool skyGate(int32_t gate) { return gate >= 62 && gate <= 65; }

bool flies(const HeroGateFacts& f) {
    const bool wings = (f.wings >= 384 && f.wings <= 390) || f.wings == 446;
    return wings || f.pet == 420 || f.pet == 419;
}

}  // namespace

void GateState::arrive(bool mapChanged, int64_t nowMs) {
    teleportWait = 0;
    if (!mapChanged) {
        gateZeroUsed = false;
        return;
    }
    countdown = kStepsAfterWarp;
    used = false;
    lastUseMs = nowMs;
    takenGate = unansweredGate = -1;
}

bool GateState::tick() {
    // The step is held when it starts above the hold line: a refusal's 50
    // steps hold the hero for the first 20 of them, and the clicks that the
    // same line refuses come back with the step the hero walks again.
    const bool held = countdown > kGateHoldSteps;
    if (countdown > 0) --countdown;
    if (teleportWait > 0) --teleportWait;
    if (held && used && countdown == kGateHoldSteps) {
        used = false;
        gateZeroUsed = false;
        unansweredGate = takenGate;
        takenGate = -1;
    }
    return held;
}

GateDecision checkGate(const std::vector<data::GateDef>& table, const HeroGateFacts& f, GateState& state,
                       int64_t nowMs, size_t rowLimit) {
    GateDecision d;
    const auto inside = [&f](const data::GateDef& row) {
        return row.map == f.map && f.tileX >= row.x1 && f.tileX <= row.x2 && f.tileY >= row.y1 && f.tileY <= row.y2;
    };
    if (state.unansweredGate >= 0 &&
        (size_t(state.unansweredGate) >= table.size() || !inside(table[size_t(state.unansweredGate)])))
        state.unansweredGate = -1;
    const size_t rows = std::min(table.size(), rowLimit);
    for (size_t i = 0; i < rows; ++i) {
        const data::GateDef& row = table[i];
        const auto gate = static_cast<int32_t>(i);
        if (row.flag != 1 || !inside(row)) continue;
        if (gate == state.unansweredGate) continue;
        if (state.countdown != 0 || f.sliding) continue;
        // Two of the classes enter at two thirds of the gate's level.
        const int64_t required = (f.cls == 3 || f.cls == 4) ? (2 * int64_t{row.level}) / 3 : row.level;
        const bool tooLow = f.level < required;
        if (gate == kQuietGate && tooLow) continue;
        // Every refusal pauses the gates as long: standing in the gate, the
        // player reads its line once per pause, not at every step.
        const auto refuse = [&state, &d](GateMessage line) {
            state.countdown = kGateRefusalPause;
            d.messages.push_back(line);
        };
        if (ridersBanned(gate) && (ridesHorseOrGriffin(f.pet) || ridesHorseOrGriffin(f.heldItem))) {
            refuse({kTextNoRiders, -1});
            continue;
        }
        if (skyGate(gate)) {
            if (!flies(f)) {
                refuse({kTextWingsNeeded, -1});
                if (tooLow) d.messages.push_back({kTextLevelNeeded, required});
                continue;
            }
            if (f.pet == 418) {
                refuse({kTextNoUnicorn, -1});
                continue;
            }
        }
        if (tooLow) {
            refuse({kTextLevelNeeded, required});
            continue;
        }
        if (state.gateZeroUsed || state.used || nowMs - state.lastUseMs < kGateRearmMs) continue;
        if (gate == 0) state.gateZeroUsed = true;
        d.gate = gate;
        state.takenGate = gate;
        state.countdown = kGateTakenHold;
        if (row.target >= 0 && size_t(row.target) < table.size()) {
            const int32_t arrival = table[size_t(row.target)].map;
            d.siege = arrival == 30 || arrival == 31;
        }
        state.used = true;
    }
    return d;
}

std::string joinWithSpace(const std::string& a, const std::string& b) { return a + " " + b; }

}  // namespace ovira::client
