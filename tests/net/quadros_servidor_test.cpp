// Connect-server hello, character list and master-tree frames.
#include "net/quadros_servidor.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/server_frames.h"

namespace ovira::proto {
namespace {

using test::Bytes;
using test::c1Frame;
using test::fromHex;

TEST(QuadrosServidor, ConnectServerHelloIsExactlyFourBytes) {
    // Only C1 04 00 01 passes. The refused frames are one byte too long, end in another value,
    // stop a byte short of the declared 4, or are empty, so the size must be known before a byte
    // is looked at.
    EXPECT_TRUE(isConnectServerHello(fromHex("C1 04 00 01")));
    EXPECT_FALSE(isConnectServerHello(fromHex("C1 05 00 01 00")));
    EXPECT_FALSE(isConnectServerHello(fromHex("C1 04 00 02")));
    EXPECT_FALSE(isConnectServerHello(fromHex("C1 04 00")));
    EXPECT_FALSE(isConnectServerHello({}));
}

TEST(QuadrosServidor, CharacterListEntrySizeComesFromTheFrame) {
    CharacterList list;
    // Bytes 4, 5 and 6 are the class limit, the second byte and the count. A count of 0 is valid
    // and must not be divided by when the entry size is worked out.
    ASSERT_TRUE(readCharacterList(fromHex("C1 07 F3 00 01 02 00"), list));
    EXPECT_EQ(list.classLimit, 1);
    EXPECT_EQ(list.secondByte, 2);
    EXPECT_TRUE(list.entries.empty());

    // Two entries in 40 bytes: 20 bytes each, the last 5 are the appearance.
    Bytes body;
    body.hex("F3 00 04 09 02");
    // Slot 1, name 10, one unchecked byte, level 2 (low byte first, 0x0190 = 400) and code 1 make
    // 15 fixed bytes; the rest of an entry is its appearance.
    body.u8(0).fixed("Primeiro", 10).u8(0xEE).u16(0x0190).u8(7).hex("01 02 03 04 05");
    body.u8(3).fixed("SegundoNomeLongo", 10).u8(0xEE).u16(5).u8(0).hex("0A 0B 0C 0D 0E");
    const auto frame = c1Frame(body);
    ASSERT_EQ(frame.size(), 47u);
    ASSERT_TRUE(readCharacterList(frame, list));
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].slot, 0);
    EXPECT_EQ(list.entries[0].name, "Primeiro");
    EXPECT_EQ(list.entries[0].level, 400);
    EXPECT_EQ(list.entries[0].code, 7);
    EXPECT_EQ(list.entries[0].appearance, fromHex("01 02 03 04 05"));
    EXPECT_EQ(list.entries[1].slot, 3);
    EXPECT_EQ(list.entries[1].name, "SegundoNom");  // a full field has no terminator
    EXPECT_EQ(list.entries[1].appearance, fromHex("0A 0B 0C 0D 0E"));

    // Three entries in the same 40 bytes would be 13 bytes each: refused,
    // the header bytes taken and the old entries gone.
    auto three = frame;
    // Byte 6 is the count and byte 4 the class limit. 40 / 3 gives 13, less than the 15 fixed
    // bytes of an entry.
    three[6] = 3;
    three[4] = 8;
    EXPECT_FALSE(readCharacterList(three, list));
    EXPECT_EQ(list.classLimit, 8);
    EXPECT_TRUE(list.entries.empty());

    // Bytes past count * entry size are ignored.
    auto trailing = frame;
    trailing.push_back(0x99);
    // With a count of 1 the entry spans all 41 bytes after the head, which leaves 26 for the
    // appearance. The declared length still says 47, so the size is taken from the bytes received.
    trailing[6] = 1;
    ASSERT_TRUE(readCharacterList(trailing, list));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].appearance.size(), 41u - 15u);
}

MasterLevel sampleLevel() {
    MasterLevel m;
    m.level = 12;
    m.values[0] = 955000000;
    m.values[1] = 1000000000;
    // Eight different bytes, so a swapped byte order or a value cut to 32 bits shows up on reading
    // back.
    m.values[2] = 0x1122334455667788ull;
    m.points = 7;
    m.levelLimit = 400;
    m.shownLevel = 401;
    m.flags = 7;
    return m;
}

TEST(QuadrosServidor, MasterLevelWrittenAndReadBack) {
    const auto frame = writeMasterLevel(sampleLevel());
    ASSERT_EQ(frame.size(), kMasterLevelFrameSize);
    // Hand-checked head and the first fields.
    EXPECT_EQ(test::toHex(std::vector<uint8_t>(frame.begin(), frame.begin() + 9)), "C2 00 32 F9 38 0C 00 00 00");
    // The flags follow 5 head bytes, the level (4), three 8-byte values (24) and three 4-byte
    // fields (12): 5 + 4 + 24 + 12 = 45. Four zero bytes then fill the frame up to 50.
    EXPECT_EQ(frame[45], 7);
    EXPECT_EQ(test::toHex(std::vector<uint8_t>(frame.end() - 4, frame.end())), "00 00 00 00");

    MasterLevel back;
    ASSERT_TRUE(readMasterLevel(frame, back));
    EXPECT_EQ(back.level, 12u);
    EXPECT_EQ(back.values[0], 955000000u);
    EXPECT_EQ(back.values[2], 0x1122334455667788ull);
    EXPECT_EQ(back.points, 7u);
    EXPECT_EQ(back.levelLimit, 400u);
    EXPECT_EQ(back.shownLevel, 401u);
    EXPECT_EQ(back.flags, 7);

    auto shortDeclared = frame;
    // Byte 2 is the low half of the declared length. All 50 bytes are still there, so this refusal
    // comes from the declared 49 alone.
    shortDeclared[2] = 49;
    EXPECT_FALSE(readMasterLevel(shortDeclared, back));
}

