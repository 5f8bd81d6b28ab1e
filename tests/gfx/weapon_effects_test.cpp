// What a few weapons and full armour sets start in every step: the sparkle
// of a full set, the glow joints, particles and sparks of special weapons.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/item_glow.h"

namespace ovira::gfx {
namespace {

// A source that plays back its values in order, then zeros, and counts the
// draws taken.
struct PlayedDraws {
    std::vector<int> values;
    size_t taken = 0;
    // A draw past the end still raises the count, so taken can exceed the number of values and
    // shows how often a function asked.
    int operator()() { return taken < values.size() ? values[taken++] : (++taken, 0); }
};

TEST(WeaponEffects, FullSetSparkleByLevelStepAndDraws) {
    struct Case {
        int level, step;
        std::vector<int> draws;
        int flare, trail, swirls, circle;
        size_t drawsTaken;
    };
    // Level 13 gets two swirls and the circle at step 24 but the swirls alone at step 6. After a
    // first draw of 20 at level 11, a second of 8 starts the trail and one of 9 the flare.
    const Case cases[] = {
        {13, 24, {40}, 1, 0, 2, 1, 1},
        {13, 6, {40}, 0, 0, 2, 0, 1},
        {12, 6, {0}, 0, 0, 2, 0, 1},
        {12, 9, {0}, 1, 0, 0, 0, 1},
        {11, 1, {20, 8}, 0, 1, 0, 0, 2},   // a second draw only after a first divisible by 20
        {11, 1, {20, 9}, 1, 0, 0, 0, 2},
        {11, 1, {21, 8}, 0, 0, 0, 0, 1},
        {10, 5, {60}, 1, 0, 0, 0, 1},
        {9, 24, {0}, 0, 0, 0, 0, 0},       // below +10 draws nothing
    };
    for (const Case& c : cases) {
        PlayedDraws draws{c.draws};
        // std::ref lets the function draw from this very object; a copy would keep its own count
        // and leave taken at 0 here.
        const FullSetSparkle s = fullSetSparkle(c.level, c.step, std::ref(draws));
        EXPECT_EQ(s.flare, c.flare) << c.level << " " << c.step;
        EXPECT_EQ(s.trail, c.trail) << c.level << " " << c.step;
        EXPECT_EQ(s.swirls, c.swirls) << c.level << " " << c.step;
        EXPECT_EQ(s.circle, c.circle) << c.level << " " << c.step;
        EXPECT_EQ(draws.taken, c.drawsTaken) << c.level << " " << c.step;
    }
}

TEST(WeaponEffects, JointRequestsOfTheTwoGlowingBlades) {
    std::vector<WeaponJointRequest> out;
    weaponJointRequests(522, 0.0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, 1552);
    EXPECT_EQ(out[0].subType, 4);
    EXPECT_EQ(out[0].fromOffset, (V3{0, -20, -40}));
    EXPECT_EQ(out[1].toOffset, (V3{0, -145, 18}));
    EXPECT_FLOAT_EQ(out[0].width, 20.0f);  // sin 0 = 0
    EXPECT_EQ(out[0].ownerBound, 1);
    out.clear();
    weaponJointRequests(523, 0.0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].kind, 1556);
    EXPECT_FLOAT_EQ(out[2].width, 26.0f);  // (0 + 1) x 0.3 x 20 + 20
    EXPECT_EQ(out[2].ownerBound, 0);
    out.clear();
    weaponJointRequests(509, 0.0, out);
    EXPECT_TRUE(out.empty());
}

TEST(WeaponEffects, ParticleRequestsDrawTheirOffsetsInOrder) {
    // Three draws make one offset: 0, 19, 5 give 0 - 10, 19 - 100 and 5 - 10, and the three tens
    // give 0, -90, 0. The other six of the twelve draws are the source's zeros.
    PlayedDraws draws{{0, 19, 5, 10, 10, 10}};
    std::vector<WeaponParticleRequest> out;
    weaponParticleRequests(671, std::ref(draws), out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].offset, (V3{-10, -81, -5}));
    EXPECT_EQ(out[1].offset, (V3{0, -90, 0}));
    EXPECT_EQ(out[0].type, 1477);
    EXPECT_EQ(out[0].useYaw, 1);
    EXPECT_EQ(draws.taken, 12u);
    PlayedDraws none;
    out.clear();
    weaponParticleRequests(670, std::ref(none), out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(none.taken, 0u);
}

TEST(WeaponEffects, SparksOnlyForTheTwoBladesInTheirActionOffTheQuietMap) {
    struct Case {
        int model, action, map;
        std::vector<int> draws;
        bool on;
        size_t taken;
    };
    // The rows refused for their map, action or model hold an even 0, so an odd draw cannot
    // explain the result, and a count of 0 shows they are turned away before drawing.
    const Case cases[] = {
        {526, 98, 10, {0}, false, 0},  // map 10: no draw at all
        {526, 98, 0, {3}, false, 1},   // an odd first draw
        {536, 98, 0, {2, 0, 29, 0, 59, 1, 2}, true, 7},
        {526, 97, 0, {0}, false, 0},
        {522, 98, 0, {0}, false, 0},
    };
    for (const Case& c : cases) {
        PlayedDraws draws{c.draws};
        const WeaponSparks s = weaponSparks(c.model, c.action, c.map, std::ref(draws));
        EXPECT_EQ(s.on != 0, c.on) << c.model << " " << c.map;
        EXPECT_EQ(draws.taken, c.taken) << c.model << " " << c.map;
    }
    // The even 2 lets the sparks start. 0 and 29 less 15 give x -15 and y 14, z is 20 without a
    // draw, and 0, 59, 1, 2 plus 150 give the four angles: seven draws in all.
    PlayedDraws draws{{2, 0, 29, 0, 59, 1, 2}};
    const WeaponSparks s = weaponSparks(536, 98, 0, std::ref(draws));
    EXPECT_EQ(s.offset, (V3{-15, 14, 20}));
    EXPECT_EQ(s.angles, (std::array<float, 4>{150, 209, 151, 152}));
}

}  // namespace
}  // namespace ovira::gfx
