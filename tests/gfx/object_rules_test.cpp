// The placed-object rule tables: model paths, per-map rules, animation
// values, flares, emitters and bright texture names; and the item model
// tables: glow mode, light colour and model variant. Expected values are
// written out from the rules, not taken from the tables under test.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/scene/item_rules.h"
#include "gfx/scene/object_rules.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::test::expectNear;

// Checks the scene and item rules by calling each lookup with fixed keys and comparing the answer
// with literals in the test. Most tests walk a local table of cases whose messages or traces carry
// the key, so a failure points at its row. Time, seed and heading are passed in as arguments,
// which lets moving and flickering values be compared with fixed numbers. Lookups that return
// lists have their size asserted before elements are indexed. Three tests scan whole ranges of
// maps and types instead, to catch rows that overlap, go missing or appear where they should not.
TEST(ObjectRules, ModelPaths) {
    struct Case {
        int map, type;
        const char* folder;
        const char* file;
    };
    // Map 0 names its files by row. The other maps here use a numbered scheme: the file is the
    // type plus one, padded to two digits, so map 5 type 0 gives Object6/Object01.bmd and type 99
    // gives Object100.bmd. The folder is often the map plus one, but several maps share a folder
    // (11, 17 and 52 use Object12), and map 128 changes folder between types 67 and 71.
    const Case cases[] = {
        {0, 51, "Object1", "FireLight02.bmd"},
        {0, 0, "Object1", "Tree01.bmd"},
        {0, 12, "Object1", "Tree13.bmd"},
        {0, 75, "Object1", "StoneQoWall01.bmd"},
        {0, 74, "Object1", "StoneWall06.bmd"},
        {0, 65, "Object1", "SteelWall01.bmd"},
        {0, 153, "Object1", "Beer03.bmd"},
        {5, 0, "Object6", "Object01.bmd"},
        {11, 3, "Object12", "Object04.bmd"},
        {17, 3, "Object12", "Object04.bmd"},
        {52, 3, "Object12", "Object04.bmd"},
        {18, 0, "Object19", "Object01.bmd"},
        {53, 0, "Object19", "Object01.bmd"},
        {97, 0, "Object19", "Object01.bmd"},
        {24, 0, "Object25", "Object01.bmd"},
        {36, 0, "Object25", "Object01.bmd"},
        {32, 0, "Object10", "Object01.bmd"},
        {45, 0, "Object47", "Object01.bmd"},
        {99, 0, "Object47", "Object01.bmd"},
        {82, 0, "Object83", "Object01.bmd"},
        {90, 0, "Object83", "Object01.bmd"},
        {92, 0, "Object92", "Object01.bmd"},
        {111, 0, "Object111", "Object01.bmd"},
        {123, 0, "Object124", "Object01.bmd"},
        {128, 66, "Object129", "Object67.bmd"},
        {128, 67, "Object129", "Object68.bmd"},
        {128, 71, "Object131", "Object72.bmd"},
        {129, 0, "Object131", "Object01.bmd"},
        {130, 0, "Object131", "Object01.bmd"},
        {131, 99, "Object132", "Object100.bmd"},
        {33, 9, "Object34", "Object10.bmd"},
    };
    for (const Case& c : cases) {
        std::string folder, file;
        // An assertion rather than an expectation: after a refused lookup the two strings hold no
        // path worth comparing, so the test stops here.
        ASSERT_TRUE(objectModelPath(c.map, c.type, folder, file)) << c.map << " " << c.type;
        EXPECT_EQ(folder, c.folder) << c.map << " " << c.type;
        EXPECT_EQ(file, c.file) << c.map << " " << c.type;
    }
    // Sentinel text, so that a refused lookup which still writes to its output can be noticed
    // after the loop.
    std::string folder = "kept", file = "kept";
    // Types 14, 19 and 200 belong to no row of map 0, and negative types are refused on map 0 as
    // well as on a numbered map. Only the first element spells out std::pair; the element type of
    // the list is deduced from it and the other braces convert to it.
    for (auto [map, type] : {std::pair{0, 14}, {0, 19}, {0, 200}, {5, -1}, {0, -3}}) {
        EXPECT_FALSE(objectModelPath(map, type, folder, file)) << map << " " << type;
    }
    EXPECT_EQ(folder, "kept");
}

TEST(ObjectRules, MapZeroFileRowsCoverTheirTypes) {
    // Every type of every row names a file, numbered from 01 within its row,
    // unless an earlier row already claimed the type.
    int named = 0;
    // Only the return value is counted. Two rows claiming the same type would still give one hit
    // for it, so an overlap lowers the total just as a lost row does. A new row for map 0 has to
    // raise the expected total too, and types from 160 up are not scanned.
    for (int type = 0; type < 160; ++type) {
        std::string folder, file;
        if (objectModelPath(0, type, folder, file)) ++named;
    }
    // 39 rows of 112 types in all, none claimed twice.
    EXPECT_EQ(named, 112);
}

