// Player figure actions, speeds, weapon poses and sounds.
#include <gtest/gtest.h>

#include "data/appearance.h"
#include "data/catalog_records.h"

namespace ovira::client {
namespace {

// An empty hand is passed as -1. Whatever is not set here, such as pet, wings and levels, keeps
// the default that Appearance gives it.
Appearance withHands(int cls, int right, int left) {
    Appearance a;
    a.cls = cls;
    a.rightHand = right;
    a.leftHand = left;
    return a;
}

// The modes seen here are 0, 1 and 257, which is 1 + 256. Both 1 and 257 move at 375 and 0 moves
// at 300, so the added 256 does not change the speed.
TEST(PlayerRules, MoveModes) {
    Appearance winged;
    winged.wings = 384;
    // Wings need no time to build up: 257 comes with a third argument of 0, while the first flag
    // holds even a winged figure at 0.
    EXPECT_EQ(winged.moveMode(false, 0, 0), 257);
    EXPECT_EQ(winged.moveMode(true, 0, 5), 0);
    Appearance a;
    a.cls = 1;
    a.boots = 3;
    a.bootsLevel = 4;
    // Boots of level 4 fail however large the third argument is; with level 5 the same boots pass
    // once the time limit is over.
    EXPECT_EQ(a.moveMode(false, 0, 10), 0);
    a.bootsLevel = 5;
    // The limit itself is excluded: 1.5 still gives 0 and 1.6 gives 257.
    EXPECT_EQ(a.moveMode(false, 0, 1.5f), 0);
    EXPECT_EQ(a.moveMode(false, 0, 1.6f), 257);
    EXPECT_EQ(a.moveMode(false, 7, 2), 0);  // swimming: the gloves decide
    // The level 5 boots are still on, so the change from 0 to 257 on map 7 can come from the
    // gloves alone.
    a.gloves = 1;
    a.glovesLevel = 7;
    EXPECT_EQ(a.moveMode(false, 7, 2), 257);
    // Map 20 needs no time, since the third argument is 0. The flag that gave the winged figure 0
    // on map 0 only takes away the 256 here.
    EXPECT_EQ(a.moveMode(true, 20, 0), 1);
    EXPECT_EQ(a.moveMode(false, 20, 0), 257);
    EXPECT_FLOAT_EQ(moveSpeed(1), 375.0f);
    EXPECT_FLOAT_EQ(moveSpeed(257), 375.0f);
    EXPECT_FLOAT_EQ(moveSpeed(0), 300.0f);
    // Class 4 passes the time limit without any boots set.
    Appearance dl;
    dl.cls = 4;
    EXPECT_EQ(dl.moveMode(false, 0, 1.6f), 257);
}

TEST(PlayerRules, Actions) {
    // Two one-handed swords cycle 35, 37, 36, 38.
    Appearance swords = withHands(0, 1, 2);
    std::vector<int> attacks;
    // The third argument counts the swings. It has to go up by one per call for the four actions
    // to appear in turn.
    for (int n = 0; n < 4; ++n) attacks.push_back(swords.attackAction(false, false, n, 0));
    EXPECT_EQ(attacks, (std::vector<int>{35, 37, 36, 38}));

    // The raven is held as a left-hand item, and its actions 72 and 73 apply even with the safe
    // flag set.
    Appearance raven = withHands(4, -1, kRavenCode);
    EXPECT_EQ(raven.standAction(false, true, 0, false), 72);
    EXPECT_EQ(raven.walkAction(false, true, false, 0), 73);

    Appearance rider = withHands(0, 1, -1);
    rider.pet = 419;
    // On maps 8 and 10 this pet gives -1, which is no action number, so a caller has to test for
    // it first.
    EXPECT_EQ(rider.walkAction(false, false, false, 8), -1);
    EXPECT_EQ(rider.walkAction(false, false, false, 10), -1);
    EXPECT_EQ(rider.walkAction(false, false, false, 0), 33);
    EXPECT_EQ(rider.standAction(false, false, 0, false), 12);
    // Action 51 takes both the two-handed flag and a weapon: with empty hands, below, the flag
    // still gives 50.
    EXPECT_EQ(rider.attackAction(true, false, 0, 0), 51);
    EXPECT_EQ(rider.attackAction(false, false, 0, 0), 50);
    Appearance emptyRider = withHands(0, -1, -1);
    emptyRider.pet = 419;
    EXPECT_EQ(emptyRider.attackAction(true, false, 0, 0), 50);

    // Standing and walking depend on the map, but attackAction is given none. So the sword on map
    // 7 has 9, 21 and 29 for the first three and keeps attack 35. With safe set it gives 1, 13 and
    // 22, except on map 12, where 3, 15 and 23 return.
    struct Case {
        int cls, right, left;
        bool twoHanded, safe;
        int map, stand, walk, run, attack;
    } cases[] = {
        {2, -1, -1, false, false, 0, 2, 14, 22, 34},
        {0, 1, -1, false, false, 0, 3, 15, 23, 35},
        {0, 21, -1, true, false, 0, 96, 97, 98, 99},
        {0, 40, -1, true, false, 0, 4, 16, 25, 39},
        {1, 97, -1, false, false, 0, 5, 17, 26, 42},
        {0, -1, 130, false, false, 0, 7, 19, 27, 46},
        {0, 140, -1, false, false, 0, 8, 20, 28, 47},
        {0, 1, -1, false, true, 0, 1, 13, 22, 35},
        {0, 1, -1, false, true, 12, 3, 15, 23, 35},
        {0, 1, -1, false, false, 7, 9, 21, 29, 35},
        // The staff range 160..191 at both ends, one- and two-handed; its
        // neighbours are a crossbow (159) and nothing the rules know (192).
        {0, 160, -1, false, false, 0, 3, 15, 23, 35},
        {0, 160, -1, true, false, 0, 6, 18, 26, 102},
        {0, 191, -1, false, false, 0, 3, 15, 23, 35},
        {0, 191, -1, true, false, 0, 6, 18, 26, 102},
        {0, 159, -1, true, false, 0, 8, 20, 28, 47},
        {0, 192, -1, true, false, 0, 1, 13, 22, 34},
        // The range 96..127 at both ends, one- and two-handed; its neighbours
        // are a one-handed weapon (95) and a bow in the right hand (128).
        {0, 96, -1, false, false, 0, 3, 18, 26, 43},
        {0, 96, -1, true, false, 0, 6, 18, 26, 43},
        {0, 127, -1, false, false, 0, 3, 18, 26, 43},
        {0, 95, -1, false, false, 0, 3, 15, 23, 35},
        {0, 128, -1, false, false, 0, 1, 13, 22, 34},
    };
    // The third argument of walkAction picks run over walk. The swing count stays 0, so the attack
    // column holds the first action of a cycle, 35 for a sword. A failure prints only the
    // right-hand code, which several rows share.
    for (const Case& c : cases) {
        Appearance a = withHands(c.cls, c.right, c.left);
        EXPECT_EQ(a.standAction(c.twoHanded, c.safe, c.map, false), c.stand) << c.right;
        EXPECT_EQ(a.walkAction(c.twoHanded, c.safe, false, c.map), c.walk) << c.right;
        EXPECT_EQ(a.walkAction(c.twoHanded, c.safe, true, c.map), c.run) << c.right;
        EXPECT_EQ(a.attackAction(c.twoHanded, c.safe, 0, 0), c.attack) << c.right;
    }
}

TEST(PlayerRules, SpeedsAndEnds) {
    // The arguments are action, attack speed and magic speed. Action 68 has a base of 0.25 in the
    // table below, so a magic speed of 50 adds 0.35 to reach 0.6.
    EXPECT_FLOAT_EQ(playerActionSpeed(35, 100, 0), 0.65f);
    // Action 200 gives -1 as a speed but 0.25 as a base, so one function cannot stand in for the
    // other.
    EXPECT_FLOAT_EQ(playerActionSpeed(200, 100, 0), -1.0f);
    EXPECT_FLOAT_EQ(playerActionBaseSpeed(200), 0.25f);
    EXPECT_FLOAT_EQ(playerActionSpeed(104, 0, 50), 0.45f);
    EXPECT_FLOAT_EQ(playerActionSpeed(68, 0, 50), 0.6f);
    EXPECT_FLOAT_EQ(playerActionSpeed(17, 300, 300), 0.33f);
    // Each pair of actions sharing a speed, both members, with attack speed
    // 100 and magic speed 50 apart so the added term shows which one counts.
    struct Speed {
        int action;
        float speed;
    } speeds[] = {{77, 0.28f}, {93, 0.28f}, {78, 0.6f},  {92, 0.6f}, {81, 0.5f},
                  {106, 0.5f}, {90, 0.8f},  {91, 0.7f},  {89, 0.7f}, {79, 0.3f}};
    for (const Speed& c : speeds) EXPECT_FLOAT_EQ(playerActionSpeed(c.action, 100, 50), c.speed) << c.action;
    struct Case {
        int action;
        float base;
        int end;
    } cases[] = {{3, 0.26f, 1},  {21, 0.35f, 0}, {14, 0.3f, 0},   {152, 0.4f, 1}, {153, 0.45f, 2},
                 {68, 0.25f, 3}, {120, 0.32f, 1}, {156, 0.4f, 0}, {7, 0.22f, 1},  {11, 0.28f, 1}};
    // Stands 3 and 7 have the end value 1 and walks 14 and 21 have 0, while 153 and 68 show the
    // values 2 and 3.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(playerActionBaseSpeed(c.action), c.base) << c.action;
        EXPECT_EQ(actionEndRule(c.action), c.end) << c.action;
    }
    EXPECT_FLOAT_EQ(classModelScale(2, true), 0.86f);
    EXPECT_FLOAT_EQ(classModelScale(8, false), 0.9f);
    EXPECT_EQ(classSpecialAction(3, 2), 162);
    EXPECT_EQ(classSpecialAction(9, 2), -1);
}

// The back pose of each model group, each range end with its neighbour.
TEST(PlayerRules, BackWeaponOffsetsByModel) {
    using V = std::array<float, 3>;
    struct Case {
        int32_t model;
        V angles, offset;
    };
    // Models 641, 652 and 653 lie between the light models 640 and 654 but have other poses, so a
    // plain range test for the light pose must leave them out.
    const V heavyA{0, 20, 180}, heavyO{-10, 8, 40}, lightA{70, 0, 90}, lightO{-10, 5, 10};
    const V plainA{70, 0, 90}, plainO{-20, 5, 40};
    const Case cases[] = {
        {641, heavyA, heavyO}, {652, heavyA, heavyO}, {640, lightA, lightO}, {648, lightA, lightO},
        {650, lightA, lightO}, {633, lightA, lightO}, {632, plainA, plainO}, {654, lightA, lightO},
        {664, lightA, lightO}, {665, plainA, plainO}, {673, lightA, lightO}, {653, {-60, 0, -80}, {-5, 20, 0}},
        {674, {110, 180, 90}, {-10, 5, -10}}, {675, plainA, plainO},
    };
    for (const Case& c : cases) {
        // Both arrays start at zero for each row. A pose that was not written would then show up
        // instead of passing with the values of the row before.
        V angles{}, offset{};
        backWeaponOffsets(c.model, angles, offset);
        EXPECT_EQ(angles, c.angles) << c.model;
        EXPECT_EQ(offset, c.offset) << c.model;
    }
}

TEST(PlayerRules, HeldAndBackWeapons) {
    // The three floats differ so that the result shows which one was used: model 571 takes the
    // second, model 700 at action 47 the third, and model 671 fifteen times the first, 4.2.
    EXPECT_FALSE(heldWeaponAnimation(640, 35, 0.28f, 0.5f, 0.6f).animates);
    HeldWeaponAnimation h = heldWeaponAnimation(571, 35, 0.28f, 0.5f, 0.6f);
    EXPECT_TRUE(h.animates);
    EXPECT_EQ(h.action, 2);
    EXPECT_FLOAT_EQ(h.speed, 0.5f);
    EXPECT_FLOAT_EQ(heldWeaponAnimation(671, 1, 0.28f, 0.5f, 0.6f).speed, 15 * 0.28f);
    EXPECT_FLOAT_EQ(heldWeaponAnimation(700, 47, 0.28f, 0.5f, 0.6f).speed, 0.6f);
    EXPECT_TRUE(heldWeaponAnimation(700, 1, 0.28f, 0.5f, 0.6f).reset);

    // In a safe zone a sword goes on the back; the other hand is not drawn.
    Appearance a = withHands(0, 0, 1);
    // The second argument picks the hand, 0 for right and 1 for left. The offset is the plain one
    // that model 632 has above.
    BackWeaponPose right = backWeaponPose(a, 0, true, 1, 0);
    EXPECT_TRUE(right.visible);
    EXPECT_FALSE(right.inHand);
    EXPECT_EQ(right.bone, 47);
    EXPECT_EQ(right.offset, (std::array<float, 3>{-20, 5, 40}));
    EXPECT_FALSE(backWeaponPose(a, 1, true, 1, 0).visible);
    // Fighting: weapons stay in the hands.
    EXPECT_TRUE(backWeaponPose(a, 0, false, 1, 0).inHand);
    // A left-hand bow (model 640) is carried on the back while fighting.
    Appearance bow = withHands(0, -1, 135);
    BackWeaponPose bowPose = backWeaponPose(bow, 1, false, 1, 0);
    EXPECT_FALSE(bowPose.inHand);
    EXPECT_EQ(bowPose.angles, (std::array<float, 3>{70, 0, 90}));
    EXPECT_EQ(actionPropModel(2, 12), 524);
    EXPECT_EQ(actionPropModel(2, 18), -1);
}

TEST(PlayerRules, Sounds) {
    // The bow is recognised in the left hand and the crossbow in the right, so both hands matter
    // to the choice of sound.
    EXPECT_EQ(weaponSwingSound(withHands(0, -1, 130), 0), "Sound/eBow.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, 150, -1), 0), "Sound/eCrossbow.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, 96, -1), 0), "Sound/eSwingLightSword.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, -1, -1), 0), "");
    EXPECT_EQ(weaponSwingSound(withHands(0, 3, -1), 1), "Sound/eSwingWeapon2.wav");
    EXPECT_EQ(deathSound(4), "Sound/pDarkDeath.wav");
    EXPECT_EQ(painSound(2, 2), "Sound/pFemaleScream1.wav");
    EXPECT_EQ(painSound(4, 3), "Sound/pDarkPain.wav");
    // The number may be larger than any scream number: 10 still finds a file for class 4, which
    // has its own pDarkPain at 3.
    EXPECT_EQ(painSound(4, 10), "Sound/pMaleScream3.wav");
    EXPECT_EQ(painSound(0, 4), "Sound/pMaleScream2.wav");
}

}  // namespace
}  // namespace ovira::client
