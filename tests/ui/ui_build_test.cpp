// The interface object on a real game: its hooks in the game, the frame
// build in its fixed order with slide scopes and transforms, the clip of the
// chat group, the focused field and the tips and items that end the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "support/ui_rig.h"
#include "support/server_frames.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::Item;
using ovira::client::DrawRange;
using ovira::client::DrawScope;
using ovira::client::HitRegion;
using ovira::client::Ui;
using ovira::client::WindowRect;
using ovira::gfx::DrawList;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

// ---- construction and hooks

TEST(UiHooks, InstalledAtConstructionAndEmptiedAtDestruction) {
    ovira::test::GameRig rig;
    ovira::client::Font font;
    auto ui = std::make_unique<Ui>(rig.game, font);
    ASSERT_TRUE(rig.game.openWindows);
    ASSERT_TRUE(rig.game.canStartWalk);
    ASSERT_TRUE(rig.game.textWidth);

    EXPECT_EQ(rig.game.openWindows(), 0u);
    ui->worldLife.windows.inventory = true;
    ui->worldLife.windows.party = true;
    EXPECT_EQ(rig.game.openWindows(), 0x4000004u);
    // No NPC window to leave: the hero walks and the windows stay.
    EXPECT_TRUE(rig.game.canStartWalk());
    EXPECT_EQ(rig.game.openWindows(), 0x4000004u);
    // The pet trainer keeps the hero, and stays open.
    ui->worldLife.windows = {};
    rig.session.world.windowKind = ovira::kWindowPetTrainer;
    EXPECT_FALSE(rig.game.canStartWalk());
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowPetTrainer);

    ui.reset();
    EXPECT_FALSE(rig.game.openWindows);
    EXPECT_FALSE(rig.game.canStartWalk);
    EXPECT_FALSE(rig.game.textWidth);
    // The game falls back to its own measure and never reaches the old Ui.
    EXPECT_FLOAT_EQ(rig.game.measureText("abc"), 18.0f);
}

TEST(UiHooks, TextWidthFallsBackToSixPerByteWithoutAtlas) {
    UiRig rig;
    // "ação" is six bytes.
    EXPECT_FLOAT_EQ(rig.game.textWidth("a\xC3\xA7\xC3\xA3o"), 36.0f);
    EXPECT_FLOAT_EQ(rig.game.textWidth(""), 0.0f);
}

TEST(UiHooks, TextWidthMeasuresAtSize13InVirtualUnits) {
    UiRig rig(UiFont::Default);
    ASSERT_TRUE(rig.font.loaded());
    rig.width = 1280;
    rig.height = 960;  // scaleX 2
    rig.frame();
    const float pixels = rig.font.textWidth("Mensagem", 13.0f);
    ASSERT_GT(pixels, 0.0f);
    EXPECT_FLOAT_EQ(rig.game.textWidth("Mensagem"), pixels / 2.0f);
    // Nothing to measure is not a width: the fallback answers.
    EXPECT_FLOAT_EQ(rig.game.textWidth(""), 0.0f);
}

TEST(UiHooks, RemembersTheCountersAtConstruction) {
    ovira::test::GameRig rig;
    rig.game.worldResets = 4;
    rig.session.world.windowCount = 9;
    ovira::client::Font font;
    Ui ui(rig.game, font);
    EXPECT_EQ(ui.seenWindowResets, 4);
    EXPECT_EQ(ui.worldLife.seen.npcWindowCount, 9);
}

// ---- slide scopes and transforms

TEST(UiScopes, ScopeShiftsByTheRoundedOffsetExceptFullWidth) {
    struct Case {
        float offset;
        int shift;
    };
    const Case cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {100.0f, 100}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        UiRig rig;
        rig.frame(200, 50);
        DrawList list;
        list.clear();
        {
            DrawScope scope(rig.ui, list, c.offset);
            EXPECT_EQ(rig.ui.mouseX, 200 - c.shift);
            EXPECT_EQ(rig.ui.frameLife.slideOffset, c.shift);
            list.rect(10, 5, 20, 20, 0xFFFFFFFF);   // a window piece: moves
            list.rect(0, 0, 640, 480, 0x80000000);  // a dimming backdrop: stays
            list.rect(0, 0, 300, 10, 0xFFFFFFFF);   // starts at 0 but ends short: moves
            rig.ui.addHitRegion(10, 5, 20, 20, [] {}, 0);
            rig.ui.addHitRegion(0, 0, 640, 10, [] {}, 0);
            rig.ui.frameLife.windowRects.push_back(WindowRect{10, 5, 20, 20});
        }
        EXPECT_EQ(rig.ui.mouseX, 200);
        EXPECT_EQ(rig.ui.frameLife.slideOffset, 0);
        const float s = static_cast<float>(c.shift);
        EXPECT_FLOAT_EQ(list.quads()[0].x0, 10 + s);
        EXPECT_FLOAT_EQ(list.quads()[0].x1, 30 + s);
        EXPECT_FLOAT_EQ(list.quads()[0].y0, 5);  // never vertically
        EXPECT_FLOAT_EQ(list.quads()[1].x0, 0);
        EXPECT_FLOAT_EQ(list.quads()[2].x0, s);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[0].x, 10 + s);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[0].slide, s);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[1].x, 0);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[1].slide, 0);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects[0].x, 10 + s);
    }
}

