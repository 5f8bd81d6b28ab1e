#include "gfx/render/post_fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ovira::gfx::PostFxSettings;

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

TEST(PostFxSettings, ClampedToWhatTheDeviceRuns) {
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
        s.quality = 0;
        const PostFxSettings out = s.clamped(c.maxSamples);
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
    EXPECT_EQ(s.bloomWeight(5), 0.6f);
    EXPECT_EQ(s.bloomWeight(3), 1.0f);
    EXPECT_EQ(s.bloomWeight(0), 0.0f);
    EXPECT_EQ(s.bloomWeight(-2), 0.0f);
}

}  // namespace
