// Trading through the game against the scripted server: the offer, zen, OK
// and cancel requests with their refusals, the trade frames as the server
// sends them, and the warning after a partner swapped an item for a worse
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/window_mask.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::PopupRequest;
using test::Bytes;
using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

const Frame kOkOff = {0xC1, 0x04, 0x3C, 0x00};
const Frame kOkOn = {0xC1, 0x04, 0x3C, 0x01};

struct TradeRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    explicit TradeRig(bool trading = true) {
        EXPECT_TRUE(rig.enterWorld());
        if (trading) world.windowKind = kWindowTrade;
        world.money = 500'000'000;
        malformedAtStart = world.malformedFrames;
    }
    int32_t malformedAtStart = 0;
    // The server sends a frame, enciphered as a trade request must come,
    // and the game applies it.
    void receive(const Bytes& body) {
        rig.server.last().sendEnciphered(test::c1Frame(body));
        rig.steps(2);
    }
    size_t mark() { return rig.server.last().frameBytes().size(); }
    std::vector<Frame> sentSince(size_t mark) {
        std::vector<Frame> all = rig.server.last().frameBytes();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }
    int sounds(const std::string& path) const {
        return static_cast<int>(std::count_if(game.soundEvents.begin(), game.soundEvents.end(),
                                              [&](const client::SoundEvent& e) { return e.path == path; }));
    }
    // The system log since the last call (long lines joined again).
    std::string chat() { return rig.takeSystemLog(); }
};

Bytes partnerItem(uint8_t slot, const Item& item) {
    Bytes b = Bytes().u8(0x39).u8(slot);
    return test::putItem(b, item);
}

// The item-move request's kinds and slots: from kind, from slot, to kind, to slot.
std::vector<int> moveOf(const Frame& f) { return {f[3], f[4], f[10], f[11]}; }

TEST(GameTrade, OfferingItems) {
    TradeRig r;
    const Item sword = makeItem(0, 2);
    size_t at = r.mark();
    // From the bag the OK is withdrawn first, even when it was not given.
    ASSERT_TRUE(r.game.tradeDrop(0, 12, sword, 2, 1));
    std::vector<Frame> sent = r.sentSince(at);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], kOkOff);
    EXPECT_EQ(sent[1][2], 0x24);
    EXPECT_EQ(moveOf(sent[1]), (std::vector<int>{0, 12, 1, 10}));
    // The move waits for the server: nothing more goes out.
    EXPECT_FALSE(r.game.tradeDrop(0, 13, sword, 4, 1));

    r.world.pendingMoveSlot = -1;
    r.world.trade.ownItems[10] = sword;
    const Item bound = makeItem(471, 0);
    at = r.mark();
    EXPECT_FALSE(r.game.tradeDrop(0, 14, bound, 0, 0));
    EXPECT_FALSE(r.game.tradeDrop(0, 14, makeItem(-1), 0, 0));
    EXPECT_FALSE(r.game.tradeDrop(0, 14, sword, 2, 1));  // the cell holds the offered sword
    EXPECT_FALSE(r.game.tradeDrop(0, 14, sword, 8, 0));  // outside the offer
    EXPECT_FALSE(r.game.tradeDrop(1, 10, sword, 2, 1));  // back onto its own place
    EXPECT_TRUE(r.sentSince(at).empty());
    // Inside the offer the item ignores itself and no OK is withdrawn.
    ASSERT_TRUE(r.game.tradeDrop(1, 10, sword, 3, 1));
    sent = r.sentSince(at);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(moveOf(sent[0]), (std::vector<int>{1, 10, 1, 11}));

    r.world.pendingMoveSlot = -1;
    r.world.windowKind = kWindowNone;
    EXPECT_FALSE(r.game.tradeDrop(0, 14, sword, 5, 2));
}

