// The interface following the game: modal requests with the hold and the
// requests it keeps back, the windows a new NPC window leaves open, the counters
// that close windows, the screen change and the quit countdown.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::ModalRequest;
using ovira::client::QuitCountdown;
using ovira::client::quitCountdownStep;
using ovira::test::UiRig;
namespace winbit = ovira::client::winbit;

struct SyncRig : UiRig {
    SyncRig() { atState(ConnState::InWorld); }
    // A box asked for the way the game's rules ask for one.
    void request(int id, std::vector<std::string> lines = {}) { game.queueBox({id, std::move(lines), 0}); }
};

TEST(WindowSyncTest, HeldRequestsWaitInOrderAndTheInvitationPassesFirst) {
    SyncRig rig;
    rig.game.worldLife.holdModalBoxes = true;
    rig.request(139);
    rig.request(143, {"primeira", "segunda"});
    rig.ui.deliverModalRequests();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    // Both wait in the game's queue, in their order.
    ASSERT_EQ(rig.game.worldLife.popupQueue.size(), 2u);
    EXPECT_EQ(rig.game.worldLife.popupQueue[0].kind, 139);
    EXPECT_EQ(rig.game.worldLife.popupQueue[1].kind, 143);

    rig.request(120, {"convite"});
    rig.ui.deliverModalRequests();
    EXPECT_FALSE(rig.game.worldLife.holdModalBoxes);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 120);
    EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty());
    ASSERT_EQ(rig.game.worldLife.popupQueue.size(), 2u);

    // The next delivery puts the kept requests before the newer ones.
    rig.ui.worldLife.modalBoxes.close();
    rig.request(138, {"aviso"});
    rig.ui.deliverModalRequests();
    EXPECT_TRUE(rig.game.worldLife.popupQueue.empty());
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 139);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.waiting.size(), 2u);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.waiting[0].id, 143);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.waiting[1].id, 138);
}

TEST(WindowSyncTest, TwoNoticesInOneStepBothArrive) {
    SyncRig rig;
    rig.request(138, {"um"});
    rig.request(138, {"dois"});
    rig.ui.deliverModalRequests();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.waiting.size(), 1u);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.waiting[0].lines, std::vector<std::string>{"dois"});
}

TEST(WindowSyncTest, TheInvitationDropsHeldItemsAndTheKickBoxEmptiesItsField) {
    SyncRig rig;
    rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 14);
    rig.ui.holdItem(rig.ui.mapLife.heldTrade, ovira::client::kMoveTradeOffer, 3);
    rig.ui.holdItem(rig.ui.mapLife.heldVault, ovira::client::kMoveVault, 7);
    rig.request(120);
    rig.ui.deliverModalRequests();
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_EQ(rig.ui.mapLife.heldTrade.slot, -1);
    EXPECT_EQ(rig.ui.mapLife.heldVault.slot, 7);

    rig.ui.worldLife.modalBoxes.close();
    rig.ui.worldLife.modalInput = "segredo";
    rig.request(125);
    rig.ui.deliverModalRequests();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 125);
    EXPECT_TRUE(rig.ui.worldLife.modalInput.empty());
}

TEST(WindowSyncTest, NothingIsDeliveredBeforeTheWorld) {
    SyncRig rig;
    rig.atState(ConnState::CharList);
    rig.request(138, {"cedo"});
    rig.ui.deliverModalRequests();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    EXPECT_EQ(rig.game.worldLife.popupQueue.size(), 1u);
}

