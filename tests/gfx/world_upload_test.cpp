// The world upload and the terrain, grass and water passes: the CPU mesh
// and grass builders and the culling rectangle as pure tables, and
// Renderer::setWorld and the passes through the recording fake driver.
#include <gtest/gtest.h>

#include <cstring>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "gfx/world/terrain_mesh.h"
#include "gfx/world/world.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/world_writer.h"
#include "support/fake_gl.h"
#include "support/gfx_checks.h"
#include "support/heap_counter.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using gfx::TerrainVertex;
using gfx::V3;
using test::FakeGl;
using test::GlCall;
using test::TempDir;

size_t cellIndex(int x, int y) { return static_cast<size_t>(y) * 256 + static_cast<size_t>(x); }

// A terrain with no cell drawn but those given: layer 1 all 255.
data::Terrain sparseTerrain(int map, std::initializer_list<std::pair<size_t, uint8_t>> cells) {
    data::Terrain terrain = test::fullTerrain(255, map);
    for (const auto& [index, tile] : cells) terrain.layers.layer1[index] = tile;
    return terrain;
}

const TerrainVertex& firstVertexOf(const gfx::TerrainMesh& mesh, int x, int y) {
    return mesh.vertices[static_cast<size_t>(mesh.cellToVertex[cellIndex(x, y)])];
}

TEST(TerrainMesh, FourVerticesAndSixIndicesPerCell) {
    const gfx::TerrainMesh full = gfx::buildTerrainMesh(test::fullTerrain(0), 0, 0, 256, 256, false);
    EXPECT_EQ(full.cellCount, 65536);
    EXPECT_EQ(full.vertices.size(), 262144u);
    EXPECT_EQ(full.indices.size(), 393216u);
    EXPECT_EQ(full.cellToVertex[cellIndex(1, 0)], 4);
    EXPECT_EQ(std::vector<uint32_t>(full.indices.begin() + 6, full.indices.begin() + 12),
              (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
    // Corners (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1) with their grid
    // coordinates, and no light map on flat ground: white.
    const TerrainVertex* v = &firstVertexOf(full, 255, 7);
    const float corners[4][2] = {{255, 7}, {256, 7}, {256, 8}, {255, 8}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].grid[0], corners[k][0]);
        EXPECT_EQ(v[k].grid[1], corners[k][1]);
        EXPECT_EQ(v[k].position[0], corners[k][0] * 100);
        EXPECT_EQ(v[k].position[1], corners[k][1] * 100);
        EXPECT_EQ(v[k].light[1], 1.0f);
    }

    const gfx::TerrainMesh part = gfx::buildTerrainMesh(test::fullTerrain(0), -5, 250, 3, 999, false);
    EXPECT_EQ(part.cellCount, 3 * 6);
    EXPECT_EQ(part.cellToVertex[cellIndex(3, 250)], -1);
    EXPECT_EQ(gfx::buildTerrainMesh(data::Terrain{}, 0, 0, 256, 256, false).cellCount, 0);
}

TEST(TerrainMesh, SkippedCellsAndLayers) {
    data::Terrain terrain = sparseTerrain(39, {{0, 100}, {1, 120}, {2, 3}, {3, 4}});
    terrain.layers.layer2[2] = 130;
    terrain.layers.alpha[2] = 255;
    terrain.attributes.cells.assign(65536, 0);
    terrain.attributes.cells[3] = 0x08;
    const gfx::TerrainMesh mesh = gfx::buildTerrainMesh(terrain, 0, 0, 256, 256, false);
    // Map 39's tile 100 and the cell without ground have no quad.
    EXPECT_EQ(mesh.cellCount, 2);
    EXPECT_EQ(mesh.cellToVertex[0], -1);
    EXPECT_EQ(mesh.cellToVertex[3], -1);
    const TerrainVertex& high = firstVertexOf(mesh, 1, 0);
    EXPECT_EQ(high.layers[0], 0.0f);  // tiles from 99 on draw as layer 0
    const TerrainVertex& blended = firstVertexOf(mesh, 2, 0);
    EXPECT_EQ(blended.layers[0], 3.0f);
    EXPECT_EQ(blended.layers[1], 0.0f);
    EXPECT_EQ(blended.layers[2], 0.0f);  // no second texture, no weight

    // Elsewhere tile 100 draws, and the mesh option keeps the cell without
    // ground, tinted red.
    terrain.mapNumber = 0;
    const gfx::TerrainMesh kept = gfx::buildTerrainMesh(terrain, 0, 0, 256, 256, true);
    EXPECT_EQ(kept.cellCount, 4);
    test::expectNear(V3(firstVertexOf(kept, 3, 0).light[0], firstVertexOf(kept, 3, 0).light[1],
                        firstVertexOf(kept, 3, 0).light[2]),
                     {1.4f, 0.4f, 0.4f});
}