TEST(UiScopes, NestedScopesAddUpAndRestore) {
    UiRig rig;
    rig.frame(300, 0);
    DrawList list;
    list.clear();
    {
        DrawScope outer(rig.ui, list, 40);
        list.rect(10, 0, 5, 5, 0xFFFFFFFF);
        {
            DrawScope inner(rig.ui, list, 7);
            EXPECT_EQ(rig.ui.frameLife.slideOffset, 47);
            EXPECT_EQ(rig.ui.mouseX, 253);
            list.rect(20, 0, 5, 5, 0xFFFFFFFF);
        }
        EXPECT_EQ(rig.ui.frameLife.slideOffset, 40);
    }
    EXPECT_EQ(rig.ui.mouseX, 300);
    EXPECT_FLOAT_EQ(list.quads()[0].x0, 50);
    EXPECT_FLOAT_EQ(list.quads()[1].x0, 67);
}

TEST(UiScopes, WithTransformScalesAndMovesWhatItDraws) {
    UiRig rig(UiFont::Default);
    rig.frame(154, 91);
    DrawList list;
    list.clear();
    const float outerScale = rig.font.drawScale();
    int innerMouseX = 0, innerMouseY = 0;
    float innerScale = 0;
    rig.ui.withTransform(list, 0.9f, 64.0f, 10.0f, [&] {
        innerMouseX = rig.ui.mouseX;
        innerMouseY = rig.ui.mouseY;
        innerScale = rig.font.drawScale();
        list.rect(100, 50, 20, 10, 0xFFFFFFFF);
        list.rect(0, 0, 640, 480, 0x80000000);
        rig.ui.addHitRegion(100, 50, 20, 10, [] {}, 1);
        rig.ui.addHitRegion(0, 0, 640, 480, [] {}, 0);
        rig.ui.frameLife.windowRects.push_back(WindowRect{0, 0, 640, 480});
    });
    EXPECT_EQ(innerMouseX, 100);  // trunc((154 - 64) / 0.9)
    EXPECT_EQ(innerMouseY, 90);   // trunc((91 - 10) / 0.9)
    EXPECT_FLOAT_EQ(innerScale, outerScale * 0.9f);
    EXPECT_FLOAT_EQ(rig.font.drawScale(), outerScale);
    EXPECT_EQ(rig.ui.mouseX, 154);

    const Quad& q = list.quads()[0];
    EXPECT_FLOAT_EQ(q.x0, 154.0f);
    EXPECT_FLOAT_EQ(q.x1, 172.0f);
    EXPECT_FLOAT_EQ(q.y0, 55.0f);
    EXPECT_FLOAT_EQ(q.y1, 64.0f);
    EXPECT_FLOAT_EQ(list.quads()[1].x1, 640.0f);  // the whole screen stays

    const HitRegion& r = rig.ui.frameLife.hitRegions[0];
    EXPECT_FLOAT_EQ(r.x, 154.0f);
    EXPECT_FLOAT_EQ(r.width, 18.0f);
    EXPECT_FLOAT_EQ(r.scale, 0.9f);
    EXPECT_FLOAT_EQ(r.originX, 64.0f);
    EXPECT_FLOAT_EQ(r.originY, 10.0f);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[1].scale, 1.0f);
    // Window rectangles follow in every case, even one over the whole screen.
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects[0].x, 64.0f);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects[0].width, 576.0f);
}