// A shop opens while the character window and the inventory are open: the
// new NPC window closes both, the shop brings the inventory back, and the
// pointer moves into the world view the columns leave.
TEST(WindowSyncTest, AShopLeavesOnlyTheInventoryOpen) {
    struct Case {
        int width, height, mouseX, mouseY, warpedX, warpedY;
    } cases[] = {
        {640, 480, 400, 300, 162, 300},     // 400 x 260 / 640 units of the side column
        {1280, 720, 1000, 500, 554, 500},   // 1000 x (853.3 - 380) / 853.3
    };
    for (const Case& c : cases) {
        SyncRig rig;
        rig.width = c.width;
        rig.height = c.height;
        rig.frame(c.mouseX, c.mouseY);
        std::vector<std::pair<int, int>> warps;
        rig.ui.warpPointerHook = [&warps](int x, int y) { warps.emplace_back(x, y); };
        rig.ui.toggleWindow(winbit::kCharacter);
        rig.ui.toggleWindow(winbit::kInventory);
        ASSERT_TRUE(rig.ui.worldLife.windows.character);
        ASSERT_TRUE(rig.ui.worldLife.windows.inventory);

        rig.session.world.windowCount += 1;
        rig.session.world.windowKind = ovira::kWindowShop;
        rig.ui.syncWindows();
        EXPECT_FALSE(rig.ui.worldLife.windows.character) << c.width;
        EXPECT_TRUE(rig.ui.worldLife.windows.inventory) << c.width;
        EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowShop) << c.width;
        ASSERT_EQ(warps.size(), 1u);
        EXPECT_EQ(warps[0], std::make_pair(c.warpedX, c.warpedY)) << c.width;
        EXPECT_EQ(rig.ui.mouseX, c.warpedX);

        rig.ui.syncWindows();  // nothing new: nothing moves
        EXPECT_EQ(warps.size(), 1u);
        EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
    }
}

// Each counter of the game that moves closes its windows and lets go of
// what the pointer holds; the dialog counter is the tick's. A map change
// ends the place's holds (the bag's) with the map; the chaos machine's hold
// is its window's.
TEST(WindowSyncTest, CountersCloseTheirWindows) {
    struct Case {
        const char* what;
        std::function<void(SyncRig&)> move;
        bool characterStays;
        std::optional<bool> inventoryHoldEnds;  // unset: not this case's matter
        bool chaosStaysHeld;
    } cases[] = {
        {"event entry request", [](SyncRig& r) { ++r.game.inventoryCloses; }, true, true, true},
        {"map change",
         [](SyncRig& r) {
             r.session.world.map += 1;
             r.game.loadMap();
         },
         false, true, true},
        {"window reset", [](SyncRig& r) { ++r.game.worldResets; }, false, true, false},
        {"dialog opened", [](SyncRig& r) { ++r.game.dialogOpenCount; }, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SyncRig rig;
        rig.ui.tick();
        rig.ui.worldLife.windows.character = true;
        rig.ui.worldLife.windows.inventory = true;
        rig.session.world.inventory[20] = ovira::test::makeItem(1);
        rig.session.world.chaosBox[4] = ovira::test::makeItem(2);
        rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 20);
        rig.ui.holdItem(rig.ui.worldLife.npcVisit.heldChaos, ovira::client::kMoveChaosBox, 4);
        c.move(rig);
        rig.ui.tick();
        EXPECT_FALSE(rig.ui.worldLife.windows.inventory) << c.what;
        EXPECT_EQ(rig.ui.worldLife.windows.character, c.characterStays) << c.what;
        if (c.inventoryHoldEnds) EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, *c.inventoryHoldEnds ? -1 : 20) << c.what;
        EXPECT_EQ(rig.ui.worldLife.npcVisit.heldChaos.slot, c.chaosStaysHeld ? 4 : -1) << c.what;
    }
}

// The own shop's window follows the server's refusal of its open (3F 02
// with a result other than 1); a refused purchase in a shop being looked at
// (3F 06 result 6, "try again") closes no shop window.
TEST(WindowSyncTest, TheOwnShopsWindowGoesWithItsRefusedOpen) {
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        bool ownShopStays;
    } cases[] = {
        {"open refused", {0xC1, 0x05, 0x3F, 0x02, 0x00}, false},
        {"opened", {0xC1, 0x05, 0x3F, 0x02, 0x01}, true},
        {"purchase refused", {0xC1, 0x05, 0x3F, 0x06, 0x06}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyncRig rig;
        rig.ui.tick();
        rig.ui.worldLife.windows.ownShop = true;
        rig.session.world.apply(c.frame);
        rig.ui.tick();
        EXPECT_EQ(rig.ui.worldLife.windows.ownShop, c.ownShopStays);
    }
}

