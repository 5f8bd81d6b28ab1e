// JPEG decoding through libjpeg-turbo and the guards both JPEG decoders share.
#include "data/jpeg_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <turbojpeg.h>

#include "data/stb_image_decoder.h"
#include "data/jpeg_segments.h"
#include "support/bytes.h"
#include "support/heap_counter.h"
#include "support/image_encoding.h"

namespace {

using ovira::data::decodePicture;
using ovira::data::decodeStbImage;
using ovira::data::RgbaImage;
using ovira::test::fromHex;

using Decoder = bool (*)(const uint8_t*, size_t, RgbaImage&, std::string*);
constexpr Decoder kJpegDecoders[] = {&decodeStbImage, &decodePicture};

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// Tiny hand-built files whose frame claims far more blocks than their scans
// can hold: at least two bits a block in a sequential scan, one in the first
// (DC) scan of a progressive picture. Both decoders would otherwise allocate
// and fill the whole claimed picture.
TEST(JpegImage, ScansTooShortForTheirFrameAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        // 38 bytes: start, a grey 8192 x 8192 baseline frame, one scan of 11 bytes, end.
        {"baseline 8192x8192, 38 bytes",
         fromHex("FF D8  FF C0 00 0B 08 20 00 20 00 01 01 11 00  FF DA 00 08 01 01 00 00 3F 00"
                 "A5 5A A5 5A A5 5A A5 5A A5 5A A5  FF D9")},
        // Three components sampled 2x2, 1x1, 1x1 over 65036 x 1031: the scan
        // interleaves them, six blocks an MCU.
        {"baseline 65036x1031 colour",
         fromHex("FF D8  FF C0 00 11 08 04 07 FE 0C 03 01 22 00 02 11 01 03 11 01"
                 "FF DA 00 0C 03 01 00 02 11 03 11 00 3F 00  12 34 56 78 9A BC DE F0  FF D9")},
        // Progressive: the DC scan of 4096 x 4096 needs 262144 bits at least.
        {"progressive DC scan of 4096x4096",
         fromHex("FF D8  FF C2 00 0B 08 10 00 10 00 01 01 11 00  FF DA 00 08 01 01 00 00 00 00"
                 "00 11 22 33 44 55 66 77  FF D9")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::data::checkJpegSegments(c.bytes.data(), c.bytes.size()),
                  ovira::data::JpegCheck::kScanTooShort)
            << c.name;
        for (Decoder decode : kJpegDecoders) {
            RgbaImage image;
            std::string error;
            uint64_t allocated = 0;
            {
                ovira::test::HeapCounter counter;
                EXPECT_FALSE(decode(c.bytes.data(), c.bytes.size(), image, &error)) << c.name;
                allocated = counter.bytesAllocated();
            }
            EXPECT_EQ(error, "image: JPEG scan too short for its frame") << c.name;
            EXPECT_TRUE(image.pixels.empty()) << c.name;
            if (ovira::test::HeapCounter::available()) EXPECT_LT(allocated, 4096u) << c.name;
        }
    }
}

// A scan that names a component the frame lacks measures nothing: the walk
// lets it pass and leaves the refusal to the decoders.
TEST(JpegImage, AScanNamingAnUnknownComponentIsNotMeasured) {
    const std::vector<uint8_t> bytes =
        fromHex("FF D8  FF C0 00 0B 08 20 00 20 00 01 01 11 00  FF DA 00 08 01 02 00 00 3F 00"
                "A5 5A A5 5A A5 5A A5 5A A5 5A A5  FF D9");
    EXPECT_EQ(ovira::data::checkJpegSegments(bytes.data(), bytes.size()), ovira::data::JpegCheck::kPasses);
}

