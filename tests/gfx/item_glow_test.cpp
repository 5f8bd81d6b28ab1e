// The glow points of items, item levels and full armour sets.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/effects/item_glow.h"

namespace ovira::gfx {
namespace {

// A source that plays back its values in order, then zeros.
struct ScriptedDraws {
    std::vector<int> values;
    size_t next = 0;
    int operator()() { return next < values.size() ? values[next++] : 0; }
};

TEST(ItemGlow, FullSetLevelIsTheLowestOfMatchingPiecesOfNineOrMore) {
    struct Case {
        std::array<int, 5> ids;
        std::array<int, 5> levels;
        int appearance;
        int expected;
    };
    const Case cases[] = {
        {{5, 5, 5, 5, 5}, {9, 11, 10, 13, 9}, 0, 9},
        {{5, 5, 5, 5, 5}, {9, 11, 8, 13, 9}, 0, 0},       // one piece at +8
        {{-1, 5, 5, 5, 5}, {0, 11, 10, 13, 12}, 0, 0},    // a missing helm
        {{-1, 5, 5, 5, 5}, {0, 11, 10, 13, 12}, 3, 10},   // not needed for appearance 3
        {{5, 5, 5, 37, 5}, {15, 15, 15, 15, 15}, 0, 15},  // 37 and 5 share their low five bits
        {{5, 5, 6, 5, 5}, {15, 15, 15, 15, 15}, 0, 0},    // another set
    };
    for (const Case& c : cases) EXPECT_EQ(fullSetLevel(c.ids, c.levels, c.appearance), c.expected);
}

TEST(ItemGlow, FullSetPointsLieOnBothLimbsOfEachBone) {
    std::vector<ItemGlowPoint> points;
    fullSetGlowPoints(862, 1.0f, {33, 42}, points);
    ASSERT_EQ(points.size(), 6u);
    const int bones[] = {33, 27, 26, 42, 36, 35};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(points[i].bone, bones[i]);
        EXPECT_EQ(points[i].type, 1452);
        EXPECT_FLOAT_EQ(points[i].scale, 1.3f);
        EXPECT_EQ(points[i].onItem, 0);
    }
}

TEST(ItemGlow, LevelPointsOfHeldWeapons) {
    std::vector<ItemGlowPoint> points;
    ScriptedDraws none;
    weaponGlowPoints(509, 7, 33, 0.8f, 0, none, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].bone, 33);
    EXPECT_EQ(points[0].offset, (V3{0, -110, 5}));
    EXPECT_EQ(points[0].type, 1452);
    EXPECT_FLOAT_EQ(points[0].scale, 1.4f);
    EXPECT_NEAR(points[0].color.x, 0.4f, 1e-6);
    EXPECT_NEAR(points[0].color.y, 0.32f, 1e-6);
    EXPECT_NEAR(points[0].color.z, 0.24f, 1e-6);

