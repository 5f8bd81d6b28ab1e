// The hero's item windows on the demo server behind the real session: the
// inventory picks up, moves, equips, uses and throws items through its own
// click regions, the character window spends a level-up point, and a press
// on a ground item's name label picks the item up. Also the small rules
// the windows draw by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "input/step_input.h"
#include "support/ui_rig.h"
#include "ui/ui.h"
#include "ui/windows/item_window_rules.h"

namespace {

using ovira::client::DemoConfig;
using ovira::client::DemoListEntry;
using ovira::client::InventoryFooter;
using ovira::client::UiKey;
using ovira::test::DemoUiRig;

// The centre of a bag cell of the inventory at x 450 (640 x 480 screen).
int cellX(int slot) { return 465 + 20 * ((slot - 12) % 8) + 10; }
int cellY(int slot) { return 200 + 20 * ((slot - 12) / 8) + 10; }

// The demo hero with the right hand empty, in the world with the inventory
// open (the first world frame is drawn: it ends holds left from before).
struct ItemsRig : DemoUiRig {
    static DemoConfig config() {
        DemoConfig c;
        c.equipment.push_back(DemoListEntry{0, -1, 0, 0, 0});
        return c;
    }
    ItemsRig() : DemoUiRig(config()) {}

    bool open() {
        if (!enterWorld()) return false;
        steps(5);
        frame();
        ui.keyPress(UiKey::I);
        frame();
        return true;
    }
    const ovira::Item* at(int slot) const {
        const auto it = session.world.inventory.find(slot);
        return it == session.world.inventory.end() || it->second.index < 0 ? nullptr : &it->second;
    }
};

TEST(InventoryWindow, MovesAnItemInTheBagByTheWindowsClicks) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_NE(rig.at(20), nullptr);
    ASSERT_EQ(rig.at(20)->index, 33);
    ASSERT_EQ(rig.at(0), nullptr);

    // Picked up from its cell, dropped on a free one.
    ASSERT_TRUE(rig.press(cellX(20), cellY(20)));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, 20);
    rig.frame(cellX(33), cellY(33));
    ASSERT_TRUE(rig.press(cellX(33), cellY(33)));
    rig.steps(5);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(rig.at(20), nullptr);
    ASSERT_NE(rig.at(33), nullptr);
    EXPECT_EQ(rig.at(33)->index, 33);

    // Dropped on its own cell: back in place, nothing asked.
    ASSERT_TRUE(rig.press(cellX(33), cellY(33)));
    ASSERT_TRUE(rig.press(cellX(33), cellY(33)));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_FALSE(rig.game.itemMovePending());

    // Picked up again and pressed on the right hand: without the item
    // table's requirements the rig's game refuses it, and the item goes
    // back with nothing asked (the demo run wears one).
    ASSERT_TRUE(rig.press(cellX(33), cellY(33)));
    rig.frame(485, 119);
    ASSERT_TRUE(rig.press(485, 119));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_FALSE(rig.game.itemMovePending());
    ASSERT_NE(rig.at(33), nullptr);
}

// A slot the server lists with an empty item (index -1) is an empty cell:
// a press on it takes nothing and plays no pick-up sound, in the bag and in
// the own shop's cells alike; a cell holding an item still picks it up.
TEST(InventoryWindow, ASlotListedEmptyPicksNothingUp) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    ovira::Item empty;
    empty.index = -1;
    rig.session.world.inventory[12] = empty;
    rig.session.world.inventory[76] = empty;
    rig.frame();
    const auto pickUps = [&] {
        size_t n = 0;
        for (const auto& e : rig.game.soundEvents) n += e.path == "Sound/pGetItem.wav" ? 1 : 0;
        return n;
    };
    const size_t before = pickUps();
    rig.press(cellX(12), cellY(12));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(pickUps(), before);

    rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
    rig.frame();
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
    rig.press(285, 120);  // the shop's first cell, slot 76
    EXPECT_EQ(rig.ui.worldLife.heldShop.slot, -1);
    EXPECT_EQ(pickUps(), before);

    ASSERT_NE(rig.at(20), nullptr);
    rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
    rig.frame();
    ASSERT_TRUE(rig.press(cellX(20), cellY(20)));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, 20);
    EXPECT_EQ(pickUps(), before + 1);
}

