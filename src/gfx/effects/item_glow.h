// The glints that shine on items and their wearers every drawn frame: the
// points on the bones of a held item's own model, the points that an item's
// level puts on the hand that holds it, and the six limb points of a full
// armour set of +9 or more; and what a few weapons and full sets start every
// step: sparkles, joints, particles and sparks. Pure functions of the item's model code, its
// level, the clock and the caller's random source; they only append.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"

namespace ovira::gfx {

// One glow point for the current frame.
struct ItemGlowPoint {
    int32_t bone = 0;
    uint8_t onItem = 0;  // 1: a bone of the item's own model; 0: of the wearer's
    V3 offset;           // in the bone's frame
    int32_t type = 0;    // 1452, 1477, 1493, 1533 or 1534 (texture by glowTexture)
    float scale = 1.0f;
    V3 color;
    float rotation = 0;  // degrees
};

// The texture of a glow point type; empty for any other type.
std::string glowTexture(int type);

// The common level of a full armour set, 0 when there is none: every piece
// taken into account (piece 0 is not needed for appearance 3) is +9 or more
// and shares the low five bits of piece 4's id.
int fullSetLevel(const std::array<int, 5>& ids, const std::array<int, 5>& levels, int appearance);

// Three points each on the bones b, b - 6 and b - 7 of both bones.
void fullSetGlowPoints(int modelCode, float strength, const std::array<int, 2>& bones,
                       std::vector<ItemGlowPoint>& out);

// The points an item's level puts on the wearer's bone `bone` (a few on the
// item's own bones). `c` is the caller's flicker; `timeMs` the game clock.
void weaponGlowPoints(int modelCode, int level, int bone, float c, double timeMs, const RandomSource& random,
                      std::vector<ItemGlowPoint>& out);

// The points on the bones of the item's own model.
void modelGlowPoints(int modelCode, double timeMs, bool safeZone, float c, const RandomSource& random,
                     std::vector<ItemGlowPoint>& out);

// What a full set of +10 or more throws off in one step; all zero: nothing.
struct FullSetSparkle {
    int32_t flare = 0;   // 1: one rising flare particle
    uint8_t trail = 0;   // one flare trail joint
    int32_t swirls = 0;  // swirling flare joints, 0 or 2
    uint8_t circle = 0;  // one circling flare joint
};

// One joint a weapon starts in a step, between two points of its bone.
struct WeaponJointRequest {
    int32_t kind = 0;
    int32_t subType = 0;
    V3 fromOffset;
    V3 toOffset;
    float width = 0;
    uint8_t ownerBound = 0;  // 1: the wearer owns the joint
};

// One particle a weapon sheds in a step.
struct WeaponParticleRequest {
    int32_t type = 0;
    int32_t subType = 0;
    V3 offset;
    uint8_t useYaw = 0;  // 1: the particle takes the wearer's heading
    V3 angle;            // degrees, without useYaw
    float scale = 1.0f;
};

// The sparks a weapon strikes in a step.
struct WeaponSparks {
    uint8_t on = 0;
    V3 offset;
    std::array<float, 4> angles{};  // pitch, degrees, one spark each
};

// The sparkle of a full set at `level` in the step `stepCount`.
FullSetSparkle fullSetSparkle(int level, int stepCount, const RandomSource& random);
void weaponJointRequests(int modelCode, double timeMs, std::vector<WeaponJointRequest>& out);
void weaponParticleRequests(int modelCode, const RandomSource& random, std::vector<WeaponParticleRequest>& out);
WeaponSparks weaponSparks(int modelCode, int action, int mapNumber, const RandomSource& random);
// A point on a shining object turned by its angles (degrees), from two
// random draws a and b: each coordinate lies 16..47 for draws of 0..32767.
V3 shinyOffset(V3 angles, int a, int b);

}  // namespace ovira::gfx
