/*
 * Checks the frame encoder and the stream decoder against each other, against hand-written bytes
 * and against a helper that enciphers as the server does. A frame to be sent is chained first and,
 * when asked, enciphered behind a serial; the decoder cuts the stream into packets and undoes the
 * cipher but leaves the chaining in place. Both sides count serials, so a test that feeds
 * enciphered frames must feed them in order, starting from a fresh decoder. The later tests break
 * the stream or the serial and check what survives: packets already decoded stay, buffered bytes
 * go.
 */
#include "net/frames.h"

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/test_keys.h"

namespace ovira {
namespace {

using test::fromHex;
using test::toHex;

// Gives a frame of payload + 3 bytes. The payload may not exceed 252, or buildC1 returns an empty
// frame. The bytes follow from the seed, so a shifted or lost byte shows up: seed 1 gives 01 0E
// 1B.
std::vector<uint8_t> c1Frame(uint8_t head, size_t payload, uint8_t seed) {
    std::vector<uint8_t> bytes(payload);
    for (size_t i = 0; i < payload; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return proto::buildC1(head, bytes, false).bytes;
}

// Gives a frame of payload + 4 bytes, as the length takes two. Seed 3 gives the payload 03 04 0D.
std::vector<uint8_t> c2Frame(uint8_t head, size_t payload, uint8_t seed) {
    std::vector<uint8_t> bytes(payload);
    for (size_t i = 0; i < payload; ++i) bytes[i] = static_cast<uint8_t>(seed ^ (i * 7));
    return proto::buildC2(head, bytes, false).bytes;
}

// Decoded packets are appended to out and earlier ones stay, so a test that counts packets per
// call has to clear it first.
FrameStatus feed(FrameDecoder& decoder, const std::vector<uint8_t>& bytes, std::vector<RxPacket>& out) {
    return decoder.decode(bytes.data(), bytes.size(), out);
}

class Codec : public ::testing::Test {
protected:
    // Codecs are given addresses of these keys. As a fixture member the ring outlives every codec
    // that is local to a test body, and each test gets its own.
    test::KeyRing ring = test::makeKeyRing(1);
};

TEST_F(Codec, EveryPayloadLengthRoundTrips) {
    // Client to server: encoder, then the server's decoder and the undoing
    // of the chain. Server to client: enciphered by the server, decoded by
    // the client's decoder.
    FrameEncoder encoder(&ring.client.encryption);
    FrameDecoder serverSide(&ring.server.decryption);
    FrameDecoder clientSide(&ring.client.decryption);
    // Serial expected in the next enciphered frame. Plain frames must not move it.
    uint8_t sent = 0;
    // Lengths start at 1 because the sub code check below reads the byte after the head.
    for (size_t length = 1; length <= 40; ++length) {
        for (bool encrypt : {false, true}) {
            for (bool wide : {false, true}) {
                const std::vector<uint8_t> frame = wide ? c2Frame(0xF9, length, static_cast<uint8_t>(length))
                                                        : c1Frame(0x26, length, static_cast<uint8_t>(length));
                const auto wire = encoder.encode(frame, encrypt);
                ASSERT_FALSE(wire.empty());
                EXPECT_EQ(wire[0], encrypt ? (wide ? 0xC4 : 0xC3) : frame[0]);

                std::vector<RxPacket> got;
                ASSERT_EQ(feed(serverSide, wire, got), FrameStatus::Ok) << length;
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0].type, wire[0]);
                EXPECT_TRUE(got[0].serialOk);
                // The decoder hands over the bytes still chained, so they equal the original only
                // after unchainFrame. It works in place, hence the copy.
                auto plain = got[0].bytes;
                test::unchainFrame(plain);
                EXPECT_EQ(plain, frame) << "length " << length << " encrypt " << encrypt << " wide " << wide;
                if (encrypt) {
                    EXPECT_EQ(got[0].serial, sent++);
                }

                got.clear();
                // Taking the serial from the decoder keeps the helper in step with it. This
                // direction carries no chaining, so the result is compared with the frame
                // directly.
                const auto down = encrypt ? test::serverEncipher(frame, clientSide.expected(), ring.server.encryption)
                                          : frame;
                ASSERT_EQ(feed(clientSide, down, got), FrameStatus::Ok);
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0].bytes, frame);
                EXPECT_EQ(got[0].headCode(), frame[wide ? 3 : 2]);
                EXPECT_EQ(got[0].subCode(), frame[wide ? 4 : 3]);
            }
        }
    }
    // 40 lengths times two header forms, enciphered once each.
    EXPECT_EQ(encoder.serial(), 80);
    EXPECT_EQ(serverSide.mismatches(), 0);
}

