/*
 * Checks the arithmetic and wording of the post-effect settings against exact results, with no
 * graphics driver involved. A settings value is clamped to a device, turned into bloom level sizes
 * and a weight, and then into the ordered steps of a frame; warnings and the summary come last.
 * The tests share no state, so they run in any order. Expected numbers were worked out from the
 * rules and not taken from helpers, so a change to a limit, a rounding or a step order has to be
 * repeated here by hand.
 */
#include "gfx/render/post_fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using ovira::gfx::PostFxSettings;
using ovira::gfx::PostStep;
using Sizes = std::vector<std::pair<int32_t, int32_t>>;

// The tests below start from a default value and set just what they need, so a new default moves
// their results as well: the five levels in BloomLevelSizes come from quality 1.
TEST(PostFxSettings, DefaultsAskForNothing) {
    const PostFxSettings s;
    EXPECT_FALSE(s.bloom);
    EXPECT_EQ(s.intensity, 1.0f);
    EXPECT_EQ(s.radius, 1.0f);
    EXPECT_EQ(s.quality, 1);
    EXPECT_FALSE(s.heat);
    EXPECT_EQ(s.samples, 0);
    EXPECT_FALSE(s.anyActive());
}

// Heat alone does not count as active, because it works on top of bloom. One sample is no
// antialiasing either: samples 1 stays inactive and 2 is the first count that matters.
TEST(PostFxSettings, AnyActive) {
    struct Case {
        bool bloom;
        bool heat;
        int32_t samples;
        bool active;
    } cases[] = {
        {false, false, 0, false}, {false, false, 1, false}, {false, true, 0, false},
        {false, false, 2, true},  {true, false, 0, true},   {true, true, 8, true},
    };
    for (const Case& c : cases) {
        PostFxSettings s;
        s.bloom = c.bloom;
        s.heat = c.heat;
        s.samples = c.samples;
        EXPECT_EQ(s.anyActive(), c.active) << c.bloom << c.heat << c.samples;
    }
}

// Intensity is held to 0 to 4 and radius to 0.5 to 2. Samples go down to a power of two, then are
// halved until the device can run them: 7 of 8 becomes 4, and 8 of 3 goes 8, 4, 2. A result below
// 2 becomes 0.
TEST(PostFxSettings, ClampedToWhatTheDeviceRuns) {
    // Comparisons with NaN are false, so a clamp made of two plain checks would let it through.
    // Its row expects the lower bounds, 0 and 0.5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float intensity, radius;
        int32_t samples, maxSamples;
        bool bloom, heat;
        float wantIntensity, wantRadius;
        int32_t wantSamples;
        bool wantHeat;
    } cases[] = {
        {1.0f, 1.0f, 0, 8, true, true, 1.0f, 1.0f, 0, true},
        {5.0f, 3.0f, 8, 8, true, false, 4.0f, 2.0f, 8, false},
        {-1.0f, 0.1f, 9, 16, false, true, 0.0f, 0.5f, 8, false},  // no heat without bloom
        {nan, nan, 7, 8, true, true, 0.0f, 0.5f, 4, true},
        {2.5f, 1.5f, 3, 8, false, false, 2.5f, 1.5f, 2, false},
        {1.0f, 1.0f, 1, 8, false, false, 1.0f, 1.0f, 0, false},
        {1.0f, 1.0f, -4, 8, false, false, 1.0f, 1.0f, 0, false},
        {1.0f, 1.0f, 8, 4, false, false, 1.0f, 1.0f, 4, false},  // halved to the device's maximum
        {1.0f, 1.0f, 8, 3, false, false, 1.0f, 1.0f, 2, false},
        {1.0f, 1.0f, 8, 1, false, false, 1.0f, 1.0f, 0, false},  // below 2 is none
        {1.0f, 1.0f, 2, 0, false, false, 1.0f, 1.0f, 0, false},
    };
    for (const Case& c : cases) {
        PostFxSettings s;
        s.bloom = c.bloom;
        s.heat = c.heat;
        s.intensity = c.intensity;
        s.radius = c.radius;
        s.samples = c.samples;
        // Differs from the default of 1, so a result rebuilt from defaults instead of copied would
        // fail the quality check below.
        s.quality = 0;
        const PostFxSettings out = s.clamped(c.maxSamples);
        // The pair of asked and maximum samples differs from row to row, which is enough to tell
        // which one failed.
        EXPECT_EQ(out.intensity, c.wantIntensity) << c.samples << "/" << c.maxSamples;
        EXPECT_EQ(out.radius, c.wantRadius) << c.samples << "/" << c.maxSamples;
        EXPECT_EQ(out.samples, c.wantSamples) << c.samples << "/" << c.maxSamples;
        EXPECT_EQ(out.heat, c.wantHeat) << c.samples << "/" << c.maxSamples;
        EXPECT_EQ(out.bloom, c.bloom);
        EXPECT_EQ(out.quality, 0);
    }
}

