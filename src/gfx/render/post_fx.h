// The post-processing choices of the world frame (antialiasing, bloom, heat
// distortion) as the shell hands them to the renderer, and the limits the
// renderer puts on them before building its targets.
#pragma once

#include <cstdint>

namespace ovira::gfx {

struct PostFxSettings {
    bool bloom = false;
    float intensity = 1.0f;  // bloom intensity, 0..4
    float radius = 1.0f;     // blur radius in source texels, 0.5..2
    int32_t quality = 1;     // 0 "baixa" (3 bloom levels), any other value "alta" (5)
    bool heat = false;       // heat distortion; only together with bloom
    int32_t samples = 0;     // antialiasing samples: 0, 2, 4 or 8

    // Bloom is on or more than one antialiasing sample is asked for.
    bool anyActive() const;

    // What the device can run: intensity into 0..4 and radius into 0.5..2 (a
    // NaN becomes the low end); samples down to 8, 4, 2 or 0, then halved
    // while above maxSamples (below 2 becomes 0); no heat without bloom.
    PostFxSettings clamped(int32_t maxSamples) const;

    // The screen weight of each bloom level: intensity / levels, 0 without levels.
    float bloomWeight(int32_t levels) const;

    friend bool operator==(const PostFxSettings&, const PostFxSettings&) = default;
};

}  // namespace ovira::gfx