TEST_F(Codec, ChainIsPinnedByHand) {
    // byte[i] ^= table[i mod 32] ^ previous chained byte, from after the head.
    FrameEncoder encoder(&ring.client.encryption);
    // The first byte after the head mixes with the head itself: 03 ^ 18 ^ D2 = C9, then 7A ^ C9 ^
    // 39 = 8A. Byte 4 of the C2 frame also uses 39 (3A ^ F9 ^ 39 = FA), so i counts from the start
    // of the frame, not from the head.
    EXPECT_EQ(toHex(encoder.encode(fromHex("C1 05 18 03 7A"), false)), "C1 05 18 C9 8A");
    EXPECT_EQ(toHex(encoder.encode(fromHex("C2 00 06 F9 3A 01"), false)), "C2 00 06 F9 FA 7F");
    EXPECT_EQ(encoder.serial(), 0);
}

TEST_F(Codec, EncipheredFrameHoldsSerialAndChainedBytes) {
    FrameEncoder encoder(&ring.client.encryption);
    const auto wire = encoder.encode(fromHex("C1 05 18 03 7A"), true);
    // serial, head, two chained bytes: one block.
    ASSERT_EQ(wire.size(), 13u);
    // The length byte counts the whole wire frame: 2 header bytes and one 11-byte block, 13 in
    // all.
    EXPECT_EQ(toHex({wire.begin(), wire.begin() + 2}), "C3 0D");
    std::vector<uint8_t> plain;
    // Decryption starts behind the header and gives back the 4 bytes that went in, not a block
    // padded to 8.
    ASSERT_TRUE(ring.server.decryption.decrypt(wire.data() + 2, 11, plain));
    EXPECT_EQ(toHex(plain), "00 18 C9 8A");
}

TEST_F(Codec, ShortAndDisabledFramesPassUnchanged) {
    FrameEncoder encoder(&ring.client.encryption);
    // Nothing follows the head, so there is nothing to chain.
    EXPECT_EQ(toHex(encoder.encode(fromHex("C1 03 31"), false)), "C1 03 31");
    // Without a head code the frame is passed on as it is, even though enciphering was asked for,
    // and it takes no serial.
    EXPECT_EQ(toHex(encoder.encode(fromHex("C1 02"), true)), "C1 02");
    EXPECT_EQ(encoder.serial(), 0);
    // Disabling switches off the chaining as well as the cipher: the tail stays 03 7A instead of
    // becoming C9 8A.
    encoder.setEnabled(false);
    EXPECT_EQ(toHex(encoder.encode(fromHex("C1 05 18 03 7A"), true)), "C1 05 18 03 7A");
    EXPECT_EQ(encoder.serial(), 0);

    // With no key, a request to encipher gives an empty result rather than a frame in the clear.
    FrameEncoder keyless(nullptr);
    EXPECT_TRUE(keyless.encode(fromHex("C1 05 18 03 7A"), true).empty());
}

