// A guild's emblem: 8 x 8 cells of 4-bit colour indices into one shared
// palette (index 0 clear), turned into an RGBA picture, and the small quad
// on the back of a member's cape that the renderer draws it on. Pure.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

using GuildMarkRgba = std::array<uint8_t, 4>;
using GuildMarkCells = std::array<uint8_t, 64>;

// The palette entry of the index's low four bits.
GuildMarkRgba guildMarkColor(int32_t index);
// Pixel i (row after row) is the colour of cell i.
std::array<uint8_t, 256> guildMarkImage(const GuildMarkCells& cells);

// Four world-space corners, then their texture coordinates (0, 1), (1, 1),
// (1, 0), (0, 0).
struct GuildMarkQuad {
    std::array<V3, 4> corners;
    std::array<std::array<float, 2>, 4> uv;
};
// On the cape's bone (its world matrix), turned by the draw's angles;
// cape model 781 carries it further along the bone.
GuildMarkQuad guildMarkQuad(const M4& bone, V3 anglesDeg, int32_t capeModel);

}  // namespace ovira::gfx
