// The blood of hits and deaths: drops that fly off a struck body and fall
// (the game's 3000 slots), and the stains and other marks that stay on the
// ground for a while (its 100 marks). The game's step advances both; the
// scene filling turns drops into sprites and stains into ground decals.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/effect_pools.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"
#include "gfx/scene/scene_frame.h"
#include "gfx/scene/sprite_draw.h"

namespace ovira::gfx {

inline constexpr size_t kBloodDrops = 3000;
inline constexpr size_t kGroundMarkSlots = 100;

// Ground mark types: a stain that spreads, a stain, and a mark that shrinks.
inline constexpr int32_t kSpreadingStain = 1507;
inline constexpr int32_t kBloodStain = 1508;
inline constexpr int32_t kFadingMark = 1542;
inline constexpr int32_t kShrinkingMark = 7;

struct BloodDrop {
    bool live = false;
    V3 pos;
    float spin = 0;  // degrees
    V3 angle;        // degrees
    float scale = 1.0f;
    int32_t life = 0;   // steps left
    int32_t frame = 0;  // sprite cell 0..3
    V3 velocity;
};

class BloodList : public SlotPool<BloodDrop, kBloodDrops> {
public:
    // A drop at pos thrown in the direction of angle; false when every slot
    // is live.
    bool spawn(V3 pos, V3 angle, const RandomSource& random);
    void tick();
    void collectSprites(std::vector<SpriteDraw>& out) const;
};

struct GroundMark {
    bool live = false;
    int32_t type = 0;
    float size = 0;
    V3 pos;
    float rotation = 0;  // degrees
    float light[3] = {1, 1, 1};
    float alpha = 1.0f;
    int32_t life = 0;
};

// The terrain light at a point; an empty one leaves a stain's light as it is.
using GroundLightFn = std::function<V3(float x, float y)>;

class GroundMarks : public SlotPool<GroundMark, kGroundMarkSlots> {
public:
    // Fills the first free mark. With all marks live the weakest (least life
    // left, the first on ties) is freed instead and false returned, so the
    // next mark fits.
    bool add(int32_t type, V3 pos, float rotation, const float* light, float size, const RandomSource& random);
    // Two spreading stains near a dead body; pointAt turns a ground offset
    // into a point near the body. How many were added.
    int addDeathBlood(const std::function<V3(V3 offset)>& pointAt, const float* light, const RandomSource& random);
    void tick(const GroundLightFn& lightAt);
    // The two stain types are drawn; the other marks are not.
    void appendDecals(std::vector<DecalDraw>& out) const;
};

}  // namespace ovira::gfx
