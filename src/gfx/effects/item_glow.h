// The glints that shine on items and their wearers every drawn frame: the
// points on the bones of a held item's own model, the points that an item's
// level puts on the hand that holds it, and the six limb points of a full
// armour set of +9 or more. Pure functions of the item's model code, its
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

}  // namespace ovira::gfx
