// The rules of the placed-object effects that need no GL: scripted bursts,
// roof fading and the level gate, and the ambient and weather helpers.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/ambient_weather.h"
#include "gfx/scene/object_effect_rules.h"
#include "gfx/world/map_rules.h"

namespace {

using namespace ovira::gfx;

TEST(ScriptedObjectBursts, SpawnsByMapObjectAndCounter) {
    // counterIn and counterOut bracket one call, since the function advances the caller's counter
    // in place.
    struct Case {
        int map, type;
        int64_t ms;
        float counterIn;
        std::vector<int> types;
        float counterOut;
        int effect;
    };
    // Map and type decide whether the counter moves: type 37 raises it by 2 on maps 11, 14 and 17
    // but leaves it alone on map 18. On map 11 it ends at 2, not a multiple of 4, so nothing
    // spawns.
    const Case cases[] = {
        {10, 10, 0, 0, {1452}, 0, 0},
        {8, 83, 3000, 0, {}, 0, 0},                    // outside the burst window
        {8, 83, 23700, 0, {1522, 1522}, 0, 200},       // no source: the second spawn too, effect 200
        {11, 37, 0, 0, {}, 2, 0},
        {14, 37, 0, 2, {1695, 1694}, 4, 0},            // (2 + 2) mod 4 == 0
        {17, 37, 0, 3, {1570, 1694, 1551}, 5, 0},      // second counter 4
        {18, 37, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        float counter = c.counterIn;
        // Starts at a value no row expects, so a call that left effect unwritten would fail.
        int effect = -1;
        const std::vector<PoolSpawn> spawns = scriptedObjectBursts(c.map, c.type, c.ms, 0.0f, 2.0f, {}, counter, effect);
        std::vector<int> types;
        for (const PoolSpawn& s : spawns) types.push_back(s.type);
        EXPECT_EQ(types, c.types) << c.map << "/" << c.type;
        // Exact comparison works here because small whole numbers have exact float values.
        EXPECT_EQ(counter, c.counterOut) << c.map << "/" << c.type;
        EXPECT_EQ(effect, c.effect) << c.map << "/" << c.type;
    }
}

TEST(ScriptedObjectBursts, SpawnDetails) {
    float counter = 3;
    int effect = 0;
    const auto mist = scriptedObjectBursts(12, 37, 0, 0.0f, 1.0f, {}, counter, effect);
    ASSERT_EQ(mist.size(), 3u);
    EXPECT_EQ(mist[0].subType, 6);
    EXPECT_EQ(mist[1].subType, 1);
    EXPECT_FLOAT_EQ(mist[2].scale, 0.19f);
    EXPECT_FLOAT_EQ(mist[2].light.y, 0.8f);

    // With a source of 1 (odd, and 1 mod 3 != 0): the map-8 burst spawns once.
    const RandomSource one = [] { return 1; };
    // Put back to 0 after the mist call, which counted it up.
    counter = 0;
    const auto burst = scriptedObjectBursts(8, 83, 3700, 0.0f, 2.0f, one, counter, effect);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0].subType, 8);
    EXPECT_FLOAT_EQ(burst[0].scale, 2.0f);
    EXPECT_EQ(burst[0].useObjectLight, 1);
    EXPECT_EQ(effect, 0);
    // The window moves with the heading: 10 ms per degree.
    EXPECT_TRUE(scriptedObjectBursts(8, 83, 3700, 50.0f, 2.0f, one, counter, effect).empty());
    // 50 degrees shift the window by 500 ms, so 4200 falls where 3700 falls at heading 0.
    EXPECT_EQ(scriptedObjectBursts(8, 83, 4200, 50.0f, 2.0f, one, counter, effect).size(), 1u);

    // Map 9: both extra spawns when every draw is 0 mod 4.
    const RandomSource zero = [] { return 0; };
    const auto water = scriptedObjectBursts(9, 2, 0, 0.0f, 1.0f, zero, counter, effect);
    ASSERT_EQ(water.size(), 3u);
    EXPECT_EQ(water[1].bone, 31);
    EXPECT_FLOAT_EQ(water[0].offset.x, -15.0f);
}

TEST(PlacedObjectPassRules, FadeTargetsAndLevelGate) {
    struct Fade {
        int map, type, tile, target;
    };
    // The target is 0 when the tile is the one that belongs to the object, 1 when it is another
    // tile and -1 when the object does not fade at all. On map 2 type 81 goes with tile 3 and type
    // 99 with tile 10.
    const Fade fades[] = {{0, 125, 4, 0}, {0, 126, 3, 1}, {0, 125, -1, 1}, {0, 1, 4, -1},
                          {2, 81, 3, 0},  {2, 99, 10, 0}, {2, 96, 9, 1},   {2, 81, 4, 1}, {1, 125, 4, -1}};
    for (const Fade& f : fades) {
        EXPECT_EQ(objectFadeTarget(f.map, f.type, f.tile), f.target) << f.map << "/" << f.type << "/" << f.tile;
    }
    struct Gate {
        int map, type, level, heroClass;
        bool shown;
    };
    // Only type 100 on map 2 is gated. Class 0 needs level 80; classes 3 and 12 are tested around
    // 53, which is two thirds of 80 rounded down. A level of -1 is let through.
    const Gate gates[] = {{2, 100, 79, 0, false}, {2, 100, 80, 0, true}, {2, 100, 52, 3, false},
                          {2, 100, 53, 12, true}, {2, 100, -1, 0, true}, {3, 100, 1, 0, true},
                          {2, 99, 1, 0, true}};
    for (const Gate& g : gates) {
        EXPECT_EQ(objectLevelGate(g.map, g.type, g.level, g.heroClass), g.shown) << g.level << "/" << g.heroClass;
    }
}

