// A synthetic map loaded from its files and drawn on a real OpenGL context
// (SDL's offscreen driver): tile colours in their cells, fog, the border
// cells under ground culling, grass, a decal laid on the ground, an effect
// model over it, and the sea of a sea map in place of its ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/data_roots.h"
#include "gfx/effects/ground_decals.h"
#include "gfx/effects/particle_pool.h"
#include "gfx/render/renderer.h"
#include "gfx/world/world.h"
#include "support/bmd_writer.h"
#include "support/test_model.h"
#include "support/world_writer.h"
#include "support/gfx_checks.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira;
using test::GlContext;

constexpr std::array<uint8_t, 4> kTileRed{200, 0, 0, 255};
constexpr std::array<uint8_t, 4> kTileBlue{0, 0, 200, 255};

struct TerrainPassesGl : ::testing::Test {
    GlContext context{4, 3};
    gfx::Renderer renderer;
    test::TempDir root;
    test::WorldFolder folder;
    std::unique_ptr<gfx::Assets> assets;  // the renderer keeps a pointer to it
    data::World world;
    int side = 32;

    void start(int frameSide) {
        side = frameSide;
        ASSERT_TRUE(context.ok()) << context.error();
        gfx::RendererOptions options;
        options.width = options.height = side;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
        folder.tiles = {{0, kTileRed}, {3, kTileBlue}};
    }

    // Writes the folder, loads it as the map and hands it to the renderer.
    void load(int map = 0) {
        test::writeWorldFolder(root, folder);
        assets = std::make_unique<gfx::Assets>(root.path().string(), nullptr);
        std::string error;
        ASSERT_TRUE(data::loadWorld(*assets, map, world, &error)) << error;
        ASSERT_TRUE(renderer.setWorld(*assets, world, &error)) << error;
    }

    static gfx::Camera topDown(float x, float y) { return test::topDownCamera(x, y); }

    std::vector<uint8_t> draw(const gfx::Camera& camera, bool culling, gfx::SceneFrame frame = {}) {
        frame.groundCulling = culling;
        renderer.renderScene(camera, frame);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer.readFrame(pixels));
        return pixels;
    }

    const uint8_t* pixel(const std::vector<uint8_t>& pixels, int row, int column) const {
        return &pixels[(static_cast<size_t>(row) * static_cast<size_t>(side) + static_cast<size_t>(column)) * 4];
    }

    // An additive quad of "Effect/cover.jpg" over the middle 60 x 60 cells
    // at height z.
    static gfx::QuadBatchDraw blueCover(float z) {
        gfx::QuadBatchDraw cover;
        cover.texture = "Effect/cover.jpg";
        cover.blendKind = 1;  // additive
        gfx::QuadBatchDraw::Quad quad;
        const float corners[4][2] = {{9800, 9800}, {15800, 9800}, {15800, 15800}, {9800, 15800}};
        for (int k = 0; k < 4; ++k) {
            quad.corners[k] = {corners[k][0], corners[k][1], z};
            quad.uv[k][0] = k == 1 || k == 2 ? 1.0f : 0.0f;
            quad.uv[k][1] = k >= 2 ? 1.0f : 0.0f;
        }
        cover.quads = {quad};
        return cover;
    }

    static size_t blueCount(const std::vector<uint8_t>& pixels) {
        size_t blue = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) blue += pixels[i + 2] == 255;
        return blue;
    }

    static size_t countOf(const std::vector<uint8_t>& pixels, std::array<uint8_t, 4> colour) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            n += pixels[i] == colour[0] && pixels[i + 1] == colour[1] && pixels[i + 2] == colour[2];
        }
        return n;
    }
};