TEST(PostFxSettings, BloomWeightSharesTheIntensity) {
    PostFxSettings s;
    s.intensity = 3.0f;
    // Dividing 3 by 5 once gives the float nearest to 0.6, the same as the literal, so exact
    // comparison holds. Multiplying by a rounded 1/5 could miss it.
    EXPECT_EQ(s.bloomWeight(5), 0.6f);
    EXPECT_EQ(s.bloomWeight(3), 1.0f);
    // No levels, or a negative count, gives weight 0 instead of a division by zero or a negative
    // weight.
    EXPECT_EQ(s.bloomWeight(0), 0.0f);
    EXPECT_EQ(s.bloomWeight(-2), 0.0f);
}

// A level is half the one before, rounded up: 75 gives 38 and 15 gives 8. Quality 1 stops after
// five levels and quality 0 after three. A side of 14 would give 7, under the minimum of 8, so
// that frame has no level.
TEST(PostFxSettings, BloomLevelSizes) {
    PostFxSettings high;
    high.bloom = true;
    PostFxSettings low = high;
    low.quality = 0;
    PostFxSettings off;
    struct Case {
        int32_t width, height;
        PostFxSettings settings;
        Sizes sizes;
    };
    const Case cases[] = {
        {800, 600, high, {{400, 300}, {200, 150}, {100, 75}, {50, 38}, {25, 19}}},
        {800, 600, low, {{400, 300}, {200, 150}, {100, 75}}},
        {800, 600, off, {}},
        {0, 600, high, {}},
        {800, -1, high, {}},
        // Stops as soon as either side drops below 8.
        {64, 200, high, {{32, 100}, {16, 50}, {8, 25}}},
        {15, 15, high, {{8, 8}}},
        {14, 100, high, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::gfx::bloomLevelSizes(c.width, c.height, c.settings), c.sizes) << c.width << "x" << c.height;
    }
}

TEST(PostFxSettings, HeatShiftScalesWithHeight) {
    // The shift is proportional to the height, with 1.6 at 1080. Heights below 1 count as 1, which
    // keeps the result above zero.
    EXPECT_FLOAT_EQ(ovira::gfx::heatShift(1080), 1.6f);
    EXPECT_FLOAT_EQ(ovira::gfx::heatShift(540), 0.8f);
    EXPECT_FLOAT_EQ(ovira::gfx::heatShift(0), 1.6f / 1080.0f);
    EXPECT_FLOAT_EQ(ovira::gfx::heatShift(-5), 1.6f / 1080.0f);
}

