#include "gfx/world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ovira::data::Terrain;
using ovira::data::World;

// A 3 x 2 height grid: all 10 except cell (1, 0) at 20 and cell (2, 1) at 40.
Terrain smallTerrain() {
    Terrain t;
    t.heights.width = 3;
    t.heights.height = 2;
    t.heights.pixels = {10, 20, 10, 10, 10, 40};
    t.heightsLoaded = true;
    return t;
}

TEST(World, HeightAtBlendsBetweenCellsAndClampsAtTheEdges) {
    const Terrain t = smallTerrain();
    struct Case {
        float x, y, height;
    };
    const Case cases[] = {
        {0, 0, 15},              // cell (0, 0): byte 10 x 1.5
        {50, 0, 22.5f},          // halfway to cell (1, 0): 15 + 0.5 x 15
        {100, 0, 30},            // on cell (1, 0)
        {-50, -50, 15},          // outside: the corner cell
        {150, 50, 22.5f + 0.5f * (15 + 0.5f * 45 - 22.5f)},  // four cells
        {250, 150, 60},          // past the far edge: cell (2, 1)
        {1e9f, -1e9f, 15},       // far away: the nearest corner, cell (2, 0)
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(t.heightAt(c.x, c.y), c.height) << c.x << "," << c.y;
}

TEST(World, HeightAtIsZeroWithoutUsableHeights) {
    Terrain none;
    EXPECT_EQ(none.heightAt(50, 50), 0.0f);
    Terrain notLoaded = smallTerrain();
    notLoaded.heightsLoaded = false;
    EXPECT_EQ(notLoaded.heightAt(50, 50), 0.0f);
    Terrain shortGrid = smallTerrain();
    shortGrid.heights.pixels.resize(5);
    EXPECT_EQ(shortGrid.heightAt(250, 150), 0.0f);
    EXPECT_EQ(smallTerrain().heightAt(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f);
    const World world;
    EXPECT_EQ(world.map, 0);
}

}  // namespace
