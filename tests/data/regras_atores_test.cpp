/*
 * Checks the rules that turn monster numbers, equipment codes and class numbers into animations,
 * speeds, sounds and weapon poses. Most tests are tables of inputs with the exact action number,
 * speed or sound path expected. The appearance tests build an Appearance from packed bytes, from a
 * model's option text or from equipment changes, then compare its fields. Across them -1 commonly
 * stands for no item, no action or no match, and an item code is its group times 32 plus its
 * index.
 */
#include <gtest/gtest.h>

#include "data/aparencia.h"
#include "data/regras_monstro.h"
#include "data/registros_catalogo.h"

namespace ovira::client {
namespace {

TEST(MonsterRules, NumberFromPath) {
    // The number is the one in the file name less one: Monster01 is 0 and Monster43 is 42. Without
    // digits, or in another folder, the result is -1.
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster01.bmd"), 0);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster43.bmd"), 42);
    EXPECT_EQ(monsterNumberFromPath("Monster/Monster"), -1);
    EXPECT_EQ(monsterNumberFromPath("MonsterY14/Monster01.bmd"), -1);
    EXPECT_EQ(monsterNumberFromPath("Monster/MonsterX.bmd"), -1);
    EXPECT_EQ(monsterNumberFromPath("Player/Player.bmd"), -1);
}

TEST(MonsterRules, ActionSpeeds) {
    // The rows with action -1, action 9 and number -1 check that input outside the tables falls
    // back to 0.25.
    struct Case {
        int number, action;
        float speed;
    } cases[] = {
        {3, 2, 0.34f * 1.2f}, {3, 6, 0.55f}, {42, 3, 0.35f}, {42, 0, 0.1f}, {70, 0, 0.25f}, {70, 3, 0.5f},
        {70, 2, 0.3f},        {5, 1, 0.14f}, {9, 2, 1.2f},   {64, 5, 0.15f}, {1, -1, 0.25f}, {1, 9, 0.25f},
        {44, 6, 0.3f},        {67, 4, 0.3f}, {-1, 0, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(monsterActionSpeed(c.number, c.action), c.speed, 1e-6f) << c.number << " " << c.action;
}

TEST(MonsterRules, RateFactorAndAttacks) {
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 3, 0, false, true), 1.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 63, 7, false, false), 0.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(true, -1, 4, 81, 2, true, false), 0.125f);
    EXPECT_FLOAT_EQ(animationRateFactor(true, -1, 4, 106, 2, false, false), 0.5f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 64, 0, 6, 7, false, false), 4.0f);
    EXPECT_FLOAT_EQ(animationRateFactor(false, 1, 0, 68, 0, false, false), 0.5f);

    std::vector<int> actions;
    // Feeds even counters from 0 to 10. Action 3 comes up at 0 and 6 and action 4 otherwise, so
    // one attack in three differs.
    for (int i = 0; i < 12; i += 2) actions.push_back(defaultMonsterAttackAction(5, i, 0, 0));
    EXPECT_EQ(actions, (std::vector<int>{3, 4, 4, 3, 4, 4}));
    // Number 32 departs from the 3 and 4 pattern: a third argument of 8 gives action 9 and one of
    // 10 gives 8, while 3 leads back to 4.
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 8, 0), 9);
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 10, 0), 8);
    EXPECT_EQ(defaultMonsterAttackAction(32, 0, 3, 1), 4);

    EXPECT_EQ(monsterAttackGroup(183), 1);
    EXPECT_EQ(monsterAttackGroup(264), 2);
    EXPECT_EQ(monsterAttackGroup(195), 3);
    EXPECT_EQ(monsterAttackGroup(275), 4);
    EXPECT_EQ(monsterAttackGroup(1), 0);
    EXPECT_EQ(monsterAttackAction(1, 201, 0, 0), 4);
    EXPECT_EQ(monsterAttackAction(1, 2, 0, 0), 3);
    EXPECT_EQ(monsterAttackAction(3, 5, 0, 6), 6);
    EXPECT_EQ(monsterAttackAction(4, 0, 7, 0), 4);

    EXPECT_EQ(pickActionVariant(true, 0, 3, 0, 0), 0);
    EXPECT_EQ(pickActionVariant(true, 0, 2, 0, 0), 2);
    EXPECT_EQ(pickActionVariant(false, 251, 2, 13, 3), 2);
    EXPECT_EQ(pickActionVariant(false, 254, 2, 11, 3), 0);
    EXPECT_EQ(pickActionVariant(false, 9, 2, 5, 0), 1);
    // At 9 of 10 with 64 the third argument goes from 0 to 1; with 63 it stays 0. At 5 of 10 the
    // value 3 comes back unchanged even with 64.
    EXPECT_EQ(stepWrapCheck(9, 10, 0, 64), 1);
    EXPECT_EQ(stepWrapCheck(9, 10, 0, 63), 0);
    EXPECT_EQ(stepWrapCheck(5, 10, 3, 64), 3);
}