TEST(TerrainMesh, HeightsWrapAtTheFarEdgeAndRaisedGround) {
    data::Terrain terrain = test::fullTerrain(0);
    std::vector<uint8_t> heights(65536, 0);
    for (size_t row = 0; row < 256; ++row) heights[row * 256] = 100;
    test::setHeights(terrain, heights);
    terrain.attributes.cells.assign(65536, 0);
    terrain.attributes.cells[cellIndex(3, 4)] = 0x40;
    const gfx::TerrainMesh mesh = gfx::buildTerrainMesh(terrain, 0, 0, 256, 256, false);
    // The corners of column 256 read column 0.
    const TerrainVertex* edge = &firstVertexOf(mesh, 255, 9);
    EXPECT_EQ(edge[0].position[2], 0.0f);
    EXPECT_EQ(edge[1].position[2], 150.0f);
    EXPECT_EQ(edge[2].position[2], 150.0f);
    // Every corner on grid point (3, 4) stands at 1200.
    EXPECT_EQ(firstVertexOf(mesh, 3, 4).position[2], 1200.0f);
    EXPECT_EQ((&firstVertexOf(mesh, 2, 4))[1].position[2], 1200.0f);
    EXPECT_EQ((&firstVertexOf(mesh, 2, 3))[2].position[2], 1200.0f);
    EXPECT_EQ((&firstVertexOf(mesh, 3, 3))[3].position[2], 1200.0f);
    EXPECT_EQ((&firstVertexOf(mesh, 3, 3))[2].position[2], 0.0f);
}

TEST(TerrainMesh, CellFlagsByMap) {
    struct Case {
        int map;
        uint8_t e, g, alpha;
        float flags;
    };
    const Case cases[] = {
        {0, 5, 5, 0, 3},      // both layers water
        {0, 5, 0, 128, 1},    // layer 1 water
        {0, 5, 5, 255, 0},    // fully covered: no water shift
        {7, 0, 5, 128, 4},    // caustics, partly covered
        {7, 0, 5, 255, 12},   // caustics drawn with layer 2
        {7, 0, 5, 0, 0},      // uncovered
        {45, 4, 0, 0, 16},    // map 45's transparent tile 4 on layer 1
        {45, 0, 4, 0, 32},    // and on layer 2
        {45, 4, 4, 0, 48},
        {32, 14, 14, 0, 0},   // no transparent tile up to map 32
        {33, 14, 120, 0, 16}, // tile 14 above 32; 120 is no tile
    };
    for (const Case& c : cases) {
        data::Terrain terrain = sparseTerrain(c.map, {{cellIndex(10, 10), c.e}});
        terrain.layers.layer2[cellIndex(10, 10)] = c.g;
        for (int y = 10; y <= 11; ++y) {
            for (int x = 10; x <= 11; ++x) terrain.layers.alpha[cellIndex(x, y)] = c.alpha;
        }
        const gfx::TerrainMesh mesh = gfx::buildTerrainMesh(terrain, 0, 0, 256, 256, false);
        ASSERT_EQ(mesh.cellCount, 1);
        EXPECT_EQ(mesh.vertices[0].flags, c.flags) << c.map << " " << int(c.e) << " " << int(c.g);
    }
    EXPECT_EQ(gfx::transparentTileOf(32), -1);
    EXPECT_EQ(gfx::transparentTileOf(39), 3);
    EXPECT_EQ(gfx::transparentTileOf(99), 4);
    EXPECT_EQ(gfx::transparentTileOf(51), 2);
    EXPECT_EQ(gfx::transparentTileOf(70), 10);
    EXPECT_EQ(gfx::transparentTileOf(81), 12);
    EXPECT_EQ(gfx::transparentTileOf(91), 9);
    EXPECT_EQ(gfx::transparentTileOf(33), 14);
    EXPECT_FALSE(gfx::mapHasTerrain(10));
    EXPECT_FALSE(gfx::mapHasTerrain(132));
    EXPECT_TRUE(gfx::mapHasTerrain(11));
    EXPECT_FALSE(gfx::isNotRevavoMap(27));
    EXPECT_TRUE(gfx::isNotRevavoMap(30));
}