// Covers the rule a placed object gets from its map and type, including the fallbacks. On maps 0,
// 1, 2, 3, 7 and 8 even a type without special treatment comes back with custom 1, while maps 4
// and 9 give custom 0 with glow mesh -1 and speed 0.16.
TEST(ObjectRules, PlacedObjectRules) {
    struct Case {
        int map, type;
        int custom, glowMesh;
        float animSpeed;
        int effectsOnly, interactive;
    };
    // Columns are map, type, custom, glowMesh, animSpeed, effectsOnly, interactive. The same type
    // can differ by map: type 59 stands still on map 0 (speed 0) but runs at 0.16 and is
    // interactive on map 1.
    const Case cases[] = {
        {0, 6, 1, -1, 0.16f, 0, 1},     {0, 145, 1, -1, 0.16f, 0, 1},  {0, 146, 1, -1, 0.16f, 0, 1},
        {0, 52, 1, 1, 0.16f, 0, 0},     {0, 59, 1, -1, 0.0f, 0, 0},    {0, 60, 1, -1, 0.16f, 1, 1},
        {0, 133, 1, -1, 0.16f, 1, 1},   {0, 90, 1, 1, 0.3f, 0, 0},     {0, 150, 1, 1, 0.3f, 0, 0},
        {0, 96, 1, -1, 0.3f, 0, 0},     {0, 97, 1, -1, 0.3f, 0, 0},    {0, 98, 1, 2, 0.16f, 0, 0},
        {0, 119, 1, 2, 0.16f, 0, 0},    {0, 105, 1, 3, 0.16f, 0, 0},   {0, 117, 1, 4, 0.16f, 0, 0},
        {0, 122, 1, 4, 0.16f, 0, 0},    {0, 118, 1, 8, 0.16f, 0, 0},   {0, 1, 1, -1, 0.16f, 0, 0},
        {1, 59, 1, -1, 0.16f, 0, 1},    {1, 60, 1, -1, 0.16f, 1, 1},   {1, 1, 1, -1, 0.16f, 0, 0},
        {2, 19, 1, 0, 0.16f, 0, 0},     {2, 92, 1, 0, 0.16f, 0, 0},    {2, 93, 1, 0, 0.16f, 0, 0},
        {2, 20, 1, -1, 0.16f, 0, 0},    {2, 65, 1, -1, 0.16f, 0, 0},   {2, 86, 1, -1, 0.16f, 0, 0},
        {2, 88, 1, -1, 0.16f, 0, 0},    {2, 22, 1, -1, 0.16f, 0, 1},   {2, 73, 1, -1, 0.16f, 0, 1},
        {2, 54, 1, 1, 0.16f, 0, 0},     {2, 56, 1, 1, 0.16f, 0, 0},    {2, 78, 1, 3, 0.16f, 0, 0},
        {2, 91, 1, -1, 0.16f, 1, 1},    {2, 100, 1, -1, 0.16f, 1, 0},
        // Map 2 falls back to the shared rules for its other types.
        {2, 1, 1, 1, 0.16f, 0, 0},      {2, 9, 1, 3, 0.16f, 0, 0},     {2, 38, 1, -1, 0.16f, 1, 1},
        {2, 8, 1, -1, 0.16f, 0, 1},     {2, 2, 1, -1, 0.16f, 0, 0},
        // Map 3 has only the shared rules.
        {3, 1, 1, 1, 0.16f, 0, 0},      {3, 9, 1, 3, 0.16f, 0, 0},     {3, 17, 1, 0, 0.16f, 0, 0},
        {3, 19, 1, 0, 0.16f, 0, 0},     {3, 37, 1, 0, 0.16f, 0, 0},    {3, 18, 1, 2, 0.16f, 0, 0},
        {3, 38, 1, -1, 0.16f, 1, 1},    {3, 8, 1, -1, 0.16f, 0, 1},    {3, 52, 1, -1, 0.16f, 0, 0},
        {7, 39, 1, -1, 0.16f, 1, 1},    {7, 1, 1, -1, 0.16f, 0, 0},    {8, 78, 1, -1, 0.16f, 0, 1},
        {8, 1, 1, -1, 0.16f, 0, 0},     {4, 1, 0, -1, 0.16f, 0, 0},    {9, 52, 0, -1, 0.16f, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the map and type for all five checks below, whose own messages would show only the
        // differing values.
        SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.type));
        const PlacedObjectRule r = placedObjectRule(c.map, c.type);
        EXPECT_EQ(r.custom, c.custom);
        EXPECT_EQ(r.glowMesh, c.glowMesh);
        EXPECT_FLOAT_EQ(r.animSpeed, c.animSpeed);
        EXPECT_EQ(r.effectsOnly, c.effectsOnly);
        EXPECT_EQ(r.interactive, c.interactive);
    }
    // The extra rule is a separate lookup by map alone, and its return value says whether the map
    // has one. Map 2 has placed-object rules of its own yet no extra rule; map 18 has one, with
    // glow mesh 2.
    PlacedObjectRule extra;
    EXPECT_FALSE(placedObjectRuleExtra(2, extra));
    EXPECT_TRUE(placedObjectRuleExtra(18, extra));
    EXPECT_EQ(extra.glowMesh, 2);
}

