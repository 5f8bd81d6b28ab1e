// Sprite textures on a real (software) GL context: leaf and rain images cut
// out of TGA payloads are colour-bled before upload, everything else goes up
// unchanged; the texels of level 0 are read back.
#include <gtest/gtest.h>

#include <GL/glcorearb.h>

#include <string>
#include <vector>

#include "gfx/render/renderer.h"
#include "support/gl_context.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

// 4 x 1: one solid red texel, then three clear black ones.
Image cutOutImage(bool tga) {
    Image image;
    image.width = 4;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    image.translucent = true;
    image.fromTga = tga;
    return image;
}

TEST(SpriteTexturesGl, LeafAndRainCutOutsAreColourBledOthersUploadAsTheyAre) {
    GlContext context(3, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    RendererOptions options;
    options.width = options.height = 16;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, options));
    renderer.imageLoader = [](const std::string& path, Image& out) {
        out = cutOutImage(path.ends_with(".tga"));
        return true;
    };
    auto getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(GlContext::getProc("glGetTexImage"));
    ASSERT_NE(getTexImage, nullptr);

    struct Case {
        const char* path;
        bool bled;
        bool alpha;
    };
    const Case cases[] = {
        {"World1/leaf01.tga", true, true},
        {"World1/rain01.tga", true, true},
        {"World3/leaf02.jpg", false, false},  // a JPEG payload is never bled
        {"Effect/flare.tga", false, true},    // nor another path
    };
    for (const Case& c : cases) {
        const Renderer::SpriteTexture& sprite = renderer.spriteTexture(c.path);
        ASSERT_NE(sprite.id, 0u) << c.path;
        EXPECT_FLOAT_EQ(sprite.width, 4.0f);
        EXPECT_FLOAT_EQ(sprite.height, 1.0f);
        EXPECT_EQ(sprite.alphaChannel, c.alpha ? 1 : 0) << c.path;
        EXPECT_EQ(renderer.alphaSpriteTextures.count(sprite.id), c.alpha ? 1u : 0u) << c.path;
        std::vector<uint8_t> texels(16, 7);
        renderer.gl.glBindTexture(GL_TEXTURE_2D, sprite.id);
        getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels[0], 255) << c.path;
        // The clear texel next to the red one: red when bled, black before.
        EXPECT_EQ(texels[4], c.bled ? 255 : 0) << c.path;
        EXPECT_EQ(texels[7], 0) << c.path;  // alpha stays
    }
}

}  // namespace
