// Small motion rules shared by the login scene and the game's companion
// creatures and actors: a flying companion that wanders around a home
// point, the short-lived sparks it leaves, and the turn of an actor's head
// toward a target. Plain records and functions; the callers own the
// records, the random state and the timing (steps of 0.04 seconds).
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

struct CompanionFlight {
    float x = 0, y = 0, z = 0;  // world units
    float heading = 0;          // degrees, as facingAngle counts them
    // Units per step in the frame turned by the heading; the forward speed
    // is negative because the heading points along the frame's -y.
    float side = 0, forward = 0, up = 0;

    // One step: turns toward home by at most 20 degrees when 150 units or
    // more away, moves, jitters its height, now and then picks a new speed
    // (and near home a new heading), and keeps between 100 and 200 units
    // above home. Advances the scene generator `state` itself.
    void step(V3 home, uint32_t& state);
};
static_assert(sizeof(CompanionFlight) == 28);

// Placed at a random point up to 256 units around home, 128..255 units
// above it, standing still; a, b and c are draws of the caller's generator.
CompanionFlight newCompanionFlight(V3 home, float heading, uint32_t a, uint32_t b, uint32_t c);

struct CompanionSpark {
    float x = 0, y = 0, z = 0;
    float fall = 0;   // units per step
    float size = 0;   // multiplier of the sprite texture's pixel size
    float alpha = 0;
    int32_t life = 0;  // steps left

    // A spark lives two steps, falling ever faster and fading.
    void step();
};
static_assert(sizeof(CompanionSpark) == 28);

// Within 8 units of the point, from four draws.
CompanionSpark newCompanionSpark(V3 point, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// One step of every spark: the spent ones leave, the rest keep their order.
// The login scene's companion and the game's helper shed the same sparks.
void stepCompanionSparks(std::vector<CompanionSpark>& sparks);

// The head turn of an actor at `position` facing `facing` degrees toward
// `target`: (0, 0) when the target lies 90 degrees or more off the facing;
// else the yaw (facing minus the direction) and a pitch from the height
// difference, each brought into 0..360 when negative.
void headTurnAngles(V3 position, float facing, V3 target, float& yaw, float& pitch);

}  // namespace ovira::gfx
