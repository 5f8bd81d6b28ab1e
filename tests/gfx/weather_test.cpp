// The maps' weather: how many drops each map keeps, where they start and
// how they fall, land, fade and splash, worked out by hand for single drops
// and counted over many for the random mixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/effects/ambient_weather.h"

namespace ovira::gfx {
namespace {

// The renderer's generator: seed = seed x 214013 + 2531011, (seed >> 16) & 0x7FFF.
WeatherRandom generator(uint32_t& seed) {
    return [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
}

// A source that answers the given values in turn, then zeros.
WeatherRandom scripted(std::vector<int>& values) {
    return [&values] {
        if (values.empty()) return 0;
        const int v = values.front();
        values.erase(values.begin());
        return v;
    };
}

TEST(Weather, SlotsTargetsStepsAndWind) {
    struct Case {
        int map, slots, target;
    } cases[] = {{0, 80, 7}, {2, 400, 7}, {3, 80, 7}, {7, 80, 7}, {9, 200, 7},
                 {10, 80, 100}, {18, 80, 100}, {23, 80, 100}, {1, 0, 7}, {24, 0, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(weatherSlots(c.map), c.slots) << c.map;
        EXPECT_EQ(weatherTarget(c.map, 7), c.target) << c.map;
    }
    EXPECT_EQ(stepToward(5, 5), 5);
    EXPECT_EQ(stepToward(7, 3), 6);
    EXPECT_EQ(stepToward(0, 100), 1);
    // sin never reaches 1 at these times: the wind is (30, 0).
    EXPECT_EQ(weatherWind(0), (std::array<int, 2>{30, 0}));
    EXPECT_EQ(weatherWind(123456), (std::array<int, 2>{30, 0}));
    for (int map : {2, 7, 10, 30}) EXPECT_TRUE(weatherBlend(map)) << map;
    for (int map : {0, 3, 9, 18}) EXPECT_FALSE(weatherBlend(map)) << map;
}

TEST(Weather, FallVectorTipsTheDropAboutX) {
    // (0, 0, -10) turned -30 degrees about x: y = -sin(-30) x -10 = -5.
    const V3 v = fallVector(-30, 10);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, -5, 1e-4);
    EXPECT_NEAR(v.z, -8.66025f, 1e-4);
}

TEST(Weather, ARainDropByHand) {
    // Map 9, odd first tilt draw: angle.x = -wy - (rand % 20) - 30.
    std::vector<int> values = {1000, 1000, 150, /*odd*/ 1, 5, /*speed*/ 10};
    WeatherDrop drop;
    ASSERT_TRUE(weatherSpawn(9, 0, 0, {5000, 6000, 100}, 0, {30, 20}, scripted(values), drop));
    EXPECT_TRUE(drop.live);
    EXPECT_EQ(drop.kind, 102);
    EXPECT_FLOAT_EQ(drop.pos.x, 5000 + 1000 - 800);
    EXPECT_FLOAT_EQ(drop.pos.y, 6000 + 1000 - 500);
    EXPECT_FLOAT_EQ(drop.pos.z, 100 + 150 + 300);
    EXPECT_FLOAT_EQ(drop.angle.x, -20 - 5 - 30);
    const V3 expected = fallVector(-55, 30 + 10);
    EXPECT_NEAR(drop.velocity.y, expected.y, 1e-4);
    EXPECT_NEAR(drop.velocity.z, expected.z, 1e-4);
    EXPECT_FLOAT_EQ(drop.streakLength, 20);

    // It falls until the ground is above it, then lies 10 over the ground
    // and leaves a splash: kind 103 for a draw of 0 mod 4.
    std::vector<WeatherSplash> splashes;
    const WeatherHeight ground = [](float, float) { return 300.0f; };
    std::vector<int> none;
    weatherTick(9, drop, {}, ground, nullptr, scripted(none), splashes);
    EXPECT_TRUE(drop.live);
    int steps = 1;
    std::vector<int> splash = {4, 3};
    while (drop.live && steps < 100) {
        weatherTick(9, drop, {}, ground, nullptr, scripted(splash), splashes);
        ++steps;
    }
    EXPECT_FALSE(drop.live);
    EXPECT_FLOAT_EQ(drop.pos.z, 310);
    EXPECT_EQ(steps, 11);  // 250 down at cos(55) x 40 a step
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0].kind, 103);
    EXPECT_FLOAT_EQ(splashes[0].size, 1.1f);
    EXPECT_EQ(splashes[0].life, 20);
    EXPECT_EQ(splashes[0].pos.z, 310);
}

TEST(Weather, StormRainMakesNoSplashWhereTheGroundSaysSo) {
    // A drop just above the ground (0 without a height) lands in one step.
    struct Case {
        int map;
        bool flagged;  // the ground under it forbids splashes
        size_t splashes;
    } cases[] = {{20, false, 1}, {20, true, 0}, {9, true, 1}, {10, false, 0}};
    for (const Case& c : cases) {
        WeatherDrop drop;
        drop.live = 1;
        drop.pos = {100, 100, 5};
        drop.velocity = {0, 0, -10};
        std::vector<WeatherSplash> splashes;
        uint32_t seed = 3;
        const bool flagged = c.flagged;
        weatherTick(c.map, drop, {}, nullptr, [flagged](float, float) { return flagged; }, generator(seed), splashes);
        EXPECT_FALSE(drop.live) << c.map;
        EXPECT_EQ(splashes.size(), c.splashes) << c.map << (c.flagged ? " flagged" : "");
    }
}

TEST(Weather, SplashesEndInTheirTwentiethUpdate) {
    WeatherSplash s;
    s.kind = 104;
    s.size = 1.0f;
    s.alpha = 1.0f;
    s.life = 20;
    for (int i = 1; i < 20; ++i) ASSERT_TRUE(s.update()) << i;
    EXPECT_NEAR(s.alpha, 0.05f, 1e-4);
    EXPECT_NEAR(s.size, 1.57f, 1e-4);
    EXPECT_FALSE(s.update());
}

TEST(Weather, SnowMixesLargeFlakesAndLiesFadingOnTheGround) {
    uint32_t seed = 77;
    const WeatherRandom random = generator(seed);
    int large = 0, small = 0;
    for (int i = 0; i < 2000; ++i) {
        WeatherDrop drop;
        ASSERT_TRUE(weatherSpawn(2, i % 400, 0, {}, 0, {30, 0}, random, drop));
        if (drop.kind == 101) {
            ++large;
            EXPECT_EQ(drop.size, 10);
        } else {
            ++small;
            EXPECT_EQ(drop.size, 5);
        }
    }
    EXPECT_NEAR(static_cast<double>(large) / small, 0.25, 0.06);

    WeatherDrop flake;
    flake.live = 1;
    flake.kind = 100;
    flake.pos = {0, 0, 0};
    std::vector<WeatherSplash> splashes;
    const WeatherHeight ground = [](float, float) { return 40.0f; };
    int steps = 0;
    while (flake.live && steps < 100) {
        weatherTick(2, flake, {}, ground, nullptr, random, splashes);
        ++steps;
        EXPECT_EQ(flake.pos.z, 40);
    }
    EXPECT_EQ(steps, 20);  // 0.05 a step from 1
    // A flake far from the camera's centre is gone at once.
    flake = WeatherDrop{};
    flake.live = 1;
    flake.pos = {2500, 0, 500};
    weatherTick(2, flake, {}, nullptr, nullptr, random, splashes);
    EXPECT_FALSE(flake.live);
}

TEST(Weather, TheRainOfMapTenThickensStepByStep) {
    uint32_t seed = 5;
    const WeatherRandom random = generator(seed);
    WeatherDrop drop;
    EXPECT_FALSE(weatherSpawn(10, 0, 0, {}, 0, {30, 0}, random, drop));
    EXPECT_FALSE(drop.live);
    int active = 0;
    for (int step = 0; step < 40; ++step) active = stepToward(active, weatherTarget(10, 0));
    int filled = 0;
    for (int slot = 0; slot < weatherSlots(10); ++slot) filled += weatherSpawn(10, slot, active, {}, 0, {30, 0}, random, drop);
    EXPECT_EQ(filled, 80);
    EXPECT_FALSE(weatherSpawn(10, 80, active, {}, 0, {30, 0}, random, drop));
}

TEST(Weather, LeavesDriftBackInFrontOfTheCameraAndFlutterAway) {
    // x: 800 -> centre, y: 0 -> 500 behind the centre; z 0 + 50; speed draw 0.
    std::vector<int> values = {800, 0, 0, 0};
    WeatherDrop leaf;
    ASSERT_TRUE(weatherSpawn(0, 0, 0, {1000, 1000, 0}, 0, {30, 0}, scripted(values), leaf));
    EXPECT_EQ(leaf.kind, 100);
    EXPECT_EQ(leaf.origin, leaf.pos);
    EXPECT_FLOAT_EQ(leaf.velocity.x, -6.4f);  // y 500 is not in front of an eye at 0
    values = {800, 0, 0, 0};
    ASSERT_TRUE(weatherSpawn(0, 0, 0, {1000, 1000, 0}, 1000, {30, 0}, scripted(values), leaf));
    EXPECT_FLOAT_EQ(leaf.velocity.x, 3.2f + 6.4f);

    uint32_t seed = 9;
    const WeatherRandom random = generator(seed);
    std::vector<WeatherSplash> splashes;
    leaf.velocity = {20, 0, 0};
    int steps = 0;
    while (leaf.live && steps < 1000) {
        weatherTick(0, leaf, {}, nullptr, nullptr, random, splashes);
        ++steps;
    }
    EXPECT_FALSE(leaf.live);
    const V3 away = leaf.pos - leaf.origin;
    EXPECT_GE(away.x * away.x + away.y * away.y + away.z * away.z, 200000.0f);
}

}  // namespace
}  // namespace ovira::gfx
