// The ground-decal services: the cells a decal is cut into and the height
// and texture coordinates of their corners, the layout of a set ring, the
// ring pictures, and the effect pass textures.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/effect_textures.h"
#include "gfx/effects/ground_decals.h"
#include "gfx/image/image.h"

namespace {

using namespace ovira::gfx;

// A slope that tells every corner apart.
float slope(int x, int y) { return static_cast<float>(x * 10 + y); }

std::vector<float> cut(float x, float y, float w, float h, float angle) {
    std::vector<float> out;
    groundDecalQuads(x, y, w, h, angle, 5.0f, slope, out);
    return out;
}

void expectVertex(const std::vector<float>& out, size_t vertex, std::vector<float> expected) {
    ASSERT_LE((vertex + 1) * kDecalVertexFloats, out.size());
    for (size_t k = 0; k < kDecalVertexFloats; ++k) {
        EXPECT_NEAR(out[vertex * kDecalVertexFloats + k], expected[k], 1e-4f) << "vertex " << vertex << " " << k;
    }
}

TEST(GroundDecals, CellsAroundTheCentreFollowTheGround) {
    // Centre in the middle of cell (2, 3), one cell wide: the 5 x 5 cells
    // around it, rows first.
    const std::vector<float> out = cut(250, 350, 1, 1, 0);
    ASSERT_EQ(out.size(), 25u * 6 * kDecalVertexFloats);
    // Cell (2, 3) is the middle one (row 2, column 2): its corners (0, 0),
    // (1, 0), (1, 1), then (0, 0), (1, 1), (0, 1).
    const size_t first = 12 * 6;
    expectVertex(out, first, {200, 300, 28, 0, 0});
    expectVertex(out, first + 1, {300, 300, 38, 1, 0});
    expectVertex(out, first + 2, {300, 400, 39, 1, 1});
    expectVertex(out, first + 3, {200, 300, 28, 0, 0});
    expectVertex(out, first + 5, {200, 400, 29, 0, 1});
    // The first cell lies two cells down and left, beyond the decal.
    expectVertex(out, 0, {0, 100, 6, -2, -2});
}

TEST(GroundDecals, TurnAspectAndTheGridEdge) {
    // A quarter turn brings the decal's corner (0, 0) to texture (1, 0).
    std::vector<float> out = cut(250, 350, 1, 1, 90);
    expectVertex(out, 12 * 6, {200, 300, 28, 1, 0});
    // Twice as wide as high: u runs at twice the rate across the m = 2 square.
    out = cut(350, 350, 2, 1, 0);
    ASSERT_EQ(out.size(), 7u * 7 * 6 * kDecalVertexFloats);  // cells -3..3 each way
    // Cell (3, 3) is row 3, column 3.
    expectVertex(out, (3 * 7 + 3) * 6, {300, 300, 38, 0, 0.25f});
    expectVertex(out, (3 * 7 + 3) * 6 + 1, {400, 300, 48, 1, 0.25f});

    struct Case {
        float x, y, w, h;
        size_t cells;
    };
    const Case cases[] = {
        {50, 50, 1, 1, 9},          // only cells 0..2 each way exist
        {25450, 25450, 1, 1, 9},    // cell 254 is the last one
        {-1000, 500, 1, 1, 0},      // left of the grid
        {5000, 5000, 0, 1, 0},      // no width
        {5000, 5000, 1, -1, 0},     // no height
        {1e30f, 5000, 1, 1, 0},     // nowhere near the grid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cut(c.x, c.y, c.w, c.h, 0).size(), c.cells * 6 * kDecalVertexFloats) << c.x << " " << c.w;
    }
    // No height function: the bias alone.
    out.clear();
    groundDecalQuads(150, 250, 1, 1, 0, 5.0f, {}, out);
    EXPECT_FLOAT_EQ(out[2], 5.0f);
}

TEST(GroundDecals, SetRingLayout) {
    SetRing request;
    request.pos = {1000, 2000, 30};
    request.radius = 40;
    request.color = {1, 0, 0};
    request.color2 = {0, 0, 1};
    request.blend = 0.5f;
    request.alpha = 2;  // counts as 1
    request.rings = 3;
    request.nodes = 6;      // one large node and one small
    request.rotation = 90;
    std::vector<DecalDraw> rings;
    request.appendDecals(rings);
    struct Expected {
        const char* key;
        float x, y, size;
        float colour[3];
    };
    const Expected expected[] = {
        {"ovira:anel_set", 1000, 2000, 100, {1, 0, 0}},
        {"ovira:anel_interno", 1000, 2000, 100, {0.75f, 0, 0}},
        {"ovira:anel_duplo", 1000, 2000, 100, {0.4f, 0, 0.4f}},
        {"ovira:anel_no", 1000, 2040, 30, {1, 0.35f, 0.35f}},
        {"ovira:anel_no", 1000, 1960, 17, {0.85f, 0.2975f, 0.2975f}},
    };
    ASSERT_EQ(rings.size(), std::size(expected));
    for (size_t i = 0; i < rings.size(); ++i) {
        const DecalDraw& d = rings[i];
        const Expected& e = expected[i];
        EXPECT_EQ(d.texture, e.key) << i;
        EXPECT_NEAR(d.x, e.x, 1e-3f) << i;
        EXPECT_NEAR(d.y, e.y, 1e-3f) << i;
        EXPECT_FLOAT_EQ(d.width, e.size) << i;
        EXPECT_FLOAT_EQ(d.height, e.size) << i;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(d.color[c], e.colour[c], 1e-5f) << i << " " << c;
        EXPECT_TRUE(d.additive);
        EXPECT_FLOAT_EQ(d.alpha, 1.0f);
        EXPECT_FLOAT_EQ(d.heightBias, 5.0f);
    }

    // Three marks are three small nodes; one ring count draws the main ring.
    request.rings = 1;
    request.nodes = 3;
    rings.clear();
    request.appendDecals(rings);
    ASSERT_EQ(rings.size(), 4u);
    for (size_t i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(rings[i].width, 17.0f);

    // Marks 1..4 are that many small nodes; 5..9 are one large node and
    // marks - 5 small ones; the count is held to 0..9.
    struct NodeCase {
        int marks;
        size_t nodes;
        bool large;
    };
    const NodeCase nodeCases[] = {{-1, 0, false}, {0, 0, false}, {1, 1, false}, {4, 4, false},
                                  {5, 1, true},   {8, 4, true},  {9, 5, true},  {10, 5, true}};
    for (const NodeCase& c : nodeCases) {
        request.nodes = c.marks;
        rings.clear();
        request.appendDecals(rings);
        ASSERT_EQ(rings.size(), 1 + c.nodes) << c.marks;
        for (size_t i = 1; i < rings.size(); ++i)
            EXPECT_FLOAT_EQ(rings[i].width, i == 1 && c.large ? 30.0f : 17.0f) << c.marks << " node " << i;
    }

    for (float radius : {0.0f, -3.0f}) {
        request.radius = radius;
        rings.clear();
        request.appendDecals(rings);
        EXPECT_TRUE(rings.empty());
    }
    request.radius = 40;
    request.alpha = 0;
    request.appendDecals(rings);
    EXPECT_TRUE(rings.empty());
    EXPECT_EQ(ringTextureKey(4), "");
}

TEST(GroundDecals, RingPictures) {
    struct Case {
        int kind, size, row, column;
        uint8_t value;
    };
    // Values worked out from the ring profiles by hand.
    const Case cases[] = {
        {3, 64, 31, 31, 255},  // the node's bright centre
        {3, 64, 0, 0, 0},      // corners lie outside every ring
        {2, 10, 5, 9, 69},     // between the double ring's two lines
        {0, 8, 4, 4, 3},       // the main ring's faint inside
        {0, 20, 10, 18, 71},   // near the main ring
        {1, 10, 5, 8, 8},
        {0, 40, 20, 39, 1},    // faded toward the edge
        {2, 40, 20, 39, 11},   // the double ring does not fade
        {7, 16, 8, 8, 0},      // unknown kind
    };
    for (const Case& c : cases) {
        Image image;
        ringTexture(c.kind, c.size, image);
        ASSERT_EQ(image.width, c.size);
        ASSERT_TRUE(image.consistent());
        const size_t at = (static_cast<size_t>(c.row) * static_cast<size_t>(c.size) + static_cast<size_t>(c.column)) * 4;
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(image.rgba[at + k], c.value) << c.kind << " " << c.row << " " << c.column;
    }
    Image small;
    ringTexture(0, 3, small);
    EXPECT_EQ(small.width, 8);
    EXPECT_EQ(small.height, 8);
}

TEST(GroundDecals, EffectPassTextures) {
    EXPECT_EQ(meshPassTexture(1472), "Effect/Chrome01.jpg");
    EXPECT_EQ(meshPassTexture(1718), "Skill/dkthreebody_r.jpg");
    EXPECT_EQ(meshPassTexture(0), "");
    EXPECT_EQ(meshPassTexture(1474), "");
}

}  // namespace
