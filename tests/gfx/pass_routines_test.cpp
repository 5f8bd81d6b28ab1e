// The shared pass routines, the world frame's map rules and the sand
// overlay layers: pure tables, no GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/effects/map_effects.h"
#include "gfx/render/frame_rules.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;

TEST(PassRoutines, NextRandomAdvancesTheSeed) {
    uint32_t seed = 4242;
    EXPECT_EQ(nextRandom(seed), 13891);
    EXPECT_EQ(seed, 910374157u);
    EXPECT_EQ(nextRandom(seed), 22171);
    EXPECT_EQ(seed, 3600511900u);
    seed = 0xFFFFFFFFu;  // wraps at 32 bits
    EXPECT_EQ(nextRandom(seed), 35);
    EXPECT_EQ(seed, 2316998u);
}

// The glint seed of a weapon on the ground: its coordinates truncated toward
// zero, its model file and its mesh; values worked out apart from the code.
TEST(PassRoutines, GroundGlintSeedMixesPlaceModelAndMesh) {
    struct Case {
        float x, y;
        const char* path;
        int32_t mesh;
        int32_t seed;
    };
    const Case cases[] = {
        {1234.7f, -56.2f, "Item/Blade.bmd", 1, 2034165233},
        {1234.2f, -56.9f, "Item/Blade.bmd", 1, 2034165233},  // the same whole units
        {1234.7f, -56.2f, "Item/Blade.bmd", 2, 2034165234},
        {0, 0, "", 0, 1141860619},
        {1e30f, std::numeric_limits<float>::quiet_NaN(), "", 0, 1141860619},  // no int holds them
    };
    for (const Case& c : cases) EXPECT_EQ(groundGlintSeed(c.x, c.y, c.path, c.mesh), c.seed) << c.path << c.mesh;
    EXPECT_NE(groundGlintSeed(1234.7f, -56.2f, "Item/Blade2.bmd", 1), 2034165233);
}

