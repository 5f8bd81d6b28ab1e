// Which trail effect a swung weapon leaves, by the item model in each hand,
// and the sub-frames at which a fast weapon trail is sampled between two
// animation steps.
#pragma once

#include <array>
#include <cstdint>

namespace ovira::gfx {

// The trail effect of the first (right-hand) weapon model; -1 none.
int32_t rightTrailEffect(int32_t weaponModel);
// The trail effect of the second (left-hand) weapon model; -1 none.
int32_t leftTrailEffect(int32_t weaponModel);

// frame - speed + k x speed / 10 for k = 0..9: ten points that fill the
// stretch the last animation step covered.
std::array<float, 10> subFrames(float frame, float speed);

}  // namespace ovira::gfx
