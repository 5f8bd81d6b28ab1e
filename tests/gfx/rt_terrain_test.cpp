// The ray tracer's terrain: vertex heights, which cells block rays, and the
// min/max pyramid over them.
#include <gtest/gtest.h>

#include "gfx/rt/terrain.h"
#include "support/world_writer.h"

namespace {

using namespace ovira;

// Vertices are stored row by row, 257 to a row, because 256 cells need a closing vertex on each
// axis; x and y therefore run from 0 to 256, and a stride of 256 would read the wrong row.
float heightAt(const rt::Terreno& t, int x, int y) { return t.heights[size_t(y) * 257 + size_t(x)]; }

TEST(RtTerrain, VertexHeights) {
    data::Terrain terrain = test::fullTerrain(1);
    std::vector<uint8_t> bytes(256 * 256, 0);
    bytes[0] = 10;              // cell (0, 0)
    bytes[1] = 20;              // (1, 0)
    bytes[255] = 30;            // (255, 0)
    bytes[255 * 256] = 40;      // (0, 255)
    bytes[256] = 50;            // (0, 1)
    test::setHeights(terrain, bytes);
    // Clearing the whole grid first means only the flags set below can influence the expected
    // heights.
    terrain.attributes.cells.assign(256 * 256, 0);
    terrain.attributes.cells[4 * 256 + 3] = 0x40;  // raised ground at (3, 4)
    terrain.attributes.cells[0] = 0x08;            // "no ground" changes no height

    const rt::Terreno t = rt::construirTerreno(terrain);
    ASSERT_EQ(t.heights.size(), 66049u);
    struct Case {
        int x, y;
        float height;
    };
    // Each height byte counts 1.5 units, so byte 10 gives 15 and byte 50 gives 75. The raised cell
    // (3, 4) has byte 0 and still stands at 1200, from its flag alone.
    const Case cases[] = {
        {0, 0, 15},   {1, 0, 30},    {255, 0, 45}, {0, 255, 60}, {0, 1, 75},
        {256, 0, 15},  // vertex column 256 reads column 0, not 255
        {0, 256, 15}, {256, 256, 15}, {256, 1, 75}, {3, 4, 1200}, {2, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(heightAt(t, c.x, c.y), c.height) << c.x << ", " << c.y;

    // A 2 x 2 grid repeats its last row and column.
    data::Terrain small = test::fullTerrain(1);
    test::setHeights(small, {2, 4, 6, 8}, 2);
    const rt::Terreno s = rt::construirTerreno(small);
    // The wrap at 256 comes before the clamp to the small grid: (200, 0) clamps to column 1 and
    // reads byte 4, giving 6, while (256, 256) wraps to (0, 0) and gives 3. Clamping first would
    // give 12 there.
    const Case smallCases[] = {{0, 0, 3}, {1, 0, 6}, {0, 1, 9}, {1, 1, 12}, {5, 7, 12}, {200, 0, 6}, {256, 256, 3}};
    for (const Case& c : smallCases) EXPECT_EQ(heightAt(s, c.x, c.y), c.height) << c.x << ", " << c.y;

    // Without a height file only the raised cells stand up.
    data::Terrain flat = test::fullTerrain(1);
    flat.attributes.cells.assign(256 * 256, 0);
    flat.attributes.cells[9 * 256 + 8] = 0x40;
    const rt::Terreno f = rt::construirTerreno(flat);
    EXPECT_EQ(heightAt(f, 8, 9), 1200.0f);
    EXPECT_EQ(heightAt(f, 9, 9), 0.0f);
    // A grid of the wrong size is no grid at all.
    flat.attributes.cells.resize(100);
    // Cell (8, 9) is index 2312, beyond the 100 entries left, so the size has to be checked before
    // the flag is looked up.
    EXPECT_EQ(heightAt(rt::construirTerreno(flat), 8, 9), 0.0f);
}

TEST(RtTerrain, CoverageAndPyramid) {
    data::Terrain terrain = test::fullTerrain(1);
    std::vector<uint8_t> bytes(256 * 256, 0);
    bytes[3 * 256 + 2] = 100;  // vertex (2, 3) at 150
    test::setHeights(terrain, bytes);
    terrain.attributes.cells.assign(256 * 256, 0);
    terrain.attributes.cells[5 * 256 + 5] = 0x08;
    terrain.layers.layer1[6 * 256 + 6] = 255;
    // These four cells are exactly the children of level 1 cell (5, 5), since 10 / 2 and 11 / 2
    // are both 5, so that parent has no covered child left.
    for (int y : {10, 11}) {
        for (int x : {10, 11}) terrain.layers.layer1[size_t(y) * 256 + size_t(x)] = 255;
    }

    const rt::Terreno t = rt::construirTerreno(terrain);
    ASSERT_EQ(t.coverage.size(), 65536u);
    EXPECT_EQ(t.coverage[0], 1);
    EXPECT_EQ(t.coverage[5 * 256 + 5], 0);
    EXPECT_EQ(t.coverage[6 * 256 + 6], 0);
    EXPECT_EQ(t.coverage[6 * 256 + 5], 1);

    ASSERT_EQ(t.levelMin.size(), 9u);
    ASSERT_EQ(t.levelMax.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        // Each level halves the side, from 256 x 256 cells at level 0 to a single cell for the
        // whole map at level 8.
        EXPECT_EQ(t.levelMin[size_t(k)].size(), size_t(256 >> k) * size_t(256 >> k)) << k;
        EXPECT_EQ(t.levelMax[size_t(k)].size(), size_t(256 >> k) * size_t(256 >> k)) << k;
    }
    struct Cell {
        int level, x, y;
        float min, max;
    };
    // A cell's range spans its four corner vertices, so vertex (2, 3) lifts cells 1 to 2 in x and
    // 2 to 3 in y. Halving those indices gives level 1 cells (0, 1) and (1, 1), while (1, 0) stays
    // flat. An empty cell has its minimum above its maximum, so merging it into a parent changes
    // neither bound.
    const Cell cells[] = {
        // The four cells around vertex (2, 3) reach 150.
        {0, 1, 2, 0, 150}, {0, 2, 2, 0, 150}, {0, 1, 3, 0, 150}, {0, 2, 3, 0, 150},
        {0, 3, 3, 0, 0}, {0, 0, 0, 0, 0},
        // Uncovered cells are empty and stop every descent...
        {0, 5, 5, 1e30f, -1e30f}, {0, 6, 6, 1e30f, -1e30f},
        // ...but do not empty a parent that has covered cells too.
        {1, 2, 2, 0, 0}, {1, 3, 3, 0, 0},
        {1, 5, 5, 1e30f, -1e30f},
        {1, 0, 1, 0, 150}, {1, 1, 1, 0, 150}, {1, 1, 0, 0, 0},
        {2, 0, 0, 0, 150}, {8, 0, 0, 0, 150},
    };
    for (const Cell& c : cells) {
        // The row stride shrinks with the level: 256 at level 0, 128 at level 1, 1 at level 8.
        const size_t i = size_t(c.y) * size_t(256 >> c.level) + size_t(c.x);
        EXPECT_EQ(t.levelMin[size_t(c.level)][i], c.min) << c.level << ": " << c.x << ", " << c.y;
        EXPECT_EQ(t.levelMax[size_t(c.level)][i], c.max) << c.level << ": " << c.x << ", " << c.y;
    }
}

TEST(RtTerrain, MapsAndLayersWithoutBlockingCells) {
    struct Case {
        int map;
        size_t layerSize;
        bool covered;
    };
    // Maps 23 and 30 sit just outside the excluded range 24 to 29. A layer one entry short of
    // 65536 leaves even cell 300 uncovered, although its own entry exists.
    const Case cases[] = {
        {0, 65536, true},   {30, 65536, true},  {10, 65536, false}, {132, 65536, false},
        {24, 65536, false}, {29, 65536, false}, {23, 65536, true},  {1, 65535, false},
        {1, 0, false},
    };
    for (const Case& c : cases) {
        data::Terrain terrain = test::fullTerrain(1, c.map);
        terrain.layers.layer1.resize(c.layerSize, 1);
        test::setHeights(terrain, std::vector<uint8_t>(256 * 256, 4));
        const rt::Terreno t = rt::construirTerreno(terrain);
        EXPECT_EQ(t.coverage[300], c.covered ? 1 : 0) << c.map;
        // Level 8 sums up the whole map: byte 4 everywhere gives 6 for both bounds, or the empty
        // pair when no cell blocks.
        EXPECT_EQ(t.levelMin[8][0], c.covered ? 6.0f : 1e30f) << c.map;
        EXPECT_EQ(t.levelMax[8][0], c.covered ? 6.0f : -1e30f) << c.map;
        // The heights are there either way.
        EXPECT_EQ(t.heights[1000], 6.0f) << c.map;
        // This answer depends on the map number alone: map 1 still says true in the rows where its
        // short layer leaves nothing covered.
        EXPECT_EQ(rt::mapaComSombra(c.map), c.map != 10 && c.map != 132 && !(c.map >= 24 && c.map <= 29));
    }
}

}  // namespace
