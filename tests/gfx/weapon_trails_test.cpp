// The weapon trails: the style of a pose, sampling and ageing, and the
// ribbons drawn from them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/effects/weapon_trails.h"

namespace ovira::gfx {
namespace {

// Holds the weapon in the right hand, slot 0, and leaves the left one empty with -1. The default
// frame 4 lies past frame 3, before which the swing of action 36 draws no trail.
TrailQuery playerPose(int32_t action, int32_t right, int32_t level, float frame = 4.0f) {
    TrailQuery q;
    q.model = kPlayerBody;
    q.action = action;
    q.frame = frame;
    q.weaponModels = {right, -1};
    q.weaponValues = {level, 0};
    return q;
}

TEST(WeaponTrailStyle, RowsOfThePlayerBodyAndOtherBodies) {
    struct Case {
        const char* what;
        TrailQuery q;
        bool draw;
        int32_t kind;
        V3 colour;
        float baseY, tipY;
        bool sampled;
    };
    // The table calls model 385 monster model 67 and model 386 monster model 68.
    TrailQuery monster67;
    monster67.model = 385;
    monster67.action = 3;
    monster67.frame = 5;
    TrailQuery monster68 = monster67;
    monster68.model = 386;
    monster68.action = 4;
    // Only the low byte of the weapon value is the level: 0x105 is 261, but its low byte 5 gives
    // the blue of +5. The frame limit depends on the action, as 36 draws nothing at frame 2.5
    // while 99 draws from frame 0.
    const Case cases[] = {
        {"blade 522, action 35", playerPose(35, 522, 0), true, 6, {1, 1, 1}, -20, -120, true},
        {"sword +4", playerPose(36, 510, 4), true, 0, {1.0f, 0.2f, 0.2f}, -20, -120, true},
        {"sword +9", playerPose(36, 510, 9), true, 0, {1.0f, 0.6f, 0.2f}, -20, -120, true},
        {"sword +5, level byte", playerPose(36, 510, 0x105), true, 0, {0.2f, 0.4f, 1.0f}, -20, -120, true},
        {"sword 508: one sample a step", playerPose(36, 508, 0), true, 0, {0.8f, 0.8f, 0.8f}, -20, -120, false},
        {"sword, action 41", playerPose(41, 510, 0), true, 1, {1, 1, 1}, -20, -120, true},
        {"sword, wrong action", playerPose(50, 510, 9), false, 0, {1, 1, 1}, 0, 0, false},
        {"sword before frame 3", playerPose(36, 510, 9, 2.5f), false, 0, {1, 1, 1}, 0, 0, false},
        {"action 99 from frame 0", playerPose(99, 510, 0, 0.0f), true, 1, {1, 1, 1}, -20, -120, true},
        {"spear", playerPose(43, 610, 0), true, 0, {1.0f, 0.2f, 0.2f}, -100, -120, true},
        {"spear 611", playerPose(43, 611, 0), true, 0, {0.8f, 0.8f, 0.8f}, -20, -120, true},
        {"empty hand", playerPose(36, -1, 0), false, 0, {1, 1, 1}, 0, 0, false},
        {"monster model 67", monster67, true, 2, {1, 1, 1}, 0, -20, true},
        {"monster model 68", monster68, true, 0, {0.3f, 0.2f, 1.0f}, 0, -200, true},
    };
    for (const Case& c : cases) {
        const TrailStyle s = trailStyle(c.q);
        EXPECT_EQ(s.draw, c.draw) << c.what;
        // The other fields of a row that does not draw are fillers and are not compared.
        if (!c.draw) continue;
        EXPECT_EQ(s.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(s.colour.x, c.colour.x) << c.what;
        EXPECT_FLOAT_EQ(s.colour.y, c.colour.y) << c.what;
        EXPECT_FLOAT_EQ(s.colour.z, c.colour.z) << c.what;
        EXPECT_EQ(s.baseOffset, (V3{0, c.baseY, 0})) << c.what;
        EXPECT_EQ(s.tipOffset, (V3{0, c.tipY, 0})) << c.what;
        EXPECT_EQ(s.sampled, c.sampled) << c.what;
    }
    // The left hand swings in actions 37 and 38.
    TrailQuery left = playerPose(37, -1, 0);
    left.weaponModels = {-1, 510};
    left.weaponValues = {0, 7};
    const TrailStyle s = trailStyle(left);
    ASSERT_TRUE(s.draw);
    // Both ends come from slot 1, the hand that holds the 510, while the trail of monster67 below
    // runs between two different ends.
    EXPECT_EQ(s.ends, (std::array<int32_t, 2>{1, 1}));
    EXPECT_FLOAT_EQ(s.colour.y, 0.6f);
    EXPECT_EQ(trailStyle(monster67).ends, (std::array<int32_t, 2>{0, 1}));
}

TEST(WeaponTrailStyle, TexturesOfTheKinds) {
    EXPECT_EQ(trailTexture(6), "Effect/bab2.jpg");
    for (int32_t kind : {0, 1, 2, 3, 5}) EXPECT_FALSE(trailTexture(kind).empty()) << kind;
    // Kind 4 is a gap inside the range, and 7 and -1 lie outside it; all three must give an empty
    // name rather than fail.
    for (int32_t kind : {4, 7, -1}) EXPECT_TRUE(trailTexture(kind).empty()) << kind;
}

// n samples a step for `steps` steps; the count after each tick.
std::vector<int32_t> countsAfterTicks(int samples, int steps, bool shortLife) {
    WeaponTrailList list;
    std::vector<int32_t> counts;
    for (int s = 0; s < steps; ++s) {
        for (int k = 0; k < samples; ++k) {
            // x keeps growing across the steps, so no two samples share a place: with ten a step,
            // the second step starts at 10.
            const float x = static_cast<float>(s * samples + k);
            list.add(7, {x, 0, 0}, {x, 0, 100}, {1, 1, 1}, 0, shortLife, 0);
        }
        list.tick();
        counts.push_back(list.slots[0].count);
    }
    return counts;
}

TEST(WeaponTrailList, TenSamplesAStepHoldTwentyEightPoints) {
    // Each tick takes one point off: 10 - 1 = 9, 9 + 10 - 1 = 18, then 27. A fourth step would
    // make 36 but is held at 28. Index 14 is the fifteenth step, where the count falls although
    // samples still come in.
    const std::vector<int32_t> counts = countsAfterTicks(10, 16, true);
    EXPECT_EQ(counts[0], 9);
    EXPECT_EQ(counts[1], 18);
    EXPECT_EQ(counts[2], 27);
    EXPECT_EQ(counts[3], 28);
    EXPECT_EQ(counts[13], 28);
    EXPECT_EQ(counts[14], 27);  // its life has run out
}

TEST(WeaponTrailList, OneSampleAStepDrawsFromItsSecondStep) {
    WeaponTrailList list;
    std::vector<QuadBatchDraw> out;
    list.add(7, {0, 0, 0}, {0, 0, 100}, {1, 1, 1}, 0, false, 0);
    list.tick();
    list.collectDraws({}, out);
    // One point spans no quad, so the first step draws nothing.
    EXPECT_TRUE(out.empty());
    list.add(7, {10, 0, 0}, {10, 0, 100}, {1, 1, 1}, 0, false, 0);
    list.tick();
    list.collectDraws({}, out);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].quads.size(), 1u);
    // The newest sample at the head, the one before at the tail.
    EXPECT_EQ(out[0].quads[0].corners[0], (V3{10, 0, 0}));
    EXPECT_EQ(out[0].quads[0].corners[3], (V3{0, 0, 0}));
    // Still only the newest two points a step later.
    list.add(7, {20, 0, 0}, {20, 0, 100}, {1, 1, 1}, 0, false, 0);
    list.tick();
    EXPECT_EQ(list.slots[0].count, 2);
    EXPECT_EQ(list.slots[0].base[1], (V3{10, 0, 0}));
    // Once the samples stop, the trail fades away.
    list.tick();
    // The draw of the second step is still in the list and would hide whether this call adds one.
    out.clear();
    list.collectDraws({}, out);
    EXPECT_TRUE(out.empty());
}

TEST(WeaponTrailList, AFullListDropsANewOwnersSamples) {
    WeaponTrailList list;
    // New owners take the slots in order, so owner 1 gets slot 0 and owner 100 the last one, 99.
    for (int32_t owner = 1; owner <= 100; ++owner) ASSERT_EQ(list.add(owner, {}, {}, {1, 1, 1}, 0, true, 0), owner - 1);
    EXPECT_EQ(list.add(101, {}, {}, {1, 1, 1}, 0, true, 0), -1);
    // An owner that already has a trail finds its slot even when the list is full, and the live
    // count stays at 100.
    EXPECT_EQ(list.add(50, {}, {}, {1, 1, 1}, 0, true, 0), 49);
    EXPECT_EQ(list.liveCount(), 100);
}

// Fills a trail directly, without add or tick. Index 0 is the head, and the points run along x
// with each tip 100 above its base, so the expected corners and fades can be worked out by hand.
WeaponTrail straightTrail(int32_t kind, int32_t count, float spacing) {
    WeaponTrail t;
    t.live = true;
    t.kind = kind;
    t.owner = 3;
    t.count = count;
    t.colour = {1.0f, 0.5f, 0.25f};
    for (int32_t i = 0; i < count; ++i) {
        t.base[size_t(i)] = {spacing * float(i), 0, 0};
        t.tip[size_t(i)] = {spacing * float(i), 0, 100};
    }
    return t;
}

TEST(WeaponTrailList, PlainDrawsFadeAlongTheTrailUnlessHighlighted) {
    WeaponTrailList list;
    list.slots[0] = straightTrail(0, 4, 10);
    list.slots[1] = straightTrail(6, 4, 10);
    list.slots[2] = straightTrail(4, 4, 10);  // no texture: never drawn
    std::vector<QuadBatchDraw> out;
    list.collectDraws([](int32_t) { return 0; }, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].blendKind, 1);
    EXPECT_EQ(out[1].blendKind, 3);  // kinds above 3 darken
    ASSERT_EQ(out[0].quads.size(), 3u);
    // Four points make three quads, and this one joins points 1 and 2. u runs from 1/4 to 2/4 and
    // the brightness is 1 - u, so the red of 1.0 becomes 0.75 and then 0.5.
    const QuadBatchDraw::Quad& q = out[0].quads[1];
    EXPECT_FLOAT_EQ(q.uv[0][0], 0.25f);
    EXPECT_FLOAT_EQ(q.uv[0][1], 1.0f);
    EXPECT_FLOAT_EQ(q.uv[2][0], 0.5f);
    EXPECT_FLOAT_EQ(q.uv[2][1], 0.0f);
    EXPECT_FLOAT_EQ(q.colorA[0], 0.75f);
    EXPECT_FLOAT_EQ(q.colorB[0], 0.5f);
    EXPECT_TRUE(q.useColorB);

