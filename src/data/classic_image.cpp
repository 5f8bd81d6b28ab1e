/*
 * Finds the picture inside a wrapped file and unpacks its pixels. findImagePayload weighs the
 * possible offsets with looksLikeTga and returns a kind and an offset; a TGA is then decoded from
 * that offset, with TgaPixelWriter turning stored order into top-row-first RGBA. decodeOzb instead
 * takes the whole file, prefix included, and keeps the rows in file order. Both decoders reset
 * their output first and compare the sizes in the header with the bytes at hand before they
 * allocate.
 */
#include "data/classic_image.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ovira::gfx {
namespace {

constexpr size_t kTgaHeader = 18;
// 2^26 pixels take 256 MiB as RGBA. The 16-bit sizes of a header could otherwise ask for 65535 x
// 65535 pixels, about 16 GiB.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;

    // Identifier and colour map included.
    uint64_t size() const {
        uint64_t n = kTgaHeader + idLength;
        // Entry widths round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
        if (colourMapType == 1) n += uint64_t{colourMapLength} * ((colourMapBits + 7u) / 8u);
        return n;
    }
};

// Needs at least kTgaHeader bytes at p.
TgaHeader readTgaHeader(const uint8_t* p) {
    data::ByteCursor in(p, kTgaHeader);
    TgaHeader h;
    h.idLength = in.u8();
    h.colourMapType = in.u8();
    h.imageType = in.u8();
    // The skipped bytes are the index of the first colour map entry and, further down, the x and y
    // origin; they must still be stepped over to keep the later fields in place.
    in.skip(2);
    h.colourMapLength = in.u16();
    h.colourMapBits = in.u8();
    in.skip(4);
    h.width = in.u16();
    h.height = in.u16();
    h.bitsPerPixel = in.u8();
    h.descriptor = in.u8();
    return h;
}

bool sameBytes(const uint8_t* bytes, size_t length, size_t n) {
    return length >= 2 * n && std::memcmp(bytes, bytes + n, n) == 0;
}

}  // namespace

bool looksLikeTga(const uint8_t* bytes, size_t length, size_t offset) {
    // The offset is compared before the subtraction, which would wrap for an offset past the end.
    if (offset >= length || length - offset < kTgaHeader) return false;
    const uint64_t r = length - offset;
    const TgaHeader h = readTgaHeader(bytes + offset);
    if (h.colourMapType > 1) return false;
    if (h.imageType != 2 && h.imageType != 10) return false;
    if (h.bitsPerPixel != 24 && h.bitsPerPixel != 32) return false;
    if (h.width == 0 || h.height == 0) return false;
    if (r < h.size()) return false;
    // Type 2 has a known size, so 64 x 64 at 24 bits must have 12288 bytes after the header. The
    // size of run-length data shows only on decoding, so type 10 passes on its header alone.
    if (h.imageType == 2 && r - h.size() < uint64_t{h.width} * h.height * (h.bitsPerPixel / 8u)) return false;
    return true;
}

ImagePayload findImagePayload(const uint8_t* bytes, size_t length, bool nameSaysTga) {
    if (nameSaysTga && looksLikeTga(bytes, length, 4)) return {ImagePayload::kTga, 4};
    // FF D8 is the JPEG start marker; index 25 is read, hence the length above 25.
    if (length > 25 && bytes[24] == 0xFF && bytes[25] == 0xD8) return {ImagePayload::kJpeg, 24};
    const bool tgaAtZero = looksLikeTga(bytes, length, 0);
    for (size_t c : {size_t{24}, size_t{4}}) {
        // A prefix that repeats itself is the wrapper's doing; a bare TGA
        // could hold something that looks like a header further in.
        if (looksLikeTga(bytes, length, c) && (sameBytes(bytes, length, c) || !tgaAtZero))
            return {ImagePayload::kTga, c};
    }
    // A TGA header at 0 whose first 24 or 4 bytes are repeated is not taken as a bare TGA; the
    // search goes on to the JPEG marker.
    if (tgaAtZero) {
        const bool prefix24 = length > 47 && std::memcmp(bytes, bytes + 24, 24) == 0;
        const bool prefix4 = length > 7 && std::memcmp(bytes, bytes + 4, 4) == 0;
        if (!prefix24 && !prefix4) return {ImagePayload::kTga, 0};
    }
    // Last resort: the first JPEG marker anywhere. Writing the bound as i + 1 < length also holds
    // for an empty file.
    for (size_t i = 0; i + 1 < length; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xD8) return {ImagePayload::kJpeg, i};
    return {};
}

