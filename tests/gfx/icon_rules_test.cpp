/*
 * Checks the rules behind item icons without drawing anything: how an icon key is parsed, which
 * pose and scale a model id gets, and the small formulas for tilt and spin. The tests are mostly
 * tables of input and expected result, run row by row, with the key or id in the failure message.
 * Key parsing is also checked against the function that builds keys, so the two must change
 * together. Range ends and their neighbours are listed on purpose, because a specific id can
 * override the range around it.
 */
#include "gfx/render/icon_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace ovira::gfx;

TEST(IconRules, ItemKeyGrammar) {
    struct Case {
        const char* body;
        bool ok;
        ItemIconRequest want;
    };
    // Builds the expected request; the defaults are what a four-field key must yield for the
    // fields it leaves out: no glow model (-1), level 0, all flags false and no path model id
    // (-1).
    auto req = [](std::string path, int id, int w, int h, int glow = -1, int level = 0, bool exc = false,
                  bool anc = false, bool hov = false, int pathId = -1) {
        ItemIconRequest r;
        r.modelPath = path;
        r.modelId = id;
        r.width = w;
        r.height = h;
        r.glowModel = glow;
        r.level = level;
        r.excellent = exc;
        r.ancient = anc;
        r.hovered = hov;
        r.pathModelId = pathId;
        return r;
    };
    // A key is accepted with 4, 9 or 10 fields, and the rejected rows cover 3, 5 to 8 and 11.
    // Eight bars alone make nine empty fields, which are valid: the numbers read as 0, so the glow
    // model becomes 0 and not the default -1.
    const Case cases[] = {
        {"Item/Sword.bmd|505|32|64", true, req("Item/Sword.bmd", 505, 32, 64)},
        {"a|7|1|2|9|13|1|0|1", true, req("a", 7, 1, 2, 9, 13, true, false, true)},
        {"a|7|1|2|9|13|0|1|0|44", true, req("a", 7, 1, 2, 9, 13, false, true, false, 44)},
        // Flags are true only for exactly "1"; numbers read as far as they go.
        {"a|-3x|+4|z|9|2|01|true|1 ", true, req("a", -3, 4, 0, 9, 2)},
        {"||||||||", true, req("", 0, 0, 0, 0, 0)},
        {"a|1|2", false, {}},
        {"a|1|2|3|4", false, {}},
        {"a|1|2|3|4|5", false, {}},
        {"a|1|2|3|4|5|6", false, {}},
        {"a|1|2|3|4|5|6|7", false, {}},
        {"a|1|2|3|4|5|6|7|8|9|10", false, {}},
    };
    for (const Case& c : cases) {
        ItemIconRequest out;
        // A marker that shows whether a rejected key wrote to the result; a refused key must leave
        // the path as it was.
        out.modelPath = "untouched";
        ASSERT_EQ(parseItemIconKey(c.body, out), c.ok) << c.body;
        if (!c.ok) {
            EXPECT_EQ(out.modelPath, "untouched") << c.body;
            continue;
        }
        EXPECT_EQ(out.modelPath, c.want.modelPath) << c.body;
        EXPECT_EQ(out.modelId, c.want.modelId) << c.body;
        EXPECT_EQ(out.width, c.want.width) << c.body;
        EXPECT_EQ(out.height, c.want.height) << c.body;
        EXPECT_EQ(out.glowModel, c.want.glowModel) << c.body;
        EXPECT_EQ(out.level, c.want.level) << c.body;
        EXPECT_EQ(out.excellent, c.want.excellent) << c.body;
        EXPECT_EQ(out.ancient, c.want.ancient) << c.body;
        EXPECT_EQ(out.hovered, c.want.hovered) << c.body;
        EXPECT_EQ(out.pathModelId, c.want.pathModelId) << c.body;
    }
    // The interface's own keys read back as they were made.
    ItemIconRequest made = req("Item/Axe.bmd", 520, 20, 40, 15, 9, true, false, true, 30);
    // The path model id defaults to -1, so getting 30 back proves that the tenth field was both
    // written and read.
    ItemIconRequest back;
    ASSERT_TRUE(parseItemIconKey(itemIconKey(made), back));
    EXPECT_EQ(back.pathModelId, 30);
    EXPECT_TRUE(back.hovered);
}