TEST_F(Codec, C3OrC4BySize) {
    struct Case {
        size_t frameSize;  // whole C1 frame; plain = serial + frame from its head code
        bool wide;
        uint8_t type;
        size_t wireLength;
    };
    // Each 8 plain bytes, or part of 8, become 11 on the wire. A C1 frame of 186 bytes has 185
    // plain bytes, so 24 blocks or 264 bytes; with a 2-byte header that is 266, too much for one
    // length byte, hence C4. The 255-byte frame needs 32 blocks: 352 + 3 = 355. The 4-byte C2
    // frame holds 2 plain bytes: one block, 11 + 3 = 14.
    const Case cases[] = {
        {185, false, 0xC3, 255},  // 184 plain bytes: 23 blocks, 253 bytes
        {186, false, 0xC4, 267},  // 185 plain bytes: 24 blocks
        {255, false, 0xC4, 355},
        {4, true, 0xC4, 14},      // any C2 frame
    };
    for (const Case& c : cases) {
        FrameEncoder encoder(&ring.client.encryption);
        const auto frame = c.wide ? c2Frame(0xF9, c.frameSize - 4, 1) : c1Frame(0x00, c.frameSize - 3, 1);
        ASSERT_EQ(frame.size(), c.frameSize);
        const auto wire = encoder.encode(frame, true);
        ASSERT_FALSE(wire.empty());
        EXPECT_EQ(wire[0], c.type) << c.frameSize;
        // C3 has one length byte, C4 has two with the high byte first.
        const size_t length = c.type == 0xC3 ? wire[1] : (size_t{wire[1]} << 8 | wire[2]);
        EXPECT_EQ(length, c.wireLength) << c.frameSize;
        EXPECT_EQ(wire.size(), c.wireLength);

        // The peer rebuilds a C4 as a C2 frame, whatever the frame was
        // before: the chained bytes from the head code on are what travel.
        FrameDecoder decoder(&ring.server.decryption);
        std::vector<RxPacket> got;
        ASSERT_EQ(feed(decoder, wire, got), FrameStatus::Ok);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].bytes[0], c.type == 0xC3 ? 0xC1 : 0xC2);
        auto chained = frame;
        chainFrame(chained);
        const std::vector<uint8_t> sentTail(chained.begin() + (c.wide ? 3 : 2), chained.end());
        // The head offset must come from the received packet, as its form can differ from the one
        // sent: the 186-byte C1 frame comes back as a C2 frame of 187 bytes.
        const std::vector<uint8_t> gotTail(got[0].bytes.begin() + static_cast<std::ptrdiff_t>(got[0].headOffset()),
                                           got[0].bytes.end());
        EXPECT_EQ(gotTail, sentTail) << c.frameSize;
    }
}

TEST_F(Codec, C4LengthNeverWraps) {
    FrameEncoder encoder(&ring.client.encryption);
    // A 47658-byte frame enciphers into 5957 blocks, 65530 bytes with the
    // header; one byte more needs a block the length cannot count.
    const auto fits = encoder.encode(c2Frame(0xF9, kMaxEncipheredFrame - 4, 3), true);
    ASSERT_EQ(fits.size(), 65530u);
    EXPECT_EQ(toHex({fits.begin(), fits.begin() + 3}), "C4 FF FA");
    // One byte more makes 47657 plain bytes, so 5958 blocks and 65541 bytes on the wire. The C2
    // frame itself is still valid, so the refusal comes from the encoder.
    EXPECT_TRUE(encoder.encode(c2Frame(0xF9, kMaxEncipheredFrame - 3, 3), true).empty());
    EXPECT_EQ(encoder.serial(), 1);  // the refused frame used no serial
}

TEST_F(Codec, SerialAdvancesOnlyForEncipheredPackets) {
    FrameEncoder encoder(&ring.client.encryption);
    FrameDecoder server(&ring.server.decryption);
    std::vector<RxPacket> got;
    const bool sequence[] = {true, false, true, false, false, true};
    for (bool encrypt : sequence) ASSERT_EQ(feed(server, encoder.encode(c1Frame(0x0E, 4, 9), encrypt), got), FrameStatus::Ok);
    ASSERT_EQ(got.size(), 6u);
    // Plain packets report serial 0 with serialOk set, so a 0 alone does not tell that a serial
    // was received. The enciphered ones count 0, 1, 2 across the gaps.
    const int serials[] = {0, 0, 1, 0, 0, 2};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i].serial, serials[i]) << i;
        EXPECT_TRUE(got[i].serialOk) << i;
    }
    EXPECT_EQ(encoder.serial(), 3);

    // The serial wraps after 255.
    for (int i = 3; i < 256; ++i) encoder.encode(c1Frame(0x0E, 1, 0), true);
    EXPECT_EQ(encoder.serial(), 0);
}

