// The trading windows on the demo server behind the real session: the NPC
// shop buys by a click on its goods and sells what is dropped on it, the
// repair mode takes the grid's clicks, the trade window shows the partner's
// offer and takes a zen amount only as typed digits, the personal shop
// takes an item and its price, its message box asks before the shop opens,
// and the chaos machine takes an item into its box and mixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "support/test_world.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"
#include "ui/windows/item_window_rules.h"

namespace {

using ovira::client::DemoConfig;
using ovira::client::DemoServer;
using ovira::client::UiKey;
using ovira::test::DemoUiRig;

// The centre of a bag cell of the inventory at x 450 (640 x 480 screen).
int bagX(int slot) { return 465 + 20 * ((slot - 12) % 8) + 10; }
int bagY(int slot) { return 200 + 20 * ((slot - 12) / 8) + 10; }

// The demo hero in the world, the first world frame drawn.
struct TradingRig : DemoUiRig {
    using DemoUiRig::DemoUiRig;
    bool inWorld() {
        if (!enterWorld()) return false;
        steps(5);
        frame();
        return true;
    }
    // Talks to the demo's merchant (class 251, who also repairs) and opens
    // the inventory beside its shop.
    bool atShop() {
        for (const auto& [id, actor] : game.actors) {
            if (actor.kind == ovira::client::kActorNpc && actor.monsterIndex == 251) game.talk(id);
        }
        for (int i = 0; i < 200 && session.world.npcList.empty(); ++i) steps(1);
        if (session.world.windowKind != ovira::kWindowShop || session.world.npcList.empty()) return false;
        // (The shop opens the inventory beside it.)
        frame();
        return (ui.openWindowMask() & ovira::client::Ui::kInventoryBit) != 0;
    }
    // The chaos machine's window, its program box answered.
    bool atChaosMachine() {
        server.openNpcWindow(3);
        steps(3);
        if (session.world.windowKind != ovira::kWindowChaos) return false;
        game.worldLife.chaosProgramPending = false;
        return true;
    }
    int bagCount() const {
        int n = 0;
        for (const auto& [slot, item] : session.world.inventory) n += slot >= 12 && slot < 76 && item.index >= 0;
        return n;
    }
    void fromServer(uint8_t head, const std::vector<uint8_t>& body) { server.sendToClient(DemoServer::makeC1(head, body)); }
};

TEST(ShopWindow, AClickOnTheGoodsBuysAndADropOnTheShopSells) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atShop());
    const int64_t zen = rig.session.world.money;
    const int items = rig.bagCount();

    // The shop's first slot, at the grid's top left corner (275, 50).
    ASSERT_TRUE(rig.press(285, 60));
    rig.steps(5);
    const int bought = rig.session.world.buyResultSlot;
    ASSERT_GE(bought, 12) << "the buy request for slot 0 should have gone out and been answered";
    EXPECT_EQ(rig.bagCount(), items + 1);
    EXPECT_EQ(rig.session.world.money, zen - 1200);

    // The bought potion, carried from the bag and put down on the shop.
    rig.frame();
    ASSERT_TRUE(rig.press(bagX(bought), bagY(bought)));
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, bought);
    rig.frame(330, 200);
    ASSERT_TRUE(rig.press(330, 200));
    rig.steps(5);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(rig.bagCount(), items);
    EXPECT_EQ(rig.session.world.money, zen - 1200 + 300);

    // A +7 sword asks first: nothing is sold until the box is answered.
    std::vector<uint8_t> sword{44};
    ovira::client::appendItem(sword, 0, 7, 255, 0);
    rig.fromServer(0x22, sword);
    rig.steps(3);
    rig.frame();
    ASSERT_TRUE(rig.press(bagX(44), bagY(44)));
    ASSERT_EQ(rig.ui.mapLife.heldInventory.slot, 44);
    rig.frame(330, 200);
    ASSERT_TRUE(rig.press(330, 200));
    rig.frame();
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152);
    rig.steps(5);
    EXPECT_EQ(rig.session.world.inventory.count(44), 1u);
}

// A press on a cell of the shop's grid that shows nothing buys nothing: two
// cells of the second row between the wares (slots 8 and 10) and the grid's
// last (the demo's wares lie at slots 0 to 4 and 6, some of them taller).
TEST(ShopWindow, APressOnAnEmptyCellBuysNothing) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atShop());
    const int64_t zen = rig.session.world.money;
    const int items = rig.bagCount();
    for (const int slot : {8, 10, 119}) {
        SCOPED_TRACE(slot);
        bool shown = false;
        for (const ovira::ContainerEntry& e : rig.session.world.npcList)
            shown = shown || (e.slot == slot && e.item.index >= 0);
        ASSERT_FALSE(shown);
        rig.frame();
        rig.press(275 + 20 * (slot % 8) + 10, 50 + 20 * (slot / 8) + 10);
        rig.steps(5);
        EXPECT_EQ(rig.bagCount(), items);
        EXPECT_EQ(rig.session.world.money, zen);
    }
}

