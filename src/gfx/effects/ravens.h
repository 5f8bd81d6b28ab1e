// The raven that flies with its owner: one behaviour step (on the owner's
// shoulder in a safe zone, circling above the owner, diving at the owner's
// target while commanded) and what its attack asks of the effects. Plain
// rules over the raven record; the game runs them once per effect step and
// carries out what they ask.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/actor_effects.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx {

inline constexpr int32_t kRavenPerched = 0;
inline constexpr int32_t kRavenFollowing = 1;
inline constexpr int32_t kRavenAttacking = 2;

// What the raven knows of its owner in one step.
struct RavenContext {
    V3 ownerPosition;
    float ownerYaw = 0;
    bool safeZone = false;
    bool ridingHorse = false;  // the owner rides the Zari Reduv: the raven keeps higher
    V3 shoulder;               // where it perches
    V3 hand;
    int32_t command = 0;  // the owner's order: 0 follow, else attack `target`
    int32_t target = 0;   // actor id, 0 none
};

// What the raven's step may ask of the game.
struct RavenCallbacks {
    std::function<int()> random;
    // Changes the model's action (the game refuses an unknown one).
    std::function<void(int32_t action)> setAction;
    // Advances the model's frame by that step.
    std::function<void(float step)> advance;
    // The position of an actor id; false without such an actor.
    std::function<bool(int32_t id, V3& out)> actorPosition;
    // A spark at one of the raven's bones.
    std::function<void(int32_t bone)> spark;
};

struct RavenStepResult {
    float distance = 0;  // from the raven to where it is heading
    float heading = 0;   // its heading after the step
    bool shout = false;  // it just set off after a target
};

// One behaviour step of a raven.
RavenStepResult ravenStep(Raven& raven, const RavenContext& context, const RavenCallbacks& callbacks);

// What one attack step asks for.
struct RavenAttack {
    bool active = false;             // the raven is attacking
    std::vector<float> jointWidths;  // lightning joints from the raven
    bool spawn = false;              // the swoop effect, with its angle
    V3 spawnAngle;
    bool modelFlag = false;     // the bolt from the beak (the raven is high above its owner)
    int32_t firstSparkBone = -1;  // sparks on every second bone from this one, -1 none
};

// The attack step: an unseen raven drops its attack and follows again;
// an attacking one strikes on a fixed beat.
RavenAttack ravenAttack(Raven& raven, bool visible, float ownerZ, const std::function<int()>& random);

}  // namespace ovira::gfx