// The bound is a floor, not a guess: a scan with exactly two bits a block
// passes the walk, one byte fewer does not.
TEST(JpegImage, TheScanBoundIsTwoBitsABlock) {
    // 64 x 32 grey: 8 x 4 = 32 blocks, so 64 bits = 8 bytes.
    const std::string frame = "FF D8  FF C0 00 0B 08 00 20 00 40 01 01 11 00  FF DA 00 08 01 01 00 00 3F 00";
    for (const auto& [data, verdict] : {std::pair{"01 02 03 04 05 06 07 08", ovira::data::JpegCheck::kPasses},
                                        std::pair{"01 02 03 04 05 06 07 FF 00", ovira::data::JpegCheck::kPasses},
                                        std::pair{"01 02 03 04 05 06 07", ovira::data::JpegCheck::kScanTooShort},
                                        std::pair{"01 02 FF D0 03 04 05 06 07", ovira::data::JpegCheck::kScanTooShort}}) {
        const auto bytes = fromHex(frame + data + " FF D9");
        EXPECT_EQ(ovira::data::checkJpegSegments(bytes.data(), bytes.size()), verdict) << data;
    }
}

// A progressive 16384 x 8192 frame whose DC scan holds a bit a block gets
// past the walk; the pixel limit still refuses it before decoding.
TEST(JpegImage, PicturesAboveThePixelLimitAreRefusedOnBothPaths) {
    auto bytes = fromHex("FF D8  FF C2 00 0B 08 20 00 40 00 01 01 11 00  FF DA 00 08 01 01 00 00 00 00");
    bytes.insert(bytes.end(), 2048 * 1024 / 8, 0x11);
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    EXPECT_EQ(ovira::data::checkJpegSegments(bytes.data(), bytes.size()), ovira::data::JpegCheck::kPasses);
    for (Decoder decode : kJpegDecoders) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(decode(bytes.data(), bytes.size(), image, &error));
        EXPECT_EQ(error, "image: too large");
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(JpegImage, TurboDecodesWhatStbDecodesToNearlyTheSamePixels) {
    for (const auto& [width, height] : {std::pair{256, 256}, std::pair{37, 19}, std::pair{1, 1}}) {
        const auto jpeg = ovira::test::encodeJpeg(width, height, ovira::test::patternPixels(width, height));
        // The program's decoder takes a JPEG through libjpeg-turbo.
        RgbaImage turbo, stb;
        std::string error;
        ASSERT_TRUE(decodePicture(jpeg.data(), jpeg.size(), turbo, &error)) << error;
        ASSERT_TRUE(decodeStbImage(jpeg.data(), jpeg.size(), stb, &error)) << error;
        EXPECT_EQ(turbo.width, uint32_t(width));
        EXPECT_EQ(turbo.height, uint32_t(height));
        ASSERT_EQ(turbo.pixels.size(), size_t(width) * height * 4);
        ASSERT_EQ(stb.pixels.size(), turbo.pixels.size());
        // The two inverse transforms round differently; a few levels at most.
        EXPECT_LE(largestDifference(turbo.pixels, stb.pixels), 6) << width;
        for (size_t i = 3; i < turbo.pixels.size(); i += 4) ASSERT_EQ(turbo.pixels[i], 255);
    }
}

// libjpeg-turbo cannot turn four-channel pictures into RGB; the program's
// decoder hands them to stb_image, which can.
TEST(JpegImage, CmykPicturesGoThroughStb) {
    std::vector<uint8_t> cmyk(16 * 16 * 4, 0);
    for (size_t i = 0; i < cmyk.size(); i += 4) cmyk[i + 1] = 200;
    tjhandle compressor = tjInitCompress();
    ASSERT_NE(compressor, nullptr);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(compressor, cmyk.data(), 16, 0, 16, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    const std::vector<uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);

    RgbaImage image;
    std::string error;
    ASSERT_TRUE(decodePicture(bytes.data(), bytes.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.pixels.size(), 16u * 16 * 4);
}

// A damaged JPEG stays refused (stb_image is no second chance for it); what
// does not start as a JPEG, a PNG say, goes to stb_image.
TEST(JpegImage, ADamagedJpegIsRefusedAndAPngGoesToStb) {
    RgbaImage image;
    std::string error;
    std::vector<uint8_t> damaged = {0xFF, 0xD8};
    damaged.resize(64, 0x33);
    EXPECT_FALSE(decodePicture(damaged.data(), damaged.size(), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_FALSE(decodePicture(nullptr, 0, image, &error));
    const auto png = ovira::test::encodePng(3, 2, ovira::test::patternPixels(3, 2));
    ASSERT_TRUE(decodePicture(png.data(), png.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
}

}  // namespace