TEST(ShopWindow, TheBuyButtonTurnsRepairModeOnAndThenGridClicksBuyNothing) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atShop());
    ASSERT_TRUE(rig.game.worldLife.repairOffered);
    // The buy button (260 + 25, 365): from buying to repairing.
    ASSERT_TRUE(rig.press(297, 377));
    EXPECT_EQ(rig.game.worldLife.repairMode, 1);
    EXPECT_EQ(rig.game.worldLife.shopCursorMode, 2);
    const int items = rig.bagCount();
    ASSERT_TRUE(rig.press(285, 60));
    rig.steps(5);
    EXPECT_EQ(rig.bagCount(), items) << "repair mode buys nothing";
    // Again: back to buying.
    rig.frame();
    ASSERT_TRUE(rig.press(297, 377));
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);
    ASSERT_TRUE(rig.press(285, 60));
    rig.steps(5);
    EXPECT_EQ(rig.bagCount(), items + 1);
}

// Closing the shop ends its repairs: the mode, its button and the flag that
// the NPC repairs.
TEST(ShopWindow, ClosingTheShopEndsItsRepairs) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atShop());
    ASSERT_TRUE(rig.press(297, 377));
    ASSERT_EQ(rig.game.worldLife.repairMode, 1);
    rig.ui.keyPress(ovira::client::UiKey::Escape);
    rig.steps(3);
    rig.frame();
    ASSERT_NE(rig.session.world.windowKind, ovira::kWindowShop);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);
    EXPECT_EQ(rig.game.worldLife.shopCursorMode, 0);
    EXPECT_FALSE(rig.game.worldLife.repairOffered);
}

// The hints of the shop's footer are drawn with the frame's tooltips, over
// the inventory beside the shop: the repair-all hint starts at x 375 and
// runs into the inventory at 450. Before, the hints were drawn with the shop
// and the inventory's pictures covered the end of that one.
TEST(ShopWindow, TheFootersHintsLieAboveTheInventory) {
    TradingRig rig({}, ovira::test::UiFont::Default);  // the hints measured
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atShop());
    ASSERT_TRUE(rig.game.worldLife.repairOffered);
    // The buttons' left edges: buy, sell, repair and repair all.
    for (const int x : {285, 315, 345, 375}) {
        SCOPED_TRACE(x);
        rig.frame(x + 12, 377);
        const std::vector<std::string>& keys = rig.list.textureKeys();
        const auto fontKey = std::find(keys.begin(), keys.end(), "font");
        const int32_t font = fontKey == keys.end() ? -2 : static_cast<int32_t>(fontKey - keys.begin());
        // The hint's dark fill stands 16 above the buttons, from their left.
        const std::vector<ovira::gfx::Quad>& quads = rig.list.quads();
        const auto box = std::find_if(quads.begin(), quads.end(), [&](const ovira::gfx::Quad& q) {
            return q.colour == 0xCC000000u && q.x0 == static_cast<float>(x - 1) && q.y0 == 349.0f;
        });
        ASSERT_NE(box, quads.end()) << "the hint's box";
        if (x == 375) EXPECT_GT(box->x1, 450.0f) << "the repair-all hint reaches the inventory";
        // Nothing but the hint's letters lies over its box.
        for (auto q = box + 1; q != quads.end(); ++q) {
            const bool over = q->x0 < box->x1 && box->x0 < q->x1 && q->y0 < box->y1 && box->y0 < q->y1;
            EXPECT_FALSE(over && q->texture != font)
                << "drawn over the hint: " << q->x0 << " " << q->y0 << " " << q->x1 << " " << q->y1;
        }
    }
}