TEST(SeaMapObjects, PulseCausticAndPulsingObjects) {
    EXPECT_FLOAT_EQ(causticLight(0), 0.3f);
    // The light is 0.3 + 0.1 * sin(0.002 * ms): 785.398 * 0.002 is about pi / 2, so this is the
    // peak.
    EXPECT_NEAR(causticLight(785.398), 0.4f, 1e-5f);  // sin(pi / 2)
    struct Case {
        int map, type;
        bool caustic;
    };
    // Type 0 is tried on both sides of the map range: 24 is in, 23 and 30 are out. Types 2 and 15
    // are exceptions on map 24.
    const Case cases[] = {{24, 0, true},  {29, 66, true}, {24, 2, false}, {24, 15, false},
                          {26, 53, true}, {26, 54, false}, {23, 0, false}, {30, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(revavoCausticObject(c.map, c.type), c.caustic) << c.map << "/" << c.type;
    EXPECT_TRUE(revavoType34Variant(25, 34, 2));
    EXPECT_FALSE(revavoType34Variant(25, 34, 1));
    EXPECT_FALSE(revavoType34Variant(22, 34, 3));
    EXPECT_FALSE(revavoType34Variant(25, 33, 2));
}

TEST(SeaMapObjects, CausticFramesHaveTwoDigitPictures) {
    struct Case {
        int frame;
        const char* path;
    };
    // 9 and 10 sit on either side of the point where the leading zero must go.
    const Case cases[] = {{0, "Object8/wt00.jpg"},  {5, "Object8/wt05.jpg"},  {9, "Object8/wt09.jpg"},
                          {10, "Object8/wt10.jpg"}, {12, "Object8/wt12.jpg"}, {31, "Object8/wt31.jpg"}};
    for (const Case& c : cases) EXPECT_EQ(causticTexturePath(c.frame), c.path) << c.frame;
}

TEST(SeaMapGates, KindFlagAndLabel) {
    using namespace ovira::client;
    EXPECT_TRUE(revavoGateKind(197));
    EXPECT_FALSE(revavoGateKind(196));
    struct Flag {
        uint8_t flag, value;
        int shown;
    };
    // Only the low four bits of the value count, and they must reach 6: 0xF6 passes with 6, while
    // 0x15 fails with 5 although the whole byte is 21. A flag of 9 works like 1, so its higher bit
    // is ignored.
    const Flag flags[] = {{1, 6, 1}, {1, 5, 0}, {0, 15, 0}, {9, 0xF6, 1}, {1, 0x15, 0}};
    // The casts make a failure print numbers, since a uint8_t would be streamed as a character.
    for (const Flag& f : flags) EXPECT_EQ(revavoGateFlag(f.flag, f.value), f.shown) << int(f.flag) << "/" << int(f.value);
    struct Label {
        const char* text;
        int number;
        const char* label;
    };
    // The text is not handed to a printf-like call as it stands: a lone % and a second %d come out
    // unchanged, and a text without a place simply drops the number.
    const Label labels[] = {
        {"%d para Revavo", 1, "Portal Azul .1 para Revavo"},
        {"%d para Revavo", -3, "Portal Azul .-3 para Revavo"},
        {"%d e %d", 0, "Portal Azul .0 e %d"},  // only the first place is filled
        {"%", 1, "Portal Azul .%"},
        {"sem lugar", 1, "Portal Azul .sem lugar"},
        {"", 1, "Portal Azul ."},
    };
    for (const Label& l : labels) EXPECT_EQ(revavoGateLabel("Portal Azul", l.text, l.number), l.label) << l.text;
}

TEST(AmbientWeather, TexturePaths) {
    // Leaf folders are numbered one above the map, so map 2 reads from World3.
    EXPECT_EQ(weatherTexturePath(2, 101, false), "World3/leaf02.jpg");
    EXPECT_EQ(weatherTexturePath(0, 100, false), "World1/leaf01.tga");
    EXPECT_EQ(weatherTexturePath(0, 100, true), "World1/leaf01.jpg");
    // Rain does not follow the map number: on map 7, type 103 comes from World1 and type 104 from
    // World10.
    EXPECT_EQ(weatherTexturePath(7, 103, false), "World1/rain02.tga");
    EXPECT_EQ(weatherTexturePath(7, 104, false), "World10/rain03.tga");
    // A type with no picture gives an empty path, which callers have to expect.
    EXPECT_EQ(weatherTexturePath(7, 99, false), "");
    EXPECT_EQ(weatherTexturePath(2, 100, false), "World3/leaf01.tga");
}

}  // namespace