// The server's quest talk opens the dialog; the windows beside it close to
// make room, the dialog itself stays, and a tick without a new talk leaves
// windows opened afterwards alone.
TEST(WindowSyncTest, AQuestTalkFromTheServerClosesTheWindowsBesideIt) {
    SyncRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    rig.ui.tick();
    rig.ui.worldLife.windows.character = true;
    rig.ui.worldLife.windows.inventory = true;
    rig.ui.tick();
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);  // nothing new: nothing closes

    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0xA1).u8(0).u8(0xFF)));
    rig.steps(1);
    ASSERT_EQ(rig.game.worldLife.dialog.kind, 1);
    rig.ui.tick();
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    EXPECT_FALSE(rig.ui.worldLife.windows.character);
    EXPECT_EQ(rig.game.worldLife.dialog.kind, 1);
    EXPECT_TRUE(rig.ui.openWindowMask() & ovira::client::winbit::kQuest);

    rig.ui.worldLife.windows.inventory = true;
    rig.ui.tick();
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
}

TEST(WindowSyncTest, AScreenChangeClosesTheGameMenu) {
    SyncRig rig;
    rig.ui.tick();
    rig.ui.menuState = 110;
    rig.ui.menuReturnPage = 147;
    rig.game.worldLife.leaveRequested = true;
    rig.ui.tick();  // same screen: nothing changes
    EXPECT_EQ(rig.ui.menuState, 110);
    rig.atState(ConnState::LoggedIn);
    rig.ui.tick();
    EXPECT_EQ(rig.ui.menuState, 0);
    EXPECT_EQ(rig.ui.menuReturnPage, 0);
    EXPECT_FALSE(rig.game.worldLife.leaveRequested);
}

TEST(WindowSyncTest, LeavingTheChaosMachineFirst) {
    SyncRig rig;
    rig.session.world.windowKind = ovira::kWindowChaos;
    rig.ui.gameMenuChoice(1);  // the server list
    EXPECT_FALSE(rig.game.worldLife.leaveRequested);
    EXPECT_NE(rig.takeSystemLog().find("feche a janela da lavadora"), std::string::npos);

    rig.session.world.windowKind = ovira::kWindowNone;
    rig.ui.gameMenuChoice(2);  // the character select
    EXPECT_TRUE(rig.game.worldLife.leaveRequested);
}

TEST(QuitCountdownTest, StepsAnnounceWholeSeconds) {
    QuitCountdown countdown{true, 50, -1};
    std::vector<int> announced;
    int steps = 0;
    bool ended = false;
    while (!ended && steps < 100) {
        int n = -1;
        ended = quitCountdownStep(countdown, n);
        ++steps;
        if (n >= 0) announced.push_back(n);
    }
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(announced, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(countdown.active);
    int n = 7;
    EXPECT_FALSE(quitCountdownStep(countdown, n));
    EXPECT_EQ(n, -1);
}

// Leaving from the server list: five lines over two seconds of game time,
// the session is closed at once and the quit hook runs once at the end.
TEST(QuitCountdownTest, LeavingFromTheServerList) {
    UiRig rig;
    rig.atState(ConnState::CsList);
    int exits = 0, quits = 0;
    rig.ui.exitMenuHook = [&exits] { ++exits; };
    rig.ui.quitHook = [&quits] { ++quits; };
    rig.ui.menuState = 110;
    rig.ui.gameMenuChoice(0);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(rig.ui.menuState, 0);

    const double start = rig.game.stepClock;
    std::vector<std::pair<std::string, double>> lines;
    double quitAt = -1;
    for (int i = 0; i <= 60; ++i) {
        const std::string before = rig.ui.preGame.preGameStatus;
        rig.ui.tick();
        if (rig.ui.preGame.preGameStatus != before) lines.emplace_back(rig.ui.preGame.preGameStatus, rig.game.stepClock - start);
        if (quits > 0 && quitAt < 0) quitAt = rig.game.stepClock - start;
        rig.game.stepClock += 0.04;
    }
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[size_t(i)].first, "Voc\xC3\xAA ser\xC3\xA1 desconectado em " + std::to_string(5 - i) + " .");
        EXPECT_NEAR(lines[size_t(i)].second, 0.4 * i, 1e-6);
    }
    EXPECT_EQ(quits, 1);
    EXPECT_NEAR(quitAt, 1.96, 1e-6);
    EXPECT_NE(rig.takeSystemLog().find("desconectado em 1 ."), std::string::npos);
}

