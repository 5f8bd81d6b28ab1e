// The night sky behind the select scene: the two halves across the whole
// width at the select screen, the moon, the clouds at rest at time 0 and
// bobbing later, and the additive flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiRig;

const std::string& keyOf(const DrawList& list, const Quad& q) { return list.textureKeys()[size_t(q.texture)]; }

TEST(SelectBackdropTest, FillsTheWindowAtTheSelectScreen) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    DrawList list;
    list.rect(1, 2, 3, 4, 0xFFFFFFFFu);  // refilled, not added to
    rig.ui.drawSelectBackdrop(list, 1920, 1080);
    EXPECT_EQ(rig.ui.screenWidth, 1920);
    EXPECT_EQ(rig.ui.screenHeight, 1080);
    ASSERT_EQ(list.count(), 11u);
    const auto& q = list.quads();

    EXPECT_EQ(keyOf(list, q[0]), "white");
    EXPECT_EQ(q[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(q[0].x1, 1920);
    EXPECT_FLOAT_EQ(q[0].y1, 1080);

    EXPECT_EQ(keyOf(list, q[1]), "tex:Logo/back1.jpg");
    EXPECT_EQ(keyOf(list, q[2]), "tex:Logo/back2.jpg");
    EXPECT_FLOAT_EQ(q[1].x1 - q[1].x0, 960);
    EXPECT_FLOAT_EQ(q[1].y1 - q[1].y0, 1080);
    EXPECT_FLOAT_EQ(q[2].x0, 960);
    EXPECT_FLOAT_EQ(q[2].x1, 1920);
    EXPECT_EQ(q[1].additive, 0);

    EXPECT_EQ(keyOf(list, q[3]), "tex:Logo/bkmoon.jpg");
    EXPECT_FLOAT_EQ(q[3].x1 - q[3].x0, 135);
    EXPECT_FLOAT_EQ(q[3].y1 - q[3].y0, 35 * 2.25f);  // time 0
    EXPECT_EQ(q[3].additive, 1);
    EXPECT_EQ(keyOf(list, q[4]), "tex:Logo/bkcloud.jpg");
    EXPECT_EQ(q[4].colour, 0xC8FFFFFFu);

    const float baseY[] = {155, 135, 190, 220, 250, 220};
    for (size_t i = 0; i < 6; ++i) {
        const Quad& cloud = q[5 + i];
        EXPECT_EQ(keyOf(list, cloud), "tex:Logo/cloud.jpg");
        EXPECT_EQ(cloud.colour, 0x6EFFFFFFu);
        EXPECT_EQ(cloud.additive, 1);
        EXPECT_FLOAT_EQ(cloud.y0, baseY[i] * 2.25f) << i;
    }
}

TEST(SelectBackdropTest, CloudsAndMoonMoveWithTheGameClock) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    rig.game.stepClock = 10.0;
    DrawList list;
    rig.ui.drawSelectBackdrop(list, 640, 480);
    const auto& q = list.quads();
    EXPECT_NEAR(q[3].y1 - q[3].y0, 35 + std::sin(10.0), 1e-4);
    EXPECT_NEAR(q[7].y0, 190 + 5 * std::sin(0.0001 * 10000.0), 1e-4);  // the third cloud
    EXPECT_NEAR(q[8].y0, 220 + 10 * std::sin(0.0002 * 10000.0), 1e-4);
    EXPECT_FLOAT_EQ(q[5].y0, 155);  // the first one never moves
}

// Away from the select screen the backdrop keeps the interface's proportions.
TEST(SelectBackdropTest, ElsewhereTheLayoutScale) {
    UiRig rig;
    rig.atState(ConnState::CsList);
    DrawList list;
    rig.ui.screenWidth = 1920;
    rig.ui.screenHeight = 1080;
    rig.ui.drawMenuBackdrop(list, 480);
    ASSERT_GE(list.count(), 3u);
    EXPECT_FLOAT_EQ(list.quads()[1].x1 - list.quads()[1].x0, 320 * 2.25f);
}

}  // namespace