// In repair mode the hammer stands at the pointer over empty ground and
// jumps between its two places beside it while the pointer shows a worn
// item's repair price (the worn axe of bag slot 20), at the smith's and
// when the hero repairs alone, and stands still again off the item; from
// there the shop's repair button and its R key both turn repairs off.
TEST(ShopWindow, TheHammerJumpsOverAWornItemsRepairPrice) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    rig.ui.cursorHidden = false;
    const std::string hammer = "tex:Interface/CursorRepair.tga";
    // Where the hammer lies with the pointer there, on a 640 x 480 screen.
    const auto hammerAt = [&](int x, int y) {
        rig.frame(x, y);
        const ovira::gfx::Quad& last = rig.list.quads().back();
        EXPECT_EQ(rig.list.textureKeys()[static_cast<size_t>(last.texture)], hammer);
        return std::pair<float, float>{last.x0, last.y0};
    };
    const auto placesOverTheAxe = [&] {
        std::set<std::pair<float, float>> places;
        for (int i = 0; i < 10; ++i) {
            places.insert(hammerAt(bagX(20), bagY(20)));
            rig.steps(1);
        }
        return places;
    };
    const std::set<std::pair<float, float>> jumping{{480.0f, 248.0f}, {485.0f, 240.0f}};
    const std::pair<float, float> still{118.0f, 198.0f};
    // The axe's record, so that its wear has a price.
    ovira::test::defineClassicItem(rig.game, 33, [](ovira::data::ItemDef& def) {
        def.Width = 2;
        def.Height = 3;
        def.Durability = 40;
        def.BuyMoney = 1500;
    });

    // Alone, from level 50: the inventory's R.
    rig.session.world.level = 60;
    rig.ui.keyPress(UiKey::I);
    rig.frame();
    rig.ui.keyPress(UiKey::R);
    ASSERT_EQ(rig.game.worldLife.repairMode, 1);
    EXPECT_EQ(hammerAt(120, 200), still);
    EXPECT_EQ(placesOverTheAxe(), jumping) << "the hero's own repair";
    EXPECT_EQ(hammerAt(120, 200), still) << "off the priced axe";
    placesOverTheAxe();
    ASSERT_EQ(rig.game.worldLife.repairMode, 2);
    rig.ui.keyPress(UiKey::R);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);
    rig.ui.keyPress(UiKey::I);
    rig.frame();

    // At the smith's: her R, then her repair button (260 + 85, 365).
    ASSERT_TRUE(rig.atShop());
    for (const bool byButton : {false, true}) {
        rig.ui.keyPress(UiKey::R);
        ASSERT_EQ(rig.game.worldLife.repairMode, 1) << byButton;
        EXPECT_EQ(hammerAt(120, 200), still) << "no price under the pointer";
        EXPECT_EQ(placesOverTheAxe(), jumping) << byButton;
        ASSERT_EQ(rig.game.worldLife.repairMode, 2);
        if (byButton) {
            rig.frame();
            ASSERT_TRUE(rig.press(357, 377));
        } else {
            rig.ui.keyPress(UiKey::R);
        }
        EXPECT_EQ(rig.game.worldLife.repairMode, 0) << byButton;
        rig.frame(120, 200);
        EXPECT_NE(rig.list.textureKeys()[static_cast<size_t>(rig.list.quads().back().texture)], hammer) << byButton;
    }
    // Buying again: a click on the goods buys.
    const int items = rig.bagCount();
    rig.frame();
    ASSERT_TRUE(rig.press(285, 60));
    rig.steps(5);
    EXPECT_EQ(rig.bagCount(), items + 1);
}

// The bag's own repairs (from level 50, its R) say so to the server (flag
// 1); the smith's say 0. A trade that comes over the bag takes the bag's
// repair button away and the mode with it: R there repairs nothing, and a
// click on a bag item sends no repair.
TEST(InventoryWindow, TheBagsOwnRepairsEndWhereTheirButtonIsGone) {
    ovira::test::UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.session.world.level = 60;
    rig.session.world.inventory[20] = ovira::test::makeItem(0, 3);
    rig.ui.keyPress(UiKey::I);
    rig.frame();
    rig.ui.keyPress(UiKey::R);
    ASSERT_EQ(rig.game.worldLife.repairMode, 1);
    rig.click(bagX(20), bagY(20));
    EXPECT_EQ(rig.framesWithHead(0x34), (std::vector<std::vector<uint8_t>>{{0xC1, 0x05, 0x34, 20, 1}}));

    // A trade starts with the mode on.
    rig.server.last().sendEnciphered(ovira::test::c1Frame(
        ovira::test::Bytes().u8(0x37).u8(1).fixed("Parceira", 10).zeros(6)));
    rig.steps(2);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowTrade);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);
    rig.ui.keyPress(UiKey::R);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0) << "no bag repair beside the trade";
    rig.click(bagX(20), bagY(20));
    EXPECT_EQ(rig.framesWithHead(0x34).size(), 1u);
    rig.ui.keyPress(UiKey::Escape);
    rig.steps(2);
    rig.frame();

    // At a smith: the mode switched on there sends the NPC's flag.
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(0x00)));
    rig.steps(2);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
    rig.game.worldLife.repairOffered = true;
    rig.ui.keyPress(UiKey::R);
    ASSERT_EQ(rig.game.worldLife.repairMode, 1);
    rig.click(bagX(20), bagY(20));
    EXPECT_EQ(rig.framesWithHead(0x34).back(), (std::vector<uint8_t>{0xC1, 0x05, 0x34, 20, 0}));
}

TEST(ShopWindow, OnlyTheShopAndTheVaultKindsDrawIt) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    auto& world = rig.session.world;
    world.npcList = {{0, ovira::test::makeItem(0, 0)}};
    const auto regionAt = [&](float x, float y) {
        for (const auto& r : rig.ui.frameLife.hitRegions)
            if (r.x == x && r.y == y && r.width == 24.0f) return true;
        return false;
    };
    for (int kind : {0, 3, 5, 10}) {
        world.windowKind = kind;
        rig.frame(285, 60);
        EXPECT_FALSE(rig.ui.frameLife.hoveredItem) << kind;
        EXPECT_FALSE(regionAt(280, 395)) << kind;
    }
    world.windowKind = ovira::kWindowShop;
    rig.frame(285, 60);
    ASSERT_TRUE(rig.ui.frameLife.hoveredItem);
    EXPECT_EQ(rig.ui.frameLife.hoveredItem->item.index, 0);
    EXPECT_TRUE(rig.ui.frameLife.hoveredItem->fromShop);
    EXPECT_TRUE(regionAt(280, 395));
    // The vault: its own footer, no shop close button.
    world.windowKind = ovira::kWindowVault;
    rig.frame(285, 60);
    EXPECT_TRUE(!rig.ui.frameLife.hoveredItem || !rig.ui.frameLife.hoveredItem->fromShop);
    EXPECT_FALSE(regionAt(280, 395));
    EXPECT_TRUE(regionAt(286, 390));
}