TEST(UiScopes, ClipWorldAreaCutsTexturesAtTheEdge) {
    UiRig rig;
    rig.frame();
    DrawList list;
    list.clear();
    list.quad("tex:a", 100, 0, 200, 20, 0xFFFFFFFF, 0.2f, 0, 1.0f, 1);  // cut at 250
    list.quad("tex:a", 260, 0, 40, 20, 0xFFFFFFFF, 0, 0, 1, 1);          // past the edge
    list.rect(0, 0, 640, 480, 0x80000000);                               // whole screen
    list.rect(10, 0, 50, 20, 0xFFFFFFFF);                                // left of it
    list.rect(400, 0, 50, 20, 0xFFFFFFFF);                               // outside the range
    rig.ui.addHitRegion(200, 0, 100, 20, [] {}, 0);
    rig.ui.addHitRegion(300, 0, 50, 20, [] {}, 0);
    rig.ui.frameLife.windowRects.push_back(WindowRect{240, 0, 100, 20});
    rig.ui.clipWorldArea(list, DrawRange{0, 4}, DrawRange{0, 2}, DrawRange{0, 1}, 250.0f);
    const auto& q = list.quads();
    EXPECT_FLOAT_EQ(q[0].x1, 250.0f);
    EXPECT_FLOAT_EQ(q[0].u1, 0.2f + 0.75f * 0.8f);  // 150 of 200 pixels
    EXPECT_FLOAT_EQ(q[0].u0, 0.2f);
    EXPECT_FLOAT_EQ(q[1].x0, 260.0f);
    EXPECT_FLOAT_EQ(q[1].x1, 260.0f);
    EXPECT_FLOAT_EQ(q[2].x1, 640.0f);
    EXPECT_FLOAT_EQ(q[3].x1, 60.0f);
    EXPECT_FLOAT_EQ(q[4].x1, 450.0f);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[0].width, 50.0f);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions[1].width, 0.0f);  // never negative
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects[0].width, 10.0f);
}

// ---- the frame build

TEST(UiBuild, InTheWorldARightWindowLandsInItsScope) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.windowKind = ovira::kWindowChaos;  // the chaos program box shows
    rig.width = 1280;

    // A right-hand window lands in the right scope: the inventory (190 wide
    // at 450 in the layout) at the window's right edge, and the chat box's
    // background (186 + 320 in the centre scope) ends before it, uncut.
    rig.ui.worldLife.windows.inventory = true;
    rig.frame();
    bool inventoryAtTheEdge = false;
    for (const WindowRect& r : rig.ui.frameLife.windowRects) inventoryAtTheEdge |= r.x == 1090 && r.width == 190;
    EXPECT_TRUE(inventoryAtTheEdge);
    const Quad* chatBack = nullptr;
    for (const Quad& q : rig.list.quads()) {
        if (q.x0 == 506 && q.y0 == 330 && !chatBack) chatBack = &q;
    }
    ASSERT_NE(chatBack, nullptr);
    EXPECT_FLOAT_EQ(chatBack->x1, 774);
}

TEST(UiBuild, OpenRightWindowsCutTheChatGroup) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    // The chat box of six rows: 186..454 wide, from 330 down to 432. The
    // pointer on its right strip brings its resize handle (424..454, from
    // 326, where the handle is drawn 4 above the box).
    const auto chatBack = [&]() -> const Quad& { return rig.list.quads()[0]; };
    const auto resizeHandle = [&]() -> const HitRegion* {
        for (const HitRegion& r : rig.ui.frameLife.hitRegions) {
            if (r.x == 424 && r.y == 326) return &r;
        }
        return nullptr;
    };
    rig.frame(440, 400);
    EXPECT_FLOAT_EQ(chatBack().x0, 186);
    EXPECT_FLOAT_EQ(chatBack().x1, 454);
    ASSERT_NE(resizeHandle(), nullptr);
    EXPECT_FLOAT_EQ(resizeHandle()->width, 30);

    rig.ui.worldLife.windows.inventory = true;
    rig.frame(440, 400);
    EXPECT_FLOAT_EQ(chatBack().x1, 450);
    EXPECT_FLOAT_EQ(chatBack().u1, 264.0f / 268.0f);
    ASSERT_NE(resizeHandle(), nullptr);
    EXPECT_FLOAT_EQ(resizeHandle()->width, 26);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.windowRects[0].width, 264);
}

TEST(UiBuild, GothicShrinksOnlyTheOpenPartyWindow) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    // A party of two: the member list frame, two 24-byte records.
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes()
                                             .u8(0x42).u8(1).u8(2)
                                             .fixed("Lider", 10).u8(0).u8(0).u8(10).u8(20).zeros(2).u32(50).u32(100)
                                             .fixed("Outra", 10).u8(1).u8(0).u8(11).u8(21).zeros(2).u32(70).u32(100)));
    rig.steps(1);
    rig.ui.gothicInterface = true;
    rig.width = 1280;  // extra 640 pixels
    rig.frame();
    // Closed: the column of member boxes beside the right edge, as it is:
    // its life frame at x0 - 2 = 1280 - 50 - 2, y 17.
    const auto quadAt = [&](float y0) -> const Quad* {
        for (const Quad& q : rig.list.quads()) {
            if (q.y0 == y0) return &q;
        }
        return nullptr;
    };
    const Quad* lifeFrame = quadAt(17);
    ASSERT_NE(lifeFrame, nullptr);
    EXPECT_FLOAT_EQ(lifeFrame->x0, 1228);
    EXPECT_FLOAT_EQ(lifeFrame->x1 - lifeFrame->x0, 43);

    rig.ui.worldLife.windows.party = true;
    rig.frame();
    // Open: the frame at 450, times 0.9 plus 64, then the right scope's 640;
    // 256 high times 0.9.
    const Quad* frameTop = nullptr;
    for (const Quad& q : rig.list.quads()) {
        if (q.y0 == 0 && q.x0 > 1000 && !frameTop) frameTop = &q;
    }
    ASSERT_NE(frameTop, nullptr);
    EXPECT_FLOAT_EQ(frameTop->x0, 450 * 0.9f + 64 + 640);
    EXPECT_FLOAT_EQ(frameTop->y1, 256 * 0.9f);
    EXPECT_FALSE(rig.ui.frameLife.inTransform);
}

