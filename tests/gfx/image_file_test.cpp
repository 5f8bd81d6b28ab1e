// PNG files and their HD replacements read through the data roots.
#include "gfx/image/image_file.h"

#include <gtest/gtest.h>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "support/fake_gl.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::TempDir;

// Writes small PNG and TGA files into a temporary directory and checks what comes back when they
// are loaded through an Assets object built on it. Assets gets the base folder and hdRootFor, so a
// sibling folder with -HD added to its name supplies the replacements, found under the full base
// file name plus a further .png. The last test takes the same path through a Renderer on a fake
// GL, which answers with its white texture until setAssets has been called.
TEST(ImageFile, PngFilesAndTheirHdReplacement) {
    TempDir dir;
    std::vector<uint8_t> pixels = ovira::test::patternPixels(2, 2);
    // This is the alpha byte of the first pixel. A value of 254, one short of opaque, is enough to
    // make the loaded image translucent.
    pixels[3] = 254;
    dir.write("Data/Interface/x.PNG", ovira::test::encodePng(2, 2, pixels));
    dir.write("Data/Interface/opaque.png", ovira::test::encodePng(2, 2, ovira::test::patternPixels(2, 2)));
    dir.write("Data-HD/Interface/opaque.png.png", ovira::test::encodePng(8, 8, ovira::test::patternPixels(8, 8)));
    Assets assets((dir.path() / "Data").string(), hdRootFor);
    ASSERT_EQ(assets.hdRoots.size(), 1u);

    Image image;
    ASSERT_TRUE(loadImage(assets, "Interface/x.PNG", image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.rgba, pixels);
    EXPECT_TRUE(image.translucent);
    EXPECT_FALSE(image.fromTga);

    Image plain;
    ASSERT_TRUE(loadImage(assets, "Interface/opaque.png", plain));
    EXPECT_FALSE(plain.translucent);
    // The replacement exists at this point, but loadImage leaves it alone; it takes loadImageHd to
    // pick it up.
    EXPECT_EQ(plain.hdScale, 1);
    Image hd;
    ASSERT_TRUE(loadImageHd(assets, "Interface/opaque.png", hd));
    // The scale is the ratio of the sides: 8 / 2 = 4.
    EXPECT_EQ(hd.hdScale, 4);
    EXPECT_TRUE(hasValidHd(hd));

    std::string error;
    EXPECT_FALSE(loadImage(assets, "Interface/none.png", image, &error));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(error.rfind("not found: ", 0), 0u) << error;
    error.clear();
    EXPECT_FALSE(loadImage(assets, "Interface/none.jpg", image, &error));
    EXPECT_EQ(error, "texture not found or undecodable: Interface/none.jpg");
}

TEST(ImageFile, AnHdReplacementOfATgaIsTurnedOverLikeItsBase) {
    // A 1 x 2 picture, red above blue, and its 2 x 4 replacement drawn the
    // same way; the TGA stored in either row order.
    const std::vector<uint8_t> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    std::vector<uint8_t> base = red;
    base.insert(base.end(), blue.begin(), blue.end());
    std::vector<uint8_t> replacement;
    // Two pixels make a row, so the first four red entries are the upper two rows and the four
    // blue ones the lower two.
    for (const auto* colour : {&red, &red, &red, &red, &blue, &blue, &blue, &blue})
        replacement.insert(replacement.end(), colour->begin(), colour->end());

    for (uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}}) {
        TempDir dir;
        ovira::test::TgaSpec spec{1, 2, 32, 2, descriptor, {}};
        // The file is stored as .OZT but asked for as .tga below, and its replacement carries the
        // stored name.
        dir.write("Data/Object1/pedra.OZT", ovira::test::wrapPayload(ovira::test::writeTga(spec, base), 4));
        dir.write("Data-HD/Object1/pedra.OZT.png", ovira::test::encodePng(2, 4, replacement));
        Assets assets((dir.path() / "Data").string(), hdRootFor);

        Image image;
        ASSERT_TRUE(loadImageHd(assets, "Object1/pedra.tga", image)) << int(descriptor);
        // This has to stop the test on failure, because the checks below take four bytes from both
        // ends of hdRgba and would run outside an empty buffer.
        ASSERT_EQ(image.hdScale, 2) << int(descriptor);
        // Bottom row first in both layers.
        EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4), blue) << int(descriptor);
        EXPECT_EQ(std::vector<uint8_t>(image.rgba.end() - 4, image.rgba.end()), red) << int(descriptor);
        EXPECT_EQ(std::vector<uint8_t>(image.hdRgba.begin(), image.hdRgba.begin() + 4), blue) << int(descriptor);
        EXPECT_EQ(std::vector<uint8_t>(image.hdRgba.end() - 4, image.hdRgba.end()), red) << int(descriptor);
    }
}

TEST(ImageFile, RendererReadsThroughItsDataRoots) {
    TempDir dir;
    dir.write("hud/bar.png", ovira::test::encodePng(4, 4, ovira::test::patternPixels(4, 4)));
    Assets assets(dir.path().string(), hdRootFor);
    ovira::test::FakeGl fake;
    Renderer renderer;
    ASSERT_TRUE(renderer.init(&ovira::test::FakeGl::getProc, RendererOptions{}));
    bool mask = false;
    EXPECT_EQ(renderer.uiTexture("tex:hud/bar.png", mask), renderer.whiteTexture);  // no roots yet
    renderer.setAssets(&assets);
    // The same name was asked for before the roots were set, so that earlier white answer must not
    // be remembered.
    EXPECT_NE(renderer.uiTexture("tex:hud/bar.png", mask), renderer.whiteTexture);
    EXPECT_EQ(renderer.pathTexture("hud/none.png"), renderer.whiteTexture);
    // The list holds one entry, so the request made without roots is not recorded as a missing
    // file.
    EXPECT_EQ(renderer.missingAssets, std::vector<std::string>{"texture hud/none.png"});
}

}  // namespace
