// The sea maps' water surface: how a splash lands and a ripple spreads, the
// waves near the hero, the mesh's vertices, triangles and normals, and the
// height that floating things ride on. Every expected value is worked out by
// hand from the rules (the sines once with a calculator).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/world/water_surface.h"

namespace {

using ovira::gfx::WaterSurface;

int32_t cell(const std::vector<int32_t>& layer, int x, int y) { return layer[static_cast<size_t>(y) * 256 + x]; }

// A surface with one raised cell: a splash one cell wide lifts only its own
// cell, by strength / 8 (cos 0 = 1: 65536 x 800 >> 19 = 100).
WaterSurface withBump(int x, int y) {
    WaterSurface sea;
    sea.splash(x, y, 1, 1, 800, 0, 0);
    return sea;
}

TEST(WaterSurface, ARippleSpreadsToItsNeighboursAndSwingsBack) {
    WaterSurface sea = withBump(100, 100);
    EXPECT_EQ(cell(sea.newestRipples(), 100, 100), 100);
    EXPECT_EQ(cell(sea.newestRipples(), 101, 100), 0);

    // Step 1 (no splash of its own: not a multiple of 40), the hero far away
    // so that no wave touches these cells. The other buffer becomes the
    // newest: each neighbour gets (100 >> 1) - 0 = 50, less 50 >> 4 = 3.
    sea.step(1, 0, 0, 0, 0);
    EXPECT_EQ(sea.current(), 1);
    struct Case {
        int x, y, value;
    };
    const Case first[] = {{99, 100, 47}, {101, 100, 47}, {100, 99, 47}, {100, 101, 47}, {100, 100, 0},
                          {101, 101, 0}, {102, 100, 0}};
    for (const Case& c : first) EXPECT_EQ(cell(sea.newestRipples(), c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_EQ(cell(sea.olderRipples(), 100, 100), 100);

    // Step 2: the centre takes (4 x 47 >> 1) - 100 = -6, and -6 - (-6 >> 4)
    // = -5 (the shift rounds toward minus infinity); the diagonal
    // (94 >> 1) = 47 less 2; the next ring 23 less 1; a direct neighbour
    // has only resting cells around it.
    sea.step(2, 0, 0, 0, 0);
    EXPECT_EQ(sea.current(), 0);
    const Case second[] = {{100, 100, -5}, {101, 101, 45}, {99, 99, 45}, {102, 100, 22}, {100, 98, 22},
                           {101, 100, 0},  {103, 100, 0}};
    for (const Case& c : second) EXPECT_EQ(cell(sea.newestRipples(), c.x, c.y), c.value) << c.x << "," << c.y;
}

TEST(WaterSurface, TheBorderNeverMoves) {
    // A bump next to the corner: the ripple reaches row 0 and column 0 only
    // as zeros.
    WaterSurface sea = withBump(1, 1);
    for (int n = 1; n <= 6; ++n) {
        sea.step(n, 128, 128, 0, 0);
        for (int i = 0; i < 256; ++i) {
            for (const std::vector<int32_t>* layer : {&sea.newestRipples(), &sea.olderRipples()}) {
                ASSERT_EQ(cell(*layer, i, 0), 0) << "step " << n;
                ASSERT_EQ(cell(*layer, 0, i), 0) << "step " << n;
            }
        }
    }
    EXPECT_NE(cell(sea.newestRipples(), 2, 2), 0);
}

TEST(WaterSurface, SplashesAreClippedAndPlacedByTheirRandomValues) {
    struct Case {
        const char* what;
        int x, y, w, h, randomX, randomY;
        std::vector<std::array<int, 3>> cells;  // x, y, expected value
    };
    const Case cases[] = {
        // Half-size 3: the cells with i^2 + j^2 < 9 for i, j from -3 to 2,
        // cut at cell 1: the centre 100, the others 99 (cos of 341 k < 1).
        {"at the low corner", 1, 1, 3, 3, 0, 0,
         {{1, 1, 100}, {2, 1, 99}, {3, 3, 99}, {1, 3, 99}, {0, 1, 0}, {1, 0, 0}, {4, 1, 0}, {1, 4, 0}}},
        // At the high corner the offsets stop one short of 255 - 254.
        {"at the high corner", 254, 254, 3, 3, 0, 0,
         {{254, 254, 100}, {252, 254, 99}, {252, 252, 99}, {251, 254, 0}, {255, 254, 0}, {254, 255, 0}}},
        // Negative: x = 2 + 10 mod 251 + 1 = 13, y = 2 + 520 mod 251 + 1 = 21.
        {"at a random place", -1, -7, 2, 2, 10, 520, {{13, 21, 100}, {12, 21, 99}, {14, 22, 99}, {15, 21, 0}}},
        // Wider than the grid: no room to pick from, so the splash sits at
        // its edge (x = 201) instead of dividing by zero; i^2 + j^2 < 200
        // keeps 14 columns each side.
        {"wider than the grid", -5, 50, 200, 1, 7, 0, {{201, 50, 100}, {200, 50, 99}, {187, 50, 99}, {186, 50, 0}}},
        {"without width", 50, 50, 0, 3, 0, 0, {{50, 50, 0}}},
    };
    for (const Case& c : cases) {
        WaterSurface sea;
        sea.splash(c.x, c.y, c.w, c.h, 800, c.randomX, c.randomY);
        for (const auto& [x, y, value] : c.cells) EXPECT_EQ(cell(sea.newestRipples(), x, y), value) << c.what << " " << x << "," << y;
    }
}

TEST(WaterSurface, EveryFortiethStepSplashesABandAheadOfTheHero) {
    // Step 1 splashes nothing: one step spreads nothing out of a flat sea.
    WaterSurface calm;
    calm.step(1, 100, 100, 0, 7);
    EXPECT_EQ(cell(calm.olderRipples(), 192, 225), 0);

    // Step 40, hero at terrain cell (100, 100), random 7: the splash lands
    // at (7 mod 30 + 200 - 15, 200 + 25) = (192, 225) with half-width 20 and
    // half-height 2, strength 2000, before the buffers turn; it keeps to
    // i^2 + j^2 < 40 and rows -2..1: 250 at the centre, 249 elsewhere.
    WaterSurface sea;
    sea.step(40, 100, 100, 0, 7);
    const std::vector<int32_t>& band = sea.olderRipples();
    struct Case {
        int x, y, value;
    };
    const Case cases[] = {{192, 225, 250}, {198, 225, 249}, {186, 226, 249}, {192, 223, 249}, {197, 223, 249},
                          {199, 225, 0},   {185, 225, 0},   {192, 227, 0},   {198, 223, 0},   {192, 222, 0}};
    for (const Case& c : cases) EXPECT_EQ(cell(band, c.x, c.y), c.value) << c.x << "," << c.y;
}

TEST(WaterSurface, WavesMoveNearTheHeroAndFreezeFarFromIt) {
    // Hero at terrain cell (100, 100): the waves fill rows and columns
    // 150..249 of the half-cell grid. At (150, 150), time 0:
    // A = trunc(trunc(50 sin 30) - 50 sin 90) = trunc(-49 - 44.70) = -93,
    // B = trunc(trunc(25 sin 150) - 25 sin 195) = -22.
    WaterSurface sea;
    sea.step(1, 100, 100, 0, 0);
    struct Case {
        int x, y, a, b;
    };
    const Case moved[] = {{150, 150, -93, -22}, {249, 249, 27, -15}, {200, 170, 16, 16}, {149, 150, 0, 0},
                          {150, 250, 0, 0}};
    for (const Case& c : moved) {
        EXPECT_EQ(cell(sea.waveA(), c.x, c.y), c.a) << c.x << "," << c.y;
        EXPECT_EQ(cell(sea.waveB(), c.x, c.y), c.b) << c.x << "," << c.y;
    }

    // The hero moves to (10, 10) and a second later the waves there are
    // those of 1000 ms; the old window keeps its values of time 0.
    sea.step(2, 10, 10, 1000, 0);
    const Case later[] = {{0, 0, -54, -1}, {20, 20, -12, 13}, {30, 7, 36, 3}, {150, 150, -93, -22}};
    for (const Case& c : later) {
        EXPECT_EQ(cell(sea.waveA(), c.x, c.y), c.a) << c.x << "," << c.y;
        EXPECT_EQ(cell(sea.waveB(), c.x, c.y), c.b) << c.x << "," << c.y;
    }
}

// The floats of vertex (column c, row r) of a mesh.
const float* vertex(const std::vector<float>& vertices, int c, int r) {
    return &vertices[static_cast<size_t>(r * 42 + c) * WaterSurface::kVertexFloats];
}

TEST(WaterSurface, TheMeshIsFortyTwoVerticesSquareAroundTheHero) {
    WaterSurface sea;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Hero at terrain cell (10, 20): columns 20 - 25 = -5 .. 36, rows
    // 40 - 15 = 25 .. 66, 50 units apart; the sea at rest is 350 high
    // everywhere, on the grid ((350 + 350) / 2 + 0 + 350) / 2 and off it.
    sea.buildMesh(10, 20, vertices, indices);
    ASSERT_EQ(vertices.size(), 42u * 42u * 11u);
    struct Case {
        int c, r;
        float x, y;
    };
    const Case corners[] = {{0, 0, -250, 1250}, {41, 0, 1800, 1250}, {0, 41, -250, 3300}, {41, 41, 1800, 3300},
                            {5, 0, 0, 1250}};
    for (const Case& k : corners) {
        const float* v = vertex(vertices, k.c, k.r);
        // Position, normal straight up, texture coordinates
        // ((0 + 1) / 2, 1 / 2 + 0.1), colour (k, 2.5 k, 3 k) with k = 1 - 1.
        const std::vector<float> expected{k.x, k.y, 350, 0, 0, 1, 0.5f, 0.6f, 0, 0, 0};
        EXPECT_EQ(std::vector<float>(v, v + 11), expected) << k.c << "," << k.r;
    }

    // 41 x 41 quads, six indices each; the diagonal alternates like a
    // checkerboard: (A, B, D), (A, D, C) where column and row share their
    // parity, else (A, B, C), (B, D, C).
    ASSERT_EQ(indices.size(), 41u * 41u * 6u);
    struct Quad {
        int c, r;
        std::vector<uint32_t> six;
    };
    const Quad quads[] = {
        {0, 0, {0, 1, 43, 0, 43, 42}},
        {1, 0, {1, 2, 43, 2, 44, 43}},
        {0, 1, {42, 43, 84, 43, 85, 84}},
        {1, 1, {43, 44, 86, 43, 86, 85}},
        {40, 40, {1720, 1721, 1763, 1720, 1763, 1762}},
    };
    for (const Quad& q : quads) {
        const auto first = indices.begin() + (q.r * 41 + q.c) * 6;
        EXPECT_EQ(std::vector<uint32_t>(first, first + 6), q.six) << q.c << "," << q.r;
    }
}

TEST(WaterSurface, NormalsLeanAwayFromABump) {
    // A bump of 100 at cell (81, 90) raises that vertex to
    // ((700 / 2) + 100 + 350) / 2 = 400. Hero (50, 50): mesh columns start
    // at 75 and rows at 85, so the bump is vertex (6, 5).
    WaterSurface sea = withBump(81, 90);
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    sea.buildMesh(50, 50, vertices, indices);

    // Column and row of different parity: no diagonal passes through it;
    // its four faces lean (+-1, +-1, 1) / sqrt 3 and their mean stands up.
    const float* peak = vertex(vertices, 6, 5);
    EXPECT_EQ(std::vector<float>(peak, peak + 6), (std::vector<float>{4050, 4500, 400, 0, 0, 1}));

    // East of it, four diagonals meet in eight faces: six flat ones and two
    // that climb the bump, (1, -1, 1) / sqrt 3 and (1, 1, 1) / sqrt 3. Their
    // sum (1.1547, 0, 7.1547) normalised is (0.15933, 0, 0.98723); texture
    // coordinates (0.5, 0.59361); k = 1 - (0.98723 + 0.15933) = -0.14655.
    const float* east = vertex(vertices, 7, 5);
    const float expected[11] = {4100, 4500, 350, 0.15933f, 0, 0.98723f, 0.5f, 0.59361f,
                                -0.14655f, -0.36639f, -0.43966f};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(east[i], expected[i], 2e-5f) << "float " << i;

    // West of it the faces lean the other way.
    const float* west = vertex(vertices, 5, 5);
    EXPECT_NEAR(west[3], -0.15933f, 2e-5f);
    EXPECT_NEAR(west[5], 0.98723f, 2e-5f);
}

TEST(WaterSurface, AHeroAtTheCornerSeesTheRestHeightOffTheGrid) {
    // Waves of 1000 ms around terrain cell (0, 0): at cell (0, 0) A = -54 and
    // B = -1, so the mesh stands at ((-54 + 350 - 1 + 350) / 2 + 350) / 2 =
    // 336.25; the vertices of negative cells keep 350.
    WaterSurface sea;
    sea.step(1, 0, 0, 1000, 0);
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    sea.buildMesh(0, 0, vertices, indices);
    EXPECT_EQ(vertex(vertices, 25, 15)[2], 336.25f);
    EXPECT_EQ(vertex(vertices, 0, 0)[2], 350.0f);
    EXPECT_EQ(vertex(vertices, 24, 15)[2], 350.0f);
    EXPECT_EQ(vertex(vertices, 25, 14)[2], 350.0f);
    EXPECT_EQ(vertex(vertices, 24, 15)[0], -50.0f);
}

TEST(WaterSurface, HeightAtIsHalfTheMeshHeightOfItsCell) {
    WaterSurface sea = withBump(81, 90);
    sea.splash(1, 90, 1, 1, 800, 0, 0);  // for the point past the last column
    struct Case {
        const char* what;
        float x, y, height;
    };
    const Case cases[] = {
        {"at rest", 1000, 1000, 175},
        {"the bump: (350 + 100 + 350) / 4", 81 * 50 + 10, 90 * 50 + 49.9f, 200},
        {"just west of the bump", 81 * 50 - 0.1f, 90 * 50, 175},
        {"just north of the bump", 81 * 50, 91 * 50, 175},
        {"a negative point reads cell 0", -500, -1, 175},
        {"past the last row", 0, 256 * 50, 175},
        {"far past the grid", 1e30f, 1e30f, 175},
        // Column 257 of row 89 is cell 1 of row 90.
        {"past the last column", 257 * 50 + 1, 89 * 50 + 1, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(sea.heightAt(c.x, c.y), c.height) << c.what;

    // With waves: at (150, 150) after time 0, A = -93 and B = -22:
    // ((-93 + 350 - 22 + 350) / 2 + 0 + 350) / 4 = 160.625.
    WaterSurface waves;
    waves.step(1, 100, 100, 0, 0);
    EXPECT_EQ(waves.heightAt(150 * 50 + 25, 150 * 50 + 25), 160.625f);
}

}  // namespace
