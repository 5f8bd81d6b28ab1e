// Textures read from a data root on disk: the classic wrapped JPEG and TGA
// pictures reach the GPU through texture keys and paths.
#include <gtest/gtest.h>

#include "data/data_roots.h"
#include "gfx/draw_list.h"
#include "gfx/image/image_file.h"
#include "gfx/render/renderer.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;
using ovira::test::TempDir;

// Four bytes per pixel in RGBA order, so a 4 by 4 picture takes 64 bytes. The width is widened
// before multiplying so that the product is worked out in size_t.
std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// A TGA of two rows: red on top, blue below, stored as the descriptor says.
std::vector<uint8_t> twoRowTga(uint8_t descriptor, int bits) {
    ovira::test::TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitsPerPixel = bits;
    spec.descriptor = descriptor;
    // The blue row has alpha 128, which is what can make the 32-bit picture translucent. At 24
    // bits there is no room for alpha and the 128 is lost.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 128, 0, 0, 255, 128};
    return ovira::test::writeTga(spec, rgba);
}

// Each test gets a fixture of its own and so an empty root; files written by one test are not seen
// by another.
struct DataRoot : ::testing::Test {
    TempDir root;
    Assets assets() const { return Assets(root.path().string(), hdRootFor); }
};

TEST_F(DataRoot, ClassicContainersByExtension) {
    root.write("Object1/Tree01.OZJ", ovira::test::wrapPayload(ovira::test::encodeJpeg(4, 4, solid(4, 4, 200, 40, 40)), 24));
    root.write("Player/Hair.OZT", ovira::test::wrapPayload(twoRowTga(0x20, 32), 4));
    root.write("Player/Flat.OZT", ovira::test::wrapPayload(twoRowTga(0x00, 24), 4));
    // Three bytes that are no PNG picture: the file is there, but it cannot be decoded.
    root.write("Interface/x.PNG", std::vector<uint8_t>{1, 2, 3});
    Assets a = assets();

    Image jpeg;
    ASSERT_TRUE(loadImage(a, "Object1/Tree01.jpg", jpeg));
    EXPECT_EQ(jpeg.width, 4);
    EXPECT_FALSE(jpeg.fromTga);
    // JPEG is lossy, so the colour is only compared within 8 of the 200 that went in.
    EXPECT_NEAR(jpeg.rgba[0], 200, 8);
    // Any extension but "tga" tries the JPEG container first, then the TGA one.
    Image viaOther;
    EXPECT_TRUE(loadImage(a, "Player/Hair.jpg", viaOther));
    EXPECT_TRUE(viaOther.fromTga);

    Image tga;
    ASSERT_TRUE(loadImage(a, "Player/Hair.tga", tga));
    EXPECT_TRUE(tga.fromTga);
    EXPECT_TRUE(tga.translucent);
    // The bottom picture row comes first, whatever the stored order.
    EXPECT_EQ(tga.rgba[2], 255);  // blue
    // A row is 2 pixels of 4 bytes, so byte 8 begins the second row.
    EXPECT_EQ(tga.rgba[8], 255);  // red in the second row
    Image flat;
    ASSERT_TRUE(loadImage(a, "Player/Flat.tga", flat));
    EXPECT_FALSE(flat.translucent);
    // This file was stored with descriptor 0x00 and the other with 0x20, yet blue comes first in
    // both. Each alpha is 255 because the 24-bit file carries none.
    EXPECT_EQ(flat.rgba, (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}));

    std::string error;
    Image missing;
    EXPECT_FALSE(loadImage(a, "Object1/None.jpg", missing, &error));
    EXPECT_EQ(error, "texture not found or undecodable: Object1/None.jpg");
    // The message from the missing JPEG would otherwise still be there and fail the empty check.
    error.clear();
    EXPECT_FALSE(loadImage(a, "Interface/x.PNG", missing, &error));
    EXPECT_TRUE(error.empty());  // the PNG path reports only what reading said
}

TEST_F(DataRoot, TextureKeysAndPathsOnARealContext) {
    root.write("Interface/logo.OZJ", ovira::test::wrapPayload(ovira::test::encodeJpeg(8, 8, solid(8, 8, 40, 200, 40)), 24));
    root.write("Interface/bar.OZT", ovira::test::wrapPayload(twoRowTga(0x20, 32), 4));
    Assets a = assets();
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    // Declared after the assets and the context, so it is destroyed before them. It is given only
    // a pointer to the assets, which must stay alive while it is in use.
    Renderer renderer;
    RendererOptions options;
    options.width = 16;
    options.height = 8;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, options));
    renderer.setAssets(&a);
    bool mask = false;
    // The white texture is what a failed lookup returns, so any other one means that the picture
    // was found and loaded.
    EXPECT_NE(renderer.uiTexture("tex:Interface/logo.jpg", mask), renderer.whiteTexture);
    EXPECT_NE(renderer.uiTexture("tex:Interface/bar.tga", mask), renderer.whiteTexture);

    auto& gl = renderer.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    DrawList list;
    list.clear();
    // The two quads split the 16 by 8 frame: the logo covers columns 0 to 7, the bar columns 8 to
    // 15.
    list.quad("tex:Interface/logo.jpg", 0, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1);
    list.quad("tex:Interface/bar.tga", 8, 0, 8, 8, 0xFFFFFFFF, 0, 0, 1, 1);
    renderer.drawUi(list);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    // Pixel (4, 4), inside the logo: (4 * 16 + 4) * 4 = byte 272.
    const uint8_t* logo = &pixels[(4 * 16 + 4) * 4];
    EXPECT_NEAR(logo[1], 200, 10);
    EXPECT_NEAR(logo[0], 40, 10);
    // Texture row 0 (v = 0) is the picture's bottom row: blue at the top.
    const uint8_t* top = &pixels[(0 * 16 + 12) * 4];
    // Blue with alpha 128 over the black clear comes to about half strength, so the limit is 100
    // and not near 255.
    EXPECT_GT(top[2], 100);
    EXPECT_EQ(top[0], 0);

    EXPECT_EQ(renderer.pathTexture("Effect/none.jpg"), renderer.whiteTexture);
    // Asked for a second time on purpose: the failure is remembered, so the count and the list of
    // missing assets hold one entry, not two.
    EXPECT_EQ(renderer.pathTexture("Effect/none.jpg"), renderer.whiteTexture);
    EXPECT_EQ(renderer.texturesMissing, 1u);
    EXPECT_EQ(renderer.missingAssets, std::vector<std::string>{"texture Effect/none.jpg"});
    EXPECT_NE(renderer.pathTexture("Interface/bar.tga"), renderer.whiteTexture);
    // Only the path lookup just above is counted; the two pictures fetched earlier by their "tex:"
    // keys do not add to this number.
    EXPECT_EQ(renderer.texturesLoaded, 1u);
}

}  // namespace
