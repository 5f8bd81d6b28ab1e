// Drawing between two game steps: angles, values and poses blended from
// the previous step's snapshot to the current state by the step fraction.
#pragma once

#include "gfx/math/math3d.h"

namespace ovira::client {

// A place and a heading as a step left it; valid when it can be blended
// from (taken on the current map).
struct PoseSample {
    gfx::V3 position;
    float angle = 0;  // degrees
    bool valid = true;
};

// Along the shorter arc: a 350 -> 10 blend passes through 0, not 180.
float lerpAngle(float a, float b, float t);
float lerpFloat(float a, float b, float t);
// The current pose, unless the previous one is valid and at most 200 units
// away: a teleport or a respawn shows the new pose at once.
PoseSample blendPose(const PoseSample& prev, const PoseSample& cur, float t);
// An animation frame between two steps: forwards by at most 4 keys, or
// across the wrap of a `count`-key loop by at most 4; any other change is a
// new pose and shows `b` at once.
float lerpAnimFrame(float a, float b, float t, int count);

}  // namespace ovira::client
