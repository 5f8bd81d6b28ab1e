/*
 * Packs float colour channels into one 32-bit word, each clamped and rounded to a byte before it
 * is shifted into place.
 */
#include "game/colours.h"

#include <algorithm>
#include <cmath>

namespace ovira::client {

namespace {

uint32_t channel(float value) {
    // Unclamped, a red of 1.2 would become 306 and spill into green.
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint32_t>(std::round(clamped * 255.0f));
}

}  // namespace

uint32_t packColor(float red, float green, float blue) { return packColor(red, green, blue, 1.0f); }

uint32_t packColor(float red, float green, float blue, float alpha) {
    return channel(red) | (channel(green) << 8) | (channel(blue) << 16) | (channel(alpha) << 24);
}

const uint32_t kItemNameGold = packColor(1.0f, 0.8f, 0.1f);

}  // namespace ovira::client
