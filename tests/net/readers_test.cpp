// Server packet readers: one row per reader with a valid frame and frames it
// must refuse, then the cases whose decoded values matter.
#include "net/readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/server_frames.h"
#include "support/bytes.h"
#include "support/server_frames.h"

namespace ovira::proto {
namespace {

using test::Bytes;
using test::c1Frame;
using test::c2Frame;
using test::extFrame;
using test::fromHex;
using test::putExtendedItem;

// The declared length stays as it was; wrap the result in withDeclared(..., 0) when the header
// should agree with the shorter frame. n must not exceed the size, or the subtraction wraps.
Frame without(Frame f, size_t n) {
    f.resize(f.size() - n);
    return f;
}

// Appends bytes without touching the declared length, as without() does when it cuts.
Frame with(Frame f, std::initializer_list<uint8_t> extra) {
    f.insert(f.end(), extra);
    return f;
}

// C2 frame with its declared length set to size + delta.
Frame withDeclared(Frame f, int delta) {
    // A negative delta becomes a huge size_t, but unsigned addition wraps back: size 50 with delta
    // -1 gives 49. The length then goes in high byte first.
    const size_t declared = f.size() + static_cast<size_t>(delta);
    f[1] = static_cast<uint8_t>(declared >> 8);
    f[2] = static_cast<uint8_t>(declared);
    return f;
}

// The frame is taken by value, so the valid frames shared between rows stay unchanged. at is not
// checked and must lie inside the frame.
Frame patched(Frame f, size_t at, uint8_t value) {
    f[at] = value;
    return f;
}

// These values are also spelled out byte by byte in ExtendedItemEdgeValues, so a change here has
// to be made there too.
Item sampleItem() {
    Item it;
    it.index = 600;
    it.level = 20;
    it.option = 9;
    it.skill = 1;
    it.luck = 1;
    it.excellent = 0x3F;
    it.set = 5;
    it.durability = 255;
    return it;
}

// The optional kind byte comes before the count and moves it from byte 5 to byte 6. That is why
// the inventory row patches byte 5 and the item list row byte 6 to promise one entry more.
Frame slotList(uint8_t sub, int count, bool kindByte) {
    Bytes b;
    if (kindByte) b.u8(3);
    b.u16(static_cast<uint32_t>(count));
    // b.u16() writes the slot and hands the same buffer on, so each item lands right behind its
    // slot number. Slots run from 12 upwards.
    for (int i = 0; i < count; ++i) putExtendedItem(b.u16(static_cast<uint32_t>(12 + i)), sampleItem());
    return extFrame(sub, b);
}

Frame groundList(int count) {
    Bytes b;
    b.u16(static_cast<uint32_t>(count));
    // An entry is id, x, y, the new-item byte and the item. The id is 0x8007, with the top bit
    // set, so that a reader which masks it is caught.
    for (int i = 0; i < count; ++i) putExtendedItem(b.u16(0x8000u | 7u).u16(100).u16(120).u8(1), sampleItem());
    return extFrame(0x22, b);
}

// count is passed apart from the entries so that a test can make the two disagree. In the finished
// frame byte 5 is the fixed 0x01, byte 6 the flags and bytes 7 and 8 the count.
Frame serverNames(uint8_t flags, const Bytes& entries, int count) {
    Bytes b;
    b.u8(0xF4).u8(0x20).u8(0x01).u8(flags).u16(static_cast<uint32_t>(count)).raw(entries.data());
    return c2Frame(b);
}

Bytes nameEntry(uint8_t kind, uint16_t key, const std::string& name, const std::string& text) {
    Bytes e;
    // The entry length covers what follows it: key (2), name length (1), name, text length (1) and
    // text. "Grupo" with "Servidores" gives 2 + 1 + 5 + 1 + 10 = 19.
    e.u8(kind).u16(static_cast<uint32_t>(2 + 1 + name.size() + 1 + text.size()));
    e.u16(key).u8(static_cast<uint32_t>(name.size())).raw(name).u8(static_cast<uint32_t>(text.size())).raw(text);
    return e;
}

// The readers fill different output types, so each row hides its own behind a function that takes
// a frame and returns only whether it was accepted.
struct Row {
    const char* name;
    std::function<bool(const Frame&)> read;
    Frame valid;
    std::vector<Frame> refused;
};

TEST(Readers, EveryReaderTakesItsFrameAndRefusesBrokenOnes) {
    const Frame hello = c1Frame(Bytes().hex("F1 00 01 12 34").raw("10525"));
    const Frame charCreated = c1Frame(Bytes().hex("F3 01 01").fixed("Heroi", 10).u8(2).u16(1).u8(0x20));
    const Frame keyConfig = c1Frame(Bytes().hex("F3 30").hex("01 02 03 04 05 06 07 08 09 0A").hex("05 00 01 02 FF"));
    const Frame mapMove = c1Frame(Bytes().hex("B1 00").fixed("10.0.0.1", 16).u16(55901).zeros(2).u32(1).u32(2).u32(3).u32(4));
    // The same body as the C1 form, but behind a three-byte head instead of two, so each field
    // lies one byte further on.
    const Frame mapMoveC2 = c2Frame(Bytes().hex("B1 00").fixed("10.0.0.1", 16).u16(55901).zeros(2).u32(1).u32(2).u32(3).u32(4));
    const Frame address = c1Frame(Bytes().hex("F4 03").fixed("192.168.0.2", 16).u16(55901));
    // The count is high byte first, so its low half is byte 6; patching that to 3 promises an
    // entry which the frame does not hold.
    const Frame serverList = c2Frame(Bytes().hex("F4 06").u16be(2).u16(0).u8(10).u8(0).u16(1).u8(90).u8(0));
    const Frame names = serverNames(0, nameEntry(1, 0, "Grupo", "Servidores"), 1);
    const Frame caps = c1Frame(Bytes().hex("F8 00").u32(0x2000).u8(2).zeros(3).u8(1).u8(7).u64(99));
    const Frame stats = extFrame(0x11, Bytes().u32(400).u64(1).u64(2).u64(3).zeros(48).u8(1).u8(2).u8(3).u8(0));
    const Frame position = extFrame(0x12, Bytes().u32(3).u16(100).u16(120).u8(2).u8(0));
    // One body serves both the inventory slot and the obtained item. Only the sub code tells the
    // two frames apart, which the cross check at the end of this test relies on.
    Bytes slotBody;
    putExtendedItem(slotBody.u16(20), sampleItem());
    const Frame invSlot = extFrame(0x13, slotBody);
    const Frame obtained = extFrame(0x23, slotBody);
    const Frame stun = extFrame(0x41, Bytes().u32(7).u64(1500));
    Bytes levels;
    levels.u32(7);
    for (int i = 0; i < 12; ++i) levels.u16(static_cast<uint32_t>(i));
    const Frame equipLevels = extFrame(0x42, levels);
    const Frame skillUse = extFrame(0x52, Bytes().u32(1).u32(2).u32(3).u32(4).u16(5).u16(6).u16(7).u16(8).u8(9).u8(10).u8(11).u16(12).u16(13));
    const Frame experience = extFrame(0x53, Bytes().u32(7).u64(5000).u32(300).u8(1));
    // The single entry takes 33 bytes. Patched to a count of 3, that leaves 11 for each, fewer
    // than the 15 fixed bytes of an entry, so the row's second broken frame is refused.
    const Frame charList = c1Frame(Bytes().hex("F3 00 05 00 01").u8(0).fixed("Heroi", 10).u8(0).u16(50).u8(0).zeros(18));
    const Frame masterLevel = writeMasterLevel(MasterLevel{});
    MasterNode node;
    node.name = "Taxa de defesa PvP";
    const Frame masterTree = writeMasterTree(1, {node, node});
    const Frame masterPoints = extFrame(0x3B, Bytes().u8(1).u32(300).u8(0).u32(6));

    // Where a cut or lengthened frame goes through withDeclared(..., 0), its header agrees with
    // its size again, so the reader must find the fault in the content. A delta other than 0 tests
    // the opposite case: the body is whole and only the declared length is off.
    const std::vector<Row> rows = {
        {"hello", [](const Frame& f) { Hello o; return readHello(f, o); }, hello,
         {without(hello, 1), patched(hello, 3, 0x01), patched(hello, 0, 0xC2), {}}},
        {"login result", [](const Frame& f) { uint8_t r; return readLoginResult(f, r); }, fromHex("C1 05 F1 01 01"),
         {fromHex("C1 04 F1 01"), fromHex("C1 05 F1 00 01")}},
        {"character created", [](const Frame& f) { CharacterEntry o; return readCharacterCreated(f, o); }, charCreated,
         {without(charCreated, 1), patched(charCreated, 4, 0)}},
        {"character selected", [](const Frame& f) { uint8_t o[4]; return readCharacterSelected(f, o); },
         fromHex("C1 08 F3 03 01 02 03 04"), {fromHex("C1 07 F3 03 01 02 03")}},
        {"key config", [](const Frame& f) { KeyConfig o; return readKeyConfig(f, o); }, keyConfig,
         {without(keyConfig, 1), patched(keyConfig, 3, 0x31)}},
        {"map-server move C1", [](const Frame& f) { MapServerMove o; return readMapServerMove(f, o); }, mapMove,
         {without(mapMove, 1), patched(mapMove, 3, 1)}},
        {"map-server move C2", [](const Frame& f) { MapServerMove o; return readMapServerMove(f, o); }, mapMoveC2,
         {withDeclared(without(mapMoveC2, 1), 0), withDeclared(mapMoveC2, 1)}},
        {"server address", [](const Frame& f) { ServerAddress o; return readServerAddress(f, o); }, address,
         {without(address, 1)}},
        {"server list", [](const Frame& f) { std::vector<ServerListEntry> o; return readServerList(f, o); }, serverList,
         {without(serverList, 1), patched(serverList, 6, 3), fromHex("C2 00 06 F4 06 00")}},
        {"server names", [](const Frame& f) { ServerNames o; return readServerNames(f, o); }, names,
         {withDeclared(without(names, 1), 0), withDeclared(names, -1), patched(names, 7, 2), patched(names, 5, 2)}},
        {"capabilities", [](const Frame& f) { Capabilities o; return readCapabilities(f, o); }, caps,
         {fromHex("C1 07 F8 00 01 02 03"), patched(caps, 2, 0xF9)}},
        {"inventory", [](const Frame& f) { std::vector<SlotItem> o; return readInventory(f, o); }, slotList(0x10, 2, false),
         {withDeclared(with(slotList(0x10, 2, false), {0}), 0), withDeclared(without(slotList(0x10, 2, false), 1), 0),
          withDeclared(slotList(0x10, 2, false), 1), patched(slotList(0x10, 2, false), 5, 3)}},
        {"character stats", [](const Frame& f) { CharacterStats o; return readCharacterStats(f, o); }, stats,
         {withDeclared(without(stats, 1), 0), withDeclared(stats, 2)}},
        {"position", [](const Frame& f) { Position o; return readPosition(f, o); }, position,
         {withDeclared(without(position, 1), 0)}},
        {"inventory slot", [](const Frame& f) { SlotItem o; return readInventorySlot(f, o); }, invSlot,
         {withDeclared(without(invSlot, 1), 0), patched(invSlot, 4, 0x14)}},
        {"ground items", [](const Frame& f) { std::vector<GroundItemEntry> o; return readGroundItems(f, o); }, groundList(2),
         {withDeclared(with(groundList(2), {0}), 0), patched(groundList(2), 5, 3), withDeclared(fromHex("C2 00 06 F9 22 00"), 0)}},
        {"item obtained", [](const Frame& f) { SlotItem o; return readItemObtained(f, o); }, obtained,
         {withDeclared(with(obtained, {0}), 0), withDeclared(without(obtained, 1), 0)}},
        {"item list", [](const Frame& f) { uint8_t k; std::vector<SlotItem> o; return readItemList(f, k, o); }, slotList(0x24, 3, true),
         {withDeclared(without(slotList(0x24, 3, true), 1), 0), patched(slotList(0x24, 3, true), 6, 4),
          withDeclared(fromHex("C2 00 07 F9 24 01 00"), 0)}},
        {"stun", [](const Frame& f) { StunState o; return readStun(f, o); }, stun,
         {withDeclared(with(stun, {0}), 0), withDeclared(without(stun, 1), 0)}},
        {"equipment levels", [](const Frame& f) { EquipmentLevels o; return readEquipmentLevels(f, o); }, equipLevels,
         {withDeclared(with(equipLevels, {0}), 0), withDeclared(without(equipLevels, 1), 0)}},
        {"skill use", [](const Frame& f) { SkillUse o; return readSkillUse(f, o); }, skillUse,
         {withDeclared(with(skillUse, {0}), 0), withDeclared(without(skillUse, 1), 0), patched(skillUse, 0, 0xC1)}},
        {"experience", [](const Frame& f) { ExperienceGain o; return readExperience(f, o); }, experience,
         {withDeclared(with(experience, {0}), 0), withDeclared(without(experience, 1), 0), withDeclared(experience, 1)}},
        {"character list", [](const Frame& f) { CharacterList o; return readCharacterList(f, o); }, charList,
         {fromHex("C1 06 F3 00 01 02"), patched(charList, 6, 3)}},
        {"master level", [](const Frame& f) { MasterLevel o; return readMasterLevel(f, o); }, masterLevel,
         {withDeclared(without(masterLevel, 1), 0), withDeclared(masterLevel, -1)}},
        {"master tree", [](const Frame& f) { uint8_t k; std::vector<MasterNode> o; return readMasterTree(f, k, o); }, masterTree,
         {withDeclared(without(masterTree, 1), 0), patched(masterTree, 6, 3), withDeclared(fromHex("C2 00 07 F9 39 01 00"), 0)}},
        {"master points", [](const Frame& f) { MasterPointResult o; return readMasterPointResult(f, o); }, masterPoints,
         {withDeclared(without(masterPoints, 1), 0), withDeclared(masterPoints, 1)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The frame's hex goes into the failure message, since a row holds several frames and the
        // trace names only the row.
        EXPECT_TRUE(row.read(row.valid)) << test::toHex(row.valid);
        for (const Frame& bad : row.refused) EXPECT_FALSE(row.read(bad)) << test::toHex(bad);
        // No reader accepts another reader's frame.
        for (const Row& other : rows) {
            // The two map-server move rows use the same reader and accept each other's frames, so
            // they are left out of the cross check, here as the foreign frame and below as the
            // reader.
            if (&other == &row || std::string(other.name).starts_with("map-server move")) continue;
            if (std::string(row.name).starts_with("map-server move")) continue;
            EXPECT_FALSE(row.read(other.valid)) << other.name;
        }
    }
}

TEST(Readers, HelloWithAndWithoutItsExtension) {
    const Frame base = c1Frame(Bytes().hex("F1 00 01 12 34").raw("10525"));
    // Two head bytes, the code and sub code, the result, a two-byte index and five characters of
    // version: 2 + 2 + 1 + 2 + 5 = 12. The extension, when present, starts at byte 12.
    ASSERT_EQ(base.size(), 12u);
    Hello h;
    ASSERT_TRUE(readHello(base, h));
    EXPECT_EQ(h.result, 1);
    EXPECT_EQ(h.ownIndex, 0x1234);  // big-endian
    EXPECT_EQ(h.version, "10525");
    EXPECT_FALSE(h.extension);

    // The extension takes 7 bytes: the letters, a version byte and the flags low byte first. The
    // C1 length in byte 1 is raised to 19 to match.
    Frame extended = with(base, {'R', 'V', 3, 0x78, 0x56, 0x34, 0x12});
    extended[1] = 19;
    ASSERT_TRUE(readHello(extended, h));
    EXPECT_TRUE(h.extension);
    EXPECT_EQ(h.extensionVersion, 3);
    EXPECT_EQ(h.extensionFlags, 0x12345678u);

    // A fresh object, because h already holds an extension and could not show that the fields are
    // left at zero.
    Hello other;
    // Byte 13 is the second letter of the mark. A wrong mark does not refuse the frame; the hello
    // itself still counts.
    ASSERT_TRUE(readHello(patched(extended, 13, 'X'), other));
    EXPECT_FALSE(other.extension);
    EXPECT_EQ(other.extensionVersion, 0);
    EXPECT_EQ(other.extensionFlags, 0u);
    // "RV" with the extension cut short is no extension either.
    ASSERT_TRUE(readHello(without(extended, 1), other));
    EXPECT_FALSE(other.extension);
}

TEST(Readers, CharacterCreatedGetsTheAppearanceOfNoEquipment) {
    CharacterEntry e;
    // The name comes first, then slot, level (low byte first) and one last byte, 0x20, which
    // becomes the first byte of the appearance. The frame carries no code, so that is expected to
    // be 0.
    ASSERT_TRUE(readCharacterCreated(c1Frame(Bytes().hex("F3 01 01").fixed("Heroi", 10).u8(2).u16(0x0102).u8(0x20)), e));
    EXPECT_EQ(e.name, "Heroi");
    EXPECT_EQ(e.slot, 2);
    EXPECT_EQ(e.level, 0x0102);
    EXPECT_EQ(e.code, 0);
    // Fifteen bytes: the one from the frame and fourteen fixed ones that the reader has to supply
    // itself.
    EXPECT_EQ(e.appearance, fromHex("20 FF FF FF FF FF 00 00 00 F8 00 00 00 FF 00"));
}

TEST(Readers, KeyConfigOptionsAndChatByte) {
    struct Case {
        uint8_t options, chat;
        bool autoAttack, whisper, helpBar, chatShown;
        int lines;
        float alpha;
    };
    // 0x15 sets bits 0, 2 and 4, while 0x04 keeps only bit 2, so the whisper sound follows bit 2.
    // The help bar works the other way round: it is shown with no option bits set. In the chat
    // byte 0x37 the 3 gives nine lines and the 7 an alpha of 0.7; 0xFF does not follow that
    // pattern and gives 6 lines at 0.4.
    const Case cases[] = {
        {0x15, 0xFF, true, true, false, true, 6, 0.4f},
        {0x00, 0x00, false, false, true, false, 0, 0.0f},
        {0x04, 0x37, false, true, true, true, 9, 0.7f},
    };
    for (const Case& c : cases) {
        KeyConfig k;
        ASSERT_TRUE(readKeyConfig(
            c1Frame(Bytes().hex("F3 30").hex("01 02 03 04 05 06 07 08 09 0A").u8(c.options).hex("00 01 FF").u8(c.chat)), k));
        EXPECT_EQ(k.skillKeys[9], 0x0A);
        EXPECT_EQ(k.autoAttack, c.autoAttack);
        EXPECT_EQ(k.whisperSound, c.whisper);
        EXPECT_EQ(k.helpBarShown, c.helpBar);
        // The frame has one byte per quick item, and the reader adds 448 to it. 0xFF is no special
        // value here: it becomes 703 like any other byte.
        EXPECT_EQ(k.quickItems[0], 448);
        EXPECT_EQ(k.quickItems[2], 255 + 448);
        EXPECT_EQ(k.chatShown, c.chatShown);
        EXPECT_EQ(k.chatLines, c.lines);
        // Compared with a tolerance, since values such as 0.7 have no exact float form.
        EXPECT_FLOAT_EQ(k.chatAlpha, c.alpha);
    }
}

TEST(Readers, MapServerMoveInBothFrameTypes) {
    for (bool c2 : {false, true}) {
        Bytes body;
        // The two bytes AA BB between the port and the codes belong to no checked field. They are
        // not zero, so codes read from the wrong offset would come out wrong.
        body.hex("B1 00").fixed("10.1.2.3", 16).u16(55919).hex("AA BB").u32(11).u32(22).u32(33).u32(44);
        MapServerMove m;
        ASSERT_TRUE(readMapServerMove(c2 ? c2Frame(body) : c1Frame(body), m));
        EXPECT_EQ(m.host, "10.1.2.3");
        EXPECT_EQ(m.port, 55919);
        EXPECT_EQ(m.codes[0], 11u);
        EXPECT_EQ(m.codes[3], 44u);
    }
}

TEST(Readers, ServerListCountIsBigEndianAndZeroEmptiesTheList) {
    std::vector<ServerListEntry> list;
    // Two byte orders meet in this frame: the count is high byte first, the server ids low byte
    // first. A reader using one order for both would fail on the count or on 0x0102.
    ASSERT_TRUE(readServerList(c2Frame(Bytes().hex("F4 06").u16be(2).u16(0x0102).u8(10).u8(0).u16(3).u8(90).u8(0)), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].serverId, 0x0102);
    EXPECT_EQ(list[0].load, 10);
    EXPECT_EQ(list[1].serverId, 3);
    // The C2 length is not compared: a zero count with seven bytes empties it.
    ASSERT_TRUE(readServerList(fromHex("C2 00 00 F4 06 00 00"), list));
    EXPECT_TRUE(list.empty());
}

TEST(Readers, CapabilitiesVersionAndPartialValues) {
    Capabilities c;
    // The shortest frame accepted: the flags and nothing after them. The version then falls back
    // to 1. The table above has the same frame one byte shorter, which is refused.
    ASSERT_TRUE(readCapabilities(fromHex("C1 08 F8 00 00 20 00 00"), c));
    EXPECT_EQ(c.flags, 0x2000u);
    EXPECT_EQ(c.version, 1);
    EXPECT_TRUE(c.values.empty());

    // Three values promised, two complete and a cut third: two are kept.
    Bytes b;
    // A value is a key byte and eight bytes of number. The third has its key and only four bytes,
    // so it is dropped while the frame itself is still accepted.
    b.hex("F8 00").u32(0x4000).u8(2).zeros(3).u8(3).u8(1).u64(10).u8(2).u64(0x1122334455667788ull).u8(3).u32(0);
    ASSERT_TRUE(readCapabilities(c1Frame(b), c));
    EXPECT_EQ(c.version, 2);
    ASSERT_EQ(c.values.size(), 2u);
    EXPECT_EQ(c.values[0].key, 1);
    EXPECT_EQ(c.values[0].value, 10u);
    EXPECT_EQ(c.values[1].value, 0x1122334455667788ull);
}

TEST(Readers, ExtendedItemEdgeValues) {
    // Hand-built form so that the test writer and the reader cannot share a mistake.
    const Frame hand = fromHex(
        "58 02 00 00  14 00  09 00  03  AA BB CC  3F 00 00 00  05 00 00 00  FF 00 00 00");
    // The form is 24 bytes, low byte first: index (4), level (2), option (2), flags (1), three
    // filler bytes, excellent (4), set (4) and durability (4). Here 58 02 is 600, 14 is 20, and
    // flags 03 are skill in bit 0 and luck in bit 1.
    Item it = readExtendedItem(hand, 0);
    EXPECT_EQ(it, sampleItem());
    Bytes written;
    putExtendedItem(written, sampleItem());
    // Item has no field for the three filler bytes, so they are set by hand before the two forms
    // are compared byte for byte.
    written.data()[9] = 0xAA, written.data()[10] = 0xBB, written.data()[11] = 0xCC;
    EXPECT_EQ(written.data(), hand);

    Frame empty = hand;
    // An index of 0xFFFFFFFF means no item: the result is a plain Item{}, although level, option
    // and the other fields in the form are filled.
    empty[0] = empty[1] = empty[2] = empty[3] = 0xFF;
    EXPECT_EQ(readExtendedItem(empty, 0), Item{});

    Frame big = hand;
    big[0] = big[1] = big[2] = 0;
    big[3] = 0x80;  // 0x80000000
    // An index too large for a signed 32-bit value is held at the maximum. Converted as it stands,
    // 0x80000000 would turn negative.
    EXPECT_EQ(readExtendedItem(big, 0).index, 0x7FFFFFFF);

    // Flag bits other than skill and luck are ignored; a level beyond what
    // the record holds stays at its largest value instead of turning negative.
    Frame flags = hand;
    flags[8] = 0xFE;
    // A level of 0xFFFF, or 65535, which a signed 16-bit field would show as -1. The flags 0xFE
    // have bit 0 clear and bit 1 set, hence no skill but luck.
    flags[4] = 0xFF, flags[5] = 0xFF;
    it = readExtendedItem(flags, 0);
    EXPECT_EQ(it.skill, 0);
    EXPECT_EQ(it.luck, 1);
    EXPECT_EQ(it.level, 32767);

    // A form that does not lie whole inside the frame is never read.
    EXPECT_EQ(readExtendedItem(without(hand, 1), 0), Item{});
    // Starting at byte 1 leaves 23 of the 24 bytes. The start at 1000 lies past the end, where an
    // unsigned size minus offset would wrap to a huge number and seem to leave room.
    EXPECT_EQ(readExtendedItem(hand, 1), Item{});
    EXPECT_EQ(readExtendedItem(hand, 1000), Item{});
}

TEST(Readers, ExtensionListsDecodeEveryEntry) {
    std::vector<SlotItem> items;
    Bytes b;
    b.u16(2);
    putExtendedItem(b.u16(12), sampleItem());
    // An empty item still takes a whole entry in the list, so its slot is reported and the entries
    // keep their places.
    putExtendedItem(b.u16(13), Item{});
    ASSERT_TRUE(readInventory(extFrame(0x10, b), items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].slot, 12);
    EXPECT_EQ(items[0].item, sampleItem());
    EXPECT_EQ(items[1].item, Item{});

    uint8_t kind = 0;
    ASSERT_TRUE(readItemList(slotList(0x24, 3, true), kind, items));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(items.size(), 3u);
    // A count of zero is a valid list: the kind is still read, and the three items from the call
    // before must be gone.
    ASSERT_TRUE(readItemList(extFrame(0x24, Bytes().u8(6).u16(0)), kind, items));
    EXPECT_EQ(kind, 6);
    EXPECT_TRUE(items.empty());

    std::vector<GroundItemEntry> ground;
    ASSERT_TRUE(readGroundItems(groundList(1), ground));
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0].id, 0x8007);
    EXPECT_EQ(ground[0].x, 100);
    EXPECT_EQ(ground[0].y, 120);
    EXPECT_TRUE(ground[0].isNew);
    EXPECT_EQ(ground[0].item, sampleItem());
}

TEST(Readers, ExtensionValuesInWireOrder) {
    CharacterStats s;
    Bytes stats;
    // 1 << 40 does not fit in 32 bits, so an experience value cut short would read as 0.
    stats.u32(400).u64(1ull << 40).u64(2).u64(3);
    for (uint32_t i = 0; i < 12; ++i) stats.u32(100 + i);
    stats.u8(4).u8(5).u8(6).u8(0xEE);
    ASSERT_TRUE(readCharacterStats(extFrame(0x11, stats), s));
    EXPECT_EQ(s.level, 400u);
    EXPECT_EQ(s.experience, 1ull << 40);
    EXPECT_EQ(s.money, 3u);
    EXPECT_EQ(s.stats[0], 100u);
    EXPECT_EQ(s.stats[11], 111u);
    EXPECT_EQ(s.pkLevel, 4);
    EXPECT_EQ(s.status, 5);
    EXPECT_EQ(s.heroClass, 6);

    SkillUse u;
    // Neighbouring fields get different numbers, so two swapped fields cannot pass. The target is
    // the last of the four 32-bit values and must keep all its bits.
    ASSERT_TRUE(readSkillUse(
        extFrame(0x52, Bytes().u32(1).u32(2).u32(3).u32(0xFFFFFFFF).u16(5).u16(6).u16(7).u16(8).u8(9).u8(10).u8(11).u16(12).u16(13)),
        u));
    EXPECT_EQ(u.caster, 1u);
    EXPECT_EQ(u.target, 0xFFFFFFFFu);
    EXPECT_EQ(u.tileX, 7);
    EXPECT_EQ(u.tileY, 8);
    EXPECT_EQ(u.direction, 9);
    EXPECT_EQ(u.byte2, 11);
    EXPECT_EQ(u.effect2, 13);

    ExperienceGain g;
    ASSERT_TRUE(readExperience(extFrame(0x53, Bytes().u32(0x8007).u64(5000).u32(300).u8(1)), g));
    EXPECT_EQ(g.target, 0x8007u);
    EXPECT_EQ(g.experience, 5000u);
    EXPECT_EQ(g.damage, 300u);
    EXPECT_EQ(g.marker, 1);

    EquipmentLevels levels;
    Bytes lv;
    // 0x12345 needs more than 16 bits, so an object id read as a short number would come out as
    // 0x2345. The twelve levels run 0, 3, 6 up to 33.
    lv.u32(0x12345);
    for (uint32_t i = 0; i < 12; ++i) lv.u16(i * 3);
    ASSERT_TRUE(readEquipmentLevels(extFrame(0x42, lv), levels));
    EXPECT_EQ(levels.objectId, 0x12345u);
    ASSERT_EQ(levels.levels.size(), 12u);
    EXPECT_EQ(levels.levels[11], 33);

    Position p;
    ASSERT_TRUE(readPosition(extFrame(0x12, Bytes().u32(30).u16(93).u16(204).u8(5).u8(1)), p));
    EXPECT_EQ(p.map, 30u);
    EXPECT_EQ(p.x, 93);
    EXPECT_EQ(p.y, 204);
    EXPECT_EQ(p.direction, 5);
}

TEST(Readers, CleanUtf8) {
    struct Case {
        const char* hex;
        bool clean;
    };
    // The refused forms have the right shape but a wrong value: E0 80 AF decodes to 2F, which one
    // byte could hold, ED A0 80 to D800, the first surrogate, and F4 90 80 80 to 110000, just past
    // the last code point.
    const Case cases[] = {
        {"", true},
        {"41 42 20 7E", true},
        {"C3 A9", true},           // é
        {"E2 82 AC", true},        // €
        {"F0 9F 98 80", true},     // U+1F600
        {"1F", false},             // control character
        {"7F", false},
        {"C0 AF", false},          // overlong "/"
        {"E0 80 AF", false},       // overlong "/"
        {"ED A0 80", false},       // surrogate
        {"F4 90 80 80", false},    // above 10FFFF
        {"C3", false},             // cut short
        {"C3 41", false},          // bad continuation
        {"80", false},             // lone continuation
        {"F8 88 80 80 80", false}, // five-byte lead
    };
    for (const Case& c : cases) {
        const Frame b = fromHex(c.hex);
        // For the empty row data() may be a null pointer, so the size has to be checked before a
        // byte is read.
        EXPECT_EQ(isCleanUtf8(b.data(), b.size()), c.clean) << c.hex;
    }
}

TEST(Readers, ServerNamesAreUpdatedAllOrNothing) {
    ServerNames names;
    ASSERT_TRUE(readServerNames(
        serverNames(0, Bytes().raw(nameEntry(1, 0, "Grupo", "Servidores").data()).raw(nameEntry(2, 7, "Sete", "Novo").data()), 2),
        names));
    EXPECT_TRUE(names.received);
    EXPECT_FALSE(names.secondFlag);
    EXPECT_EQ(names.groups.at(0), std::make_pair(std::string("Grupo"), std::string("Servidores")));
    EXPECT_EQ(names.servers.at(7).first, "Sete");

    // Without flags bit 0 only the keys sent change; unknown kinds are skipped.
    Bytes skipped;
    // Kind 9 is not known, but its length of 3 tells the reader where the next entry begins. The
    // skipped entry still counts towards the two that the frame announces.
    skipped.u8(9).u16(3).hex("01 02 03");
    ASSERT_TRUE(readServerNames(
        serverNames(2, Bytes().raw(skipped.data()).raw(nameEntry(2, 8, "Oito", "").data()), 2), names));
    // The frame's flags are 2, so this value comes from bit 1. Bit 0 is clear, which is why server
    // 7 from the first frame stays beside the new server 8.
    EXPECT_TRUE(names.secondFlag);
    EXPECT_EQ(names.servers.size(), 2u);
    EXPECT_EQ(names.groups.size(), 1u);

    // A control byte or an overlong form anywhere refuses the whole frame.
    const ServerNames before = names;
    // The good entry for server 9 comes first, and flags bit 0 asks for all names to be replaced.
    // Nothing may change even so, which means the reader cannot write into names before the last
    // entry has been checked.
    for (const std::string& bad : {std::string("Gr\x1F"), std::string("\xC0\xAF")}) {
        EXPECT_FALSE(readServerNames(
            serverNames(1, Bytes().raw(nameEntry(2, 9, "Nove", "").data()).raw(nameEntry(1, 0, bad, "x").data()), 2),
            names));
        EXPECT_EQ(names.groups, before.groups);
        EXPECT_EQ(names.servers, before.servers);
        EXPECT_EQ(names.secondFlag, before.secondFlag);
    }
    // A text that runs past its own entry body is refused even when the
    // frame goes on.
    Bytes overlong;
    // The body holds 4 bytes: the key, a name length of 5 and one byte more. The five characters
    // would have to come out of the next entry, which is there only to provide them.
    overlong.u8(1).u16(4).u16(1).u8(5).u8(0).raw(nameEntry(1, 2, "abcdef", "").data());
    EXPECT_FALSE(readServerNames(serverNames(0, overlong, 2), names));
    Bytes shortBody;
    // A body of 3 bytes has the key and an empty name but no length byte for the text. Even with
    // both texts empty, an entry needs 4.
    shortBody.u8(2).u16(3).u16(1).u8(0);
    EXPECT_FALSE(readServerNames(serverNames(0, shortBody, 1), names));

    // Flags bit 0 replaces every name.
    ASSERT_TRUE(readServerNames(serverNames(1, nameEntry(2, 1, "Um", ""), 1), names));
    EXPECT_TRUE(names.groups.empty());
    ASSERT_EQ(names.servers.size(), 1u);
    EXPECT_EQ(names.servers.at(1).first, "Um");
    // A later entry with the same key replaces the earlier one.
    ASSERT_TRUE(readServerNames(
        serverNames(1, Bytes().raw(nameEntry(1, 4, "A", "").data()).raw(nameEntry(1, 4, "B", "").data()), 2), names));
    EXPECT_EQ(names.groups.at(4).first, "B");
    // The least frame: nine bytes, no entry, flags bit 0 clears every name;
    // one byte fewer is refused.
    const Frame empty = serverNames(1, Bytes(), 0);
    // Three head bytes, F4 20, the fixed 01, the flags and a two-byte count add up to 9.
    ASSERT_EQ(empty.size(), 9u);
    ASSERT_TRUE(readServerNames(empty, names));
    EXPECT_TRUE(names.groups.empty());
    EXPECT_TRUE(names.servers.empty());
    Frame cut(empty.begin(), empty.end() - 1);
    // The declared length is set to 8 to match the cut frame, so it is refused for lacking half of
    // its count and not for a length that disagrees.
    cut[1] = 0;
    cut[2] = 8;
    EXPECT_FALSE(readServerNames(cut, names));
}

}  // namespace
}  // namespace ovira::proto