TEST(MonsterRules, SpecialActionsKindsAndSounds) {
    EXPECT_FALSE(specialActionRule(30, 286, 3, 0).applies);
    EXPECT_FALSE(specialActionRule(29, 277, 0, 0).applies);
    SpecialActionRule r = specialActionRule(30, 287, 5, 0);
    EXPECT_TRUE(r.applies && r.hold);
    EXPECT_EQ(r.action, 4);
    // The same first three arguments give three results depending on the last one: 0x20000 selects
    // action 2, 0 selects 0 and 4 selects -1.
    EXPECT_EQ(specialActionRule(30, 277, 1, 0x20000).action, 2);
    EXPECT_EQ(specialActionRule(30, 277, 1, 0).action, 0);
    EXPECT_EQ(specialActionRule(30, 277, 1, 4).action, -1);

    EXPECT_FLOAT_EQ(attachmentAnimationStep(7, 30), 1.0f);
    EXPECT_FLOAT_EQ(attachmentAnimationStep(7, 1), 0.25f);
    EXPECT_FLOAT_EQ(attachmentAnimationStep(8, 1), 0.5f);

    EXPECT_EQ(monsterFxKind(155, false, 0), 4);
    EXPECT_EQ(monsterFxKind(155, true, 0), 0);
    EXPECT_EQ(monsterFxKind(100, false, 12), 0);
    EXPECT_EQ(monsterFxKind(35, false, 0), 2);
    EXPECT_EQ(monsterFxKind(236, false, 0), 8);

    ActorModel model;
    // A kind set in the model wins over the number. With st at -1, or with no model at all, the
    // kind is looked up from the number instead.
    model.st = 7;
    EXPECT_EQ(actorEffectKind(&model, 15), 7);
    model.st = -1;
    EXPECT_EQ(actorEffectKind(&model, 15), 210);
    EXPECT_EQ(actorEffectKind(nullptr, 55), 209);
    EXPECT_EQ(actorEffectKind(nullptr, 189), 9);

    EXPECT_EQ(monsterAppearSound(21, false).sound, "Sound/mAssassin1.wav");
    EXPECT_EQ(monsterAppearSound(91, false).action, -1);
    EXPECT_EQ(monsterAppearSound(3, true).action, 151);
    EXPECT_EQ(monsterVoiceSound(67, 4), "Sound/mLsDeath.wav");
    EXPECT_EQ(monsterVoiceSound(69, 0), "Sound/mLvIdle1.wav");
    EXPECT_EQ(monsterVoiceSound(3, 0), "");

    EXPECT_TRUE(anyStartsWith({"abc", "xyz"}, "xy"));
    EXPECT_FALSE(anyStartsWith({"abc"}, "abcd"));
    // An empty prefix is not a match for everything: it needs an empty string in the list, as the
    // next line shows.
    EXPECT_FALSE(anyStartsWith({"abc"}, ""));
    EXPECT_TRUE(anyStartsWith({"abc", ""}, ""));
}

// Sets just the class and the two hand codes and leaves the other fields at their defaults. A code
// of -1 means an empty hand, while 0 is a real weapon.
Appearance withHands(int cls, int right, int left) {
    Appearance a;
    a.cls = cls;
    a.rightHand = right;
    a.leftHand = left;
    return a;
}