TEST(GameTrade, ZenOffers) {
    TradeRig r;
    r.world.money = 200'000'000;
    ASSERT_TRUE(r.game.tradeMoney(100'000'000));
    EXPECT_EQ(r.rig.framesWithHead(0x3A), (std::vector<Frame>{{0xC1, 0x08, 0x3A, 0x00, 0x00, 0xE1, 0xF5, 0x05}}));
    EXPECT_FALSE(r.game.tradeMoney(100'000'001));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{138, {"Você pode transferir até 50 kk por vez"}, -1}}));

    r.game.worldLife.popupQueue.clear();
    r.world.money = 10;
    r.world.trade.ownMoney = 0;
    EXPECT_FALSE(r.game.tradeMoney(11));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{138, {"Você não tem Zen suficiente"}, -1}}));
    EXPECT_FALSE(r.game.tradeMoney(0));
    EXPECT_EQ(r.rig.framesWithHead(0x3A).size(), 1u);

    // Zen already offered counts as the hero's; changing it withdraws the OK
    // and holds the OK button.
    r.world.trade.ownMoney = 5;
    r.world.trade.ownReady = 1;
    const size_t at = r.mark();
    ASSERT_TRUE(r.game.tradeMoney(15));
    EXPECT_EQ(r.sentSince(at), (std::vector<Frame>{kOkOff, {0xC1, 0x08, 0x3A, 0x00, 15, 0, 0, 0}}));
    EXPECT_EQ(r.game.worldLife.tradeMode.tradeLock, 150);

    r.world.windowKind = kWindowNone;
    EXPECT_FALSE(r.game.tradeMoney(1));
}

TEST(GameTrade, OkWarningAndLock) {
    TradeRig r;
    EXPECT_FALSE(r.game.tradeOk(false));  // an item is held
    EXPECT_EQ(r.sounds("Sound/iButtonClick.wav"), 0);
    ASSERT_TRUE(r.game.tradeOk(true));
    EXPECT_EQ(r.world.trade.ownReady, 1);
    EXPECT_EQ(r.sounds("Sound/iButtonClick.wav"), 1);
    // Withdrawing needs no confirmation; accepting again asks the warning.
    ASSERT_TRUE(r.game.tradeOk(true));
    EXPECT_EQ(r.rig.framesWithHead(0x3C), (std::vector<Frame>{kOkOn, kOkOff}));
    ASSERT_TRUE(r.game.tradeOk(true));
    EXPECT_EQ(r.rig.framesWithHead(0x3C).size(), 2u);
    const PopupRequest warning = {148,
                                  {"nível e opções", "foram alterados durante a negociação",
                                   "Por favor, verifique se o item", "é o que você queria comprar/trocar."},
                                  -1};
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{warning}));
    EXPECT_EQ(r.game.worldLife.itemConfirmStep, 3);
    r.game.modalAnswer(148, false);
    EXPECT_EQ(r.game.worldLife.itemConfirmStep, 0);
    EXPECT_EQ(r.rig.framesWithHead(0x3C).size(), 2u);
    // Without a pending warning a yes sends nothing.
    r.game.modalAnswer(148, true);
    EXPECT_EQ(r.rig.framesWithHead(0x3C).size(), 2u);
    ASSERT_TRUE(r.game.tradeOk(true));
    r.game.modalAnswer(148, true);
    EXPECT_EQ(r.rig.framesWithHead(0x3C).back(), kOkOn);
    EXPECT_EQ(r.world.trade.ownReady, 1);

    // Taking an item back without OK holds the OK button for 150 steps.
    r.world.trade.ownReady = 0;
    r.game.worldLife.tradeMode.warning = false;
    ASSERT_TRUE(r.game.tradeTake(5, makeItem(0, 2), 20));
    EXPECT_EQ(moveOf(r.rig.framesWithHead(0x24).back()), (std::vector<int>{1, 5, 0, 20}));
    EXPECT_FALSE(r.game.tradeTake(6, makeItem(0, 2), 21));  // the move is pending
    r.rig.steps(149);
    EXPECT_FALSE(r.game.tradeOk(true));
    r.rig.steps(1);
    EXPECT_TRUE(r.game.tradeOk(true));
}

TEST(GameTrade, PickingUpAnOfferedItemWithdrawsTheOk) {
    TradeRig r;
    r.game.tradePickUp();
    EXPECT_TRUE(r.rig.framesWithHead(0x3C).empty());
    r.world.trade.ownReady = 1;
    r.game.tradePickUp();
    EXPECT_EQ(r.rig.framesWithHead(0x3C), (std::vector<Frame>{kOkOff}));
    EXPECT_EQ(r.sounds("Sound/pGetItem.wav"), 2);
}

