// Packed RGBA colours of labels, item names and chat lines: red in the
// lowest byte, then green, blue, and alpha in the highest byte.
#pragma once

#include <cstdint>

namespace ovira::client {

// Opaque colour, red in the low byte; channels clamped to 0..1, scaled by 255
// and rounded half away from zero.
uint32_t packColor(float red, float green, float blue);
// The same with its alpha channel.
uint32_t packColor(float red, float green, float blue, float alpha);

// One colour word from its four 8-bit components.
constexpr uint32_t rgbaWord(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16) | (uint32_t{alpha} << 24);
}

// Gold of item names, computed once at start.
extern const uint32_t kItemNameGold;

}  // namespace ovira::client
