/*
 * Checks the loading screen in two parts: the state that decides when it shows, and the quads it
 * draws. One object runs through the whole first test, so each step relies on the state and count
 * left before it, while each draw case fills its own list.
 */
#include "ui/loading_screen.h"

#include <gtest/gtest.h>

#include "gfx/draw_list.h"

namespace ovira::client {
namespace {

TEST(LoadingScreenStateTest, TransitionsAndCount) {
    LoadingScreenState loading;
    loading.begin();
    loading.begin();  // already showing: not a second loading
    EXPECT_EQ(loading.state, 1);
    EXPECT_EQ(loading.count, 1);
    loading.mapChanged(-1, 3);  // the first entry only sets the target
    EXPECT_EQ(loading.state, 1);
    EXPECT_EQ(loading.targetMap, 3);
    loading.finish(true, 0, 0);  // not the target yet
    EXPECT_EQ(loading.state, 1);
    // Both maps match the target here, so the false flag alone keeps the screen up.
    loading.finish(false, 3, 3);
    EXPECT_EQ(loading.state, 1);
    loading.finish(true, 3, 3);
    EXPECT_EQ(loading.state, 0);
    EXPECT_EQ(loading.targetMap, -1);

    // Neither an unchanged map nor a change to -1 starts a loading, so the count stays 1.
    loading.mapChanged(5, 5);
    loading.mapChanged(5, -1);
    EXPECT_EQ(loading.state, 0);
    EXPECT_EQ(loading.count, 1);
    loading.mapChanged(3, 7);
    EXPECT_EQ(loading.state, 2);
    EXPECT_EQ(loading.count, 2);
    loading.finish(true, 3, 3);  // the old map is still loaded
    EXPECT_EQ(loading.state, 2);
    loading.finish(true, 7, 3);  // the game has not followed
    EXPECT_EQ(loading.state, 2);
    loading.finish(true, 7, 7);
    EXPECT_EQ(loading.state, 0);
}

TEST(LoadingScreenDrawTest, TilesKeepTheDesignBandInView) {
    struct Case {
        int width, height;
        // The tiles' height is 0.4 of the width: 1920 gives 768, from 120 to 888. The tops fit
        // height / 2 - 420 * width / 1920, held at 0: 2560 x 1080 would give -20.
        float left, top, right, bottom;  // span of the three tiles
    } cases[] = {
        {1920, 1080, 0, 120, 1920, 888},
        {800, 600, 0, 125, 800, 445},
        {2560, 1080, 0, 0, 2560, 1024},
    };
    for (const Case& c : cases) {
        gfx::DrawList list;
        drawLoadingScreen(list, c.width, c.height, 4);
        // Stops here on a wrong count, since quads 0 to 3 are indexed below.
        ASSERT_EQ(list.count(), 4u);
        const gfx::Quad& back = list.quads()[0];
        EXPECT_EQ(list.textureKeys()[size_t(back.texture)], "white");
        EXPECT_FLOAT_EQ(back.x1, float(c.width));
        EXPECT_FLOAT_EQ(back.y1, float(c.height));
        const gfx::Quad& first = list.quads()[1];
        const gfx::Quad& last = list.quads()[3];
        EXPECT_EQ(list.textureKeys()[size_t(first.texture)], "tex:Local/Loading01.jpg");
        EXPECT_EQ(list.textureKeys()[size_t(last.texture)], "tex:Local/Loading03.jpg");
        EXPECT_NEAR(first.x0, c.left, 0.01) << c.width;
        EXPECT_NEAR(first.y0, c.top, 0.01) << c.width;
        EXPECT_NEAR(last.x1, c.right, 0.01) << c.width;
        EXPECT_NEAR(last.y1, c.bottom, 0.01) << c.width;
    }
}

}  // namespace
}  // namespace ovira::client
