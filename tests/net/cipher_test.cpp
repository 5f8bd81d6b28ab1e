/*
 * Checks the block cipher and its key files against values worked out by hand and against
 * generated key pairs. The cipher turns up to 8 plain bytes into an 11-byte block, and a matched
 * pair of key sets, one for each direction, has to bring them back. The key file tests build
 * 54-byte images, parse them, then load whole folders, and refused input must leave existing keys
 * as they were. The hand-written pair at the top serves both the block tests and the key file
 * tests.
 */
#include "net/cipher.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/test_keys.h"
#include "support/temp_dir.h"

namespace ovira {
namespace {

using test::fromHex;
using test::toHex;

// A matched pair written out by hand: decryption keys are the inverses of
// the encryption keys modulo each modulus.
CipherKeySet handEncrypt() {
    CipherKeySet s;
    // Each modulus lies above 0xFFFF, so a 16-bit value survives the remainder, and below 2^18, so
    // every remainder packs into 18 bits.
    s.modulus = {0x1F3A7, 0x14C4B, 0x1A0E9, 0x1D2F3};
    s.key = {0x1237, 0x1234, 0x1234, 0x1235};
    s.xorKey = {0x3C5A, 0x91E7, 0x0F42, 0xB6D8};
    return s;
}

CipherKeySet handDecrypt() {
    CipherKeySet s = handEncrypt();
    // Modulus and xorKey stay shared with the encrypting set. For the first position, 0x1237 *
    // 0x62B0 = 117806032 = 921 * 0x1F3A7 + 1, which leaves the remainder 1 an inverse needs.
    s.key = {0x62B0, 0xA25E, 0x02C6, 0x1C5A};
    return s;
}

TEST(Cipher, HandComputedBlocks) {
    // Worked out on paper from the block rules: the first value is 0x1ED1D,
    // so its bits 16 and 17 differ and a swapped order shows.
    struct Case {
        const char* plain;
        int count;
        const char* enciphered;
    };
    // Four 18-bit values fill 9 bytes, then come the count byte and the check byte. In the second
    // row the check is F8 ^ 10 ^ 20 ^ 30 ^ 40 ^ 50 = E8, and the count reads back as D0 ^ E8 ^ 3D
    // = 5.
    const Case cases[] = {
        {"01 23 45 67 89 AB CD EF", 8, "1D ED 5E 28 0D 7B B1 71 B0 CD F8"},
        {"10 20 30 40 50 00 00 00", 5, "F3 F1 31 86 4D 3B 22 DF EC D0 E8"},
    };
    const CipherKeySet enc = handEncrypt();
    const CipherKeySet dec = handDecrypt();
    for (const Case& c : cases) {
        const auto plain = fromHex(c.plain);
        uint8_t out[11];
        enc.encryptBlock(plain.data(), c.count, out);
        EXPECT_EQ(toHex(std::vector<uint8_t>(out, out + 11)), c.enciphered);

        const auto block = fromHex(c.enciphered);
        // All 8 bytes are written even for a count of 5, so the buffer must have full size; the
        // real length comes back separately through count.
        uint8_t back[8];
        int count = 0;
        ASSERT_TRUE(dec.decryptBlock(block.data(), back, &count));
        EXPECT_EQ(toHex(std::vector<uint8_t>(back, back + 8)), c.plain);
        EXPECT_EQ(count, c.count);
    }
}

TEST(Cipher, WholeBodies) {
    const auto keys = test::makeMatchedKeys(7);
    const auto plain = fromHex("00 11 22 33 44 55 66 77 88 99 AA BB");
    const auto body = keys.encrypt.encrypt(plain);
    // 12 bytes split into blocks of 8 and 4, and a short block still takes 11 bytes.
    ASSERT_EQ(body.size(), 22u);
    EXPECT_EQ(body[20] ^ body[21] ^ 0x3D, 4);  // count of the second block

    std::vector<uint8_t> back;
    ASSERT_TRUE(keys.decrypt.decrypt(body, back));
    EXPECT_EQ(back, plain);

    std::vector<uint8_t> sink;
    EXPECT_FALSE(keys.decrypt.decrypt(body.data(), 21, sink));  // not whole blocks
    auto badCheck = body;
    // The flipped bit also changes the decoded count from 4 to 5, which is still in range, so the
    // refusal rests on the check byte.
    badCheck[21] ^= 0x01;
    EXPECT_FALSE(keys.decrypt.decrypt(badCheck, sink));
    auto badCount = body;
    // Solves the count rule for its byte and leaves the check byte intact, so only the count is
    // wrong: 9 is more than a block holds.
    badCount[20] = static_cast<uint8_t>(badCount[21] ^ 9 ^ 0x3D);  // count 9
    EXPECT_FALSE(keys.decrypt.decrypt(badCount, sink));

    // A count of 0 is accepted and gives nothing.
    uint8_t block[11];
    const uint8_t zeros[8] = {};
    keys.encrypt.encryptBlock(zeros, 0, block);
    // The 12 bytes recovered earlier are still in here; without clearing them the emptiness check
    // would say nothing about this call.
    back.clear();
    EXPECT_TRUE(keys.decrypt.decrypt(block, 11, back));
    EXPECT_TRUE(back.empty());
}

TEST(Cipher, GeneratedPairsRoundTripEveryBlock) {
    for (uint32_t seed = 0; seed < 20; ++seed) {
        const auto keys = test::makeMatchedKeys(seed);
        for (int v = 0; v < 64; ++v) {
            uint8_t plain[8];
            // The cast keeps the low 8 bits. With seed 0, v = 3 and i = 2 the sum is 111 + 22 +
            // 502 = 635, stored as 123.
            for (int i = 0; i < 8; ++i) plain[i] = static_cast<uint8_t>(v * 37 + i * (seed + 11) + (v & i) * 251);
            uint8_t block[11];
            keys.encrypt.encryptBlock(plain, 8, block);
            uint8_t back[8];
            ASSERT_TRUE(keys.decrypt.decryptBlock(block, back));
            ASSERT_EQ(std::vector<uint8_t>(back, back + 8), std::vector<uint8_t>(plain, plain + 8)) << seed << "/" << v;
        }
    }
}

TEST(Cipher, NeverLoadedKeysDoNotDivideByZero) {
    // A default set has zero moduli, and a remainder by zero is undefined in C++, so both
    // directions must get by without it.
    CipherKeySet empty;
    EXPECT_FALSE(empty.usable());
    // Every key of 0 turns each value to 0, so only the check bytes remain:
    // check = F8 ^ 01 ^ 02 ^ 03 = F8, and the count byte F8 ^ 03 ^ 3D = C6.
    const auto body = empty.encrypt(fromHex("01 02 03"));
    EXPECT_EQ(test::toHex(body), "00 00 00 00 00 00 00 00 00 C6 F8");
    // Back through the same empty set the block is well formed (the check
    // byte of eight zeros is F8 again) but holds zeros: nothing of the
    // plain text survives keys that were never loaded.
    std::vector<uint8_t> out;
    // The count byte still decodes, C6 ^ F8 ^ 3D = 3, which is why three zeros come out and not
    // eight.
    EXPECT_TRUE(empty.decrypt(body, out));
    EXPECT_EQ(test::toHex(out), "00 00 00");
}

TEST(KeyFile, HandWrittenFileParses) {
    // Every stored value is the key value XOR its position's mask.
    test::Bytes file;
    file.u16(0x1112).u32(54);
    const CipherKeySet want = handEncrypt();
    // The masks go by position and start over for each group of four. The first modulus is stored
    // as 0x1F3A7 ^ 0x7C3A91E5 = 0x7C3B6242, low byte first.
    const uint32_t masks[4] = {0x7C3A91E5, 0x1D6B40F2, 0xA58E27C9, 0x3F04D86B};
    for (int i = 0; i < 4; ++i) file.u32(want.modulus[i] ^ masks[i]);
    for (int i = 0; i < 4; ++i) file.u32(want.key[i] ^ masks[i]);
    for (int i = 0; i < 4; ++i) file.u32(want.xorKey[i] ^ masks[i]);
    ASSERT_EQ(file.size(), 54u);

    CipherKeySet got;
    std::string error;
    ASSERT_TRUE(parseKeyFile(file.data(), got, &error)) << error;
    EXPECT_EQ(got, want);
    // Ties the helper to the hand-written layout, since the tests below build their files with it.
    EXPECT_EQ(test::keyFileBytes(want), file.data());
}

TEST(KeyFile, Refusals) {
    const std::vector<uint8_t> good = test::keyFileBytes(handEncrypt());
    // Patches one little-endian field in a copy of the good file. Offset 2 is the size, and the
    // moduli start at 6, so offset 14 is modulus[2]. The value is written as given, so key values
    // must be masked by the caller.
    auto withU32 = [&good](size_t offset, uint32_t stored) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(stored >> (8 * i));
        return bytes;
    };
    const uint32_t mask0 = 0x7C3A91E5;
    const uint32_t mask2 = 0xA58E27C9;
    auto header = good;
    header[0] = 0x13;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"53 bytes", {good.begin(), good.end() - 1}, "key file must be 54 bytes, got 53"},
        {"55 bytes", [&] { auto b = good; b.push_back(0); return b; }(), "key file must be 54 bytes, got 55"},
        {"empty", {}, "key file must be 54 bytes, got 0"},
        {"header 0x1113", header, "bad key file header"},
        {"size field 55", withU32(2, 55), "bad key file header"},
        {"modulus 0", withU32(6, 0 ^ mask0), "bad key file modulus"},
        {"modulus above 18 bits", withU32(14, 0x40001 ^ mask2), "bad key file modulus"},
    };
    for (const Case& c : cases) {
        // Starts from a filled set, so a parser that wrote fields before refusing would be
        // noticed.
        CipherKeySet set = handDecrypt();
        std::string error;
        EXPECT_FALSE(parseKeyFile(c.bytes, set, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(set, handDecrypt()) << c.name << ": refused file changed the set";
    }
    CipherKeySet set;
    // The largest remainder for this modulus is 0x3FFFF, which just fits 18 bits.
    EXPECT_TRUE(parseKeyFile(withU32(14, 0x40000 ^ mask2), set));  // 2^18 itself still packs
}

TEST(KeyFile, LoadFromFolder) {
    const auto ring = test::makeKeyRing(3);
    test::TempDir dir;
    test::writeKeyFiles(dir, ring.client, "keys");
    const std::string folder = (dir.path() / "keys").string();

    CipherKeys keys;
    std::string error;
    ASSERT_TRUE(keys.load(folder, &error)) << error;
    EXPECT_EQ(keys.encryption, ring.client.encryption);
    EXPECT_EQ(keys.decryption, ring.client.decryption);

    auto zeroModulus = test::keyFileBytes(ring.client.decryption);
    const uint32_t mask1 = 0x1D6B40F2;
    // Offset 10 holds modulus[1], and storing the bare mask there makes it decode to 0.
    for (int i = 0; i < 4; ++i) zeroModulus[10 + i] = static_cast<uint8_t>(mask1 >> (8 * i));
    struct Case {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;  // empty: the file is missing
        const char* error;           // empty: "cannot read <folder>/<file>"
    };
    // The zero-filled files have a bad header as well, yet the size error is expected, so the
    // length has to be checked first.
    const Case cases[] = {
        {"no Enc1", "Enc1.dat", {}, ""},
        {"no Dec2", "Dec2.dat", {}, ""},
        {"short Enc1", "Enc1.dat", std::vector<uint8_t>(53, 0), "Enc1: key file must be 54 bytes, got 53"},
        {"large Dec2", "Dec2.dat", std::vector<uint8_t>(10000, 0), "Dec2: key file must be 54 bytes, got 10000"},
        {"zero modulus Dec2", "Dec2.dat", zeroModulus, "Dec2: bad key file modulus"},
    };
    for (const Case& c : cases) {
        test::TempDir other;
        test::writeKeyFiles(other, ring.client);
        // Each folder starts complete and gets one file removed or replaced, so the error must
        // name that file.
        if (c.bytes.empty()) std::filesystem::remove(other.path() / c.file);
        else other.write(c.file, c.bytes);
        const std::string otherFolder = other.path().string();
        const std::string expected = *c.error ? std::string(c.error) : "cannot read " + otherFolder + "/" + c.file;

        // Begins with loaded keys, so a failed load that cleared them would fail the comparisons
        // below.
        CipherKeys loaded = keys;
        std::string why;
        EXPECT_FALSE(loaded.load(otherFolder, &why)) << c.name;
        EXPECT_EQ(why, expected) << c.name;
        EXPECT_EQ(loaded.encryption, keys.encryption) << c.name;
        EXPECT_EQ(loaded.decryption, keys.decryption) << c.name;
    }
}

}  // namespace
}  // namespace ovira
