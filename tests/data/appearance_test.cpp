// Decoding and changing a player figure's visible equipment.
#include <gtest/gtest.h>

#include <vector>

#include "data/appearance.h"
#include "data/catalog_records.h"

namespace ovira::client {
namespace {

TEST(Appearance, DecodesTheBytes) {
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
    EXPECT_EQ(a.rightLevel, 11);  // level code 5
    EXPECT_EQ(a.leftLevel, 3);    // level code 1
    EXPECT_EQ(a.helmLevel, 0);
    EXPECT_EQ(a.pieceExcellent[0], 1);
    EXPECT_EQ(a.leftExcellent, 0);
    EXPECT_EQ(a.rightAncient, 1);
    EXPECT_EQ(a.fullSet, 1);
    b[12] = 0x03;
    a = decodeAppearance(b);
    EXPECT_EQ(a.pet, 420);
    EXPECT_EQ(a.extraEffect, 4);
    b[9] = 0x00;  // wing code 0: no wings; armour 15 without its high bit
    a = decodeAppearance(b);
    EXPECT_EQ(a.wings, -1);
    EXPECT_EQ(a.armour, 15);
    // The raven of class 4.
    std::vector<uint8_t> raven = {0x80, 255, 165, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0xF8};
    a = decodeAppearance(raven);
    EXPECT_EQ(a.leftHand, kRavenCode);
    EXPECT_EQ(a.helm, -1);
    EXPECT_EQ(a.boots, -1);
    EXPECT_EQ(a.wings, 384);
    EXPECT_EQ(a.pet, 416);
}

// The three bits of a level code, every code, and only the low three bits count.
TEST(Appearance, LevelOfEachCode) {
    const int32_t want[8] = {0, 3, 5, 7, 9, 11, 12, 13};
    for (int32_t code = 0; code < 8; ++code) EXPECT_EQ(appearanceLevel(code), want[code]) << code;
    EXPECT_EQ(appearanceLevel(8), 0);
    EXPECT_EQ(appearanceLevel(15), 13);
}

// An item level becomes the code of the highest step it reaches: each step's
// own level and the one below it.
TEST(Appearance, CodeOfEachLevel) {
    const struct {
        int32_t level, code;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3},
                 {9, 4}, {10, 4}, {11, 5}, {12, 6}, {13, 7}, {15, 7}};
    for (const auto& c : cases) EXPECT_EQ(appearanceLevelCode(c.level), c.code) << c.level;
}

TEST(Appearance, ChangesLevelsAndMaps) {
    Appearance a;
    applyEquipmentChange(a, 3, 8 * 32 + 5, 9, true, 1);
    EXPECT_EQ(a.armour, 5);
    EXPECT_EQ(a.armourLevel, 9);
    EXPECT_EQ(a.pieceExcellent[1], 1);
    EXPECT_EQ(a.pieceAncient[1], 1);
    applyEquipmentChange(a, 0, 20, 7, true, 0);
    applyEquipmentChange(a, 0, -1, 0, false, 0);
    EXPECT_EQ(a.rightHand, -1);
    EXPECT_EQ(a.rightLevel, 7);
    EXPECT_EQ(a.rightExcellent, 0);
    applyEquipmentChange(a, 7, 386, 0, false, 0);
    EXPECT_EQ(a.wings, 386);
    // A piece taken off loses its level with it (a hand keeps its own).
    applyEquipmentChange(a, 3, -1, 9, true, 1);
    EXPECT_EQ(a.armour, -1);
    EXPECT_EQ(a.armourLevel, 0);
    EXPECT_EQ(a.pieceExcellent[1], 0);
    EXPECT_EQ(a.pieceAncient[1], 0);

    // A player seen with ancient weapons in both hands changes them: each
    // hand's look follows the item it now holds, and an empty hand has none.
    std::vector<uint8_t> seen(13, 0);
    seen[0] = 1 << 5;
    seen[1] = 5;
    seen[2] = 3;
    seen[11] = 0x06;
    Appearance held = decodeAppearance(seen);
    ASSERT_EQ(held.rightAncient, 1);
    ASSERT_EQ(held.leftAncient, 1);
    applyEquipmentChange(held, 0, 3, 0, false, 0);
    EXPECT_EQ(held.rightHand, 3);
    EXPECT_EQ(held.rightAncient, 0);
    applyEquipmentChange(held, 1, -1, 0, false, 2);
    EXPECT_EQ(held.leftAncient, 0);
    applyEquipmentChange(held, 1, 20, 0, false, 2);
    EXPECT_EQ(held.leftAncient, 1);
    applyEquipmentChange(held, 0, 3, 0, false, 4);
    EXPECT_EQ(held.rightAncient, 0) << "a set byte's bonus steps alone are no set";

    a.helmLevel = 9;
    a.armourLevel = 7;
    refineAppearanceLevels(a, {0, 0, 10, 10});
    EXPECT_EQ(a.helmLevel, 10);
    EXPECT_EQ(a.armourLevel, 7);
    EXPECT_EQ(a.wingsLevel, 0);
    refineAppearanceLevels(a, {0, 0, 0, 0, 0, 0, 0, 15});
    EXPECT_EQ(a.wingsLevel, 15);

    a.cls = 0;
    a.pet = 417;
    mapAppearance(a, 20);
    EXPECT_EQ(a.rightHand, 165);
    EXPECT_EQ(a.wings, -1);
    EXPECT_EQ(a.pet, -1);
    Appearance elf;
    elf.cls = 2;
    elf.wings = 384;
    EXPECT_EQ(mapAppearance(elf, 17).wings, 384);
    EXPECT_EQ(mapAppearance(elf, 18).rightHand, 147);

    struct Slot {
        int32_t index;
        int16_t level;
        int32_t excellent;
        int32_t set;
    };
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
    m.eq = {INT32_MIN, INT32_MIN + 504};
    m.wr = INT32_MIN;
    m.wl = INT32_MAX;
    m.wg = INT32_MIN;
    const Appearance a = appearanceFromModel(m);
    EXPECT_EQ(a.armour, -1);
    EXPECT_EQ(a.rightHand, -1);
    EXPECT_EQ(a.leftHand, INT32_MAX - 505);
    EXPECT_EQ(a.wings, -1);
}

}  // namespace
}  // namespace ovira::client
