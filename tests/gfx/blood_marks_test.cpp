// Blood drops and ground marks: a drop's life and sprite cells, the marks'
// eviction, spreading, fading and drawing, the stains of a death, and the
// bleeding tables and blood of a blow.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/effects/blood_marks.h"
#include "gfx/effects/body_rules.h"

namespace {

using namespace ovira::gfx;

// Hands out the given numbers in order and then 0 for ever. List and position are shared, so
// copies of the source continue one sequence. The tests thus fix the order in which the code draws
// its numbers: swapping two draws there changes the expected values here.
RandomSource fixedDraws(std::vector<int> values) {
    auto list = std::make_shared<std::vector<int>>(std::move(values));
    auto next = std::make_shared<size_t>(0);
    return [list, next] { return *next < list->size() ? (*list)[(*next)++] : 0; };
}

TEST(BloodDrops, ADropShowsItsFourCellsAndEndsAfterTwelveSteps) {
    BloodList blood;
    // scale (2 + 8) x 0.05, spin 100, thrown 5 + 8 back and 4 - 3 up.
    ASSERT_TRUE(blood.spawn({10, 20, 30}, {0, 0, 0}, fixedDraws({2, 100, 5, 4})));
    // A reference into the list, so the checks below follow the same drop through its ticks.
    const BloodDrop& d = blood.slots[0];
    EXPECT_FLOAT_EQ(d.scale, 0.5f);
    EXPECT_FLOAT_EQ(d.spin, 100);
    EXPECT_EQ(d.life, 12);
    EXPECT_NEAR(d.velocity.y, -13, 1e-5);
    EXPECT_NEAR(d.velocity.z, 1, 1e-5);

    // The cell is the number of ticks so far divided by 3, rounded down: ticks 1 and 2 show cell
    // 0, tick 3 moves to cell 1 and tick 11 still shows 11 / 3 = 3. That is why cell 0 appears
    // only twice.
    const int cells[] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int cell : cells) {
        blood.tick();
        ASSERT_TRUE(d.live);
        EXPECT_EQ(d.frame, cell);
    }
    std::vector<SpriteDraw> sprites;
    blood.collectSprites(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].texture, "Effect/blood.tga");
    EXPECT_FLOAT_EQ(sprites[0].uMin, 0.5f);  // cell 3: right half, lower half
    EXPECT_FLOAT_EQ(sprites[0].vMin, 0.5f);
    EXPECT_FLOAT_EQ(sprites[0].uSize, 0.5f);
    EXPECT_EQ(sprites[0].alphaBlend, 1);
    // The twelfth tick uses up the life of 12 and frees the slot, so there is no fifth cell to
    // show.
    blood.tick();
    EXPECT_FALSE(d.live);
    EXPECT_EQ(blood.liveCount(), 0);
}

TEST(BloodDrops, AFullListRefusesADrop) {
    BloodList blood;
    // With every slot taken, spawn returns false. Unlike the ground marks below, it doesn't have
    // to make room for the next one.
    for (BloodDrop& d : blood.slots) d.live = true;
    EXPECT_FALSE(blood.spawn({}, {}, fixedDraws({})));
}

TEST(GroundMarks, AFullListEvictsTheWeakestMarkAndRefusesTheNewOne) {
    GroundMarks marks;
    for (size_t i = 0; i < marks.slots.size(); ++i) {
        marks.slots[i].live = true;
        marks.slots[i].life = 100 - static_cast<int>(i % 50);  // 51 at slots 49 and 99: the first one goes
    }
    const float light[3] = {1, 1, 1};
    // The call that finds the list full only frees a slot, and its own mark is lost. The next add
    // then succeeds in that slot.
    EXPECT_FALSE(marks.add(kBloodStain, {1, 2, 3}, 0, light, 1, fixedDraws({})));
    EXPECT_FALSE(marks.slots[49].live);
    EXPECT_TRUE(marks.slots[99].live);
    EXPECT_TRUE(marks.add(kBloodStain, {1, 2, 3}, 45, light, 1, fixedDraws({7})));
    EXPECT_TRUE(marks.slots[49].live);
    EXPECT_EQ(marks.slots[49].life, 57);  // 7 + 50
}