TEST(GameTrade, APartnerSwappingForAWorseItemIsCaught) {
    TradeRig r(false);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Rival", 10).zeros(6));
    ASSERT_EQ(r.world.windowKind, kWindowTrade);
    EXPECT_EQ(r.game.worldLife.tradeRecall.lastPartner, "Rival");

    // A slot beyond the 8 x 4 grid would lie where nothing shows it.
    r.receive(partnerItem(32, makeItem(0, 9)));
    EXPECT_TRUE(r.world.trade.partnerItems.empty());
    r.receive(partnerItem(0, makeItem(0, 9)));
    EXPECT_EQ(r.world.trade.partnerItems.at(0), makeItem(0, 9));
    r.receive(Bytes().u8(0x38).u8(0));
    EXPECT_TRUE(r.world.trade.partnerItems.empty());
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[0].item, makeItem(0, 9));
    r.receive(partnerItem(0, makeItem(0, 7)));
    EXPECT_EQ(r.game.worldLife.tradeMode.changedSlots, (std::set<int32_t>{0}));
    EXPECT_TRUE(r.game.worldLife.tradeMode.warning);
    EXPECT_EQ(r.sounds("Sound/pGetItem.wav"), 3);

    // OK asks the warning at once.
    ASSERT_TRUE(r.game.tradeOk(true));
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0].kind, 148);
    EXPECT_TRUE(r.rig.framesWithHead(0x3C).empty());
    r.game.modalAnswer(148, false);

    // The +9 back clears the mark and the warning.
    r.receive(partnerItem(0, makeItem(0, 9)));
    EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty());
    EXPECT_FALSE(r.game.worldLife.tradeMode.warning);

    // A cancelled trade remembers what was offered; the memory outlives
    // the trade with the same partner and is emptied for another one.
    r.receive(partnerItem(1, makeItem(414, 0)));
    r.receive(Bytes().u8(0x3D).u8(0));
    EXPECT_NE(r.chat().find("A troca foi cancelada"), std::string::npos);
    EXPECT_TRUE(r.world.trade.partnerItems.empty());
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[1].item.index, 414);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Rival", 10).zeros(6));
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[1].item.index, 414);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Outro", 10).zeros(6));
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[0].item.index, -1);
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[1].item.index, -1);
    EXPECT_EQ(r.game.worldLife.tradeRecall.lastPartner, "Outro");
    EXPECT_EQ(r.world.malformedFrames, r.malformedAtStart);  // every trade frame was whole
}

// The partner's items as an extension server shows them (F9 24 kind 2): the
// window shows their full level and index, and so must the guard. Each row
// shows an item, takes it out, and shows a worse one in its place.
TEST(GameTrade, TheGuardComparesTheExtendedItemsTheWindowShows) {
    struct Case {
        const char* what;
        Item shown, worse;
    };
    for (const Case& c : {Case{"a +20 sword for a +16", makeItem(0, 20), makeItem(0, 16)},
                          Case{"an extended item for a lower one", makeItem(600, 10), makeItem(600, 5)}}) {
        SCOPED_TRACE(c.what);
        TradeRig r(false);
        r.world.itemLevelCap = 20;  // as an extension server grants
        r.receive(Bytes().u8(0x37).u8(1).fixed("Rival", 10).zeros(6));
        const auto show = [&](const Item& item) {
            // The classic form first when the item has one, as the server
            // sends it, then the extended list.
            if (item.index < 512) r.receive(partnerItem(0, makeItem(item.index, 9)));
            Bytes list = Bytes().u8(2).u16(1).u16(0);
            test::putExtendedItem(list, item);
            r.rig.server.last().sendPlain(test::extFrame(0x24, list));
            r.rig.steps(2);
            ASSERT_EQ(r.world.trade.partnerItems.at(0), item);
        };
        show(c.shown);
        EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty());
        r.receive(Bytes().u8(0x38).u8(0));
        show(c.worse);
        EXPECT_EQ(r.game.worldLife.tradeMode.changedSlots, (std::set<int32_t>{0}));
        EXPECT_TRUE(r.game.worldLife.tradeMode.warning);
        // And the better one back clears it.
        r.receive(Bytes().u8(0x38).u8(0));
        show(c.shown);
        EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty());
        EXPECT_FALSE(r.game.worldLife.tradeMode.warning);
    }
}