// The trade: a partner's request answered, its offer and zen shown, the
// hero's zen typed into the popup.
struct TradeRig : TradingRig {
    bool trading() {
        if (!inWorld()) return false;
        std::vector<uint8_t> open{1};
        ovira::client::appendFixed(open, "Bruna", 10);
        open.insert(open.end(), {250, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // level 250, no guild
        fromServer(0x37, open);
        std::vector<uint8_t> offer{3};
        ovira::client::appendItem(offer, 1, 0, 255, 0);
        fromServer(0x39, offer);
        fromServer(0x3B, {0, 0x88, 0x13, 0, 0});  // 5000 zen
        steps(3);
        frame();
        EXPECT_EQ(session.world.windowKind, ovira::kWindowTrade) << session.world.trade.partnerName;
        return session.world.windowKind == ovira::kWindowTrade;
    }
    // The bag's sword (slot 20) picked up and dropped on the own offer's
    // first cell.
    void offerBagSword() {
        ASSERT_NE(session.world.inventory.count(20), 0u);
        ASSERT_TRUE(press(bagX(20), bagY(20)));
        frame(285, 280);
        ASSERT_TRUE(press(285, 280));
        EXPECT_EQ(ui.mapLife.heldInventory.slot, -1);
    }
    // Presses the zen button, types and answers OK on the popup.
    void offerZen(const std::string& typed) {
        press(298, 402);
        ui.textInput(typed);
        for (const ovira::client::PopupButton& b : ui.worldLife.popup.buttons(ovira::client::kPopupLineHeight)) {
            if (b.answer == ovira::client::kAnswerOk) {
                frame();
                press(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
            }
        }
        steps(2);
    }
};

TEST(TradeWindow, ShowsThePartnersOfferAndTakesZenOnlyAsTypedDigits) {
    TradeRig rig;
    ASSERT_TRUE(rig.trading());
    // The partner's item in its grid (slot 3 of the 8 x 4 at 275, 70).
    rig.frame(345, 80);
    ASSERT_TRUE(rig.ui.frameLife.hoveredItem);
    EXPECT_EQ(rig.ui.frameLife.hoveredItem->item.index, 1);

    // Letters never reach the entry, nor a tenth digit: the amount shown is
    // the amount sent.
    rig.press(298, 402);
    ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
    EXPECT_TRUE(rig.ui.worldLife.npcVisit.zenPopupOpen);
    rig.ui.textInput("12a345678901");
    EXPECT_EQ(rig.ui.worldLife.popup.input, "123456789");
    rig.ui.worldLife.popup.answer(ovira::client::kAnswerCancel);
    EXPECT_FALSE(rig.ui.worldLife.npcVisit.zenPopupOpen);
    EXPECT_EQ(rig.session.world.trade.moneyAsked, 0);

    // Nine digits reach past the limit of one transfer: the refusal names
    // it, and nothing goes out.
    rig.game.worldLife.popupQueue.clear();
    rig.offerZen("100000001");
    EXPECT_EQ(rig.session.world.trade.moneyAsked, 0);
    ASSERT_FALSE(rig.game.worldLife.popupQueue.empty());
    EXPECT_EQ(rig.game.worldLife.popupQueue.back().lines, std::vector<std::string>{"Você pode transferir até 50 kk por vez"});

    rig.offerZen("1a2b3");
    EXPECT_FALSE(rig.ui.worldLife.popup.isOpen);
    EXPECT_EQ(rig.session.world.trade.moneyAsked, 123);
    // Letters only: nothing goes out.
    rig.offerZen("abc");
    EXPECT_EQ(rig.session.world.trade.moneyAsked, 123);

    // OK (once the lock of the zen change has run out) accepts.
    rig.steps(160);
    rig.frame();
    ASSERT_EQ(rig.game.worldLife.tradeMode.tradeLock, 0);
    rig.press(369, 402);
    EXPECT_EQ(rig.session.world.trade.ownReady, 1);
}

// An item dropped into the own offer changes it as much as one taken out:
// the accept button refuses for 150 steps, then accepts.
TEST(TradeWindow, AnItemDroppedIntoTheOfferHoldsTheAcceptButtonBack) {
    TradeRig rig;
    ASSERT_TRUE(rig.trading());
    rig.offerBagSword();
    rig.steps(1);
    rig.frame();
    rig.press(369, 402);
    EXPECT_EQ(rig.session.world.trade.ownReady, 0) << "refused right after the drop";
    rig.steps(148);
    rig.frame();
    rig.press(369, 402);
    EXPECT_EQ(rig.session.world.trade.ownReady, 0) << "still refused at step 149";
    rig.steps(2);
    rig.frame();
    rig.press(369, 402);
    EXPECT_EQ(rig.session.world.trade.ownReady, 1) << "accepted once the 150 steps ran out";
}

TEST(TradeWindow, AnOwnItemTakenBackWithdrawsTheAcceptance) {
    TradeRig rig;
    ASSERT_TRUE(rig.trading());
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kInventoryBit);
    rig.offerBagSword();
    rig.steps(3);
    // The demo refuses moves out of the inventory; the offer as the server
    // would confirm it.
    rig.session.world.trade.ownItems[0] = rig.session.world.inventory[20];
    rig.session.world.trade.ownReady = 1;
    rig.frame();
    ASSERT_TRUE(rig.press(285, 280));
    EXPECT_EQ(rig.ui.mapLife.heldTrade.slot, 0);
    EXPECT_EQ(rig.session.world.trade.ownReady, 0) << "picking an own item withdraws the acceptance";
}

TEST(PersonalShop, AnItemTakesAPriceAndTheMessageBoxAsksBeforeOpening) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    rig.ui.keyPress(UiKey::I);
    rig.frame();
    // (The rig's hero has no level, so the inventory offers no own-shop
    // button; the window opens as the button opens it.)
    rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
    rig.frame();
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
    EXPECT_EQ(rig.session.world.shopMode, ovira::kShopOwn);

    // The sword carried onto the shop's first cell (275, 110): the price.
    ASSERT_TRUE(rig.press(bagX(20), bagY(20)));
    rig.frame(285, 120);
    ASSERT_TRUE(rig.press(285, 120));
    ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
    rig.ui.textInput("9x000000000");
    EXPECT_EQ(rig.ui.worldLife.popup.input, "90000000");
    rig.ui.worldLife.popup.answer(ovira::client::kAnswerOk);
    // The pointer over the item on the first cell shows its price.
    rig.steps(3);
    rig.frame(285, 120);
    EXPECT_EQ(rig.session.world.inventory.count(76), 1u);
    EXPECT_EQ(rig.ui.frameLife.shopHoverMode, 1);

    // The name strip opens the name entry.
    rig.frame();
    ASSERT_TRUE(rig.press(300, 75));
    ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
    rig.ui.textInput("Banca da Bruna");
    rig.ui.worldLife.popup.answer(ovira::client::kAnswerOk);
    EXPECT_EQ(rig.session.world.shopTitle, "Banca da Bruna");
}

// A press on an own-shop cell that holds nothing picks nothing up (no
// hold, so no pick-up sound); on the cell with the priced sword it does.
TEST(PersonalShop, AnEmptyCellPicksNothingUp) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    rig.ui.keyPress(UiKey::I);
    rig.frame();
    rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
    rig.frame();
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
    rig.press(285, 120);  // the first cell, empty
    EXPECT_EQ(rig.ui.worldLife.heldShop.slot, -1);
    rig.session.world.inventory[76] = rig.session.world.inventory[20];
    rig.frame();
    rig.press(285, 120);
    EXPECT_EQ(rig.ui.worldLife.heldShop.slot, 76);
}