TEST(PlayerRules, MoveModes) {
    Appearance winged;
    winged.wings = 384;
    // Wings give mode 257 at once, even with 0 as the last argument, but not when the first
    // argument is true.
    EXPECT_EQ(winged.moveMode(false, 0, 0), 257);
    EXPECT_EQ(winged.moveMode(true, 0, 5), 0);
    Appearance a;
    a.cls = 1;
    a.boots = 3;
    a.bootsLevel = 4;
    EXPECT_EQ(a.moveMode(false, 0, 10), 0);
    // Boots need level 5: level 4 gave mode 0 even with 10 as the last argument. At level 5 that
    // argument must also exceed 1.5, since 1.5 itself still gives 0.
    a.bootsLevel = 5;
    EXPECT_EQ(a.moveMode(false, 0, 1.5f), 0);
    EXPECT_EQ(a.moveMode(false, 0, 1.6f), 257);
    EXPECT_EQ(a.moveMode(false, 7, 2), 0);  // swimming: the gloves decide
    a.gloves = 1;
    a.glovesLevel = 7;
    EXPECT_EQ(a.moveMode(false, 7, 2), 257);
    // On map 20 the mode is never 0 here, even with 0 as the last argument; the first argument
    // decides between 1 and 257, which share the speed 375.
    EXPECT_EQ(a.moveMode(true, 20, 0), 1);
    EXPECT_EQ(a.moveMode(false, 20, 0), 257);
    EXPECT_FLOAT_EQ(moveSpeed(1), 375.0f);
    EXPECT_FLOAT_EQ(moveSpeed(257), 375.0f);
    EXPECT_FLOAT_EQ(moveSpeed(0), 300.0f);
    Appearance dl;
    dl.cls = 4;
    // Class 4 reaches mode 257 without boots being set, at the same 1.6 that class 1 needed with
    // them.
    EXPECT_EQ(dl.moveMode(false, 0, 1.6f), 257);
}

TEST(PlayerRules, Actions) {
    // Two one-handed swords cycle 35, 37, 36, 38.
    Appearance swords = withHands(0, 1, 2);
    std::vector<int> attacks;
    for (int n = 0; n < 4; ++n) attacks.push_back(swords.attackAction(false, false, n, 0));
    EXPECT_EQ(attacks, (std::vector<int>{35, 37, 36, 38}));

    Appearance raven = withHands(4, -1, kRavenCode);
    EXPECT_EQ(raven.standAction(false, true, 0, false), 72);
    EXPECT_EQ(raven.walkAction(false, true, false, 0), 73);

    Appearance rider = withHands(0, 1, -1);
    rider.pet = 419;
    // Pet 419 has no walk action on maps 8 and 10. The -1 means that no action was chosen, so it
    // must not be used as an index.
    EXPECT_EQ(rider.walkAction(false, false, false, 8), -1);
    EXPECT_EQ(rider.walkAction(false, false, false, 10), -1);
    EXPECT_EQ(rider.walkAction(false, false, false, 0), 33);
    EXPECT_EQ(rider.standAction(false, false, 0, false), 12);
    EXPECT_EQ(rider.attackAction(true, false, 0, 0), 51);

    struct Case {
        int cls, right, left;
        bool twoHanded, safe;
        // The last rows vary the place, not the weapon. In a safe zone on map 0 the sword is put
        // away and the actions become 1, 13 and 22, but map 12 keeps the armed 3, 15 and 23
        // despite the safe flag. Map 7 has its own 9, 21 and 29. The attack stays 35 in all of
        // them.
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
    };
    for (const Case& c : cases) {
        Appearance a = withHands(c.cls, c.right, c.left);
        EXPECT_EQ(a.standAction(c.twoHanded, c.safe, c.map, false), c.stand) << c.right;
        EXPECT_EQ(a.walkAction(c.twoHanded, c.safe, false, c.map), c.walk) << c.right;
        EXPECT_EQ(a.walkAction(c.twoHanded, c.safe, true, c.map), c.run) << c.right;
        EXPECT_EQ(a.attackAction(c.twoHanded, c.safe, 0, 0), c.attack) << c.right;
    }
}

