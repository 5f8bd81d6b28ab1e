// End to end with the in-process demo server: the real session walks into
// the world, the world state fills from the server's frames, and the
// interface builds its world frames from that state.
#include <gtest/gtest.h>

#include <vector>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::gfx::DrawList;
using ovira::test::DemoUiRig;

// Frames that show the classic bar's left part.
bool showsTheBar(const DrawList& list) {
    for (const auto& q : list.quads()) {
        if (list.textureKeys()[static_cast<size_t>(q.texture)] == "tex:Interface/Menu01_new.jpg") return true;
    }
    return false;
}

TEST(UiDemo, WorldFramesBuildFromTheDemoServersState) {
    DemoUiRig rig;
    rig.frame();
    EXPECT_FALSE(showsTheBar(rig.list));  // before the world: the pre-game screens, no HUD

    ASSERT_TRUE(rig.enterWorld());
    rig.steps(5);
    // The demo's starting bag holds item 33 in slot 20.
    ASSERT_EQ(rig.session.world.inventory.count(20), 1u);
    ovira::client::ItemIdEntry entry;
    entry.code = 33;
    entry.modelPath = "Item/Demo33.bmd";
    rig.catalog.itemIds[33] = entry;
    // The first world frame follows the map entry, which lets go of
    // anything held; the item is picked up after it.
    rig.frame(320, 240);
    EXPECT_TRUE(showsTheBar(rig.list));
    rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 20);
    rig.frame(320, 240);
    EXPECT_TRUE(showsTheBar(rig.list));
    const std::vector<ovira::test::Thumbnail> drawn = ovira::test::thumbnails(rig.list);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].modelPath, "Item/Demo33.bmd");
    // The game measures its texts through the interface.
    EXPECT_FLOAT_EQ(rig.game.measureText("abc"), 18.0f);
}

}  // namespace