// A server notice for the upper band: the interface's tick steps the band
// at 25 steps a second (it shows and its text moves); a map warp starts the
// bands again empty.
TEST(TickerBandsTest, TheTickStepsTheBandsAndAMapWarpEmptiesThem) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends(ovira::test::c1Frame(
        ovira::test::Bytes().u8(0x0D).u8(10).u8(1).u8(0).u16(0).u32(0xFFFFFFFF).u8(20).raw("Aviso geral")));
    rig.steps(2);
    const ovira::client::Ticker& upper = rig.game.tickers.upper;
    ASSERT_NE(upper.display.find("Aviso geral"), std::string::npos);
    EXPECT_EQ(upper.alpha, 0);
    for (int i = 0; i < 5; ++i) {
        rig.steps(1);
        rig.frame();
    }
    EXPECT_EQ(upper.alpha, 150);  // 30 a step
    EXPECT_LT(upper.x, 0.0f);
    EXPECT_EQ(rig.ui.tickerStates.upper, 2);

    rig.serverSends(ovira::test::teleportFrame(2, 100, 100));
    rig.steps(2);
    EXPECT_EQ(rig.game.mapNumber, 2);
    EXPECT_TRUE(upper.display.empty());
    EXPECT_EQ(upper.alpha, 0);
}

// Another player's shop being looked at, its purchase question open, ends
// however its window goes: closed by the player, replaced by a window the
// server opens (a talk to an NPC, any 0x30), or gone with the shop or its
// seller (the seller's close 3F 03, his leaving the view 14, a warp of the
// hero within the map or his coming back to life on it, which empty the
// view). Each way sends the close of the look, drops the question, and
// leaves the hero's own shop name his.
TEST(WindowSyncTest, EveryWayTheShopLookEndsEndsItWhole) {
    enum class End { Closed, ServerWindow, ServerShop, SellerClosed, SellerLeft, WarpInMap, RespawnInMap };
    for (const End way : {End::Closed, End::ServerWindow, End::ServerShop, End::SellerClosed, End::SellerLeft,
                          End::WarpInMap, End::RespawnInMap}) {
        SCOPED_TRACE(static_cast<int>(way));
        UiRig rig;
        ASSERT_TRUE(rig.enterWorld());
        // The hero stands on a map, which the warp and the respawn keep.
        rig.serverSends(ovira::test::joinedFrame(0, 0x40, 0x40));
        rig.steps(2);
        rig.frame();
        ASSERT_EQ(rig.game.mapNumber, 0);
        ovira::test::Bytes view = ovira::test::Bytes()
                                      .u8(0x3F).u8(0x05).u8(0).u8(1).u16be(0x0200).fixed("Vendedor", 10)
                                      .fixed("Loja do Vendedor", 36).u8(1).u8(0x4C);
        ovira::test::putItem(view, ovira::test::makeItem(0, 3));
        view.zeros(2).u32(1000);
        rig.serverSends(ovira::test::c1Frame(view));
        rig.steps(2);
        rig.frame();
        ovira::WorldState& w = rig.session.world;
        ASSERT_EQ(w.shopMode, ovira::kShopViewing);
        ASSERT_EQ(w.shopTitle, "Loja do Vendedor");
        w.sellerId = 0x0200;
        w.sellerName = "Vendedor";
        ASSERT_TRUE(rig.game.shopBuyAsk(0x4C));
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 148);

        if (way == End::Closed) rig.ui.closeWindow(winbit::kPersonalShop);
        if (way == End::ServerWindow) rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(2)));
        if (way == End::ServerShop) rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(0)));
        if (way == End::SellerClosed)
            rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x3F).u8(0x03).u8(1).u16be(0x0200)));
        if (way == End::SellerLeft)
            rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x14).u8(1).u16be(0x0200)));
        if (way == End::WarpInMap)
            rig.serverSends(ovira::test::c1Frame(
                ovira::test::Bytes().u8(0x1C).u8(1).u8(static_cast<uint8_t>(w.map)).u8(0x40).u8(0x40).u8(3)));
        if (way == End::RespawnInMap)
            rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes()
                                                     .u8(0xF3).u8(0x04).u8(0x40).u8(0x40)
                                                     .u8(static_cast<uint8_t>(w.map)).u8(3)
                                                     .u16(100).u16(50).u16(20).zeros(10)));
        rig.steps(2);
        rig.frame();
        rig.frame();
        EXPECT_EQ(w.shopMode, ovira::kShopNone);
        EXPECT_EQ(w.shopTitle, "");
        EXPECT_EQ(w.sellerId, 0);
        EXPECT_TRUE(w.viewedItems.empty());
        EXPECT_EQ(rig.framesWithHead(0x3F).size(), 1u) << "the close of the look";
        EXPECT_EQ(rig.game.worldLife.itemConfirmStep, 0);
        EXPECT_NE(rig.ui.worldLife.modalBoxes.currentId, 148);
        // A late yes buys nothing from the old seller.
        rig.game.modalAnswer(148, true);
        EXPECT_EQ(rig.framesWithHead(0x3F).size(), 1u);
    }
}