// Every way the hero leaves a trade (the Cancel button, Escape or the
// inventory key closing the window) and the partner's own cancel remember
// what the partner showed: coming back with a worse copy is caught.
TEST(GameTrade, EveryWayOfLeavingRemembersWhatThePartnerShowed) {
    enum class Leave { CancelButton, CloseWindow, PartnerCancels };
    for (const Leave way : {Leave::CancelButton, Leave::CloseWindow, Leave::PartnerCancels}) {
        SCOPED_TRACE(static_cast<int>(way));
        TradeRig r(false);
        r.receive(Bytes().u8(0x37).u8(1).fixed("Parceira", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 9)));
        if (way == Leave::CancelButton) ASSERT_TRUE(r.game.tradeCancel(true));
        if (way == Leave::CloseWindow) ASSERT_TRUE(r.game.closeTrade());
        r.receive(Bytes().u8(0x3D).u8(0));
        EXPECT_EQ(r.game.worldLife.tradeRecall.items[0].item, makeItem(0, 9));

        r.receive(Bytes().u8(0x37).u8(1).fixed("Parceira", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 7)));
        EXPECT_EQ(r.game.worldLife.tradeMode.changedSlots, (std::set<int32_t>{0}));
        EXPECT_TRUE(r.game.worldLife.tradeMode.warning);
    }
}

// Any change of the hero's own offer holds OK back for 150 steps, whether
// or not OK was pressed: an item dropped in, taken back or worn from it,
// the first zen and a new sum. A move inside the offer changes nothing the
// partner gets.
TEST(GameTrade, EveryChangeOfTheOwnOfferHoldsOkBack) {
    struct Case {
        const char* what;
        uint8_t okPressed;
        bool held;
        std::function<bool(TradeRig&)> change;
    };
    const Item sword = makeItem(0, 2);
    const std::vector<Case> cases = {
        {"dropped from the bag", 0, true, [&](TradeRig& r) { return r.game.tradeDrop(0, 12, sword, 0, 0); }},
        {"taken back, OK off", 0, true, [&](TradeRig& r) { return r.game.tradeTake(0, sword, 20); }},
        {"taken back, OK on", 1, true, [&](TradeRig& r) { return r.game.tradeTake(0, sword, 20); }},
        {"worn, OK on", 1, true,
         [&](TradeRig& r) {
             r.world.heroClass = 1 << 5;
             test::defineClassicItem(r.game, 5, [](data::ItemDef& def) {
                 def.Slot = 0;
                 def.Width = 1;
             });
             return r.game.equipItem(1, 0, makeItem(5), 0);
         }},
        {"first zen", 0, true, [](TradeRig& r) { return r.game.tradeMoney(10); }},
        {"first zen, OK on", 1, true, [](TradeRig& r) { return r.game.tradeMoney(10); }},
        {"zen again", 0, true,
         [](TradeRig& r) {
             r.world.trade.ownMoney = 5;
             return r.game.tradeMoney(10);
         }},
        {"moved inside the offer", 0, false,
         [&](TradeRig& r) {
             r.world.trade.ownItems[0] = sword;
             return r.game.tradeDrop(1, 0, sword, 4, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TradeRig r;
        r.world.trade.ownReady = c.okPressed;
        ASSERT_TRUE(c.change(r));
        EXPECT_EQ(r.game.worldLife.tradeMode.tradeLock, c.held ? 150 : 0);
    }
}

// A showed a +9 sword in a cancelled trade; B then asks the hero to trade
// (0x36), the trade starts (0x37) and B offers a +7 sword: what A showed
// means nothing to B's trade, so no mark and OK goes out at once.
TEST(GameTrade, ANewPartnerAskingToTradeStartsWithNothingRemembered) {
    TradeRig r(false);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
    r.receive(partnerItem(0, makeItem(0, 9)));
    r.receive(Bytes().u8(0x3D).u8(0));
    ASSERT_EQ(r.game.worldLife.tradeRecall.items[0].item, makeItem(0, 9));

    r.receive(Bytes().u8(0x36).fixed("Beta", 10));
    ASSERT_EQ(r.game.worldLife.invitation.kind, 120);
    r.game.modalAnswer(120, true);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Beta", 10).zeros(6));
    ASSERT_EQ(r.world.windowKind, kWindowTrade);
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[0].item.index, -1) << "A's sword forgotten";
    EXPECT_EQ(r.game.worldLife.tradeRecall.lastPartner, "Beta");
    r.receive(partnerItem(0, makeItem(0, 7)));
    EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty());
    EXPECT_FALSE(r.game.worldLife.tradeMode.warning);
    r.game.worldLife.popupQueue.clear();
    ASSERT_TRUE(r.game.tradeOk(true));
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty()) << "no warning";
    EXPECT_EQ(r.rig.framesWithHead(0x3C), (std::vector<Frame>{kOkOn}));

    // The same partner asking again keeps what it showed.
    r.receive(Bytes().u8(0x3D).u8(0));
    r.receive(Bytes().u8(0x36).fixed("Beta", 10));
    r.game.modalAnswer(120, true);
    r.receive(Bytes().u8(0x37).u8(1).fixed("Beta", 10).zeros(6));
    EXPECT_EQ(r.game.worldLife.tradeRecall.items[0].item, makeItem(0, 7));
}