TEST(QuadrosServidor, MasterPointResult) {
    MasterPointResult r;
    // Wire order is result, node, extra, points. Node 300 does not fit in one byte, so a reader
    // that took too few bytes would fail here.
    ASSERT_TRUE(readMasterPointResult(test::extFrame(0x3B, Bytes().u8(1).u32(300).u8(9).u32(6)), r));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.node, 300u);
    EXPECT_EQ(r.extra, 9);
    EXPECT_EQ(r.points, 6u);
}

MasterNode node(uint32_t number, std::string name) {
    MasterNode n;
    n.number = number;
    n.tree = 1;
    n.position = 2;
    n.firstCost = 3;
    n.maxLevel = 20;
    // Numbers 0 and 1 both get 0; without the test, number 0 would wrap to the largest uint32_t.
    n.requiredNode = number > 1 ? number - 1 : 0;
    n.currentLevel = 4;
    n.effectByte1 = 5;
    n.effectByte2 = 6;
    n.effectValue1 = 70000;
    n.effectValue2 = 8;
    n.name = std::move(name);
    return n;
}

TEST(QuadrosServidor, MasterTreeWrittenAndReadBack) {
    // The names cover a plain text, an empty one and one with a two-byte character, whose length
    // counts bytes: 10 for the last name, not 9.
    const std::vector<MasterNode> nodes = {node(1, "Durabilidade dos itens"), node(2, ""), node(3, "SD m\xC3\xA1ximo")};
    const auto frame = writeMasterTree(4, nodes);
    // Hand-checked first entry: number, tree, position, cost, max level,
    // required node, current level, effect bytes, effect values, name length.
    EXPECT_EQ(test::toHex(std::vector<uint8_t>(frame.begin() + 3, frame.begin() + 8 + 27)),
              "F9 39 04 03 00 "
              "01 00 00 00 01 02 03 14 00 00 00 00 04 00 00 00 05 06 70 11 01 00 08 00 00 00 16");
    uint8_t key = 0;
    std::vector<MasterNode> back;
    ASSERT_TRUE(readMasterTree(frame, key, back));
    EXPECT_EQ(key, 4);
    EXPECT_EQ(back, nodes);
}

TEST(QuadrosServidor, MasterTreeCapsNodesAndCutsNames) {
    std::vector<MasterNode> nodes;
    // Uncapped, 700 entries of 27 + 70 bytes would need 67908 bytes with the head, more than a
    // two-byte length can declare. The caps bring that to 54008.
    for (uint32_t i = 0; i < 700; ++i) nodes.push_back(node(i, std::string(70, static_cast<char>('a' + i % 26))));
    const auto frame = writeMasterTree(0, nodes);
    // The count sits low byte first: 0x0258 = 600. The frame length checked below is high byte
    // first.
    EXPECT_EQ(frame[6], 0x58);
    EXPECT_EQ(frame[7], 0x02);
    // The name length is the last of an entry's 27 fixed bytes, hence offset 26 after the 8-byte
    // head; 0x3F is 63.
    EXPECT_EQ(frame[8 + 26], 0x3F);
    EXPECT_EQ(frame.size(), 8u + 600u * (27u + 63u));
    EXPECT_EQ((size_t{frame[1]} << 8) | frame[2], frame.size());

    uint8_t key = 9;
    std::vector<MasterNode> back;
    ASSERT_TRUE(readMasterTree(frame, key, back));
    ASSERT_EQ(back.size(), 600u);
    EXPECT_EQ(back[599].number, 599u);
    EXPECT_EQ(back[0].name, std::string(63, 'a'));
    EXPECT_EQ(back[599].name.size(), 63u);
}

TEST(QuadrosServidor, MasterTreeMissingNodesKeepsTheWholeOnes) {
    auto frame = writeMasterTree(1, {node(1, "um"), node(2, "dois")});
    frame[6] = 3;  // declares one more than it holds
    uint8_t key = 0;
    std::vector<MasterNode> back = {node(9, "velho")};
    EXPECT_FALSE(readMasterTree(frame, key, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "dois");

    // A name running past the end stops the list there.
    auto cut = writeMasterTree(1, {node(1, "um"), node(2, "dois")});
    // The length is declared anew after the cut, so the refusal comes from the second name, which
    // promises 4 bytes where 3 are left, and not from a wrong frame length.
    cut.pop_back();
    cut[1] = static_cast<uint8_t>(cut.size() >> 8);
    cut[2] = static_cast<uint8_t>(cut.size());
    EXPECT_FALSE(readMasterTree(cut, key, back));
    EXPECT_EQ(back.size(), 1u);

    // Any frame empties the list first, even one that is refused at once.
    EXPECT_FALSE(readMasterTree(fromHex("C1 04 F9 39"), key, back));
    EXPECT_TRUE(back.empty());
}

}  // namespace
}  // namespace ovira::proto
