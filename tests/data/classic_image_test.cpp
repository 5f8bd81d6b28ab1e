/*
 * Tests the decoders for TGA and 8-bit OZB pictures and the search that finds a JPEG or TGA inside
 * a wrapped file. Decoded TGA pixels are compared as RGBA with the top row first, while OZB pixels
 * stay as palette indices in file order with a flag for the direction. Small files are written out
 * in hex, larger ones come from the test writers, and the 2 x 2 picture kQuad serves several
 * tests. Refused input has to give its exact error text and leave no pixels.
 */
#include "data/classic_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"
#include "support/heap_counter.h"
#include "support/image_writer.h"

namespace {

using namespace ovira::gfx;
using ovira::test::Bytes;
using ovira::test::fromHex;

// Red, half-transparent green / clear blue, white: top row first.
const std::vector<uint8_t> kQuad = {
    255, 0, 0, 255, 0, 255, 0, 128,
    0, 0, 255, 0, 255, 255, 255, 255,
};

// A 24-bit file has no alpha, so the expected picture gets 255 in every fourth byte.
std::vector<uint8_t> opaque(std::vector<uint8_t> rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

LoadResult decode(const std::vector<uint8_t>& bytes, TgaImage& out) { return decodeTga(bytes.data(), bytes.size(), out); }

TEST(ClassicImage, HandBuiltBottomUpTga) {
    // Pixels are stored as blue, green, red, alpha. In the descriptor 08 the bit 0x20 is clear,
    // which puts the bottom row first, so the decoder has to swap both the colour order and the
    // rows to reach kQuad.
    const auto tga = fromHex(
        "00 00 02 00 00 00 00 00 00 00 00 00 02 00 02 00 20 08"  // 2 x 2, 32 bits, bottom row first
        "FF 00 00 00  FF FF FF FF"                                // bottom: blue, white
        "00 00 FF FF  00 FF 00 80");                              // top: red, green
    TgaImage img;
    const LoadResult r = decode(tga, img);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 2u);
    EXPECT_EQ(img.bitsPerPixel, 32);
    EXPECT_EQ(img.imageType, 2);
    EXPECT_EQ(img.pixels, kQuad);
}

TEST(ClassicImage, HandBuiltRunLengthTga) {
    // The top bit of a packet byte marks a run and the low seven bits hold the count less one: 81
    // repeats one colour twice, 01 is followed by two separate colours.
    const auto tga = fromHex(
        "00 00 0A 00 00 00 00 00 00 00 00 00 02 00 02 00 18 20"  // 2 x 2, 24 bits, top row first
        "81 00 00 FF"                                             // run of two reds
        "01 00 FF 00 FF 00 00");                                  // raw green, blue
    TgaImage img;
    const LoadResult r = decode(tga, img);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
}

TEST(ClassicImage, TypesAndOrientationsDecodeToTheSameRgba) {
    for (int type : {2, 10}) {
        for (int bits : {24, 32}) {
            // Bit 0x20 means top row first and bit 0x10 means right to left. The four values cover
            // both directions on both axes, for raw (2) and run-length (10) files alike.
            for (uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}, uint8_t{0x10}, uint8_t{0x30}}) {
                ovira::test::TgaSpec spec{2, 2, bits, type, descriptor, {1, 2, 3}};
                TgaImage img;
                const LoadResult r = decode(ovira::test::writeTga(spec, kQuad), img);
                ASSERT_TRUE(r.ok) << r.error;
                EXPECT_EQ(img.pixels, bits == 32 ? kQuad : opaque(kQuad))
                    << "type " << type << " bits " << bits << " descriptor " << int(descriptor);
            }
        }
    }
}

TEST(ClassicImage, LongRunsAndRawStretches) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 300 * 3; ++i) {
        // The first 400 pixels are equal, more than the 128 that one packet can hold and past the
        // row end at 300. From there the value wraps at 256 (400 becomes 144) and differs from
        // pixel to pixel, so no run is possible.
        const uint8_t v = i < 400 ? 7 : static_cast<uint8_t>(i);
        rgba.insert(rgba.end(), {v, static_cast<uint8_t>(v / 2), 1, 255});
    }
    ovira::test::TgaSpec spec{300, 3, 24, 10, 0x20, {}};
    TgaImage img;
    ASSERT_TRUE(decode(ovira::test::writeTga(spec, rgba), img).ok);
    EXPECT_EQ(img.pixels, rgba);
}