TEST(GrassQuads, OneSlantedQuadPerBareGrassCell) {
    data::Terrain terrain = sparseTerrain(0, {{cellIndex(4, 2), 1}, {cellIndex(5, 2), 0}, {cellIndex(6, 2), 2},
                                              {cellIndex(7, 2), 3}, {cellIndex(8, 2), 0}, {cellIndex(9, 2), 0}});
    terrain.variation.assign(256, 0.0f);
    terrain.variation[2] = 0.5f;
    terrain.attributes.cells.assign(65536, 0);
    terrain.attributes.cells[cellIndex(8, 2)] = 0x08;  // no ground
    terrain.layers.alpha[cellIndex(10, 3)] = 1;         // a corner of cell (9, 2) is painted
    const gfx::GrassQuads quads = gfx::buildGrassQuads(terrain, {3, 4, 0});
    // Cell (4, 2) kind 1 and (5, 2) kind 0; kind 2 has no image height, tile 3 no grass.
    ASSERT_EQ(quads.kinds, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(quads.cellX, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(quads.cellY, (std::vector<uint8_t>{2, 2}));
    ASSERT_EQ(quads.vertices.size(), 8u);
    // Kind 1 stands 2 x 4 high; u = 0.25 x 4 + the row's offset 0.5.
    const gfx::GrassVertex* v = quads.vertices.data();
    const float expected[4][7] = {{350, 200, 8, 1.5f, 0, 1, 4},
                                  {450, 300, 8, 1.75f, 0, 1, 5},
                                  {500, 300, 0, 1.75f, 1, 0, 5},
                                  {400, 200, 0, 1.5f, 1, 0, 4}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].position[0], expected[k][0]) << k;
        EXPECT_EQ(v[k].position[1], expected[k][1]) << k;
        EXPECT_EQ(v[k].position[2], expected[k][2]) << k;
        EXPECT_EQ(v[k].uv[0], expected[k][3]) << k;
        EXPECT_EQ(v[k].uv[1], expected[k][4]) << k;
        EXPECT_EQ(v[k].sway, expected[k][5]) << k;
        EXPECT_EQ(v[k].cellX, expected[k][6]) << k;
        EXPECT_EQ(v[k].light[0], 1.0f) << k;
    }
    for (int map : {7, 11, 23, 30}) {
        terrain.mapNumber = map;
        EXPECT_TRUE(gfx::buildGrassQuads(terrain, {3, 4, 0}).kinds.empty()) << map;
    }
}

TEST(TerrainCulling, RectangleOnTheBlockGrid) {
    // Looking straight down from (1000, 2000): right +x, up +y. The reach is
    // 1800 and the half-width tan(0.48) x 1800 + 100 = 1037.02, the
    // half-height 777.77.
    const std::array<int32_t, 4> plain = gfx::terrainCullRect({1000, 2000, 500}, gfx::M4{}, 1.0f, 2000.0f);
    EXPECT_EQ(plain, (std::array<int32_t, 4>{0, 8, 24, 28}));
    // Past the far corner every side clamps to the last block start, 252,
    // so the border cells 252..255 still get their block.
    const std::array<int32_t, 4> far = gfx::terrainCullRect({40000, 40000, 500}, gfx::M4{}, 1.0f, 2000.0f);
    EXPECT_EQ(far, (std::array<int32_t, 4>{252, 252, 252, 252}));
    const std::array<int32_t, 4> before = gfx::terrainCullRect({-9000, -9000, 500}, gfx::M4{}, 1.0f, 2000.0f);
    EXPECT_EQ(before, (std::array<int32_t, 4>{0, 0, 0, 0}));
}

// ---------------------------------------------------------------- fake driver

struct WorldUploadFake : ::testing::Test {
    FakeGl fake;
    gfx::Renderer renderer;
    TempDir root;
    std::unique_ptr<gfx::Assets> assets;
    data::World world;

    void SetUp() override {
        gfx::RendererOptions options;
        options.width = 640;
        options.height = 480;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        useRoot();
        world.dir = "World1";
        world.terrain = sparseTerrain(0, {{cellIndex(0, 0), 0}, {cellIndex(1, 0), 3}});
        fake.clearCalls();
    }
    void useRoot() { assets = std::make_unique<gfx::Assets>(root.path().string(), nullptr); }

    void setMap(int map) {
        world.map = map;
        world.terrain.mapNumber = map;
    }

    size_t trackedCount() const {
        const gfx::GlObjectTracker& t = renderer.glObjects;
        return t.textures.size() + t.buffers.size() + t.vertexArrays.size() + t.framebuffers.size() +
               t.renderbuffers.size() + t.programs.size();
    }

    // The value given to a parameter of the array texture, or -1.
    double arrayParameter(GLenum pname) const {
        double v = -1;
        for (const GlCall& c : fake.named("glTexParameteri")) {
            if (c.args[0] == GL_TEXTURE_2D_ARRAY && c.args[1] == pname) v = c.args[2];
        }
        return v;
    }