namespace {

// Puts pixels, taken in stored order, at their place in the top-row-first,
// left-column-first picture.
class TgaPixelWriter {
public:
    // pixels must have room for width * height * 4 bytes, and neither size may be 0, since
    // startRow works with height - 1.
    TgaPixelWriter(uint8_t* pixels, size_t width, size_t height, size_t bytesPerPixel, uint8_t descriptor)
        : pixels_(pixels),
          width_(width),
          height_(height),
          bytesPerPixel_(bytesPerPixel),
          topFirst_((descriptor & 0x20u) != 0),
          rightToLeft_((descriptor & 0x10u) != 0) {
        startRow();
    }

    // s holds one stored pixel: blue, green, red and, at 32 bits, alpha.
    void put(const uint8_t* s) {
        // In a right-to-left picture of width 4, stored column 0 lands in column 3.
        uint8_t* d = row_ + (rightToLeft_ ? width_ - 1 - column_ : column_) * 4;
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = bytesPerPixel_ == 4 ? s[3] : 255;
        if (++column_ == width_) {
            column_ = 0;
            ++storedRow_;
            // After the last row there is no next one: height_ - 1 - storedRow_ would wrap. So put
            // may be called at most width * height times.
            if (storedRow_ < height_) startRow();
        }
    }

private:
    void startRow() {
        // With three rows stored bottom first, stored row 0 goes to picture row 2.
        const size_t row = topFirst_ ? storedRow_ : height_ - 1 - storedRow_;
        row_ = pixels_ + row * width_ * 4;
    }

    uint8_t* pixels_;
    size_t width_, height_, bytesPerPixel_;
    bool topFirst_, rightToLeft_;
    size_t storedRow_ = 0, column_ = 0;
    uint8_t* row_ = nullptr;
};

}  // namespace

