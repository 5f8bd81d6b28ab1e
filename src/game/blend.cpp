#include "game/blend.h"

#include <cmath>

namespace ovira::client {

namespace {

// Farther than this between two steps is a jump, not a movement.
constexpr float kMaxBlendDistanceSq = 200.0f * 200.0f;
// More keys than this between two steps is a cut, not an animation.
constexpr float kMaxFrameBlend = 4.0f;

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

float lerpAnimFrame(float a, float b, float t, int count) {
    if (a <= b && b - a <= kMaxFrameBlend) return a + (b - a) * t;
    const float keys = static_cast<float>(count);
    if (a > b && count > 0 && a < keys && b + keys - a <= kMaxFrameBlend) {
        const float v = a + (b + keys - a) * t;
        return v >= keys ? v - keys : v;
    }
    return b;
}

}  // namespace ovira::client