TEST_F(TerrainPassesGl, TopDownFrameShowsEachTileInItsCells) {
    start(32);
    // Tile 0 west of x = 12800, tile 3 east of it; flat ground, no light map.
    folder.layers = test::fullLayers(0);
    for (size_t i = 0; i < folder.layers.layer1.size(); ++i) {
        if (i % 256 >= 128) folder.layers.layer1[i] = 3;
    }
    load();
    EXPECT_EQ(world.terrain.layers.layer1[128], 3);
    const std::vector<uint8_t> pixels = draw(topDown(12800, 12800), false);
    for (int row : {2, 16, 29}) {
        const uint8_t* west = pixel(pixels, row, 4);
        const uint8_t* east = pixel(pixels, row, 27);
        EXPECT_EQ(std::vector<uint8_t>(west, west + 3), (std::vector<uint8_t>{200, 0, 0})) << row;
        EXPECT_EQ(std::vector<uint8_t>(east, east + 3), (std::vector<uint8_t>{0, 0, 200})) << row;
    }
    EXPECT_EQ(countOf(pixels, kTileRed) + countOf(pixels, kTileBlue), static_cast<size_t>(side * side));

    // Fog half way (the ground lies about 2000 from the eye) mixes toward green.
    renderer.options.fogEnabled = true;
    renderer.options.fogStart = 1000;
    renderer.options.fogEnd = 3000;
    const float green[3] = {0, 1, 0};
    std::copy(green, green + 3, renderer.options.fogColour);
    const std::vector<uint8_t> fogged = draw(topDown(12800, 12800), false);
    const uint8_t* west = pixel(fogged, 16, 4);
    EXPECT_NEAR(west[0], 100, 8);
    EXPECT_NEAR(west[1], 128, 8);
    EXPECT_EQ(west[2], 0);
}

TEST_F(TerrainPassesGl, BorderCellsDrawTheSameWithAndWithoutCulling) {
    start(64);
    // The last four rows and columns carry tile 3.
    folder.layers = test::fullLayers(0);
    for (size_t i = 0; i < folder.layers.layer1.size(); ++i) {
        if (i % 256 >= 252 || i / 256 >= 252) folder.layers.layer1[i] = 3;
    }
    load();
    gfx::Camera camera;  // the game's view
    camera.target = {25400, 25400, 0};
    const std::vector<uint8_t> culled = draw(camera, true);
    const std::vector<uint8_t> whole = draw(camera, false);
    EXPECT_GT(countOf(whole, kTileBlue), 0u);
    EXPECT_GT(countOf(whole, kTileRed), 0u);
    EXPECT_EQ(countOf(culled, kTileBlue), countOf(whole, kTileBlue));
    EXPECT_TRUE(culled == whole);
}

TEST_F(TerrainPassesGl, GrassQuadsDraw) {
    start(32);
    folder.layers = test::fullLayers(0);
    root.write("World1/TileGrass01.OZT", test::solidOzt(4, {0, 220, 0, 255}));
    renderer.options.grass = true;
    load();
    EXPECT_EQ(renderer.worldGpu.grassQuadCount, 65536);
    const std::vector<uint8_t> pixels = draw(topDown(12800, 12800), false);
    EXPECT_GT(renderer.worldGpu.drawnGrass, 0);
    const size_t grass = countOf(pixels, {0, 220, 0, 255});
    EXPECT_GT(grass, 0u);
    EXPECT_EQ(grass + countOf(pixels, kTileRed), static_cast<size_t>(side * side));
}

// A 16 x 16 picture: one colour inside a black border `border` texels wide.
gfx::Image framedPicture(std::array<uint8_t, 3> inside, int border) {
    gfx::Image image;
    image.width = image.height = 16;
    image.rgba.assign(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &image.rgba[static_cast<size_t>(y * 16 + x) * 4];
            const bool inner = x >= border && x < 16 - border && y >= border && y < 16 - border;
            for (int c = 0; c < 3; ++c) p[c] = inner ? inside[static_cast<size_t>(c)] : 0;
            p[3] = 255;
        }
    }
    return image;
}

