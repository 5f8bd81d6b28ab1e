// Events, quests and pets: event states and rankings by map, tickets, the
// Didav Erozuv list, event texts, quest lists and states, rewards, pet
// commands, attacks and information with the worked pet values.
#include <gtest/gtest.h>

#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::makeItem;

// Gives a setup that puts the hero on a map before the runner copies the state. Several event
// heads are read or ignored according to it, so the same bytes can have different results below.
std::function<void(WorldState&)> onMap(int32_t map) {
    return [map](WorldState& w) { w.map = map; };
}

TEST(WorldEvents, Frames) {
    // An entry takes 24 bytes: a name of 10, two filler bytes and three 32-bit values. The Dedez
    // Avovuv case carries 23 bytes after its header fields, one too few, and is malformed.
    Bytes ranking = Bytes().u8(0x93).u8(4).u8(2);
    ranking.fixed("Primeiro", 10).zeros(2).u32(100).u32(5).u32(6);
    ranking.fixed("Segundo", 10).zeros(2).u32(90).u32(4).u32(3);
    const RankingEntry first{"Primeiro", 100, 5, 6};
    const RankingEntry second{"Segundo", 90, 4, 3};
    test::runWorldCases({
        {"event state on an event map", c1(Bytes().u8(0x92).u8(1)),
         [](WorldState& w) {
             // The state is stored one higher than it was sent, 1 becoming 2. The ticket state
             // below does the same: 0 gives dialogMode 1 and 2 gives 3.
             w.eventEntryState = 2;
             ++w.eventEntryCount;
         },
         onMap(9)},
        {"event state elsewhere", c1(Bytes().u8(0x92).u8(1)), {}, onMap(2)},
        {"Vadar Uzarid ranking", c1(ranking),
         [=](WorldState& w) {
             w.rankingKind = 139;
             // On this map the first byte is the own rank and the second, 2, is the number of
             // entries that follow.
             w.eventOwnRank = 4;
             w.eventResults = {first, second};
             ++w.rankingCount;
         },
         onMap(32)},
        {"Didav Erozuv ranking", c1(Bytes().u8(0x93).u8(4).u8(255).fixed("Primeiro", 10).zeros(2).u32(100).u32(5).u32(6)),
         [=](WorldState& w) {
             w.rankingKind = 151;
             // Here the same first byte goes to eventResultFlag, and the 255 after it is no count:
             // one entry follows. With 2 in that place the frame changes nothing on this map.
             w.eventResultFlag = 4;
             w.eventResults = {first};
             ++w.rankingCount;
         },
         onMap(12)},
        {"Didav Erozuv ranking with n = 3", c1(ranking), {}, onMap(12)},
        {"Dedez Avovuv ranking short", c1(Bytes().u8(0x93).u8(4).u8(254).zeros(23)), {}, onMap(20), true},
        {"ticket state with code", c1(Bytes().u8(0x94).u8(0).u16(0xFFFE).u16(1).u16(2).u16(3)),
         [](WorldState& w) {
             // The value is signed, so 0xFFFE is -2. In the 0x95 and 0x96 cases a value of 0xFFFF
             // makes the whole frame ignored, even when it is one of three code parts.
             w.eventRegisteredCount = -2;
             w.dialogMode = 1;
             w.ticketCode = {1, 2, 3};
             ++w.codeEntrySerial;
         }},
        {"ticket state 3 empties the event text", c1(Bytes().u8(0x94).u8(2).u16(5)),
         [](WorldState& w) {
             w.eventRegisteredCount = 5;
             w.dialogMode = 3;
             // The setup fills the text first; without that, a frame that forgot to clear it could
             // pass unseen.
             w.codeResultText.clear();
             ++w.codeEntrySerial;
         },
         [](WorldState& w) { w.codeResultText = "x"; }},
        {"ticket value FFFF ignored", c1(Bytes().u8(0x95).u8(0).u16(0xFFFF)), {}},
        {"ticket value", c1(Bytes().u8(0x95).u8(0).u16(7)), [](WorldState& w) { w.eventRegisteredCount = 7; }},
        {"ticket code with FFFF ignored", c1(Bytes().u8(0x96).u8(0).u16(1).u16(0xFFFF).u16(3)), {}},
        {"Didav Erozuv entry", c1(Bytes().u8(0x9B).u8(1).zeros(6).u16(0x8123).u8(9)),
         [](WorldState& w) {
             // The top bit of the id is dropped, 0x8123 becoming 0x0123.
             w.addDidavEntry({0x0123, 9});
             ++w.didavCount;
         },
         onMap(11)},
        {"Didav Erozuv entry off its map", c1(Bytes().u8(0x9B).u8(1).zeros(6).u16(0x0123).u8(9)), {}, onMap(9)},
        {"Didav Erozuv value FF", c1(Bytes().u8(0x9B).u8(1).zeros(6).u16(0x0123).u8(0xFF)), {}, onMap(11)},
        {"event text", c1(Bytes().u8(0x9D).u8(4).raw("Texto")),
         [](WorldState& w) {
             w.eventTextByte = 4;
             w.codeResultText = "Texto";
             ++w.eventTextCount;
         }},
        {"event byte", c1(Bytes().u8(0x9F).u8(2).u8(9)), [](WorldState& w) { w.eventBytes[2] = 9; }},
        {"event byte 4 ignored", c1(Bytes().u8(0x9F).u8(4).u8(9)), {}},
        {"quest list 0xA6 gives quest 1", c1(Bytes().u8(0xA0).u8(2).u8(0xA6).u8(0x00)),
         [](WorldState& w) {
             w.questBytes[0] = 0xA6;
             // Taken in pairs of bits from the low end, 0xA6 is 2, 1, 2, 2. The first pair that is
             // not 2 belongs to quest 1, which becomes the current one, and the third pair, 2,
             // goes with thirdQuestDone.
             w.currentQuest = w.highestQuest = 1;
             w.questListReceived = 1;
             ++w.questListFrames;
             w.thirdQuestDone = 1;
         }},
        {"quest list 0x00 gives quest 0", c1(Bytes().u8(0xA0).u8(3).u8(0x00)),
         [](WorldState& w) {
             // A list replaces the old one as a whole. Byte 4 is preset to 7 and the frame does
             // not reach it, yet it must end at 0.
             w.questBytes.fill(0);
             w.currentQuest = w.highestQuest = 0;
             w.questListReceived = 1;
             ++w.questListFrames;
             ++w.questListCount;
         },
         [](WorldState& w) { w.questBytes[4] = 7; }},
        {"quest 7 replaces byte 1", c1(Bytes().u8(0xA1).u8(7).u8(0x80)),
         [](WorldState& w) {
             // Quest 7 lies in byte 7 / 4 = 1. The byte is replaced and not merged: 0x3F with 0x80
             // added would be 0xBF.
             w.questBytes[1] = 0x80;
             w.currentQuest = 7;
             w.highestQuest = 7;
             ++w.questStateFrames;
         },
         [](WorldState& w) { w.questBytes[1] = 0x3F; }},
        {"quest state A2 needs byte 1 = 0", c1(Bytes().u8(0xA2).u8(7).u8(1).u8(0x80)), {}},
        {"reward of level points for the hero", c1(Bytes().u8(0xA3).u16be(0x8101).u8(200).u8(3)),
         [](WorldState& w) {
             // 0x8101 without its top bit is 0x0101, the hero, so the 3 points are added as well
             // as recorded.
             w.levelUpPoints += 3;
             w.addReward({0x0101, 200, 3});
             ++w.rewardCount;
         }},
        {"pet command without the raven", c1(Bytes().u8(0xA7).u8(0).u8(1).u16be(0x0300)), {}},
        {"pet command", c1(Bytes().u8(0xA7).u8(0).u8(1).u16be(0x0300)),
         [](WorldState& w) {
             // The raven in slot 1 is what lets this frame through; the case above sends the same
             // bytes without it. An attack by another object, 0x0200, is recorded without that
             // condition.
             w.petCommandState = 1;
             w.petCommandTarget = 0x0300;
             ++w.petCommandCount;
         },
         [](WorldState& w) { w.inventory[1] = makeItem(kItemRaven); }},
        {"pet attack of the hero without the raven", c1(Bytes().u8(0xA8).u8(0).u8(2).u16be(0x0101).u16be(0x0300)), {}},
        {"pet attack of another", c1(Bytes().u8(0xA8).u8(0).u8(2).u16be(0x0200).u16be(0x0300)),
         [](WorldState& w) { w.addPetAttack({0x0200, 0x0300, 7}); }},
        {"F3 20", c1(Bytes().u8(0xF3).u8(0x20).u8(4)), [](WorldState& w) { w.summonLife = 4; }},
        {"F3 22", c1(Bytes().u8(0xF3).u8(0x22).u8(2).u8(0).u16(300)),
         [](WorldState& w) {
             w.eventTimerKind = 2;
             w.eventTimerValue = 300;
         }},
        {"F3 24", c1(Bytes().u8(0xF3).u8(0x24).u8(1).fixed("Um", 10).zeros(1).u16(5).fixed("Dois", 10).u16(6)),
         [](WorldState& w) {
             // The zero byte after the first name puts its value at the even frame offset 16; the
             // second name ends at 28 and needs none. Without the last byte the frame is
             // malformed, and with a first byte of 3 it is ignored.
             w.eventName1 = "Um";
             w.eventNameValue1 = 5;
             w.eventName2 = "Dois";
             w.eventNameValue2 = 6;
         }},
        {"F3 24 with byte 3", c1(Bytes().u8(0xF3).u8(0x24).u8(3).zeros(25)), {}},
        {"F3 24 short", c1(Bytes().u8(0xF3).u8(0x24).u8(1).zeros(24)), {}, {}, true},
    });
}

