// The world frame on a real OpenGL context (SDL's offscreen driver, Mesa's
// software rasteriser), checked by its pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/render/renderer.h"
#include "support/gl_context.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

constexpr int kFrameSide = 32;

struct WorldFrameGl : ::testing::Test {
    GlContext context{4, 3};
    Renderer renderer;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        RendererOptions options;
        options.width = kFrameSide;
        options.height = kFrameSide;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
    }

    std::vector<uint8_t> frame() {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer.readFrame(pixels));
        return pixels;
    }

    // How many pixels are exactly (r, g, b).
    static size_t countOf(const std::vector<uint8_t>& pixels, uint8_t r, uint8_t g, uint8_t b) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            n += pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b;
        }
        return n;
    }

    static const uint8_t* centre(const std::vector<uint8_t>& pixels) {
        return &pixels[(static_cast<size_t>(kFrameSide / 2) * kFrameSide + kFrameSide / 2) * 4];
    }
};

constexpr size_t kAllPixels = static_cast<size_t>(kFrameSide) * kFrameSide;

TEST_F(WorldFrameGl, DefaultFrameIsThePureClearColour) {
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(countOf(frame(), 0, 0, 0), kAllPixels);

    const float grey[3] = {0.2f, 0.4f, 0.6f};
    std::memcpy(renderer.options.clearColour, grey, sizeof grey);
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(countOf(frame(), 51, 102, 153), kAllPixels);
}

TEST_F(WorldFrameGl, BlackClearOnMapTenGivesTheMapColour) {
    renderer.mapLife.loadedMap.set = true;
    renderer.mapLife.loadedMap.number = 10;
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(countOf(frame(), 3, 25, 44), kAllPixels);
}

TEST_F(WorldFrameGl, FogGivesTheFogColour) {
    renderer.mapLife.loadedMap.set = true;
    renderer.mapLife.loadedMap.number = 10;
    renderer.options.fogEnabled = true;
    const float fog[3] = {0.0f, 0.6f, 1.0f};
    std::memcpy(renderer.options.fogColour, fog, sizeof fog);
    renderer.renderScene(Camera{}, SceneFrame{});
    EXPECT_EQ(countOf(frame(), 0, 153, 255), kAllPixels);
}

TEST_F(WorldFrameGl, PlanarShadowDarkensTheGroundUnderTheCamera) {
    const float grey[3] = {0.6f, 0.6f, 0.6f};  // 153 exactly
    std::memcpy(renderer.options.clearColour, grey, sizeof grey);
    const Camera camera;
    // A flat triangle around the camera target: its shadow lies 5 units
    // above its origin, unsheared.
    Renderer::ShadowCaster caster;
    caster.model = translation(camera.target);
    PosedMesh mesh;
    for (V3 p : {V3(-200, -200, 0), V3(200, -200, 0), V3(0, 200, 0)}) {
        ModelVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        mesh.vertices.push_back(v);
    }
    caster.meshes = {mesh};
    const M4 viewProjection =
        multiply(perspective(camera.fov, 1.0f, camera.nearPlane, camera.farPlane), camera.viewMatrix());

    struct Case {
        int map;
        uint8_t shade;
    };
    const Case cases[] = {{0, 0}, {7, 122}};  // opaque black; 0.2 black over 153
    for (const Case& c : cases) {
        renderer.renderScene(camera, SceneFrame{});
        renderer.drawPlanarShadows(viewProjection, c.map, {caster});
        const std::vector<uint8_t> pixels = frame();
        const uint8_t* p = centre(pixels);
        EXPECT_NEAR(p[0], c.shade, 1) << c.map;
        EXPECT_NEAR(p[1], c.shade, 1) << c.map;
        EXPECT_NEAR(p[2], c.shade, 1) << c.map;
        EXPECT_EQ(countOf(pixels, 153, 153, 153) + countOf(pixels, p[0], p[1], p[2]), kAllPixels) << c.map;
        EXPECT_GT(countOf(pixels, 153, 153, 153), 0u) << c.map;
    }
}

TEST_F(WorldFrameGl, BannerPixelsBecomeOpaqueRgba) {
    SceneFrame scene;
    scene.bannerWidth = 2;
    scene.bannerHeight = 1;
    scene.bannerPixels = {0x00332211u, 0xAA665544u};  // the top byte is not used
    scene.bannerVersion = 5;
    renderer.renderScene(Camera{}, scene);
    ASSERT_NE(renderer.bannerTexture, 0u);
    auto getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(GlContext::getProc("glGetTexImage"));
    ASSERT_NE(getTexImage, nullptr);
    std::vector<uint8_t> texels(8, 0);
    renderer.gl.glBindTexture(GL_TEXTURE_2D, renderer.bannerTexture);
    renderer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0x44, 0x55, 0x66, 255}));
}

// The banner's version is the world's count of owner marks, which starts
// again at 0 in every new world. A frame without a banner ends the old
// owner's: the flag shows its own picture again, and the new world's first
// mark, again version 1, is uploaded. Before, the renderer kept version 1
// and the old mark through the whole next world.
TEST_F(WorldFrameGl, ANewWorldsFirstMarkReplacesTheLastWorldsBanner) {
    auto getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(GlContext::getProc("glGetTexImage"));
    ASSERT_NE(getTexImage, nullptr);
    const auto bannerTexel = [&] {
        std::vector<uint8_t> texel(4, 0);
        renderer.gl.glBindTexture(GL_TEXTURE_2D, renderer.bannerTexture);
        renderer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
        return texel;
    };
    const auto markOf = [](uint32_t pixel) {
        SceneFrame scene;
        scene.bannerWidth = scene.bannerHeight = 1;
        scene.bannerPixels = {pixel};
        scene.bannerVersion = 1;
        return scene;
    };

    renderer.renderScene(Camera{}, markOf(0x000000C0u));
    ASSERT_NE(renderer.bannerTexture, 0u);
    EXPECT_EQ(bannerTexel(), (std::vector<uint8_t>{0xC0, 0, 0, 255})) << "the first world's owner";

    renderer.renderScene(Camera{}, SceneFrame{});  // the next world, no owner yet
    EXPECT_EQ(renderer.bannerTexture, 0u) << "without an owner the flag shows its own picture";
    EXPECT_EQ(renderer.bannerVersion, 0u);

    renderer.renderScene(Camera{}, markOf(0x00C00000u));
    ASSERT_NE(renderer.bannerTexture, 0u);
    EXPECT_EQ(bannerTexel(), (std::vector<uint8_t>{0, 0, 0xC0, 255})) << "the next world's owner";
}

}  // namespace
