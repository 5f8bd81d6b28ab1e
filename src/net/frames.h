// Frames on the wire: the outgoing codec (serial byte, XOR chain, C3/C4
// wrapping) and the incremental incoming deframer that deciphers C3/C4
// frames back into plain C1/C2 frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/cipher.h"
#include "net/pacote.h"

namespace ovira {

enum class FrameStatus : int {
    Ok = 0,
    HeaderError = 1,
    SizeError = 2,
    DecryptError = 3,
    SerialError = 4,
};

// "ok", "header-error", "size-error", "decrypt-error", "serial-error", "?".
const char* frameStatusName(FrameStatus status);
const char* frameStatusName(int status);

// One received frame, always in its plain form.
struct RxPacket {
    uint8_t type = 0;       // C1..C4 as received
    uint8_t serial = 0;     // serial byte of an enciphered frame, else 0
    bool serialOk = true;   // false when an enciphered frame's serial was unexpected
    std::vector<uint8_t> bytes;  // C1/C2 as received; C3 rebuilt as C1, C4 as C2
    // The world it came in, as the session's count of world endings stood
    // when it was queued (0 for frames no session queued): a batch may
    // hold the end of one world and the start of the next.
    int world = 0;

    // Offset of the head code: 3 in a C2 frame, else 2.
    size_t headOffset() const { return bytes.empty() ? 2 : frameHeadOffset(bytes[0]); }
    // The head code, or -1 when the frame is too short to hold one.
    int headCode() const;
    // The byte after the head code, or -1 when there is none.
    int subCode() const;

    friend bool operator==(const RxPacket&, const RxPacket&) = default;
};

class FrameEncoder {
public:
    explicit FrameEncoder(const CipherKeySet* keys) : keys_(keys) {}

    // The wire bytes of one frame (C1 or C2). A plain frame is XOR-chained;
    // an enciphered one is chained, prefixed with the serial byte and sent as
    // C3 (from C1, when it fits) or C4. Frames of 2 bytes or fewer, and every
    // frame while the encoder is disabled, go out unchanged. An enciphered
    // frame too long for a C4 length (or with no key set) gives no bytes.
    // secret: the frame holds a secret, so the working copies are wiped
    // before they are freed.
    std::vector<uint8_t> encode(const std::vector<uint8_t>& frame, bool encrypt, bool secret = false);
    std::vector<uint8_t> encode(const TxPacket& packet) {
        return encode(packet.bytes, packet.encrypt, !packet.secrets.empty());
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    uint8_t serial() const { return serial_; }

private:
    const CipherKeySet* keys_;
    uint8_t serial_ = 0;
    bool enabled_ = true;
};

// Longest plain frame that still fits a C4 frame once enciphered.
inline constexpr size_t kMaxEncipheredFrame = 2 + (65535 - 3) / kCipherBlock * kPlainBlock;

// Applies the outgoing XOR chain in place (from the byte after the head code).
void chainFrame(std::vector<uint8_t>& frame);

class FrameDecoder {
public:
    // keys may be null: every C3/C4 frame is then a decrypt error.
    explicit FrameDecoder(const CipherKeySet* keys) : keys_(keys) {}

    // Takes the next received bytes, split anywhere, and appends every frame
    // they complete to out. On an error the buffered bytes are dropped and the
    // error returned; frames appended before it in this call stay in out.
    FrameStatus decode(const uint8_t* data, size_t count, std::vector<RxPacket>& out);

    void setStrict(bool on) { strict_ = on; }
    uint8_t expected() const { return expected_; }
    int mismatches() const { return mismatches_; }
    size_t buffered() const { return buffer_.size(); }

private:
    FrameStatus walk(const uint8_t* data, size_t size, size_t& consumed, std::vector<RxPacket>& out);

    const CipherKeySet* keys_;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> scratch_;
    uint8_t expected_ = 0;
    bool strict_ = true;
    int mismatches_ = 0;
};

}  // namespace ovira
