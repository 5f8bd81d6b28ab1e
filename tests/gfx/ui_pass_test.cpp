// The interface pass: batching and vertices through the fake driver, pixels
// through a real context.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "support/fake_gl.h"
#include "support/gl_context.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using ovira::test::GlCall;
using ovira::test::GlContext;

Quad makeQuad(float x, float y, float w, float h, uint32_t colour, int texture, uint8_t additive = 0) {
    Quad q;
    q.x0 = x;
    q.y0 = y;
    q.x1 = x + w;
    q.y1 = y + h;
    q.u1 = q.v1 = 1;
    q.colour = colour;
    q.texture = texture;
    q.additive = additive;
    return q;
}

// "white", "a", "b", "c" at indexes 0..3.
DrawList listWithKeys(std::initializer_list<const char*> keys) {
    DrawList list;
    list.clear();
    for (const char* k : keys) list.textureIndex(k);
    return list;
}

std::vector<float> floatsOf(const std::vector<uint8_t>& bytes) {
    std::vector<float> v(bytes.size() / sizeof(float));
    std::memcpy(v.data(), bytes.data(), v.size() * sizeof(float));
    return v;
}

struct UiFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;
    void SetUp() override {
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, RendererOptions{}));
        fake.clearCalls();
    }
    // The source and destination factors of the blend before each draw.
    std::vector<std::pair<double, double>> blendOfDraws() const {
        std::vector<std::pair<double, double>> out;
        std::pair<double, double> current{-1, -1};
        for (const GlCall& c : fake.calls) {
            if (c.name == "glBlendFunc") current = {c.args[0], c.args[1]};
            if (c.name == "glDrawArrays") out.push_back(current);
        }
        return out;
    }
};

TEST_F(UiFake, BatchesByTextureIndex) {
    DrawList list = listWithKeys({"a", "b", "c"});
    list.append(makeQuad(0, 0, 10, 10, 0xFF0000FF, 2));
    list.append(makeQuad(10, 0, 10, 10, 0xFF00FF00, 2));
    list.append(makeQuad(20, 0, 10, 10, 0xFFFF0000, 3));
    renderer.drawUi(list);
    auto draws = fake.named("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], GL_TRIANGLES);
    EXPECT_EQ(draws[0].args[2], 12);
    EXPECT_EQ(draws[1].args[2], 6);
    EXPECT_EQ(renderer.uiQuadCount, 3u);
    // Both batches go through the interface's stream: one storage, filled
    // one batch after the other.
    auto drawn = fake.drawnVertexBytes(32);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].size(), 12u * 32);
    EXPECT_EQ(drawn[1].size(), 6u * 32);
    EXPECT_EQ(draws[1].args[1], 12);
    auto storage = fake.named("glBufferData");
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage[0].args[3], GL_STREAM_DRAW);
    EXPECT_EQ(fake.count("glBufferSubData"), 2);
    // Left as the pass promises: blending off, depth test on, no vertex array.
    auto seq = fake.sequence();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[seq.size() - 3], "glDisable");
    EXPECT_EQ(seq[seq.size() - 2], "glEnable");
    EXPECT_EQ(seq.back(), "glBindVertexArray");
    EXPECT_EQ(fake.calls.back().args[0], 0);
}

