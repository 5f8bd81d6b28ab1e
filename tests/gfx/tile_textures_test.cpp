#include "gfx/world/tile_textures.h"

#include <gtest/gtest.h>

namespace {

TEST(TileTextures, PathsByIndexAndMap) {
    using ovira::gfx::tileTexturePath;
    struct Case {
        int map;
        const char* dir;
        int tile;
        const char* path;
    };
    const Case cases[] = {
        {0, "World1", 0, "World1/TileGrass01.jpg"},
        {0, "World1", 14, "World1/AlphaTile01.tga"},
        {0, "World1", 15, "World1/ExtTile01.jpg"},
        {0, "World1", 98, "World1/ExtTile84.jpg"},
        {0, "World1", 99, ""},
        {0, "World1", -1, ""},
        {51, "World52", 2, "World52/AlphaTileGround01.tga"},
        {51, "World52", 3, "World52/TileGround02.jpg"},
        {39, "World40", 3, "World40/AlphaTileGround02.tga"},
        {98, "World99", 4, "World99/AlphaTileGround03.tga"},
        {92, "World92", 9, "World92/AlphaTile01.tga"},
        {74, "World75", 10, "World75/AlphaTile01.tga"},
        {129, "World130", 5, "World129/TileWater01.jpg"},
        {85, "World83", 11, "Object64/song_lava1.jpg"},
        {80, "World81", 12, "World81/AlphaTile01.tga"},
        {1, "World2", 12, "World2/TileRock06.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(tileTexturePath(c.map, c.dir, c.tile), c.path) << c.map << " " << c.tile;
}

}  // namespace