    // Each model's one flare sits at its own place along the blade.
    const struct {
        int model;
        V3 offset;
    } flares[] = {
        {509, {0, -110, 5}},  {510, {0, -110, 5}},  {518, {0, -110, 5}}, {512, {0, -110, 0}},
        {515, {0, -110, 0}},  {513, {0, -110, -5}}, {514, {0, -110, -5}}, {516, {0, -150, 0}},
        {519, {0, -150, 0}},  {517, {0, -160, 0}},
    };
    for (const auto& f : flares) {
        points.clear();
        weaponGlowPoints(f.model, 7, 33, 0.8f, 0, none, points);
        ASSERT_EQ(points.size(), 1u) << f.model;
        EXPECT_EQ(points[0].offset, f.offset) << f.model;
        EXPECT_EQ(points[0].type, 1452) << f.model;
        EXPECT_FLOAT_EQ(points[0].scale, 1.4f) << f.model;
    }
    // The pulsing one at time 0: the pulse is at its middle.
    points.clear();
    weaponGlowPoints(523, 7, 33, 0.8f, 0, none, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].offset, (V3{0, -20, 15}));
    EXPECT_EQ(points[0].type, 1533);
    EXPECT_FLOAT_EQ(points[0].scale, 1.3f);
    EXPECT_NEAR(points[0].color.x, 0.06f, 1e-6);
    EXPECT_NEAR(points[0].color.y, 0.06f, 1e-6);
    EXPECT_NEAR(points[0].color.z, 0.3f, 1e-6);

    points.clear();
    weaponGlowPoints(511, 15, 33, 0.8f, 0, none, points);
    weaponGlowPoints(520, 15, 33, 0.8f, 0, none, points);
    EXPECT_TRUE(points.empty());

    // Two fixed points, then a flare for each draw below 3 of ten.
    ScriptedDraws draws{{3, 0, 7, 1, 2, 3, 3, 3, 0, 3}};
    weaponGlowPoints(671, 0, 42, 1.0f, 0, std::ref(draws), points);
    ASSERT_EQ(points.size(), 2u + 4u);
    EXPECT_EQ(points[0].type, 1477);
    EXPECT_EQ(points[1].type, 1534);
    EXPECT_EQ(points[2].offset, (V3{0, 40, 0}));   // n = -20
    EXPECT_EQ(points[5].offset, (V3{0, -100, 0}));  // n = -160
    EXPECT_EQ(draws.next, 10u);

    // 672 hangs its points on the item's own bones.
    points.clear();
    weaponGlowPoints(672, 0, 33, 1.0f, 0, none, points);
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points[0].onItem, 1);
    EXPECT_EQ(points[0].bone, 27);
    EXPECT_EQ(points[10].bone, 37);
}

TEST(ItemGlow, ModelPointsAndTextures) {
    std::vector<ItemGlowPoint> points;
    ScriptedDraws none;
    modelGlowPoints(653, 0, true, 1.0f, none, points);
    EXPECT_EQ(points.size(), 2u);
    points.clear();
    modelGlowPoints(653, 0, false, 1.0f, none, points);
    ASSERT_EQ(points.size(), 5u);
    for (const ItemGlowPoint& p : points) EXPECT_EQ(p.onItem, 1);
    EXPECT_EQ(points[2].bone, 9);
    EXPECT_EQ(points[2].offset, (V3{10, 0, 0}));

    // A glint at a bone whose draw mod 3 is 0, spun by the next draw.
    points.clear();
    ScriptedDraws draws{{3, 200, 1, 1, 1, 1, 1, 1}};
    modelGlowPoints(524, 0, false, 1.0f, draws, points);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0].type, 1533);
    EXPECT_FLOAT_EQ(points[0].rotation, 200);
    EXPECT_EQ(points[1].type, 1452);
    EXPECT_EQ(points[1].bone, 2);
    EXPECT_EQ(points[7].bone, 8);

    EXPECT_EQ(glowTexture(1452), "Effect/flare01.jpg");
    EXPECT_EQ(glowTexture(1534), "Effect/Shiny03.jpg");
    EXPECT_EQ(glowTexture(1500), "");
}

// The sparkle point of a shining object: each draw modulo 32 (keeping
// its sign) plus 16, turned by the object's angles.
TEST(ItemGlow, ShinyOffsetTurnsAPointOfTheTwoDraws) {
    struct Case {
        V3 angles;
        int a, b;
        V3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 31, {16, 0, 47}},
        {{0, 0, 0}, 32767, 64, {47, 0, 16}},
        {{0, 0, 0}, -1, -33, {15, 0, 15}},
        {{0, 0, 180}, 4, 5, {-20, 0, 21}},  // half a turn about the vertical
    };
    for (const Case& c : cases) {
        const V3 p = shinyOffset(c.angles, c.a, c.b);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.a << " " << c.b;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.a << " " << c.b;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace ovira::gfx
