// Height, normal and light queries on a terrain, the lamps' share, and the
// clocks of the terrain and grass shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/world/terrain_queries.h"
#include "support/world_writer.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira;
using gfx::V3;

// Heights 10 everywhere except 20 at cell (1, 0).
data::Terrain steppedTerrain() {
    data::Terrain terrain = test::fullTerrain(0);
    std::vector<uint8_t> bytes(256 * 256, 10);
    bytes[1] = 20;
    test::setHeights(terrain, bytes);
    return terrain;
}

// A light map whose red is 100 in every column but 200 in column 255,
// green 150 and blue 200 everywhere.
void setColumnLight(data::Terrain& terrain) {
    terrain.light.width = terrain.light.height = 256;
    terrain.light.rgba.assign(256 * 256 * 4, 255);
    for (size_t i = 0; i < 256 * 256; ++i) {
        terrain.light.rgba[i * 4] = i % 256 == 255 ? 200 : 100;
        terrain.light.rgba[i * 4 + 1] = 150;
        terrain.light.rgba[i * 4 + 2] = 200;
    }
}

TEST(TerrainHeights, BilinearBetweenClampedCorners) {
    const data::Terrain terrain = steppedTerrain();
    struct Case {
        float x, y, height;
    };
    const Case cases[] = {
        {50, 0, 22.5f},     // half way between 15 and 30
        {100, 0, 30.0f},    // on cell (1, 0)
        {0, 0, 15.0f},      //
        {-50, -50, 15.0f},  // clamped to cell (0, 0)
        {150, 50, 18.75f},  // (30 x 0.5 + 15 x 0.5) x 0.5 + 15 x 0.5
        {1e9f, 1e9f, 15.0f},
        {-1e30f, 25600, 15.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(terrain.heightAt(c.x, c.y), c.height) << c.x << " " << c.y;

    const data::Terrain bare = test::fullTerrain(0);
    EXPECT_EQ(bare.heightAt(50, 0), 0.0f);
    EXPECT_EQ(bare.heightAt(-5000, 99999), 0.0f);
}

TEST(TerrainHeights, NeverOutsideTheFourCorners) {
    // Every height 255 (382.5 units) but a 254 and a 0: the blend must not
    // round past its corners anywhere in the cells around them (it once gave
    // 382.50003 under a 382.5 ceiling).
    data::Terrain terrain = test::fullTerrain(0);
    std::vector<uint8_t> bytes(256 * 256, 255);
    bytes[5 * 256 + 6] = 254;
    bytes[9 * 256 + 9] = 0;
    test::setHeights(terrain, bytes);
    int checked = 0;
    // The near edges of the cells, where the weights are small, round worst.
    for (float y = 0.0f; y < 1000.0f; y += (std::fmod(y, 100.0f) < 3.0f ? 0.03f : 1.7f)) {
        for (float x = 0.0f; x < 1000.0f; x += (std::fmod(x, 100.0f) < 3.0f ? 0.2f : 1.3f)) {
            const int i = static_cast<int>(x / 100.0f), j = static_cast<int>(y / 100.0f);
            float low = 1e9f, high = -1e9f;
            for (int dj = 0; dj < 2; ++dj) {
                for (int di = 0; di < 2; ++di) {
                    const float corner = bytes[size_t(j + dj) * 256 + size_t(i + di)] * 1.5f;
                    low = std::min(low, corner);
                    high = std::max(high, corner);
                }
            }
            const float h = terrain.heightAt(x, y);
            ASSERT_GE(h, low) << x << " " << y;
            ASSERT_LE(h, high) << x << " " << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(terrain.heightAt(0.0f, 0.02f), 382.5f);
}

TEST(TerrainHeights, VertexHeightsOfTheMeshes) {
    data::Terrain terrain = steppedTerrain();
    terrain.attributes.cells.assign(256 * 256, 0);
    terrain.attributes.cells[4 * 256 + 3] = 0x40;
    EXPECT_EQ(gfx::terrainCellHeight(terrain, 256, 3, 4), 1200.0f);
    EXPECT_EQ(gfx::terrainCellHeight(terrain, 256, 1, 0), 30.0f);
    EXPECT_EQ(gfx::terrainCellHeight(terrain, 256, 4, 4), 15.0f);
    // The grid must hold exactly n x n cells for the raised ground to count.
    EXPECT_EQ(gfx::terrainCellHeight(terrain, 16, 3, 4), 15.0f);

    // A 2 x 2 height grid caps the indices at its last row and column.
    data::Terrain small = test::fullTerrain(0);
    test::setHeights(small, {1, 2, 3, 4}, 2);
    EXPECT_EQ(gfx::terrainCellHeight(small, 256, 200, 0), 3.0f);
    EXPECT_EQ(gfx::terrainCellHeight(small, 256, 200, 200), 6.0f);
    EXPECT_EQ(gfx::terrainCellHeight(test::fullTerrain(0), 256, 5, 5), 0.0f);
}

TEST(TerrainHeights, NormalsWrapTheLastColumnToTheFirst) {
    test::expectNear(gfx::terrainCellNormal(test::fullTerrain(0), 10, 10), {0, 0, 1});
    test::expectNear(gfx::terrainCellNormal(steppedTerrain(), 100, 100), {0, 0, 1});

    // Column 0 stands 150 high: at x = 255 the +x neighbours are column 0.
    data::Terrain terrain = test::fullTerrain(0);
    std::vector<uint8_t> bytes(256 * 256, 0);
    for (size_t row = 0; row < 256; ++row) bytes[row * 256] = 100;
    test::setHeights(terrain, bytes);
    // (100 (0 - 150), 100 (150 - 150), 10000) over its length 18027.756.
    test::expectNear(gfx::terrainCellNormal(terrain, 255, 5), {-0.8320503f, 0.0f, 0.5547002f});
    test::expectNear(gfx::terrainCellNormal(terrain, 254, 5), {0, 0, 1});
}

TEST(TerrainLight, CellLightIsTheTexelTimesTheSun) {
    data::Terrain terrain = test::fullTerrain(0);
    setColumnLight(terrain);
    V3 out;
    EXPECT_FLOAT_EQ(gfx::terrainCellLight(terrain, 7, 9, out), 100.0f / 255);
    test::expectNear(out, {100.0f / 255, 150.0f / 255, 200.0f / 255});
    // Map 30's sun gives 1.5 on flat ground, clamped to 1.
    terrain.mapNumber = 30;
    gfx::terrainCellLight(terrain, 255, 9, out);
    test::expectNear(out, {200.0f / 255, 150.0f / 255, 200.0f / 255});

    // Without a light map the base is white; a slope facing away darkens.
    data::Terrain sloped = test::fullTerrain(0);
    std::vector<uint8_t> bytes(256 * 256, 0);
    for (size_t row = 0; row < 256; ++row) bytes[row * 256] = 100;
    test::setHeights(sloped, bytes);
    gfx::terrainCellLight(sloped, 255, 5, out);
    // 0.5 (-15000 + 10000) / 18027.756 + 0.5
    test::expectNear(out, {0.3613249f, 0.3613249f, 0.3613249f});
    gfx::terrainCellLight(sloped, 254, 5, out);
    test::expectNear(out, {1, 1, 1});
}

TEST(TerrainLight, PointLightBlendsFourCellsInsideTheGrid) {
    data::Terrain terrain = test::fullTerrain(0);
    setColumnLight(terrain);
    test::expectNear(gfx::terrainLightAt(terrain, 25450, 100), {150.0f / 255, 150.0f / 255, 200.0f / 255});
    test::expectNear(gfx::terrainLightAt(terrain, 25500, 100), {0, 0, 0});
    test::expectNear(gfx::terrainLightAt(terrain, -1, 100), {0, 0, 0});
    test::expectNear(gfx::terrainLightAt(terrain, 100, 25500), {0, 0, 0});
}

TEST(TerrainLight, LampsLightTheCornersByDistance) {
    const data::Terrain terrain = test::fullTerrain(0);  // white light everywhere
    const gfx::DynamicLight lamp{1000, 1000, 2, 0.5f, 0.25f, 0};
    struct Case {
        float x, y;
        V3 expected;
    };
    const Case cases[] = {
        {1000, 1000, {1.5f, 1.25f, 1.0f}},     // at the lamp's cell: its full colour
        {1100, 1000, {1.25f, 1.125f, 1.0f}},   // one cell away: half
        {1300, 1000, {1.0f, 1.0f, 1.0f}},      // out of reach
        {-100, 1000, {0, 0, 0}},               // outside the grid
    };
    for (const Case& c : cases) {
        test::expectNear(gfx::terrainLightWithLamps(terrain, c.x, c.y, {lamp}), c.expected);
    }
    for (float range : {0.0f, -2.0f}) {
        gfx::DynamicLight dead = lamp;
        dead.range = range;
        test::expectNear(gfx::terrainLightWithLamps(terrain, 1000, 1000, {dead}), {1, 1, 1});
    }
    // A dark lamp takes light away, never below 0.
    const gfx::DynamicLight dark{1000, 1000, 2, -5, 0, 0};
    test::expectNear(gfx::terrainLightWithLamps(terrain, 1000, 1000, {dark}), {0, 1, 1});
}

TEST(TerrainRules, ShaderClocks) {
    EXPECT_FLOAT_EQ(gfx::terrainrules::waterOffset(8, 50000), 0.25f);
    EXPECT_FLOAT_EQ(gfx::terrainrules::waterOffset(1, 50000), 0.5f);
    EXPECT_FLOAT_EQ(gfx::terrainrules::waterOffset(1, 1e300), 0.0f);
    EXPECT_FLOAT_EQ(gfx::windPhase(1000, true), 10.0f);
    EXPECT_FLOAT_EQ(gfx::windPhase(1000, false), 2.0f);
    EXPECT_FLOAT_EQ(gfx::windPhase(36500, true), 5.0f);
    EXPECT_EQ(gfx::windFrequency(8), 50.0f);
    EXPECT_EQ(gfx::windFrequency(0), 5.0f);
    EXPECT_EQ(gfx::terrainrules::causticCell(33), 1);
    EXPECT_EQ(gfx::terrainrules::causticCell(31), 31);
}

}  // namespace
