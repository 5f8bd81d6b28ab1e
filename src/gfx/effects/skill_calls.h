// The requests a skill, a swing or a hit shock makes of the effects: one
// call each for an effect, a joint, a sound, sparks, particles or blood, a
// weapon swing, a record for the next frame or sparks along a mesh. The
// effect rules build the lists; the game runs them against its actors.
#pragma once

#include <cstdint>

#include "gfx/math/math3d.h"

namespace ovira::gfx::skillfx {

enum CallType : int32_t {
    kCallEffect = 0,
    kCallJoint = 1,
    kCallSound = 2,
    kCallSparks = 4,
    kCallParticle = 5,  // also blood, for id 1508
    kCallSwing = 6,
    kCallQueued = 7,
    kCallMeshSparks = 8,
};

// Who a call belongs to.
enum OwnerSelector : int32_t {
    kOwnerNone = 0,
    kOwnerActor = 1,   // the actor that runs the list
    kOwnerTarget = 2,  // its target, when there is one
};

struct Call {
    int32_t type = kCallEffect;
    int32_t id = 0;  // model, effect or sound id
    int32_t subType = 0;
    V3 position;
    V3 endPosition;  // joints: where the joint runs to
    V3 angles;
    V3 light{1, 1, 1};
    float scale = 1.0f;
    int32_t count = 0;
    int32_t owner = kOwnerNone;
    int32_t targetId = -1;
    int32_t value = 0;
    int32_t value2 = 0;
    int32_t skill = 0;               // 0 none; else the value is that skill's slot
    bool targetOfActor = false;      // the target is the actor's own target
    bool soundAtActor = false;       // the sound is placed at the actor
    bool jointTakesSkillSub = false; // the joint carries the actor's skill sub-code
};

// One bone of a posed body, in world space, for the hit-shock calls.
struct Bone {
    V3 position;
    int32_t parent = -1;
    uint8_t flag = 0;
};

}  // namespace ovira::gfx::skillfx
