/*
 * Checks the builders that turn a payload into a framed packet, and the helpers that write and
 * read fields inside one. The header length counts the whole frame, and a frame too long for it
 * comes back empty instead of with a wrapped length, so callers have to test for empty. Field
 * writers put the low byte first, while the frame length and the big-endian readers put the high
 * byte first. The last tests cover which heads are enciphered and how secret bytes are hidden.
 */
#include "net/pacote.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace ovira {
namespace {

using test::fromHex;
using test::toHex;

TEST(Packet, GenericBuilders) {
    struct Case {
        const char* name;
        TxPacket packet;
        const char* hex;
        bool encrypt;
    };
    // The encrypt argument only sets a flag for later; the bytes built here stay plain. A sub code
    // is counted like a payload byte, so 3F 03 with no payload has length 4.
    const Case cases[] = {
        {"empty C1", proto::buildC1(0x31, {}, false), "C1 03 31", false},
        {"C1 with payload", proto::buildC1(0x18, {0x03, 0x7A}, false), "C1 05 18 03 7A", false},
        {"C1 with sub code", proto::buildC1Sub(0x3F, 0x03, {}, true), "C1 04 3F 03", true},
        {"empty C2", proto::buildC2(0xF9, {}, false), "C2 00 04 F9", false},
        {"C2 with payload", proto::buildC2(0xF9, {0x3A, 0x01, 0x02}, true), "C2 00 07 F9 3A 01 02", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHex(c.packet.bytes), c.hex) << c.name;
        EXPECT_EQ(c.packet.encrypt, c.encrypt) << c.name;
        EXPECT_TRUE(c.packet.secrets.empty()) << c.name;
    }
}

TEST(Packet, C1LengthNeverWraps) {
    // 252 payload bytes are the most a length byte can count.
    const TxPacket full = proto::buildC1(0x00, std::vector<uint8_t>(252, 0x41), false);
    ASSERT_EQ(full.bytes.size(), 255u);
    EXPECT_EQ(full.bytes[1], 0xFF);

    // 253 + 3 is 256, which would wrap to a length of 0.
    EXPECT_TRUE(proto::buildC1(0x00, std::vector<uint8_t>(253, 0x41), false).empty());
    EXPECT_TRUE(proto::buildC1(0x00, std::vector<uint8_t>(300, 0x41), true).empty());
    // The sub code takes one byte, so the payload limit falls to 251.
    EXPECT_TRUE(proto::buildC1Sub(0x3F, 0x01, std::vector<uint8_t>(252, 0), true).empty());
    EXPECT_EQ(proto::buildC1Sub(0x3F, 0x01, std::vector<uint8_t>(251, 0), true).bytes.size(), 255u);

    const TxPacket big = proto::buildC2(0xF9, std::vector<uint8_t>(296, 0), false);
    EXPECT_EQ(toHex({big.bytes.begin(), big.bytes.begin() + 3}), "C2 01 2C");
    // Two length bytes count up to 65535, so with the 4-byte header 65531 payload bytes are the
    // most; one more would wrap to 0.
    EXPECT_TRUE(proto::buildC2(0xF9, std::vector<uint8_t>(65532, 0), false).empty());
    EXPECT_EQ(proto::buildC2(0xF9, std::vector<uint8_t>(65531, 0), false).bytes.size(), 65535u);
}

TEST(Packet, ExtensionFrames) {
    // The length stays 00 00 until finishC2Frame fills it in from the final size, so a frame must
    // be finished after its last byte is added.
    EXPECT_EQ(toHex(proto::beginExtFrame(0x3C)), "C2 00 00 F9 3C");
    EXPECT_EQ(toHex(proto::finishC2Frame(proto::beginExtFrame(0x3C))), "C2 00 05 F9 3C");

    std::vector<uint8_t> frame = proto::beginExtFrame(0x3A);
    // Growing the vector keeps the five bytes already there and stands in for appended fields. 300
    // is 01 2C.
    frame.resize(300, 0x11);
    const auto finished = proto::finishC2Frame(std::move(frame));
    ASSERT_EQ(finished.size(), 300u);
    EXPECT_EQ(finished[1], 0x01);
    EXPECT_EQ(finished[2], 0x2C);

    std::vector<uint8_t> huge = proto::beginExtFrame(0x3A);
    // 70000 would wrap to 4464, a length that looks valid.
    huge.resize(70000, 0);
    EXPECT_TRUE(proto::finishC2Frame(std::move(huge)).empty());
}

TEST(Packet, FieldWriters) {
    std::vector<uint8_t> out;
    putU16(out, 0x1234);
    putU32(out, 0xA1B2C3D4);
    putU64(out, 0x0102030405060708ull);
    EXPECT_EQ(toHex(out), "34 12 D4 C3 B2 A1 08 07 06 05 04 03 02 01");

    EXPECT_EQ(fixedBytes("", 10), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(toHex(fixedBytes("abc", 5)), "61 62 63 00 00");
    // A text that fills the field has no closing zero, so a reader must also stop at the width.
    const auto cut = fixedBytes("abcdefghijkl", 10);
    EXPECT_EQ(toHex(cut), "61 62 63 64 65 66 67 68 69 6A");
}

TEST(Packet, BigEndianNumbersReadHighByteFirst) {
    const std::vector<uint8_t> bytes = fromHex("C2 01 0A 80 FF 00 12 34 56 78 9A BC");
    EXPECT_EQ(readU16be(bytes.data() + 1), 0x010Au);  // a C2 frame's length
    EXPECT_EQ(readU16be(bytes.data() + 3), 0x80FFu);
    EXPECT_EQ(readU32be(bytes.data() + 5), 0x00123456u);
    // Eight bytes from offset 4 end exactly at the last byte of the vector, and the leading FF
    // uses the top bits of the result.
    EXPECT_EQ(readBigEndian(bytes.data() + 4, 8), 0xFF00123456789ABCull);
    EXPECT_EQ(readBigEndian(bytes.data() + 2, 1), 0x0Au);
}

TEST(Packet, ReadFixedStringStaysInsideTheFrame) {
    const std::vector<uint8_t> frame = fromHex("C1 0B 00 41 42 00 43 44 45 46 47");
    struct Case {
        size_t offset;
        size_t width;
        const char* text;
    };
    // The frame has 11 bytes. 6 + SIZE_MAX wraps to 5, which would pass a plain check against that
    // size, so the width has to be compared with what is left after the offset.
    const Case cases[] = {
        {3, 10, "AB"},               // stops at the zero byte
        {6, 3, "CDE"},               // stops at the width
        {6, 100, "CDEFG"},           // reaches past the end: up to the end
        {10, 5, "G"},                // last byte
        {11, 5, ""},                 // starts at the end
        {200, 5, ""},                // starts past the end
        {6, SIZE_MAX, "CDEFG"},      // a width that would wrap offset + width
        {SIZE_MAX, SIZE_MAX, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(readFixedString(frame, c.offset, c.width), c.text) << c.offset << "/" << c.width;
    // A null pointer with size 0 gives an empty string.
    EXPECT_EQ(readFixedString(nullptr, 0, 0, 4), "");
}

TEST(Packet, EncipheredHeadTable) {
    int count = 0;
    // The range goes well beyond a byte on both sides, so the count also catches heads that match
    // only after being cut to 8 bits. A change to the table has to change the 33.
    for (int head = -300; head < 600; ++head) count += proto::isEncipheredHead(head) ? 1 : 0;
    EXPECT_EQ(count, 33);
    for (int head : {0x0E, 0x3F, 0xC5, 0xF1}) EXPECT_TRUE(proto::isEncipheredHead(head)) << head;
    // 0x10E and -0xF2 both have the low byte 0E, which is an enciphered head, yet they must be
    // refused.
    for (int head : {0x02, 0xF3, 0xF4, 0x00, 0x10E, -0xF2}) EXPECT_FALSE(proto::isEncipheredHead(head)) << head;
    EXPECT_TRUE(proto::isEncipheredHead(0x26));
}

TEST(Packet, SecretRangesAreMaskedInACopyOnly) {
    TxPacket packet(fromHex("C1 0A F1 01 70 61 73 73 77 64"), true);
    // The first range covers bytes 4 to 9. The others overlap it, run past the end, start past the
    // end or have no length; none of them may touch other bytes or go outside the frame.
    packet.markSecret(4, 6).markSecret(9, 50).markSecret(40, 2).markSecret(2, 0);
    EXPECT_EQ(packet.secrets.size(), 3u);
    EXPECT_EQ(toHex(packet.maskedBytes()), "C1 0A F1 01 00 00 00 00 00 00");
    // The packet keeps its real bytes for sending; only the returned copy has zeros.
    EXPECT_EQ(toHex(packet.bytes), "C1 0A F1 01 70 61 73 73 77 64");
}

}  // namespace
}  // namespace ovira