// The veteran exchange holds its window while its list holds an item; with
// the list empty it closes with its close request.
TEST(WindowSyncTest, TheVeteranExchangeStaysWhileItsListHoldsAnItem) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(12).u8(0)));
    ovira::test::Bytes list = ovira::test::Bytes().u8(0x31).u8(0).u8(1).u8(4);
    ovira::test::putItem(list, ovira::test::makeItem(20, 3));
    rig.serverSends(ovira::test::c1Frame(list));
    rig.steps(2);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowVeteran);
    ASSERT_EQ(rig.session.world.npcList.size(), 1u);
    rig.takeSystemLog();
    rig.ui.closeWindow(winbit::kVeteran);
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowVeteran);
    EXPECT_NE(rig.takeSystemLog().find("Por favor, retire os itens da Loja do Lorde."), std::string::npos);
    EXPECT_TRUE(rig.framesWithHead(0x31).empty());

    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x31).u8(0).u8(0)));
    rig.steps(2);
    ASSERT_TRUE(rig.session.world.npcList.empty());
    rig.ui.closeWindow(winbit::kVeteran);
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
    EXPECT_EQ(rig.framesWithHead(0x31).size(), 1u);
}

// A veteran the server opens over a shop starts with an empty exchange: the
// shop's goods are not items the player put there, so its tabs answer and
// its close goes out.
TEST(WindowSyncTest, TheVeteranOpenedOverAShopIsNotBusyWithTheShopsGoods) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(0)));
    ovira::test::Bytes goods = ovira::test::Bytes().u8(0x31).u8(0).u8(2).u8(0);
    ovira::test::putItem(goods, ovira::test::makeItem(20, 3));
    ovira::test::putItem(goods.u8(1), ovira::test::makeItem(21, 0));
    rig.serverSends(ovira::test::c1Frame(goods));
    rig.steps(2);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
    ASSERT_EQ(rig.session.world.npcList.size(), 2u);

    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0x30).u8(12).u8(0)));
    rig.steps(2);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowVeteran);
    rig.click(465 + 40 + 20, 57);
    EXPECT_EQ(rig.ui.worldLife.seniorTab, 1);
    rig.takeSystemLog();
    const size_t closes = rig.framesWithHead(0x31).size();
    rig.ui.closeWindow(winbit::kVeteran);
    EXPECT_EQ(rig.takeSystemLog().find("Por favor, retire os itens da Loja do Lorde."), std::string::npos);
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
    EXPECT_EQ(rig.framesWithHead(0x31).size(), closes + 1);
}

// The server asks for the castle gate's lever: the next frame opens the
// lever window on that gate, once.
TEST(WindowSyncTest, TheServerOpensTheLeverWindow) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends(ovira::test::c1Frame(ovira::test::Bytes().u8(0xB2).u8(0x11).u8(1).u16be(0x0123)));
    rig.steps(1);
    EXPECT_FALSE(rig.ui.worldLife.windows.lever);
    rig.frame();
    EXPECT_TRUE(rig.ui.worldLife.windows.lever);
    EXPECT_TRUE(rig.ui.worldLife.leverRecord.open);
    EXPECT_NE(rig.ui.openWindowMask() & winbit::kLever, 0u);
    rig.ui.closeWindow(winbit::kLever);
    rig.frame();
    EXPECT_FALSE(rig.ui.worldLife.windows.lever);  // the request was taken once
}

}  // namespace

