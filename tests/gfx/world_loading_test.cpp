// Loading a map folder into a World: folder numbering, file names and their
// scrambled-first choice, the parts that may be missing or broken, the row
// variation and the placed objects with their matrices and light; and the
// naming rules of skins, model folders and mesh flags.
#include <gtest/gtest.h>

#include <cmath>

#include "data/data_roots.h"
#include "gfx/world/world.h"
#include "support/world_writer.h"
#include "support/terrain_writer.h"
#include "support/gfx_checks.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using gfx::V3;
using test::TempDir;
using test::WorldFolder;

// Builds one placed object from the values a test cares about. The defaults, scale 1 and zero
// angles, leave a model unscaled and unturned, and the z angle is the heading in degrees.
data::TerrainObject objectAt(int type, V3 position, float scale = 1.0f, V3 angles = {}) {
    data::TerrainObject o;
    o.type = type;
    o.position = {position.x, position.y, position.z};
    o.angle = {angles.x, angles.y, angles.z};
    o.scale = scale;
    return o;
}

// The usual folder is the map number plus one, as 0 gives 1 and 30 gives 31. The table pins the
// departures from that rule, where several maps share one folder.
TEST(WorldNames, FolderNumbers) {
    struct Case {
        int map, folder;
    };
    // Maps 11, 12, 17 and 52 all end at folder 12, so a map number cannot be recovered from its
    // folder. Neighbours can meet too: 91 follows the plus-one rule to 92, and 92 keeps its own
    // number.
    const Case cases[] = {{0, 1},    {2, 3},     {11, 12},   {12, 12},   {17, 12},   {52, 12},  {18, 19},
                          {23, 19},  {53, 19},   {97, 19},   {24, 25},   {29, 25},   {36, 25},  {32, 10},
                          {45, 99},  {50, 99},   {98, 99},   {99, 99},   {82, 83},   {90, 83},  {92, 92},
                          {96, 96},  {101, 101}, {111, 111}, {102, 103}, {106, 103}, {123, 124}, {127, 124},
                          {30, 31},  {91, 92},   {100, 101}, {128, 129}};
    for (const Case& c : cases) EXPECT_EQ(data::worldFolderNumber(c.map), c.folder) << c.map;
}

// The base name carries the folder number, not the map number, so map 52 yields EncTerrain12. The
// flag puts a 2 straight after the base, turning EncTerrain31 into EncTerrain312. Map 0 ignores
// the flag for both files, so asking for the variant there still gives the ordinary names.
TEST(WorldNames, TerrainAndLightFileNames) {
    EXPECT_EQ(data::encTerrainBase(2), "EncTerrainTest3");
    EXPECT_EQ(data::encTerrainBase(0), "EncTerrain1");
    EXPECT_EQ(data::encTerrainBase(52), "EncTerrain12");
    EXPECT_EQ(data::attFileName(30, true), "EncTerrain312.att");
    EXPECT_EQ(data::attFileName(30, false), "EncTerrain31.att");
    EXPECT_EQ(data::attFileName(0, true), "EncTerrain1.att");
    EXPECT_EQ(data::lightMapName(30, true), "TerrainLight2.jpg");
    EXPECT_EQ(data::lightMapName(30, false), "TerrainLight.jpg");
    EXPECT_EQ(data::lightMapName(0, true), "TerrainLight.jpg");
}

// An empty string is the answer for a combination that has no skin texture, including a negative
// index. modelFolder returns its second argument when the number belongs to none of the fixed
// folders, as 927 does right after 926 has given Skill.
TEST(WorldNames, SkinsModelFoldersAndMeshFlags) {
    EXPECT_EQ(gfx::playerSkinTexture(2, 0), "Player/skin_barbarian_01.jpg");
    EXPECT_EQ(gfx::playerSkinTexture(3, 0), "Player/level_man022.jpg");
    EXPECT_EQ(gfx::playerSkinTexture(2, 9), "Player/hair_r.jpg");
    EXPECT_EQ(gfx::playerSkinTexture(3, 8), "Player/hair_r.jpg");
    EXPECT_EQ(gfx::playerSkinTexture(2, 7), "");
    EXPECT_EQ(gfx::playerSkinTexture(3, 6), "");
    EXPECT_EQ(gfx::playerSkinTexture(3, 9), "");
    EXPECT_EQ(gfx::playerSkinTexture(1, 0), "");
    EXPECT_EQ(gfx::playerSkinTexture(2, -1), "");

    EXPECT_EQ(gfx::modelFolder(921, "X"), "Item");
    EXPECT_EQ(gfx::modelFolder(926, "X"), "Skill");
    EXPECT_EQ(gfx::modelFolder(950, "X"), "NPC");
    EXPECT_EQ(gfx::modelFolder(1075, "X"), "Monster");
    EXPECT_EQ(gfx::modelFolder(927, "X"), "X");

    struct Case {
        const char* name;
        uint32_t flags;
    };
    // The letters after the underscore each set one bit: N is 0x1000000 and S is 0x10000, so SN
    // gives 0x1010000. Bits are combined, not added, so six N's equal one. A single unknown
    // character voids the whole suffix, which is why RX gives 0 although R is valid, and b_R fails
    // the same way. The extension may be absent.
    const Case cases[] = {{"stone_RH.jpg", 0x101},    {"stone_RX.jpg", 0},  {"a_b_R.jpg", 0},
                          {"wall.jpg", 0},            {"wall_.jpg", 0},     {"x_NNNNNN.jpg", 0x1000000},
                          {"rock_SN.tga", 0x1010000}, {"rock_RHSN", 0x1010101}};
    for (const Case& c : cases) EXPECT_EQ(gfx::meshFlagsFromTextureName(c.name), c.flags) << c.name;
}

