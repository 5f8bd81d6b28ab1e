/*
 * Checks the image routines on pictures small enough to work out by hand, from halving, padding
 * and colour bleeding to mip chains, resizing and PNG and JPEG files. Most pictures start as one
 * flat colour from makeImage, get single bytes changed through px, and then go to the routine
 * under test. The HD layer is a second buffer, hdRgba, whose sides are the base sides times
 * hdScale; several tests fill it directly to see whether a routine keeps it, drops it or builds
 * from it. An alpha threshold of 64 separates solid pixels from open ones wherever a routine asks
 * for one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/data_roots.h"
#include "gfx/image/image.h"
#include "gfx/image/mip_chain.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;

// Only the size and the base pixels are set. The flags and the HD layer keep their defaults even
// when the alpha is below 255, so a test that needs translucent, fromTga or hdRgba sets them
// itself.
Image makeImage(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image image;
    image.width = w;
    image.height = h;
    // The cast comes first so that the whole product is computed in size_t rather than int.
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

// The pointer goes straight into the image's buffer, so it is good only until rgba is resized or
// replaced. Coordinates are not checked; x must be below the width and y below the height.
uint8_t* px(Image& image, int x, int y) { return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; }
// The const overload also accepts a temporary, as in px(halveImage(odd), 0, 0)[0]. The value must
// be read within that same expression, because the buffer goes away with the temporary.
const uint8_t* px(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

TEST(ImageRoutines, Validity) {
    Image empty;
    EXPECT_FALSE(empty.consistent());
    EXPECT_EQ(empty.hdScale, 1);
    Image image = makeImage(2, 2, 0, 0, 0, 255);
    EXPECT_TRUE(image.consistent());
    // A 2 x 2 image needs exactly 16 bytes; 15 must already count as inconsistent.
    image.rgba.pop_back();
    EXPECT_FALSE(image.consistent());
    image = makeImage(2, 2, 0, 0, 0, 255);
    image.hdScale = 2;
    // At scale 2 the layer of a 2 x 2 image is 4 x 4 pixels, which is 64 bytes.
    image.hdRgba.resize(4 * 4 * 4);
    EXPECT_TRUE(hasValidHd(image));
    image.hdRgba.resize(4 * 4 * 4 - 1);
    EXPECT_FALSE(hasValidHd(image));
}

TEST(ImageRoutines, HalveImage) {
    struct Case {
        int w, h, ow, oh;
    };
    // Sides are halved rounding down but never below 1: 5 becomes 2, 9 becomes 4 and 1 stays 1.
    const Case sizes[] = {{3, 5, 1, 2}, {16, 16, 8, 8}, {2, 1, 1, 1}, {4, 9, 2, 4}};
    for (const Case& c : sizes) {
        Image half = halveImage(makeImage(c.w, c.h, 1, 2, 3, 4));
        EXPECT_EQ(half.width, c.ow);
        EXPECT_EQ(half.height, c.oh);
        EXPECT_TRUE(half.consistent());
    }
    Image image = makeImage(4, 4, 0, 0, 0, 255);
    px(image, 0, 0)[0] = 255;
    px(image, 1, 0)[0] = 100;
    px(image, 0, 1)[0] = 1;
    image.hdScale = 2;
    image.hdRgba.resize(8 * 8 * 4);
    Image half = halveImage(image);
    // The fourth pixel of the block is 0 and the added 2 rounds to nearest: 358 >> 2 = 89.
    EXPECT_EQ(px(half, 0, 0)[0], (255 + 100 + 1 + 0 + 2) >> 2);
    // The half-size image comes back without an HD layer, although its source had one.
    EXPECT_EQ(half.hdScale, 1);
    EXPECT_TRUE(half.hdRgba.empty());
    // Odd edges reuse the last column: a 3-wide image averages columns 0..1
    // into a single pixel (column 2 is dropped by the size rule).
    Image odd = makeImage(3, 1, 0, 0, 0, 255);
    px(odd, 0, 0)[0] = 200;
    px(odd, 1, 0)[0] = 100;
    // The picture has a single row, so that row is counted twice: 602 >> 2 = 150.
    EXPECT_EQ(px(halveImage(odd), 0, 0)[0], (200 + 100 + 200 + 100 + 2) >> 2);
}

TEST(ImageRoutines, PadToPowerOfTwo) {
    Image image = makeImage(100, 60, 9, 8, 7, 255);
    image.fromTga = true;
    Image padded = padToPowerOfTwo(image);
    EXPECT_EQ(padded.width, 128);
    EXPECT_EQ(padded.height, 64);
    // The source is fully opaque; it is the clear border added by the padding that makes the
    // result translucent.
    EXPECT_TRUE(padded.translucent);
    EXPECT_TRUE(padded.fromTga);
    // This is the last pixel of the 100 x 60 source, which keeps its coordinates because padding
    // is added only on the right and at the bottom.
    EXPECT_EQ(px(padded, 99, 59)[0], 9);
    EXPECT_EQ(px(padded, 99, 59)[3], 255);
    // The first pixel right of the source, the first one below it and the far corner.
    for (auto [x, y] : {std::pair{100, 0}, {0, 60}, {127, 63}}) {
        const uint8_t* p = px(padded, x, y);
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0);
    }
    Image square = makeImage(64, 32, 1, 1, 1, 255);
    // Both sides are powers of two already, so no border is added and the flag stays off.
    EXPECT_FALSE(padToPowerOfTwo(square).translucent);
    EXPECT_EQ(padToPowerOfTwo(square).width, 64);

    Image hd = makeImage(3, 2, 1, 1, 1, 255);
    hd.hdScale = 2;
    hd.hdRgba.assign(6 * 4 * 4, 255);
    Image paddedHd = padToPowerOfTwo(hd);
    EXPECT_EQ(paddedHd.width, 4);
    EXPECT_TRUE(hasValidHd(paddedHd));
    // The base grows from 3 x 2 to 4 x 2 and its layer from 6 x 4 to 8 x 4, so a layer row is now
    // 8 pixels long. Column 5 is the last one from the source and column 6 the first clear one;
    // the 3 picks the alpha byte.
    EXPECT_EQ(paddedHd.hdRgba[(0 * 8 + 5) * 4 + 3], 255);
    EXPECT_EQ(paddedHd.hdRgba[(0 * 8 + 6) * 4 + 3], 0);
}

TEST(ImageRoutines, MipLevelCount) {
    // The count is how often n can be halved, rounding down, until it reaches 1, plus one for the
    // full size: 16, 8, 4, 2, 1 gives 5. Zero still yields one level.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {16, 5}, {0, 1}};
    for (auto [n, levels] : cases) EXPECT_EQ(mipLevelCount(n), levels) << n;
}

TEST(ImageRoutines, BleedColourFillsTransparentPixelsOnly) {
    Image image = makeImage(5, 4, 0, 0, 0, 0);
    uint8_t* red = px(image, 2, 1);
    red[0] = 255;
    red[3] = 255;
    // An alpha of 30 is under the threshold of 64, so this pixel takes on the red of the solid one
    // while its own alpha stays 30.
    px(image, 4, 3)[3] = 30;  // not solid
    Image bled = bleedColour(image, 64);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(px(bled, x, y)[0], 255) << x << "," << y;
            EXPECT_EQ(px(bled, x, y)[1], 0);
            EXPECT_EQ(px(bled, x, y)[3], px(image, x, y)[3]);
        }
    }
    // Two solid colours: a pixel between them takes their rounded average.
    Image two = makeImage(3, 1, 0, 0, 0, 0);
    px(two, 0, 0)[0] = 10;
    px(two, 0, 0)[3] = 255;
    px(two, 2, 0)[0] = 21;
    px(two, 2, 0)[3] = 255;
    // The added 1 rounds the half up: 32 / 2 = 16.
    EXPECT_EQ(px(bleedColour(two, 64), 1, 0)[0], (10 + 21 + 1) / 2);
    // All solid or none: unchanged.
    Image clear = makeImage(2, 2, 5, 5, 5, 0);
    EXPECT_EQ(bleedColour(clear, 64).rgba, clear.rgba);
}

TEST(ImageRoutines, BleedColourGoesRingByRing) {
    // Red channel of each pixel, solid where alpha is given; expected values
    // worked out by hand. A ring's pixels only see solid or earlier rings.
    struct Case {
        const char* name;
        int width, height;
        // Pixels are numbered row by row from 0, so in the 3 x 2 case pixel 5 is the last of the
        // second row.
        std::vector<std::pair<int, int>> solid;  // (pixel, red)
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Rings 1 then 2: the middle pixel averages the two filled ones.
        {"row", 5, 1, {{0, 10}, {4, 50}}, {10, 10, 30, 50, 50}},
        // 3 x 2, solid corners: every open pixel is in ring 1, so none of
        // them reads another (the top right sees only the bottom right).
        {"one ring", 3, 2, {{0, 10}, {5, 50}}, {10, 30, 50, 10, 30, 50}},
        // Edges and corners on all sides around one solid pixel.
        {"centre", 3, 3, {{4, 90}}, {90, 90, 90, 90, 90, 90, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        Image image = makeImage(c.width, c.height, 0, 0, 0, 0);
        for (auto [pixel, red] : c.solid) {
            image.rgba[static_cast<size_t>(pixel) * 4] = static_cast<uint8_t>(red);
            image.rgba[static_cast<size_t>(pixel) * 4 + 3] = 255;
        }
        // Neighbours include the diagonals. In the 3 x 2 case pixel 1 touches both 0 and 5 and
        // gets (10 + 50 + 1) / 2 = 30, while pixel 3 touches only 0 and stays at 10. Had pixel 2
        // read pixel 1 as well, it would no longer be 50.
        const Image bled = bleedColour(image, 64);
        std::vector<int> reds;
        for (size_t i = 0; i < bled.rgba.size(); i += 4) reds.push_back(bled.rgba[i]);
        EXPECT_EQ(reds, c.expected) << c.name;
    }
}

TEST(ImageRoutines, CoverageMipsKeepTheSolidShare) {
    Image image = makeImage(8, 8, 200, 100, 50, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) px(image, x, y)[3] = 255;
    }
    std::vector<Image> levels = buildCoverageMips(image, 64);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].rgba, image.rgba);
    const int sizes[] = {8, 4, 2, 1};
    for (size_t l = 0; l < levels.size(); ++l) {
        EXPECT_EQ(levels[l].width, sizes[l]);
        int solid = 0;
        for (size_t i = 3; i < levels[l].rgba.size(); i += 4) solid += levels[l].rgba[i] >= 64;
        int pixels = sizes[l] * sizes[l];
        // Half the pixels stay solid down to the 2 x 2 level. A 1 x 1 level cannot be split and
        // its half would be 0 in integer division, so the last level is expected to be one solid
        // pixel.
        EXPECT_EQ(solid, l == 3 ? 1 : pixels / 2) << "level " << l;
        // Colour weighted by alpha keeps the solid colour.
        EXPECT_EQ(px(levels[l], 0, 0)[0], 200);
    }
    // Blocks without a solid source never reach the threshold, however
    // much the level is scaled up.
    Image faint = makeImage(4, 4, 0, 0, 0, 40);
    // Only this pixel reaches the threshold, and in the smaller levels its block is always the one
    // at 0, 0. That is why the loop below leaves out that position and holds all others under 64.
    px(faint, 0, 0)[3] = 64;
    for (const Image& level : buildCoverageMips(faint, 64)) {
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                if (!(x == 0 && y == 0)) {
                    EXPECT_LT(px(level, x, y)[3], 64);
                }
            }
        }
    }
    Image oneRow = makeImage(4, 1, 0, 0, 0, 255);
    std::vector<Image> rowLevels = buildCoverageMips(oneRow, 64);
    // The number of levels follows the longer side: 4 x 1, 2 x 1, 1 x 1. The height stays at 1
    // instead of dropping to 0.
    ASSERT_EQ(rowLevels.size(), 3u);
    EXPECT_EQ(rowLevels[2].width, 1);
    EXPECT_EQ(rowLevels[2].height, 1);
}

TEST(ImageRoutines, MipChainOfAnHdImage) {
    Image image = makeImage(2, 2, 0, 0, 0, 255);
    image.translucent = true;
    image.fromTga = true;
    image.hdScale = 4;
    image.hdRgba.assign(8 * 8 * 4, 255);
    MipChain chain = buildMipChain(image, 0);
    // The chain starts from the 8 x 8 HD layer, not the 2 x 2 base, which gives 8, 4, 2 and 1. A
    // limit of 0 means no limit, while the 2 passed further down cuts the chain to two levels.
    ASSERT_EQ(chain.levels.size(), 4u);
    EXPECT_EQ(chain.levels[0].width, 8);
    EXPECT_TRUE(chain.wrapHorizontal);
    EXPECT_EQ(buildMipChain(image, 2).levels.size(), 2u);

    // Solid on the left only: the columns differ, so no horizontal wrap.
    Image edge = makeImage(4, 4, 0, 0, 0, 0);
    for (int y = 0; y < 4; ++y) px(edge, 0, y)[3] = 255;
    // Both flags start at the opposite of what is expected, so the call has to write each of them.
    bool h = true, v = false;
    edgeWrapFlags(edge, 64, h, v);
    EXPECT_FALSE(h);
    EXPECT_TRUE(v);
    Image invalid;
    // An image without pixels counts as wrapping both ways. The call above left h false, so it
    // must be set again here.
    edgeWrapFlags(invalid, 64, h, v);
    EXPECT_TRUE(h && v);

    // An edge counts as solid from the threshold on: a top row at 63 or 64
    // against an empty bottom row, and the same for the columns.
    const struct {
        int alpha;
        bool wraps;
    } levels[] = {{63, true}, {64, false}, {65, false}};
    for (const auto& l : levels) {
        Image rows = makeImage(4, 4, 0, 0, 0, 0);
        Image columns = makeImage(4, 4, 0, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            px(rows, i, 0)[3] = static_cast<uint8_t>(l.alpha);
            // Column 3 is the right edge, set against an empty left edge.
            px(columns, 3, i)[3] = static_cast<uint8_t>(l.alpha);
        }
        edgeWrapFlags(rows, 64, h, v);
        // Left and right columns of this image are identical, so the horizontal flag holds
        // whatever the alpha is; only the vertical one depends on the threshold.
        EXPECT_TRUE(h) << l.alpha;
        EXPECT_EQ(v, l.wraps) << l.alpha;
        edgeWrapFlags(columns, 64, h, v);
        EXPECT_EQ(h, l.wraps) << l.alpha;
        EXPECT_TRUE(v) << l.alpha;
    }
}

TEST(ImageRoutines, HdRootFor) {
    const std::pair<const char*, const char*> cases[] = {
        {"Data", "Data-HD"}, {"C:/jogo/Data/", "C:/jogo/Data-HD"}, {"Data\\", "Data-HD"},
        {"C:\\", ""},       {"/", ""},                               {"", ""},
        {"C:", ""},          {"/srv/data//", "/srv/data-HD"},         {"Data/\\//", "Data-HD"},
        {"//", ""},          {"\\", ""},                              {"a", "a-HD"},
    };
    // Trailing slashes of either kind are cut off before -HD is added; otherwise /srv/data// could
    // not give /srv/data-HD.
    for (auto [root, hd] : cases) EXPECT_EQ(hdRootFor(root), hd) << root;
}

TEST(ImageRoutines, Resizers) {
    Image image = makeImage(4, 2, 0, 0, 0, 255);
    for (int x = 0; x < 4; ++x) {
        // The value tells where a pixel came from: tens for the column, units for the row.
        for (int y = 0; y < 2; ++y) px(image, x, y)[0] = static_cast<uint8_t>(x * 10 + y);
    }
    image.translucent = true;
    Image same = resizeBilinear(image, 4, 2);
    EXPECT_EQ(same.rgba, image.rgba);
    EXPECT_TRUE(same.translucent);
    Image half = resizeNearest(image, 2, 1);
    EXPECT_EQ(px(half, 0, 0)[0], 0);
    // The value 20 names source column 2, row 0: output column 1 maps to 1 * 4 / 2 = 2.
    EXPECT_EQ(px(half, 1, 0)[0], 20);
    // With a single source pixel, samples past its edge have to fall back on that same pixel.
    Image wide = resizeBilinear(makeImage(1, 1, 50, 60, 70, 80), 3, 3);
    EXPECT_EQ(px(wide, 2, 2)[2], 70);
}

TEST(ImageRoutines, PngRoundTrip) {
    ovira::test::TempDir dir;
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 254};
    std::string path = (dir.path() / "shot.png").string();
    ASSERT_TRUE(savePng(path, 2, 1, rgba));
    std::string bytes = ovira::test::readFile(path);
    Image image;
    // Values left over from earlier use show what decoding resets. The translucent flag is cleared
    // even though the second pixel has alpha 254, so decodeImage does not derive it from the
    // pixels; hdScale is not touched at all.
    image.translucent = true;
    image.hdScale = 3;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rgba, rgba);
    EXPECT_FALSE(image.translucent);
    EXPECT_EQ(image.hdScale, 3);  // untouched
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(decodeImage(junk, sizeof junk, image));
    // Missing parent folders are not created; the save simply fails.
    EXPECT_FALSE(savePng((dir.path() / "no/such/dir.png").string(), 2, 1, rgba));
}

// A shot-sized picture of runs, gradients and noise (every filter and match
// length the compressor may pick) reads back pixel for pixel.
TEST(ImageRoutines, PngRoundTripOfAShotSizedPicture) {
    ovira::test::TempDir dir;
    // Odd sides avoid tidy row lengths, and a width above 256 makes the red gradient wrap round
    // within a row.
    const int width = 641, height = 479;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Unsigned overflow wraps by definition, so the sequence is the same on every run. It
            // advances for each pixel, including those that do not use it.
            noise = noise * 1103515245u + 12345u;
            p[0] = static_cast<uint8_t>(x < 200 ? 40 : x);
            p[1] = static_cast<uint8_t>(y);
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            p[2] = static_cast<uint8_t>(y > 300 ? noise >> 24 : 7);
            p[3] = static_cast<uint8_t>(x % 3 == 0 ? 255 : 128);
        }
    }
    const std::string path = (dir.path() / "big.png").string();
    ASSERT_TRUE(savePng(path, width, height, rgba));
    const std::string bytes = ovira::test::readFile(path);
    // The raw pixels take 641 * 479 * 4 = 1228156 bytes.
    EXPECT_LT(bytes.size(), rgba.size()) << "compressed";
    Image image;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_TRUE(image.rgba == rgba);
}

TEST(ImageRoutines, JpegPhoto) {
    ovira::test::TempDir dir;
    // A flat mid-grey 8x8 block survives the lossy encoding nearly unchanged.
    const std::vector<uint8_t> rgba(8 * 8 * 4, 128);
    const std::string path = (dir.path() / "foto.jpg").string();
    ASSERT_TRUE(saveJpeg(path, 8, 8, rgba, 100));
    const std::string bytes = ovira::test::readFile(path);
    // Without two bytes at the end, size() - 2 below would wrap round and substr would throw.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\xFF\xD8\xFF", 3));  // start of image, then a marker
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\xFF\xD9", 2));  // end of image
    Image image;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);
    EXPECT_NEAR(image.rgba[0], 128, 2);
    EXPECT_FALSE(saveJpeg((dir.path() / "no/such/dir.jpg").string(), 8, 8, rgba, 100));
    // A height of 9 needs 288 bytes, but the buffer holds 256.
    EXPECT_FALSE(saveJpeg(path, 8, 9, rgba, 100));
}

TEST(ImageRoutines, PngRefusesPixelsShorterThanItsSize) {
    ovira::test::TempDir dir;
    struct Case {
        const char* name;
        int width, height;
        size_t bytes;
    };
    // The size needed is width * height * 4, so 16 bytes for 2 x 2. The last two rows do not lack
    // bytes; they must be refused for their dimensions alone.
    const Case cases[] = {
        {"one byte short", 2, 2, 15},
        {"one row", 2, 2, 8},
        {"none", 1, 1, 0},
        {"zero width", 0, 2, 16},
        {"negative height", 2, -1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.path() / (std::string(c.name) + ".png")).string();
        EXPECT_FALSE(savePng(path, c.width, c.height, std::vector<uint8_t>(c.bytes, 9)));
        // A refused save must leave no file behind, not even an empty one. Each case has its own
        // file name, so one case cannot affect the check of another.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