// A stream of every kind of frame, as the client receives it.
std::vector<uint8_t> mixedStream(const test::KeyRing& ring, size_t frames) {
    std::vector<uint8_t> stream;
    uint8_t serial = 0;
    for (size_t i = 0; i < frames; ++i) {
        std::vector<uint8_t> frame;
        switch (i % 4) {
            case 0: frame = c1Frame(static_cast<uint8_t>(i), i % 50 + 1, static_cast<uint8_t>(i)); break;
            case 1: frame = c2Frame(0xF3, i % 300, static_cast<uint8_t>(i)); break;
            case 2: frame = test::serverEncipher(c1Frame(0x26, i % 60 + 2, 5), serial++, ring.server.encryption); break;
            default: frame = test::serverEncipher(c2Frame(0xF9, i % 90, 7), serial++, ring.server.encryption); break;
        }
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

TEST_F(Codec, AnySplitOfTheStreamDecodesTheSame) {
    const auto stream = mixedStream(ring, 60);
    std::vector<RxPacket> whole;
    FrameDecoder once(&ring.client.decryption);
    ASSERT_EQ(feed(once, stream, whole), FrameStatus::Ok);
    ASSERT_EQ(whole.size(), 60u);
    EXPECT_EQ(once.buffered(), 0u);

    // Size 1 splits every header and cipher block, while 1000 completes many frames in one call.
    for (size_t chunk : {1, 2, 3, 7, 11, 64, 1000}) {
        // Each chunk size needs a new decoder, because the serials in the stream start at 0 again.
        FrameDecoder decoder(&ring.client.decryption);
        std::vector<RxPacket> got;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            ASSERT_EQ(decoder.decode(stream.data() + at, n, got), FrameStatus::Ok) << chunk;
        }
        ASSERT_EQ(got.size(), whole.size()) << chunk;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == whole[i]) << chunk << "/" << i;
        EXPECT_EQ(decoder.buffered(), 0u);
    }
}

TEST_F(Codec, AFrameArrivesWithItsLastByte) {
    const auto frame = fromHex("C1 06 F3 10 AA BB");
    FrameDecoder decoder(&ring.client.decryption);
    std::vector<RxPacket> got;
    // Feeds all bytes but the last, one at a time; none of them may release a packet early.
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        ASSERT_EQ(decoder.decode(&frame[i], 1, got), FrameStatus::Ok);
        EXPECT_TRUE(got.empty()) << i;
    }
    ASSERT_EQ(decoder.decode(&frame.back(), 1, got), FrameStatus::Ok);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, frame);

    got.clear();
    // Two frames of different header forms in one call give two packets.
    ASSERT_EQ(feed(decoder, fromHex("C1 03 31 C2 00 05 F3 01"), got), FrameStatus::Ok);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(Codec, ErrorsDropTheBufferAndKeepEarlierFrames) {
    const auto good = fromHex("C1 04 0D 01");
    auto badCheck = test::serverEncipher(fromHex("C1 04 26 00"), 0, ring.server.encryption);
    // Flipping one bit in the last block byte breaks the block's check. The serial is the expected
    // 0, so the error can only come from the cipher.
    badCheck.back() ^= 0x40;
    auto wrongSerial = test::serverEncipher(fromHex("C1 04 26 00"), 5, ring.server.encryption);
    struct Case {
        const char* name;
        std::vector<uint8_t> bad;
        FrameStatus status;
        bool keys = true;
    };
    // A length must cover at least the header and one more byte, so C1 and C3 frames with 2 and C2
    // frames with 3 are refused. The C4 case declares 13 bytes, which leaves a body of 10, and
    // blocks are 11 wide. A wrong type byte is reported at once, even when it stands alone.
    const Case cases[] = {
        {"type byte C5", fromHex("C5 04 00 00"), FrameStatus::HeaderError},
        {"type byte 00", fromHex("00"), FrameStatus::HeaderError},
        {"C1 length 2", fromHex("C1 02 00"), FrameStatus::SizeError},
        {"C2 length 3", fromHex("C2 00 03 00"), FrameStatus::SizeError},
        {"C3 length 2", fromHex("C3 02"), FrameStatus::SizeError},
        {"C4 body not whole blocks", fromHex("C4 00 0D 01 02 03 04 05 06 07 08 09 0A"), FrameStatus::DecryptError},
        {"C3 bad check byte", badCheck, FrameStatus::DecryptError},
        {"C3 without keys", test::serverEncipher(fromHex("C1 04 26 00"), 0, ring.server.encryption),
         FrameStatus::DecryptError, false},
        {"C3 serial 5, 0 expected", wrongSerial, FrameStatus::SerialError},
    };
    for (const Case& c : cases) {
        FrameDecoder decoder(c.keys ? &ring.client.decryption : nullptr);
        std::vector<RxPacket> got;
        // A good frame, the bad one and the start of another, in one call.
        std::vector<uint8_t> stream = good;
        stream.insert(stream.end(), c.bad.begin(), c.bad.end());
        // Two bytes of a further frame follow the bad one. If they were kept, the next good frame
        // would be read as their continuation.
        stream.insert(stream.end(), good.begin(), good.begin() + 2);
        EXPECT_EQ(feed(decoder, stream, got), c.status) << c.name;
        // An error is reported once and does not stick: a call with no bytes returns Ok and adds
        // no packet.
        EXPECT_STREQ(frameStatusName(feed(decoder, {}, got)), "ok");
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].bytes, good);
        EXPECT_EQ(decoder.buffered(), 0u) << c.name;

        // The decoder starts clean: the next frame decodes on its own.
        got.clear();
        EXPECT_EQ(feed(decoder, good, got), FrameStatus::Ok) << c.name;
        EXPECT_EQ(got.size(), 1u) << c.name;
    }
}

