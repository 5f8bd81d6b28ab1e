// Outgoing packets: the packet value that builders return and the session
// sends, the generic C1/C2 and extension-frame builders, the field writers
// shared by every request, and the big-endian number and fixed-width text
// readers of received frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira {

// A byte range of a frame that holds a secret (a password, a PIN, a private
// id, a delete code). The trace writes such ranges as zero bytes, so a
// builder that writes a secret field marks it here once and no recorder
// needs to know the frame's layout.
struct SecretRange {
    size_t offset = 0;
    size_t length = 0;

    friend bool operator==(const SecretRange&, const SecretRange&) = default;
};

struct TxPacket {
    std::vector<uint8_t> bytes;  // the whole plain frame, header included
    bool encrypt = false;        // send as C3 (from C1) or C4 (from C2)
    std::vector<SecretRange> secrets;

    TxPacket() = default;
    explicit TxPacket(std::vector<uint8_t> frame, bool encipher = false)
        : bytes(std::move(frame)), encrypt(encipher) {}

    // A builder hands back an empty packet when the frame cannot be built
    // (a payload longer than the length field can count); nothing is sent.
    bool empty() const { return bytes.empty(); }

    // Marks bytes [offset, offset + length) as secret; ranges past the end
    // of the frame are clipped when the packet is written out.
    TxPacket& markSecret(size_t offset, size_t length);

    // The frame with every secret byte replaced by zero.
    std::vector<uint8_t> maskedBytes() const;

    // Overwrites the whole frame before emptying it: a request that carried
    // a secret leaves no copy of it behind in freed memory.
    void wipe();
};

// Overwrites size bytes with zero in a way the compiler keeps, for buffers
// that held a secret and are about to be freed or reused.
void wipeBytes(void* data, size_t size);
inline void wipeBytes(std::vector<uint8_t>& bytes) {
    wipeBytes(bytes.data(), bytes.size());
    bytes.clear();
}

// Where the head code sits in a plain frame: after the type and one length
// byte in a C1 frame, after two length bytes in a C2 frame.
inline constexpr size_t frameHeadOffset(uint8_t frameType) { return frameType == 0xC2 ? 3 : 2; }

// Largest payload (after type, length and head code) a C1 frame can count.
inline constexpr size_t kMaxC1Payload = 255 - 3;
// Largest payload of a C2 frame (after type, two length bytes and head code).
inline constexpr size_t kMaxC2Payload = 65535 - 4;

// Appends v least significant byte first.
void putU16(std::vector<uint8_t>& out, uint16_t v);
void putU32(std::vector<uint8_t>& out, uint32_t v);
void putU64(std::vector<uint8_t>& out, uint64_t v);

// A text field of exactly width bytes: the text's first bytes, zero padded;
// a text of width bytes or more fills the field with no terminator.
std::vector<uint8_t> fixedBytes(std::string_view text, size_t width);

// Numbers that some frames carry high byte first (a C2 frame's length, ids,
// counters, dates): the width (1..8) bytes at p, most significant first. The
// caller has checked that they are there.
inline uint64_t readBigEndian(const uint8_t* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
}
inline uint16_t readU16be(const uint8_t* p) { return static_cast<uint16_t>(readBigEndian(p, 2)); }
inline uint32_t readU32be(const uint8_t* p) { return static_cast<uint32_t>(readBigEndian(p, 4)); }

// The text of a zero-terminated field of width bytes at offset of a received
// frame, bytes as they are. Never reads past the frame: a field that starts
// at or after its end is an empty text.
std::string readFixedString(const std::vector<uint8_t>& frame, size_t offset, size_t width);
std::string readFixedString(const uint8_t* frame, size_t size, size_t offset, size_t width);

namespace proto {

// C1 length head payload. A payload longer than kMaxC1Payload cannot be
// counted by the length byte: the result is an empty packet, never a frame
// with a wrapped length.
TxPacket buildC1(uint8_t head, const std::vector<uint8_t>& payload, bool encrypt);
// C1 length head sub payload (the sub code counts as payload).
TxPacket buildC1Sub(uint8_t head, uint8_t sub, const std::vector<uint8_t>& payload, bool encrypt);
// C2 length-high length-low head payload; an empty packet past kMaxC2Payload.
TxPacket buildC2(uint8_t head, const std::vector<uint8_t>& payload, bool encrypt);

// Whether a payload of this size fits a C1 frame.
inline bool fitsC1(size_t payloadSize) { return payloadSize <= kMaxC1Payload; }

// C2 00 00 F9 sub: an extension frame ready for its fields.
std::vector<uint8_t> beginExtFrame(uint8_t sub);
// Writes the frame's size into bytes 1 and 2 (high byte first) and hands the
// same bytes back. A frame longer than 65535 bytes cannot be counted and
// comes back empty.
std::vector<uint8_t> finishC2Frame(std::vector<uint8_t>&& frame);

// True for the heads whose raw scripted frames go out enciphered.
bool isEncipheredHead(int head);

}  // namespace proto
}  // namespace ovira