TEST(UiBuild, KeyboardLiftAboveHalfAPixelLiftsEverything) {
    struct Case {
        float lift;
        float y;
    };
    for (const Case& c : {Case{0.5f, 120.0f}, Case{0.6f, 119.4f}, Case{30.0f, 90.0f}}) {
        SCOPED_TRACE(c.lift);
        UiRig rig;
        rig.ui.keyboardLift = c.lift;
        // The game menu before the world: its last row (Cancelar) at y 120.
        rig.ui.menuState = 110;
        rig.frame();
        EXPECT_FLOAT_EQ(rig.list.quads().back().y0, c.y);
        EXPECT_FLOAT_EQ(rig.ui.frameLife.hitRegions.back().y, c.y);
        // The callback sees the press in the frame it was laid out in.
        EXPECT_TRUE(rig.press(265, static_cast<int>(std::ceil(c.y)) + 5));
        EXPECT_EQ(rig.ui.clickY, 125);
        EXPECT_EQ(rig.ui.menuState, 0);
    }
}

TEST(UiBuild, FocusedFieldRectComesFromTheFieldQuad) {
    UiRig rig;
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_FALSE(rig.ui.focusedFieldRect(x, y, w, h));
    // The account login form, its account field (295, 258 + 48, 120 x 18)
    // focused.
    rig.ui.preGame.accountScreensOn = true;
    rig.ui.preGame.loginBoxY = 258;
    rig.width = 1280;
    rig.height = 960;  // scale 2
    rig.frame();
    ASSERT_TRUE(rig.ui.focusedFieldRect(x, y, w, h));
    EXPECT_EQ(x, 590);
    EXPECT_EQ(y, 612);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 36);
    EXPECT_EQ(rig.list.quads()[static_cast<size_t>(rig.ui.frameLife.focusedFieldQuad)].colour, 0u);
    // Accepted, the form gives way to the server list: no field is focused.
    rig.ui.entry.mode = 2;
    rig.atState(ConnState::CsList);
    rig.frame();
    EXPECT_EQ(rig.ui.frameLife.focusedFieldQuad, -1);
    EXPECT_FALSE(rig.ui.focusedFieldRect(x, y, w, h));
}

TEST(UiBuild, InventoryClosingEndsRepairAndShopWindowsReachTheGame) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.worldLife.windows.inventory = true;
    rig.ui.worldLife.windows.ownShop = true;
    // Another player's shop: the new NPC window brings the inventory along.
    rig.session.world.windowKind = ovira::kWindowPersonalShop;
    rig.frame();
    EXPECT_TRUE(rig.game.shopWindowOpen());
    rig.game.worldLife.repairMode = 1;
    rig.game.worldLife.shopCursorMode = 2;
    rig.frame();  // still open: repair stays
    EXPECT_EQ(rig.game.worldLife.repairMode, 1);
    rig.ui.worldLife.windows = {};
    rig.frame();
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);
    EXPECT_EQ(rig.game.worldLife.shopCursorMode, 0);
    EXPECT_TRUE(rig.game.shopWindowOpen());
    rig.session.world.windowKind = ovira::kWindowNone;
    rig.frame();
    EXPECT_FALSE(rig.game.shopWindowOpen());
}