    const GlCall* lastNamed(const std::string& name) const {
        const GlCall* found = nullptr;
        for (const GlCall& c : fake.calls) {
            if (c.name == name) found = &c;
        }
        return found;
    }

    // The arguments of every `function` call that set uniform `name` of the
    // terrain program.
    std::vector<std::vector<double>> terrainUniform(const char* name, const char* function) {
        const double location = fake.uniformLocation(renderer.terrainProgram, name);
        std::vector<std::vector<double>> out;
        for (const GlCall& c : fake.named(function)) {
            if (c.args[0] == location) out.push_back(c.args);
        }
        return out;
    }
};

TEST_F(WorldUploadFake, TileUseScanRemapAndGreyPlaceholders) {
    world.terrain.layers.layer1[cellIndex(2, 0)] = 120;
    world.terrain.layers.layer2[cellIndex(1, 0)] = 7;
    std::string error;
    const uint64_t bytesBefore = renderer.textureBytes;
    ASSERT_TRUE(renderer.setWorld(*assets, world, &error));
    EXPECT_EQ(error, "");
    const gfx::WorldGpu& g = renderer.worldGpu;
    EXPECT_EQ(renderer.textureBytes - bytesBefore, 3u * 256 * 256 * 4);
    EXPECT_EQ(g.tileLayers, 3);  // tiles 0, 3 and 7
    EXPECT_EQ(g.tileRemap[3], 1);
    EXPECT_EQ(g.tileRemap[7], 2);
    EXPECT_EQ(g.tileRemap[120], 0);
    EXPECT_EQ(g.terrainCellCount, 3);
    EXPECT_EQ(g.terrainIndexCount, 18);
    EXPECT_EQ(renderer.texturesMissing, 3u);
    EXPECT_EQ(renderer.missingAssets, (std::vector<std::string>{"tile World1/TileGrass01.jpg",
                                                                "tile World1/TileGround02.jpg",
                                                                "tile World1/TileRock01.jpg"}));
    // Grey 1 x 1 layers in a 256 x 256 array without mipmaps.
    const GlCall* array = lastNamed("glTexImage3D");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->args[3], 256);
    EXPECT_EQ(array->args[4], 256);
    EXPECT_EQ(array->args[5], 3);
    EXPECT_EQ(fake.count("glTexSubImage3D"), 3);
    EXPECT_EQ(arrayParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(arrayParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(g.tileScales, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}));

    // The vertices carry layers, not tile numbers.
    std::vector<TerrainVertex> vertices;
    for (const GlCall& c : fake.named("glBufferData")) {
        if (c.args[0] != GL_ARRAY_BUFFER || c.data.size() != 12 * sizeof(TerrainVertex)) continue;
        vertices.resize(12);
        std::memcpy(vertices.data(), c.data.data(), c.data.size());
    }
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_EQ(vertices[4].layers[0], 1.0f);  // cell (1, 0): tile 3
    EXPECT_EQ(vertices[4].layers[1], 2.0f);  // under it tile 7
    EXPECT_EQ(vertices[8].layers[0], 0.0f);  // tile 120
}

TEST_F(WorldUploadFake, OnlyTileZeroAndMapsThatReportNothingMissing) {
    world.terrain = sparseTerrain(0, {{0, 0}});
    struct Case {
        int map;
        uint32_t missing;
    };
    const Case cases[] = {{0, 1}, {10, 0}, {132, 0}, {24, 0}};
    for (const Case& c : cases) {
        renderer.texturesMissing = 0;
        setMap(c.map);
        fake.clearCalls();
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        EXPECT_EQ(renderer.worldGpu.tileLayers, 1) << c.map;
        EXPECT_EQ(renderer.texturesMissing, c.missing) << c.map;
    }
}