// A trade with Alfa that ends after an OK press (done, or failed on a full
// bag): Alfa's +9 sword, shown and taken back, means nothing to Beta's
// trade, whose +7 sword is no swap and whose OK goes out at once. Alfa
// coming back is still measured against what she showed.
TEST(GameTrade, AnOkPressedInAFinishedTradeKeepsNoMemoryForTheNextPartner) {
    for (const uint8_t end : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(end == 1 ? "done" : "bag full");
        TradeRig r(false);
        r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 9)));
        r.receive(Bytes().u8(0x38).u8(0));
        ASSERT_TRUE(r.game.tradeOk(true));
        r.receive(Bytes().u8(0x3D).u8(end));
        ASSERT_EQ(r.world.windowKind, kWindowNone);

        r.receive(Bytes().u8(0x37).u8(1).fixed("Beta", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 7)));
        EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty()) << "Alfa's sword marks Beta's";
        r.game.worldLife.popupQueue.clear();
        const size_t before = r.rig.framesWithHead(0x3C).size();
        ASSERT_TRUE(r.game.tradeOk(true));
        EXPECT_TRUE(r.game.worldLife.popupQueue.empty()) << "no warning";
        EXPECT_EQ(r.rig.framesWithHead(0x3C).size(), before + 1);

        // Alfa again, after a trade with Beta that showed nothing worse.
        r.receive(Bytes().u8(0x3D).u8(0));
        r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 9)));
        r.receive(Bytes().u8(0x38).u8(0));
        r.receive(Bytes().u8(0x3D).u8(end));
        r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 7)));
        EXPECT_EQ(r.game.worldLife.tradeMode.changedSlots, (std::set<int32_t>{0})) << "Alfa's own swap";
    }
}

// What a partner showed, the warning flag and the partner's name belong to
// the world they were seen in: after a return to the character list or a
// server move, the same name offering a worse sword is no swap.
TEST(GameTrade, TheTradeMemoryEndsWithItsWorld) {
    for (const test::WorldReset way : test::kWorldResets) {
        SCOPED_TRACE(test::worldResetName(way));
        TradeRig r(false);
        r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 9)));
        r.receive(Bytes().u8(0x38).u8(0));
        ASSERT_TRUE(r.game.tradeOk(true));
        ASSERT_TRUE(way == test::WorldReset::NewHello ? r.rig.reconnectWorld() : r.rig.reenterWorld());
        EXPECT_EQ(r.game.worldLife.tradeRecall.lastPartner, "");
        EXPECT_FALSE(r.game.worldLife.tradeMode.warning);
        r.receive(Bytes().u8(0x37).u8(1).fixed("Alfa", 10).zeros(6));
        r.receive(partnerItem(0, makeItem(0, 7)));
        ASSERT_EQ(r.world.trade.partnerItems.size(), 1u);
        EXPECT_TRUE(r.game.worldLife.tradeMode.changedSlots.empty());
        EXPECT_FALSE(r.game.worldLife.tradeMode.warning);
    }
}

