// The requests a skill, a swing or a hit shock makes of the effects: one
// call each for an effect, a joint, a sound, sparks, particles or blood, a
// weapon swing, a record for the next frame or sparks along a mesh. The
// effect rules build the lists; the game runs them against its actors.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx::skillfx {

enum CallKind : int32_t {
    kCallEffect = 0,
    kCallJoint = 1,
    kCallSound = 2,
    kCallNone = 3,      // kept in a list, does nothing
    kCallSparks = 4,
    kCallParticle = 5,  // also blood, for id 1508
    kCallSwing = 6,
    kCallQueued = 7,    // a tile mark for the next frame
    kCallMeshSparks = 8,
};

// Who a call belongs to.
enum OwnerSelector : int32_t {
    kOwnerNone = 0,
    kOwnerActor = 1,   // the actor that runs the list
    kOwnerTarget = 2,  // its target, when there is one
};

struct Call {
    int32_t kind = kCallEffect;
    int32_t id = 0;  // model, effect or sound id
    int32_t sub = 0;
    V3 pos;
    V3 pos2;  // a joint's far end
    V3 angle;
    V3 light{1, 1, 1};
    int32_t ownerMode = kOwnerNone;
    float width = 0;     // a joint's width; a tile mark's radius
    float scale = 1.0f;  // a particle's
    int32_t targetSlot = -1;  // effects: the target; tile marks: their kind
    int32_t value = 0;        // joints: their target
    int32_t extra = 0;        // effects: their extra value; joints: their second value
    int32_t skillTag = 0;     // 0 none; else the value is that skill's slot
    bool aimAtCasterTarget = false;  // the target is the caster's own target
    bool soundAtCaster = false;      // the sound is placed at the caster
    bool useAreaSerial = false;      // the joint carries the caster's area serial
};

// One bone of a posed body, in world space, for the hit-shock calls.
struct Bone {
    V3 position;
    int32_t parent = -1;
    uint8_t flag = 0;
};

// The end of an attack or a skill, as the cast and hit calls read it.
struct CastInput {
    int32_t skill = 0;
    int32_t model = -1;  // 497 players; monster number + 319; -1 none
    int32_t monsterIndex = 0;  // 0 for players
    bool playerLike = false;   // a player's body, or a body that swings as one
    V3 casterPos;
    V3 casterAngle;  // (0, 0, facing)
    V3 casterLight{1, 1, 1};
    V3 groundPoint;  // the centre of the tile aimed at
    float groundHeight = 0;
    V3 handRight, handLeft;  // skills 64 and 75
    V3 weaponPoint;          // skill 61
    float targetHeadHeight = 0;
    int32_t tileX = 0, tileY = 0;
    int32_t weaponRight = -1, weaponLeft = -1;  // hand item + 505, -1 empty
    bool hasTarget = false;
    V3 targetPos;
    V3 targetAngle;
    V3 targetLight{1, 1, 1};
    float toTarget = 0;  // degrees, atan2(dx, -dy)
    int32_t casterAction = 0;
    int32_t killMark = 0;       // 2 once the server said the hero's target died
    bool heroHandFlag = false;  // the hero holds items 128..159 in both hands
};

// One game step of a running skill.
struct SkillStep {
    int32_t skill = 0;
    int32_t step = 0;
    int32_t model = -1;  // as in CastInput
    int32_t casterAction = 0;
    float frame = 0;
    V3 casterPos;
    V3 casterAngle;
    V3 casterLight{1, 1, 1};
    bool active = true;
    V3 handPoint;  // skills 43 and 47
    int32_t weaponModel = -1;
    bool targetAlive = false;
};

// What the game does with the caster and its target after that step.
struct SkillStepResult {
    int32_t step = 0;    // the next counter; the limit ends the skill
    int32_t limit = 15;
    bool frameJump = false;    // the caster's animation goes back to frame 5
    bool shockTarget = false;  // the target shakes
    bool aimSet = false;       // the caster aims its effects at aimPoint
    V3 aimPoint;
    bool retarget = false;  // the selected actor becomes the caster's target
    std::vector<Call> calls;
};

}  // namespace ovira::gfx::skillfx
