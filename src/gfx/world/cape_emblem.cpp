/*
 * Turns a guild's emblem cells into pixels through a fixed palette and, independently, places the
 * quad that carries the picture on the cape's bone.
 */
#include "gfx/world/cape_emblem.h"

namespace ovira::gfx {

// The mask keeps the lookup inside the table for every input: 17 gives entry 1 and -1 gives entry
// 15.
GuildMarkRgba guildMarkColor(int32_t index) {
    static constexpr GuildMarkRgba kPalette[16] = {
        {0, 0, 0, 0},     {0, 0, 0, 255},     {128, 128, 128, 255}, {255, 255, 255, 255},
        {255, 0, 0, 255}, {255, 128, 0, 255}, {255, 255, 0, 255},   {128, 255, 0, 255},
        {0, 255, 0, 255}, {0, 255, 128, 255}, {0, 255, 255, 255},   {0, 128, 255, 255},
        {0, 0, 255, 255}, {128, 0, 255, 255}, {255, 0, 255, 255},   {255, 0, 128, 255},
    };
    return kPalette[index & 0x0F];
}

std::array<uint8_t, 256> guildMarkImage(const GuildMarkCells& cells) {
    std::array<uint8_t, 256> rgba{};
    for (size_t i = 0; i < cells.size(); ++i) {
        const GuildMarkRgba colour = guildMarkColor(cells[i]);
        for (size_t k = 0; k < 4; ++k) rgba[i * 4 + k] = colour[k];
    }
    return rgba;
}

GuildMarkQuad guildMarkQuad(const M4& bone, V3 angles, int32_t capeModel) {
    M4 local = anglesToMatrix({angles.x + 80.0f, angles.y + 45.0f, angles.z + 135.0f});
    // Elements 12 to 14 hold the offset and are set after the rotation has filled the matrix.
    local[12] = 20.0f;
    local[13] = -5.0f;
    local[14] = capeModel == 781 ? -18.0f : -10.0f;
    const M4 m = multiply(bone, local);
    // The quad runs diagonally in x and y, about 14.1 wide by 14 high, so the emblem stays nearly
    // square.
    static constexpr V3 kCorners[4] = {{-5, -5, -7}, {5, 5, -7}, {5, 5, 7}, {-5, -5, 7}};
    GuildMarkQuad quad;
    for (size_t i = 0; i < 4; ++i) quad.corners[i] = transformPoint(m, kCorners[i]);
    quad.uv = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    return quad;
}

}  // namespace ovira::gfx
