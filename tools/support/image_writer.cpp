/*
 * Builds picture files in memory as byte vectors. Raw RGBA pixels are reordered and written as
 * plain or run-length TGA data, and 8-bit rows become a bitmap behind a four-byte prefix. Filler
 * bytes can be put before a finished payload, so the TGA result can be passed on to be wrapped.
 */
#include "support/image_writer.h"

#include <cstring>
#include <cstdlib>

#include "support/bytes.h"

namespace ovira::test {
namespace {

// Alpha is stored only at 32 bits; the three or four bytes added here must match bytesPerPixel in
// writeTga, which slices the same buffer.
void appendPixel(std::vector<uint8_t>& out, const uint8_t* rgba, int bpp) {
    out.push_back(rgba[2]);
    out.push_back(rgba[1]);
    out.push_back(rgba[0]);
    if (bpp == 32) out.push_back(rgba[3]);
}

}  // namespace

std::vector<uint8_t> writeTga(const TgaSpec& spec, const std::vector<uint8_t>& rgba) {
    Bytes b;
    b.u8(static_cast<uint32_t>(spec.identifier.size())).u8(0).u8(static_cast<uint32_t>(spec.imageType));
    b.zeros(5).u16(0).u16(0).u16(spec.width).u16(spec.height);
    b.u8(static_cast<uint32_t>(spec.bitsPerPixel)).u8(spec.descriptor);
    b.raw(spec.identifier);

    const size_t bytesPerPixel = static_cast<size_t>(spec.bitsPerPixel / 8);
    const bool topFirst = spec.descriptor & 0x20;
    const bool rightToLeft = spec.descriptor & 0x10;
    std::vector<uint8_t> stored;  // pixels in stored order
    for (uint32_t i = 0; i < spec.height; ++i) {
        // With height 4 and bit 0x20 clear, i = 0 reads source row 3, so the bottom row is stored
        // first.
        const uint32_t row = topFirst ? i : spec.height - 1 - i;
        for (uint32_t j = 0; j < spec.width; ++j) {
            const uint32_t column = rightToLeft ? spec.width - 1 - j : j;
            appendPixel(stored, &rgba[(size_t(row) * spec.width + column) * 4], spec.bitsPerPixel);
        }
    }
    if (spec.imageType != 10) return b.raw(stored).data();

    const size_t count = stored.size() / bytesPerPixel;
    auto same = [&](size_t a, size_t c) {
        return std::memcmp(&stored[a * bytesPerPixel], &stored[c * bytesPerPixel], bytesPerPixel) == 0;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold its length less one: five equal
            // pixels give 0x84 and one pixel. That is why a run stops at 128.
            b.u8(0x80u | static_cast<uint32_t>(run - 1));
            b.raw(std::vector<uint8_t>(&stored[i * bytesPerPixel], &stored[(i + 1) * bytesPerPixel]));
            i += run;
            continue;
        }
        // A literal packet ends before a pixel that equals its successor, leaving that pair to a
        // run. Pixels A B C C become 0x01 A B, then 0x81 C.
        size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
        b.u8(static_cast<uint32_t>(raw - 1));
        b.raw(std::vector<uint8_t>(&stored[i * bytesPerPixel], &stored[(i + raw) * bytesPerPixel]));
        i += raw;
    }
    return b.data();
}

std::vector<uint8_t> wrapPayload(const std::vector<uint8_t>& payload, size_t prefixLength, uint8_t fill) {
    std::vector<uint8_t> out(prefixLength, fill);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> writeOzb(int32_t width, int32_t height, const std::vector<uint8_t>& rows) {
    const size_t w = static_cast<size_t>(width);
    // A negative height keeps its sign in the header, while its absolute value counts the rows.
    const size_t h = static_cast<size_t>(std::abs(height));
    // Rounded up to a multiple of four: width 5 gives stride 8 and three zero bytes a row.
    const size_t stride = (w + 3) / 4 * 4;
    // The pixels sit at byte 1084 of the wrapped file: two bytes more than
    // the headers and palette take, which is where the reader looks for them.
    constexpr uint32_t kPixelOffset = 1080;
    Bytes b;
    b.zeros(4);
    b.raw(std::string_view("BM", 2)).u32(static_cast<uint32_t>(kPixelOffset + stride * h)).u32(0).u32(kPixelOffset);
    b.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(8);
    b.u32(0).u32(static_cast<uint32_t>(stride * h)).u32(2835).u32(2835).u32(256).u32(0);
    for (uint32_t i = 0; i < 256; ++i) b.u8(i).u8(i).u8(i).u8(0);
    // Prefix 4, headers 14 + 40 and palette 1024 make 1082 bytes, so this adds two.
    b.zeros(4 + kPixelOffset - b.size());
    for (size_t r = 0; r < h; ++r) {
        for (size_t c = 0; c < w; ++c) b.u8(rows[r * w + c]);
        b.zeros(stride - w);
    }
    return b.data();
}

}  // namespace ovira::test