// While the shop-name entry is open, the own shop's close button does
// nothing; once it is answered, the button asks the server to close.
TEST(PersonalShop, TheButtonsWaitWhileTheNameEntryIsOpen) {
    ovira::test::UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.ui.keyPress(UiKey::I);
    rig.frame();
    rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
    rig.frame();
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
    rig.session.world.ownShopOpen = 1;
    const auto closeRequests = [&] {
        size_t n = 0;
        for (const auto& f : rig.framesWithHead(0x3F)) n += f.size() > 3 && f[3] == 0x03 ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(rig.press(300, 75));  // the name strip
    rig.release();
    ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
    ASSERT_FALSE(rig.ui.worldLife.shopMessage.open);
    rig.frame();
    rig.press(365 + 20, 396 + 10);  // the close button
    rig.release();
    rig.steps(1);
    EXPECT_EQ(closeRequests(), 0u);
    rig.ui.worldLife.popup.answer(ovira::client::kAnswerCancel);
    rig.frame();
    EXPECT_TRUE(rig.press(365 + 20, 396 + 10));
    rig.release();
    rig.steps(1);
    EXPECT_EQ(closeRequests(), 1u);
}

// The box is centred: on a wide screen (1280 x 720: scale 1.5, the centre
// slid by 160 pixels) its buttons take the presses where they are drawn.
TEST(PersonalShop, TheMessageBoxTakesEveryPressAndOnlyItsButtonsAct) {
    struct Case {
        int width, height;
        float scale, slide;
    };
    for (const Case c : {Case{640, 480, 1.0f, 0.0f}, Case{1280, 720, 1.5f, 160.0f}}) {
        TradingRig rig;
        rig.width = c.width;
        rig.height = c.height;
        ASSERT_TRUE(rig.inWorld());
        const auto screenX = [&](float x) { return static_cast<int>(x * c.scale + c.slide); };
        const auto screenY = [&](float y) { return static_cast<int>(y * c.scale); };
        // The buttons' row, 640 units: the line height in those units.
        const int lineHeight = static_cast<int>(static_cast<float>(rig.ui.font.lineHeightRounded(12.0f)) / c.scale);
        const float row = 140.0f + static_cast<float>(lineHeight + 2) + 8.0f;
        // The box is asked from the own shop's window.
        rig.ui.keyPress(UiKey::I);
        rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
        ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);

        ASSERT_TRUE(ovira::client::openShopMsgBox(rig.ui.worldLife.shopMessage, 1000, "Deseja abrir a loja?", 2));
        rig.frame();
        // A press beside the buttons is swallowed.
        EXPECT_TRUE(rig.press(100, 100));
        EXPECT_TRUE(rig.ui.worldLife.shopMessage.open) << c.width;
        // Cancel (330..382 on the buttons' row).
        EXPECT_TRUE(rig.press(screenX(350), screenY(row)));
        EXPECT_FALSE(rig.ui.worldLife.shopMessage.open) << c.width;

        // OK (255..307) asks for the shop to open.
        const auto asked = rig.game.windowSyncCount;
        ASSERT_TRUE(ovira::client::openShopMsgBox(rig.ui.worldLife.shopMessage, 1000, "Deseja abrir a loja?", 2));
        rig.frame();
        EXPECT_TRUE(rig.press(screenX(280), screenY(row)));
        EXPECT_FALSE(rig.ui.worldLife.shopMessage.open) << c.width;
        EXPECT_NE(rig.game.windowSyncCount, asked) << c.width << ": the open request went out";
    }
}

