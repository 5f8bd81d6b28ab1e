// End to end with the in-process demo server: the real session walks into
// the world, the world state fills from the server's frames, and the
// interface builds its world frames from that state.
#include <gtest/gtest.h>

#include <vector>

#include "support/interface_teste.h"
#include "ui/ui.h"

namespace {

using ovira::Item;
using ovira::client::Ui;
using ovira::gfx::DrawList;
using ovira::test::DemoUiRig;

TEST(UiDemo, WorldFramesBuildFromTheDemoServersState) {
    DemoUiRig rig;
    int hudFrames = 0;
    rig.ui.seams.hud = [&](Ui&, DrawList&) { ++hudFrames; };
    rig.frame();
    EXPECT_EQ(hudFrames, 0);  // before the world: the pre-game screens, no HUD

    ASSERT_TRUE(rig.enterWorld());
    rig.steps(5);
    // The demo's starting bag holds item 33 in slot 20.
    ASSERT_EQ(rig.session.world.inventory.count(20), 1u);
    std::vector<int> drawn;
    rig.ui.seams.drawItemIcon = [&](Ui&, DrawList&, const Item& item, float, float, float, float, uint32_t, bool) {
        drawn.push_back(item.index);
    };
    // The first world frame follows the map entry, which lets go of
    // anything held; the item is picked up after it.
    rig.frame(320, 240);
    rig.ui.held.inventory = 20;
    rig.frame(320, 240);
    EXPECT_EQ(hudFrames, 2);
    EXPECT_EQ(drawn, std::vector<int>{33});
    // The game measures its texts through the interface.
    EXPECT_FLOAT_EQ(rig.game.measureText("abc"), 18.0f);
}

}  // namespace
