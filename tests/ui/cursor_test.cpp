// The pointer the interface draws as the last quad of every frame: the
// shape chosen from what lies under it, its picture, and where it is drawn
// before and in the world.
#include "ui/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::CursorContext;
using ovira::client::cursorKind;
using ovira::client::cursorTexture;
using ovira::client::UiKey;
using ovira::test::UiRig;

TEST(CursorShape, FirstMatchingFactDecides) {
    // Starts from a default context so that a row names only the facts it changes. The defaults
    // count: the map 0 rows never set mapNumber, and the row for free ground expects shape 3
    // without setting walkable.
    const auto with = [](auto set) {
        CursorContext c;
        set(c);
        return c;
    };
    struct Case {
        const char* name;
        CursorContext context;
        int kind;
    };
    const Case cases[] = {
        {"nothing under it", CursorContext{}, 2},
        {"a window wins over all", with([](CursorContext& c) {
             // Alone, the NPC would give 6 and repairing 7; the 2 shows that the interface is
             // tested before both.
             c.overInterface = true;
             c.overNpc = true;
             c.repairMode = 1;
         }), 2},
        {"ground item", with([](CursorContext& c) { c.overGroundItem = true; }), 5},
        {"NPC", with([](CursorContext& c) { c.overNpc = true; }), 6},
        {"the object to lean on, map 0", with([](CursorContext& c) { c.worldObject = 133; }), 8},
        {"another object, map 0", with([](CursorContext& c) { c.worldObject = 60; }), 9},
        {"the object to lean on, map 1", with([](CursorContext& c) {
             // Object 60 gave 9 on map 0 and gives 8 here, so the number to lean on depends on the
             // map.
             c.worldObject = 60;
             c.mapNumber = 1;
         }), 8},
        {"any object elsewhere", with([](CursorContext& c) {
             c.worldObject = 133;
             c.mapNumber = 7;
         }), 9},
        {"attackable creature", with([](CursorContext& c) {
             c.overCreature = true;
             c.attackable = true;
         }), 4},
        {"attackable on the siege map", with([](CursorContext& c) {
             // The same facts as the row before plus map 30 turn shape 4 into 1677.
             c.overCreature = true;
             c.attackable = true;
             c.mapNumber = 30;
         }), 1677},
        {"creature not attackable", with([](CursorContext& c) { c.overCreature = true; }), 2},
        {"creature, command window open", with([](CursorContext& c) {
             c.overCreature = true;
             c.commandWindowOpen = true;
         }), 1626},
        {"creature in a safe zone", with([](CursorContext& c) {
             // Safety beats attackable, giving 2 where 4 would stand; the next row shows the open
             // command window beating safety in turn.
             c.overCreature = true;
             c.attackable = true;
             c.safe = true;
         }), 2},
        {"creature in a safe zone, command window", with([](CursorContext& c) {
             c.overCreature = true;
             c.safe = true;
             c.commandWindowOpen = true;
         }), 1626},
        {"repairing", with([](CursorContext& c) { c.repairMode = 2; }), 7},
        {"held over free ground", with([](CursorContext& c) { c.leftButtonDown = true; }), 3},
        {"held over blocked ground", with([](CursorContext& c) {
             c.leftButtonDown = true;
             c.walkable = false;
         }), 10},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorKind(c.context), c.kind) << c.name;
}

TEST(CursorShape, PictureOfEachShape) {
    struct Case {
        int kind;
        const char* picture;
    };
    // The last two rows are numbers without a shape of their own, one below and one above the run
    // 2..10; they fall back to the plain pointer.
    const Case cases[] = {
        {2, "Interface/Cursor.tga"},         {3, "Interface/CursorPush.tga"},
        {4, "Interface/CursorAttack.tga"},   {5, "Interface/CursorGet.tga"},
        {6, "Interface/CursorTalk.tga"},     {7, "Interface/CursorRepair.tga"},
        {8, "Interface/CursorLeanAgainst.tga"}, {9, "Interface/CursorSitDown.tga"},
        {10, "Interface/CursorDontMove.tga"}, {1626, "Interface/CursorID.tga"},
        {1677, "Interface/CursorAttack2.tga"}, {0, "Interface/Cursor.tga"},
        {11, "Interface/Cursor.tga"},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorTexture(c.kind), c.picture) << c.kind;
}