TEST(ClassicImage, TgaRefusals) {
    struct Case {
        const char* hex;
        const char* error;
    };
    // Most rows miss a limit by little. An ID of 5 bytes has only 2 behind the header, and two
    // 24-bit pixels have 5 of their 6 bytes. The 32-bit row of 256 pixels has 9 bytes where two
    // packets need 10. The last three rows pass the size check and run out inside the data: a run
    // with two colour bytes, a raw packet with 4 of 6 bytes, and one pixel where two are due.
    const Case cases[] = {
        {"00 00 02 00", "ozt: too short"},
        {"00 00 03 00 00 00 00 00 00 00 00 00 01 00 01 00 18 20 00 00 00", "ozt: unsupported TGA type 3"},
        {"00 00 02 00 00 00 00 00 00 00 00 00 01 00 01 00 10 20 00 00", "ozt: unsupported bpp 16"},
        {"00 00 02 00 00 00 00 00 00 00 00 00 00 00 01 00 18 20 00 00 00", "ozt: zero dimensions"},
        {"05 00 02 00 00 00 00 00 00 00 00 00 01 00 01 00 18 20 00 00", "ozt: truncated header"},
        {"00 00 02 00 00 00 00 00 00 00 00 00 02 00 01 00 18 20 00 00 00 00 00", "ozt: truncated pixels"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 FF FF FF FF 18 20 00 00", "ozt: image too large"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 00 04 00 04 18 20 00 00", "ozt: implausible RLE size"},
        // 256 pixels need two packets of at least 4 bytes; one run of 128 is there.
        {"00 00 0A 00 00 00 00 00 00 00 00 00 00 01 01 00 18 20 FF 01 02 03", "ozt: implausible RLE size"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 00 01 01 00 20 20 FF 01 02 03 04 FF 01 02 03", "ozt: implausible RLE size"},
        // Two pixels; a first packet of one, then a run of three.
        {"00 00 0A 00 00 00 00 00 00 00 00 00 02 00 01 00 18 20 00 01 02 03 82 04 05 06", "ozt: RLE overrun"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 02 00 01 00 18 20 00 01 02 03 80 01 02", "ozt: truncated RLE"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 02 00 01 00 18 20 01 01 02 03 04", "ozt: truncated RLE"},
        {"00 00 0A 00 00 00 00 00 00 00 00 00 02 00 01 00 18 20 80 01 02 03", "ozt: truncated RLE"},
    };
    for (const Case& c : cases) {
        TgaImage img;
        const LoadResult r = decode(fromHex(c.hex), img);
        EXPECT_FALSE(r.ok) << c.hex;
        EXPECT_EQ(r.error, c.error) << c.hex;
        // Holds for errors found halfway through the packets too: pixels decoded up to then are
        // not handed out.
        EXPECT_TRUE(img.pixels.empty());
    }
    TgaImage img;
    EXPECT_EQ(decodeTga(nullptr, 0, img).error, "ozt: too short");
}

TEST(ClassicImage, RunLengthClaimThePayloadCannotHoldIsRefusedBeforeAllocating) {
    if (!ovira::test::HeapCounter::available()) GTEST_SKIP() << "needs the sanitizer allocator";
    // 8192 x 8192 pixels behind 1 MiB of one-pixel packets: 64 pixels per
    // byte would allow it, but even runs of 128 could not fill it from there.
    Bytes b;
    b.hex("00 00 0A 00 00 00 00 00 00 00 00 00").u16(8192).u16(8192).hex("18 20");
    // 1,048,576 bytes make at most 262,144 packets of 4 bytes. At 128 pixels each that is
    // 33,554,432, half of the 67,108,864 pixels claimed.
    b.zeros(1u << 20);
    const std::vector<uint8_t> file = b.data();
    TgaImage img;
    ovira::test::HeapCounter counter;
    const LoadResult r = decode(file, img);
    // Read before the checks, whose own strings could allocate.
    const uint64_t allocated = counter.bytesAllocated();
    EXPECT_EQ(r.error, "ozt: implausible RLE size");
    // The picture would take 256 MiB; the small allowance leaves room for the error text.
    EXPECT_LT(allocated, 4096u);

    // A picture that its packets can hold takes its own size and no copy.
    b = Bytes();
    b.hex("00 00 0A 00 00 00 00 00 00 00 00 00").u16(1024).u16(1024).hex("18 20");
    // 8192 runs of 128 pixels are exactly 1024 x 1024.
    for (int packet = 0; packet < 8192; ++packet) b.hex("FF 10 20 30");
    const std::vector<uint8_t> runs = b.data();
    ovira::test::HeapCounter second;
    ASSERT_TRUE(decode(runs, img).ok);
    // The output is 4 MiB. The packets take 32,768 bytes, so even a copy of the compressed data
    // would exceed the 4096 allowed on top.
    EXPECT_LE(second.bytesAllocated(), 1024u * 1024u * 4u + 4096u);
    // The colour bytes 10 20 30 are blue, green, red, so red comes out first as 0x30.
    EXPECT_EQ(img.pixels[0], 0x30);
}

std::vector<uint8_t> smallTga() {
    ovira::test::TgaSpec spec{2, 2, 32, 2, 0x20, {}};
    return ovira::test::writeTga(spec, kQuad);
}

// A JFIF header between the start and end markers, with no picture in it: enough for the search,
// which does not decode.
const std::vector<uint8_t> kJpegStart = fromHex("FF D8 FF E0 00 10 4A 46 49 46 00 01 01 00 00 01 00 01 00 00 FF D9");

TEST(ClassicImage, PayloadSearch) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool nameSaysTga;
        int kind;
        size_t offset;
    };
    // The start lies at 100, away from the usual offsets 4 and 24, so the search has to go through
    // the file.
    std::vector<uint8_t> junkThenJpeg(100, 0x11);
    junkThenJpeg.insert(junkThenJpeg.end(), kJpegStart.begin(), kJpegStart.end());
    const auto tga = smallTga();
    // The first four header bytes appear twice, and the header to be found is the second one, at
    // 4.
    std::vector<uint8_t> repeatedPrefix(tga.begin(), tga.begin() + 4);
    repeatedPrefix.insert(repeatedPrefix.end(), tga.begin(), tga.end());
    const Case cases[] = {
        {"OZJ", ovira::test::wrapPayload(kJpegStart, 24), false, ImagePayload::kJpeg, 24},
        {"OZJ named OZT", ovira::test::wrapPayload(kJpegStart, 24, 0x41), true, ImagePayload::kJpeg, 24},
        {"JPEG behind 4 bytes", ovira::test::wrapPayload(kJpegStart, 4), true, ImagePayload::kJpeg, 4},
        {"OZT", ovira::test::wrapPayload(smallTga(), 4), true, ImagePayload::kTga, 4},
        {"OZT not named", ovira::test::wrapPayload(smallTga(), 4), false, ImagePayload::kTga, 4},
        {"TGA behind 24 bytes", ovira::test::wrapPayload(smallTga(), 24), false, ImagePayload::kTga, 24},
        {"repeated prefix", repeatedPrefix, false, ImagePayload::kTga, 4},
        {"bare TGA", smallTga(), false, ImagePayload::kTga, 0},
        {"bare TGA named OZT", smallTga(), true, ImagePayload::kTga, 0},
        {"JPEG at 100", junkThenJpeg, false, ImagePayload::kJpeg, 100},
        {"nothing", std::vector<uint8_t>(64, 0x20), true, ImagePayload::kNone, 0},
        {"empty", {}, false, ImagePayload::kNone, 0},
    };
    for (const Case& c : cases) {
        // The name is only a hint: a JPEG is found when the name says TGA, and a TGA when it does
        // not. Without a payload the offset is 0, the same as for a bare TGA, so kind has to be
        // checked first.
        const ImagePayload p = findImagePayload(c.file.data(), c.file.size(), c.nameSaysTga);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.offset, c.offset) << c.name;
    }
}