namespace {

// A hold names the item it took, not only the cell: once the server empties
// the cell or puts another item there, the hold reads as none; the same
// item with another count or wear is still held. Checked at each sync and
// each press, for every container a hold comes from.
TEST(HeldSlotTest, AHoldReadsAsNoneOnceItsSlotHoldsAnotherItem) {
    using ovira::test::makeItem;
    struct Change {
        const char* what;
        bool emptied;
        ovira::Item now;  // what the cell holds afterwards, when not emptied
        bool held;
    } changes[] = {
        {"nothing changed", false, makeItem(5, 3, 10), true},
        {"its count or wear moved", false, makeItem(5, 3, 2), true},
        {"emptied", true, {}, false},
        {"another item", false, makeItem(6, 3, 10), false},
        {"the same item at another level", false, makeItem(5, 4, 10), false},
    };
    struct Source {
        const char* what;
        int kind;
        ovira::client::HeldSlot ovira::client::UiMapLife::*mapHold;
        ovira::client::HeldSlot ovira::client::NpcWindowVisit::*visitHold;
        bool shopHold;
    } sources[] = {
        {"bag", ovira::client::kMoveInventory, &ovira::client::UiMapLife::heldInventory, nullptr, false},
        {"trade offer", ovira::client::kMoveTradeOffer, &ovira::client::UiMapLife::heldTrade, nullptr, false},
        {"vault", ovira::client::kMoveVault, &ovira::client::UiMapLife::heldVault, nullptr, false},
        {"chaos box", ovira::client::kMoveChaosBox, nullptr, &ovira::client::NpcWindowVisit::heldChaos, false},
        {"trainer box", ovira::client::kMoveTrainerBox, nullptr, &ovira::client::NpcWindowVisit::heldTrainer, false},
        {"own shop", ovira::client::kMoveOwnShop, nullptr, nullptr, true},
    };
    for (const Source& source : sources) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(source.what) + ": " + change.what);
            SyncRig rig;
            ovira::WorldState& world = rig.session.world;
            constexpr int kSlot = 30;
            const auto put = [&](const ovira::Item* item) {
                switch (source.kind) {
                    case ovira::client::kMoveTradeOffer:
                        item ? void(world.trade.ownItems[kSlot] = *item) : void(world.trade.ownItems.erase(kSlot));
                        break;
                    case ovira::client::kMoveVault:
                        world.npcList.clear();
                        if (item) world.npcList.push_back(ovira::ContainerEntry{kSlot, *item});
                        break;
                    case ovira::client::kMoveChaosBox:
                        item ? void(world.chaosBox[kSlot] = *item) : void(world.chaosBox.erase(kSlot));
                        break;
                    case ovira::client::kMoveTrainerBox:
                        item ? void(world.trainerBox[kSlot] = *item) : void(world.trainerBox.erase(kSlot));
                        break;
                    default: item ? void(world.inventory[kSlot] = *item) : void(world.inventory.erase(kSlot));
                }
            };
            ovira::client::HeldSlot& hold = source.mapHold      ? rig.ui.mapLife.*source.mapHold
                                            : source.visitHold ? rig.ui.worldLife.npcVisit.*source.visitHold
                                                               : rig.ui.worldLife.heldShop;
            const auto takeThenChange = [&] {
                const ovira::Item taken = makeItem(5, 3, 10);
                put(&taken);
                rig.ui.holdItem(hold, source.kind, kSlot);
                put(change.emptied ? nullptr : &change.now);
            };
            takeThenChange();
            rig.ui.click(-100, -100, 1);  // a press anywhere checks first
            EXPECT_EQ(hold.slot, change.held ? kSlot : -1) << "at a press";
            takeThenChange();
            rig.ui.syncWindows();
            EXPECT_EQ(hold.slot, change.held ? kSlot : -1) << "at a sync";
        }
    }
}

}  // namespace
