// The level glow of items: glow levels per model, the quality cap, the
// colour shifts and the passes drawn over a glowing mesh.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/scene/glow_rules.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;

// Three unequal channels, so a swapped or dropped channel shows up in every expected colour
// derived from this one.
constexpr V3 kBase{1.0f, 0.8f, 0.5f};
constexpr V3 kOrange{1.0f, 0.5f, 0.0f};  // light colour of model 600

struct Pass {
    int flags, texture;
    V3 colour;
};

// Compares passes in drawing order, so the same passes in another order fail. The size check must
// come first: when it fails, ASSERT returns from this helper before the loop can index past the
// shorter list, and the calling test goes on with its next case. The alpha of a pass is not
// compared here.
void expectPasses(const ItemGlow& glow, const std::vector<Pass>& want, const char* label) {
    ASSERT_EQ(glow.passes.size(), want.size()) << label;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(glow.passes[i].flags, want[i].flags) << label << " pass " << i;
        EXPECT_EQ(glow.passes[i].texture, want[i].texture) << label << " pass " << i;
        expectNear(glow.passes[i].colour, want[i].colour, 1e-5f);
    }
}

TEST(GlowRules, GlowLevelPerModel) {
    struct Case {
        int model, level, glow;
    };
    // Several models appear with levels on both sides of a change: 973 gives 7 at level 5 but 9 at
    // levels 6 and 0, and 1063 follows the item level at 13 but stays at 9 for 12.
    const Case cases[] = {
        {640, 0, 0},  {640, 3, 7},   {648, 5, 11},  {900, 9, 0},   {1088, 9, 0},  {896, 0, 9},
        {906, 2, 9},  {973, 5, 7},   {973, 6, 9},   {973, 0, 9},   {978, 1, 8},   {1072, 15, 8},
        {971, 4, 8},  {1063, 13, 13}, {1063, 12, 9}, {1067, 9, 3},  {1068, 9, 8},  {1071, 4, 11},
        {890, 15, 0}, {600, 11, 11}, {968, 13, 13},
    };
    for (const Case& c : cases) EXPECT_EQ(itemGlowLevel(c.model, c.level), c.glow) << c.model << " " << c.level;
}

// At t = 0 the pulse h is 0.6 and the excellent shimmer s is 0.5.
TEST(GlowRules, LevelGlowTable) {
    {
        const ItemGlow glow = itemLevelGlow(600, 9, false, 4, kBase, 0.0, false);
        // The base times 0.9 in each channel: 0.8 becomes 0.72 and 0.5 becomes 0.45. At quality 1
        // below, the factor is 0.8 and the second pass is gone.
        expectNear(glow.colour, {0.9f, 0.72f, 0.45f}, 1e-5f);
        expectPasses(glow, {{0x44, 1, kOrange}, {0x48, 2, kOrange}}, "600 q4");
    }
    {
        const ItemGlow glow = itemLevelGlow(600, 9, false, 1, kBase, 0.0, false);
        expectNear(glow.colour, {0.8f, 0.64f, 0.4f}, 1e-5f);
        expectPasses(glow, {{0x44, 1, kOrange}}, "600 q1");
    }
    {
        // Capped to level 5 at quality 0: the colour still shifts, no passes.
        const ItemGlow glow = itemLevelGlow(600, 9, true, 0, kBase, 0.0, true);
        // The channels scale by 0.3, 0.42 and 0.6, so green is 0.8 x 0.42 = 0.336.
        expectNear(glow.colour, {0.3f, 0.336f, 0.3f}, 1e-5f);
        expectPasses(glow, {}, "600 q0");
    }
    {
        const ItemGlow glow = itemLevelGlow(600, 3, false, 0, kBase, 0.0, false);
        // Red takes the pulse, 0.6, while green and blue take 0.36: 0.8 x 0.36 = 0.288 and 0.5 x
        // 0.36 = 0.18.
        expectNear(glow.colour, {0.6f, 0.288f, 0.18f}, 1e-5f);
    }
    {
        const ItemGlow glow = itemLevelGlow(968, 15, false, 4, kBase, 0.0, false);
        expectNear(glow.colour, kBase, 1e-6f);
        expectPasses(glow, {}, "968");
    }
    {
        const ItemGlow glow = itemLevelGlow(600, 15, true, 4, kBase, 0.0, false);
        expectNear(glow.colour, {0.9f, 0.72f, 0.45f}, 1e-5f);
        // The first pass carries the shifted mesh colour, not the light colour of the model. The
        // last is the excellent shimmer {s, 0.3 s, 1 - s}, which at s = 0.5 gives {0.5, 0.15,
        // 0.5}.
        expectPasses(glow,
                     {{0x1040, 3, {0.9f, 0.72f, 0.45f}},
                      {0x48, 2, kOrange},
                      {0x44, 1, kOrange},
                      {0x42, 0, {0.5f, 0.15f, 0.5f}}},
                     "600 level 15 excellent");
    }
    {
        // Chrome of a shifted model loses its red and half its green.
        const ItemGlow glow = itemLevelGlow(519, 11, false, 3, kBase, 0.0, false);
        // Stops this test before pass 0 is read from an empty list.
        ASSERT_FALSE(glow.passes.empty());
        EXPECT_EQ(glow.passes[0].flags, 0x240);
        // The shifted colour would be {0.9, 0.72, 0.45}; without red and with half of 0.72 it
        // becomes {0, 0.36, 0.45}.
        expectNear(glow.passes[0].colour, {0.0f, 0.36f, 0.45f}, 1e-5f);
    }
    {
        // Above level 15 nothing changes.
        const ItemGlow glow = itemLevelGlow(1071, 9, false, 4, kBase, 0.0, false);
        expectNear(glow.colour, kBase, 1e-6f);
        expectPasses(glow, {}, "1071 level 16");
    }
}

TEST(GlowRules, ExcellentAndAncientPass) {
    // Quality 0 gives no pass even with both flags set; the next line has full quality but neither
    // flag.
    EXPECT_TRUE(excellentGlowPass(600, true, 0, 0.0, true).empty());
    EXPECT_TRUE(excellentGlowPass(600, false, 4, 0.0, false).empty());
    // The glowless set and model 951 fall through to the ancient pass.
    EXPECT_TRUE(excellentGlowPass(951, true, 4, 0.0, false).empty());
    // Excellent is set too, yet the single pass is the ancient one.
    const auto setPass = excellentGlowPass(890, true, 4, 0.0, true);
    ASSERT_EQ(setPass.size(), 1u);
    EXPECT_EQ(setPass[0].flags, 0x840);

    const auto warm = excellentGlowPass(732, false, 2, 0.0, true);  // armour group 3
    ASSERT_EQ(warm.size(), 1u);
    EXPECT_EQ(warm[0].texture, 3);
    expectNear(warm[0].colour, {1.0f, 0.7f, 0.2f}, 1e-6f);
    EXPECT_NEAR(warm[0].alpha, 0.4f, 1e-6f);
    const auto cool = excellentGlowPass(733, false, 2, 0.0, true);
    ASSERT_EQ(cool.size(), 1u);
    expectNear(cool[0].colour, {0.1f, 0.6f, 1.0f}, 1e-6f);

    const auto shimmer = excellentGlowPass(600, true, 1, 785.398, false);  // sin(0.002 t) = 1
    ASSERT_EQ(shimmer.size(), 1u);
    // With s at its peak of 1 the blue part, 1 - s, vanishes.
    expectNear(shimmer[0].colour, {1.0f, 0.3f, 0.0f}, 1e-4f);
}

}  // namespace