// The question whether to open the own shop is asked from the shop's
// window: however the window closes (Escape, S, I, a map change), the
// question goes with it, and a press where its OK stood opens nothing.
TEST(PersonalShop, TheOpenQuestionEndsWithTheShopsWindow) {
    struct Case {
        const char* way;
        void (*close)(TradingRig&);
    };
    const Case cases[] = {
        {"Escape", [](TradingRig& rig) { rig.ui.keyPress(UiKey::Escape); }},
        {"S", [](TradingRig& rig) { rig.ui.keyPress(UiKey::S); }},
        {"I", [](TradingRig& rig) { rig.ui.keyPress(UiKey::I); }},
        {"a map change",
         [](TradingRig& rig) {
             const auto map = static_cast<uint8_t>(rig.game.mapNumber + 1);
             rig.fromServer(0x1C, {0x01, map, 0x80, 0x80, 0x01});
             rig.steps(3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TradingRig rig;
        ASSERT_TRUE(rig.inWorld());
        rig.session.world.level = 60;
        rig.ui.keyPress(UiKey::I);
        rig.frame();
        rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
        rig.frame();
        ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
        ASSERT_TRUE(ovira::client::openShopMsgBox(rig.ui.worldLife.shopMessage, 1000, "Deseja abrir a loja?", 2));
        rig.frame();
        c.close(rig);
        rig.frame();
        ASSERT_FALSE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
        EXPECT_FALSE(rig.ui.worldLife.shopMessage.open);
        // Where the box's OK stood (255..307 on its buttons' row).
        const int lineHeight = rig.ui.font.lineHeightRounded(12.0f);
        const auto asked = rig.game.windowSyncCount;
        rig.press(280, 140 + lineHeight + 2 + 8);
        rig.steps(1);
        EXPECT_EQ(rig.game.windowSyncCount, asked) << "the open request went out";
    }
}

// The own shop's price question, its question whether to sell that cheap
// and its name question are asked from the shop's window: however the
// window goes (the bag's shop button, the server's refusal of the open, a
// map change, a window the server opens), the question goes with it, and
// what the player answers afterwards prices, moves and names nothing.
TEST(PersonalShop, ThePriceAndNameQuestionsEndWithTheShopsWindow) {
    enum class Asked { Price, LowPrice, Name };
    enum class Way { ShopButton, RefusedOpen, MapChange, ServerWindow };
    struct Case {
        const char* what;
        Asked asked;
        Way way;
    };
    // (The question whether to sell that cheap takes every press: its
    // window can only be closed by the server.)
    const Case cases[] = {
        {"price, shop button", Asked::Price, Way::ShopButton},
        {"price, refused open", Asked::Price, Way::RefusedOpen},
        {"price, map change", Asked::Price, Way::MapChange},
        {"price, server window", Asked::Price, Way::ServerWindow},
        {"low price, refused open", Asked::LowPrice, Way::RefusedOpen},
        {"low price, map change", Asked::LowPrice, Way::MapChange},
        {"low price, server window", Asked::LowPrice, Way::ServerWindow},
        {"name, shop button", Asked::Name, Way::ShopButton},
        {"name, refused open", Asked::Name, Way::RefusedOpen},
        {"name, map change", Asked::Name, Way::MapChange},
    };
    constexpr int kLowPriceBox = 153;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TradingRig rig;
        ASSERT_TRUE(rig.inWorld());
        std::vector<std::vector<uint8_t>> sent;
        rig.session.setSendObserver([&](const std::vector<uint8_t>& packet) {
            sent.push_back(packet);
            rig.server.handle(packet);
        });
        rig.session.world.level = 60;
        rig.ui.keyPress(UiKey::I);
        rig.frame();
        rig.ui.toggleWindow(ovira::client::Ui::kOwnShopBit);
        rig.frame();
        ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
        const ovira::Item sword = rig.session.world.inventory.at(20);
        const std::string title = rig.session.world.shopTitle;

        if (c.asked == Asked::Name) {
            ASSERT_TRUE(rig.press(300, 75));  // the name strip
        } else {
            ASSERT_TRUE(rig.press(bagX(20), bagY(20)));
            rig.frame(285, 120);
            ASSERT_TRUE(rig.press(285, 120));  // the shop's first cell
        }
        rig.ui.leftButtonHeld = false;
        ASSERT_TRUE(rig.ui.worldLife.popup.isOpen);
        if (c.asked == Asked::LowPrice) {
            rig.ui.textInput("1");
            rig.ui.worldLife.popup.answer(ovira::client::kAnswerOk);
            rig.steps(1);
            rig.frame();
            ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, kLowPriceBox);
        }
        rig.frame();
        switch (c.way) {
            case Way::ShopButton: ASSERT_TRUE(rig.press(538, 407)); break;
            case Way::RefusedOpen: rig.fromServer(0x3F, {0x02, 0x00}); break;
            case Way::MapChange:
                rig.fromServer(0x1C, {0x01, static_cast<uint8_t>(rig.game.mapNumber + 1), 0x80, 0x80, 0x01});
                break;
            case Way::ServerWindow: rig.fromServer(0x30, {0x02}); break;
        }
        rig.ui.leftButtonHeld = false;
        rig.steps(3);
        rig.frame();
        ASSERT_FALSE(rig.ui.openWindowMask() & ovira::client::Ui::kOwnShopBit);
        EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << "a question left over the world";
        EXPECT_NE(rig.ui.worldLife.modalBoxes.currentId, kLowPriceBox) << "a question left over the world";

        // The player answers whatever still stands with a price and OK.
        if (rig.ui.worldLife.popup.isOpen) {
            rig.ui.textInput("90000000");
            rig.ui.worldLife.popup.answer(ovira::client::kAnswerOk);
        }
        if (rig.ui.worldLife.modalBoxes.currentId == kLowPriceBox)
            rig.ui.answerShownBox(ovira::client::kModalOkButton);
        rig.steps(3);
        rig.frame();
        for (const auto& f : sent) {
            EXPECT_FALSE(f.size() > 3 && f[2] == 0x3F && f[3] == 0x01) << "a price went out";
            EXPECT_FALSE(f.size() > 2 && f[2] == 0x24) << "an item moved";
        }
        EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << "a price question asked again";
        const auto bagSlot = rig.session.world.inventory.find(20);
        EXPECT_TRUE(bagSlot != rig.session.world.inventory.end() && bagSlot->second == sword) << "the sword left the bag";
        EXPECT_TRUE(rig.session.world.ownPrices.empty());
        EXPECT_EQ(rig.session.world.shopTitle, title) << "the shop named from a closed window";
    }
}

TEST(ChaosWindow, AnItemDroppedInTheBoxAndTheMixButtonAsks) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    ASSERT_TRUE(rig.atChaosMachine());
    rig.frame();
    ASSERT_TRUE(rig.ui.openWindowMask() & ovira::client::Ui::kInventoryBit);
    ASSERT_TRUE(rig.press(bagX(20), bagY(20)));
    rig.frame(285, 120);
    ASSERT_TRUE(rig.press(285, 120));
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1) << "the drop on the box should be sent";
    // The mix button with an empty hand: the game's checks speak.
    rig.frame();
    EXPECT_TRUE(rig.press(357, 316));
}

