// The joint list: which kinds it starts, its 500 slots, a new joint never
// inheriting its slot's previous joint, the tail it grows and the count-down
// of its steps.
#include <gtest/gtest.h>

#include "gfx/effects/joint_list.h"
#include "joint_request.h"

namespace ovira::gfx::effects {
namespace {

TEST(JointList, TakesOnlyTheKindsAndSubTypesItKnows) {
    struct Case {
        int32_t kind, sub;
        bool taken;
    };
    const Case cases[] = {
        {1579, 1, false}, {1551, 1, false}, {1551, 23, true},  {1579, 23, false}, {1579, 42, true},
        {1586, 6, false}, {1586, 5, true},  {1703, 2, false},  {1703, 1, true},   {1552, -1, false},
        {1552, 12, true}, {1552, 10, false}, {1556, 15, true}, {1556, 4, false},  {1555, 21, true},
        {1709, 20, false}, {268, -7, true}, {1453, 0, false},  {0, 0, false},
    };
    for (const Case& c : cases) {
        JointList list;
        const int slot = list.create(jointRequest(c.kind, c.sub, 10, 5));
        EXPECT_EQ(slot >= 0, c.taken) << c.kind << "/" << c.sub;
        EXPECT_EQ(list.liveCount(), c.taken ? 1 : 0) << c.kind << "/" << c.sub;
        // A refused kind draws nothing from the list's random sequence.
        if (!c.taken) EXPECT_EQ(list.seed, 1u);
    }
}

TEST(JointList, AFullListRefusesAndAFreedSlotIsTakenNext) {
    JointList list;
    for (size_t i = 0; i < kJointSlots; ++i) ASSERT_EQ(list.create(jointRequest(1562, 0, 5)), int(i));
    EXPECT_EQ(list.create(jointRequest(1562, 0, 5)), -1);
    list.slots[321].live = false;
    EXPECT_EQ(list.create(jointRequest(1562, 0, 5)), 321);
    EXPECT_EQ(list.liveCount(), int(kJointSlots));
}

TEST(JointList, StartsThatNeedAnOwnerAreRefusedWithoutOneAndLeaveTheSlotFree) {
    const std::pair<int32_t, int32_t> needOwner[] = {{1552, 8}, {1552, 9}, {1564, 1}, {1586, 4}};
    for (auto [kind, sub] : needOwner) {
        JointList list;
        EXPECT_EQ(list.create(jointRequest(kind, sub, 20)), -1) << kind << "/" << sub;
        EXPECT_FALSE(list.slots[0].live);
        JointSpec owned = jointRequest(kind, sub, 20, 9);
        owned.ownerPos = {500, 600, 40};
        EXPECT_EQ(list.create(owned), 0) << kind << "/" << sub;
        EXPECT_EQ(list.slots[0].target, 9);
        EXPECT_EQ(list.slots[0].head.x, 500.0f);
    }
    // The column's height above its owner comes from the start's second value.
    JointList list;
    JointSpec column = jointRequest(1552, 9, 20, 9);
    column.ownerPos = {500, 600, 40};
    column.param2 = 40;
    ASSERT_EQ(list.create(column), 0);
    EXPECT_EQ(list.slots[0].head.z, 80.0f);
}

TEST(JointList, ANewJointStartsFromACleanSlotNotFromTheJointBeforeIt) {
    JointList list;
    JointSpec first = jointRequest(268, 8, 12, -1);
    first.targetPos = {1000, 1000, 100};
    ASSERT_EQ(list.create(first), 0);
    Joint& j = list.slots[0];
    ASSERT_EQ(j.life, 40);
    ASSERT_EQ(j.width, 12.0f);
    // Give the slot everything a long-running joint leaves behind.
    j.advance = true;
    for (int i = 0; i < 5; ++i) JointList::advanceTail(j, anglesToMatrix({}));
    j.counter = 7;
    j.aux = 99;
    j.chain[0] = 42;
    j.chainInfo = 15;
    j.angle2 = {1, 2, 3};
    j.targetPos = {5, 5, 5};
    ASSERT_NE(j.points[3].corner[0], V3{});
    list.kill(268, -1, 8);
    ASSERT_FALSE(j.live);

    // A flare streak of a sub-type whose start sets none of these.
    JointSpec second = jointRequest(1452, 2, 30, -1);
    second.pos = {10, 20, 30};
    ASSERT_EQ(list.create(second), 0);
    EXPECT_EQ(j.life, 0);
    EXPECT_EQ(j.width, 0.0f);
    EXPECT_EQ(j.maxPoints, 0);
    EXPECT_EQ(j.origin, V3{});
    EXPECT_EQ(j.angle2, V3{});
    EXPECT_EQ(j.spin, V3{});
    EXPECT_EQ(j.counter, 0);
    EXPECT_EQ(j.aux, 0);
    EXPECT_EQ(j.chainInfo, 0);
    for (int32_t c : j.chain) EXPECT_EQ(c, -1);
    EXPECT_EQ(j.targetPos, V3{});
    EXPECT_EQ(j.segments, 0);
    // Its first cross-section is a point at its head (width 0); the rest of
    // the tail is empty.
    for (const V3& corner : j.points[0].corner) EXPECT_EQ(corner, (V3{10, 20, 30}));
    for (size_t i = 1; i < j.points.size(); ++i) {
        for (const V3& corner : j.points[i].corner) ASSERT_EQ(corner, V3{}) << i;
    }
}

TEST(JointList, CrossSectionsSpanTheSideAndUpAxesOfTheHead) {
    const JointPoint flat = crossSection({100, 200, 300}, 10, anglesToMatrix({}));
    EXPECT_EQ(flat.corner[0], (V3{95, 200, 300}));
    EXPECT_EQ(flat.corner[1], (V3{105, 200, 300}));
    EXPECT_EQ(flat.corner[2], (V3{100, 200, 295}));
    EXPECT_EQ(flat.corner[3], (V3{100, 200, 305}));
    // Turned a quarter about z the side axis lies along y.
    const JointPoint turned = crossSection({0, 0, 0}, 10, anglesToMatrix({0, 0, 90}));
    EXPECT_NEAR(turned.corner[0].x, 0.0f, 1e-4);
    EXPECT_NEAR(std::abs(turned.corner[0].y), 5.0f, 1e-4);
    EXPECT_NEAR(turned.corner[3].z, 5.0f, 1e-4);
}

TEST(JointList, TheTailGrowsBySegmentsUpToItsLengthAndNeverPastFifty) {
    JointList list;
    // The long blue flare asks for 200 cross-sections.
    JointSpec longFlare = jointRequest(1551, 4, 8, -1);
    ASSERT_EQ(list.create(longFlare), 0);
    EXPECT_EQ(list.slots[0].maxPoints, kJointTailMax);

    Joint j;
    j.maxPoints = 3;
    j.width = 2;
    const M4 r = anglesToMatrix({});
    const int32_t expected[] = {1, 2, 2, 2};
    for (int32_t want : expected) {
        j.head.x += 10;
        JointList::advanceTail(j, r);
        EXPECT_EQ(j.segments, want);
    }
    // The newest cross-section is at the head, the older ones behind it.
    EXPECT_EQ(j.points[0].corner[1], (V3{41, 0, 0}));
    EXPECT_EQ(j.points[1].corner[1], (V3{31, 0, 0}));
    EXPECT_EQ(j.points[2].corner[1], (V3{21, 0, 0}));

    Joint column;
    column.maxPoints = 80;  // never stored so; the shift stops at the last cross-section
    column.segments = 60;
    JointList::advanceTail(column, r);
    EXPECT_EQ(column.segments, 61);
}

TEST(JointList, StartsDrawFromTheListsOwnRandomSequence) {
    JointList list;
    // The sequence from seed 1 is 41, 18467, 6334, ...
    JointSpec streak = jointRequest(1452, 0, 5, -1);
    streak.pos = {1, 2, 3};
    ASSERT_EQ(list.create(streak), 0);
    const Joint& j = list.slots[0];
    EXPECT_EQ(j.speed, 11.0f);      // 41 % 10 + 10
    EXPECT_EQ(j.angle.x, 3.0f);     // 30 - 18467 % 40
    EXPECT_EQ(j.angle.z, 214.0f);   // 6334 % 360
    EXPECT_EQ(j.origin, (V3{1, 2, 3}));
    EXPECT_FALSE(j.advance);
    EXPECT_EQ(list.next(), 26500);
}

TEST(JointList, ATickMovesGrowsAndCountsDownUntilTheJointEnds) {
    JointList list;
    JointSpec bolt = jointRequest(1562, 0, 6, -1);  // speed 70, life 49, six cross-sections
    ASSERT_EQ(list.create(bolt), 0);
    const Joint& j = list.slots[0];
    EXPECT_EQ(j.segments, 0);  // nothing to draw before its first step
    list.tick({});
    EXPECT_EQ(j.segments, 1);
    EXPECT_EQ(j.life, 48);
    EXPECT_NEAR(j.head.y, -70.0f, 1e-3);  // forward is -y at angle 0
    for (int i = 0; i < 48; ++i) list.tick({});
    EXPECT_TRUE(j.live);
    EXPECT_EQ(j.life, 0);
    EXPECT_EQ(j.segments, 5);
    list.tick({});
    EXPECT_FALSE(j.live);

    // The flare streaks move only inside their own rule.
    ASSERT_EQ(list.create(jointRequest(1452, 2, 5, -1)), 0);
    list.slots[0].speed = 30;
    list.tick({});
    EXPECT_EQ(list.slots[0].head, V3{});
}

TEST(JointList, LongFlaresTickDownToTheNextMultipleOfTwelveEachStep) {
    JointList list;
    ASSERT_EQ(list.create(jointRequest(1551, 4, 8, -1)), 0);
    const Joint& j = list.slots[0];
    ASSERT_EQ(j.life, 110);
    list.tick({});
    EXPECT_EQ(j.life, 108);
    for (int step = 0; step < 9; ++step) list.tick({});
    EXPECT_TRUE(j.live);
    EXPECT_EQ(j.life, 0);
    list.tick({});
    EXPECT_FALSE(j.live);
}

TEST(JointList, KillEndsTheJointsOfAKindOnATarget) {
    JointList list;
    for (int32_t sub : {0, 4, 0}) ASSERT_GE(list.create(jointRequest(268, sub, 5, 7)), 0);
    ASSERT_GE(list.create(jointRequest(268, 0, 5, 8)), 0);
    list.kill(268, 7, 0);
    EXPECT_EQ(list.liveCount(), 2);
    EXPECT_TRUE(list.slots[1].live);
    list.kill(268, 7, -1);
    EXPECT_EQ(list.liveCount(), 1);
    EXPECT_TRUE(list.slots[3].live);
}

}  // namespace
}  // namespace ovira::gfx::effects