// The pointer outlines the bag cell it is on: a cell's left and top edges
// belong to it, its right and bottom edges to the next one.
TEST(InventoryWindow, ThePointerOutlinesTheCellItIsOn) {
    const struct {
        int x, y;
        float cellLeft, cellTop;
    } cases[] = {
        {465, 200, 465, 200}, {484, 219, 465, 200}, {485, 200, 485, 200}, {465, 220, 465, 220},
    };
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    for (const auto& c : cases) {
        rig.frame(c.x, c.y);
        float left = 1e9f, top = 1e9f;
        for (const ovira::gfx::Quad& q : rig.list.quads()) {
            if (q.colour != 0xFFC88C78u || q.x0 < 460.0f) continue;
            left = std::min(left, q.x0);
            top = std::min(top, q.y0);
        }
        EXPECT_EQ(left, c.cellLeft) << c.x << "," << c.y;
        EXPECT_EQ(top, c.cellTop) << c.x << "," << c.y;
    }
}

TEST(InventoryWindow, ARightPressDrinksAPotionAndLifeGrows) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    ASSERT_NE(rig.at(12), nullptr);
    const int64_t life = rig.session.world.life;
    ASSERT_LT(life, rig.session.world.maxLife);
    ASSERT_TRUE(rig.press(cellX(12), cellY(12), 3));
    rig.steps(5);
    EXPECT_GT(rig.session.world.life, life);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
}

TEST(InventoryWindow, AHeldItemPressedOnTheWorldGoesToTheGround) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    ovira::client::StepInput input(rig.game, rig.ui);
    ASSERT_TRUE(rig.press(cellX(22), cellY(22)));
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, 22);
    const size_t ground = rig.session.world.groundItems.size();
    ovira::client::StepEvent press;
    press.type = ovira::client::StepEvent::Press;
    press.button = 1;
    press.x = 200;
    press.y = 300;
    press.width = rig.width;
    press.height = rig.height;
    press.time = rig.game.stepClock;
    input.push(press);
    rig.steps(8);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(rig.at(22), nullptr);
    EXPECT_EQ(rig.session.world.groundItems.size(), ground + 1);
}

// The footer's NPC state follows the event NPC's window: while the server
// has it open the bag offers neither repair nor the own shop; a quest talk
// is no NPC window, and the bag keeps its free footer.
TEST(InventoryWindow, TheFootersNpcStateFollowsTheEventNpcsWindow) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    rig.session.world.level = 60;
    const auto regionAt = [&](float x) {
        for (const auto& r : rig.ui.frameLife.hitRegions)
            if (r.x == x && r.y == 395.0f && r.width == 24.0f) return true;
        return false;
    };
    rig.frame();
    ASSERT_TRUE(regionAt(498) && regionAt(526) && regionAt(470)) << "repair, own shop and close";
    // The event NPC's window (C1 94, its first mode).
    rig.server.sendToClient({0xC1, 0x07, 0x94, 0x00, 0x00, 0x00, 0x00});
    rig.steps(2);
    ASSERT_NE(rig.session.world.dialogMode, 0);
    rig.frame();
    EXPECT_FALSE(regionAt(498)) << "no repair beside the event NPC";
    EXPECT_FALSE(regionAt(526)) << "no own shop beside the event NPC";
    EXPECT_FALSE(regionAt(470));
    rig.session.world.dialogMode = 0;
    // A quest talk.
    rig.game.worldLife.dialog.kind = 1;
    rig.frame();
    EXPECT_TRUE(regionAt(498) && regionAt(526) && regionAt(470)) << "the free footer during a quest talk";
}

TEST(CharacterWindow, APlusButtonSpendsAPointAndTheStatisticGrows) {
    ItemsRig rig;
    ASSERT_TRUE(rig.open());
    rig.ui.keyPress(UiKey::C);
    rig.frame();
    const int32_t strength = rig.session.world.strength;
    const int32_t points = rig.session.world.levelUpPoints;
    ASSERT_GT(points, 0);
    // Strength's button at 575, 115; the inventory moved beside the window.
    ASSERT_TRUE(rig.press(587, 127));
    rig.steps(5);
    EXPECT_EQ(rig.session.world.strength, strength + 1);
    EXPECT_EQ(rig.session.world.levelUpPoints, points - 1);
    EXPECT_EQ(rig.ui.frameLife.inventoryLeft, 260.0f);
}

// ---- the rules