// Samples objectAnimRule at chosen moments. Each row fixes the time, the seed behind the flicker
// and the heading, so a change of scroll rate, wrap period or flicker formula shows up as a
// changed number.
TEST(ObjectRules, AnimationValuesAtAMoment) {
    struct Case {
        int map, type;
        int64_t ms;
        uint32_t seed;
        float heading;
        ObjectAnim expected;
    };
    // Builds an expected ObjectAnim from the eight values that the loop compares. Arguments follow
    // the order u scroll, v scroll, bright mesh, scroll mesh, effectsOnly, brightness, light
    // colour, light range.
    auto anim = [](float u, float v, int bright, int scroll, int effectsOnly, float brightness, V3 light,
                   int range) {
        ObjectAnim a;
        a.uScroll = u;
        a.vScroll = v;
        a.brightMesh = bright;
        a.scrollMesh = scroll;
        // The field is a uint8_t; the explicit cast lets the table rows pass a plain 0 or 1.
        a.effectsOnly = static_cast<uint8_t>(effectsOnly);
        a.brightness = brightness;
        a.lightColour = light;
        a.lightRange = range;
        return a;
    };
    // The colour expected from rows that give off no light; they pair it with range 0.
    const V3 none;
    // Scroll offsets wrap by time, not by texture width: 5000 ms mod 4000 leaves 1000, times
    // 0.00025 gives 0.25, while map 8 type 12 reaches -1.25 at 25000 ms. The pulsing lamps of map
    // 8 use 0.65 + 0.35 x sin(ms x 0.002), so 2500 ms gives sin(5). With heading 10 the lamp is at
    // sin(2), about 0.9093, hence red 0.968254, with green at 0.6 and blue at 0.2 of it.
    const Case cases[] = {
        // Types 160 and 161 scroll on every map: -(ms mod 4000) x 0.00025.
        {44, 160, 5000, 0, 0, anim(0, -0.25f, -2, -1, 0, 1, none, 0)},
        {0, 161, 3999, 0, 0, anim(0, -0.99975f, -2, -1, 0, 1, none, 0)},
        {0, 52, 0, 11, 0, anim(0, 0, -2, -1, 0, 0.9f, none, 0)},  // 11 mod 6 = 5
        {0, 90, 0, 3, 0, anim(0, 0, -2, -1, 0, 1, {0.7f, 0.56f, 0.42f}, 3)},
        {0, 117, 0, 6, 0, anim(0, 0, -2, -1, 0, 0.6f, none, 0)},  // 6 and 3 = 2
        {0, 118, 1250, 0, 0, anim(0, -0.25f, -2, -1, 0, 1, none, 0)},
        {0, 131, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {0, 150, 0, 7, 0, anim(0, 0, -2, -1, 0, 1, {0.6f, 0.36f, 0.12f}, 3)},  // (3 + 3) x 0.1
        {1, 23, 1250, 0, 0, anim(0, -0.25f, -2, 1, 0, 1, none, 0)},
        {1, 51, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {2, 78, 0, 1, 0, anim(0, 0, -2, -1, 0, 0.5f, none, 0)},
        {3, 18, 1250, 0, 0, anim(0, 0.25f, -2, -1, 0, 1, none, 0)},
        {3, 39, 0, 0, 0, anim(0, 0, 1, -1, 0, 1, none, 0)},
        {3, 41, 2500, 0, 0, anim(0, 0.25f, 0, -1, 0, 1, none, 0)},
        {3, 42, 750, 0, 0, anim(-0.5f, 0, -2, 0, 0, 1, none, 0)},
        {3, 43, 750, 0, 0, anim(0.5f, 0, -2, 0, 0, 1, none, 0)},
        {4, 3, 1500, 0, 0, anim(-0.5f, 0, -2, -1, 0, 1, none, 0)},
        {4, 23, 0, 0, 0, anim(0, 0, 1, -1, 0, 1, none, 0)},
        {4, 20, 1500, 0, 0, anim(-0.5f, 0, 4, -1, 0, 1, none, 0)},
        {4, 25, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {5, 2, 0, 0, 0, anim(0, 0, 0, -1, 0, 1, none, 0)},
        {5, 3, 0, 2, 0, anim(0, 0, 0, -1, 0, 0.8f, none, 0)},
        {6, 21, 1500, 0, 0, anim(0, -0.5f, 3, -1, 0, 1, none, 0)},
        {6, 38, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {7, 22, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {7, 40, 0, 0, 0, anim(0, 0, 0, -1, 0, 0.5f, none, 0)},
        {7, 23, 785, 0, 0, anim(0, 0, 0, -1, 0, 0.8f, none, 0)},  // sin(1.57) ~ 1
        {7, 32, 0, 0, 0, anim(0, 0, 1, -1, 0, 0.5f, none, 0)},
        {7, 38, 0, 0, 0, anim(0, 0, 0, -1, 0, 1, none, 0)},
        {8, 2, 1500, 0, 0, anim(-0.5f, 0, 0, -1, 0, 1, none, 0)},
        {8, 4, 2500, 0, 0, anim(0, -0.25f, 0, -1, 0, 0.65f + 0.35f * std::sin(5.0f), none, 0)},
        {8, 7, 0, 0, 0, anim(0, 0, 0, -1, 0, 0.65f, {0.65f, 0.39f, 0.13f}, 3)},
        // The heading shifts the lamp: heading 10 is 1000 ms ahead.
        {8, 7, 0, 0, 10, anim(0, 0, 0, -1, 0, 0.65f + 0.35f * std::sin(2.0f),
                              {0.968254f, 0.580952f, 0.193651f}, 3)},
        {8, 11, 2500, 0, 0, anim(0, -0.5f, -2, -1, 0, 1, none, 0)},
        {8, 12, 25000, 0, 0, anim(-1.25f, -1.25f, -2, -1, 0, 1, none, 0)},
        {8, 83, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {8, 65, 1500, 0, 0, anim(0, -0.5f, 1, -1, 0, 1, {0.65f + 0.35f * std::sin(3.0f), 0, 0}, 2)},
        {8, 72, 2500, 0, 0, anim(0, -0.5f, 0, -1, 0, 1, none, 0)},
        {8, 82, 0, 0, 0, anim(0, 0, 0, -1, 0, 1, none, 0)},
        {10, 5, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {14, 10, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {23, 24, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {23, 22, 0, 0, 0, anim(0, 0, -2, -1, 0, 1, none, 0)},
        {29, 40, 0, 0, 0, anim(0, 0, -2, -1, 1, 1, none, 0)},
        {9, 52, 1234, 99, 0, anim(0, 0, -2, -1, 0, 1, none, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.type) + " at " + std::to_string(c.ms));
        const ObjectAnim a = objectAnimRule(c.map, c.type, c.ms, c.seed, c.heading);
        const ObjectAnim& e = c.expected;
        EXPECT_NEAR(a.uScroll, e.uScroll, 1e-5f);
        EXPECT_NEAR(a.vScroll, e.vScroll, 1e-5f);
        EXPECT_EQ(a.brightMesh, e.brightMesh);
        EXPECT_EQ(a.scrollMesh, e.scrollMesh);
        EXPECT_EQ(a.effectsOnly, e.effectsOnly);
        // Looser than the scroll checks because some expected values are rounded: the row at 785
        // ms takes sin(1.57) as exactly 1.
        EXPECT_NEAR(a.brightness, e.brightness, 1e-3f);
        EXPECT_EQ(a.lightRange, e.lightRange);
        // This row's table entry holds only the red channel, so green and blue are derived from it
        // here. At 1500 ms red is 0.65 + 0.35 x sin(3), about 0.699, which makes green about 0.420
        // and blue about 0.140. The general comparison would fail against the zeros in the table.
        if (c.map == 8 && c.type == 65) {
            EXPECT_NEAR(a.lightColour.x, e.lightColour.x, 1e-3f);
            EXPECT_NEAR(a.lightColour.y, 0.6f * e.lightColour.x, 1e-3f);
            EXPECT_NEAR(a.lightColour.z, 0.2f * e.lightColour.x, 1e-3f);
        } else {
            expectNear(a.lightColour, e.lightColour, 1e-3f);
        }
    }
}

TEST(ObjectRules, EveryAnimationRowHasOneKeyOnly) {
    // No (map, type) pair is claimed by two rows: the first would hide the other.
    ASSERT_GT(kObjectAnimRows.size(), 1u);
    for (size_t i = 0; i < kObjectAnimRows.size(); ++i) {
        // Starting at i + 1 compares each pair of rows once and keeps a row from being compared
        // with itself, which would always overlap.
        for (size_t j = i + 1; j < kObjectAnimRows.size(); ++j) {
            const ObjectAnimRow &a = kObjectAnimRows[i], &b = kObjectAnimRows[j];
            // The map range includes both ends, so a row for a single map has first equal to last.
            for (int map = a.maps.first; map <= a.maps.last; ++map) {
                // Rows may share types as long as they share no map, so the type scan runs only
                // for maps both rows cover.
                if (!b.maps.contains(map)) continue;
                // Types 0 to 199 are scanned, which takes in 160 and 161, the pair that scrolls on
                // every map. A row for higher types would need a higher bound here.
                for (int type = 0; type < 200; ++type) {
                    EXPECT_FALSE(a.types.contains(type) && b.types.contains(type)) << map << "/" << type;
                }
            }
        }
    }
}

// Checks the flares attached to placed objects: their order, bones, textures and pulse settings.
// The order matters, since elements are looked up by index.
TEST(ObjectRules, Flares) {
    // map 3 type 39: bone 57 lightning, then bones 61..65 steady flares.
    std::vector<ObjectFlare> f = objectFlares(3, 39);
    // Must stop the test on a mismatch, because the lines below index up to element 5.
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0].bone, 57);
    EXPECT_EQ(f[0].texture, "Effect/lightning2.jpg");
    EXPECT_EQ(f[0].spin, 1);
    expectNear(f[0].colour, {0.4f, 0.8f, 1.0f});
    EXPECT_EQ(f[0].colourPulse, 1);
    for (int i = 1; i < 6; ++i) {
        // Element 0 is the lightning, so flare i sits on bone 60 + i: element 1 on bone 61,
        // element 5 on bone 65.
        EXPECT_EQ(f[static_cast<size_t>(i)].bone, 60 + i);
        EXPECT_EQ(f[static_cast<size_t>(i)].texture, "Effect/flare01.jpg");
        EXPECT_EQ(f[static_cast<size_t>(i)].colourPulse, 0);
        EXPECT_EQ(f[static_cast<size_t>(i)].size, 1.0f);
    }

    f = objectFlares(4, 19);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].bone, 15);
    EXPECT_EQ(f[1].bone, 19);
    EXPECT_EQ(f[2].bone, 21);
    EXPECT_FLOAT_EQ(f[1].size, 0.3f);
    EXPECT_FLOAT_EQ(f[2].size, 1.5f);
    EXPECT_EQ(f[2].texture, "Effect/Magic_Ground2.jpg");

    f = objectFlares(4, 40);
    ASSERT_EQ(f.size(), 1u);
    // Bone -1 means that no bone is named; this flare is placed by its offset, 260 along z.
    EXPECT_EQ(f[0].bone, -1);
    expectNear(f[0].offset, {0, 0, 260});

    // Maps 4 and 6 share the rule for type 9. The counts at the end of the test show that map 5
    // does not, and that type 19 has three flares on map 4 but none on map 6.
    for (int map : {4, 6}) {
        f = objectFlares(map, 9);
        ASSERT_EQ(f.size(), 1u) << map;
        EXPECT_EQ(f[0].sizePulse, 1);
        EXPECT_FLOAT_EQ(f[0].size, 5.0f);
    }

    f = objectFlares(8, 64);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].texture, "Object9/Impack03.jpg");
    EXPECT_EQ(f[0].smooth, 1);
    EXPECT_EQ(f[0].phaseByAngle, 1);
    expectNear(f[0].colour, {1.0f, 0.32f, 0.32f});

    f = objectFlares(15, 11);
    // Gathers the bones in list order so the whole sequence is compared at once. The numbers have
    // gaps (3, 5, 7 and 8 are not there), so they cannot be replaced by a simple range.
    std::vector<int> bones;
    for (const ObjectFlare& flare : f) {
        bones.push_back(flare.bone);
        EXPECT_EQ(flare.pulseMode, 1);
        expectNear(flare.offset, {0, 0, 2});
    }
    EXPECT_EQ(bones, (std::vector<int>{1, 2, 4, 6, 9, 10, 11}));

    f = objectFlares(11, 13);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].addPulseToSize, 1);
    EXPECT_EQ(f[0].pulseMode, 2);

    struct Count {
        int map, type;
        size_t flares;
    };
    // Pairs checked by count alone. The zero rows show that an object without flares gives an
    // empty list; type 11 has seven on map 15 and none on map 18.
    for (const Count& c : {Count{0, 56, 2}, {2, 100, 1}, {3, 1, 3}, {3, 9, 1}, {3, 17, 4}, {3, 35, 1},
                           {4, 20, 3}, {8, 0, 1}, {8, 63, 1}, {6, 19, 0}, {5, 9, 0}, {18, 11, 0}}) {
        EXPECT_EQ(objectFlares(c.map, c.type).size(), c.flares) << c.map << "/" << c.type;
    }
}

// Checks the three pulse modes and the flags that change mode 0. One flare is reused throughout,
// so each setting stays in force for the lines after it: smooth is still on when phaseByAngle is
// added.
TEST(ObjectRules, FlarePulse) {
    ObjectFlare f;
    f.pulseMode = 1;
    // Mode 1 swings between 0 and 1 as (sin + 1) / 2, which is 0.5 at time zero. A heading of 50
    // counts as 1000 ms and so matches the check made at 1000 ms.
    EXPECT_NEAR(f.pulse(0, 0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(f.pulse(1000, 0, 0), (std::sin(1.0) + 1) * 0.5, 1e-6);
    EXPECT_NEAR(f.pulse(0, 50, 0), (std::sin(1.0) + 1) * 0.5, 1e-6);  // heading x 20
    f.pulseMode = 2;
    EXPECT_NEAR(f.pulse(0, 0, 0), 0.7f, 1e-6f);
    // Mode 2 swings between 0.4 and 1.0 and ignores the heading: the 7 passed here would otherwise
    // shift the sine well beyond the tolerance.
    EXPECT_NEAR(f.pulse(1000, 7, 0), std::sin(1.0) * 0.3 + 0.7, 1e-6);
    f.pulseMode = 0;
    EXPECT_NEAR(f.pulse(0, 0, 0), 0.70f, 1e-6f);
    // Without smoothing, mode 0 steps with the third argument: 0.7 plus 0.01 for each unit,
    // wrapping at 30. So 29 gives 0.99 and 31 wraps to 1, giving 0.71.
    EXPECT_NEAR(f.pulse(0, 0, 29), 0.99f, 1e-6f);
    EXPECT_NEAR(f.pulse(0, 0, 31), 0.71f, 1e-6f);
    f.smooth = 1;
    EXPECT_NEAR(f.pulse(0, 90, 5), 0.7f, 1e-6f);  // the heading counts only with phaseByAngle
    // With smooth on, the third argument drops out (5 would have given 0.75) and time drives a
    // sine at 0.002 per ms, so 500 ms gives sin(1).
    EXPECT_NEAR(f.pulse(500, 0, 5), 0.7f + 0.3f * std::sin(1.0f), 1e-6f);
    f.phaseByAngle = 1;
    // Now the heading adds 0.01 per unit to the phase: 100 at time zero reaches the same sin(1) as
    // 500 ms did above.
    EXPECT_NEAR(f.pulse(0, 100, 5), 0.7f + 0.3f * std::sin(1.0f), 1e-6f);
}

// Checks the particle emitters of placed objects, from plain repeating ones to those marked once,
// periodic or scripted. The variable e is reassigned for every object, so each block reads only
// the latest lookup.
TEST(ObjectRules, Emitters) {
    std::vector<ObjectEmitter> e = objectEmitters(0, 55);
    ASSERT_EQ(e.size(), 2u);
    for (const ObjectEmitter& one : e) {
        EXPECT_EQ(one.texture, "Effect/Fire01.jpg");
        EXPECT_EQ(one.chance, 2);
        EXPECT_EQ(one.spread, 16);
        EXPECT_EQ(one.bone, -1);
        EXPECT_EQ(one.count, 1);
        EXPECT_EQ(one.group, -1);
    }
    expectNear(e[0].offset, {-150, -150, 140});
    expectNear(e[1].offset, {150, -150, 140});

    e = objectEmitters(0, 105);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].bone, 1);
    EXPECT_EQ(e[1].bone, 4);
    expectNear(e[1].offset, {0, -80, 0});
    // This object uses jitter and leaves spread at 0, the two being separate fields; the fires
    // above set spread to 16.
    EXPECT_EQ(e[0].jitter, 32);
    EXPECT_EQ(e[0].spread, 0);
    EXPECT_EQ(e[0].texture, "Effect/smoke01.jpg");

    e = objectEmitters(0, 132);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].subType, 2);

    e = objectEmitters(3, 39);
    ASSERT_EQ(e.size(), 10u);
    for (size_t i = 0; i < e.size(); ++i) {
        // Two emitters per bone, on bones 61 to 65, the same bones that carry this object's steady
        // flares. Index 5 gives 5 / 2 = 2, so bone 63, and the odd index gives sub-type 1. Both
        // emitters of a bone share that bone's number as their group.
        const int bone = 61 + static_cast<int>(i / 2);
        EXPECT_EQ(e[i].bone, bone);
        EXPECT_EQ(e[i].group, bone);
        EXPECT_EQ(e[i].subType, static_cast<int>(i % 2));
        EXPECT_EQ(e[i].chance, 32);
        EXPECT_EQ(e[i].texture, "Effect/Shiny01.jpg");
    }

    e = objectEmitters(8, 60);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].once, 1);
    EXPECT_EQ(e[0].count, 20);
    EXPECT_EQ(e[0].subType, 6);
    EXPECT_EQ(e[0].chance, 1);
    e = objectEmitters(8, 76);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].period, 5000);
    EXPECT_EQ(e[0].subType, 4);

    // On map 10 the object type is passed on as the cloud's sub-type. Types 0 to 2 emit 20 at once
    // and types 3 to 5 emit 10; type 6 has no emitter, as the counts below confirm.
    for (int type = 0; type <= 5; ++type) {
        e = objectEmitters(10, type);
        ASSERT_EQ(e.size(), 1u) << type;
        EXPECT_EQ(e[0].texture, "Effect/clouds.jpg");
        EXPECT_EQ(e[0].subType, type);
        EXPECT_EQ(e[0].count, type <= 2 ? 20 : 10);
        EXPECT_EQ(e[0].once, 1);
    }

    e = objectEmitters(8, 83);
    ASSERT_EQ(e.size(), 1u);
    // A scripted emitter is still listed as one entry, here on bone 0, so a caller has to look at
    // this flag to tell it from an ordinary one.
    EXPECT_EQ(e[0].scripted, 1);
    EXPECT_EQ(e[0].bone, 0);
    EXPECT_EQ(e[0].texture, "");
    EXPECT_EQ(e[0].chance, 1);

    struct Count {
        int map, type;
        size_t emitters;
    };
    for (const Count& c : {Count{0, 50, 1}, {0, 51, 1}, {0, 52, 1}, {0, 80, 2}, {0, 130, 1}, {0, 131, 1},
                           {1, 41, 1}, {1, 42, 1}, {2, 30, 1}, {2, 66, 1}, {8, 70, 1}, {10, 6, 0},
                           {0, 53, 0}, {3, 38, 0}}) {
        EXPECT_EQ(objectEmitters(c.map, c.type).size(), c.emitters) << c.map << "/" << c.type;
    }
}

