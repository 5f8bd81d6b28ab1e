// Applying game-server frames: routing, counting, malformed frames, the
// values that granted extension frames own, messages and the hooks.
#include <gtest/gtest.h>

#include "net/readers_world.h"
#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;
using test::fromHex;
using test::WorldCase;

// Both directions are compared because a siege slot present on one side must give the same answer
// whether that side stands left or right. runWorldCases depends on this comparison to notice a
// change inside the slot.
TEST(WorldApply, EqualityCoversTheSiegeSlot) {
    WorldState a;
    WorldState b;
    EXPECT_TRUE(a == b);
    siege::of(b);  // start values: equal to an empty slot
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b == a);
    siege::of(b).markCounter = 1;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    // The copy must own its siege slot. If b and c shared one, the write to objectLock below would
    // show in both and they would still compare equal; the copy that runWorldCases keeps as the
    // expected state would then follow the tested one.
    WorldState c = b;
    EXPECT_TRUE(c == b);
    siege::of(c).objectLock = true;
    EXPECT_FALSE(c == b);
    // Hooks are not state.
    a.hooks.afterFrame = [](WorldState&) {};
    EXPECT_TRUE(a == WorldState());
}

// The game takes the messages; the newest chat records stay for the
// scripts, with the count of all that came.
TEST(WorldApply, ChatRecordsKeepTheNewest) {
    WorldState w;
    for (int i = 0; i < 70; ++i) {
        ASSERT_TRUE(w.apply(c1(Bytes().u8(0x00).fixed("Fulano", 10).raw("n" + std::to_string(i)))));
        // Emptying messages after each frame shows that the records are stored apart from that
        // queue and survive it.
        w.messages.clear();
    }
    EXPECT_EQ(w.chatRecordCount, 70);
    ASSERT_EQ(w.chatRecords.size(), WorldState::kChatRecordsKept);
    // Lines n0 to n69 went in and the oldest leave first, so a front of n6 means that six were
    // dropped and 64 kept, while chatRecordCount still says 70.
    EXPECT_EQ(w.chatRecords.front().text, "n6");
    EXPECT_EQ(w.chatRecords.back().text, "n69");
}

