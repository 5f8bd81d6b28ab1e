// The billboard list: render modes of the records, the corners of camera-
// facing and oriented quads, the alpha and texture window of the vertices,
// and one draw call per run of records with equal texture and mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/render/billboard_quads.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;
using Billboard = Renderer::Billboard;

// The corner positions of a quad's six vertices.
std::vector<V3> corners(const Billboard& b, V3 right, V3 up, float* alpha = nullptr) {
    std::vector<float> out;
    appendBillboardQuad(out, b, right, up, 0.25f);
    std::vector<V3> points;
    for (size_t i = 0; i + kBillboardFloats <= out.size(); i += kBillboardFloats) {
        points.push_back({out[i], out[i + 1], out[i + 2]});
        if (alpha) *alpha = out[i + 10];
    }
    return points;
}

void expectExtent(const std::vector<V3>& points, V3 extent) {
    V3 lo = points[0], hi = points[0];
    for (const V3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    EXPECT_NEAR(hi.x - lo.x, extent.x, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, extent.y, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, extent.z, 1e-4f);
}

TEST(BillboardQuads, RenderModeOfARecord) {
    struct Case {
        int blendMode, darkening, blendKind, mode;
    };
    const Case cases[] = {{-1, 0, 0, 3}, {-1, 0, 1, 4}, {-1, 0, 2, 2}, {-1, 0, 3, 5}, {-1, 0, 6, 2},
                          {-1, 1, 2, 4}, {6, 1, 0, 6},  {0, 0, 2, 0}};
    for (const Case& c : cases) {
        Billboard b;
        b.blendMode = c.blendMode;
        b.darkening = static_cast<uint8_t>(c.darkening);
        b.blendKind = c.blendKind;
        EXPECT_EQ(billboardRenderMode(b), c.mode) << c.blendMode << " " << c.darkening << " " << c.blendKind;
    }
}

TEST(BillboardQuads, CornersOfFacingRotatedAndOrientedQuads) {
    const V3 right{1, 0, 0}, up{0, 1, 0};
    Billboard b;
    b.position = {10, 20, 30};
    b.width = 2;
    b.height = 1;
    float alpha = 0;
    std::vector<V3> points = corners(b, right, up, &alpha);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    // Corner 0 (-1, -1) first, at the lower left.
    EXPECT_NEAR(points[0].x, 9.0f, 1e-5f);
    EXPECT_NEAR(points[0].y, 19.5f, 1e-5f);
    expectExtent(points, {2, 1, 0});

    b.rotation = 90;  // 1 wide and 2 tall on screen
    expectExtent(corners(b, right, up), {1, 2, 0});

    b.rotation = 0;
    b.oriented = 1;
    b.firstAxis = {10, 0, 0};
    b.secondAxis = {0, 0, 5};
    expectExtent(corners(b, right, up), {20, 0, 10});
}

TEST(BillboardQuads, TextureWindowGoesToTheCorners) {
    Billboard b;
    b.width = b.height = 2;
    b.uMin = 0.25f;
    b.uSize = 0.5f;
    b.vMin = 0.1f;
    b.vSize = 0.2f;
    std::vector<float> out;
    appendBillboardQuad(out, b, {1, 0, 0}, {0, 1, 0}, 1.0f);
    // Vertices 0, 1, 2 are corners 0, 1, 2.
    EXPECT_FLOAT_EQ(out[5], 0.25f);
    EXPECT_NEAR(out[6], 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(out[kBillboardFloats + 5], 0.75f);
    EXPECT_NEAR(out[2 * kBillboardFloats + 6], 0.1f, 1e-6f);
}

struct BillboardQuadsFake : ::testing::Test {
    FakeGl fake;
    Renderer renderer;

    void SetUp() override {
        RendererOptions options;
        options.width = 320;
        options.height = 240;
        ASSERT_TRUE(renderer.init(&FakeGl::getProc, options));
        fake.clearCalls();
    }

    static Billboard record(GLuint texture, int blendMode = -1) {
        Billboard b;
        b.texture = texture;
        b.width = b.height = 1;
        b.blendMode = blendMode;
        b.colour = {0.5f, 0.5f, 0.5f};
        return b;
    }

    std::vector<double> drawnCounts() {
        std::vector<double> counts;
        for (const auto& c : fake.named("glDrawArrays")) counts.push_back(c.args[2]);
        return counts;
    }
};

TEST_F(BillboardQuadsFake, RunsOfEqualTextureAndModeShareOneDraw) {
    struct Case {
        std::vector<Billboard> list;
        std::vector<double> counts;
    };
    const Case cases[] = {
        {{record(7), record(7), record(7)}, {18}},
        {{record(7), record(8), record(7), record(8)}, {6, 6, 6, 6}},
        {{record(7), record(7, 2), record(7, 2), record(7)}, {6, 12, 6}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        fake.clearCalls();
        renderer.drawBillboardQuads(c.list, M4::identity(), M4::identity());
        EXPECT_EQ(drawnCounts(), c.counts) << c.list.size();
        if (c.list.empty()) {
            EXPECT_TRUE(fake.calls.empty());
            continue;
        }
        // Afterwards depth writes on, blending off.
        ASSERT_FALSE(fake.named("glDepthMask").empty());
        EXPECT_EQ(fake.named("glDepthMask").back().args[0], GL_TRUE);
        EXPECT_EQ(fake.named("glDisable").back().args[0], GL_BLEND);
    }
}

TEST_F(BillboardQuadsFake, ModeChangesSetBlendFactorsAndDepthWrites) {
    // Kind 2 is alpha blending with depth writes; darkening is mode 4.
    Billboard blended = record(7);
    blended.blendKind = 2;
    Billboard dark = record(7);
    dark.darkening = 1;
    renderer.drawBillboardQuads({record(7), blended, dark}, M4::identity(), M4::identity());
    std::vector<std::vector<double>> factors;
    for (const auto& c : fake.named("glBlendFunc")) factors.push_back({c.args[0], c.args[1]});
    const std::vector<std::vector<double>> expected = {
        {GL_ONE, GL_ONE}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ZERO, GL_ONE_MINUS_SRC_COLOR}};
    EXPECT_EQ(factors, expected);
    std::vector<double> depthWrites;
    for (const auto& c : fake.named("glDepthMask")) depthWrites.push_back(c.args[0]);
    EXPECT_EQ(depthWrites, (std::vector<double>{GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE}));
}

TEST_F(BillboardQuadsFake, AlphaComesFromRedOnAlphaSpriteTexturesOnly) {
    renderer.alphaSpriteTextures.insert(8);
    renderer.drawBillboardQuads({record(7), record(8)}, M4::identity(), M4::identity());
    const std::vector<ovira::test::GlCall> uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        float alpha = 0;
        std::memcpy(&alpha, uploads[i].data.data() + 10 * sizeof(float), sizeof alpha);
        EXPECT_FLOAT_EQ(alpha, i == 0 ? 1.0f : 0.5f) << i;
    }
}

TEST_F(BillboardQuadsFake, FrameListIsDrawnOnceAndEmptied) {
    renderer.billboards = {record(7), record(7)};
    renderer.drawBillboards(M4::identity(), M4::identity());
    EXPECT_EQ(drawnCounts(), std::vector<double>{12});
    EXPECT_TRUE(renderer.billboards.empty());
    fake.clearCalls();
    renderer.drawBillboards(M4::identity(), M4::identity());
    EXPECT_EQ(fake.count("glDrawArrays"), 0);
}

}  // namespace