TEST_F(WorldUploadFake, TextureLevelsSizeAndHighResolution) {
    root.write("World1/TileGrass01.OZT", test::solidOzt(512, {10, 20, 30, 255}));
    root.write("World1/TileGround02.OZT", test::solidOzt(4, {10, 20, 30, 255}));
    // A twice-as-large picture of tile 3 in the HD folder.
    root.write("hd/World1/TileGround02.OZT.png", test::encodePng(8, 8, test::patternPixels(8, 8)));

    struct Case {
        int level;
        bool hdFolder;
        int size;
        bool mipmaps;
        uint32_t hd;
    };
    const Case cases[] = {
        {0, false, 256, true, 0},   // 512 halved to 256, with mipmaps
        {2, false, 512, false, 0},  // full size, nearest
        {2, true, 512, true, 1},    // the HD layer brings mipmaps
        {1, true, 512, false, 0},   // HD dropped, full size, nearest
    };
    for (const Case& c : cases) {
        useRoot();
        if (c.hdFolder) assets->setHdFolder((root.path() / "hd").string());
        renderer.setTextureLevel(c.level);
        renderer.texturesHd = 0;
        fake.clearCalls();
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        const GlCall* array = lastNamed("glTexImage3D");
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->args[3], c.size) << c.level;
        EXPECT_EQ(arrayParameter(GL_TEXTURE_MIN_FILTER), c.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST)
            << c.level;
        EXPECT_EQ(fake.count("glGenerateMipmap"), c.mipmaps ? 1 : 0) << c.level;
        EXPECT_EQ(renderer.texturesHd, c.hd) << c.level;
        EXPECT_EQ(renderer.worldGpu.tilesHd, c.hd == 1);
        // The scale follows the base picture: 64 / 512 and 64 / 4.
        EXPECT_EQ(renderer.worldGpu.tileScales, (std::vector<float>{0.125f, 0.125f, 16.0f, 16.0f}));
    }
    // The context's size cap bounds the array.
    renderer.caps.textureSizeCap = 300;
    renderer.setTextureLevel(2);
    useRoot();
    fake.clearCalls();
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    EXPECT_EQ(lastNamed("glTexImage3D")->args[3], 300);
}

TEST_F(WorldUploadFake, LargeTilesAreCutDownAsTheyAreRead) {
    if (!test::HeapCounter::available()) GTEST_SKIP() << "heap counting needs the sanitizer build";
    for (const char* name : {"TileGrass01", "TileGrass02", "TileGround01", "TileGround02"}) {
        root.write(std::string("World1/") + name + ".OZT", test::solidOzt(1024, {10, 20, 30, 255}));
    }
    world.terrain = sparseTerrain(
        0, {{cellIndex(0, 0), 0}, {cellIndex(1, 0), 1}, {cellIndex(2, 0), 2}, {cellIndex(3, 0), 3}});
    useRoot();
    renderer.caps.textureSizeCap = 64;
    renderer.setTextureLevel(2);
    uint64_t peak = 0;
    {
        test::HeapCounter counter;
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        peak = counter.peakBytes();
    }
    EXPECT_EQ(lastNamed("glTexImage3D")->args[3], 64);
    EXPECT_EQ(renderer.worldGpu.tileLayers, 4);
    // Four pictures of 4 MB: one is read at a time (its file and its
    // pixels), never all four at full size.
    const uint64_t picture = 1024ull * 1024 * 4;
    EXPECT_LT(peak, 3 * picture);
    // The scale still follows the picture as it was: 64 / 1024.
    EXPECT_EQ(renderer.worldGpu.tileScales[0], 0.0625f);
}

TEST_F(WorldUploadFake, AnArrayTheContextCannotHoldIsToldAndDropped) {
    fake.failingCall = "glTexImage3D";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(renderer.setWorld(*assets, world));  // the terrain mesh is still built
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gl: o contexto não alocou as texturas do terreno (2 camadas de 256 x 256, erro 0x0505)"),
              std::string::npos)
        << err;
    EXPECT_EQ(renderer.worldGpu.tileArray, 0u);
    EXPECT_EQ(renderer.worldGpu.tileLayers, 0);
    EXPECT_EQ(fake.count("glTexSubImage3D"), 0);
}

TEST_F(WorldUploadFake, FailureSaysWhy) {
    std::string error;
    world.terrain = test::fullTerrain(255);
    EXPECT_FALSE(renderer.setWorld(*assets, world, &error));
    EXPECT_EQ(error, "World1: every terrain cell is empty");
    world.terrain = data::Terrain{};
    EXPECT_FALSE(renderer.setWorld(*assets, world, &error));
    EXPECT_EQ(error, "World1: the terrain map has no 256 x 256 tile layer");
    // The frame still draws, without terrain.
    fake.clearCalls();
    renderer.renderScene(gfx::Camera{}, gfx::SceneFrame{});
    EXPECT_EQ(fake.count("glDrawElements"), 0);
}

