// The records of the actor-side effects that the game owns and ticks: pets
// and ravens, and the ambient creatures of a map. Allocated
// once with their slot counts; a slot is free until something starts in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/effects/effect_pools.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx {

inline constexpr size_t kPetSlots = 10;
inline constexpr size_t kAmbientFirstKind = 40;
inline constexpr size_t kAmbientSecondKind = 10;

// What a pet sees of its owner in one step.
struct PetOwner {
    V3 position;
    float yaw = 0;
    int32_t action = 0;
    bool safeZone = false;  // the owner's tile is a safe-zone tile
    bool dying = false;
    bool live = true;
};

// A pet or mount that follows its owner.
struct PetSlot {
    bool live = false;
    int32_t kind = 0;
    uint32_t owner = 0;  // actor id of the owner
    V3 position;
    float facing = 0;
    float alpha = 0;
    int32_t flagValue = 0;  // the owner's pet options, for the kinds that show them
    int32_t action = 0;     // of the pet model
    float frame = 0;
    // A flying pet's velocity in its own frame: side, forward (negative is
    // forwards) and climb.
    float sideSpeed = 0;
    float forwardSpeed = 0;
    float climbSpeed = 0;
    int32_t prevAction = 0;  // the pose the model blends from
    float prevFrame = 0;
    float speed = 0;         // frame advance per step
    int32_t count = 0;       // the Zari Reduv's strike counter (low byte)

    // The model file the slot draws (the Dezive by its colour bits).
    std::string modelPath() const;
    // One step with its owner: a flying pet wanders after it, a mount
    // carries it (hidden in a safe zone). The action the model should take,
    // -1 for no change; `followerState` is the fliers' shared random state.
    int32_t update(const PetOwner& owner, int32_t map, uint32_t& followerState);
};

namespace ambient {

// One creature of the living scenery around the hero. A fresh record (all
// of them when the map changes) is not live and has no kind.
struct Creature {
    bool live = false;
    int32_t type = -1;  // its kind; -1 none; 268 a wisp drawn only as a joint
    V3 position;
    int32_t turns = 0;  // turn-backs; an event flyer of the sky event has 1
    float scale = 0;    // draw scale; also sets speeds
    V3 angles;          // pitch, roll and yaw, degrees (a wisp's yaw in radians)
    V3 recorded;        // the point joints follow for kind 178
    int32_t counter = 0;  // steps of movement or life left
    float phase = 0;      // bobbing and pulse phase
    std::array<float, 2> lookAhead{};  // x and y three steps ahead
    float climb = 0;      // vertical speed of fliers
    float gait = 0;       // step-length factor
    float turn = 0;       // most a flocking turn changes the yaw (degrees); kind 352: yaw change a step
    bool lit = true;      // false: drawn with a tenth of the terrain light
    V3 colour;            // added to the terrain light
    int32_t state = 0;    // birds: 0 cruising, 1 diving, 3 climbing away; 2 wisps
    int32_t action = 0;
    int32_t prevAction = 0;  // the pose blended from
    float frame = 0;
    float prevFrame = 0;
    bool stepFade = false;   // alpha moves 0.05 a step (else a tenth of the way)
    float alphaTarget = 1.0f;
    float alpha = 0;
    int32_t drawMode = -1;
    float drawAlpha = 1.0f;  // never above alpha
};

}  // namespace ambient

// The two kinds of ambient creatures of a map (birds, fish and the like),
// and the two eye points of each flier that is a crow.
struct AmbientCreatures {
    std::vector<ambient::Creature> first = std::vector<ambient::Creature>(kAmbientFirstKind);
    std::vector<ambient::Creature> second = std::vector<ambient::Creature>(kAmbientSecondKind);
    std::vector<std::array<V3, 2>> eyePoints = std::vector<std::array<V3, 2>>(kAmbientFirstKind);
    // The point under each great flyer of the sky event where its lightning
    // shows.
    std::vector<V3> lightningPoints = std::vector<V3>(kAmbientFirstKind);
    int32_t map = -1;          // the map the tables were made for
    int32_t skyChanges = -1;   // the sky event's change count last seen
};

}  // namespace ovira::gfx
