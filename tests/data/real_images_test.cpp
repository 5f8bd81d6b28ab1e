// The image readers against pictures that Debian packages ship (documentation
// and template images found on the system), so that stb_image's view of a
// bare file and ours of the same file inside the classic wrappers agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stb_image.h>

#include "data/classic_image.h"
#include "data/stb_image_decoder.h"
#include "support/bytes.h"
#include "support/heap_counter.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace ovira::gfx;
using ovira::data::decodeStbImage;
using ovira::data::RgbaImage;

// Known files (nodejs documentation, cmake's templates, libpng's test
// picture); only when none is there, whatever a bounded walk of /usr/share
// finds.
std::vector<fs::path> systemImages(const std::vector<std::string>& extensions, size_t wanted) {
    const char* known[] = {
        "/usr/share/doc/nodejs/thin-white-stripe.jpg",
        "/usr/share/doc/nodejs/full-white-stripe.jpg",
        "/usr/share/doc/libpng-dev/examples/pngtest.png",
        "/usr/share/cmake-3.25/Templates/Windows/Logo.png",
        "/usr/share/cmake-3.25/Templates/Windows/SmallLogo.png",
        "/usr/share/cmake-3.25/Templates/Windows/SplashScreen.png",
        "/usr/share/cmake-3.25/Templates/Windows/ApplicationIcon.png",
    };
    // Compares the extension in lower case, so Logo.PNG would match ".png". The unsigned char
    // parameter matters, since tolower on a negative char is undefined.
    auto matches = [&](const fs::path& p) {
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
    };
    std::vector<fs::path> found;
    // With an error code the filesystem calls report failure instead of throwing. A failed
    // file_size returns the largest value of its type, so such a file also fails the 1 MiB limit.
    std::error_code ec;
    for (const char* k : known)
        if (matches(k) && fs::is_regular_file(k, ec) && fs::file_size(k, ec) < (1u << 20)) found.emplace_back(k);
    if (found.empty()) {
        size_t visited = 0;
        fs::recursive_directory_iterator it("/usr/share", fs::directory_options::skip_permission_denied, ec);
        // Stops on an error, at the end of the tree, once enough pictures are found, or when the
        // visit counter reaches 200000, which bounds the time on a large system.
        for (; !ec && it != fs::recursive_directory_iterator() && found.size() < wanted && ++visited < 200000;
             it.increment(ec)) {
            if (it->is_regular_file(ec) && matches(it->path()) && fs::file_size(it->path(), ec) < (1u << 20))
                found.push_back(it->path());
        }
    }
    // The known list is gathered without looking at the wanted count, so it may hold more than the
    // caller asked for.
    if (found.size() > wanted) found.resize(wanted);
    return found;
}

std::vector<uint8_t> fileBytes(const fs::path& p) {
    // The file is read as text characters and converted one by one to unsigned bytes, which keeps
    // values above 127 intact for the decoders.
    const std::string s = ovira::test::readFile(p);
    return {s.begin(), s.end()};
}

// stb_image called directly on the bare file, as the reference.
RgbaImage reference(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    stbi_uc* p = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    RgbaImage img;
    // A picture stb_image cannot read yields an empty image, which the callers detect by its empty
    // pixels.
    if (!p) return img;
    img.width = uint32_t(w);
    img.height = uint32_t(h);
    // Widening before the multiplication keeps the byte count from overflowing int. The pixels are
    // copied, so stb_image's buffer can be freed right after.
    img.pixels.assign(p, p + size_t(w) * size_t(h) * 4);
    stbi_image_free(p);
    return img;
}

TEST(RealImages, WrappedJpegDecodesLikeTheBareFile) {
    const auto files = systemImages({".jpg", ".jpeg"}, 3);
    ASSERT_FALSE(files.empty()) << "no JPEG picture under /usr/share";
    for (const auto& path : files) {
        const auto bare = fileBytes(path);
        const RgbaImage expected = reference(bare);
        ASSERT_FALSE(expected.pixels.empty()) << path;
        struct Wrapper {
            size_t prefix;
            bool nameSaysTga;
        };
        // The 4-byte prefix is tried only with a name that says TGA, the 24-byte one with either
        // name. In all three cases the content must still be recognised as JPEG, at the exact
        // offset.
        for (const Wrapper w : {Wrapper{24, false}, Wrapper{24, true}, Wrapper{4, true}}) {
            const auto file = ovira::test::wrapPayload(bare, w.prefix, 0x5C);
            const ImagePayload p = findImagePayload(file.data(), file.size(), w.nameSaysTga);
            ASSERT_EQ(p.kind, ImagePayload::kJpeg) << path;
            ASSERT_EQ(p.offset, w.prefix) << path;
            RgbaImage got;
            std::string error;
            ASSERT_TRUE(decodeStbImage(file.data() + p.offset, file.size() - p.offset, got, &error)) << error;
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            // Compared as one bool, so a mismatch prints the path and not megabytes of pixel
            // values.
            EXPECT_TRUE(got.pixels == expected.pixels) << path;
        }
    }
}