// Scans maps 0 to 139 and types 0 to 199 in both directions: each hit must be on the list, and the
// total must show that nothing on the list was dropped.
TEST(ObjectRules, ScriptedEmitters) {
    int scripted = 0;
    for (int map = 0; map < 140; ++map) {
        for (int type = 0; type < 200; ++type) {
            if (!objectHasScriptedEmitter(map, type)) continue;
            ++scripted;
            const bool listed = (map == 8 && type == 83) || (map == 9 && type == 2) || (map == 10 && type == 10) ||
                                (map >= 11 && map <= 17 && type == 37);
            EXPECT_TRUE(listed) << map << "/" << type;
        }
    }
    // One each on maps 8, 9 and 10, plus type 37 on the seven maps 11 to 17, makes ten.
    EXPECT_EQ(scripted, 10);
}

TEST(ObjectRules, BrightTextureNames) {
    // Near misses sit beside the matches. A name beginning with light counts, but not lightning;
    // fire must come first, so xfire fails, while bright may follow other letters. The _r mark
    // needs something before it, ignores case and must stand before the dot: a_r.b_r passes,
    // ab.c_r does not.
    const std::pair<const char*, bool> cases[] = {
        {"lightning_01.jpg", false}, {"light01.jpg", true},  {"sword_r.tga", true},  {"ab_r.jpg", true},
        {"_r.jpg", false},           {"SWORD_R.TGA", true},  {"light", true},       {"ligh", false},
        {"abright", true},           {"bright", true},       {"fire", true},        {"fir", false},
        {"xfire", false},            {"flame", true},        {"flam", false},       {"glow", true},
        {"glo", false},              {"flare", true},        {"flar", false},       {"stone.jpg", false},
        {"a_r.b_r", true},           {"ab.c_r", false},      {"Lightning_2.jpg", false},
    };
    for (const auto& [name, bright] : cases) EXPECT_EQ(isBrightTextureName(name), bright) << name;
}

