// Post-processing on a real OpenGL context (SDL's offscreen driver, Mesa's
// software rasteriser), checked by the pixels of the finished frame.
#include <gtest/gtest.h>

#include "gfx/render/renderer.h"
#include "support/gl_context.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kSide = 64;

struct PostGl : ::testing::Test {
    GlContext context{4, 3};
    Renderer renderer;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        RendererOptions options;
        options.width = kSide;
        options.height = kSide;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
    }

    // A white quad facing the camera at its target, drawn additively.
    Renderer::Billboard quad(float side, float rotation, bool glowing) const {
        Renderer::Billboard b;
        b.position = Camera{}.target;
        b.texture = renderer.whiteTexture;
        b.width = b.height = side;
        b.rotation = rotation;
        b.keepForBloom = glowing ? 1 : 0;
        return b;
    }

    std::vector<uint8_t> draw(const Renderer::Billboard& b) {
        renderer.billboards = {b};
        renderer.renderScene(Camera{}, SceneFrame{});
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer.readFrame(pixels));
        return pixels;
    }

    static uint8_t red(const std::vector<uint8_t>& pixels, int x, int y) {
        return pixels[(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4];
    }
};

// Pixels neither clear nor fully covered.
size_t partlyCovered(const std::vector<uint8_t>& pixels, uint8_t full) {
    size_t n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] > 8 && pixels[i] + 8 < full;
    return n;
}

TEST_F(PostGl, MultisamplingGivesPartlyCoveredEdgePixels) {
    const Renderer::Billboard tilted = quad(600, 30, false);
    const std::vector<uint8_t> plain = draw(tilted);
    const uint8_t full = red(plain, kSide / 2, kSide / 2);
    ASSERT_GT(full, 100);
    EXPECT_EQ(partlyCovered(plain, full), 0u);

    PostFxSettings settings;
    settings.samples = 4;
    renderer.setPostFx(settings);
    ASSERT_TRUE(renderer.postFxActive);
    const std::vector<uint8_t> smooth = draw(tilted);
    EXPECT_EQ(red(smooth, kSide / 2, kSide / 2), full);
    EXPECT_GT(partlyCovered(smooth, full), 20u);
}

TEST_F(PostGl, BloomLightensAroundABrightBillboard) {
    const Renderer::Billboard spot = quad(80, 0, true);
    const std::vector<uint8_t> plain = draw(spot);
    const int x = kSide / 2, y = kSide / 2;
    ASSERT_GT(red(plain, x, y), 100);
    // Some pixels away from the spot: black without bloom.
    const int nearX = x + 6;
    ASSERT_EQ(red(plain, nearX, y), 0);

    PostFxSettings settings;
    settings.bloom = true;
    renderer.setPostFx(settings);
    ASSERT_TRUE(renderer.postFxActive);
    const std::vector<uint8_t> bloomed = draw(spot);
    EXPECT_GT(red(bloomed, nearX, y), 4);
    EXPECT_GE(red(bloomed, x, y), red(plain, x, y));
    // The far corner stays dark.
    EXPECT_LT(red(bloomed, 0, 0), 3);

    // A billboard that is not marked for bloom gets none.
    const std::vector<uint8_t> unmarked = draw(quad(80, 0, false));
    EXPECT_EQ(red(unmarked, nearX, y), 0);
}

}  // namespace
