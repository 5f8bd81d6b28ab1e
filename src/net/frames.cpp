/*
 * Turns plain C1/C2 frames into wire bytes and received bytes back into plain frames. On the way
 * out a frame is XOR-chained, then, if it is to be enciphered, given a serial byte, encrypted and
 * wrapped as C3 or C4. On the way in, decode buffers partial input while walk cuts out whole
 * frames, decrypts C3/C4 and rebuilds their plain headers. Both directions keep a serial counter
 * that only enciphered frames advance, so one encoder or decoder must see the frames of its stream
 * in order.
 */
#include "net/frames.h"

#include <algorithm>

#include "data/classic_keys.h"
#include "data/saturate.h"
#include "net/pacote.h"

namespace ovira {

// The cases follow the numeric values of FrameStatus, so a new status needs its number here too.
// Taking an int lets a value outside the enum give "?".
const char* frameStatusName(int status) {
    switch (status) {
        case 0: return "ok";
        case 1: return "header-error";
        case 2: return "size-error";
        case 3: return "decrypt-error";
        case 4: return "serial-error";
        default: return "?";
    }
}

const char* frameStatusName(FrameStatus status) { return frameStatusName(static_cast<int>(status)); }

// The int result keeps a real 0xFF code (255) apart from the missing one (-1).
int RxPacket::headCode() const {
    const size_t h = headOffset();
    return h < bytes.size() ? bytes[h] : -1;
}

int RxPacket::subCode() const {
    const size_t h = headOffset();
    return h + 1 < bytes.size() ? bytes[h + 1] : -1;
}

// Must run forwards: frame[i - 1] is already chained when it is used, so each output byte depends
// on those before it. The head code stays readable and seeds the chain; in a C1 frame the first
// changed byte is 3. The table is indexed by position in the frame, not by distance from the head.
void chainFrame(std::vector<uint8_t>& frame) {
    if (frame.empty()) return;
    const auto& table = data::keys::kPacketChainTable;
    const size_t start = frameHeadOffset(frame[0]) + 1;
    for (size_t i = start; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(frame[i] ^ table[i % table.size()] ^ frame[i - 1]);
}

std::vector<uint8_t> FrameEncoder::encode(const std::vector<uint8_t>& frame, bool encrypt, bool secret) {
    if (frame.size() <= 2 || !enabled_) return frame;
    if (encrypt && keys_ == nullptr) return {};

    std::vector<uint8_t> chained = frame;
    chainFrame(chained);
    if (!encrypt) return chained;

    const bool fromC1 = chained[0] == 0xC1;
    const size_t headAt = frameHeadOffset(chained[0]);
    std::vector<uint8_t> plain;
    plain.reserve(chained.size());
    plain.push_back(serial_);
    // The type and length bytes are left out, since the C3/C4 header replaces them. C1 04 F3 00
    // becomes three bytes here: the serial, F3 and the chained last byte.
    if (chained.size() > headAt) plain.insert(plain.end(), chained.begin() + static_cast<std::ptrdiff_t>(headAt), chained.end());

    // Rounds up to whole plain blocks to predict the enciphered size, so that a frame too long is
    // refused before encryption and before its serial number is used up.
    const size_t bodySize = (plain.size() + kPlainBlock - 1) / kPlainBlock * kCipherBlock;
    const bool c3 = fromC1 && bodySize + 2 < 256;
    // A C4 length counts at most 65535 bytes; a longer frame is not sent
    // rather than sent with a wrapped length the peer would misread.
    if (!c3 && bodySize + 3 > 0xFFFF) return {};

    std::vector<uint8_t> body = keys_->encrypt(plain);
    ++serial_;  // wraps modulo 256
    if (secret) {
        wipeBytes(chained);
        wipeBytes(plain);
    }

    std::vector<uint8_t> out;
    out.reserve(body.size() + 3);
    if (c3) {
        out.push_back(0xC3);
        out.push_back(static_cast<uint8_t>(body.size() + 2));
    } else {
        out.push_back(0xC4);
        out.push_back(static_cast<uint8_t>((body.size() + 3) >> 8));
        out.push_back(static_cast<uint8_t>((body.size() + 3) & 0xFF));
    }
    out.insert(out.end(), body.begin(), body.end());
    if (secret) wipeBytes(body);
    return out;
}

FrameStatus FrameDecoder::decode(const uint8_t* data, size_t count, std::vector<RxPacket>& out) {
    // With nothing buffered the frames are read straight from the caller's
    // bytes and only an incomplete tail is copied.
    size_t consumed = 0;
    FrameStatus status;
    if (buffer_.empty()) {
        if (count == 0) return FrameStatus::Ok;
        status = walk(data, count, consumed, out);
        // Here data must not point into buffer_, which is being overwritten with the unread tail.
        if (status == FrameStatus::Ok) buffer_.assign(data + consumed, data + count);
    } else {
        if (count > 0) buffer_.insert(buffer_.end(), data, data + count);
        status = walk(buffer_.data(), buffer_.size(), consumed, out);
        if (status == FrameStatus::Ok) buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
    // After an error the start of the next frame is unknown, so the rest of this call's input is
    // dropped as well. The serial counters are not reset.
    if (status != FrameStatus::Ok) buffer_.clear();
    return status;
}

FrameStatus FrameDecoder::walk(const uint8_t* data, size_t size, size_t& consumed, std::vector<RxPacket>& out) {
    size_t at = 0;
    for (;;) {
        // Set before every return, so consumed marks the start of the first frame not taken. With
        // C1 04 F3 00 C1 the second pass returns Ok with consumed 4, and the lone C1 waits for
        // more bytes.
        consumed = at;
        const size_t left = size - at;
        if (left == 0) return FrameStatus::Ok;
        const uint8_t type = data[at];
        size_t header = 0;
        size_t length = 0;
        if (type == 0xC1 || type == 0xC3) {
            header = 2;
            if (left < header) return FrameStatus::Ok;
            length = data[at + 1];
        } else if (type == 0xC2 || type == 0xC4) {
            header = 3;
            if (left < header) return FrameStatus::Ok;
            length = readU16be(data + at + 1);
        } else {
            return FrameStatus::HeaderError;
        }
        // The length counts the header itself and must leave at least one byte after it. This also
        // guarantees progress: a length of 0 would keep the loop on the same frame for ever.
        if (length < header + 1) return FrameStatus::SizeError;
        if (length > left) return FrameStatus::Ok;

        const uint8_t* frame = data + at;
        RxPacket packet;
        packet.type = type;
        if (type == 0xC1 || type == 0xC2) {
            packet.bytes.assign(frame, frame + length);
        } else {
            scratch_.clear();
            if (keys_ == nullptr || !keys_->decrypt(frame + header, length - header, scratch_) || scratch_.empty())
                return FrameStatus::DecryptError;
            const size_t n = scratch_.size();
            packet.serial = scratch_[0];
            if (packet.serial != expected_) {
                data::countUp(mismatches_);
                packet.serialOk = false;
            }
            // Follows the received serial rather than the expected one, so one gap counts as one
            // mismatch. Expecting 5 and receiving 7 sets the next expected value to 8; after 255
            // comes 0. In strict mode this has already happened when the error is returned.
            expected_ = static_cast<uint8_t>(packet.serial + 1);
            if (!packet.serialOk && strict_) return FrameStatus::SerialError;
            if (type == 0xC3) {
                // n includes the serial, which is dropped, so the rebuilt C1 size is 2 + (n - 1).
                // With n = 9 the frame is 10 bytes long. The C2 form below has one more length
                // byte, hence n + 2.
                if (n + 1 > 255) return FrameStatus::SizeError;
                packet.bytes.reserve(n + 1);
                packet.bytes.push_back(0xC1);
                packet.bytes.push_back(static_cast<uint8_t>(n + 1));
            } else {
                packet.bytes.reserve(n + 2);
                packet.bytes.push_back(0xC2);
                packet.bytes.push_back(static_cast<uint8_t>((n + 2) >> 8));
                packet.bytes.push_back(static_cast<uint8_t>((n + 2) & 0xFF));
            }
            packet.bytes.insert(packet.bytes.end(), scratch_.begin() + 1, scratch_.end());
        }
        out.push_back(std::move(packet));
        at += length;
    }
}

}  // namespace ovira
