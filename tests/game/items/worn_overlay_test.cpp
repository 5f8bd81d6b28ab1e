// The worn items of a character-list entry laid over the figure its
// appearance bytes draw.
#include <gtest/gtest.h>

#include <vector>

#include "game/items/worn_overlay.h"

namespace ovira {
namespace {

using client::Appearance;
using client::WornEntry;

Appearance shown() {
    Appearance a;
    a.rightHand = 5;
    a.leftHand = 421;
    a.helm = 3;
    a.armour = 4;
    a.pants = 6;
    a.gloves = -1;
    a.boots = 8;
    a.wings = 385;
    a.pet = 417;
    return a;
}

TEST(WornOverlay, ExtensionItemsReplaceWhatTheClassicBytesShow) {
    std::vector<WornEntry> worn(9);
    worn[0] = {512 + 5, 7, 0x01};    // low 8 bits 5: the shown right-hand item
    worn[1] = {512 + 165, 3, 0x200};  // stands where the raven shows
    worn[2] = {7 * 32 + 3, 11, 0};    // the classic helm itself
    worn[3] = {512 + 4, 9, 0x02};     // low 5 bits 4: the shown armour
    worn[4] = {9 * 32 + 7, 5, 0};     // classic pants of another number: no change
    worn[5] = {700, 2, 0};            // gloves shown as none
    worn[7] = {513, 6, 0};            // 384 + (513 & 3) is the shown wings
    worn[8] = {513, 0, 0};            // 416 + 1 is the shown pet
    Appearance a = shown();
    client::overlayWornItems(a, worn);

    EXPECT_EQ(a.rightHand, 517);
    EXPECT_EQ(a.rightLevel, 7);
    EXPECT_EQ(a.rightExcellent, 1);
    EXPECT_EQ(a.rightAncient, 0);
    EXPECT_EQ(a.leftHand, 677);
    EXPECT_EQ(a.leftLevel, 3);
    EXPECT_EQ(a.leftAncient, 1);
    EXPECT_EQ(a.helm, 3);
    EXPECT_EQ(a.helmLevel, 11);
    EXPECT_EQ(a.armour, -1);
    EXPECT_EQ(a.pieceExtCode[1], 516);
    EXPECT_EQ(a.armourLevel, 9);
    EXPECT_EQ(a.pieceExcellent[1], 1);
    EXPECT_EQ(a.pants, 6);
    EXPECT_EQ(a.pantsLevel, 0);
    EXPECT_EQ(a.pieceExtCode[3], 700);
    EXPECT_EQ(a.glovesLevel, 2);
    EXPECT_EQ(a.boots, 8);  // past the entries given: untouched
    EXPECT_EQ(a.wings, 513);
    EXPECT_EQ(a.wingsLevel, 6);
    EXPECT_EQ(a.wingsExtra, 6);
    EXPECT_EQ(a.pet, 513);
}

TEST(WornOverlay, WhatDoesNotMatchStays) {
    std::vector<WornEntry> worn(9);
    worn[0] = {600, 7, 0};          // 600 & 0xFF = 88: not the shown 5
    worn[1] = {20, 4, 0};           // a classic index other than the shown one
    worn[7] = {514, 6, 0};          // 384 + 2 is not the shown 385
    worn[8] = {515, 0, 0};          // 416 + 3 is not the shown 417
    Appearance a = shown();
    client::overlayWornItems(a, worn);
    EXPECT_EQ(a.rightHand, 5);
    EXPECT_EQ(a.rightLevel, 0);
    EXPECT_EQ(a.leftHand, 421);
    EXPECT_EQ(a.leftLevel, 0);
    EXPECT_EQ(a.wings, 385);
    EXPECT_EQ(a.wingsLevel, 0);
    EXPECT_EQ(a.pet, 417);

    // The classic wings themselves only bring their level.
    worn[7] = {385, 3, 0};
    client::overlayWornItems(a, worn);
    EXPECT_EQ(a.wings, 385);
    EXPECT_EQ(a.wingsLevel, 3);

    // A short list leaves the rest as shown; an empty one changes nothing.
    Appearance b = shown();
    client::overlayWornItems(b, {{5, 9, 0}});
    EXPECT_EQ(b.rightLevel, 9);
    EXPECT_EQ(b.pet, 417);
    Appearance c = shown();
    client::overlayWornItems(c, {});
    EXPECT_EQ(c, shown());
}

TEST(WornOverlay, ListsOfTheWorldStateAndCharacterEntries) {
    EquipmentSlot slot;
    slot.index = 600;
    slot.level = 4;
    slot.excellent = 0x01;
    slot.otherOptions = 0x03;
    EXPECT_EQ(client::wornEntriesOf({slot, EquipmentSlot{}}),
              (std::vector<WornEntry>{{600, 4, 0x0301}, {-1, 0, 0}}));

    proto::CharacterEntry entry;
    entry.appearance = std::vector<uint8_t>(13, 0xFF);
    const Appearance plain = client::decodeAppearance(entry.appearance);
    EXPECT_EQ(client::appearanceFromCharList(entry, nullptr), plain);
    const std::vector<WornEntry> none;
    EXPECT_EQ(client::appearanceFromCharList(entry, &none), plain);
}

}  // namespace
}  // namespace ovira