TEST(WorldEvents, PetValuesAtLevel10) {
    WorldState w;
    w.command = 100;
    w.strength = 200;
    w.petLifeFromSlot = 1;
    // The 77 is nowhere in the frames, so the life expected below has to come from this item.
    w.inventory[8] = makeItem(5, 0, 77);
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0xA9).u8(0).u8(0).u8(0).u8(10).u8(0).u32(1234))));
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0xA9).u8(1).u8(0).u8(0).u8(10).u8(0).u32(1234))));
    const PetState& zari = w.petInfo[0];
    const PetState& raven = w.petInfo[1];
    EXPECT_EQ(zari.level, 10);
    EXPECT_EQ(zari.life, 77);
    EXPECT_EQ(zari.experience, 1234u);
    // Both frames carry the same level and experience, so the different first two values come from
    // the pet number, the byte after the head. Command and strength are set before the frames
    // because the results are stored when a frame is applied.
    EXPECT_EQ(zari.derived, (std::array<uint16_t, 4>{342, 375, 32, 1160}));
    EXPECT_EQ(raven.derived, (std::array<uint16_t, 4>{80, 120, 32, 1160}));
    // This is the threshold of the next level, 11: 11 * 11 * 11 * (11 + 10) * 100 = 2795100.
    EXPECT_EQ(zari.nextExperience, 2795100u);
    EXPECT_EQ(w.petInfoCount, 2);
}

TEST(WorldEvents, RavenUpdateWithoutPetContext) {
    WorldState w;
    w.inventory[1] = makeItem(kItemRaven);
    w.inventory[8] = makeItem(5, 0, 40);
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0xA9).u8(1).u8(255).u8(8).u8(3).u8(0).u32(50))));
    EXPECT_EQ(w.petInfo[1].level, 3);
    EXPECT_EQ(w.petInfo[1].life, 40);
    EXPECT_EQ(w.lastPetUpdate, (PetUpdate{0, 0, 2, 1}));
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0xA9).u8(0).u8(254).u8(1).u8(3).u8(0).u32(50))));
    EXPECT_EQ(w.lastPetUpdate, (PetUpdate{1, 1, 0, 0}));
    // Pets are numbered 0 and 1. A frame for number 2 is accepted and counted, but must leave both
    // pets and lastPetUpdate as they were.
    const WorldState before = w;
    ASSERT_TRUE(w.apply(c1(Bytes().u8(0xA9).u8(2).u8(0).u8(0).u8(3).u8(0).u32(50))));
    WorldState want = before;
    ++want.framesByHead[0xA9];
    EXPECT_TRUE(w == want);
}

}  // namespace
}  // namespace ovira