// Describes a complete folder in memory; nothing is on disk until a test calls writeWorldFolder.
// Tests therefore change the description first, then write it, and add extra or damaged files to
// root afterwards. GoogleTest builds a new fixture for each test, so these changes do not leak.
struct WorldLoading : ::testing::Test {
    TempDir root;
    WorldFolder folder;

    void SetUp() override {
        folder.layers = test::fullLayers(0);
        // Even cells get tile 3 and odd ones stay 0, so a test can tell this layer from a uniform
        // one and notice a shift by a single cell.
        for (size_t i = 0; i < folder.layers.layer1.size(); i += 2) folder.layers.layer1[i] = 3;
        folder.attributes.assign(256 * 256, 0);
        // A height byte counts 1.5 units, so 20 becomes the ground height of 30 that the full load
        // expects.
        folder.heights.assign(256 * 256, 20);
        folder.lightSide = 2;
        folder.lightRgba.assign(2 * 2 * 4, 255);
        folder.objects.objects = {objectAt(5, {1000, 2000, 0}), objectAt(7, {3050, 4050, 10}, 2.0f)};
        folder.tiles = {{0, {200, 0, 0, 255}}, {3, {0, 0, 200, 255}}};
    }

    // Each call makes a new Assets over the same root, so two loads in one test share the files on
    // disk but no Assets object.
    gfx::Assets assets() const { return gfx::Assets(root.path().string(), nullptr); }
};

TEST_F(WorldLoading, SyntheticWorldOneLoadsWithEveryPart) {
    test::writeWorldFolder(root, folder);
    data::World world;
    // Starts with text in it so that the check below proves a successful load clears the caller's
    // string.
    std::string error = "stale";
    ASSERT_TRUE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(world.map, 0);
    EXPECT_EQ(world.dir, "World1");
    EXPECT_EQ(world.terrain.mapNumber, 0);
    EXPECT_EQ(world.terrain.layers.layer1[0], 3);
    EXPECT_EQ(world.terrain.layers.layer1[1], 0);
    EXPECT_EQ(world.terrain.attributes.cells.size(), 65536u);
    EXPECT_EQ(world.objects.objects.size(), 2u);
    // Must stop the test on failure, because the next line indexes the second element.
    ASSERT_EQ(world.placed.size(), 2u);
    EXPECT_EQ(world.placed[1].type, 7);
    EXPECT_TRUE(world.terrain.heightsLoaded);
    EXPECT_FLOAT_EQ(world.terrain.heightAt(5000, 5000), 30.0f);
    EXPECT_TRUE(world.terrain.lightUsable());
    // The first values of the rows' grass offsets.
    ASSERT_EQ(world.terrain.variation.size(), 256u);
    // Multiples of a quarter are exact in a float, so plain equality works. The sequence is
    // expected to be identical on every load.
    const float firstFive[] = {0.25f, 0.75f, 0.5f, 0.0f, 0.25f};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(world.terrain.variation[i], firstFive[i]) << i;
}

// Absent optional parts are not errors: the load succeeds and the message stays empty, unlike a
// part that is present but damaged. Callers have to look at each part, for example heightsLoaded,
// or mapNumber still at -1 for the objects.
TEST_F(WorldLoading, MissingPartsLeaveThemEmpty) {
    folder.attributes.clear();
    folder.heights.clear();
    folder.lightSide = 0;
    folder.writeObjects = false;
    test::writeWorldFolder(root, folder);
    data::World world;
    std::string error;
    ASSERT_TRUE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(world.terrain.attributes.cells.empty());
    EXPECT_FALSE(world.terrain.heightsLoaded);
    EXPECT_EQ(world.terrain.heightAt(100, 100), 0.0f);
    EXPECT_FALSE(world.terrain.lightUsable());
    EXPECT_TRUE(world.placed.empty());
    EXPECT_EQ(world.objects.mapNumber, -1);
}

