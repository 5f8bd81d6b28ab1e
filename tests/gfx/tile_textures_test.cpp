// Terrain tile texture paths with their map-specific replacements, and the
// repair of missing tiles from the other data roots.
#include <gtest/gtest.h>

#include "data/data_roots.h"
#include "gfx/world/tile_textures.h"
#include "gfx/world/world.h"
#include "support/world_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using test::TempDir;

TEST(TileTextures, PathsAndReplacements) {
    struct Case {
        int map;
        const char* dir;
        int tile;
        const char* path;
    };
    // The folder is passed apart from the map number, so a row can pair map 47 with World99 and
    // still get that map's replacement. From tile 15 on, the number in the name is the tile less
    // 14: 98 gives ExtTile84. Index 99 is the first without a picture and gives an empty path, as
    // do 255 and -1. Map 64 next to 63 shows that the lava picture stays with its own maps.
    const Case cases[] = {
        {0, "World1", 0, "World1/TileGrass01.jpg"},
        {0, "World1", 5, "World1/TileWater01.jpg"},
        {0, "World1", 13, "World1/TileRock07.jpg"},
        {0, "World1", 14, "World1/AlphaTile01.tga"},
        {0, "World1", 15, "World1/ExtTile01.jpg"},
        {0, "World1", 98, "World1/ExtTile84.jpg"},
        {0, "World1", 99, ""},
        {0, "World1", 255, ""},
        {0, "World1", -1, ""},
        {51, "World52", 2, "World52/AlphaTileGround01.tga"},
        {51, "World52", 3, "World52/TileGround02.jpg"},
        {39, "World40", 3, "World40/AlphaTileGround02.tga"},
        {47, "World99", 4, "World99/AlphaTileGround03.tga"},
        {98, "World99", 4, "World99/AlphaTileGround03.tga"},
        {92, "World92", 9, "World92/AlphaTile01.tga"},
        {74, "World75", 10, "World75/AlphaTile01.tga"},
        {81, "World82", 12, "World82/AlphaTile01.tga"},
        {129, "World130", 5, "World129/TileWater01.jpg"},
        {128, "World129", 0, "World129/TileGrass01.jpg"},
        {85, "World83", 11, "Object64/song_lava1.jpg"},
        {63, "World64", 11, "Object64/song_lava1.jpg"},
        {64, "World65", 11, "World65/TileRock05.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfx::tileTexturePath(c.map, c.dir, c.tile), c.path) << c.map << " " << c.tile;
    }
    // The "-" stands in for an absent name, so a missing result fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(gfx::grassTileName(0).value_or("-"), "TileGrass01.tga");
    EXPECT_EQ(gfx::grassTileName(2).value_or("-"), "TileGrass03.tga");
    EXPECT_FALSE(gfx::grassTileName(3).has_value());
    EXPECT_FALSE(gfx::grassTileName(-1).has_value());
}

TEST(TileTextures, ExistenceLooksForEitherContainer) {
    TempDir root;
    // One byte is no decodable picture, yet it is enough here: the check asks only whether the
    // file is there. Tile 2 then fails for want of a file, tile 99 because it has no path at all.
    root.write("World1/TileGrass01.OZJ", std::vector<uint8_t>{1});
    root.write("World1/TileGrass02.OZT", std::vector<uint8_t>{1});
    const gfx::Assets assets(root.path().string(), nullptr);
    EXPECT_TRUE(gfx::tileTextureExists(assets, "World1", 0, 0));
    EXPECT_TRUE(gfx::tileTextureExists(assets, "World1", 1, 0));
    EXPECT_FALSE(gfx::tileTextureExists(assets, "World1", 2, 0));
    EXPECT_FALSE(gfx::tileTextureExists(assets, "World1", 99, 0));
}

// Layers of four cells, for the merge rules.
data::TerrainMap smallLayers(std::vector<uint8_t> layer1, std::vector<uint8_t> layer2) {
    // The two layers may differ in length, which lets a candidate run out of cells before the
    // target does.
    data::TerrainMap m;
    m.layer1 = std::move(layer1);
    m.layer2 = std::move(layer2);
    return m;
}

TEST(TileTextures, MergeTakesTheFirstUsableCandidateValue) {
    // Tiles 7 and 8 are missing; everything else exists.
    int asked = 0;
    auto missing = [&](int tile) {
        // Counts the calls that get through to the predicate, so an answer remembered by the merge
        // leaves it unchanged.
        ++asked;
        return tile == 7 || tile == 8;
    };
    data::TerrainMap target = smallLayers({7, 1, 7, 8}, {7, 120, 3, 7});
    const std::vector<data::TerrainMap> candidates = {
        smallLayers({7, 2, 8, 8}, {2}),          // cell 0 same tile; cell 2 missing too; layer 2 short
        smallLayers({255, 2, 4, 8}, {9, 9, 9, 9}),  // 255 is "no texture" and counts as usable
    };
    // The result counts replaced cells over both layers: cells 0 and 2 of layer 1 (7 to 255, 7 to
    // 4) and cells 0 and 3 of layer 2 (7 to 2, 7 to 9). Cell 1 keeps its 1 although both
    // candidates offer 2, because only missing tiles are replaced. The 120 in layer 2 stays too,
    // and is not among the tiles asked about.
    EXPECT_EQ(gfx::mergeMissingTiles(target, candidates, missing), 4);
    EXPECT_EQ(target.layer1, (std::vector<uint8_t>{255, 1, 4, 8}));  // cell 3: 8 everywhere, stays
    EXPECT_EQ(target.layer2, (std::vector<uint8_t>{2, 120, 3, 9}));
    // One question per tile index: 7, 1, 8, 255 is never asked, 4, 2, 3, 9.
    EXPECT_EQ(asked, 7);

    // With no candidates a missing tile keeps its value and counts as no change. This runs after
    // the check of the counter, which the predicate shares between both merges.
    data::TerrainMap none = smallLayers({7}, {7});
    EXPECT_EQ(gfx::mergeMissingTiles(none, {}, missing), 0);
    EXPECT_EQ(none.layer1[0], 7);
}

// Two data roots holding the same map, which differ in the tile painted at cell 0.
struct TileRepair : ::testing::Test {
    TempDir first, second;

    // The first root's map paints tile 7 (missing everywhere) at cell 0 and
    // tile 0 (present) elsewhere; the second root's map has tile 3 there.
    void writeRoots(uint8_t secondTile) {
        test::WorldFolder a;
        a.layers = test::fullLayers(0);
        a.layers.layer1[0] = 7;
        a.tiles = {{0, {1, 2, 3, 255}}, {3, {1, 2, 3, 255}}};
        test::writeWorldFolder(first, a);
        test::WorldFolder b;
        b.layers = test::fullLayers(0);
        b.layers.layer1[0] = secondTile;
        // Cleared so that the tile pictures come from the first root alone; the second contributes
        // its map layers.
        b.tiles = {};
        test::writeWorldFolder(second, b);
    }
    // Roots are joined by a semicolon, the first one leading: its map is loaded and the second
    // only offers substitutes. Each call builds a new object, so it reads the folders as last
    // written.
    gfx::Assets both() const { return gfx::Assets(first.path().string() + ";" + second.path().string(), nullptr); }
};

TEST_F(TileRepair, MissingTileComesFromTheOtherRoot) {
    writeRoots(3);
    data::World world;
    // Loading runs the repair by itself; no separate call is needed to turn the 7 into 3.
    ASSERT_TRUE(data::loadWorld(both(), 0, world));
    EXPECT_EQ(world.terrain.layers.layer1[0], 3);

    // With a single root there is nowhere to take a substitute from, and loading still succeeds
    // with the 7 left in place.
    data::World alone;
    ASSERT_TRUE(data::loadWorld(gfx::Assets(first.path().string(), nullptr), 0, alone));
    EXPECT_EQ(alone.terrain.layers.layer1[0], 7);
}

TEST_F(TileRepair, SameMissingTileEverywhereStays) {
    writeRoots(7);
    // Built in memory and handed straight to the repair, so the returned count can be checked,
    // which loading does not give.
    data::TerrainMap target = test::fullLayers(0);
    target.layer1[0] = 7;
    EXPECT_EQ(gfx::substituteFromOtherRoots(both(), 0, target), 0);
    EXPECT_EQ(target.layer1[0], 7);
    // The sea maps are never repaired.
    writeRoots(3);
    EXPECT_EQ(gfx::substituteFromOtherRoots(both(), 24, target), 0);
}

}  // namespace