LoadResult decodeTga(const uint8_t* bytes, size_t length, TgaImage& out) {
    out = TgaImage{};
    if (bytes == nullptr || length <= 17) return LoadResult::failure("ozt: too short");
    const TgaHeader h = readTgaHeader(bytes);
    if (h.imageType != 2 && h.imageType != 10)
        return LoadResult::failure("ozt: unsupported TGA type " + std::to_string(h.imageType));
    if (h.bitsPerPixel != 24 && h.bitsPerPixel != 32)
        return LoadResult::failure("ozt: unsupported bpp " + std::to_string(h.bitsPerPixel));
    if (h.width == 0 || h.height == 0) return LoadResult::failure("ozt: zero dimensions");
    // Keeps the subtraction that gives available from wrapping.
    if (length < h.size()) return LoadResult::failure("ozt: truncated header");
    const uint64_t pixelCount = uint64_t{h.width} * h.height;
    if (pixelCount > kMaxPixels) return LoadResult::failure("ozt: image too large");

    const size_t bpp = h.bitsPerPixel / 8u;
    const size_t start = static_cast<size_t>(h.size());
    const size_t available = length - start;
    // Both checks come before the picture is allocated. A run-length packet
    // is a count byte and at least one pixel, and gives at most 128 pixels.
    if (h.imageType == 2 && available / bpp < pixelCount) return LoadResult::failure("ozt: truncated pixels");
    // For 1000 pixels at least (1000 + 127) / 128 = 8 packets are needed, which at 24 bits means 8
    // * 4 = 32 bytes.
    if (h.imageType == 10 && available / (1 + bpp) < (pixelCount + 127) / 128)
        return LoadResult::failure("ozt: implausible RLE size");

    out.pixels.resize(pixelCount * 4);
    TgaPixelWriter writer(out.pixels.data(), h.width, h.height, bpp, h.descriptor);
    const uint8_t* source = bytes + start;
    if (h.imageType == 2) {
        for (uint64_t k = 0; k < pixelCount; ++k, source += bpp) writer.put(source);
    } else {
        const uint8_t* const end = bytes + length;
        // Drops the half-filled picture, so a failed decode leaves out as empty as it was at the
        // start.
        auto refuse = [&out](const char* reason) {
            out.pixels = {};
            return LoadResult::failure(reason);
        };
        for (uint64_t filled = 0; filled < pixelCount;) {
            if (source == end) return refuse("ozt: truncated RLE");
            const uint8_t packet = *source++;
            // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
            // followed by 4 separate pixels. Packets may run across row ends, as the writer
            // changes rows by itself.
            const size_t count = (packet & 0x7Fu) + 1;
            // Must come before any put, which does not check the end of the buffer.
            if (filled + count > pixelCount) return refuse("ozt: RLE overrun");
            if (packet & 0x80u) {
                if (static_cast<size_t>(end - source) < bpp) return refuse("ozt: truncated RLE");
                for (size_t k = 0; k < count; ++k) writer.put(source);
                source += bpp;
            } else {
                if (static_cast<size_t>(end - source) / bpp < count) return refuse("ozt: truncated RLE");
                for (size_t k = 0; k < count; ++k, source += bpp) writer.put(source);
            }
            filled += count;
        }
    }
    out.width = h.width;
    out.height = h.height;
    out.bitsPerPixel = h.bitsPerPixel;
    out.imageType = h.imageType;
    return LoadResult::success();
}

LoadResult decodeOzb(const uint8_t* bytes, size_t length, IndexedImage& out) {
    out = IndexedImage{};
    if (bytes == nullptr || length <= 33) return LoadResult::failure("ozb: too short");
    if (bytes[4] != 'B' || bytes[5] != 'M') return LoadResult::failure("ozb: not a BMP");
    data::ByteCursor in(bytes, length);
    // The BMP starts at byte 4, so its width field, 18 bytes into the BMP, is at 22.
    in.seek(22);
    const int32_t width = in.i32();
    const int32_t height = in.i32();
    in.skip(2);
    const uint16_t bits = in.u16();
    if (width <= 0 || height == 0 || bits != 8) return LoadResult::failure("ozb: unsupported BMP (need 8 bpp)");

    // 4 prefix bytes, 14 of file header, 40 of info header and 256 palette entries of 4 bytes. The
    // data offset stored in the BMP is not read.
    constexpr size_t kPixelStart = 1084;
    const uint64_t w = static_cast<uint64_t>(width);
    // Widened to 64 bits before the sign changes, because -2147483648 has no positive 32-bit
    // counterpart.
    const uint64_t rows = height < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(height))
                                     : static_cast<uint64_t>(height);
    // BMP rows are padded to 4 bytes: width 5 gives a stride of 8.
    const uint64_t stride = (w + 3) / 4 * 4;
    // The last row may lack its padding: 5 x 3 pixels need 5 + 2 * 8 = 21 bytes.
    if (w > 65536 || rows > 65536 || length <= 1083 || length - kPixelStart < w + (rows - 1) * stride)
        return LoadResult::failure("ozb: truncated pixels");

    out.pixels.resize(w * rows);
    // Leaves the padding out but does not flip the rows; bottomUp tells the caller which way they
    // run.
    for (uint64_t r = 0; r < rows; ++r)
        std::memcpy(&out.pixels[r * w], bytes + kPixelStart + r * stride, w);
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(rows);
    out.bitsPerPixel = 8;
    out.bottomUp = height > 0;
    return LoadResult::success();
}

}  // namespace ovira::gfx