TEST(PlayerRules, SpeedsAndEnds) {
    EXPECT_FLOAT_EQ(playerActionSpeed(35, 100, 0), 0.65f);
    // Action 200 returns -1 here although its base speed is 0.25, so the result has to be checked
    // before it is used as a speed.
    EXPECT_FLOAT_EQ(playerActionSpeed(200, 100, 0), -1.0f);
    EXPECT_FLOAT_EQ(playerActionBaseSpeed(200), 0.25f);
    EXPECT_FLOAT_EQ(playerActionSpeed(104, 0, 50), 0.45f);
    // The base speed of action 68 is 0.25, as the table below shows; a third argument of 50 lifts
    // it to 0.6. Action 17 gives 0.33 even with 300 for both speeds.
    EXPECT_FLOAT_EQ(playerActionSpeed(68, 0, 50), 0.6f);
    EXPECT_FLOAT_EQ(playerActionSpeed(17, 300, 300), 0.33f);
    struct Case {
        int action;
        float base;
        int end;
    } cases[] = {{3, 0.26f, 1},  {21, 0.35f, 0}, {14, 0.3f, 0},   {152, 0.4f, 1}, {153, 0.45f, 2},
                 {68, 0.25f, 3}, {120, 0.32f, 1}, {156, 0.4f, 0}, {7, 0.22f, 1},  {11, 0.28f, 1}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(playerActionBaseSpeed(c.action), c.base) << c.action;
        EXPECT_EQ(actionEndRule(c.action), c.end) << c.action;
    }
    EXPECT_FLOAT_EQ(classModelScale(2, true), 0.86f);
    EXPECT_FLOAT_EQ(classModelScale(8, false), 0.9f);
    EXPECT_EQ(classSpecialAction(3, 2), 162);
    // Class 9 has no special action and yields -1, not an action of another class.
    EXPECT_EQ(classSpecialAction(9, 2), -1);
}

TEST(PlayerRules, HeldAndBackWeapons) {
    EXPECT_FALSE(heldWeaponAnimation(640, 35, 0.28f, 0.5f, 0.6f).animates);
    // The three speeds passed in differ, so the result tells which one was used: 0.5 for weapon
    // 571 in action 35, fifteen times 0.28 for 671, and 0.6 for 700 in action 47.
    HeldWeaponAnimation h = heldWeaponAnimation(571, 35, 0.28f, 0.5f, 0.6f);
    EXPECT_TRUE(h.animates);
    EXPECT_EQ(h.action, 2);
    EXPECT_FLOAT_EQ(h.speed, 0.5f);
    EXPECT_FLOAT_EQ(heldWeaponAnimation(671, 1, 0.28f, 0.5f, 0.6f).speed, 15 * 0.28f);
    EXPECT_FLOAT_EQ(heldWeaponAnimation(700, 47, 0.28f, 0.5f, 0.6f).speed, 0.6f);
    EXPECT_TRUE(heldWeaponAnimation(700, 1, 0.28f, 0.5f, 0.6f).reset);

    // In a safe zone a sword goes on the back; the other hand is not drawn.
    Appearance a = withHands(0, 0, 1);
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
    EXPECT_EQ(weaponSwingSound(withHands(0, -1, 130), 0), "Sound/eBow.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, 150, -1), 0), "Sound/eCrossbow.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, 96, -1), 0), "Sound/eSwingLightSword.wav");
    EXPECT_EQ(weaponSwingSound(withHands(0, -1, -1), 0), "");
    EXPECT_EQ(weaponSwingSound(withHands(0, 3, -1), 1), "Sound/eSwingWeapon2.wav");
    EXPECT_EQ(deathSound(4), "Sound/pDarkDeath.wav");
    EXPECT_EQ(painSound(2, 2), "Sound/pFemaleScream1.wav");
    EXPECT_EQ(painSound(4, 3), "Sound/pDarkPain.wav");
    // Class 4 has its own cry for 3 but shares the male scream for 10, so both arguments matter.
    EXPECT_EQ(painSound(4, 10), "Sound/pMaleScream3.wav");
    EXPECT_EQ(painSound(0, 4), "Sound/pMaleScream2.wav");
}

