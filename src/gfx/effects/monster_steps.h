// The effect calls of a monster's running attack or skill, one list per
// game step (bolts from its weapon bones to its target, meteor rains, spark
// rings, the bosses of the Revavo maps), and the crackling lines drawn
// along a shocked body's bones. Pure functions of their input and the
// game's random source; the draws are made in a fixed order because the
// game shares that sequence with everything else it randomises.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/skill_call_builders.h"
#include "gfx/effects/skill_calls.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"

namespace ovira::gfx::skillfx {

// World point of a bone of the monster's posed model, with an offset in
// the bone's frame.
using BonePointFn = std::function<V3(int32_t bone, V3 offset)>;

struct MonsterStepResult {
    std::vector<Call> calls;
    int32_t stepOverride = -1;  // 0 or more: the actor's step counter becomes this
    uint32_t actorFlags = 0;    // OR-ed into the actor's flag word
};

// One step of a monster's attack as the step rules see it.
struct MonsterStep {
    int32_t monsterIndex = 0;
    int32_t skill = 0;
    int32_t step = 0;
    int32_t casterAction = 0;
    V3 casterPos;
    V3 casterAngle;  // (0, 0, facing)
    V3 casterLight{1, 1, 1};
    BonePointFn bonePoint;
    int32_t map = 0;
    bool hasTarget = false;
    V3 targetPos;
    V3 targetAngle;
    int32_t trailBone1 = 33;
    int32_t trailBone2 = 42;
    int32_t weaponModel = -1;
    int64_t timeMs = 0;
    V3 heroPos;
    int32_t boneCount = 0;
    // The same query on the model file numbered one above the monster's own;
    // empty when the monster's model has no number (bonePoint stands in).
    BonePointFn otherBonePoint;

    void calls(const RandomSource& random, MonsterStepResult& out) const;
};

// A fresh particle call (effects, joints and sounds come from the skill
// call builders).
Call particleCall(int32_t id, int32_t sub, V3 at, V3 angle, V3 light);

// ---- the fixed patterns a step appends; the step (phase) is the step's
// counter, a hand point the world point of a weapon bone (trailBone1 and
// trailBone2 stand for the caster's bone-table entries 38 and 39), or the
// caster's position without a bone query.
// Sound 80 at the first step; four joints 1563/1 to the target from the two
// hand points in turn, turning with the clock, each with a spark at its hand.
void spiralJoints(const MonsterStep& step, std::vector<Call>& out);
// Sound 117 at the first step; four joints 1563/0 at random headings, two
// from each hand point, each with a spark at its hand.
void randomSpiralJoints(const MonsterStep& step, const RandomSource& random, std::vector<Call>& out);
// A wide and a thin bolt 1556/0 from the hand point (130 before the first
// hand) to the caster's target, pitched down from its facing, and a flash
// particle at the hand.
void twinBeamJoints(const CallFrame& frame, V3 hand, std::vector<Call>& out);
// A falling fire 194 up to 512 away from the caster, then sound 66.
void scatterEffect(const MonsterStep& step, const RandomSource& random, std::vector<Call>& out);
// Three fires 194/2 fanned from bone 11, then sound 66.
void fanOfThree(const MonsterStep& step, std::vector<Call>& out);
// The extras of skills 1, 55, 200, 201 and 202 from animation step 13 on,
// with the step override and flag bits of the last two.
void castExtras(const MonsterStep& step, const RandomSource& random, MonsterStepResult& out);

// Slot of a monster in its Revavo group: 0..5 for the six ranks of a group,
// 6..8 for the group leaders; -1 for every other monster.
int32_t revavoIndex(int32_t monsterIndex);

// A crackle from every bone to its parent, both ends jittered by up to 20
// units; bones flagged or without a parent in the list are left out.
std::vector<Call> shockCalls(const std::vector<Bone>& bones, V3 angle, const RandomSource& random);

}  // namespace ovira::gfx::skillfx