TEST_F(WorldUploadFake, MapChangesReleaseTheOldWorldsObjects) {
    root.write("World1/TileGrass01.OZT", test::solidOzt(4, {0, 200, 0, 255}));
    renderer.options.grass = true;
    data::World other = world;
    other.terrain.layers.layer1[cellIndex(5, 5)] = 4;
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    ASSERT_GT(renderer.worldGpu.grassQuadCount, 0);
    const size_t level = trackedCount();
    const GLuint firstArray = renderer.worldGpu.tileArray;
    for (int i = 0; i < 100; ++i) {
        fake.clearCalls();
        ASSERT_TRUE(renderer.setWorld(*assets, i % 2 ? world : other));
    }
    EXPECT_EQ(trackedCount(), level);
    EXPECT_NE(renderer.worldGpu.tileArray, firstArray);
    // The last change deleted the tile array, the grass texture, three
    // buffers and two vertex arrays of the map before it.
    size_t textures = 0, buffers = 0, arrays = 0;
    for (const GlCall& c : fake.named("glDeleteTextures")) textures += c.names.size();
    for (const GlCall& c : fake.named("glDeleteBuffers")) buffers += c.names.size();
    for (const GlCall& c : fake.named("glDeleteVertexArrays")) arrays += c.names.size();
    EXPECT_EQ(textures, 2u);
    EXPECT_EQ(buffers, 3u);
    EXPECT_EQ(arrays, 2u);
}

// The world entered again on the same map (after a return to the character
// list or a server move) and the next map are each uploaded afresh: nothing
// the frames of the last upload kept on its actors, items and places goes
// on into them. Before, the cloth kept by a draw key went on swinging from
// the old world's places (the next world gives the hero's key and
// generation again), and a ground item's sparkle rhythm, the rain's drops
// and the placed objects' particles lived on into the next world.
TEST_F(WorldUploadFake, AnUploadStartsTheMapsStateAfresh) {
    for (const int nextMap : {0, 2}) {
        SCOPED_TRACE(nextMap == 0 ? "the same map again" : "another map");
        setMap(0);
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        gfx::ClothState cape;
        cape.generation = 1;
        cape.lastUse = 100;
        cape.sims.resize(1);
        renderer.mapLife.bodyCloth[5] = cape;
        renderer.mapLife.clothPieceStates[5] = cape;
        renderer.mapLife.groundItemSparkles[7] = {100, 100, 30};
        renderer.mapLife.weatherDrops.resize(3);
        renderer.mapLife.objectParticles.resize(4);
        renderer.mapLife.objectFades.assign(2, 0.5f);
        renderer.mapLife.particleClock = 50;
        setMap(nextMap);
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        EXPECT_TRUE(renderer.mapLife.bodyCloth.empty());
        EXPECT_TRUE(renderer.mapLife.clothPieceStates.empty());
        EXPECT_TRUE(renderer.mapLife.groundItemSparkles.empty());
        EXPECT_TRUE(renderer.mapLife.weatherDrops.empty());
        EXPECT_TRUE(renderer.mapLife.objectParticles.empty());
        EXPECT_TRUE(renderer.mapLife.objectFades.empty());
        EXPECT_LT(renderer.mapLife.particleClock, 0.0);
        EXPECT_EQ(renderer.mapLife.world, &world);
        EXPECT_EQ(renderer.mapLife.loadedMap.number, nextMap);
    }
}

TEST_F(WorldUploadFake, GrassQuadsAreChosenByDistanceAndDrawnByKind) {
    root.write("World1/TileGrass01.OZT", test::solidOzt(4, {0, 200, 0, 255}));
    // A JPEG picture cannot be grass: its kind gets no texture.
    root.write("World1/TileGrass02.OZJ", test::wrapPayload(test::encodeJpeg(4, 4, test::patternPixels(4, 4)), 24));
    renderer.options.grass = true;
    world.terrain = sparseTerrain(0, {{cellIndex(10, 10), 0}, {cellIndex(11, 10), 0}, {cellIndex(90, 90), 0},
                                      {cellIndex(12, 10), 1}});
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    const gfx::WorldGpu& g = renderer.worldGpu;
    EXPECT_EQ(g.grassQuadCount, 3);
    EXPECT_EQ(g.grassHeights[0], 4.0f);
    EXPECT_EQ(g.grassHeights[1], 0.0f);
    ASSERT_EQ(g.grassQuads.size(), 3u);
    EXPECT_EQ(g.grassQuads[1].x, 1150.0f);
    EXPECT_EQ(g.grassQuads[1].y, 1050.0f);
    EXPECT_EQ(g.grassQuads[1].quad, 1);

    gfx::Camera camera;
    camera.target = {1100, 1100, 0};
    fake.clearCalls();
    renderer.drawGrass(camera, gfx::M4{}, 0.0f);
    // The cell at (90, 90) is beyond 4200.
    ASSERT_EQ(fake.count("glDrawElements"), 1);
    EXPECT_EQ(fake.named("glDrawElements")[0].args[1], 12);
    EXPECT_EQ(g.drawnGrass, 2);
    EXPECT_EQ(fake.count("glEnable"), 1);  // blending only: the frame is not ray-traced
    std::vector<uint32_t> indices;
    for (const GlCall& c : fake.named("glBufferData")) {
        if (c.args[0] != GL_ELEMENT_ARRAY_BUFFER) continue;
        indices.resize(c.data.size() / 4);
        std::memcpy(indices.data(), c.data.data(), c.data.size());
    }
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // Ray-traced frames mark grass pixels in stencil bit 7.
    renderer.frameLife.rtActive = true;
    fake.clearCalls();
    renderer.drawGrass(camera, gfx::M4{}, 0.0f);
    EXPECT_EQ(fake.named("glStencilFunc")[0].args, (std::vector<double>{GL_ALWAYS, 128, 128}));
    EXPECT_EQ(fake.named("glStencilMask").back().args, (std::vector<double>{255}));
}