TEST(ObjectRules, GlowTexturesOfPlacedObjects) {
    struct Case {
        int map;
        const char* name;
        bool glow;
    };
    // Map 33 is the exception: rockglow.jpg glows on maps 0 and 32 but not there, though
    // glowflare.jpg still does. On map 40 GLOW_r.jpg, which carries the _r mark, glows, and
    // GlowGlow.jpg, which lacks it, does not.
    const Case cases[] = {
        {33, "rockglow.jpg", false}, {33, "glowflare.jpg", true}, {32, "rockglow.jpg", true},
        {0, "rockglow.jpg", true},   {40, "fire01.jpg", true},    {40, "stone.jpg", false},
        {40, "GLOW_r.jpg", true},    {40, "GlowGlow.jpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isGlowTexture(c.map, c.name), c.glow) << c.map << " " << c.name;
}

// Checks which mesh of an item glows and how strongly. The two moments pick out the sine at 0 and
// at its peak: 392.7 ms x 0.004 is about 1.5708, so model 649 goes from 0.9 to 1.1, above 1
// without being clamped.
TEST(ItemRules, GlowModes) {
    struct Case {
        int model;
        double ms;
        int value;
        int brightMesh;
        float alpha;
    };
    // At 392.7 ms, s = sin(1.5708) = 1.
    const Case cases[] = {
        {600, 0, 0, -1, 1.0f},     {649, 0, 0, -2, 0.9f},     {649, 392.7, 0, -2, 1.1f},
        {510, 392.7, 0, 1, 1.0f},  {921, 0, 0, 1, 1.0f},      {709, 392.7, 0, 1, 1.0f},
        {519, 0, 0, 1, 0.7f},      {573, 392.7, 0, 1, 1.0f},  {574, 0, 0, 0, 1.0f},
        {898, 0, 0, 0, 1.0f},      {909, 0, 0, 0, 1.0f},      {671, 392.7, 0, -2, 1.0f},
        {673, 0, 0, -2, 0.9f},     {665, 0, 0, 2, 1.0f},      {670, 392.7, 0, 2, 1.0f},
        {672, 0, 5, 1, 0.5f},      {672, 0, 16, 1, 0.5f},     {676, 0, 0, 2, 0.7f},
        {711, 0, 0, 1, 1.0f},      {896, 0, 0, -1, 1.0f},
    };
    for (const Case& c : cases) {
        const ItemGlowMode g = itemGlowMode(c.model, c.ms, c.value);
        EXPECT_EQ(g.brightMesh, c.brightMesh) << c.model;
        EXPECT_NEAR(g.alpha, c.alpha, 1e-4f) << c.model << " at " << c.ms;
    }
}

// Checks the light colour of item models, with the channels scaled by strength. Models without a
// row of their own get (1, 0.5, 0), so 761 at strength 2 gives (2, 1, 0).
TEST(ItemRules, LightColours) {
    struct Case {
        int model;
        float strength;
        bool alternate;
        V3 colour;
    };
    // For 729 to 888 the remainder picks the colour: 756 - 505 = 251 = 7 x 32 + 27, so row 27.
    // Model 889 would leave remainder 0 but lies past the range anyway. The alternate flag is set
    // for 346 and 700, and 700 still gets the default colour.
    const Case cases[] = {
        {761, 2.0f, false, {2.0f, 1.0f, 0.0f}},   // remainder 0: no row
        {346, 1.0f, true, {0.8f, 0.8f, 1.0f}},    {610, 1.0f, false, {1.0f, 0.2f, 0.0f}},
        {354, 1.0f, false, {1.0f, 1.0f, 1.0f}},   {674, 0.5f, false, {0.5f, 0.5f, 0.5f}},
        {979, 1.0f, false, {0.0f, 0.5f, 1.0f}},   {651, 1.0f, false, {0.75f, 0.65f, 0.5f}},
        {652, 1.0f, false, {0.5f, 0.5f, 0.8f}},   {579, 1.0f, false, {0.47f, 0.67f, 0.6f}},
        {653, 1.0f, false, {0.8f, 0.46f, 0.25f}}, {676, 1.0f, false, {0.65f, 0.45f, 0.3f}},
        {713, 1.0f, false, {0.6f, 0.8f, 0.4f}},
        // 729..888 by (id - 505) mod 32.
        {730, 1.0f, false, {1.0f, 0.2f, 0.0f}},   // 1
        {732, 1.0f, false, {0.0f, 0.5f, 1.0f}},   // 3
        {743, 1.0f, false, {1.0f, 1.0f, 1.0f}},   // 14
        {735, 1.0f, false, {0.6f, 0.8f, 0.4f}},   // 6
        {741, 1.0f, false, {0.0f, 0.5f, 1.0f}},   // 12
        {742, 1.0f, false, {0.0f, 0.8f, 0.4f}},   // 13
        {744, 1.0f, false, {0.9f, 0.8f, 1.0f}},   // 15
        {756, 1.0f, false, {0.75f, 0.65f, 0.5f}}, // 27
        {749, 1.0f, false, {0.5f, 0.5f, 0.8f}},   // 20
        {753, 1.0f, false, {0.8f, 0.46f, 0.25f}}, // 24
        {751, 1.0f, false, {0.65f, 0.45f, 0.3f}}, // 22
        {754, 1.0f, false, {0.35f, 0.35f, 0.6f}}, // 25
        {755, 1.0f, false, {0.47f, 0.67f, 0.6f}}, // 26
        {757, 1.0f, false, {0.2f, 0.3f, 0.6f}},   // 28
        {887, 1.0f, false, {1.0f, 0.5f, 0.0f}},   // 30: no row
        {889, 1.0f, false, {1.0f, 0.5f, 0.0f}},   // past the range
        {700, 1.0f, true, {1.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Starts from values that no row expects, so a channel the function fails to write shows
        // up as 9.
        V3 out{9, 9, 9};
        const float green = itemLightColor(c.model, c.strength, c.alternate, out);
        expectNear(out, c.colour, 1e-5f);
        // The return value repeats the green channel after scaling, so it is compared with the
        // colour just written.
        EXPECT_FLOAT_EQ(green, out.y) << c.model;
    }
}

TEST(ItemRules, ChromePassShiftAndVariant) {
    // By (id - 505) mod 32, models 747, 779 and 875 all leave 18. So do 715 and 907 in the next
    // list, but they lie outside 729 to 888 and must not be shifted; 748 is inside and leaves 19.
    for (int model : {519, 638, 646, 670, 747, 779, 875}) EXPECT_TRUE(chromePassShifted(model)) << model;
    for (int model : {520, 651, 715, 748, 907}) EXPECT_FALSE(chromePassShifted(model)) << model;
    // Model 965 changes for values 0 and 2 only among those tried; value 1 keeps the model itself,
    // and the neighbour 964 is returned unchanged even for value 0.
    EXPECT_EQ(itemModelVariant(965, 0), 1057);
    EXPECT_EQ(itemModelVariant(965, 2), 1058);
    EXPECT_EQ(itemModelVariant(965, 1), 965);
    EXPECT_EQ(itemModelVariant(964, 0), 964);
}

}  // namespace