TEST(UiBuild, MacroCoolDownBarRunsDownUnderTheHud) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.ui.touchMode = true;  // the chat's empty feed instead of its box
    rig.width = 1280;
    rig.height = 960;  // twice the 640x480 design
    // The bar's quads start with its shadow, just before its border.
    const auto barStart = [&rig]() -> std::optional<size_t> {
        const auto& quads = rig.list.quads();
        for (size_t i = 1; i < quads.size(); ++i) {
            if (quads[i].colour == 0xFF333300u) return i - 1;
        }
        return std::nullopt;
    };
    rig.frame();
    EXPECT_FALSE(barStart());  // no cool-down, no bar

    rig.game.chatMacroLock = 100;
    rig.frame();
    // Shadow, frame, track and fill, in pixels at scale 2, under the HUD's
    // middle (edge 640: the bar starts at 295 units).
    struct Expected {
        float x0, y0, x1, y1;
        uint32_t colour;
        uint8_t additive;
    };
    const Expected expected[] = {
        {592, 810, 700, 822, 0x80000000u, 0},
        {590, 808, 698, 820, 0xFF333300u, 1},
        {594, 812, 694, 816, 0xFF323200u, 1},
        {594, 812, 694, 816, 0xFF32C800u, 1},
    };
    const std::optional<size_t> start = barStart();
    ASSERT_TRUE(start);
    ASSERT_GE(rig.list.count(), *start + 4);  // no font: the caption draws nothing
    for (size_t i = 0; i < 4; ++i) {
        const Quad& q = rig.list.quads()[*start + i];
        EXPECT_FLOAT_EQ(q.x0, expected[i].x0) << i;
        EXPECT_FLOAT_EQ(q.y0, expected[i].y0) << i;
        EXPECT_FLOAT_EQ(q.x1, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(q.y1, expected[i].y1) << i;
        EXPECT_EQ(q.colour, expected[i].colour) << i;
        EXPECT_EQ(q.additive, expected[i].additive) << i;
    }

    // Half-way the fill is half as long; an open inventory moves the HUD's
    // right edge, and the bar with it, to 450.
    rig.game.chatMacroLock = 50;
    rig.ui.worldLife.windows.inventory = true;
    rig.frame();
    // The macro bar's border and fill, by their colours.
    std::vector<Quad> border, fill;
    for (const Quad& q : rig.list.quads()) {
        if (q.colour == 0xFF333300u) border.push_back(q);
        if (q.colour == 0xFF32C800u) fill.push_back(q);
    }
    ASSERT_EQ(border.size(), 1u);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_FLOAT_EQ(border[0].x0, 400);  // (450 - 50) / 2 = 200 units
    EXPECT_FLOAT_EQ(fill[0].x1 - fill[0].x0, 50);
}

// An item with a model of its own, so that it shows as a thumbnail.
void giveModel(ovira::test::UiRig& rig, int32_t index, const std::string& path, int width = 1, int height = 1) {
    ovira::client::ItemIdEntry entry;
    entry.code = index;
    entry.modelPath = path;
    entry.width = width;
    entry.height = height;
    rig.catalog.itemIds[index] = entry;
}

TEST(UiBuild, HeldItemFollowsThePointerFromTheFirstHeldContainer) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    auto& world = rig.session.world;
    Item sword;
    sword.index = 7;
    Item shield;
    shield.index = 40;
    world.inventory[20] = sword;
    world.chaosBox[3] = shield;
    giveModel(rig, 7, "Item/Lamina.bmd");
    giveModel(rig, 40, "Item/Broquel.bmd");
    ovira::client::ItemIdEntry tall;
    tall.width = 2;
    tall.height = 3;
    rig.game.porItemIds[7] = tall;
    world.npcList = {{5, sword}, {5, shield}, {5, Item{}}};  // the last with an item holds the slot

    rig.ui.holdItem(rig.ui.worldLife.npcVisit.heldChaos, ovira::client::kMoveChaosBox, 3);
    rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 20);  // the inventory comes first
    rig.frame(300, 200);
    std::vector<ovira::test::Thumbnail> icons = ovira::test::thumbnails(rig.list);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].modelPath, "Item/Lamina.bmd");
    // Two by three cells of 20 units, centred on the pointer.
    EXPECT_FLOAT_EQ(icons[0].quad.x0, 280);
    EXPECT_FLOAT_EQ(icons[0].quad.y0, 170);
    EXPECT_FLOAT_EQ(icons[0].quad.x1, 320);
    EXPECT_FLOAT_EQ(icons[0].quad.y1, 230);
    EXPECT_EQ(icons[0].width, 40);
    EXPECT_EQ(icons[0].height, 60);
    // Held, and still drawn as under the pointer.
    EXPECT_TRUE(icons[0].hovered);

    const auto dropHeld = [&rig] {
        rig.ui.mapLife.heldInventory.slot = rig.ui.worldLife.heldShop.slot = rig.ui.mapLife.heldTrade.slot = -1;
        rig.ui.mapLife.heldVault.slot = rig.ui.worldLife.npcVisit.heldChaos.slot = rig.ui.worldLife.npcVisit.heldTrainer.slot = -1;
    };
    dropHeld();
    rig.ui.holdItem(rig.ui.mapLife.heldVault, ovira::client::kMoveVault, 5);
    rig.frame(300, 200);
    icons = ovira::test::thumbnails(rig.list);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].modelPath, "Item/Broquel.bmd");

    dropHeld();
    rig.ui.holdItem(rig.ui.mapLife.heldTrade, ovira::client::kMoveTradeOffer, 2);  // nothing there
    rig.frame(300, 200);
    EXPECT_TRUE(ovira::test::thumbnails(rig.list).empty());
}