TEST(PostFxSettings, PlanPostSteps) {
    PostFxSettings bloom;
    bloom.bloom = true;
    bloom.quality = 0;  // levels 50x38, 25x19, 13x10 of a 100x75 frame
    PostFxSettings bloomHeatMsaa = bloom;
    bloomHeatMsaa.heat = true;
    bloomHeatMsaa.samples = 4;
    PostFxSettings msaa;
    msaa.samples = 2;
    // In the level steps the second field is the level read and the third the level written, with
    // -1 for none; the size is that of the level written. The chain goes down to level 2 and back
    // up to level 0.
    const std::vector<PostStep> bloomChain = {
        {1, -1, -1, 100, 75}, {2, -1, 0, 50, 38}, {2, 0, 1, 25, 19}, {2, 1, 2, 13, 10},
        {3, 2, 1, 25, 19},    {3, 1, 0, 50, 38},
    };
    // Takes the first list by value, so bloomChain is copied and stays intact for the other rows.
    auto join = [](std::vector<PostStep> a, const std::vector<PostStep>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        PostFxSettings settings;
        // These describe the frame, not the settings: bloom steps need something that glows, heat
        // also needs something hot, and toScreen adds the last step, unless the plan is empty.
        bool glows, hot, toScreen;
        std::vector<PostStep> steps;
    };
    const Case cases[] = {
        {"nothing asked", PostFxSettings{}, true, true, true, {}},
        {"msaa only", msaa, false, false, false, {{0, -1, -1, 100, 75}}},
        {"msaa to screen", msaa, true, false, true, {{0, -1, -1, 100, 75}, {6, -1, -1, 100, 75}}},
        {"bloom, nothing glows", bloom, false, true, false, {}},
        {"bloom", bloom, true, false, false, join(bloomChain, {{5, 0, -1, 100, 75}})},
        // Heat without a hot shell does nothing; the heat flag alone is not enough.
        {"heat not hot", bloomHeatMsaa, true, false, false,
         join(join({{0, -1, -1, 100, 75}}, bloomChain), {{5, 0, -1, 100, 75}})},
        {"heat", bloomHeatMsaa, true, true, true,
         join(join({{0, -1, -1, 100, 75}}, bloomChain),
              {{4, 0, -1, 100, 75}, {5, 0, -1, 100, 75}, {6, -1, -1, 100, 75}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::gfx::planPostSteps(c.settings, 100, 75, c.glows, c.hot, c.toScreen), c.steps) << c.name;
    }
    // A frame too small for any level has no bloom steps.
    EXPECT_EQ(ovira::gfx::planPostSteps(bloom, 10, 10, true, true, false), std::vector<PostStep>{});
}

TEST(PostFxSettings, WarningTexts) {
    using namespace ovira::gfx;
    EXPECT_EQ(heatWithoutBloomWarning(), "aviso: DistorcaoCalor=1 só vale com Bloom=1; desligada\n");
    EXPECT_EQ(missingPostFunctionsWarning(true, true, true, true, true),
              "aviso: o driver não oferece as funções do pós-processo (Bloom / Antiserrilhado:); desligado\n");
    // True means the driver has the function, and missing names are listed in argument order: here
    // the first, third and fifth. With nothing missing the text is still built, with an empty
    // list, so the caller has to decide whether to print it.
    EXPECT_EQ(missingPostFunctionsWarning(false, true, false, true, false),
              "aviso: o driver não oferece as funções do pós-processo (Bloom / Antiserrilhado: glBlitFramebuffer "
              "glBlendEquationSeparate glRenderbufferStorageMultisample); desligado\n");
    EXPECT_EQ(missingPostFunctionsWarning(true, false, true, false, true),
              "aviso: o driver não oferece as funções do pós-processo (Bloom / Antiserrilhado: glColorMask "
              "glGetIntegerv); desligado\n");
    EXPECT_EQ(samplesUnavailableWarning(6, 4, 4),
              "aviso: Antiserrilhado=6 indisponível (GL_MAX_SAMPLES 4); usando 4\n");
    EXPECT_EQ(bloomShaderWarning("shader: 0:3 erro"),
              "aviso: shader do bloom indisponível (shader: 0:3 erro); Bloom desligado\n");
    EXPECT_EQ(incompleteTargetsWarning(800, 600, 4),
              "aviso: alvos do pós-processo incompletos (800x600, msaa 4); pós desligado\n");
    PostFxSettings s;
    s.bloom = true;
    s.intensity = 1.5f;
    s.radius = 0.75f;
    s.quality = 0;
    s.heat = true;
    s.samples = 4;
    // Intensity and radius are printed with two decimals. Quality 0 reads "baixa" and 3 reads
    // "alta", and effects that are off still appear, as 0.
    EXPECT_EQ(postFxSummary(s, 8),
              "pos-processo: bloom=1 intensidade=1.50 raio=0.75 qualidade=baixa calor=1 antiserrilhado=4 (max 8)\n");
    s.quality = 3;
    s.bloom = s.heat = false;
    s.samples = 0;
    EXPECT_EQ(postFxSummary(s, 0),
              "pos-processo: bloom=0 intensidade=1.50 raio=0.75 qualidade=alta calor=0 antiserrilhado=0 (max 0)\n");
}

}  // namespace