TEST(WorldApply, MessagesAndRouting) {
    // 0xE1 alone is not valid UTF-8; it is taken as a single-byte letter and expected as C3 A1. A
    // later case sends C3 A1 itself and expects it unchanged, so text must not be converted twice.
    const Bytes chat = Bytes().u8(0x00).fixed("Fulano", 10).raw("ol\xE1");
    // The nine zero bytes stand where count, delay, colour and speed lie between type and text;
    // SmallReaders reads the same layout with values in it.
    const Bytes notice = Bytes().u8(0x0D).u8(0).zeros(9).raw("Aviso");
    const Bytes notice2 = Bytes().u8(0x0D).u8(2).zeros(9).raw("Evento");
    // A message is expected in two places, messages and chatRecords, with one step of the count.
    // The inner lambda captures by value because it runs after this call has returned, when
    // references to the parameters would dangle.
    auto message = [](int32_t kind, const char* name, const char* text, int32_t value) {
        return [=](WorldState& w) {
            w.messages.push_back({kind, name, text, value});
            w.chatRecords.push_back({kind, name, text, value});
            ++w.chatRecordCount;
        };
    };
    // The flags that end a row are malformed, handled and counted. A malformed frame still returns
    // true from apply; an unknown one returns false but is counted under its head. Frames too
    // short to have a head must keep counted false, because the runner would read index 2 or 3
    // past their end.
    test::runWorldCases({
        {"chat C1", c1(chat), message(ServerMessage::Chat, "Fulano", "ol\xC3\xA1", 0)},
        {"chat C2 reads one byte later", c2(chat), message(ServerMessage::Chat, "Fulano", "ol\xC3\xA1", 0)},
        {"chat utf-8 kept", c1(Bytes().u8(0x00).fixed("Fulano", 10).raw("ol\xC3\xA1")),
         message(ServerMessage::Chat, "Fulano", "ol\xC3\xA1", 0)},
        {"chat text ends at its zero byte", c1(Bytes().u8(0x00).fixed("Fulano", 10).raw(std::string("ola\0x", 5))),
         message(ServerMessage::Chat, "Fulano", "ola", 0)},
        {"chat short", c1(Bytes().u8(0x00).fixed("Fulano", 9)), {}, {}, true},
        {"whisper", c1(Bytes().u8(0x02).fixed("Amigo", 10).raw("psiu")),
         message(ServerMessage::Whisper, "Amigo", "psiu", 0)},
        {"whisper text ends at its zero byte", c1(Bytes().u8(0x02).fixed("Amigo", 10).raw(std::string("oi\0", 3))),
         message(ServerMessage::Whisper, "Amigo", "oi", 0)},
        {"whisper empty text", c1(Bytes().u8(0x02).fixed("Amigo", 10)),
         message(ServerMessage::Whisper, "Amigo", "", 0)},
        {"whisper in C2 is malformed", c2(Bytes().u8(0x02).fixed("Amigo", 10).raw("psiu")), {}, {}, true},
        {"whisper short", c1(Bytes().u8(0x02).fixed("Amigo", 9)), {}, {}, true},
        {"numbered message", c1(Bytes().u8(0x0C).u8(42)), message(ServerMessage::Numbered, "", "", 42)},
        {"numbered short", c1(Bytes().u8(0x0C)), {}, {}, true},
        {"notice type 0", c1(notice), message(ServerMessage::NoticePlain, "", "Aviso", 0)},
        {"notice type 2", c1(notice2), message(ServerMessage::Notice, "", "Evento", 2)},
        {"notice type 7 is ignored", c1(Bytes().u8(0x0D).u8(7).zeros(9).raw("x")), {}},
        {"notice in C2 is malformed", c2(notice), {}, {}, true},
        {"notice short", c1(Bytes().u8(0x0D).u8(0).zeros(8)), {}, {}, true},
        {"46 recognised", c1(Bytes().u8(0x46).u8(1).u8(2)), {}},
        {"90 recognised", c1(Bytes().u8(0x90)), {}},
        {"91 recognised", c1(Bytes().u8(0x91).u8(0)), {}},
        {"9A recognised", c2(Bytes().u8(0x9A).u8(0)), {}},
        {"AF 01 recognised", c1(Bytes().u8(0xAF).u8(1)), {}},
        {"AF 02 not handled", c1(Bytes().u8(0xAF).u8(2)), {}, {}, false, false},
        {"AF without its byte", c1(Bytes().u8(0xAF)), {}, {}, false, false},
        {"unknown head counted, not handled", c1(Bytes().u8(0x50).u8(1)), {}, {}, false, false},
        {"F3 unknown sub", c1(Bytes().u8(0xF3).u8(0x99).zeros(10)), {}, {}, false, false},
        {"F3 without sub", c1(Bytes().u8(0xF3)), {}, {}, false, false},
        {"FE other sub", c1(Bytes().u8(0xFE).u8(0x01).zeros(12)), {}, {}, false, false},
        {"F9 unknown sub counted under F9", test::extFrame(0x20, Bytes().zeros(4)), {}, {}, false, false},
        {"siege frame without the siege layer", c1(Bytes().u8(0xB2).u8(0x00).zeros(4)), {}, {}, false, false},
        {"too short", fromHex("C1 02"), {}, {}, false, false, false},
        {"C2 of 3 bytes", fromHex("C2 00 03"), {}, {}, false, false, false},
        {"neither C1 nor C2", fromHex("C3 05 12 00 00"), {}, {}, false, false, false},
        {"empty", {}, {}, {}, false, false, false},
    });
}

TEST(WorldApply, CapabilityFlagsProtectWhatExtensionFramesOwn) {
    // Head 0x22 has two meanings: a second byte of 0xFE brings money, another value such as 20 is
    // the slot of an obtained item. The cases therefore show that bit 0x02 holds back the money
    // but not the item, and that bit 0x01 holds back the inventory.
    const auto money = c1(Bytes().u8(0x22).u8(0xFE).u32be(777));
    Bytes obtained = Bytes().u8(0x22).u8(20);
    test::putItem(obtained, test::makeItem(6, 2));
    // After the head come the teleport byte 1, map 5, x 6, y 7 and direction 3.
    const auto teleport = c1(Bytes().u8(0x1C).u8(1).u8(5).u8(6).u8(7).u8(3));
    // This runs as the setup, before the runner copies the state, so the expected changes need not
    // mention the flags.
    auto flags = [](uint32_t f) { return [f](WorldState& w) { w.capabilityFlags = f; }; };
    test::runWorldCases({
        {"money frame without flags", money,
         [](WorldState& w) { w.money = 777; }},
        {"money kept with 0x02", money, {}, flags(0x02)},
        {"item still stored with 0x02", c1(obtained),
         [](WorldState& w) {
             w.inventory[20] = test::makeItem(6, 2);
         },
         flags(0x02)},
        {"inventory kept with 0x01", c1(obtained), {}, flags(0x03)},
        {"drop result counts with the inventory kept", c1(Bytes().u8(0x23).u8(1).u8(12)),
         [](WorldState& w) { ++w.dropResultCount; }, flags(0x01)},
        {"vault money with 0x02: vault changes, money kept", c1(Bytes().u8(0x81).u8(1).u32(900).u32(1)),
         [](WorldState& w) { w.vaultMoney = 900; }, flags(0x02)},
        {"teleport with 0x40 keeps the map", teleport,
         [](WorldState& w) {
             // Compared with the case without flags, just the map is missing here: the view is
             // still forgotten, the position taken and mapMoved set.
             test::viewForgotten(w);
             w.x = 6;
             w.y = 7;
             w.direction = 3;
             w.teleportByte = 1;
             w.mapMoved = 1;
         },
         flags(0x40)},
        {"teleport without flags", teleport,
         [](WorldState& w) {
             test::viewForgotten(w);
             w.map = 5;
             w.x = 6;
             w.y = 7;
             w.direction = 3;
             w.teleportByte = 1;
             w.mapMoved = 1;
         }},
    });
}