TEST_F(Codec, ErrorAfterBufferedBytesDropsThemToo) {
    FrameDecoder decoder(&ring.client.decryption);
    std::vector<RxPacket> got;
    // Three of five bytes arrive, so they wait in the buffer.
    ASSERT_EQ(feed(decoder, fromHex("C1 05 0D"), got), FrameStatus::Ok);
    EXPECT_EQ(decoder.buffered(), 3u);
    // 01 02 completes the waiting frame before C5 is looked at, so that packet is delivered and
    // only then the error is returned.
    EXPECT_EQ(feed(decoder, fromHex("01 02 C5"), got), FrameStatus::HeaderError);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(decoder.buffered(), 0u);
}

TEST_F(Codec, LenientSerialKeepsTheFrame) {
    FrameDecoder decoder(&ring.client.decryption);
    // Strict is the default, so only the lenient decoder has to be told.
    decoder.setStrict(false);
    std::vector<RxPacket> got;
    ASSERT_EQ(feed(decoder, test::serverEncipher(fromHex("C1 04 26 00"), 5, ring.server.encryption), got),
              FrameStatus::Ok);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].serialOk);
    EXPECT_EQ(got[0].serial, 5);
    EXPECT_EQ(got[0].type, 0xC3);
    EXPECT_EQ(toHex(got[0].bytes), "C1 04 26 00");
    // The count follows the received serial, 5 + 1, and not the old expectation of 0. A peer that
    // skipped ahead therefore matches again from its next frame.
    EXPECT_EQ(decoder.expected(), 6);
    EXPECT_EQ(decoder.mismatches(), 1);

    // Strict mode also moves on past the bad serial.
    FrameDecoder strict(&ring.client.decryption);
    got.clear();
    EXPECT_EQ(feed(strict, test::serverEncipher(fromHex("C1 04 26 00"), 5, ring.server.encryption), got),
              FrameStatus::SerialError);
    EXPECT_EQ(strict.expected(), 6);
    EXPECT_EQ(strict.mismatches(), 1);
    // The status differs from lenient mode, and the packet is withheld.
    EXPECT_TRUE(got.empty());
}

TEST(FrameStatusName, Names) {
    EXPECT_STREQ(frameStatusName(FrameStatus::Ok), "ok");
    EXPECT_STREQ(frameStatusName(FrameStatus::HeaderError), "header-error");
    EXPECT_STREQ(frameStatusName(FrameStatus::SizeError), "size-error");
    EXPECT_STREQ(frameStatusName(FrameStatus::DecryptError), "decrypt-error");
    EXPECT_STREQ(frameStatusName(FrameStatus::SerialError), "serial-error");
    // Numbers above and below the known statuses get a placeholder, so any int can be logged.
    EXPECT_STREQ(frameStatusName(7), "?");
    EXPECT_STREQ(frameStatusName(-1), "?");
}

TEST(RxPacketCodes, ShortFrames) {
    RxPacket p;
    p.bytes = fromHex("C1 02");
    // -1 cannot be mistaken for a code, since codes are bytes from 0 to 255.
    EXPECT_EQ(p.headCode(), -1);
    EXPECT_EQ(p.subCode(), -1);
    // Here the head is the last byte, so only the sub code is absent.
    p.bytes = fromHex("C2 00 04 F3");
    EXPECT_EQ(p.headCode(), 0xF3);
    EXPECT_EQ(p.subCode(), -1);
}

}  // namespace
}  // namespace ovira
