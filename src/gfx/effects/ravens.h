// The raven that flies with its owner: circling above the owner, perching
// on the shoulder in a safe zone, climbing away, diving at a target on the
// owner's order and hovering there; and what its attack asks of the
// effects. Plain rules over the raven's record; the game runs them once per
// effect step and carries out what they ask.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx::raven {

// States of the flight.
inline constexpr int32_t kCircleFlapping = 0;
inline constexpr int32_t kCircleGliding = 1;
inline constexpr int32_t kClimbAway = 2;
inline constexpr int32_t kPerched = 3;
inline constexpr int32_t kReturning = 4;
inline constexpr int32_t kDiving = 5;
inline constexpr int32_t kHovering = 6;

struct State {
    bool active = false;  // the slot holds a raven
    uint32_t ownerId = 0;
    V3 position;
    V3 angles;    // pitch, roll and yaw, degrees
    V3 velocity;  // in the raven's own frame: x sideways, y forward (negative), z up
    float speed = 1.0f;          // forward step while climbing, returning or diving; also the turning step
    float acceleration = 13.0f;  // of the speed while diving
    int32_t state = kCircleFlapping;
    int32_t counter = 0;       // steps diving; also the steps spent lost
    int32_t burstCounter = 3;  // steps diving or hovering, at most 15
    bool hasTarget = false;
    uint32_t targetId = 0;
    int32_t mode = 0;  // only in mode 3 does the target stay after a dive
    bool slow = false;
    int32_t action = 0, prevAction = 0;
    float frame = 0, prevFrame = 0;

    // A new raven 300 above the middle of its owner's tile.
    static State spawn(uint32_t ownerId, int32_t tileX, int32_t tileY, float height);
    // kind 0 dives at the target, 1 hovers over it; random is a draw the
    // caller made (the dive's speed).
    void attack(int32_t kind, uint32_t targetId, int32_t random);
    void setMode(int32_t mode, uint32_t targetId);
    // The state changes with its counter back at 0.
    void enter(int32_t next);
};

struct Owner {
    V3 position;
    V3 angles;          // (0, 0, heading)
    bool perch = false;  // the owner's tile is a safe zone: the raven sits on the shoulder
    bool high = false;   // the owner rides the Zari Reduv: the raven keeps higher
    V3 perchPoint;
    V3 returnPoint;
};

struct Hooks {
    std::function<int()> random;
    // Switches the model's action; false when it is already that action or
    // the model lacks it.
    std::function<bool(int32_t action)> setAction;
    // Advances the frame; false when the action wrapped or ended.
    std::function<bool(float speed)> animate;
    // The position of an actor; false for 0 or an id without an actor.
    std::function<bool(uint32_t id, V3& out)> targetPosition;
    int32_t stepCounter = 0;
    // A spark at one of the raven's bones.
    std::function<void(int32_t bone)> boneParticle;
};

struct FlyResult {
    bool shout = false;  // the owner hears the raven
    int32_t bone = -1;   // the bone that sparked, -1 none
    bool teleported = false;
};

// One step of the flight.
void fly(FlyResult& out, State& raven, const Owner& owner, const Hooks& hooks);

struct AttackFx {
    bool active = false;
    std::vector<float> beamWidths;  // lightning joints from the raven
    bool strike = false;            // the swoop effect, with its angle
    V3 strikeAngle;
    bool diveMark = false;  // the bolt from the beak of a raven high above its owner
    int32_t sparkleParity = -1;  // sparkles on every second bone from this one, -1 none
};

// What the attack asks for in this step; a raven that is not active drops
// its attack.
void attackFx(AttackFx& out, State& raven, bool active, float ownerHeight, bool allowSparkle,
              const std::function<int()>& random);

}  // namespace ovira::gfx::raven

namespace ovira::gfx {
using Raven = raven::State;
}
