// Item thumbnails: the picture key of a modelled item and the name label of
// an item without a model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"
#include "support/ui_rig.h"
#include "support/game_rig.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::Item;
using ovira::gfx::DrawList;
using ovira::test::UiRig;

// In the world, with item 7 modelled by a blade.
void inWorldWithABlade(UiRig& rig) {
    rig.atState(ConnState::InWorld);
    // An item code counts as modelled through its catalogue entry's model path. With this entry,
    // drawItemIcon emits a thumbnail for item 7 instead of a name label.
    ovira::client::ItemIdEntry entry;
    entry.code = 7;
    entry.modelPath = "Item/Lamina.bmd";
    rig.catalog.itemIds[7] = entry;
}

TEST(ItemIcon, TheKeyCountsVirtualUnitsAndTheBackdropBrightensFromLevelSeven) {
    struct Case {
        int width, height;  // window
        float w, h;         // the thumbnail, pixels
        int level;
        uint32_t backdrop;
    };
    // The second window is twice the 640x480 design in both directions, so its 80x120 pixel
    // thumbnail is 80 / 2 by 120 / 2, the same 40x60 units as the first.
    const Case cases[] = {
        {640, 480, 40, 60, 6, 0xC82C221Eu},
        {1280, 960, 80, 120, 7, 0xC85A3C28u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        UiRig rig;
        inWorldWithABlade(rig);
        rig.width = c.width;
        rig.height = c.height;
        // The window size must be set before this frame, which also puts the pointer at 0,0,
        // outside the thumbnail at 100,100, so the icon must come out not hovered.
        rig.frame(0, 0);
        DrawList list;
        list.clear();  // solid rectangles take texture 0, "white"
        Item item;
        item.index = 7;
        item.level = c.level;
        rig.ui.drawItemIcon(list, item, 100, 100, c.w, c.h, true, 0xFFFFFFFFu, false);
        // One quad is the backdrop and the other the thumbnail. The backdrop comes first, so it
        // lies underneath.
        ASSERT_EQ(list.count(), 2u);
        EXPECT_EQ(list.quads()[0].colour, c.backdrop);
        const std::vector<ovira::test::Thumbnail> icons = ovira::test::thumbnails(list);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].width, 40);  // the same key at both sizes
        EXPECT_EQ(icons[0].height, 60);
        EXPECT_FALSE(icons[0].hovered);
    }
}

TEST(ItemIcon, HoverTakesThePointerInsideUnlessABoxOrAHeldItemStopsIt) {
    struct Case {
        const char* name;
        int mouseX, mouseY;
        // The last flag is passed as drawItemIcon's final argument. It lifts both blocks, the
        // popup's and the held item's.
        bool popup, held, hoverWhileHolding;
        bool hovered;
    };
    // The thumbnail covers x 100..139 and y 100..159.
    const Case cases[] = {
        {"inside", 120, 130, false, false, false, true},
        {"left and top edges", 100, 100, false, false, false, true},
        {"right edge", 140, 130, false, false, false, false},
        {"bottom edge", 120, 160, false, false, false, false},
        {"under a popup", 120, 130, true, false, false, false},
        {"the modal item under its box", 120, 130, true, false, true, true},
        {"while holding an item", 120, 130, false, true, false, false},
        {"the held item itself", 120, 130, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRig rig;
        inWorldWithABlade(rig);
        if (c.popup) ASSERT_TRUE(rig.ui.worldLife.popup.open({"Vender?"}, ovira::client::kPopupYesNo, nullptr, 0));
        // The slot is filled first, because holdItem names the item only by its container and slot
        // number.
        if (c.held) rig.session.world.inventory[12] = ovira::test::makeItem(7);
        if (c.held) rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 12);
        // drawItemIcon takes no pointer position, so the hover test relies on the one given to
        // this frame.
        rig.frame(c.mouseX, c.mouseY);
        // A fresh list keeps the icons of the frame's own interface out of the count.
        DrawList list;
        list.clear();
        Item item;
        item.index = 7;
        rig.ui.drawItemIcon(list, item, 100, 100, 40, 60, false, 0xFFFFFFFFu, c.hoverWhileHolding);
        const std::vector<ovira::test::Thumbnail> icons = ovira::test::thumbnails(list);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].hovered, c.hovered);
    }
}

TEST(ItemIcon, ANameLabelKeepsWholeCharacters) {
    struct Case {
        const char* name;
        const char* shown;  // at most four bytes, never half a character
    };
    // In the first name, A takes one byte and the next letter two, making three; the following
    // two-byte letter would reach five, so it is dropped whole. The second name fills exactly
    // four: 1 + 1 + 2.
    const Case cases[] = {
        {"A\xC3\xA7\xC3\xA3o", "A\xC3\xA7"},  // the fourth byte starts a character
        {"Ma\xC3\xA7\xC3\xA3", "Ma\xC3\xA7"},
        {"Elmo", "Elmo"},
        {"Pe", "Pe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        UiRig rig(ovira::test::UiFont::Default);
        rig.atState(ConnState::InWorld);
        ovira::test::defineClassicItem(rig.game, 9, [&](ovira::data::ItemDef& def) { def.name = c.name; });
        rig.frame(0, 0);
        DrawList label, expected;
        label.clear();
        expected.clear();
        Item item;
        item.index = 9;
        rig.ui.drawItemIcon(label, item, 100, 100, 40, 60, false, 0xFFFFFFFFu, false);
        rig.font.drawText(expected, 102, 102, c.shown, 0xFFD7E6EBu, 12.0f, false);
        // Two empty lists would compare equal, so the reference must hold glyphs before the counts
        // mean anything.
        ASSERT_GT(expected.count(), 0u);
        ASSERT_EQ(label.count(), expected.count());
        for (size_t i = 0; i < label.count(); ++i) {
            EXPECT_FLOAT_EQ(label.quads()[i].x0, expected.quads()[i].x0) << i;
            // The texture coordinate tells which glyph was drawn; positions alone could agree for
            // different letters of equal width.
            EXPECT_FLOAT_EQ(label.quads()[i].u0, expected.quads()[i].u0) << i;
        }
    }
}

}  // namespace