TEST(GroundLabelPick, TheNearestLabelWithinTheMargin) {
    using ovira::client::GroundLabel;
    GroundLabel a;
    a.itemId = 7;
    a.x = 100;
    a.y = 100;
    a.width = 40;
    a.height = 12;
    GroundLabel b = a;  // the same place: a tie
    b.itemId = 8;
    GroundLabel c = a;
    c.itemId = 9;
    c.x = 150;
    const std::vector<GroundLabel> labels = {a, b, c};
    struct Case {
        int x, y;
        int item;
    };
    const Case cases[] = {
        {120, 106, 7},  // on both a and b: the first listed wins
        {170, 106, 9},
        {146, 106, 9},  // between a and c: c's centre is nearer
        {120, 120, 7},  // 8 below the label: the margin's edge still counts
        {120, 121, 0},  // just past it
        {92, 106, 7},
        {91, 106, 0},
    };
    for (const Case& t : cases)
        EXPECT_EQ(ovira::client::nearestGroundLabel(labels, t.x, t.y, 8.0f), t.item) << t.x << "," << t.y;
    EXPECT_EQ(ovira::client::nearestGroundLabel({}, 120, 106, 8.0f), 0);
}

TEST(ItemWindowRules, SlotTintsByStateCode) {
    using ovira::client::SlotTint;
    struct Tint {
        int code;
        SlotTint tint;
    };
    const Tint tints[] = {{0, {1.0f, 1.0f, 1.0f}}, {1, {0.8f, 0.8f, 0.8f}}, {2, {0.6f, 0.7f, 1.0f}},
                          {3, {1.0f, 0.2f, 0.1f}}, {99, {1.0f, 0.2f, 0.1f}}, {4, {0.5f, 1.0f, 0.6f}},
                          {5, {0.8f, 0.7f, 0.0f}}, {6, {0.8f, 0.5f, 0.0f}}, {7, {0.8f, 0.3f, 0.3f}},
                          {8, {1.0f, 0.0f, 0.0f}}, {9, {1.0f, 1.0f, 1.0f}}, {-1, {1.0f, 1.0f, 1.0f}}};
    for (const Tint& t : tints) {
        const SlotTint got = ovira::client::warnTint(t.code);
        EXPECT_FLOAT_EQ(got.red, t.tint.red) << t.code;
        EXPECT_FLOAT_EQ(got.green, t.tint.green) << t.code;
        EXPECT_FLOAT_EQ(got.blue, t.tint.blue) << t.code;
    }
}

TEST(ItemWindowRules, StackLabelsAndTheirDigits) {
    struct Label {
        int index, level, durability;
        ovira::client::StackLabel label;
    };
    const Label labels[] = {
        {448, 0, 1, {}},                   // a single potion: no number
        {450, 0, 1, {}},
        {450, 0, 2, {2, 13, 9, 10}},
        {452, 0, 0x0205, {5, 13, 9, 10}},  // the low byte counts
        {456, 0, 20, {20, 13, 9, 10}},
        {457, 0, 20, {}},
        {447, 0, 20, {}},
        {414, 2, 0, {30, 14, 7, 8}},       // a bundle at level 2
        {414, 15, 0, {160, 14, 7, 8}},
        {415, 3, 0, {40, 14, 7, 8}},
        {413, 3, 0, {}},
        {33, 0, 20, {}},
    };
    for (const Label& b : labels)
        EXPECT_EQ(ovira::client::itemCountBadge(b.index, b.level, b.durability), b.label) << b.index;

    // 160 around x 14, 7 wide: the first edge at 14 - 10.5, each next 4.9 on.
    auto quads = ovira::client::countGlyphs(14.0f, 2.0f, 160, 7.0f, 8.0f);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].x, 3.5f);
    EXPECT_FLOAT_EQ(quads[1].x, 3.5f + 4.9f);
    EXPECT_FLOAT_EQ(quads[2].x, 3.5f + 9.8f);
    EXPECT_FLOAT_EQ(quads[1].y, 2.0f);
    EXPECT_FLOAT_EQ(quads[2].w, 7.0f);
    EXPECT_FLOAT_EQ(quads[2].h, 8.0f);
    EXPECT_FLOAT_EQ(quads[1].u0, 0.375f);
    EXPECT_FLOAT_EQ(quads[1].u1, 0.4375f);
    EXPECT_FLOAT_EQ(quads[2].u0, 0.0f);
    EXPECT_FLOAT_EQ(quads[2].u1, 0.0625f);
    EXPECT_FLOAT_EQ(quads[0].v0, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].v1, 0.5f);

    // The sign widens the number but draws nothing and does not move the pen.
    quads = ovira::client::countGlyphs(100.0f, 0.0f, -25, 10.0f, 10.0f);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x, 85.0f);
    EXPECT_FLOAT_EQ(quads[1].x, 92.0f);
    EXPECT_FLOAT_EQ(quads[0].u0, 0.125f);
    EXPECT_FLOAT_EQ(quads[0].u1, 0.1875f);
    EXPECT_FLOAT_EQ(quads[1].u0, 0.3125f);
    EXPECT_FLOAT_EQ(quads[1].u1, 0.375f);
    // Numbers past 32 bits keep every digit.
    EXPECT_EQ(ovira::client::countGlyphs(0.0f, 0.0f, 12345678901LL, 1.0f, 1.0f).size(), 11u);
    EXPECT_EQ(ovira::client::countGlyphs(0.0f, 0.0f, 0, 1.0f, 1.0f).size(), 1u);
}

