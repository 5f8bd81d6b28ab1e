#include "gfx/render/post_fx.h"

#include <cmath>

namespace ovira::gfx {

namespace {

// NaN takes the low end; the comparisons below would let it through.
float clampOrLow(float value, float low, float high) {
    if (std::isnan(value) || value < low) return low;
    return value > high ? high : value;
}

}  // namespace

bool PostFxSettings::anyActive() const { return bloom || samples > 1; }

PostFxSettings PostFxSettings::clamped(int32_t maxSamples) const {
    PostFxSettings out = *this;
    out.intensity = clampOrLow(intensity, 0.0f, 4.0f);
    out.radius = clampOrLow(radius, 0.5f, 2.0f);
    out.samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    while (out.samples > maxSamples && out.samples > 0) out.samples /= 2;
    if (out.samples < 2) out.samples = 0;
    if (!bloom) out.heat = false;
    return out;
}

float PostFxSettings::bloomWeight(int32_t levels) const {
    return levels > 0 ? intensity / static_cast<float>(levels) : 0.0f;
}

}  // namespace ovira::gfx