// An item picked up from the box, the first cell included, is carried: put
// back on its own cell it rests there again.
TEST(ChaosWindow, AnItemPickedFromTheBoxGoesBackOnItsCell) {
    for (const int slot : {0, 1, 9}) {
        TradingRig rig;
        ASSERT_TRUE(rig.inWorld());
        ASSERT_TRUE(rig.atChaosMachine());
        rig.session.world.chaosBox[slot] = ovira::test::makeItem(5);
        const int x = 275 + 20 * (slot % 8) + 10;
        const int y = 110 + 20 * (slot / 8) + 10;
        rig.frame(x, y);
        ASSERT_TRUE(rig.press(x, y));
        ASSERT_EQ(rig.ui.worldLife.npcVisit.heldChaos.slot, slot);
        rig.frame(x, y);
        ASSERT_TRUE(rig.press(x, y));
        EXPECT_EQ(rig.ui.worldLife.npcVisit.heldChaos.slot, -1) << slot;
        EXPECT_EQ(rig.session.world.chaosBox.count(slot), 1u) << slot;
    }
}

// While a mix waits, every box item glints: one glint per item and frame,
// drawn from the window's own generator (six values: green, red, spin,
// size, then the offsets in the cell), as four additive squares.
TEST(ChaosWindow, AMixWaitingMakesTheBoxItemsGlint) {
    TradingRig rig;
    ASSERT_TRUE(rig.inWorld());
    rig.server.openNpcWindow(3);  // the chaos machine
    rig.steps(3);
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowChaos);
    rig.session.world.chaosBox[9] = ovira::test::makeItem(5);  // column 1, row 1
    rig.session.world.chaosState = 1;
    rig.ui.glintSeed = 1;
    rig.frame();
    // From seed 1 the generator gives 16838, 5758, 10113, 17515, 31051, 5627:
    // green 0.6, red 1.0, size 10, offset (11, 7), so the centre is
    // (275 + 20 + 11, 110 + 20 + 7).
    const struct {
        const char* key;
        float side;
        size_t count;
    } pieces[] = {{"tex:Effect/Shiny01.jpg", 10.0f, 2}, {"tex:Effect/Shiny02.jpg", 30.0f, 1},
                  {"tex:Effect/flare01.jpg", 60.0f, 1}};
    for (const auto& piece : pieces) {
        const std::vector<ovira::gfx::Quad> quads = ovira::test::quadsKeyed(rig.list, piece.key);
        ASSERT_EQ(quads.size(), piece.count) << piece.key;
        for (const ovira::gfx::Quad& q : quads) {
            EXPECT_FLOAT_EQ(q.x0, 306.0f - piece.side / 2.0f) << piece.key;
            EXPECT_FLOAT_EQ(q.y0, 137.0f - piece.side / 2.0f) << piece.key;
            EXPECT_FLOAT_EQ(q.x1 - q.x0, piece.side) << piece.key;
            EXPECT_EQ(q.colour, 0xFF3399FFu) << piece.key;  // blue 0.2, green 0.6, red 1.0
            EXPECT_EQ(q.additive, 1) << piece.key;
        }
    }
    // Past the fiftieth frame of the answer nothing glints any more.
    rig.session.world.chaosState = 51;
    rig.frame();
    EXPECT_TRUE(ovira::test::quadsKeyed(rig.list, "tex:Effect/flare01.jpg").empty());
}