TEST(PassRoutines, GroundFlagReadsBitThreeOfTheCell) {
    std::vector<uint16_t> attributes(256 * 256, 0);
    attributes[255] = 0x08;              // row 0, column 255
    attributes[0] = 0x0108;              // the high byte does not matter
    attributes[1] = 0x0800;              // bit 3 of the high byte is not the flag
    attributes[255 * 256 + 0] = 0x0F;    // row 255, column 0
    struct Case {
        float x, y;
        bool expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {25599.9f, 0, true},   // truncated to cell 255
        {25700.0f, 0, false},  // past the grid
        {-0.5f, 0, true},      // truncated toward zero: cell 0
        {-100.5f, 0, false},
        {150.0f, 0, false},
        {0, 25599.9f, true},
        {0, 1e30f, false},
        {nan, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(groundFlagAt(attributes, c.x, c.y), c.expected) << c.x << " " << c.y;
    attributes.pop_back();
    EXPECT_FALSE(groundFlagAt(attributes, 0, 0));  // a grid that is not whole
}

TEST(PassRoutines, WaterLookupDoublesAndClampsTheCell) {
    std::vector<int32_t> layer(256 * 256, 0);
    layer[6 * 256 + 255] = 123;
    layer[0] = -7;
    layer[1 * 256 + 0] = 11;
    EXPECT_FLOAT_EQ(waterLayerHeight(layer, 200, 3), 523.0f);  // column 255, row 6
    EXPECT_FLOAT_EQ(waterLayerHeight(layer, -5, -1), 393.0f);  // non-positive counts as 0
    EXPECT_FLOAT_EQ(waterLayerHeight(layer, 0.4f, 0.7f), 411.0f);
    layer.resize(100);
    EXPECT_FLOAT_EQ(waterLayerHeight(layer, 1, 1), 0.0f);
}

TEST(PassRoutines, BodyLightVector) {
    EXPECT_EQ(bodylight::lightVector(true, 30), V3(0.5f, -1.0f, 1.0f));
    EXPECT_EQ(bodylight::lightVector(true, 7), V3(0.0f, -1.5f, 0.0f));
    for (int map : {0, 7, 30}) EXPECT_EQ(bodylight::lightVector(false, map), V3(1.3f, 0.0f, 2.0f));
}

TEST(PassRoutines, MeshBounds) {
    const MeshBounds none = meshBounds({});
    EXPECT_EQ(none.min, V3(0, 0, 0));
    EXPECT_EQ(none.max, V3(0, 0, 0));
    const std::vector<ModelVertex> vertices = {{1, -2, 3, 0, 0, 1, 0, 0}, {-4, 5, 0.5f, 0, 0, 1, 0, 0}};
    const MeshBounds b = meshBounds(vertices);
    EXPECT_EQ(b.min, V3(-4, -2, 0.5f));
    EXPECT_EQ(b.max, V3(1, 5, 3));
}

TEST(PassRoutines, RestPosePointsInTheModelFrame) {
    // Moved 10 along x and turned a quarter about z.
    const M4 model = multiply(translation({10, 0, 0}), anglesToMatrix({0, 0, 90}));
    const std::vector<V3> positions = {{10, 1, 0}, {9, 0, 2}, {10, 0, 0}};
    RestPoseSource source;
    source.positions = positions;
    source.rangeLength = 3;
    source.limit = 2;  // vertex 2 is not written, but takes its place
    source.model = model;
    source.scale = 2;  // points are scaled by 4
    std::vector<V3> out(6, V3(-1, -1, -1));
    size_t cursor = 1;
    restPosePoints(source, {0, 1, 2}, out, cursor);
    EXPECT_EQ(cursor, 4u);
    expectNear(out[1], {4, 0, 0});
    expectNear(out[2], {0, 4, 8});
    EXPECT_EQ(out[3], V3(-1, -1, -1));

    // The output ends: the cursor stops at its end.
    restPosePoints(source, {1, 0, 1}, out, cursor);
    EXPECT_EQ(cursor, 6u);
    expectNear(out[4], {0, 4, 8});
    expectNear(out[5], {4, 0, 0});

    // An index outside the caller's range leaves everything as it was.
    cursor = 0;
    restPosePoints(source, {0, 3, 1}, out, cursor);
    restPosePoints(source, {-1, 0, 1}, out, cursor);
    EXPECT_EQ(cursor, 0u);
    EXPECT_EQ(out[0], V3(-1, -1, -1));
}

TEST(PassRoutines, LookupsOnTheLoadedMap) {
    Renderer renderer;
    EXPECT_EQ(renderer.cellHeight(2, 3), 0.0f);  // no world
    EXPECT_FALSE(renderer.groundFlag(0, 0));

    std::vector<uint16_t> attributes(256 * 256, 0x08);
    renderer.mapLife.loadedMap.set = true;
    renderer.mapLife.loadedMap.number = 24;
    renderer.mapLife.loadedMap.heightAt = [](float x, float y) { return x + 2 * y; };
    renderer.mapLife.loadedMap.attributes = &attributes;
    EXPECT_EQ(renderer.cellHeight(2, 3), 800.0f);  // cells are 100 units
    EXPECT_EQ(renderer.pointHeight(2, 3), 8.0f);
    EXPECT_EQ(renderer.pointHeightUnlessSkipped(2, 3, true), 0.0f);
    EXPECT_EQ(renderer.pointHeightUnlessSkipped(2, 3, false), 8.0f);
    EXPECT_TRUE(renderer.groundFlag(150, 150));
    EXPECT_EQ(renderer.waterHeight(1, 1), 0.0f);  // no water surface

    // Objects of types 15, 29 and 32 ride the sea of the maps 24..29.
    const M4 placed = translation({300, 400, 50});
    EXPECT_EQ(renderer.waterAdjustedTransform(15, {300, 400, 50}, placed), placed);  // no water yet
    std::vector<int32_t> heights(256 * 256, 20);
    renderer.mapLife.water.heights = &heights;
    renderer.mapLife.water.heightAt = [](float x, float y) { return (x + y) / 100; };
    EXPECT_EQ(renderer.waterHeight(1, 1), 420.0f);
    M4 riding = placed;
    riding[14] = 7 + 180;
    EXPECT_EQ(renderer.waterAdjustedTransform(15, {300, 400, 50}, placed), riding);
    EXPECT_EQ(renderer.waterAdjustedTransform(16, {300, 400, 50}, placed), placed);
    renderer.mapLife.loadedMap.number = 23;
    EXPECT_EQ(renderer.waterAdjustedTransform(15, {300, 400, 50}, placed), placed);
}

TEST(FrameRules, MapColoursShadowsAndFog) {
    expectNear(mapClearColor(0), {0.0390625f, 0.078125f, 0.0546875f}, 0);
    expectNear(mapClearColor(2), {0, 0, 0.0390625f}, 0);
    expectNear(mapClearColor(10), {0.01171875f, 0.09765625f, 0.171875f}, 0);
    expectNear(mapClearColor(132), {38.0f / 255.0f, 0, 0}, 0);
    expectNear(mapClearColor(1), {0, 0, 0}, 0);

    EXPECT_TRUE(darkFogZone(30, 16100, 18900));  // limits included
    EXPECT_TRUE(darkFogZone(30, 19000, 21700));
    EXPECT_FALSE(darkFogZone(30, 16099, 20000));
    EXPECT_FALSE(darkFogZone(30, 17000, 21701));
    EXPECT_FALSE(darkFogZone(29, 17000, 20000));

    EXPECT_EQ(shadowAlpha(7), 0.2f);
    EXPECT_EQ(shadowAlpha(0), 1.0f);
    EXPECT_EQ(shadowProjectionX(30), 2500.0f);
    EXPECT_EQ(shadowProjectionX(0), 2000.0f);

    for (int map : {10, 24, 27, 29, 132}) EXPECT_FALSE(mapHasShadows(map)) << map;
    for (int map : {0, 7, 23, 30, 131}) EXPECT_TRUE(mapHasShadows(map)) << map;
    EXPECT_TRUE(isRevavoMap(24));
    EXPECT_FALSE(isRevavoMap(30));
    EXPECT_TRUE(revavoSpecialObject(29, 32));
    EXPECT_FALSE(revavoSpecialObject(30, 32));
}

TEST(FrameRules, QualityClamp) {
    const int cases[][2] = {{0, 0}, {-3, 0}, {1, 1}, {4, 4}, {9, 4}};
    for (const auto& c : cases) EXPECT_EQ(clampFrameQuality(c[0]), c[1]) << c[0];
}

TEST(FrameRules, WhenPlanarShadowsAreDrawn) {
    struct Case {
        PlanarShadowCase in;
        bool expected;
    };
    const Case cases[] = {
        {{true, true, 0, false, false}, true},
        {{false, true, 0, false, false}, false},  // option off
        {{true, false, 0, false, false}, false},  // nothing casts
        {{true, true, 10, false, false}, false},  // a map without shadows
        {{true, true, 0, true, true}, false},     // the ray tracer shades the actors
        {{true, true, 0, true, false}, true},     // it does not: planar shadows after the trace
        {{true, true, 0, false, true}, true},     // its trace failed this frame
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(planarShadowsDrawn(cases[i].in), cases[i].expected) << i;
    }
}

TEST(MapEffects, SandLayersDrift) {
    const auto layers = mapfx::screenLayers(112345);  // the drift repeats every 100 s
    EXPECT_EQ(layers[0].textureId, 1474);
    EXPECT_EQ(layers[1].textureId, 1475);
    for (const SandLayer& layer : layers) {
        EXPECT_EQ(layer.x, 0.0f);
        EXPECT_EQ(layer.y, 0.0f);
        EXPECT_EQ(layer.width, 640.0f);
        EXPECT_EQ(layer.height, 435.0f);
        EXPECT_EQ(layer.v, 0.0f);
    }
    EXPECT_NEAR(layers[0].u, 2.469f, 1e-4f);
    EXPECT_NEAR(layers[1].u, 12.345f, 1e-3f);
    EXPECT_EQ(layers[0].uSize, 0.3f);
    EXPECT_EQ(layers[0].vSize, 0.3f);
    EXPECT_EQ(layers[1].uSize, 3.0f);
    EXPECT_EQ(layers[1].vSize, 2.0f);
    EXPECT_EQ(mapfx::textureFile(1474), "Object9/sand01.jpg");
    EXPECT_EQ(mapfx::textureFile(1475), "Object9/sand02.jpg");
    EXPECT_EQ(mapfx::textureFile(1476), "");
}

}  // namespace