TEST(WorldApply, HooksRunAndSurviveReset) {
    WorldState w;
    int after = 0;
    std::vector<uint8_t> siegeHeads;
    w.hooks.afterFrame = [&after](WorldState&) { ++after; };
    // What this hook returns becomes the result of apply, so refusing 0xB9 makes that frame
    // unhandled. The head is at index 2 because all frames here are C1.
    w.hooks.siegeFrame = [&siegeHeads](WorldState&, const std::vector<uint8_t>& f) {
        siegeHeads.push_back(f[2]);
        return f[2] != 0xB9;
    };
    EXPECT_TRUE(w.apply(c1(Bytes().u8(0xB2).u8(0x00))));
    EXPECT_FALSE(w.apply(c1(Bytes().u8(0xB9).u8(0x00))));
    EXPECT_FALSE(w.apply(c1(Bytes().u8(0xBA).u8(0x00))));  // not a siege head
    EXPECT_FALSE(w.apply(fromHex("C1 02")));
    // The four are 0xB2, the refused 0xB9, 0xBA, which never reaches the siege hook, and the
    // two-byte frame without a head.
    EXPECT_EQ(after, 4);  // after every frame, handled or not
    EXPECT_EQ(siegeHeads, (std::vector<uint8_t>{0xB2, 0xB9}));
    // A frame that the hook refuses is still counted under its head, and neither it nor the short
    // frame counts as malformed.
    EXPECT_EQ(w.framesByHead[0xB9], 1);
    EXPECT_EQ(w.malformedFrames, 0);
    // Reset clears the counters but must leave the hooks: the 0xBB frame below is handled by the
    // siege hook and raises after to 5.
    w.reset();
    EXPECT_TRUE(w.framesByHead.empty());
    EXPECT_TRUE(w.apply(c1(Bytes().u8(0xBB).u8(0x00))));
    EXPECT_EQ(after, 5);
}