TEST(Appearance, DecodesTheBytes) {
    // Nine bytes give a default Appearance, while the ten-byte raven further down is decoded, so
    // bytes 10 to 12 are optional.
    EXPECT_EQ(decodeAppearance(std::vector<uint8_t>(9, 0)), Appearance{});
    // Class 2, evolved; sword 3 right, nothing left; helm 2, armour 31 (none);
    // wings bits 3 with b[9] & 7 = 5; pet bits 3 with b[10] bit 0.
    std::vector<uint8_t> b = {0x50, 3, 255, 0x2F, 0x11, 0x1F, 0x00, 0x00, 0x0D, 0x45, 0x81, 0x05, 0x00};
    Appearance a = decodeAppearance(b);
    EXPECT_EQ(a.cls, 2);
    EXPECT_EQ(a.evolved, 1);
    EXPECT_EQ(a.rightHand, 3);
    EXPECT_EQ(a.leftHand, -1);
    EXPECT_EQ(a.helm, 2);
    EXPECT_EQ(a.armour, -1);  // 15 with bit 6 of b[9] as bit 4: 31, no piece
    EXPECT_EQ(a.pants, 1);
    EXPECT_EQ(a.gloves, 1);
    EXPECT_EQ(a.boots, 1);
    EXPECT_EQ(a.wings, 446);
    EXPECT_EQ(a.pet, 419);
    // A level code c stands for 2c + 1 in these two cases: 5 gives 11 and 1 gives 3.
    EXPECT_EQ(a.rightLevel, 11);  // level code 5
    EXPECT_EQ(a.leftLevel, 3);    // level code 1
    EXPECT_EQ(a.helmLevel, 0);
    EXPECT_EQ(a.pieceExcellent[0], 1);
    EXPECT_EQ(a.leftExcellent, 0);
    EXPECT_EQ(a.rightAncient, 1);
    EXPECT_EQ(a.fullSet, 1);
    b[12] = 0x03;
    a = decodeAppearance(b);
    // The pet bits are unchanged; byte 12 alone turns pet 419 into 420.
    EXPECT_EQ(a.pet, 420);
    EXPECT_EQ(a.extraEffect, 4);
    b[9] = 0x00;  // wing code 0: no wings; armour 15 without its high bit
    a = decodeAppearance(b);
    EXPECT_EQ(a.wings, -1);
    EXPECT_EQ(a.armour, 15);
    // The raven of class 4.
    std::vector<uint8_t> raven = {0x80, 255, 165, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0xF8};
    // The helm nibble is 15 and bit 7 of 0xF8 adds 16, which makes 31, so there is no helm. Wing
    // bits 0 mean wings 384, not none, and pet bits 0 mean pet 416.
    a = decodeAppearance(raven);
    EXPECT_EQ(a.leftHand, kRavenCode);
    EXPECT_EQ(a.helm, -1);
    EXPECT_EQ(a.boots, -1);
    EXPECT_EQ(a.wings, 384);
    EXPECT_EQ(a.pet, 416);
}

TEST(Appearance, ChangesLevelsAndMaps) {
    Appearance a;
    // Slot 3 is the armour, and 8 * 32 + 5 is reduced to its index 5. Slots 2 to 6 map to piece
    // indexes 0 to 4, hence pieceExcellent[1] below.
    applyEquipmentChange(a, 3, 8 * 32 + 5, 9, true, 1);
    EXPECT_EQ(a.armour, 5);
    EXPECT_EQ(a.armourLevel, 9);
    EXPECT_EQ(a.pieceExcellent[1], 1);
    EXPECT_EQ(a.pieceAncient[1], 1);
    applyEquipmentChange(a, 0, 20, 7, true, 0);
    // Emptying the hand clears its code and its excellent flag but keeps the old level 7, so a
    // level means nothing without checking the code.
    applyEquipmentChange(a, 0, -1, 0, false, 0);
    EXPECT_EQ(a.rightHand, -1);
    EXPECT_EQ(a.rightLevel, 7);
    EXPECT_EQ(a.rightExcellent, 0);
    applyEquipmentChange(a, 7, 386, 0, false, 0);
    EXPECT_EQ(a.wings, 386);

    a.helmLevel = 9;
    a.armourLevel = 7;
    // Helm level 9 is refined to 10, but armour level 7 is too far from 10 and stays. This list
    // ends before entry 7, so the wings keep level 0; the longer list below raises them straight
    // to 15.
    refineAppearanceLevels(a, {0, 0, 10, 10});
    EXPECT_EQ(a.helmLevel, 10);
    EXPECT_EQ(a.armourLevel, 7);
    EXPECT_EQ(a.wingsLevel, 0);
    refineAppearanceLevels(a, {0, 0, 0, 0, 0, 0, 0, 15});
    EXPECT_EQ(a.wingsLevel, 15);

    a.cls = 0;
    a.pet = 417;
    // Changes its argument in place and also returns the result. On map 20 the right hand is
    // replaced and wings and pet are removed, so keep a copy if the original look is needed later.
    mapAppearance(a, 20);
    EXPECT_EQ(a.rightHand, 165);
    EXPECT_EQ(a.wings, -1);
    EXPECT_EQ(a.pet, -1);
    Appearance elf;
    elf.cls = 2;
    elf.wings = 384;
    EXPECT_EQ(mapAppearance(elf, 17).wings, 384);
    EXPECT_EQ(mapAppearance(elf, 18).rightHand, 147);

    // The map's value type is declared inside this test, so the function must be a template that
    // relies only on the member names used here.
    struct Slot {
        int32_t index;
        int16_t level;
        int32_t excellent;
        int32_t set;
    };
    // Slot 6 has index -1, so its level 9 and its flags must be ignored and the boots read 0. A
    // set value of 2 becomes the plain flag 1.
    std::map<int32_t, Slot> equipment = {{2, {5, 11, 1, 2}}, {0, {3, 4, 0, 0}}, {6, {-1, 9, 1, 1}}};
    appearanceLevelsFromEquipment(a, equipment);
    EXPECT_EQ(a.helmLevel, 11);
    EXPECT_EQ(a.pieceExcellent[0], 1);
    EXPECT_EQ(a.pieceAncient[0], 1);
    EXPECT_EQ(a.rightLevel, 4);
    EXPECT_EQ(a.bootsLevel, 0);
    EXPECT_EQ(a.pieceExcellent[4], 0);
}