// Where the first scan's segment starts in a well-formed JPEG.
size_t firstScanAt(const std::vector<uint8_t>& jpeg) {
    // Skips the two bytes of the start marker. From here p always stands on the FF of the next
    // segment.
    size_t p = 2;
    // Reading the length needs four bytes, hence the p + 4 bound. The length is big-endian and
    // counts its own two bytes but not the marker: 00 11 is 17, so p moves on by 19.
    while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != 0xDA)
        p += 2 + ((size_t{jpeg[p + 2]} << 8) | jpeg[p + 3]);
    return p;
}

TEST(RealImages, MarkerBytesInsideMetadataDoNotStopAJpeg) {
    const auto files = systemImages({".jpg", ".jpeg"}, 1);
    ASSERT_FALSE(files.empty()) << "no JPEG picture under /usr/share";
    const auto bare = fileBytes(files[0]);
    const RgbaImage expected = reference(bare);
    ASSERT_FALSE(expected.pixels.empty()) << files[0];
    // The bytes of a Huffman table segment of 510 codes, as a comment and as
    // application data right after the start marker.
    for (uint8_t marker : {uint8_t{0xFE}, uint8_t{0xE1}}) {
        // Works on a fresh copy for both markers, so the second round does not also carry the
        // first segment.
        std::vector<uint8_t> file = bare;
        // The length 00 0D is 13: two bytes for itself and eleven of content, which start with FF
        // C4 like a real table. A scan for marker bytes that ignored segment lengths would take
        // them for one.
        const auto segment = ovira::test::fromHex("FF 00 00 0D FF C4 00 13 00 FF FF 00 00 00 00");
        file.insert(file.begin() + 2, segment.begin(), segment.end());
        // After the insertion at offset 2, byte 2 is the segment's FF and byte 3 the 00
        // placeholder, which becomes the comment or application marker.
        file[3] = marker;
        RgbaImage got;
        std::string error;
        ASSERT_TRUE(decodeStbImage(file.data(), file.size(), got, &error)) << error << " marker " << int(marker);
        EXPECT_TRUE(got.pixels == expected.pixels) << int(marker);
    }
}

TEST(RealImages, AJpegWithoutAScanIsRefusedBeforeDecoding) {
    const auto files = systemImages({".jpg", ".jpeg"}, 1);
    ASSERT_FALSE(files.empty()) << "no JPEG picture under /usr/share";
    auto headersOnly = fileBytes(files[0]);
    // Keeps everything before the first scan, then closes the file with the end marker FF D9, so
    // the headers are genuine and just the image data is absent.
    headersOnly.resize(firstScanAt(headersOnly));
    headersOnly.push_back(0xFF);
    headersOnly.push_back(0xD9);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        // A frame of 65500 x 761 pixels in three components, then the end.
        {"frame only", ovira::test::fromHex("FF D8 FF C0 00 11 08 02 F9 FF DC 03 01 22 00 02 11 01 03 11 01 FF D9")},
        {"real headers, no scan", headersOnly},
    };
    for (const Case& c : cases) {
        RgbaImage img;
        std::string error;
        uint64_t allocated = 0;
        {
            // The counter lives in its own block so that it covers the decode call alone; its
            // total is read before it is destroyed.
            ovira::test::HeapCounter counter;
            EXPECT_FALSE(decodeStbImage(c.bytes.data(), c.bytes.size(), img, &error)) << c.name;
            allocated = counter.bytesAllocated();
        }
        EXPECT_EQ(error, "image: JPEG without image data") << c.name;
        EXPECT_TRUE(img.pixels.empty()) << c.name;
        // A 65500 x 761 picture needs about 200 MB as RGBA, so staying below 4 KiB proves the
        // refusal came before any picture buffer was requested.
        if (ovira::test::HeapCounter::available()) EXPECT_LT(allocated, 4096u) << c.name;
    }
}