// The program box is drawn in the screen's centre; where the machine lies
// further right than on a 640-wide screen (a wide screen, the shrunk
// windows) the box moves left just enough for its right edge to meet the
// machine's left edge, and its buttons move with it.
TEST(ChaosWindow, TheProgramBoxMovesLeftOfTheMachineOnWideScreens) {
    struct Case {
        int width;
        bool shrunk;
        float boxLeft;      // the box's left edge, pixels
        float machineLeft;  // where the box's right edge should end, 0: not checked
    };
    const Case cases[] = {
        {640, false, 213.0f, 0.0f},  // covers the machine, as designed for this screen
        {854, false, 261.0f, 474.0f},
        {1280, false, 533.0f, 0.0f},  // already clear of the machine: stays centred
        {640, true, 85.0f, 298.0f},
        {854, true, 299.0f, 512.0f},
    };
    for (const Case& c : cases) {
        TradingRig rig;
        rig.width = c.width;
        rig.ui.gothicInterface = c.shrunk;
        ASSERT_TRUE(rig.inWorld());
        rig.server.openNpcWindow(3);
        rig.steps(3);
        ASSERT_TRUE(rig.game.worldLife.chaosProgramPending);
        rig.frame();
        float left = -1.0f;
        for (const auto& q : rig.list.quads()) {
            if (rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "ptex:Interface/Message_box2.jpg" &&
                q.y0 == 120.0f)
                left = q.x0;
        }
        EXPECT_FLOAT_EQ(left, c.boxLeft) << c.width << (c.shrunk ? " shrunk" : "");
        if (c.machineLeft > 0.0f) EXPECT_FLOAT_EQ(left + 213.0f, c.machineLeft) << c.width;
        // The first program's button, 32 right of the box's edge, answers
        // where it is drawn.
        EXPECT_TRUE(rig.press(static_cast<int>(c.boxLeft) + 40, 197)) << c.width;
        EXPECT_FALSE(rig.game.worldLife.chaosProgramPending) << c.width << (c.shrunk ? " shrunk" : "");
    }
}

TEST(ChaosWindow, FillTextArgsFillsInOrderAndAppendsWhenUnused) {
    using ovira::client::fillTextArgs;
    EXPECT_EQ(fillTextArgs("%s chance: %d%%", {"Lavagem", "45"}, false), "Lavagem chance: 45%");
    EXPECT_EQ(fillTextArgs("Imposto: %d%%", {}, false), "Imposto: %d%");
    EXPECT_EQ(fillTextArgs("Zen recomendado", {"1,000"}, true), "Zen recomendado: 1,000");
    EXPECT_EQ(fillTextArgs("Cuidado", {"Lavagem"}, false), "Cuidado");
    EXPECT_EQ(fillTextArgs("%s e %s", {"a"}, true), "a e %s");
}

TEST(ZenEntry, DigitsInOrderAndOnlyTheFirstFew) {
    using ovira::client::zenEntryAmount;
    EXPECT_EQ(zenEntryAmount("1a2b3"), 123);
    EXPECT_EQ(zenEntryAmount("12a345678901"), 123456789);
    EXPECT_EQ(zenEntryAmount("12a345678901", 8), 12345678);
    EXPECT_EQ(zenEntryAmount("1.000.000"), 1000000);
    EXPECT_EQ(zenEntryAmount("abc"), -1);
    EXPECT_EQ(zenEntryAmount(""), -1);
}

}  // namespace