TEST(GameTrade, RequestsAndTheirEnds) {
    TradeRig r(false);
    // The hero's own shop is open: refused at once, no box.
    r.game.openWindows = [] { return client::kOpenOwnShop; };
    r.receive(Bytes().u8(0x36).fixed("Rival", 10));
    EXPECT_EQ(r.rig.framesWithHead(0x37), (std::vector<Frame>{{0xC1, 0x04, 0x37, 0x00}}));
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());

    r.game.openWindows = [] { return client::kOpenInventory; };
    r.receive(Bytes().u8(0x36).fixed("Mercador", 10));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{120, {"Mercador", "Quer negociar com você"}, -1}}));
    EXPECT_EQ(r.game.worldLife.tradeRecall.lastPartner, "") << "no trade has started yet";
    EXPECT_EQ(r.game.worldLife.invitation.kind, 120);
    // The requester gave up before the box was taken: it never opens.
    r.receive(Bytes().u8(0x3D).u8(3));
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    EXPECT_EQ(r.game.worldLife.invitation.kind, 0);
    // Once shown, the request to close names that box alone.
    r.receive(Bytes().u8(0x36).fixed("Mercador", 10));
    r.game.worldLife.popupQueue.clear();
    r.receive(Bytes().u8(0x3D).u8(3));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{0, {}, 120}}));
    r.game.modalAnswer(120, true);
    EXPECT_EQ(r.rig.framesWithHead(0x37).back(), (Frame{0xC1, 0x04, 0x37, 0x01}));

    // A short request opens nothing.
    r.game.worldLife.popupQueue.clear();
    r.game.tradePacket(0x36, {0xC1, 0x0C, 0x36, 'A', 0, 0, 0, 0, 0, 0, 0, 0}, 2);
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());

    for (const auto& [frame, line] : std::vector<std::pair<Frame, std::string>>{
             {{0xC1, 0x04, 0x37, 0}, "O pedido de troca foi cancelado"},
             {{0xC1, 0x04, 0x37, 2}, "Você não pode trocar agora"},
             {{0xC1, 0x04, 0x3D, 2}, "A troca falhou porque o inventário está cheio"},
         }) {
        r.game.tradePacket(frame[2], frame, 2);
        EXPECT_NE(r.chat().find(line), std::string::npos) << line;
    }
}

TEST(GameTrade, CancelAndClosingTheWindow) {
    TradeRig r;
    EXPECT_FALSE(r.game.tradeCancel(false));  // an item is held
    EXPECT_TRUE(r.rig.framesWithHead(0x3D).empty());
    r.game.worldLife.tradeMode.warning = true;
    EXPECT_TRUE(r.game.tradeCancel(true));
    EXPECT_EQ(r.rig.framesWithHead(0x3D), (std::vector<Frame>{{0xC1, 0x03, 0x3D}}));
    EXPECT_FALSE(r.game.worldLife.tradeMode.warning);
    EXPECT_EQ(r.sounds("Sound/iButtonClick.wav"), 2);

    // The window closes with the inventory: one cancel, both offers gone.
    r.world.trade.ownItems[0] = makeItem(0, 1);
    r.world.trade.partnerItems[0] = makeItem(1, 1);
    EXPECT_TRUE(r.game.closeTrade());
    EXPECT_FALSE(r.game.closeTrade());
    EXPECT_EQ(r.rig.framesWithHead(0x3D).size(), 2u);
    EXPECT_TRUE(r.world.trade.ownItems.empty());
    EXPECT_TRUE(r.world.trade.partnerItems.empty());
    EXPECT_EQ(r.world.windowKind, kWindowNone);
    EXPECT_FALSE(r.game.tradeCancel(true));
    EXPECT_EQ(r.rig.framesWithHead(0x3D).size(), 2u);
}

TEST(GameTrade, ACancelThatCannotBeSentReportsFailure) {
    GameRig rig;  // never connected
    rig.session.world.windowKind = kWindowTrade;
    EXPECT_FALSE(rig.game.tradeCancel(true));
    EXPECT_FALSE(rig.game.closeTrade());
    EXPECT_EQ(rig.session.world.windowKind, kWindowNone);
}

}  // namespace
}  // namespace ovira