TEST(IconRules, PosesByModelId) {
    struct Case {
        int id;
        float x, y, z, scale, offset;
        bool skeleton;
    };
    // Neighbouring ids show a single id overriding its group: 640 and 648 share their angles but
    // not their scale, and 652 differs from 650 in both. The rows with an offset all stand on the
    // player skeleton, but 888 shows that the skeleton does not imply one.
    const Case cases[] = {
        {100, 270, -10, 0, 0.0025f, 0, false},
        {640, 0, 270, 15, 0.0012f, 0, false},
        {648, 0, 270, 15, 0.0011f, 0, false},
        {650, 0, 90, 15, 0.0025f, 0, false},
        {653, 180, -90, 15, 0.0025f, 0, false},
        {652, 90, 180, 20, 0.002f, 0, false},
        {611, 180, 270, 20, 0.0018f, 0, false},
        {612, 180, 270, 15, 0.0018f, 0, false},
        {505, 180, 270, 15, 0.0025f, 0, false},
        {578, 180, 270, 15, 0.003f, 0, false},
        {670, 180, 270, 15, 0.0022f, 0, false},
        {700, 270, 270, 0, 0.0025f, 0, false},
        {729, 270, -10, 0, 0.0039f, -160, true},
        {770, 270, -10, 0, 0.0039f, -100, true},
        {800, 270, -10, 0, 0.0033f, -50, true},
        {830, 270, -10, 0, 0.0038f, -70, true},
        {888, 270, -10, 0, 0.0032f, 0, true},
        {925, -90, -90, 0, 0.0015f, 0, false},
        {926, -90, -35, 0, 0.005f, 0, false},
        {939, 290, 0, 0, 0.0018f, 0, false},
        {943, 270, 160, 20, 0.0025f, 0, false},
        {947, 360, 0, 0, 0.0025f, 0, false},
        {1063, 270, 90, 0, 0.0039f, 0, false},
        {1069, 250, 140, 0, 0.0012f, 0, false},
        {1088, 270, 180, 0, 0.0025f, 0, false},
        {960, 270, -10, 0, 0.0035f, 0, false},
    };
    for (const Case& c : cases) {
        const ItemIconPose p = itemIconPose(c.id);
        // Angles and offsets are whole numbers that a float holds exactly, so they compare with
        // EXPECT_EQ; the scales are decimal fractions and get the float tolerance.
        EXPECT_EQ(p.angleX, c.x) << c.id;
        EXPECT_EQ(p.angleY, c.y) << c.id;
        EXPECT_EQ(p.angleZ, c.z) << c.id;
        EXPECT_FLOAT_EQ(p.scale, c.scale) << c.id;
        EXPECT_EQ(p.offset, c.offset) << c.id;
        EXPECT_EQ(p.onPlayerSkeleton, c.skeleton) << c.id;
    }
}

// The icon scale of the ids each scale rule names, with the ids just
// outside its ranges: a named id drops back to the common 0.0025 (or to the
// rule behind it) when its row is misread. Named ids whose scale is 0.0025
// anyway matter only inside a later range (964..977 inside 953..984).
TEST(IconRules, ScaleOfEveryNamedIdAndRangeEnd) {
    struct Case {
        int id;
        float scale;
    };
    // Read each id with its neighbours: 675 expects 0.0019 while 674 and 676 expect 0.0022, so a
    // rule for 675 must win over the range 665..696, whose outer neighbours 664 and 697 are back
    // at 0.0025.
    const Case cases[] = {
        {895, 0.0015f}, {925, 0.0015f}, {1068, 0.0015f},
        {919, 0.004f},  {920, 0.004f},  {921, 0.0025f},
        {889, 0.002f},  {918, 0.002f},  {937, 0.002f},  {951, 0.002f},  {950, 0.0025f}, {952, 0.0025f},
        {652, 0.002f},  {974, 0.002f},  {1073, 0.002f},
        {926, 0.005f},  {927, 0.0025f},
        {938, 0.0018f}, {939, 0.0018f},
        {675, 0.0019f}, {674, 0.0022f}, {676, 0.0022f},
        {577, 0.003f},  {580, 0.003f},  {576, 0.0025f}, {581, 0.0025f},
        {964, 0.0025f}, {975, 0.0025f}, {976, 0.0025f}, {977, 0.0025f},
        {1069, 0.0012f},
        {978, 0.0028f}, {979, 0.0028f}, {1071, 0.0028f},
        {1072, 0.0023f},
        {935, 0.003f},  {936, 0.003f},  {934, 0.0025f},
        {953, 0.0035f}, {984, 0.0035f}, {985, 0.0025f}, {980, 0.0035f},
        {601, 0.0018f}, {632, 0.0018f}, {600, 0.0025f}, {633, 0.0025f},
        {665, 0.0022f}, {696, 0.0022f}, {664, 0.0025f}, {697, 0.0025f},
        {648, 0.0011f}, {640, 0.0012f}, {1063, 0.0039f}, {1064, 0.0025f},
        {1065, 0.0015f}, {1066, 0.0019f}, {1067, 0.001f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(itemIconPose(c.id).scale, c.scale) << c.id;
}

TEST(IconRules, FlatTiltPixelScaleAndSpin) {
    // The thin side is 1 percent of the long one, and 60 is more than half of 100, so the item is
    // tilted. The next line swaps x and y: either may be the thin side.
    EXPECT_EQ(flatItemTilt(V3(100, 1, 60)), 90.0f);
    EXPECT_EQ(flatItemTilt(V3(1, 100, 60)), 90.0f);
    EXPECT_EQ(flatItemTilt(V3(100, 2, 60)), 0.0f);   // 2 percent is not under 2 percent
    EXPECT_EQ(flatItemTilt(V3(100, 1, 50)), 0.0f);   // half is not over half
    // A box without size must not count as flat.
    EXPECT_EQ(flatItemTilt(V3(0, 0, 0)), 0.0f);
    EXPECT_NEAR(iconPixelsPerUnit(), 137.51f, 0.01f);
    EXPECT_FLOAT_EQ(iconSpinAngle(0), 0.0f);
    // The spin is 0.45 degrees per millisecond.
    EXPECT_FLOAT_EQ(iconSpinAngle(100), 45.0f);
    EXPECT_FLOAT_EQ(iconSpinAngle(1000), 90.0f);  // 450 mod 360
    // After an hour the raw angle is 1620000.225 degrees, which is 4500 full turns and 0.225. A
    // float near that value moves in steps of 0.125, so the turns must be taken off at higher
    // precision to stay within the tolerance.
    EXPECT_NEAR(iconSpinAngle(3600000.5), 0.225f, 1e-3f);
}

}  // namespace