    out.clear();
    // All the trails here belong to owner 3. With 2 returned for it, kind 0 also takes blend kind
    // 3 and the colour no longer fades.
    list.collectDraws([](int32_t owner) { return owner == 3 ? 2 : 0; }, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].blendKind, 3);
    EXPECT_FLOAT_EQ(out[0].quads[1].colorB[0], 1.0f);
}

TEST(WeaponTrailList, SmoothDrawsCutLongSegmentsAndTakeTheGradient) {
    struct Case {
        float spacing;
        size_t quadsPerSegment;
    };
    // The pieces do not grow in step with the length: 5 units stay one quad, 30 become 3 and 100
    // only 6.
    for (const Case c : {Case{30, 3}, Case{100, 6}, Case{5, 1}}) {
        WeaponTrailList list;
        list.slots[0] = straightTrail(0, 2, c.spacing);
        std::vector<QuadBatchDraw> out;
        list.collectSmoothDraws({}, {}, out);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].quads.size(), c.quadsPerSegment) << c.spacing;
        // However the segment is cut, the last piece must end exactly on the tip of the last
        // point.
        EXPECT_EQ(out[0].quads.back().corners[2], (V3{c.spacing, 0, 100}));
    }
    WeaponTrailList list;
    list.slots[0] = straightTrail(0, 2, 5);
    std::vector<QuadBatchDraw> out;
    // Replaces the trail's own colour, whose blue is 0.25, with a run from blue to red. The last
    // of two points sits at 1/2, so its red is 0.5 mixed and 0.5 faded, which gives 0.25.
    const TrailGradientFn gradient = [](int32_t, V3, V3& start, V3& end) {
        start = {0, 0, 1};
        end = {1, 0, 0};
        return true;
    };
    list.collectSmoothDraws({}, gradient, out);
    ASSERT_EQ(out[0].quads.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].quads[0].colorA[2], 1.0f);  // start colour, unfaded at the head
    EXPECT_FLOAT_EQ(out[0].quads[0].colorB[0], 0.25f);  // half way to the end colour, half faded
}

TEST(WeaponTrailList, CatmullRomThroughItsMiddlePoints) {
    const V3 p0{0, 0, 0}, p1{10, 0, 0}, p2{20, 0, 0}, p3{30, 0, 0};
    // Equal middle points must give that point for each t. A plain uniform Catmull-Rom formula
    // would give x 9.375 at t 0.5 here, pulled off by the uneven outer points.
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(catmullRom(p0, p1, p1, p3, t), p1);
    const V3 mid = catmullRom(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, 15.0f, 1e-4);
    EXPECT_NEAR(catmullRom(p0, p1, p2, p3, 1.0f).x, 20.0f, 1e-4);
}

}  // namespace
}  // namespace ovira::gfx