TEST(RealImages, TheDecodedPictureIsWrittenOnce) {
    if (!ovira::test::HeapCounter::available()) GTEST_SKIP() << "needs the sanitizer allocator";
    const auto jpegs = systemImages({".jpg", ".jpeg"}, 1);
    const auto pngs = systemImages({".png"}, 1);
    // Fatal if either list is empty, because the loop takes the first element of both.
    ASSERT_FALSE(jpegs.empty() || pngs.empty()) << "no pictures under /usr/share";
    for (const fs::path& path : {jpegs[0], pngs[0]}) {
        const auto bytes = fileBytes(path);
        // The reference is decoded before the counter starts, so its picture-sized buffers are not
        // counted.
        const RgbaImage expected = reference(bytes);
        ASSERT_FALSE(expected.pixels.empty()) << path;
        RgbaImage got;
        uint64_t pictureSized = 0;
        {
            // The decoder asks for the picture's size or one byte more.
            ovira::test::HeapCounter counter(expected.pixels.size(), expected.pixels.size() + 1);
            ASSERT_TRUE(decodeStbImage(bytes.data(), bytes.size(), got)) << path;
            pictureSized = counter.sizedAllocations();
        }
        EXPECT_TRUE(got.pixels == expected.pixels) << path;
        // The picture's own buffer and no second one to copy it from.
        EXPECT_EQ(pictureSized, 1u) << path;
    }
}

TEST(RealImages, PngPixelsSurviveTheTgaWrapper) {
    const auto files = systemImages({".png"}, 4);
    ASSERT_FALSE(files.empty()) << "no PNG picture under /usr/share";
    for (const auto& path : files) {
        const auto bare = fileBytes(path);
        const RgbaImage expected = reference(bare);
        if (expected.pixels.empty()) continue;  // a format variant stb_image does not read
        RgbaImage png;
        ASSERT_TRUE(decodeStbImage(bare.data(), bare.size(), png)) << path;
        ASSERT_TRUE(png.pixels == expected.pixels) << path;
        // TGA type 2 is uncompressed true colour and 10 its run-length form. Descriptor 0x20
        // stores the top row first and 0x00 the bottom row first; all four combinations must give
        // the same top-down pixels, alpha included.
        for (int type : {2, 10}) {
            for (uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}}) {
                ovira::test::TgaSpec spec{png.width, png.height, 32, type, descriptor, {}};
                const auto file = ovira::test::wrapPayload(ovira::test::writeTga(spec, png.pixels), 4);
                const ImagePayload p = findImagePayload(file.data(), file.size(), true);
                ASSERT_EQ(p.kind, ImagePayload::kTga) << path;
                TgaImage tga;
                const auto r = decodeTga(file.data() + p.offset, file.size() - p.offset, tga);
                ASSERT_TRUE(r.ok) << r.error;
                EXPECT_TRUE(tga.pixels == expected.pixels) << path << " type " << type;
            }
        }
    }
}

TEST(RealImages, StbRefusesWhatIsNotAPicture) {
    RgbaImage img;
    std::string error;
    // 64 equal bytes carry no picture signature. The test wants a message as well as a failure,
    // and a null pointer with size 0 must be refused too.
    const std::vector<uint8_t> junk(64, 0x33);
    EXPECT_FALSE(decodeStbImage(junk.data(), junk.size(), img, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(decodeStbImage(nullptr, 0, img, &error));
    // A PNG header that claims 100000 x 100000 pixels is refused before decoding.
    const std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(decodeStbImage(huge.data(), huge.size(), img, &error));
    EXPECT_TRUE(img.pixels.empty());
}

TEST(RealImages, PngChunkLongerThanTheFileIsRefusedBeforeAllocating) {
    // Signature, a 13-byte IHDR of 1 x 1 pixels, then an IDAT that claims 1 GiB.
    const auto bytes = ovira::test::fromHex(
        "89 50 4E 47 0D 0A 1A 0A  00 00 00 0D 49 48 44 52 00 00 00 01 00 00 00 01 08 06 00 00 00 1F 15 C4 89"
        "40 00 00 00 49 44 41 54 78 9C 63 00 00");
    RgbaImage img;
    std::string error;
    EXPECT_FALSE(decodeStbImage(bytes.data(), bytes.size(), img, &error));
    // Just five bytes follow the IDAT name, far fewer than the claimed 0x40000000. The exact
    // message shows that the chunk length was the reason for the refusal.
    EXPECT_EQ(error, "image: truncated PNG chunk");
}

TEST(RealImages, JpegHuffmanTablesOfMoreThan256CodesAreRefused) {
    // Start marker, then a table whose counts add up to 510, cut short; and
    // the same behind fill bytes, which the decoder also accepts.
    for (const char* hex : {"FF D8 FF C4 00 13 00 FF FF", "FF FF FF D8 FF C4 01 00 10 00 00 FF 00 FF"}) {
        RgbaImage img;
        std::string error;
        const auto bytes = ovira::test::fromHex(hex);
        EXPECT_FALSE(decodeStbImage(bytes.data(), bytes.size(), img, &error));
        // In both inputs the code counts contain FF twice, and 255 + 255 = 510 exceeds 256. The
        // data also ends early, so the message proves that the counts are judged before the
        // missing bytes are.
        EXPECT_EQ(error, "image: bad JPEG Huffman table") << hex;
    }
}

}  // namespace