// The rig leaves the pointer out; these frames draw it, as the program does.
struct PointerRig : UiRig {
    // Twice the 640x480 screen on both axes, so one interface unit is two pixels in the
    // expectations below.
    PointerRig() {
        ui.cursorHidden = false;
        width = 1280;
        height = 960;  // scale 2
    }
    // Needs a frame drawn first, since back() on an empty list is undefined. The reference holds
    // only until the list changes.
    const ovira::gfx::Quad& pointer() const { return list.quads().back(); }
    std::string pointerPicture() const { return list.textureKeys()[static_cast<size_t>(pointer().texture)]; }
};

TEST(CursorDrawing, TheLastQuadOfEveryScreenFollowsThePointer) {
    PointerRig rig;
    // With scale 2 the corner lies at 300 - 2 * 2 = 296 and 200 - 2 * 2 = 196, and the side is 24
    // * 2 = 48 pixels.
    rig.frame(300, 200);
    EXPECT_EQ(rig.pointerPicture(), "tex:Interface/Cursor.tga");
    // Drawn 2 units up and left of the point, 24 units square.
    EXPECT_FLOAT_EQ(rig.pointer().x0, 296);
    EXPECT_FLOAT_EQ(rig.pointer().y0, 196);
    EXPECT_FLOAT_EQ(rig.pointer().x1, 296 + 48);
    rig.ui.leftButtonHeld = true;
    rig.frame(300, 200);
    EXPECT_EQ(rig.pointerPicture(), "tex:Interface/CursorPush.tga");
    rig.ui.leftButtonHeld = false;

    ASSERT_TRUE(rig.enterWorld());
    rig.frame(640, 300);
    EXPECT_EQ(rig.pointerPicture(), "tex:Interface/Cursor.tga");
    EXPECT_FLOAT_EQ(rig.pointer().x0, 636);

    // Repairing from the inventory (R at level 50 and more): the repair
    // pointer also over the inventory's window.
    rig.session.world.level = 60;
    // The inventory has to be open before R is pressed, as the repair mode is started from it.
    rig.ui.keyPress(UiKey::I);
    rig.ui.keyPress(UiKey::R);
    ASSERT_EQ(rig.game.worldLife.repairMode, 1);
    // At scale 2 these are units 150 and 550. In the shape table a window beats repairing, yet
    // over the inventory the repair picture has to stay.
    for (int x : {300, 1100}) {  // the world, the inventory
        rig.frame(x, 300);
        EXPECT_EQ(rig.pointerPicture(), "tex:Interface/CursorRepair.tga") << x;
    }
    // A question over it: the plain pointer while over its box.
    rig.game.noticeBox("Aviso");
    rig.frame(640, 300);
    // Makes sure the box is really up, so the plain picture below comes from it and not from a
    // repair mode that ended.
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);
    EXPECT_EQ(rig.pointerPicture(), "tex:Interface/Cursor.tga");
}

TEST(CursorDrawing, HiddenByTheShellNothingIsDrawn) {
    PointerRig rig;
    // Overrides what the PointerRig constructor set, and has to come before the first frame.
    rig.ui.cursorHidden = true;
    ASSERT_TRUE(rig.enterWorld());  // a frame with more than the pointer in it
    rig.frame(300, 200);
    // Without this an empty list would let the loop pass with nothing checked.
    ASSERT_FALSE(rig.list.quads().empty());
    for (const ovira::gfx::Quad& q : rig.list.quads()) {
        // Each picture name in the shape table contains "Cursor", so this one search covers them
        // all.
        EXPECT_EQ(rig.list.textureKeys()[static_cast<size_t>(q.texture)].find("Cursor"), std::string::npos);
    }
}

}  // namespace
