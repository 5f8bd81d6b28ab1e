// The records the game's actor visuals hand to its effect lists: an effect,
// joint or particle start, the strokes of a weapon swing, the trail rule's
// question and answer, and an entry of a body's hit list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/skill_calls.h"
#include "gfx/effects/weapon_trails.h"
#include "gfx/math/math3d.h"
#include "net/world_state.h"

namespace ovira::client {

// The three further integers an effect start carries (a target actor or a
// size, then two per-type values); zeros for most starts.
using EffectValues = std::array<int32_t, 3>;

// One start of an effect in the effect list, of a joint (a beam or ribbon
// between points) or of a particle: what the call lists and the swings hand
// to the effects. Each service reads the fields it knows.
struct EffectRequest {
    int32_t type = 0;
    int32_t subType = 0;
    gfx::V3 position;
    gfx::V3 angles;
    gfx::V3 light{1, 1, 1};
    int32_t owner = -1;  // actor id, -1 none
    int32_t target = -1;  // joints: their first further value
    int32_t level = 0;
    int32_t value = 0;    // joints: their second further value
    int32_t value2 = 0;
    int32_t flag = 0;    // joints: their third further value (the actor's skill sub-code)
    float scale = 1.0f;  // effects: the owner's; particles: their own
    float facing = 0;    // the owner's
    gfx::V3 heroPosition;
    int32_t castSerial = 0;
    int32_t heroId = 0;
    // Joints drawn between two points: the far end and the joint's width.
    gfx::V3 endPoint;
    float width = 0;
};

// One stroke of a weapon swing: its angle off the facing and the effect it
// leaves; an aimed stroke is thrown at the other actor instead.
struct SwingStroke {
    float angle = 0;
    int32_t effectKind = 0;
    int32_t soundId = -1;  // of the swing sound table; -1 silent
    bool aimed = false;
};

struct SwingPlan {
    std::vector<SwingStroke> strokes;
    float facingChange = 0;
    bool burst = false;  // a ring of sparks around the swinger
};

// What the weapon-trail rule is asked about an actor's pose, and its answer.
using TrailQuery = gfx::TrailQuery;
using TrailDecision = gfx::TrailStyle;

using BonePointFn = std::function<gfx::V3(int32_t bone, gfx::V3 offset)>;
// One entry of a body's hit list.
struct HitEntry {
    bool deferred = false;
    int32_t kind = 0;
    int32_t skill = 0;  // the slot of this skill in the hero's list goes with the visual
    int32_t value = 0;
    bool withTarget = false;
    bool sound = false;  // the swing sound 535
};

}  // namespace ovira::client