TEST(ItemWindowRules, PartnerLevelBrackets) {
    struct Case {
        int level;
        ovira::client::LevelBracket bracket;
    };
    const Case cases[] = {{1, {10, 0xFF0000FFu}},    {49, {10, 0xFF0000FFu}},   {50, {50, 0xFF0096FFu}},
                          {99, {50, 0xFF0096FFu}},   {100, {100, 0xFF18C900u}}, {199, {100, 0xFF18C900u}},
                          {200, {200, 0xFFFFE6D2u}}, {299, {200, 0xFFFFE6D2u}}, {300, {300, 0xFFFF99FFu}},
                          {400, {300, 0xFFFF99FFu}}, {0, {10, 0xFF0000FFu}}};
    for (const Case& c : cases) EXPECT_EQ(ovira::client::levelBucket(c.level), c.bracket) << c.level;
}

TEST(ItemWindowRules, FooterStatesAndTheWindowsPlace) {
    using ovira::client::inventoryFooter;
    struct Footer {
        uint32_t mask;
        int dialog;
        InventoryFooter state;
    };
    const Footer footers[] = {
        {0, 0, InventoryFooter::Free},
        {ovira::client::kOpenNpcShop, 0, InventoryFooter::Npc},
        {ovira::client::kOpenVault, 0, InventoryFooter::Npc},
        {ovira::client::kOpenTrade, 0, InventoryFooter::Npc},
        {ovira::client::kOpenChaos, 0, InventoryFooter::Npc},
        {0, 1, InventoryFooter::Npc},
        {ovira::client::kOpenAbismoEntry, 0, InventoryFooter::EventEntry},
        {ovira::client::kOpenCidadelaEntry, 0, InventoryFooter::EventEntry},
        {ovira::client::kOpenCidadelaEntry | ovira::client::kOpenTrade, 0, InventoryFooter::Npc},
        {ovira::client::kOpenCharacter | ovira::client::kOpenParty, 0, InventoryFooter::Free},
    };
    for (const Footer& f : footers) EXPECT_EQ(inventoryFooter(f.mask, f.dialog), f.state) << f.mask;

    using ovira::client::inventoryLeftEdge;
    EXPECT_EQ(inventoryLeftEdge(0, 0), 450.0f);
    EXPECT_EQ(inventoryLeftEdge(ovira::client::kOpenCharacter, 0), 260.0f);
    EXPECT_EQ(inventoryLeftEdge(ovira::client::kOpenCharacter, ovira::kWindowShop), 450.0f);
    EXPECT_EQ(inventoryLeftEdge(ovira::client::kOpenCharacter, ovira::kWindowPersonalShop), 450.0f);
    EXPECT_EQ(inventoryLeftEdge(ovira::client::kOpenCharacter, ovira::kWindowChaos), 260.0f);

    // A 2-cell item held by its centre lands one cell left of the pointer's.
    EXPECT_EQ(ovira::client::gridCellAt(55.0f, 0.0f, 20.0f, 1), 2);
    EXPECT_EQ(ovira::client::gridCellAt(55.0f, 0.0f, 20.0f, 2), 2);
    EXPECT_EQ(ovira::client::gridCellAt(45.0f, 0.0f, 20.0f, 2), 1);
    // Truncated toward zero: a third of a cell left of the grid is still cell
    // 0; a 2-cell item centred on the border of cells 3 and 4 starts at 3.
    EXPECT_EQ(ovira::client::gridCellAt(100.0f - 20.0f / 3.0f, 100.0f, 20.0f, 1), 0);
    EXPECT_EQ(ovira::client::gridCellAt(180.0f, 100.0f, 20.0f, 2), 3);
    EXPECT_EQ(ovira::client::gridCellAt(55.0f, 0.0f, 0.0f, 1), -1);  // no grid to land on
}

}  // namespace
