#include "ui/widgets/frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ovira::gfx::DrawList;
using ovira::gfx::Quad;

TEST(Panels, BarCapsAndRows) {
    DrawList list;
    list.clear();
    ovira::client::drawPanel9(list, 10, 20, 200, 30, 2, 0xFFFFFFFF);
    ASSERT_EQ(list.count(), 3u);
    const auto& q = list.quads();
    EXPECT_EQ(list.textureKeys()[q[0].texture], "tex:Interface/op1_b_all.tga");
    // Caps 30 * 8/30 = 8 wide; row 2 is the third quarter of the texture.
    EXPECT_FLOAT_EQ(q[0].x0, 10);
    EXPECT_FLOAT_EQ(q[0].x1, 18);
    EXPECT_FLOAT_EQ(q[1].x0, 18);
    EXPECT_FLOAT_EQ(q[1].x1, 202);
    EXPECT_FLOAT_EQ(q[2].x0, 202);
    EXPECT_FLOAT_EQ(q[2].x1, 210);
    EXPECT_NEAR(q[0].u1, 0.0740741f, 1e-6f);
    EXPECT_NEAR(q[2].u0, 0.9259259f, 1e-6f);
    EXPECT_FLOAT_EQ(q[1].v0, 0.5f);
    EXPECT_FLOAT_EQ(q[1].v1, 0.75f);

    // Narrower than two caps: each cap is half the width, the middle empty.
    list.clear();
    ovira::client::drawPanel9(list, 0, 0, 10, 60, 0, 0xFFFFFFFF);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_FLOAT_EQ(list.quads()[0].x1, 5);
    EXPECT_FLOAT_EQ(list.quads()[1].x1 - list.quads()[1].x0, 0);
    EXPECT_FLOAT_EQ(list.quads()[2].x0, 5);

    list.clear();
    ovira::client::drawPanel9(list, 0, 0, 0, 60, 0, 0xFFFFFFFF);
    ovira::client::drawMessagePanel(list, 0, 0, 100, -1, 1, 0xFFFFFFFF);
    EXPECT_EQ(list.count(), 0u);
}

TEST(Panels, MessagePanelTilesItsMiddle) {
    DrawList list;
    list.clear();
    // 1000 x 200 at scale 1: middle column 888 wide in tiles 240, 240, 240,
    // 168; middle row 200 - 26 - 18 = 156 high in tiles 69, 69, 18.
    ovira::client::drawMessagePanel(list, 0, 0, 1000, 200, 1, 0xFFFFFFFF);
    std::vector<Quad> topRow;
    for (const Quad& q : list.quads()) {
        if (q.y0 == 0) topRow.push_back(q);
    }
    ASSERT_EQ(topRow.size(), 6u);  // corner, four tiles, corner
    EXPECT_FLOAT_EQ(topRow[0].x1, 56);
    const float widths[] = {240, 240, 240, 168};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(topRow[1 + i].x1 - topRow[1 + i].x0, widths[i]) << i;
    EXPECT_NEAR(topRow[4].u1 - topRow[4].u0, 0.7f * (0.84090906f - 0.1590909f), 1e-5f);
    EXPECT_FLOAT_EQ(topRow[5].x0, 944);
    // 3 rows of the corner columns: 1 + 3 + 1; the middle column 4 x (1 + 3 + 1).
    EXPECT_EQ(list.count(), 2u * 5u + 4u * 5u);

    // 100 x 40 with limit 1: the scale is min(1, 100/113, 40/45) = 0.885.
    list.clear();
    ovira::client::drawMessagePanel(list, 0, 0, 100, 40, 1, 0xFFFFFFFF);
    ASSERT_GT(list.count(), 0u);
    EXPECT_NEAR(list.quads()[0].x1, 56.0f * 100.0f / 113.0f, 1e-4f);
    EXPECT_NEAR(list.quads()[0].y1, 26.0f * 100.0f / 113.0f, 1e-4f);
    EXPECT_EQ(list.textureKeys()[list.quads()[0].texture], "tex:Interface/message_back.tga");
}

TEST(Panels, ScaleOfAWindowHeight) {
    EXPECT_FLOAT_EQ(ovira::client::uiScaleForHeight(400), 1.0f);
    EXPECT_FLOAT_EQ(ovira::client::uiScaleForHeight(480), 1.0f);
    EXPECT_FLOAT_EQ(ovira::client::uiScaleForHeight(2160), 4.5f);
}

}  // namespace