TEST(WorldApply, SmallReaders) {
    // The size is the offset of the head byte, 2 for C1 and 3 for C2. It is 0 when the frame ends
    // before its head or starts with another byte.
    EXPECT_EQ(proto::frameHeaderSize(fromHex("C1 03 12")), 2u);
    EXPECT_EQ(proto::frameHeaderSize(fromHex("C1 02")), 0u);
    EXPECT_EQ(proto::frameHeaderSize(fromHex("C2 00 04 12")), 3u);
    EXPECT_EQ(proto::frameHeaderSize(fromHex("C2 00 03")), 0u);
    EXPECT_EQ(proto::frameHeaderSize(fromHex("C3 04 12 00")), 0u);
    EXPECT_EQ(proto::readU16Le(fromHex("01 02 03"), 1), 0x0302);
    // A value that would run past the end reads as 0, here because offset 2 of three bytes leaves
    // one. A caller cannot tell this from a real zero without checking the length.
    EXPECT_EQ(proto::readU16Le(fromHex("01 02 03"), 2), 0);
    EXPECT_EQ(proto::readU32Le(fromHex("00 01 02 03 F4"), 1), 0xF4030201u);
    EXPECT_EQ(proto::readU32Le(fromHex("01 02 03 04"), 1), 0u);
    EXPECT_EQ(proto::readU32Le(fromHex("01 02 03 04"), 9), 0u);

    proto::ActionFrame a;
    ASSERT_TRUE(proto::readAction(fromHex("C1 07 18 82 10 05 07"), a));
    // The id is read high byte first and keeps its top bit, unlike the one in readPk, where 81 01
    // gives 0x0101.
    EXPECT_EQ(a.id, 0x8210);
    EXPECT_EQ(a.direction, 5);
    EXPECT_EQ(a.action, 7);
    EXPECT_FALSE(proto::readAction(fromHex("C1 06 18 82 10 05"), a));
    // This frame is long enough but has the C2 form, which the reader refuses.
    EXPECT_FALSE(proto::readAction(fromHex("C2 00 08 18 82 10 05 07"), a));

    proto::DeathFrame d;
    ASSERT_TRUE(proto::readDeath(fromHex("C1 08 17 02 10 09 03 04"), d));
    EXPECT_EQ(d.id, 0x0210);
    EXPECT_EQ(d.skill, 9);
    EXPECT_EQ(d.killer, 0x0304);

    proto::KillExperience k;
    ASSERT_TRUE(proto::readKillExperience(fromHex("C1 09 16 02 10 01 00 00 20"), k));
    EXPECT_EQ(k.id, 0x0210);
    // Experience 01 00 is 256 and damage 00 20 is 32, both high byte first.
    EXPECT_EQ(k.experience, 256u);
    EXPECT_EQ(k.damage, 32u);
    ASSERT_TRUE(proto::readKillExperienceLong(fromHex("C1 0C 9C 02 10 00 01 00 02 00 00 30"), k));
    // The bytes 00 01 00 02 make a high word of 1 and a low word of 2, so 1 * 65536 + 2. Below,
    // the same frame without its last byte is refused.
    EXPECT_EQ(k.experience, 65536u + 2u);
    EXPECT_EQ(k.damage, 0x30u);
    EXPECT_FALSE(proto::readKillExperienceLong(fromHex("C1 0B 9C 02 10 00 01 00 02 00 00"), k));

    const auto ext = test::extFrame(0x53, Bytes().u32(0x8005).u64(1000).u32(77).u8(1));
    ASSERT_TRUE(proto::readExtKillExperience(ext, k));
    // Extension ids are not cut to 15 bits by the reader: 0x8005 stays 32773.
    EXPECT_EQ(k.id, (1 << 15) + 5);
    EXPECT_EQ(k.experience, 1000u);
    EXPECT_EQ(k.damage, 77u);
    ASSERT_TRUE(proto::readExtKillExperience(test::extFrame(0x53, Bytes().u32(0xFFFFFFFF).u64(1).u32(0).u8(0)), k));
    // All 32 bits set read as the signed id -1.
    EXPECT_EQ(k.id, -1);

    proto::Notice n;
    ASSERT_TRUE(proto::readNoticeFull(fromHex("C1 0F 0D 01 05 00 10 00 11 22 33 44 07 41 42"), n));
    EXPECT_EQ(n.type, 1);
    EXPECT_EQ(n.count, 5);
    EXPECT_EQ(n.delay, 0x10);
    EXPECT_EQ(n.colour, 0x44332211u);
    EXPECT_EQ(n.speed, 7);
    EXPECT_EQ(n.text, "AB");
    // The server closes its text with a zero byte (and may pad after it):
    // the text ends there.
    ASSERT_TRUE(proto::readNotice(fromHex("C1 12 0D 00 00 00 00 00 00 00 00 00 00 4F 69 00 00 58"), n));
    // The 58 behind the zeros is an X, which would show if the reader trimmed zeros from the end
    // instead of stopping at the first.
    EXPECT_EQ(n.text, "Oi");
    ASSERT_TRUE(proto::readNotice(fromHex("C1 0E 0D 00 00 00 00 00 00 00 00 00 00 00"), n));
    EXPECT_EQ(n.text, "");

    proto::PkFrame pk;
    ASSERT_TRUE(proto::readPk(fromHex("C1 07 F3 08 81 01 06"), pk));
    EXPECT_EQ(pk.id, 0x0101);
    EXPECT_EQ(pk.pkLevel, 6);
    // Length and head are right here, but the sub byte is 09 instead of 08.
    EXPECT_FALSE(proto::readPk(fromHex("C1 07 F3 09 81 01 06"), pk));

    proto::TeleportFrame t;
    ASSERT_TRUE(proto::readTeleport(fromHex("C1 08 1C 01 02 03 04 05"), t));
    EXPECT_EQ(t.flag, 1);
    EXPECT_EQ(t.direction, 5);
    EXPECT_FALSE(proto::readTeleport(fromHex("C1 07 1C 01 02 03 04"), t));
}

}  // namespace
}  // namespace ovira