TEST(ClassicImage, TgaHeaderTest) {
    const auto tga = smallTga();
    EXPECT_TRUE(looksLikeTga(tga.data(), tga.size(), 0));
    EXPECT_FALSE(looksLikeTga(tga.data(), tga.size() - 1, 0));  // type 2 pixels must all be there
    EXPECT_FALSE(looksLikeTga(tga.data(), tga.size(), tga.size()));
    // The offset lies beyond the end. Subtracting it from the size in unsigned arithmetic would
    // wrap to a huge remainder, so the two must be compared first.
    EXPECT_FALSE(looksLikeTga(tga.data(), tga.size(), 1000));
    auto mapped = tga;
    mapped[1] = 2;  // colour-map type 2
    EXPECT_FALSE(looksLikeTga(mapped.data(), mapped.size(), 0));
    // Each size at its limit: a one-pixel image, a side of zero, and a
    // colour map (type 1: two 24-bit entries) that the bytes must hold too.
    struct Case {
        const char* hex;
        bool tga;
    };
    // The fourth row needs 18 header bytes, 2 x 3 for the colour map and 3 for its pixel, 27 in
    // all. The last row has 26.
    const Case cases[] = {
        {"00 00 02 00 00 00 00 00 00 00 00 00 01 00 01 00 18 00 01 02 03", true},
        {"00 00 02 00 00 00 00 00 00 00 00 00 00 00 01 00 18 00 01 02 03", false},
        {"00 00 02 00 00 00 00 00 00 00 00 00 01 00 00 00 18 00 01 02 03", false},
        {"00 01 02 00 00 02 00 18 00 00 00 00 01 00 01 00 18 00 0A 0B 0C 0D 0E 0F 01 02 03", true},
        {"00 01 02 00 00 02 00 18 00 00 00 00 01 00 01 00 18 00 0A 0B 0C 0D 0E 0F 01 02", false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = fromHex(c.hex);
        EXPECT_EQ(looksLikeTga(bytes.data(), bytes.size(), 0), c.tga) << c.hex;
    }
}

TEST(ClassicImage, HandBuiltOzb) {
    Bytes b;
    // After the 4-byte prefix the BMP fields lie at their usual places: width at 18, height at 22
    // and bit depth at 28. The height -1 stands for one row with the top first, so bottomUp is
    // false.
    b.zeros(4).raw(std::string_view("BM", 2)).zeros(16).u32(2).u32(static_cast<uint32_t>(-1)).u16(1).u16(8);
    // Pixels start at 1084. A row is padded to a multiple of four, so two pixels bring two zeros
    // along that must not reach the output.
    b.zeros(1084 - b.size()).hex("07 09 00 00");
    IndexedImage img;
    const LoadResult r = decodeOzb(b.data().data(), b.size(), img);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 1u);
    EXPECT_FALSE(img.bottomUp);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{7, 9}));
}