TEST_F(TerrainPassesGl, DecalOnFlatGroundIsATexturedPatchAndWritesNoDepth) {
    start(32);
    folder.layers = test::fullLayers(0);
    load();
    renderer.modelTextures["Effect/patch.jpg"] = {
        renderer.uploadTexture(framedPicture({0, 255, 0}, 4), false, true, false, false), false};
    renderer.modelTextures["Effect/cover.jpg"] = {
        renderer.uploadTexture(framedPicture({0, 0, 255}, 0), false, true, false, false), false};
    gfx::SceneFrame frame;
    gfx::DecalDraw decal;
    decal.texture = "Effect/patch.jpg";
    decal.x = decal.y = 12800;
    decal.width = decal.height = 1200;
    decal.additive = true;
    // High above the ground: depth written there would hide what is
    // drawn below it afterwards.
    decal.heightBias = 500;
    frame.decals = {decal};
    const std::vector<uint8_t> patched = draw(topDown(12800, 12800), false, frame);
    // Green added to the red ground inside, the ground untouched around it.
    EXPECT_GT(countOf(patched, {200, 255, 0, 255}), 16u);
    EXPECT_GT(countOf(patched, kTileRed), 16u);
    const uint8_t* centre = pixel(patched, 16, 16);
    EXPECT_EQ(std::vector<uint8_t>(centre, centre + 3), (std::vector<uint8_t>{200, 255, 0}));
    const uint8_t* corner = pixel(patched, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), (std::vector<uint8_t>{200, 0, 0}));

    // A blue effect quad over the whole view, drawn later between the
    // decal and the ground, still reaches every pixel.
    frame.effectQuads = {blueCover(100)};
    const std::vector<uint8_t> covered = draw(topDown(12800, 12800), false, frame);
    EXPECT_EQ(blueCount(covered), static_cast<size_t>(side * side));
    EXPECT_EQ(countOf(covered, {200, 255, 255, 255}), countOf(patched, {200, 255, 0, 255}));

    // Without its texture the decal is skipped.
    frame.effectQuads.clear();
    frame.decals[0].texture = "Effect/missing.jpg";
    EXPECT_EQ(countOf(draw(topDown(12800, 12800), false, frame), kTileRed), static_cast<size_t>(side * side));
}

// A burst of sparks from the particle pool, drawn as the frame's sprites:
// lit pixels over the ground that spread out over a few steps.
TEST_F(TerrainPassesGl, AParticleBurstIsLitAndMovesBetweenFrames) {
    start(64);
    folder.layers = test::fullLayers(0);
    load();
    // Every sprite picture is a 64 x 64 white square.
    renderer.imageLoader = [](const std::string&, gfx::Image& out) {
        out = gfx::Image{};
        out.width = out.height = 64;
        out.rgba.assign(64 * 64 * 4, 255);
        return true;
    };
    uint32_t seed = 7;
    const gfx::RandomSource random = [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
    gfx::ParticlePool pool;
    for (int i = 0; i < 12; ++i) ASSERT_GE(pool.create(1477, {12800, 12800, 100}, {}, nullptr, 4, 1, random), 0);
    auto shot = [&] {
        gfx::SceneFrame frame;
        pool.collectSprites(frame.sprites);
        return draw(topDown(12800, 12800), false, frame);
    };
    auto lit = [](const std::vector<uint8_t>& pixels) {
        std::vector<bool> out;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) out.push_back(pixels[i + 1] > 100);
        return out;
    };
    const std::vector<bool> before = lit(shot());
    for (int step = 0; step < 5; ++step) pool.tick({}, random);
    ASSERT_GT(pool.liveCount(), 0);
    const std::vector<bool> after = lit(shot());
    size_t litBefore = 0, litAfter = 0, newlyLit = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        litBefore += before[i];
        litAfter += after[i];
        newlyLit += after[i] && !before[i];
    }
    EXPECT_GT(litBefore, 4u);
    EXPECT_GT(litAfter, 4u);
    EXPECT_GT(newlyLit, 4u);
    // Around the burst the red ground is untouched.
    EXPECT_GT(countOf(shot(), kTileRed), static_cast<size_t>(side * side / 2));
}