TEST_F(WorldLoading, PlainTerrainMapIsReadAsPlain) {
    // With no scrambled files in the folder, the loader has to fall back to the plain names and
    // still deliver the same layers, attributes and objects.
    folder.scrambled = false;
    test::writeWorldFolder(root, folder);
    data::World world;
    ASSERT_TRUE(data::loadWorld(assets(), 0, world));
    EXPECT_EQ(world.terrain.layers.layer1[0], 3);
    EXPECT_EQ(world.placed.size(), 2u);
    EXPECT_EQ(world.terrain.attributes.cells.size(), 65536u);
}

TEST_F(WorldLoading, ScrambledFileWinsOverThePlainOne) {
    test::writeWorldFolder(root, folder);
    // A plain map of other tiles beside the scrambled one.
    root.write("World1/Terrain.map", std::vector<uint8_t>(1 + 3 * 65536, 9));
    data::World world;
    ASSERT_TRUE(data::loadWorld(assets(), 0, world));
    EXPECT_EQ(world.terrain.layers.layer1[0], 3);
}

// Damage in an optional part costs only that part. loadWorld still returns true, so the error text
// is the sole sign that something was dropped.
TEST_F(WorldLoading, BrokenObjectAndAttributeFilesAreReportedAndSkipped) {
    test::writeWorldFolder(root, folder);
    root.write("World1/EncTerrain1.obj", std::vector<uint8_t>{1});
    data::World world;
    std::string error;
    ASSERT_TRUE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "World1 obj: obj: truncated header");
    EXPECT_TRUE(world.placed.empty());
    EXPECT_TRUE(world.objects.objects.empty());

    root.write("World1/EncTerrain1.att", std::vector<uint8_t>{1, 2, 3});
    // Reuses the world and the string of the first load. The attributes read then must be gone
    // now, and the obj message must appear once, which shows that both are reset instead of added
    // to. Messages are joined with a semicolon, attributes before objects.
    ASSERT_TRUE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "World1 att: att: size is not 0x10004 / 0x20004; World1 obj: obj: truncated header");
    EXPECT_TRUE(world.terrain.attributes.cells.empty());
}

// The terrain map is the one part a world cannot do without, so here the result is false. The two
// messages separate a folder without a map from a map that is too short.
TEST_F(WorldLoading, MissingOrBrokenTerrainMapFails) {
    data::World world;
    std::string error;
    EXPECT_FALSE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "no terrain map for World1");

    // A plain map takes 1 + 3 x 65536 = 196609 bytes, so 100 bytes end far too early.
    root.write("World1/Terrain.map", std::vector<uint8_t>(100, 0));
    EXPECT_FALSE(data::loadWorld(assets(), 0, world, &error));
    EXPECT_EQ(error, "World1 map: map: truncated");
}

TEST_F(WorldLoading, SharedFoldersAndTheTestBaseName) {
    struct Case {
        int map;
        const char* dir;
        const char* base;
    };
    const Case cases[] = {{12, "World12", "EncTerrain12"}, {52, "World12", "EncTerrain12"},
                          {2, "World3", "EncTerrainTest3"}};
    for (const Case& c : cases) {
        // Maps 12 and 52 use the same folder name, so each case gets a root of its own; otherwise
        // the second could pass on files left by the first.
        TempDir fresh;
        folder.dir = c.dir;
        folder.encBase = c.base;
        test::writeWorldFolder(fresh, folder);
        data::World world;
        ASSERT_TRUE(data::loadWorld(gfx::Assets(fresh.path().string(), nullptr), c.map, world)) << c.map;
        EXPECT_EQ(world.dir, c.dir);
        EXPECT_EQ(world.placed.size(), 2u) << c.map;
    }
}

// The last argument of loadWorld selects the variant files. The ordinary attributes are all 1 and
// the variant's all 0x40, so the first cell tells which file was read.
TEST_F(WorldLoading, SiegeVariantReadsItsOwnAttributeAndLightFiles) {
    folder.map = 30;
    folder.dir = "World31";
    folder.encBase = "EncTerrain31";
    folder.attributes.assign(256 * 256, 1);
    folder.lightSide = 0;
    test::writeWorldFolder(root, folder);
    // The siege files: raised ground everywhere and a 4 x 4 light map.
    root.write("World31/EncTerrain312.att", test::writeScrambledAtt(30, std::vector<uint8_t>(256 * 256, 0x40), false));
    // The loader asks for TerrainLight2.jpg, yet the picture is stored with the OZT ending; the
    // width of 4 checked below shows that it is found anyway.
    root.write("World31/TerrainLight2.OZT", test::solidOzt(4, {10, 20, 30, 255}));

    data::World world;
    ASSERT_TRUE(data::loadWorld(assets(), 30, world, nullptr, true));
    EXPECT_EQ(world.terrain.attributes.cells[0], 0x40);
    EXPECT_EQ(world.terrain.light.width, 4);
    // Loads into the same world again. The ordinary files include no light map, so the 4 x 4 one
    // from the previous load must not survive.
    ASSERT_TRUE(data::loadWorld(assets(), 30, world, nullptr, false));
    EXPECT_EQ(world.terrain.attributes.cells[0], 1);
    EXPECT_FALSE(world.terrain.lightUsable());
}

