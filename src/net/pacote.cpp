/*
 * Builds outgoing C1/C2 frames, reads and writes their fields, and tracks which bytes of a packet
 * are secret. Builders check the payload size first and return an empty packet when the length
 * field could not count it. Extension frames go through two steps instead: beginExtFrame, then the
 * fields, then finishC2Frame to fill in the length.
 */
#include "net/pacote.h"

#include <algorithm>
#include <array>

namespace ovira {

// The offset counts from the start of the frame, header included, not from the payload.
TxPacket& TxPacket::markSecret(size_t offset, size_t length) {
    if (length > 0) secrets.push_back({offset, length});
    return *this;
}

std::vector<uint8_t> TxPacket::maskedBytes() const {
    std::vector<uint8_t> out = bytes;
    for (const SecretRange& r : secrets) {
        if (r.offset >= out.size()) continue;
        // Clips by subtracting, so a huge length cannot overflow the sum. In a 10-byte frame,
        // offset 8 with length 10 masks bytes 8 and 9.
        const size_t end = r.offset + std::min(r.length, out.size() - r.offset);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(r.offset),
                  out.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
    }
    return out;
}

// Clears bytes but keeps the secrets list, so the packet then counts as empty().
void TxPacket::wipe() { wipeBytes(bytes); }

void wipeBytes(void* data, size_t size) {
    // Writes through volatile must be carried out; plain writes to memory about to be freed could
    // be optimised away.
    volatile auto* p = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    // Shifting fixes the byte order whatever the host's: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> fixedBytes(std::string_view text, size_t width) {
    std::vector<uint8_t> out(width, 0);
    std::copy_n(text.begin(), std::min(width, text.size()), out.begin());
    return out;
}

std::string readFixedString(const uint8_t* frame, size_t size, size_t offset, size_t width) {
    std::string out;
    if (frame == nullptr || offset >= size) return out;
    // offset < size here, so size - offset cannot wrap; a huge width is
    // clamped to the frame's end instead of being added to the offset.
    const size_t end = offset + std::min(width, size - offset);
    for (size_t i = offset; i < end && frame[i] != 0; ++i) out.push_back(static_cast<char>(frame[i]));
    return out;
}

std::string readFixedString(const std::vector<uint8_t>& frame, size_t offset, size_t width) {
    return readFixedString(frame.data(), frame.size(), offset, width);
}

namespace proto {

TxPacket buildC1(uint8_t head, const std::vector<uint8_t>& payload, bool encrypt) {
    if (!fitsC1(payload.size())) return TxPacket({}, encrypt);
    std::vector<uint8_t> frame;
    frame.reserve(3 + payload.size());
    frame.push_back(0xC1);
    frame.push_back(static_cast<uint8_t>(3 + payload.size()));
    frame.push_back(head);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return TxPacket(std::move(frame), encrypt);
}

TxPacket buildC1Sub(uint8_t head, uint8_t sub, const std::vector<uint8_t>& payload, bool encrypt) {
    // The sub code takes one byte of the payload limit, leaving 251: 4 + 251 is exactly 255.
    if (!fitsC1(payload.size() + 1)) return TxPacket({}, encrypt);
    std::vector<uint8_t> frame;
    frame.reserve(4 + payload.size());
    frame.push_back(0xC1);
    frame.push_back(static_cast<uint8_t>(4 + payload.size()));
    frame.push_back(head);
    frame.push_back(sub);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return TxPacket(std::move(frame), encrypt);
}

TxPacket buildC2(uint8_t head, const std::vector<uint8_t>& payload, bool encrypt) {
    if (payload.size() > kMaxC2Payload) return TxPacket({}, encrypt);
    // The size counts the four header bytes. A payload of 296 gives 300, written as 01 2C.
    const size_t size = 4 + payload.size();
    std::vector<uint8_t> frame;
    frame.reserve(size);
    frame.push_back(0xC2);
    frame.push_back(static_cast<uint8_t>(size >> 8));
    frame.push_back(static_cast<uint8_t>(size & 0xFF));
    frame.push_back(head);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return TxPacket(std::move(frame), encrypt);
}

std::vector<uint8_t> beginExtFrame(uint8_t sub) {
    // The two zero bytes hold the place of the length until finishC2Frame runs, which must come
    // after the last field is appended.
    return {0xC2, 0x00, 0x00, 0xF9, sub};
}

std::vector<uint8_t> finishC2Frame(std::vector<uint8_t>&& frame) {
    if (frame.size() > 0xFFFF) {
        frame.clear();
        return std::move(frame);
    }
    // A frame too short to hold the length bytes comes back unchanged.
    if (frame.size() >= 3) {
        frame[1] = static_cast<uint8_t>(frame.size() >> 8);
        frame[2] = static_cast<uint8_t>(frame.size() & 0xFF);
    }
    return std::move(frame);
}

bool isEncipheredHead(int head) {
    // The array size must match the list: a larger one would be padded with zeros and make head
    // 0x00 count as enciphered.
    static constexpr std::array<uint8_t, 33> kHeads = {
        0x0E, 0x19, 0x1C, 0x1D, 0x1E, 0x22, 0x23, 0x24, 0x26, 0x30, 0x32,
        0x33, 0x34, 0x36, 0x3C, 0x3D, 0x3F, 0x40, 0x41, 0x72, 0x73, 0x83,
        0x86, 0x99, 0xA0, 0xA2, 0xAA, 0xAB, 0xAC, 0xB0, 0xB1, 0xC5, 0xF1,
    };
    // Checked before the narrowing cast, which would otherwise turn 270 into 0x0E and find it in
    // the list.
    if (head < 0 || head > 255) return false;
    return std::find(kHeads.begin(), kHeads.end(), static_cast<uint8_t>(head)) != kHeads.end();
}

}  // namespace proto
}  // namespace ovira