TEST(GroundMarks, StainsSpreadFadeAndTakeTheGroundsLight) {
    GroundMarks marks;
    const float red[3] = {1, 0, 0};
    ASSERT_TRUE(marks.add(kSpreadingStain, {0, 0, 0}, 30, red, 0.8f, fixedDraws({0})));  // life 50
    ASSERT_TRUE(marks.add(kShrinkingMark, {0, 0, 0}, 0, red, 0.19f, fixedDraws({})));
    ASSERT_TRUE(marks.add(kFadingMark, {0, 0, 0}, 0, red, 1, fixedDraws({0})));
    marks.tick([](float, float) { return V3(0.5f, 0.6f, 0.7f); });
    const GroundMark& stain = marks.slots[0];
    // A spreading stain grows by 0.004 a tick, so 0.8 becomes 0.804 now and 0.808 after the second
    // tick, which gives the width of 80.8 below.
    EXPECT_NEAR(stain.size, 0.804f, 1e-6);
    EXPECT_EQ(stain.life, 49);
    // The alpha follows the life that is left: 49 / 50 = 0.98 here and 48 / 50 = 0.96 a tick
    // later.
    EXPECT_NEAR(stain.alpha, 0.98f, 1e-6);
    // The light from the callback replaces the red that was given to add.
    EXPECT_FLOAT_EQ(stain.light[1], 0.6f);
    // A shrinking mark loses 0.05 a tick: 0.19 becomes 0.14, and the next tick's 0.09 is under the
    // limit of 0.1 and ends it.
    EXPECT_NEAR(marks.slots[1].size, 0.14f, 1e-6);
    marks.tick({});  // no light callback: the light stays
    EXPECT_FLOAT_EQ(stain.light[1], 0.6f);
    EXPECT_FALSE(marks.slots[1].live);  // shrunk below 0.1

    // Only the two stain types are drawn: width size x 100, turned backwards.
    std::vector<DecalDraw> decals;
    marks.appendDecals(decals);
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(decals[0].texture, "Effect/blood01.tga");
    EXPECT_NEAR(decals[0].width, 80.8f, 1e-3);
    EXPECT_FLOAT_EQ(decals[0].angle, -30);
    EXPECT_NEAR(decals[0].alpha, 0.96f, 1e-6);
    EXPECT_FLOAT_EQ(decals[0].heightBias, 5);

    // With the two ticks above this makes 50, the whole life of the stain. The fading mark has
    // ended by then as well.
    for (int i = 0; i < 48; ++i) marks.tick({});
    EXPECT_FALSE(stain.live);
    EXPECT_FALSE(marks.slots[2].live);
}

