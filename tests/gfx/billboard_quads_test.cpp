// The quads of the billboard list: render modes of the records, the corners
// of camera-facing and oriented quads, the alpha and texture window of the
// vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/render/billboard_quads.h"

namespace {

using namespace ovira::gfx;
using Billboard = Renderer::Billboard;

// The corner positions of a quad's six vertices.
std::vector<V3> corners(const Billboard& b, V3 right, V3 up, float* alpha = nullptr) {
    // The camera axes come from the caller and the alpha is fixed at 0.25, so a test can see it
    // arrive unchanged in float 10 of the vertices.
    std::vector<float> out;
    appendBillboardQuad(out, b, right, up, 0.25f);
    std::vector<V3> points;
    for (size_t i = 0; i + kBillboardFloats <= out.size(); i += kBillboardFloats) {
        points.push_back({out[i], out[i + 1], out[i + 2]});
        if (alpha) *alpha = out[i + 10];
    }
    return points;
}

// Compares the size of the bounding box, which doesn't depend on the order or direction of the
// corners. The list must not be empty, since its first point starts the box.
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
    // A blendMode of 0 or more wins over everything, so {6, 1, 0} stays 6 despite the darkening.
    // Next comes darkening, which gives 4 even for kind 2. Only then does the kind decide: 0 gives
    // 3, 1 gives 4, 3 gives 5, and both 2 and 6 give 2.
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
    // Half of each side is taken off the centre: 10 - 2 / 2 = 9 and 20 - 1 / 2 = 19.5.
    EXPECT_NEAR(points[0].y, 19.5f, 1e-5f);
    expectExtent(points, {2, 1, 0});

    b.rotation = 90;  // 1 wide and 2 tall on screen
    expectExtent(corners(b, right, up), {1, 2, 0});

    b.rotation = 0;
    // An oriented quad ignores the camera axes, the width and the height. Its corners lie one
    // whole axis to either side of the centre, so axes of 10 and 5 span 20 and 10.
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
    // The texture's v runs against the quad's up axis: the lower corner 0 gets vMin + vSize = 0.1
    // + 0.2 = 0.3 and the upper corner 2 gets vMin. Across, corner 1 gets 0.25 + 0.5 = 0.75.
    EXPECT_NEAR(out[6], 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(out[kBillboardFloats + 5], 0.75f);
    EXPECT_NEAR(out[2 * kBillboardFloats + 6], 0.1f, 1e-6f);
}

}  // namespace