TEST_F(WorldUploadFake, TerrainUniformsBlendingAndLamps) {
    struct Case {
        int map;
        float waterSign;
        bool blended;
        bool drawn;
    };
    const Case cases[] = {{0, 1, false, true}, {30, -1, false, true}, {45, 1, true, true},
                          {32, 1, false, true}, {10, 1, false, false}, {26, 1, false, false}};
    renderer.readLights.assign(70, gfx::DynamicLight{500, 700, 3, 1, 0, 0});
    for (const Case& c : cases) {
        setMap(c.map);
        ASSERT_TRUE(renderer.setWorld(*assets, world));
        fake.clearCalls();
        renderer.drawTerrain(gfx::Camera{}, gfx::M4{});
        EXPECT_EQ(terrainUniform("uWaterSign", "glUniform1f").back()[1], c.waterSign) << c.map;
        EXPECT_EQ(terrainUniform("uDynCount", "glUniform1i").back()[1], 64) << c.map;
        EXPECT_EQ(terrainUniform("uDyn", "glUniform4fv").back()[1], 64) << c.map;
        EXPECT_EQ(fake.count("glDrawElements"), c.drawn ? 1 : 0) << c.map;
        bool blendFunc = false;
        for (const GlCall& call : fake.named("glBlendFunc")) {
            blendFunc = blendFunc || call.args == std::vector<double>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        }
        EXPECT_EQ(blendFunc, c.blended) << c.map;
        if (c.drawn) EXPECT_EQ(fake.named("glDrawElements")[0].args[1], 12) << c.map;
    }
}

