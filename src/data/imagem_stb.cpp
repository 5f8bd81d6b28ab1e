// The one translation unit that holds the stb_image implementation.
#include "data/imagem_stb.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ovira::data {
namespace {

// Where the decoder may put the finished picture: the caller's pixel buffer,
// handed out for the first block the decoder asks for of the picture's size
// (the JPEG decoder asks for one byte more), per decode and thread. So the
// picture is written once, into its final place, instead of being decoded
// and then copied. A block of that size that turns out to be something else
// only costs the copy that is otherwise saved.
struct PictureBuffer {
    uint8_t* data = nullptr;
    size_t size = 0;  // the picture's; the buffer holds one byte more
    bool handedOut = false;
};
thread_local PictureBuffer stbPicture;

void* stbAllocate(size_t size) {
    PictureBuffer& picture = stbPicture;
    if (picture.data != nullptr && !picture.handedOut && (size == picture.size || size == picture.size + 1)) {
        picture.handedOut = true;
        return picture.data;
    }
    return std::malloc(size);
}

// The caller's buffer is never the decoder's to free or move.
void stbRelease(void* block) {
    if (block == nullptr || block != stbPicture.data) std::free(block);
}

void* stbResize(void* block, size_t size) {
    if (block == nullptr || block != stbPicture.data) return std::realloc(block, size);
    void* moved = std::malloc(size);
    if (moved != nullptr) std::memcpy(moved, block, std::min(size, stbPicture.size + 1));
    return moved;
}

}  // namespace
}  // namespace ovira::data

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS (1 << 16)
#define STBI_MALLOC(size) ovira::data::stbAllocate(size)
#define STBI_FREE(block) ovira::data::stbRelease(block)
#define STBI_REALLOC(block, size) ovira::data::stbResize(block, size)
#include <stb_image.h>

namespace ovira::data {
namespace {

enum class JpegCheck { kPasses, kBadHuffmanTable, kNoScan };

// Walks a JPEG's segments the way the decoder will, so that exactly the
// segments it takes for Huffman tables are checked: it builds each table into
// a 257-entry array without checking that the table's 16 code counts add up
// to at most 256, so a hostile table writes past it. Bytes elsewhere (a
// comment, a thumbnail, the scans) may hold the marker's bytes freely. Where
// the decoder would give up, the walk stops and lets it. A picture whose
// segments end without a scan is refused: the decoder would hand back a
// picture of whatever its component buffers held.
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
        if (!skipSegment()) return verdict();
        // After it, a segment must follow directly, and each scan's coded
        // data runs to the first marker that is not a restart.
        marker = nextMarker();
        while (marker != kEndOfImage) {
            if (marker == kStartOfScan) {
                if (!skipSegment()) return verdict();
                sawScan_ = true;
                marker = afterScan();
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

    static bool isFrameHeader(int marker) { return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; }
    static bool isRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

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

    // Skips a scan's coded data; returns the marker that ends it, or kNone at
    // the end of the data.
    int afterScan() {
        while (pos_ < length_) {
            if (bytes_[pos_++] != 0xFF) continue;
            int next = 0xFF;
            while (next == 0xFF && pos_ < length_) next = bytes_[pos_++];
            if (next == 0xFF) return kNone;
            if (next != 0 && !isRestart(next)) return next;
        }
        return kNone;
    }

    JpegCheck verdict() const {
        if (badTable_) return JpegCheck::kBadHuffmanTable;
        return sawScan_ ? JpegCheck::kPasses : JpegCheck::kNoScan;
    }

    const uint8_t* bytes_;
    size_t length_;
    size_t pos_ = 0;
    bool sawScan_ = false;
    bool badTable_ = false;
};

// The decoder takes any run of 0xFF bytes before the start marker, so every
// input that starts with 0xFF may reach it as a JPEG (a PNG never does).
bool mayBeJpeg(const uint8_t* bytes, size_t length) { return length >= 1 && bytes[0] == 0xFF; }

// The PNG decoder grows its compressed-data buffer to each IDAT chunk's
// stated length before it reads the chunk, so a few hundred bytes can ask
// for gigabytes. Every chunk up to IEND must hold the bytes it claims.
bool pngChunksFit(const uint8_t* bytes, size_t length) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length < 8 || std::memcmp(bytes, kSignature, 8) != 0) return true;
    size_t p = 8;
    while (length - p >= 8) {
        const size_t chunk = (size_t{bytes[p]} << 24) | (size_t{bytes[p + 1]} << 16) | (size_t{bytes[p + 2]} << 8) | bytes[p + 3];
        if (std::memcmp(bytes + p + 4, "IEND", 4) == 0) return true;
        p += 8;
        if (chunk > length - p) return false;
        p += chunk;
        p += std::min<size_t>(4, length - p);  // the chunk's CRC
    }
    return true;
}

}  // namespace

bool decodeStbImage(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error) {
    out = RgbaImage{};
    auto refuse = [&](std::string reason) {
        out = RgbaImage{};
        if (error) *error = std::move(reason);
        return false;
    };
    if (bytes == nullptr || length == 0 || length > size_t{INT_MAX}) return refuse("image: no data");
    if (mayBeJpeg(bytes, length)) {
        switch (JpegWalk(bytes, length).run()) {
        case JpegCheck::kBadHuffmanTable:
            return refuse("image: bad JPEG Huffman table");
        case JpegCheck::kNoScan:
            return refuse("image: JPEG without image data");
        case JpegCheck::kPasses:
            break;
        }
    }
    if (!pngChunksFit(bytes, length)) return refuse("image: truncated PNG chunk");
    const int len = static_cast<int>(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    // Look at the header first: the decoder allocates from the claimed size.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels))
        return refuse(std::string("image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) return refuse("image: too large");

    const size_t size = size_t(w) * size_t(h) * 4;
    out.pixels.resize(size + 1);
    stbPicture = PictureBuffer{out.pixels.data(), size, false};
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    stbPicture = PictureBuffer{};
    if (pixels == nullptr) return refuse(std::string("image: ") + stbi_failure_reason());
    if (size_t(w) * size_t(h) * 4 != size) {
        if (pixels != out.pixels.data()) stbi_image_free(pixels);
        return refuse("image: size changed while decoding");
    }
    if (pixels != out.pixels.data()) {
        std::memcpy(out.pixels.data(), pixels, size);
        stbi_image_free(pixels);
    }
    out.pixels.resize(size);  // keeps its block
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    return true;
}

}  // namespace ovira::data