TEST(UiBuild, ModalItemIsDrawnAndHoveredTipDrawsInItsScope) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.width = 1280;  // the modal group is centred: 320 pixels
    // A jewel offered to the NPC shop: the sale question shows it.
    Item gem;
    gem.index = 14 * 32 + 13;
    rig.session.world.windowKind = ovira::kWindowShop;
    rig.session.world.inventory[20] = gem;
    ASSERT_EQ(rig.game.sellItem(20), 2);
    giveModel(rig, gem.index, "Item/Joia.bmd");
    // The tooltip's dark fill: its quads of that colour.
    const auto tipFills = [&] {
        std::vector<Quad> fills;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == 0xCC000000u) fills.push_back(q);
        }
        return fills;
    };
    rig.frame(0, 0);
    // The shop opened the inventory too, slid to the right edge, whose bag
    // shows the same jewel: the box's thumbnail is the one in the middle.
    std::vector<ovira::test::Thumbnail> icons = ovira::test::thumbnails(rig.list);
    std::erase_if(icons, [&](const ovira::test::Thumbnail& t) { return t.quad.x0 >= 640.0f + 260.0f; });
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].modelPath, "Item/Joia.bmd");
    EXPECT_EQ(icons[0].width, 40);
    EXPECT_EQ(icons[0].height, 60);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152);
    EXPECT_FLOAT_EQ(icons[0].quad.x0, 565);  // 245, moved by the centre scope
    EXPECT_FALSE(rig.ui.frameLife.hoveredItem);
    const size_t fillsWithoutTip = tipFills().size();

    rig.frame(320 + 250, 120);  // on the item
    ASSERT_TRUE(rig.ui.frameLife.hoveredItem);
    EXPECT_EQ(rig.ui.frameLife.hoveredItem->slide, 320);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.hoveredItem->anchorX, 265);
    EXPECT_FLOAT_EQ(rig.ui.frameLife.hoveredItem->height, 60);
    // The box is centred on the item's anchor, in the frame the item was
    // hovered in (slid by 320).
    const std::vector<Quad> fills = tipFills();
    ASSERT_EQ(fills.size(), fillsWithoutTip + 1);
    EXPECT_NEAR((fills.back().x0 + fills.back().x1) / 2.0f, 265 + 320, 1.0f);

    rig.frame(320 + 285, 120);  // the right edge is outside
    EXPECT_FALSE(rig.ui.frameLife.hoveredItem);
}

// An extension item built on a classic blade withstands what the blade
// does: its tooltip grows by the blade's resistance line.
TEST(UiBuild, AnExtensionItemsTooltipListsItsBaseItemsResistances) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    ovira::data::ItemDef& blade = ovira::test::defineClassicItem(rig.game, 3, [](ovira::data::ItemDef& def) {
        def.extra.assign(10, 0);
    });
    ovira::data::ExtItemDef record;
    record.code = 3002;
    record.ruleCode = 3;
    record.Durability = 40;
    rig.catalog.itemStatsExt.items[3002] = record;
    giveModel(rig, 3002, "Item/LaminaRubra.bmd");
    Item item;
    item.index = 3002;
    item.durability = 40;
    rig.session.world.inventory[12] = item;
    rig.ui.worldLife.windows.inventory = true;
    const auto tipHeight = [&] {
        rig.frame(475, 210);  // on bag slot 12
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == 0xCC000000u) return q.y1 - q.y0;
        }
        return 0.0f;
    };
    const float plain = tipHeight();
    ASSERT_GT(plain, 0.0f);
    blade.extra[0] = 1;  // the blade withstands the first element
    const float resisting = tipHeight();
    const float line = static_cast<float>(rig.font.lineHeightRounded(12.0f));
    EXPECT_GE(resisting - plain, line);  // one line more, with its spacing
    EXPECT_LT(resisting - plain, 2.0f * line);
}

TEST(UiBuild, HoverRecordsAreClearedByEveryBuild) {
    UiRig rig;
    rig.ui.frameLife.hoverIndex = 12;
    rig.ui.frameLife.hoverLevel = 2;
    rig.ui.frameLife.shopHoverMode = 1;
    rig.ui.frameLife.hoveredSkill.slot = 9;
    rig.ui.frameLife.hitRegions.push_back(HitRegion{});
    rig.frame();
    EXPECT_EQ(rig.ui.frameLife.hoverIndex, -1);
    EXPECT_EQ(rig.ui.frameLife.hoverLevel, 0);
    EXPECT_EQ(rig.ui.frameLife.shopHoverMode, 0);
    EXPECT_EQ(rig.ui.frameLife.hoveredSkill.slot, -1);
    EXPECT_TRUE(rig.ui.frameLife.hitRegions.empty());
}

