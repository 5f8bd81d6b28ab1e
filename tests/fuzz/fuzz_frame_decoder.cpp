// Frame decoder under random byte streams and random splits of them.
//
// Byte 0 of the input picks the run:
//   even: the rest is a received stream; decoding it in one call and in
//         random pieces must give the same frames and the same first error,
//         and an error must leave nothing buffered.
//   odd:  the rest is a list of frames to send; what the encoder makes of
//         them must decode, piece by piece, back into the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/frames.h"
#include "support/test_keys.h"

namespace {

using ovira::CipherKeySet;
using ovira::FrameDecoder;
using ovira::FrameEncoder;
using ovira::FrameStatus;
using ovira::RxPacket;

// A matched pair: the decryption keys invert the encryption keys.
CipherKeySet encryptKeys() {
    CipherKeySet s;
    s.modulus = {0x1F3A7, 0x14C4B, 0x1A0E9, 0x1D2F3};
    s.key = {0x1237, 0x1234, 0x1234, 0x1235};
    s.xorKey = {0x3C5A, 0x91E7, 0x0F42, 0xB6D8};
    return s;
}

CipherKeySet decryptKeys() {
    CipherKeySet s = encryptKeys();
    s.key = {0x62B0, 0xA25E, 0x02C6, 0x1C5A};
    return s;
}

void check(bool ok) {
    if (!ok) std::abort();
}

struct Splitter {
    uint32_t state;
    size_t next(size_t left) {
        state = state * 1103515245u + 12345u;
        const size_t n = 1 + (state >> 16) % 97;
        return n < left ? n : left;
    }
};

// Decodes in pieces up to the first error; returns that error or Ok.
FrameStatus decodeInPieces(FrameDecoder& decoder, const uint8_t* data, size_t size, uint32_t seed,
                           std::vector<RxPacket>& out) {
    Splitter split{seed};
    for (size_t at = 0; at < size;) {
        const size_t n = split.next(size - at);
        const FrameStatus status = decoder.decode(data + at, n, out);
        if (status != FrameStatus::Ok) {
            check(decoder.buffered() == 0);
            return status;
        }
        at += n;
    }
    return FrameStatus::Ok;
}

void streamRun(const uint8_t* data, size_t size, bool strict, const CipherKeySet& keys) {
    FrameDecoder whole(&keys);
    whole.setStrict(strict);
    std::vector<RxPacket> a;
    const FrameStatus sa = whole.decode(data, size, a);
    if (sa != FrameStatus::Ok) check(whole.buffered() == 0);

    FrameDecoder pieces(&keys);
    pieces.setStrict(strict);
    std::vector<RxPacket> b;
    const FrameStatus sb = decodeInPieces(pieces, data, size, static_cast<uint32_t>(size), b);
    check(sa == sb);
    check(a == b);
    for (const RxPacket& p : a) {
        check(p.bytes.size() >= 2);
        check(p.bytes[0] == 0xC1 || p.bytes[0] == 0xC2);
        const size_t length = p.bytes[0] == 0xC1 ? p.bytes[1] : (size_t{p.bytes[1]} << 8 | p.bytes[2]);
        check(length == p.bytes.size());
    }
}

void roundTripRun(const uint8_t* data, size_t size, const CipherKeySet& enc, const CipherKeySet& dec) {
    // Each frame: a control byte (bit 0 encipher, bit 1 C2), a length byte,
    // then that many payload bytes (as many as are left).
    FrameEncoder encoder(&enc);
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> wire;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t control = data[at];
        size_t n = data[at + 1];
        at += 2;
        const bool wide = control & 2;
        const bool encrypt = control & 1;
        // An enciphered C1 longer than this goes out as C4 and comes back as
        // C2; the codec tests cover that, here the frames stay comparable.
        if (!wide && encrypt && n > 182) n = 182;
        if (n > size - at) n = size - at;
        std::vector<uint8_t> payload(data + at, data + at + n);
        at += n;
        ovira::TxPacket packet = wide ? ovira::proto::buildC2(control, payload, encrypt)
                                      : ovira::proto::buildC1(control, payload, encrypt);
        if (packet.empty()) continue;
        const auto bytes = encoder.encode(packet);
        check(!bytes.empty());
        check(bytes[0] != 0xC4 || wide);
        frames.push_back(packet.bytes);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    FrameDecoder decoder(&dec);
    std::vector<RxPacket> got;
    check(decodeInPieces(decoder, wire.data(), wire.size(), static_cast<uint32_t>(size) * 7u, got) == FrameStatus::Ok);
    check(decoder.buffered() == 0);
    check(got.size() == frames.size());
    for (size_t i = 0; i < got.size(); ++i) {
        check(got[i].serialOk);
        auto plain = got[i].bytes;
        ovira::test::unchainFrame(plain);
        check(plain == frames[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CipherKeySet enc = encryptKeys();
    static const CipherKeySet dec = decryptKeys();
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    if (mode & 1) roundTripRun(data + 1, size - 1, enc, dec);
    else streamRun(data + 1, size - 1, (mode & 2) != 0, dec);
    return 0;
}
