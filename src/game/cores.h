// Packed RGBA colours of labels and item names.
#pragma once

#include <cstdint>

namespace ovira::client {

// Opaque colour, red in the low byte; channels clamped to 0..1, scaled by 255
// and rounded half away from zero.
uint32_t packColor(float red, float green, float blue);

// Gold of item names, computed once at start.
extern const uint32_t kItemNameGold;

}  // namespace ovira::client
