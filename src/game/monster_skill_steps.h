// The timed steps of a monster skill as the game keeps them between the
// server's announcement and their due time, the geometry of one use they
// fire from, and the short-lived models some steps leave on the ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/monster_effects.h"
#include "gfx/math/math3d.h"

namespace ovira::client {

// At most this many timed models at once; points past it are dropped.
inline constexpr size_t kMskillModelMax = 64;

// Where one use of a monster skill happens.
struct MskillGeometry {
    gfx::V3 caster;
    gfx::V3 target;
    bool targetKnown = false;  // the target was there and alive
    gfx::V3 aim;               // centre of the aimed tile
    float facing = 0;          // degrees
    int32_t extraByte = 255;   // area shape; 255 when not given
    int32_t extraValue1 = 0;   // cone angle
    int32_t extraValue2 = 0;   // area size in tiles

    // The points an anchor of the script names for this use.
    std::vector<gfx::V3> anchorPoints(int32_t anchor, int32_t count) const;
};

// One timed step of a monster skill, copied from its script step.
struct MskillPending {
    double due = 0;  // stepClock seconds
    int32_t kind = 0;  // 0 effect, 1 joint, 2 skill calls, 3 timed model, 4 sound, 5 sparks
    int32_t type = 0;  // effect, joint type or skill code
    int32_t subType = 0;
    int32_t anchor = 0;
    int32_t secondAnchor = 0;
    int32_t count = 1;
    float value = 0;   // handed to the joint
    std::string text;  // sound or model file
    float size = 1.0f;
    int32_t life = 0;  // steps of a timed model
    float height = 0;
    uint8_t flag = 0;  // the timed model's, for its drawing
    uint32_t casterId = 0;
    uint32_t targetId = 0;  // 0 none
    MskillGeometry geometry;
    int32_t key = 0;
};

// A model shown on the ground for some steps by a monster skill.
struct MskillModel {
    std::string file;
    float x = 0, y = 0, z = 0;
    float facing = 0;
    float scale = 1.0f;
    int32_t life = 0;
    int32_t age = 0;
    uint8_t flag = 0;
};

// The pending record of a script step at its due time.
MskillPending pendingFromStep(const FxStep& step, double due);

}  // namespace ovira::client