TEST(Appearance, FromModel) {
    ActorModel m;
    m.parseOptions("wr=0x21F:7 wl=520 eq=785,817,9999 lv=9 wg=889 player-like");
    EXPECT_EQ(m.wr, 543);
    EXPECT_EQ(m.wrLevel, 7);
    EXPECT_EQ(m.wlLevel, 0);
    EXPECT_EQ(m.eq, (std::vector<int32_t>{785, 817, 9999}));
    EXPECT_EQ(m.lv, 9);
    Appearance a = appearanceFromModel(m);
    // Ids are offset by 505: 543 gives 38 and 520 gives 15. For 817 the rest is 312 = 9 * 32 + 24,
    // the pants; 9999 falls in a group that is no armour piece and is dropped.
    EXPECT_EQ(a.rightHand, 38);
    EXPECT_EQ(a.rightLevel, 7);
    EXPECT_EQ(a.leftHand, 15);
    EXPECT_EQ(a.armour, 24);  // 785 - 505 = 280 = 8 * 32 + 24
    EXPECT_EQ(a.pants, 24);
    EXPECT_EQ(a.armourLevel, 9);
    EXPECT_EQ(a.helm, -1);
    EXPECT_EQ(a.wings, 384);
}

TEST(Appearance, FromModelWithIdsAtTheEdgesOfTheRange) {
    // 729 - 505 = 224 = 7 * 32 is helm 0, and 760 gives 7 * 32 + 31, helm 31, which counts as a
    // real piece here, unlike in the packed bytes. 504 lies below the offset and 505 is group 0,
    // so neither sets a piece.
    struct Case {
        const char* options;
        int32_t helm, helmLevel, boots;
    } cases[] = {
        {"eq=-2147483648 lv=3", -1, 0, -1},
        {"eq=-99999999999,729 lv=3", 0, 3, -1},  // saturates to the lowest id
        {"eq=504,2147483647 lv=3", -1, 0, -1},
        {"eq=0x80000000 lv=3", -1, 0, -1},       // saturates to the highest id
        {"eq=505,857 lv=2", -1, 0, 0},           // 857 - 505 = 352 = 11 * 32
        {"eq=2147483647,760 lv=-2147483648", 31, INT32_MIN, -1},
    };
    for (const Case& c : cases) {
        ActorModel m;
        m.parseOptions(c.options);
        const Appearance a = appearanceFromModel(m);
        EXPECT_EQ(a.helm, c.helm) << c.options;
        EXPECT_EQ(a.helmLevel, c.helmLevel) << c.options;
        EXPECT_EQ(a.boots, c.boots) << c.options;
    }
    ActorModel m;
    // Subtracting 505 from these in 32 bits would overflow, and a wrapped result would look like a
    // large valid code. They must be treated as no item.
    m.eq = {INT32_MIN, INT32_MIN + 504};
    m.wr = INT32_MIN;
    m.wl = INT32_MAX;
    m.wg = INT32_MIN;
    const Appearance a = appearanceFromModel(m);
    EXPECT_EQ(a.armour, -1);
    EXPECT_EQ(a.rightHand, -1);
    // The hands have no upper limit: the highest id is reduced by 505 and kept.
    EXPECT_EQ(a.leftHand, INT32_MAX - 505);
    EXPECT_EQ(a.wings, -1);
}

}  // namespace
}  // namespace ovira::client