TEST(GroundMarks, ADeathLeavesTwoStainsNearTheBody) {
    GroundMarks marks;
    std::vector<V3> offsets;
    // Plain addition takes the place of the body's own transform, so both the offset asked for and
    // the resulting position can be checked.
    const auto pointAt = [&](V3 offset) {
        offsets.push_back(offset);
        return V3(1000 + offset.x, 2000 + offset.y, 0);
    };
    const float light[3] = {0.5f, 0.5f, 0.5f};
    // Per stain: dx, dy, size, rotation, then the life.
    EXPECT_EQ(marks.addDeathBlood(pointAt, light, fixedDraws({10, 90, 3, 200, 5, 60, 40, 0, 370, 31})), 2);
    ASSERT_EQ(offsets.size(), 2u);
    // Offsets are the draw minus 50, so 10 and 90 give -40 and 40.
    EXPECT_FLOAT_EQ(offsets[0].x, -40);
    EXPECT_FLOAT_EQ(offsets[0].y, 40);
    EXPECT_FLOAT_EQ(marks.slots[0].pos.x, 960);
    // The size is 0.8 plus a tenth of the draw: 3 gives 1.1, and the second stain's 0 gives 0.8.
    EXPECT_FLOAT_EQ(marks.slots[0].size, 1.1f);
    EXPECT_FLOAT_EQ(marks.slots[0].rotation, 200);
    // The life is the draw plus 50: 5 gives 55 and 31 gives 81.
    EXPECT_EQ(marks.slots[0].life, 55);
    EXPECT_EQ(marks.slots[0].type, kSpreadingStain);
    EXPECT_FLOAT_EQ(marks.slots[1].pos.y, 2000 - 10);
    EXPECT_FLOAT_EQ(marks.slots[1].size, 0.8f);
    EXPECT_FLOAT_EQ(marks.slots[1].rotation, 10);  // 370 % 360
    EXPECT_EQ(marks.slots[1].life, 81);
}

TEST(BleedingTables, BonesAndKindsByBody) {
    // A bone of -1 means that the body has no blood bone, which is also the answer for body -1.
    const struct {
        int32_t body;
        int32_t bone;
    } cases[] = {{360, 3},  {320, 5},  {347, 5},  {338, 6},  {364, 6},  {321, 7},  {365, 7}, {322, 16},
                 {343, 16}, {334, 19}, {355, 19}, {323, 20}, {333, 20}, {391, 20}, {497, 20}, {319, -1},
                 {349, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(bloodBone(c.body), c.bone) << c.body;
    // A body may have a blood bone and still not bleed.
    EXPECT_EQ(bloodBone(337), 16);
    EXPECT_EQ(bleedKind(337), 0);
}

TEST(BleedingTables, ABlowThrowsTenDropsAndBody379Sprays) {
    std::vector<V3> drops;
    const auto spawn = [&](V3 p) { drops.push_back(p); };
    std::vector<int> values;
    // Three draws for each drop, x, y and z. Sideways the draw less 32 is added: 100 + 0 - 32 = 68
    // and 200 + 63 - 32 = 231.
    for (int i = 0; i < 10; ++i) values.insert(values.end(), {0, 63, 64});
    HitPoints hit = hitBloodPoints(320, true, {100, 200, 10}, fixedDraws(values), spawn);
    EXPECT_EQ(hit.count, 10);
    ASSERT_EQ(drops.size(), 10u);
    EXPECT_FLOAT_EQ(drops[0].x, 68);
    EXPECT_FLOAT_EQ(drops[0].y, 231);
    EXPECT_FLOAT_EQ(drops[0].z, 100);  // 64 % 64 + 90 above the feet
    EXPECT_FALSE(hit.flag);

    drops.clear();
    // This body doesn't bleed from a blow, so nothing is spawned although the same flag is passed
    // as above.
    hit = hitBloodPoints(326, true, {}, fixedDraws({}), spawn);
    EXPECT_EQ(hit.count, 0);
    EXPECT_TRUE(drops.empty());

    // Odd draws skip; an even one places a point 50..79 up.
    hit = hitBloodPoints(379, false, {5, 6, 7}, fixedDraws({1, 2, 12, 3, 4, 29, 5}), spawn);
    EXPECT_TRUE(drops.empty());
    EXPECT_TRUE(hit.flag);
    // Five tries use up the list exactly: 1, 3 and 5 skip, while 2 and 4 each draw a height, 12
    // and 29. A sixth try would draw 0, which is even, and add a third point. The points are
    // returned in the result and don't go through spawn.
    ASSERT_EQ(hit.points.size(), 2u);
    EXPECT_FLOAT_EQ(hit.points[0].z, 7 + 50 + 12);
    EXPECT_FLOAT_EQ(hit.points[1].z, 7 + 50 + 29);
}

}  // namespace