TEST_F(UiFake, AdditiveFlagSplitsBatchesAndBlendsAdditively) {
    DrawList list = listWithKeys({"a"});
    list.append(makeQuad(0, 0, 1, 1, 0xFFFFFFFF, 1));
    list.append(makeQuad(0, 0, 1, 1, 0xFFFFFFFF, 1, 1));
    renderer.drawUi(list);
    EXPECT_EQ(fake.count("glDrawArrays"), 2);
    auto blends = blendOfDraws();
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0], std::make_pair(double(GL_SRC_ALPHA), double(GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_EQ(blends[1], std::make_pair(double(GL_SRC_ALPHA), double(GL_ONE)));
}

TEST_F(UiFake, VerticesColoursAndFontSnapping) {
    DrawList list = listWithKeys({"font"});
    Quad text = makeQuad(10.5f, 3.25f, 7, 9, 0x80FF0000, 1);
    list.append(text);
    list.append(makeQuad(10.5f, 3.25f, 7, 9, 0x80FF0000, 0));
    list.append(makeQuad(1, 2, 3, 4, 0xFFFFFFFF, 99));  // outside the keys: white
    renderer.drawUi(list);
    auto uploads = fake.drawnVertexBytes(32);
    ASSERT_EQ(uploads.size(), 3u);
    std::vector<float> v = floatsOf(uploads[0]);
    ASSERT_EQ(v.size(), 6u * 8);
    // Corner 0 moved to whole pixels, corner 2 by the same offset.
    EXPECT_FLOAT_EQ(v[0], 11.0f);
    EXPECT_FLOAT_EQ(v[1], 3.0f);
    EXPECT_FLOAT_EQ(v[2 * 8 + 0], 18.0f);
    EXPECT_FLOAT_EQ(v[2 * 8 + 1], 12.0f);
    // Colour bytes 0, 0, 255, 128 from the lowest up.
    EXPECT_FLOAT_EQ(v[4], 0.0f);
    EXPECT_FLOAT_EQ(v[5], 0.0f);
    EXPECT_FLOAT_EQ(v[6], 1.0f);
    EXPECT_NEAR(v[7], 0.502f, 1e-3);
    // Triangles (0, 1, 2) and (0, 2, 3): the fourth vertex is corner 0 again
    // and the sixth is corner 3 (x0, y1).
    EXPECT_FLOAT_EQ(v[3 * 8], 11.0f);
    EXPECT_FLOAT_EQ(v[5 * 8], 11.0f);
    EXPECT_FLOAT_EQ(v[5 * 8 + 1], 12.0f);
    EXPECT_FLOAT_EQ(v[5 * 8 + 3], 1.0f);  // v1
    // The same quad with another texture keeps its half pixel.
    std::vector<float> plain = floatsOf(uploads[1]);
    EXPECT_FLOAT_EQ(plain[0], 10.5f);
    // The mask mode only for the font.
    std::vector<double> masks;
    for (const GlCall& c : fake.named("glUniform1f")) masks.push_back(c.args[1]);
    ASSERT_EQ(masks.size(), 6u);  // uMask and uPremul per batch
    EXPECT_EQ(masks[0], 1.0);
    EXPECT_EQ(masks[2], 0.0);
    // The unknown index drew with the white texture.
    auto binds = fake.named("glBindTexture");
    EXPECT_EQ(binds.back().args[1], renderer.whiteTexture);
}

TEST_F(UiFake, ItemIconsBlendPremultipliedUnlessWhite) {
    renderer.uiTextures["tex:icon"] = 0;  // resolves to white
    DrawList list = listWithKeys({"item:12"});
    list.append(makeQuad(0, 0, 1, 1, 0xFFFFFFFF, 1));
    renderer.drawUi(list);
    // Until icons are drawn an item key shows the white texture, with
    // straight alpha.
    auto blends = blendOfDraws();
    ASSERT_EQ(blends.size(), 1u);
    EXPECT_EQ(blends[0].first, GL_SRC_ALPHA);
}

TEST_F(UiFake, EmptyListMakesNoCall) {
    DrawList list = listWithKeys({"a", "b"});
    renderer.drawUi(list);
    EXPECT_TRUE(fake.calls.empty());
}

TEST(UiGl, ThreeQuadsShowTheirColours) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    RendererOptions options;
    options.width = 60;
    options.height = 20;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, options));
    // Plain white textures for "b" and "c" so the vertex colour shows.
    Image white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    renderer.setTexture("b", white);
    renderer.setTexture("c", white);
    auto& gl = renderer.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    DrawList list = listWithKeys({"a", "b", "c"});
    list.append(makeQuad(0, 0, 20, 20, 0xFF0000FF, 2));   // red
    list.append(makeQuad(20, 0, 20, 20, 0xFF00FF00, 2));  // green
    list.append(makeQuad(40, 0, 20, 10, 0xFFFF0000, 3));  // blue, top half only
    renderer.drawUi(list);

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 60 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(10, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(30, 10), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(50, 5), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(50, 15), (std::vector<int>{0, 0, 0}));
}

TEST(UiGl, FontQuadsUseTheAtlasAsCoverage) {
    GlContext context(4, 3);
    ASSERT_TRUE(context.ok()) << context.error();
    Renderer renderer;
    RendererOptions options;
    options.width = 8;
    options.height = 4;
    ASSERT_TRUE(renderer.init(&GlContext::getProc, options));
    // Left half of the atlas covered, right half empty.
    const uint8_t atlas[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    renderer.setFontAtlas(8, 1, atlas);
    auto& gl = renderer.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer.sceneFramebuffer);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    DrawList list = listWithKeys({"font"});
    Quad q = makeQuad(0.4f, 0, 8, 4, 0xFF00FFFF, 1);  // yellow, snapped to x 0
    list.append(q);
    renderer.drawUi(list);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer.readFrame(pixels));
    EXPECT_EQ(pixels[(1 * 8 + 0) * 4 + 0], 255);  // covered: yellow
    EXPECT_EQ(pixels[(1 * 8 + 0) * 4 + 1], 255);
    EXPECT_EQ(pixels[(1 * 8 + 7) * 4 + 0], 0);    // uncovered: background
}

}  // namespace