TEST_F(WorldUploadFake, CullingOnlyWithAWorldAndItsListIsDrawnOnce) {
    setMap(0);
    world.terrain = test::fullTerrain(0);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    gfx::Camera camera;
    camera.target = {12800, 12800, 0};
    gfx::SceneFrame frame;
    fake.clearCalls();
    renderer.renderScene(camera, frame);
    const auto draws = fake.named("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_GT(draws[0].args[1], 0);
    EXPECT_LT(draws[0].args[1], 393216);  // culled: far fewer than every cell
    EXPECT_EQ(renderer.worldGpu.culledValid, false);
    // Without ground culling the full index buffer is drawn.
    frame.groundCulling = false;
    fake.clearCalls();
    renderer.renderScene(camera, frame);
    EXPECT_EQ(fake.named("glDrawElements")[0].args[1], 393216);
}

TEST_F(WorldUploadFake, WaterStepsAtTwentyFiveHertzAndOnceAfterAJump) {
    root.write("Object25/water1.OZT", test::solidOzt(4, {0, 0, 200, 128}));
    root.write("Object25/water2.OZT", test::solidOzt(4, {20, 20, 20, 255}));
    setMap(24);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    std::vector<int> counters;
    int meshes = 0;
    renderer.mapLife.water.step = [&](int counter, int, int, int64_t, int) { counters.push_back(counter); };
    renderer.mapLife.water.buildMesh = [&](int, int, std::vector<float>& vertices, std::vector<uint32_t>& indices) {
        ++meshes;
        vertices.assign(33, 0.0f);
        indices = {0, 1, 2};
    };
    const V3 target{1000, 1000, 0};
    struct Step {
        float time;
        size_t stepsSoFar;
    };
    // First draw: one step. 0.25 s later: six are due, three are taken.
    // Then a jump of 2 s: one step, not fifty.
    const Step steps[] = {{10.0f, 1}, {10.25f, 4}, {10.25f, 4}, {12.25f, 5}, {12.3125f, 6}};
    for (const Step& s : steps) {
        renderer.frameTime = s.time;
        fake.clearCalls();
        renderer.drawWater(gfx::Camera{}, gfx::M4{}, target);
        EXPECT_EQ(counters.size(), s.stepsSoFar) << s.time;
    }
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(meshes, 5);
    // Both layers draw: alpha-blended first, then added.
    ASSERT_EQ(fake.count("glDrawElements"), 2);
    const auto blends = fake.named("glBlendFunc");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args, (std::vector<double>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(blends[1].args, (std::vector<double>{GL_ONE, GL_ONE}));

    // Another map takes the surface away; a world change resets the clock.
    setMap(0);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    EXPECT_TRUE(renderer.mapLife.water.step == nullptr);
    EXPECT_EQ(renderer.worldGpu.waterStepTime, -1.0f);
}

// Six days into a run the sea steps as in its first seconds: 25 steps a
// second, never two in a frame at 60 frames a second. A float of the run's
// seconds steps by 1/16 s by then, and the surface stalled and jumped.
TEST_F(WorldUploadFake, WaterStepsAlikeSixDaysIntoARun) {
    setMap(24);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    std::vector<int> counters;
    renderer.mapLife.water.step = [&](int counter, int, int, int64_t, int) { counters.push_back(counter); };
    renderer.mapLife.water.buildMesh = [&](int, int, std::vector<float>& vertices, std::vector<uint32_t>& indices) {
        vertices.assign(33, 0.0f);
        indices = {0, 1, 2};
    };
    const auto stepsPerFrame = [&](double start) {
        renderer.worldGpu.waterStepTime = -1.0;
        std::vector<size_t> steps;
        // Frames a little shorter than 1/60 s, none on a step's edge.
        for (int frame = 0; frame < 300; ++frame) {
            renderer.frameTime = start + 0.016666 * frame;
            counters.clear();
            renderer.drawWater(gfx::Camera{}, gfx::M4{}, {1000, 1000, 0});
            steps.push_back(counters.size());
        }
        return steps;
    };
    const std::vector<size_t> first = stepsPerFrame(10.0);
    const std::vector<size_t> sixDays = stepsPerFrame(150.0 * 3600.0 + 10.0);
    EXPECT_EQ(sixDays, first);
    size_t total = 0;
    for (const size_t n : sixDays) {
        EXPECT_LE(n, 1u);
        total += n;
    }
    EXPECT_EQ(total, 125u);  // the first frame's step and 124 more in 4.98 s
}

TEST_F(WorldUploadFake, SeaMapsGetTheirOwnSurfaceThatFloatingObjectsRide) {
    setMap(26);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    ASSERT_NE(renderer.mapLife.waterSurface, nullptr);
    ASSERT_NE(renderer.mapLife.water.heights, nullptr);
    EXPECT_EQ(renderer.mapLife.water.heights->size(), 65536u);
    EXPECT_EQ(renderer.mapLife.water.heightAt(1000, 1000), 175.0f);

    // The frame's ripples reach the surface: a splash one cell wide lifts
    // its cell by 800 / 8 = 100, a quarter of which shows at the point.
    renderer.mapLife.water.addRipple(20, 20, 1, 1, 800, 0, 0);
    EXPECT_EQ(renderer.mapLife.water.heightAt(20 * 50 + 1, 20 * 50 + 1), 200.0f);

    // The floating types ride 180 above the surface; other types keep
    // their own height.
    const gfx::M4 placed = gfx::translation({1000, 1000, 40});
    EXPECT_EQ(renderer.waterAdjustedTransform(15, {2000, 2000, 40}, placed)[14], 175.0f + 180.0f);
    EXPECT_EQ(renderer.waterAdjustedTransform(32, {1001, 1001, 40}, placed)[14], 200.0f + 180.0f);
    EXPECT_EQ(renderer.waterAdjustedTransform(14, {1000, 1000, 40}, placed)[14], 40.0f);

    // The pass uploads the 42 x 42 mesh of 44-byte vertices and its
    // 41 x 41 x 6 indices.
    renderer.frameTime = 3.0f;
    renderer.drawWater(gfx::Camera{}, gfx::M4{}, {12800, 12800, 0});  // creates its buffers
    fake.clearCalls();
    renderer.drawWater(gfx::Camera{}, gfx::M4{}, {12800, 12800, 0});
    std::vector<double> sizes;
    for (const GlCall& c : fake.named("glBufferData")) sizes.push_back(c.args[1]);
    EXPECT_EQ(sizes, (std::vector<double>{42 * 42 * 44, 41 * 41 * 6 * 4}));

    setMap(0);
    ASSERT_TRUE(renderer.setWorld(*assets, world));
    EXPECT_EQ(renderer.mapLife.waterSurface, nullptr);
    EXPECT_EQ(renderer.mapLife.water.heights, nullptr);
    EXPECT_EQ(renderer.waterAdjustedTransform(15, {1000, 1000, 40}, placed)[14], 40.0f);
}

}  // namespace
