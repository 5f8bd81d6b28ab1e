// The small linear congruential generator that the pre-game scenes, the
// flying companion and the placed-object effects draw from: the state steps
// as state x 1664525 + 1013904223 (mod 2^32) and one draw is the new state's
// upper 24 bits, so draws never go negative.
#pragma once

#include <cstdint>

namespace ovira::gfx {

constexpr uint32_t nextSceneState(uint32_t state) { return state * 1664525u + 1013904223u; }

// Steps the state and returns the draw (0 .. 2^24 - 1).
constexpr uint32_t sceneGenerator(uint32_t& state) {
    state = nextSceneState(state);
    return state >> 8;
}

}  // namespace ovira::gfx
