#include "game/blend.h"

#include <cmath>

namespace ovira::client {

namespace {

// Farther than this between two steps is a jump, not a movement.
constexpr float kMaxBlendDistanceSq = 200.0f * 200.0f;

}  // namespace

float lerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * t;
}

float lerpFloat(float a, float b, float t) { return a + (b - a) * t; }

PoseSample blendPose(const PoseSample& prev, const PoseSample& cur, float t) {
    const gfx::V3 step = cur.position - prev.position;
    if (!prev.valid || gfx::dot(step, step) > kMaxBlendDistanceSq) return cur;
    PoseSample out = cur;
    out.position = prev.position + step * t;
    out.angle = lerpAngle(prev.angle, cur.angle, t);
    return out;
}

}  // namespace ovira::client
