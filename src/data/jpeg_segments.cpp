#include "data/jpeg_segments.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ovira::data {

namespace {

// Walks a JPEG's segments the way the stb decoder will, so that exactly the
// segments it takes for Huffman tables are checked: it builds each table into
// a 257-entry array without checking that the table's 16 code counts add up
// to at most 256, so a hostile table writes past it. Bytes elsewhere (a
// comment, a thumbnail, the scans) may hold the marker's bytes freely. Where
// the decoder would give up, the walk stops and lets it. A picture whose
// segments end without a scan is refused: the decoder would hand back a
// picture of whatever its component buffers held.
//
// Both decoders size the whole picture from the frame header and then read
// the scans, padding them with zeros when they end early, so a few dozen
// bytes can claim a picture of hundreds of megabytes and seconds of work.
// Every block of a sequential scan costs at least two bits (a DC code and an
// end-of-block code, a bit each at the least), and every block of the first
// scan of a progressive picture, which carries the DC values, at least one;
// a scan whose coded bytes cannot hold that is refused.
class JpegWalk {
public:
    JpegWalk(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

    JpegCheck run() {
        if (nextMarker() != kStartOfImage) return JpegCheck::kPasses;  // not ours to judge
        // Up to the frame header the decoder skips stray bytes between segments.
        int marker = nextMarker();
        while (!isFrameHeader(marker)) {
            if (!segment(marker)) return verdict();
            marker = nextMarker();
            while (marker == kNone) {
                if (pos_ >= length_) return verdict();
                marker = nextMarker();
            }
        }
        if (!frameHeader(marker)) return verdict();
        // After it, a segment must follow directly, and each scan's coded
        // data runs to the first marker that is not a restart.
        marker = nextMarker();
        while (marker != kEndOfImage) {
            if (marker == kStartOfScan) {
                if (!scan()) return verdict();
                sawScan_ = true;
                if (scanTooShort_) return verdict();
                marker = nextMarker_;
                continue;
            }
            if (marker == kLineCount) {
                if (!skipSegment()) return verdict();
            } else if (!segment(marker)) {
                return verdict();
            }
            marker = nextMarker();
        }
        return verdict();
    }

private:
    static constexpr int kNone = 0xFF;
    static constexpr int kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA, kLineCount = 0xDC;
    static constexpr int kHuffmanTable = 0xC4, kQuantTable = 0xDB, kRestartInterval = 0xDD, kComment = 0xFE;
    static constexpr int kProgressive = 0xC2;
    static constexpr size_t kMaxComponents = 10;

    struct Component {
        int id = 0;
        uint64_t horizontal = 0, vertical = 0;  // sampling factors
    };

    static bool isFrameHeader(int marker) { return marker == 0xC0 || marker == 0xC1 || marker == kProgressive; }
    static bool isRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }
    static uint64_t divUp(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

    // Past the end the decoder reads zeros.
    int byte() { return pos_ < length_ ? bytes_[pos_++] : 0; }

    int nextMarker() {
        if (byte() != 0xFF) return kNone;
        int marker = 0xFF;
        while (marker == 0xFF) marker = byte();
        return marker;
    }

    size_t length16() {
        const size_t high = static_cast<size_t>(byte());
        return (high << 8) | static_cast<size_t>(byte());
    }

    void skipTo(size_t end) { pos_ = std::max(pos_, std::min(end, length_)); }

    // A segment whose stated length the decoder consumes whole (when it
    // accepts the segment at all).
    bool skipSegment() {
        const size_t length = length16();
        if (length < 2) return false;
        pos_ += std::min(length - 2, length_ - std::min(pos_, length_));
        return true;
    }

    // One segment other than a frame header or scan; false where the decoder
    // stops (a bad table, an unknown marker, a bad length).
    bool segment(int marker) {
        if (marker == kHuffmanTable) return huffmanTables();
        if (marker == kQuantTable || marker == kRestartInterval || marker == kComment ||
            (marker >= 0xE0 && marker <= 0xEF))
            return skipSegment();
        return false;
    }

    bool huffmanTables() {
        long left = static_cast<long>(length16()) - 2;
        while (left > 0) {
            byte();  // table class and number
            size_t codes = 0;
            for (int k = 0; k < 16; ++k) codes += static_cast<size_t>(byte());
            if (codes > 256) {
                badTable_ = true;
                return false;
            }
            pos_ += std::min(codes, length_ - std::min(pos_, length_));
            left -= 17 + static_cast<long>(codes);
        }
        return left == 0;
    }

    // Reads the picture's size and components; a header the decoders will
    // refuse anyway (no components, a zero sampling factor) leaves the scans
    // unmeasured.
    bool frameHeader(int marker) {
        const size_t start = pos_;
        const size_t length = length16();
        if (length < 2) return false;
        progressive_ = marker == kProgressive;
        byte();  // sample precision
        height_ = static_cast<uint64_t>(length16());
        width_ = static_cast<uint64_t>(length16());
        const size_t count = static_cast<size_t>(byte());
        bool usable = count >= 1 && count <= kMaxComponents;
        for (size_t i = 0; usable && i < count; ++i) {
            Component& c = components_[i];
            c.id = byte();
            const int sampling = byte();
            byte();  // quantisation table
            c.horizontal = static_cast<uint64_t>(sampling >> 4);
            c.vertical = static_cast<uint64_t>(sampling & 15);
            if (c.horizontal < 1 || c.horizontal > 4 || c.vertical < 1 || c.vertical > 4) usable = false;
            maxHorizontal_ = std::max(maxHorizontal_, c.horizontal);
            maxVertical_ = std::max(maxVertical_, c.vertical);
        }
        componentCount_ = usable ? count : 0;
        skipTo(start + length);
        return true;
    }

    // The blocks a scan of these components codes: one component alone is
    // coded block by block over its own sampled size, several together MCU
    // by MCU. 0 when the scan names a component the frame lacks.
    uint64_t blocksOf(const std::array<int, 4>& ids, size_t count) const {
        uint64_t perMcu = 0;
        for (size_t s = 0; s < count; ++s) {
            const Component* found = nullptr;
            for (size_t i = 0; i < componentCount_; ++i)
                if (components_[i].id == ids[s]) found = &components_[i];
            if (found == nullptr) return 0;
            if (count == 1) {
                const uint64_t w = divUp(width_ * found->horizontal, maxHorizontal_);
                const uint64_t h = divUp(height_ * found->vertical, maxVertical_);
                return divUp(w, 8) * divUp(h, 8);
            }
            perMcu += found->horizontal * found->vertical;
        }
        return divUp(width_, 8 * maxHorizontal_) * divUp(height_, 8 * maxVertical_) * perMcu;
    }

    // A scan header and its coded data, counting the data bytes (a stuffed
    // 0xFF 0x00 is one, restart markers none) up to the marker that ends it.
    bool scan() {
        const size_t start = pos_;
        const size_t length = length16();
        if (length < 2) return false;
        const size_t count = static_cast<size_t>(byte());
        std::array<int, 4> ids{};
        const bool named = count >= 1 && count <= ids.size();
        for (size_t s = 0; named && s < count; ++s) {
            ids[s] = byte();
            byte();  // entropy tables
        }
        skipTo(start + length);

        uint64_t dataBytes = 0;
        nextMarker_ = kNone;
        while (pos_ < length_) {
            const auto* marker = static_cast<const uint8_t*>(std::memchr(bytes_ + pos_, 0xFF, length_ - pos_));
            const size_t stop = marker != nullptr ? static_cast<size_t>(marker - bytes_) : length_;
            dataBytes += stop - pos_;
            pos_ = stop;
            if (marker == nullptr) break;
            ++pos_;
            int next = 0xFF;
            while (next == 0xFF && pos_ < length_) next = bytes_[pos_++];
            if (next == 0xFF) break;
            if (next == 0) {
                ++dataBytes;
            } else if (!isRestart(next)) {
                nextMarker_ = next;
                break;
            }
        }

        // Only the first scan of a progressive picture must code every
        // block; a sequential picture's scans each code all of theirs.
        const bool measured = !progressive_ || !sawScan_;
        if (measured && named && componentCount_ > 0) {
            const uint64_t bitsPerBlock = progressive_ ? 1 : 2;
            if (dataBytes * 8 < blocksOf(ids, count) * bitsPerBlock) scanTooShort_ = true;
        }
        return true;
    }

    JpegCheck verdict() const {
        if (badTable_) return JpegCheck::kBadHuffmanTable;
        if (scanTooShort_) return JpegCheck::kScanTooShort;
        return sawScan_ ? JpegCheck::kPasses : JpegCheck::kNoScan;
    }

    const uint8_t* bytes_;
    size_t length_;
    size_t pos_ = 0;
    bool sawScan_ = false;
    bool badTable_ = false;
    bool scanTooShort_ = false;
    int nextMarker_ = kNone;  // the marker that ended the last scan

    bool progressive_ = false;
    uint64_t width_ = 0, height_ = 0;
    uint64_t maxHorizontal_ = 1, maxVertical_ = 1;
    std::array<Component, kMaxComponents> components_{};
    size_t componentCount_ = 0;
};

}  // namespace

JpegCheck checkJpegSegments(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return JpegCheck::kPasses;
    return JpegWalk(bytes, length).run();
}

std::string jpegRefusal(JpegCheck check) {
    switch (check) {
    case JpegCheck::kBadHuffmanTable:
        return "image: bad JPEG Huffman table";
    case JpegCheck::kNoScan:
        return "image: JPEG without image data";
    case JpegCheck::kScanTooShort:
        return "image: JPEG scan too short for its frame";
    case JpegCheck::kPasses:
        break;
    }
    return {};
}

}  // namespace ovira::data