TEST(ClassicImage, OzbRowsKeepFileOrderWithoutPadding) {
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
    // The sign of the height sets bottomUp and nothing else. The rows are not turned over, so code
    // that draws the picture has to look at the flag.
    for (int32_t height : {2, -2}) {
        const auto file = ovira::test::writeOzb(3, height, rows);
        ASSERT_EQ(file.size(), 1084u + 8u);
        IndexedImage img;
        ASSERT_TRUE(decodeOzb(file.data(), file.size(), img).ok);
        EXPECT_EQ(img.width, 3u);
        EXPECT_EQ(img.height, 2u);
        EXPECT_EQ(img.bottomUp, height > 0);
        EXPECT_EQ(img.pixels, rows);
    }
    // The last row needs only its pixels, not its padding.
    auto file = ovira::test::writeOzb(3, 2, rows);
    // 1091 bytes remain: 1084, a padded row of 4 and the 3 pixels of the last row.
    file.pop_back();
    IndexedImage img;
    EXPECT_TRUE(decodeOzb(file.data(), file.size(), img).ok);
}

TEST(ClassicImage, OzbRefusals) {
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
    auto good = ovira::test::writeOzb(3, 2, rows);
    struct Case {
        std::vector<uint8_t> file;
        const char* error;
    };
    auto notBmp = good;
    notBmp[4] = 'X';
    auto deep = good;
    deep[4 + 28] = 24;
    auto noWidth = good;
    // The width 3 fits in its lowest byte, so clearing that byte makes it zero.
    noWidth[4 + 18] = 0;
    auto cut = good;
    // Leaves two of the three pixels in the second row, one byte less than the shortest file that
    // loads.
    cut.resize(1084 + 4 + 2);
    auto huge = good;
    // Sets the third byte of the width. 131,075 is a valid number, so the refusal comes from
    // comparing the size it needs with the bytes present.
    huge[4 + 20] = 0x02;  // width 0x20003
    // The bit depth ends at byte 34, so 33 bytes are too short for the header, while 1000 hold the
    // header but stop before the pixels.
    const Case cases[] = {
        {std::vector<uint8_t>(good.begin(), good.begin() + 33), "ozb: too short"},
        {notBmp, "ozb: not a BMP"},
        {deep, "ozb: unsupported BMP (need 8 bpp)"},
        {noWidth, "ozb: unsupported BMP (need 8 bpp)"},
        {cut, "ozb: truncated pixels"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 1000), "ozb: truncated pixels"},
        {huge, "ozb: truncated pixels"},
    };
    for (const Case& c : cases) {
        IndexedImage img;
        EXPECT_EQ(decodeOzb(c.file.data(), c.file.size(), img).error, c.error);
        EXPECT_TRUE(img.pixels.empty());
    }
}

}  // namespace