TEST(UiBuild, SkillTooltipIsDrawnInItsRememberedScope) {
    UiRig rig;
    rig.atState(ConnState::InWorld);
    rig.width = 1280;  // the skill bar is centred: 320 pixels
    rig.putHero(100, 100);
    rig.session.world.skills = {{0, 1, 0}};
    // The pointer on the selected skill's cell (304..336 x 444..480).
    rig.frame(320 + 320, 460);
    EXPECT_EQ(rig.ui.frameLife.hoveredSkill.slot, 0);
    EXPECT_EQ(rig.ui.frameLife.hoveredSkill.slide, 320);
    // The tip's box stands on the cell's top, centred on it, in the scope
    // the cell was drawn in.
    std::vector<Quad> boxes;
    for (const Quad& q : rig.list.quads()) {
        if (q.colour == 0xC8000000u) boxes.push_back(q);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ((boxes[0].x0 + boxes[0].x1) / 2.0f, 320 + 320);
    EXPECT_FLOAT_EQ(boxes[0].y1, 444);
}

// The settings panel covers every window and bar and takes every press: a
// bag item, a skill cell or a window button hidden under it shows no tip
// over it. Before, the windows under the panel still saw the pointer over
// them and their tips were drawn after the panel.
TEST(UiBuild, NoTipShowsThroughTheSettingsPanel) {
    struct Case {
        const char* what;
        std::function<void(UiRig&)> setUp;
        int x, y;       // the pointer, on what the tip tells about
        uint32_t fill;  // the tip box's dark fill
    };
    const Case cases[] = {
        {"a bag item",
         [](UiRig& rig) {
             Item gem;
             gem.index = 14 * 32 + 13;
             rig.session.world.inventory[12] = gem;
             giveModel(rig, gem.index, "Item/Joia.bmd");
             rig.ui.worldLife.windows.inventory = true;
         },
         475, 210, 0xCC000000u},
        {"a skill cell", [](UiRig& rig) { rig.session.world.skills = {{0, 1, 0}}; }, 320, 460, 0xC8000000u},
        {"the vault's lock button", [](UiRig& rig) { rig.session.world.windowKind = ovira::kWindowVault; }, 398, 402,
         0xCC000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.putHero(100, 100);
        ovira::client::Settings settings;
        rig.ui.settings = &settings;
        c.setUp(rig);
        const auto fillsFrom = [&](size_t first) {
            const std::vector<Quad>& quads = rig.list.quads();
            return std::count_if(quads.begin() + static_cast<std::ptrdiff_t>(std::min(first, quads.size())),
                                 quads.end(), [&](const Quad& q) { return q.colour == c.fill; });
        };
        rig.frame(c.x, c.y);
        ASSERT_GT(fillsFrom(0), 0) << "the tip without the panel";

        rig.ui.menuState = Ui::kSettingsPanelMenu;
        rig.frame(c.x, c.y);
        ASSERT_EQ(rig.ui.menuState, Ui::kSettingsPanelMenu);
        // The panel starts with its dimming of the whole screen.
        const std::vector<Quad>& quads = rig.list.quads();
        const auto backdrop = std::find_if(quads.begin(), quads.end(), [&](const Quad& q) {
            return q.colour == 0x78000000u && q.x0 <= 0.0f && q.x1 >= 640.0f && q.y0 <= 0.0f && q.y1 >= 480.0f;
        });
        ASSERT_NE(backdrop, quads.end()) << "the panel's backdrop";
        EXPECT_EQ(fillsFrom(static_cast<size_t>(backdrop - quads.begin())), 0) << "a tip over the panel";
    }
}

// A pet command's tip stands over the gothic bar's slot that holds it, in
// the widened space of a window wider than 4:3, or over the classic bar's
// cell; it keeps inside the screen. Before, the tip kept inside 640 units
// while the gothic slot stood at 810: its box lay left of 640, some 180
// pixels from the slot it names.
TEST(UiBuild, APetCommandTipStandsOverItsSlotOnAWideWindow) {
    for (const bool gothic : {true, false}) {
        SCOPED_TRACE(gothic ? "gothic" : "classic");
        UiRig rig(UiFont::Default);
        rig.atState(ConnState::InWorld);
        rig.width = 1280;  // 1280 x 480: the gothic bar's slots reach far right
        rig.ui.gothicInterface = gothic;
        rig.putHero(100, 100).appearance.cls = 4;  // the class that commands the raven
        rig.session.world.skills = {{0, 120, 0}};
        rig.game.combat.skillHotkeys[0] = 8;
        // The gothic bar's slot of the digit 8 (810..842), or the classic
        // bar's cell, centred by 320 pixels (304..336).
        const float centre = gothic ? 826.0f : 640.0f;
        rig.frame(static_cast<int>(centre), 450);
        ASSERT_EQ(rig.ui.frameLife.hoveredSkill.slot, 0);
        std::vector<Quad> boxes;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == 0xCC000000u && q.y1 <= 445.0f && q.x1 - q.x0 > 20.0f) boxes.push_back(q);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR((boxes[0].x0 + boxes[0].x1) / 2.0f, centre, 1.5f) << "over the slot";
        EXPECT_LE(boxes[0].x1, 1280.0f);
    }
}

// A long skill tip over the last cell of a full picker row keeps on the
// screen: the bar's group is centred, 320 pixels from the screen's left
// edge, and the tip stops at the screen's right edge. Before, it kept
// inside a screen shifted right by those 320 pixels and ran past the edge.
TEST(UiBuild, ASkillTipAtThePickersRightEndKeepsOnTheScreen) {
    UiRig rig(UiFont::Default);
    rig.atState(ConnState::InWorld);
    rig.width = 1280;
    rig.putHero(100, 100);
    rig.game.skillTable.skills.resize(21);
    rig.game.skillTable.skills[20].name = std::string(120, 'W');
    for (int32_t slot = 0; slot < 20; ++slot) rig.session.world.skills.push_back({slot, slot + 1, 0});
    rig.frame();
    EXPECT_TRUE(rig.press(320 + 320, 460));  // the bar's cell opens the picker
    rig.release();
    ASSERT_TRUE(rig.ui.worldLife.skillPickerOpen);
    rig.frame(320 + 620, 390);  // the row's last cell, 608..640
    ASSERT_EQ(rig.ui.frameLife.hoveredSkill.slot, 19);
    std::vector<Quad> boxes;
    for (const Quad& q : rig.list.quads()) {
        if (q.colour == 0xC8000000u) boxes.push_back(q);
    }
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_GT(boxes[0].x1 - boxes[0].x0, 700.0f) << "a tip wider than the room right of its cell";
    EXPECT_FLOAT_EQ(boxes[0].x1, 1280.0f);
}

// The knight's combo line rides on the world state's combo byte: with it
// set, a level-220 knight's tip for skill 19 gains the red-banded line.
TEST(UiBuild, TheSkillTipShowsTheComboLineOnlyWithTheComboByte) {
    for (const bool combo : {false, true}) {
        UiRig rig;
        rig.atState(ConnState::InWorld);
        rig.putHero(100, 100).appearance.cls = 1;  // the knight
        rig.session.world.heroClass = 1 << 5;
        rig.session.world.level = 220;
        rig.session.world.comboFlag = combo ? 1 : 0;
        rig.session.world.skills = {{0, 19, 0}};
        rig.frame(320, 460);
        ASSERT_EQ(rig.ui.frameLife.hoveredSkill.slot, 0);
        int bands = 0;
        for (const Quad& q : rig.list.quads()) bands += q.colour == 0xDC1414A0u ? 1 : 0;
        EXPECT_EQ(bands, combo ? 1 : 0) << combo;
    }
}

// The skill tip's last line names the skill's element by its own text
// (here each built-in one, the text table empty); a skill of no element
// (7) has no such line.
TEST(UiBuild, TheSkillTipNamesEachElement) {
    const struct {
        int32_t element;
        const char* name;  // empty: no element line
    } cases[] = {
        {0, "Atributo Gelo"},  {1, "Atributo Veneno"}, {2, "Atributo Raio"},        {3, "Atributo Fogo"},
        {4, "Atributo Terra"}, {5, "Atributo Vento"},  {6, "Atributo \xC3\x81gua"}, {7, ""},
    };
    for (const auto& c : cases) {
        UiRig rig(UiFont::Default);
        rig.atState(ConnState::InWorld);
        rig.putHero(100, 100);
        rig.game.skillTable.skills.resize(31);
        rig.game.skillTable.skills[30].name = "Golpe";
        rig.game.skillTable.skills[30].Attr = c.element;
        rig.game.skillTable.skills[30].Mana = 10;
        rig.session.world.skills = {{0, 30, 0}};
        rig.frame(320, 460);
        ASSERT_EQ(rig.ui.frameLife.hoveredSkill.slot, 0);
        // The tip ends on the cell's top (444): its last line from 426, its
        // glyphs' tops a few units higher.
        float left = 1e9f, right = -1e9f;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour != 0xFFFFC88Cu || q.y0 < 416.0f || q.y0 >= 436.0f) continue;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
        }
        if (c.name[0] == 0) {
            EXPECT_GT(left, right) << c.element;
            continue;
        }
        ASSERT_LT(left, right) << c.element;
        EXPECT_NEAR(right - left, rig.font.textWidth(c.name, 12.0f), 1.5f) << c.element;
    }
}

}  // namespace