// The glowing ring under a character with a complete set lies flat on the
// ground as a ring (dark in its middle) and writes no depth.
TEST_F(TerrainPassesGl, ASetRingIsARingOnTheGroundAndWritesNoDepth) {
    start(64);
    folder.layers = test::fullLayers(0);
    load();
    renderer.weaponGlowMode = renderer.armourGlow = true;
    renderer.setRingState = [](int32_t, double, bool, float, gfx::SetRing& ring) {
        ring.radius = 300;
        ring.alpha = 1;
        ring.color = {0, 1, 0};
        return true;
    };
    renderer.modelTextures["Effect/cover.jpg"] = {
        renderer.uploadTexture(framedPicture({0, 0, 255}, 0), false, true, false, false), false};
    gfx::SceneFrame frame;
    gfx::ModelDraw wearer;
    wearer.isHero = true;
    wearer.prismLevel = 15;
    wearer.position = {12800, 12800, 0};
    frame.models = {wearer};
    const std::vector<uint8_t> ringed = draw(topDown(12800, 12800), false, frame);
    // The lit pixels keep their distance from the middle: a ring, not a disc.
    float nearest = 1e9f, farthest = 0;
    size_t ringPixels = 0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            if (pixel(ringed, row, column)[1] < 128) continue;
            const float d = std::hypot(static_cast<float>(row) - 31.5f, static_cast<float>(column) - 31.5f);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            ++ringPixels;
        }
    }
    EXPECT_GT(ringPixels, 40u);
    EXPECT_GT(nearest, farthest * 0.6f);
    EXPECT_EQ(pixel(ringed, 32, 32)[1], 0);
    EXPECT_EQ(std::vector<uint8_t>(pixel(ringed, 1, 1), pixel(ringed, 1, 1) + 3), (std::vector<uint8_t>{200, 0, 0}));

    // A blue quad drawn later just under the ring still reaches every pixel.
    frame.effectQuads = {blueCover(3)};
    EXPECT_EQ(blueCount(draw(topDown(12800, 12800), false, frame)), static_cast<size_t>(side * side));
}

TEST_F(TerrainPassesGl, EffectModelsOfTheFrameAreDrawnOverTheGround) {
    start(32);
    folder.layers = test::fullLayers(0);
    root.write("Effect/Square.bmd", test::writeBmd(test::twoBoneModel({"glow.jpg"})));
    load();
    // A 500-unit square hovering over the middle of the view, every mesh
    // bright: green light is added to the red ground (shaded, and once for
    // each of the square's two faces).
    gfx::EffectModelDraw square;
    square.modelPath = "Effect/Square.bmd";
    square.position = {12800, 12800, 200};
    square.scale = 5;
    square.brightMesh = -2;
    square.light = {0, 0.25f, 0};
    gfx::SceneFrame frame;
    frame.effectModels = {square};
    const std::vector<uint8_t> pixels = draw(topDown(12800, 12800), false, frame);
    const uint8_t* centre = pixel(pixels, 16, 16);
    EXPECT_EQ(centre[0], 200);
    EXPECT_GT(centre[1], 60);
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = pixel(pixels, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), (std::vector<uint8_t>{200, 0, 0}));
}

TEST_F(TerrainPassesGl, ASeaMapShowsItsWaterInsteadOfItsGround) {
    start(32);
    folder.map = 24;
    folder.dir = "World25";
    folder.encBase = "EncTerrain25";
    folder.layers = test::fullLayers(0);
    // Grey water lit by the sea's colour (0.2, 0.5, 0.65) gives (40, 100,
    // 130); the second layer adds its dark texel times the vertex colour,
    // which is small where the sea is nearly flat.
    root.write("Object25/water1.OZT", test::solidOzt(4, {200, 200, 200, 255}));
    root.write("Object25/water2.OZT", test::solidOzt(4, {20, 20, 20, 255}));
    load(24);
    ASSERT_NE(renderer.mapLife.waterSurface, nullptr);
    gfx::SceneFrame frame;
    frame.time = 5.0f;
    const std::vector<uint8_t> pixels = draw(topDown(12800, 12800), false, frame);
    size_t sea = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const uint8_t r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        sea += r >= 38 && r <= 70 && g >= 98 && g <= 150 && b >= 128 && b <= 190;
    }
    EXPECT_EQ(sea, static_cast<size_t>(side * side));
    // Neither the red ground tile nor the black clear colour shows.
    EXPECT_EQ(countOf(pixels, kTileRed), 0u);
    EXPECT_EQ(countOf(pixels, {0, 0, 0, 255}), 0u);
}

}  // namespace
