// The guild emblem on a cape: the palette, the picture of an emblem and the
// quad it is drawn on.
#include <gtest/gtest.h>

#include "gfx/world/cape_emblem.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira;
using gfx::GuildMarkRgba;
using gfx::V3;

TEST(CapeEmblem, PaletteAndPicture) {
    struct Case {
        int32_t index;
        GuildMarkRgba colour;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},        {1, {0, 0, 0, 255}},      {3, {255, 255, 255, 255}},    {5, {255, 128, 0, 255}},
        {11, {0, 128, 255, 255}}, {15, {255, 0, 128, 255}}, {0x13, {255, 255, 255, 255}},  // only the low four bits
                                                                                           // count
        {0x10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(gfx::guildMarkColor(c.index), c.colour) << c.index;

    gfx::GuildMarkCells cells{};
    EXPECT_EQ(gfx::guildMarkImage(cells), (std::array<uint8_t, 256>{}));  // all clear
    cells[0] = 4;
    cells[9] = 0x18;  // row 1, column 1: green
    const std::array<uint8_t, 256> image = gfx::guildMarkImage(cells);
    EXPECT_EQ((GuildMarkRgba{image[0], image[1], image[2], image[3]}), (GuildMarkRgba{255, 0, 0, 255}));
    EXPECT_EQ((GuildMarkRgba{image[36], image[37], image[38], image[39]}), (GuildMarkRgba{0, 255, 0, 255}));
    EXPECT_EQ(image[4 * 63 + 3], 0);
}

TEST(CapeEmblem, QuadOnTheCapeBone) {
    // With no turn the quad's local frame is the rotation (80, 45, 135).
    const gfx::M4 bone = gfx::translation({100, 200, 300});
    const gfx::GuildMarkQuad quad = gfx::guildMarkQuad(bone, {0, 0, 0}, 765);
    gfx::M4 local = gfx::anglesToMatrix({80, 45, 135});
    local[12] = 20;
    local[13] = -5;
    local[14] = -10;
    const V3 corners[4] = {{-5, -5, -7}, {5, 5, -7}, {5, 5, 7}, {-5, -5, 7}};
    for (size_t i = 0; i < 4; ++i) {
        test::expectNear(quad.corners[i], gfx::transformPoint(local, corners[i]) + V3{100, 200, 300});
    }
    EXPECT_EQ(quad.uv[0], (std::array<float, 2>{0, 1}));
    EXPECT_EQ(quad.uv[2], (std::array<float, 2>{1, 0}));
    // The 781 cape carries it 8 further along the bone's z axis.
    const gfx::GuildMarkQuad back = gfx::guildMarkQuad(bone, {0, 0, 0}, 781);
    for (size_t i = 0; i < 4; ++i) test::expectNear(back.corners[i] - quad.corners[i], {0, 0, -8});
    // The draw's turn about z turns the quad with it.
    const gfx::GuildMarkQuad turned = gfx::guildMarkQuad(gfx::M4{}, {0, 0, 90}, 765);
    const gfx::GuildMarkQuad straight = gfx::guildMarkQuad(gfx::M4{}, {0, 0, 0}, 765);
    EXPECT_GT(gfx::length(turned.corners[0] - straight.corners[0]), 1.0f);
}

}  // namespace