// A scale of zero or less is drawn as 1, so neither the 0 nor the -3 collapses or mirrors its
// model, while 2 is kept.
TEST(PlacedObjects, MatrixHeadingAndScaleBelowZero) {
    data::TerrainObjects objects;
    objects.objects = {objectAt(1, {100, 200, 300}, 0.0f, {0, 0, 90}), objectAt(2, {0, 0, 0}, -3.0f),
                       objectAt(3, {0, 0, 0}, 2.0f)};
    const std::vector<gfx::Placed> placed = gfx::buildPlaced(objects, data::Terrain{});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].heading, 90.0f);
    // A quarter turn about z: x goes to y; scale 1.
    test::expectNear(gfx::transformPoint(placed[0].model, {1, 0, 0}), {100, 201, 300});
    test::expectNear(gfx::transformPoint(placed[1].model, {1, 0, 0}), {1, 0, 0});
    test::expectNear(gfx::transformPoint(placed[2].model, {1, 0, 0}), {2, 0, 0});
    // Neither a full map nor a light map: white.
    test::expectNear(placed[0].light, {1, 1, 1});
}

TEST(PlacedObjects, BilinearTerrainLightUpToCell254) {
    // Flat ground: the cell light is the light-map texel. Column 254 red
    // 100, column 255 red 200; green 50 everywhere.
    data::Terrain terrain = test::fullTerrain(0);
    terrain.light.width = terrain.light.height = 256;
    terrain.light.rgba.assign(256 * 256 * 4, 255);
    for (size_t i = 0; i < 256 * 256; ++i) {
        const size_t column = i % 256;
        terrain.light.rgba[i * 4] = column == 255 ? 200 : 100;
        terrain.light.rgba[i * 4 + 1] = 50;
    }
    data::TerrainObjects objects;
    // At 100 units a cell, x 25480 is column 254.8, giving red 0.2 x 100 + 0.8 x 200 = 180. At
    // 25500 the blend would need a column past 255, so the light is black, as it is at x -1. Types
    // 374 and 228 take a fixed grey instead of the ground's light, 374 even at the position that
    // is black for type 1.
    objects.objects = {objectAt(1, {25480, 10050, 0}), objectAt(1, {25500, 10050, 0}),
                       objectAt(374, {25500, 10050, 0}), objectAt(228, {100, 100, 0}), objectAt(1, {-1, 50, 0})};
    const std::vector<gfx::Placed> placed = gfx::buildPlaced(objects, terrain);
    ASSERT_EQ(placed.size(), 5u);
    // 0.2 of column 254 and 0.8 of column 255.
    test::expectNear(placed[0].light, {180.0f / 255, 50.0f / 255, 1.0f});
    test::expectNear(placed[1].light, {0, 0, 0});
    test::expectNear(placed[2].light, {0.6f, 0.6f, 0.6f});
    test::expectNear(placed[3].light, {0.5f, 0.5f, 0.5f});
    test::expectNear(placed[4].light, {0, 0, 0});
}

// Without tile layers there is no blending: each object takes the single texel of its cell, and
// positions outside clamp to the border instead of turning black.
TEST(PlacedObjects, WithoutAFullMapTheLightMapTexelIsUsed) {
    data::Terrain terrain;
    // 2 x 2 light map, rows top first: the bottom row is cell row 0.
    terrain.light.width = terrain.light.height = 2;
    terrain.light.rgba = {10, 0, 0, 255, 20, 0, 0, 255,  // top: cell row 1
                          30, 0, 0, 255, 40, 0, 0, 255}; // bottom: cell row 0
    data::TerrainObjects objects;
    // Cell (0, 0) reads 30, cell (1, 0) reads 40 and cell (0, 1) reads 10 from the top row. The
    // last object, far right and below zero, clamps to column 1 of row 0 and reads 40 again.
    objects.objects = {objectAt(1, {50, 50, 0}), objectAt(1, {150, 50, 0}), objectAt(1, {50, 150, 0}),
                       objectAt(1, {90000, -500, 0})};
    const std::vector<gfx::Placed> placed = gfx::buildPlaced(objects, terrain);
    const float expected[] = {30, 40, 10, 40};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(placed[i].light.x, expected[i] / 255.0f, 1e-6f) << i;
}

}  // namespace
