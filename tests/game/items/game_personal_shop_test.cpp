// The personal shop through the game against the scripted server: the name,
// pricing with its question, moves that close an open shop first, opening,
// and buying from another player's shop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::PopupRequest;
using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

const Frame kShopClose = {0xC1, 0x04, 0x3F, 0x03};

// The item-move request's kinds and slots: from kind, from slot, to kind, to slot.
std::vector<int> shopMoveOf(const Frame& f) { return {f[3], f[4], f[10], f[11]}; }

struct PersonalShopRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    PersonalShopRig() {
        EXPECT_TRUE(rig.enterWorld());
        // Item 20 is worth enough that low prices are questioned.
        test::defineClassicItem(game, 20, [](data::ItemDef& def) {
            def.Level = 60;
            def.Width = 1;
            def.Height = 1;
            def.Durability = 40;
        });
        game.shopEditMode();
    }
    // The frames of the shop (head 0x3F) and of item moves, in sending order.
    std::vector<Frame> shopAndMoves() {
        std::vector<Frame> out;
        for (const Frame& f : rig.server.last().frameBytes())
            if (f.size() > 3 && (f[2] == 0x3F || f[2] == 0x24)) out.push_back(f);
        return out;
    }
};

TEST(GamePersonalShop, NamesAreCheckedAndCut) {
    PersonalShopRig r;
    r.game.filterWords = {"ruim"};
    EXPECT_FALSE(r.game.shopOpen("Loja r u i m"));
    EXPECT_EQ(r.rig.takeSystemLog(), "Nome de loja inválido");
    EXPECT_FALSE(r.game.shopOpen("  Loja"));
    ASSERT_TRUE(r.game.shopOpen(std::string(38, 'a') + "çã"));
    EXPECT_EQ(r.world.shopTitle, std::string(36, 'a'));
    ASSERT_TRUE(r.game.shopOpen(std::string(35, 'a') + "çã"));
    EXPECT_EQ(r.world.shopTitle, std::string(35, 'a') + "ç");
}

TEST(GamePersonalShop, OpeningNeedsNameAndPrices) {
    PersonalShopRig r;
    r.world.inventory[76] = makeItem(5);
    r.world.inventory[80] = makeItem(6);
    r.world.ownPrices[76] = 500;
    r.world.shopTitle = "Loja";
    EXPECT_EQ(r.game.shopStart(), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Falta o nome da loja ou o preço do item.");
    r.world.ownPrices[80] = 1;
    EXPECT_EQ(r.game.shopStart(), 2);
    EXPECT_TRUE(r.rig.framesWithHead(0x3F).empty());
    r.game.shopRequestOpen();
    EXPECT_EQ(r.game.windowSyncCount, 1);
    ASSERT_EQ(r.rig.framesWithHead(0x3F).size(), 1u);
    r.world.ownShopOpen = 1;
    EXPECT_EQ(r.game.shopStart(), 3);
    const std::vector<Frame> opens = r.rig.framesWithHead(0x3F);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].size(), 40u);
    EXPECT_EQ(Frame(opens[1].begin() + 3, opens[1].begin() + 8), (Frame{0x02, 'L', 'o', 'j', 'a'}));
    EXPECT_TRUE(r.game.shopClose());
    EXPECT_EQ(r.rig.framesWithHead(0x3F).back(), kShopClose);
    r.world.shopMode = kShopNone;
    EXPECT_EQ(r.game.shopStart(), 0);
    // Out of the own shop's setting up (none, or another player's shop
    // looked at) the open request is not sent.
    const size_t sent = r.rig.framesWithHead(0x3F).size();
    for (const int32_t mode : {kShopNone, kShopViewing}) {
        r.world.shopMode = mode;
        r.game.shopRequestOpen();
        EXPECT_EQ(r.rig.framesWithHead(0x3F).size(), sent) << mode;
    }
    EXPECT_EQ(r.game.windowSyncCount, 1);
}

TEST(GamePersonalShop, PricingAtValueCommitsAndMovesTheItem) {
    PersonalShopRig r;
    r.world.inventory[20] = makeItem(20, 0, 40);
    const int64_t value = r.game.itemValue(makeItem(20, 0, 40), r.game.itemBase(20), 2);
    ASSERT_GT(value, 1500);
    ASSERT_TRUE(r.game.shopPickItem(20, 77));
    EXPECT_EQ(r.game.shopSetPrice(" " + std::to_string(value) + "zen"), 0);
    const std::vector<Frame> sent = r.shopAndMoves();
    ASSERT_EQ(sent.size(), 2u);
    const auto low = static_cast<uint32_t>(value);
    EXPECT_EQ(sent[0], (Frame{0xC1, 0x09, 0x3F, 0x01, 20, static_cast<uint8_t>(low), static_cast<uint8_t>(low >> 8),
                              static_cast<uint8_t>(low >> 16), static_cast<uint8_t>(low >> 24)}));
    EXPECT_EQ(sent[1][3], 0);
    EXPECT_EQ(sent[1][4], 20);
    EXPECT_EQ(sent[1][10], 4);
    EXPECT_EQ(sent[1][11], 77);
    EXPECT_EQ(r.world.ownPrices.at(77), value);
    EXPECT_EQ(r.game.shopSetPrice("1"), -1);  // nothing pending any more
}

// A price sent with an item still in the bag is answered for the bag slot
// the request named; the price waits under the shop slot the item goes to.
// The server's refusal (C1 06 3F 01 00 20) takes that price away, the
// acceptance (result 1) keeps it.
TEST(GamePersonalShop, ARefusedPriceOfABagItemLeavesItsShopSlotUnpriced) {
    for (const uint8_t result : {0, 1}) {
        SCOPED_TRACE(int{result});
        PersonalShopRig r;
        r.world.inventory[20] = makeItem(20, 0, 40);
        const int64_t value = r.game.itemValue(makeItem(20, 0, 40), r.game.itemBase(20), 2);
        ASSERT_TRUE(r.game.shopPickItem(20, 77));
        ASSERT_EQ(r.game.shopSetPrice(std::to_string(value)), 0);
        ASSERT_EQ(r.world.ownPrices.count(77), 1u);
        r.rig.serverSends({0xC1, 0x06, 0x3F, 0x01, result, 20});
        r.rig.steps(1);
        EXPECT_EQ(r.world.ownPrices.count(77), result == 1 ? 1u : 0u);
    }
}

TEST(GamePersonalShop, PricesOutsideThirtyTwoBitsAreAskedAtTheNearestOneNotCut) {
    // 2^32 + 1500 once went out as 1500 zen: the request keeps 32 bits, so
    // such a price is brought to the nearest it can carry and asked about
    // with the box every low price gets.
    struct Case {
        const char* typed;
        int32_t answer;
        const char* asked;  // the price line of the question, none: committed
        uint32_t sent;
    };
    const Case cases[] = {
        {"4294967296", 1, "Preço : 4,294,967,295 zen", 0xFFFFFFFFu},
        {"5794967296", 1, "Preço : 4,294,967,295 zen", 0xFFFFFFFFu},
        {"99999999999999999999999", 1, "Preço : 4,294,967,295 zen", 0xFFFFFFFFu},
        {"-1", 1, "Preço : 0 zen", 0},
        {"4294967295", 0, nullptr, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        PersonalShopRig r;
        r.world.inventory[20] = makeItem(20, 0, 40);
        ASSERT_TRUE(r.game.shopPickItem(20, 77));
        EXPECT_EQ(r.game.shopSetPrice(c.typed), c.answer) << c.typed;
        if (c.asked) {
            EXPECT_TRUE(r.shopAndMoves().empty()) << c.typed;
            EXPECT_EQ(r.game.worldLife.popupQueue,
                      (std::vector<PopupRequest>{{153, {c.asked, "Deseja vender este item por este preço?"}, -1}}))
                << c.typed;
            r.game.modalAnswer(153, true);
        }
        const std::vector<Frame> sent = r.shopAndMoves();
        ASSERT_FALSE(sent.empty()) << c.typed;
        const uint32_t p = c.sent;
        EXPECT_EQ(sent[0], (Frame{0xC1, 0x09, 0x3F, 0x01, 20, uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16),
                                  uint8_t(p >> 24)}))
            << c.typed;
        EXPECT_EQ(r.world.ownPrices.at(77), int64_t{p}) << c.typed;
    }
}

TEST(GamePersonalShop, LowPricesAreQuestioned) {
    PersonalShopRig r;
    r.world.inventory[20] = makeItem(20, 0, 40);
    ASSERT_TRUE(r.game.shopPickItem(20, 77));
    EXPECT_EQ(r.game.shopSetPrice("1500"), 1);
    EXPECT_EQ(r.game.worldLife.popupQueue,
              (std::vector<PopupRequest>{{153, {"Preço : 1,500 zen", "Deseja vender este item por este preço?"}, -1}}));
    EXPECT_TRUE(r.shopAndMoves().empty());
    // No reopens the price box for the same entry.
    r.game.modalAnswer(153, false);
    EXPECT_EQ(r.game.priceBoxCount, 1);
    EXPECT_EQ(r.game.worldLife.itemConfirmStep, 0);
    EXPECT_EQ(r.game.shopSetPrice("1500"), 1);
    r.game.modalAnswer(153, true);
    ASSERT_EQ(r.shopAndMoves().size(), 2u);
    EXPECT_EQ(r.world.ownPrices.at(77), 1500);
    // Only an item of the equipment or the bag starts an entry.
    r.world.pendingMoveSlot = -1;
    r.world.inventory[76] = makeItem(20, 0, 40);
    EXPECT_FALSE(r.game.shopPickItem(76, 78));
    EXPECT_FALSE(r.game.shopPickItem(22, 78));
}

// While the price question waits, it stays about the item it named: a
// second item dropped on the shop (or one clicked to re-price) starts no
// entry, and the yes prices and moves the first item. A yes whose item has
// left its slot since prices nothing.
TEST(GamePersonalShop, ThePriceQuestionCommitsTheItemItAskedAbout) {
    struct Case {
        const char* what;
        std::function<bool(client::Game&)> second;  // what the player does before answering
        bool axeGone;
    };
    const std::vector<Case> cases = {
        {"another item dropped", [](client::Game& g) { return g.shopPickItem(40, 79); }, false},
        {"a shop item clicked", [](client::Game& g) { return g.shopEditPrice(80); }, false},
        {"the axe moved away", [](client::Game&) { return false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PersonalShopRig r;
        r.world.inventory[20] = makeItem(20, 0, 40);  // the axe
        r.world.inventory[40] = makeItem(0, 7);       // a dear blade
        r.world.inventory[80] = makeItem(5);
        ASSERT_TRUE(r.game.shopPickItem(20, 77));
        ASSERT_EQ(r.game.shopSetPrice("10"), 1);
        EXPECT_FALSE(c.second(r.game));
        if (c.axeGone) r.world.inventory[20] = makeItem(0, 7);
        r.game.modalAnswer(153, true);
        const std::vector<Frame> sent = r.shopAndMoves();
        if (c.axeGone) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(r.game.shopSetPrice("10"), -1) << "the entry went with its item";
            continue;
        }
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], (Frame{0xC1, 0x09, 0x3F, 0x01, 20, 10, 0, 0, 0}));
        EXPECT_EQ(shopMoveOf(sent[1]), (std::vector<int>{0, 20, 4, 77}));
        EXPECT_EQ(r.world.ownPrices.at(77), 10);
    }
}

TEST(GamePersonalShop, ChangesCloseAnOpenShopFirst) {
    PersonalShopRig r;
    r.world.inventory[76] = makeItem(5);
    r.world.ownShopOpen = 1;
    ASSERT_TRUE(r.game.shopMoveItem(76, 79));
    std::vector<Frame> sent = r.shopAndMoves();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], kShopClose);
    EXPECT_EQ(sent[1][3], 4);
    EXPECT_EQ(sent[1][10], 4);
    EXPECT_EQ(sent[1][11], 79);
    EXPECT_FALSE(r.game.shopMoveItem(76, 80));  // a move is pending
    r.world.pendingMoveSlot = -1;
    EXPECT_FALSE(r.game.shopMoveItem(76, 76));
    ASSERT_TRUE(r.game.shopTakeItem(76, 30));
    sent = r.shopAndMoves();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], kShopClose);
    EXPECT_EQ(sent[3][10], 0);
    EXPECT_EQ(sent[3][11], 30);
    // Re-pricing an item of the open shop closes it too.
    r.world.pendingMoveSlot = -1;
    ASSERT_TRUE(r.game.shopEditPrice(76));
    EXPECT_EQ(r.game.shopSetPrice("99999999"), 0);
    sent = r.shopAndMoves();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4], kShopClose);
    EXPECT_EQ(sent[5], (Frame{0xC1, 0x09, 0x3F, 0x01, 76, 0xFF, 0xE0, 0xF5, 0x05}));
}

TEST(GamePersonalShop, BuyingFromAnotherShop) {
    PersonalShopRig r;
    r.world.shopMode = kShopViewing;
    r.world.windowKind = kWindowPersonalShop;
    r.world.sellerId = 0x1234;
    r.world.sellerName = "Vendedor";
    r.world.viewedItems[5] = makeItem(7);
    r.world.viewedItems[9] = makeItem(8);
    EXPECT_FALSE(r.game.shopBuyAsk(6));
    ASSERT_TRUE(r.game.shopBuyAsk(5));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{148, {"Deseja comprar algum item?"}, -1}}));
    // While it waits, another item asks nothing: the yes buys slot 5.
    EXPECT_FALSE(r.game.shopBuyAsk(9));
    EXPECT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    r.game.modalAnswer(148, true);
    const std::vector<Frame> buys = r.rig.framesWithHead(0x3F);
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0], (Frame{0xC1, 0x11, 0x3F, 0x06, 0x12, 0x34, 'V', 'e', 'n', 'd', 'e', 'd', 'o', 'r', 0, 0, 5}));
    EXPECT_EQ(r.game.worldLife.shopPurchaseSlot, -1);
    // Leaving the shop drops a waiting question: a box not taken yet never
    // opens, one shown is closed by name.
    r.game.worldLife.popupQueue.clear();
    ASSERT_TRUE(r.game.shopBuyAsk(5));
    r.game.closePersonalShop();
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    EXPECT_EQ(r.game.worldLife.itemConfirmStep, 0);
    EXPECT_EQ(r.rig.framesWithHead(0x3F).back(),
              (Frame{0xC1, 0x10, 0x3F, 0x07, 0x12, 0x34, 'V', 'e', 'n', 'd', 'e', 'd', 'o', 'r', 0, 0}));
    EXPECT_EQ(r.world.shopMode, kShopNone);
    EXPECT_EQ(r.world.windowKind, kWindowNone);
    r.game.modalAnswer(148, true);  // the box was gone: nothing is bought
    EXPECT_EQ(r.rig.framesWithHead(0x3F).size(), 2u);
}

// The purchase question is asked only while another player's shop is in
// view, no item is in use or on its way, and the slot holds an item.
TEST(GamePersonalShop, ThePurchaseQuestionNeedsAViewedShopAtRest) {
    struct Case {
        const char* what;
        int32_t shopMode, windowKind, useLock, pendingMove, slot;
        bool asked;
    };
    const Case cases[] = {
        {"at rest", kShopViewing, kWindowPersonalShop, 0, -1, 5, true},
        {"no shop viewed", kShopNone, kWindowPersonalShop, 0, -1, 5, false},
        {"the own shop", kShopOwn, kWindowPersonalShop, 0, -1, 5, false},
        {"another window", kShopViewing, kWindowShop, 0, -1, 5, false},
        {"an item in use", kShopViewing, kWindowPersonalShop, 1, -1, 5, false},
        {"a move on its way", kShopViewing, kWindowPersonalShop, 0, 0, 5, false},
        {"an empty slot", kShopViewing, kWindowPersonalShop, 0, -1, 4, false},
        {"item number 0", kShopViewing, kWindowPersonalShop, 0, -1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PersonalShopRig r;
        r.world.shopMode = c.shopMode;
        r.world.windowKind = c.windowKind;
        r.world.viewedItems[5] = makeItem(7);
        r.world.viewedItems[4] = Item{};
        r.world.viewedItems[3] = makeItem(0);
        r.game.itemUseLock = c.useLock;
        r.world.pendingMoveSlot = c.pendingMove;
        EXPECT_EQ(r.game.shopBuyAsk(c.slot), c.asked);
        EXPECT_EQ(r.game.worldLife.popupQueue.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(r.game.worldLife.shopPurchaseSlot, c.asked ? c.slot : -1);
    }
}

TEST(GamePersonalShop, ShopAnswers) {
    PersonalShopRig r;
    struct Case {
        Frame frame;
        const char* line;
    };
    const Case cases[] = {
        {{0xC1, 0x05, 0x3F, 0x06, 7}, "Você não tem Zen suficiente"},
        {{0xC1, 0x05, 0x3F, 0x06, 8}, "O inventário está cheio"},
        {{0xC1, 0x05, 0x3F, 0x06, 6}, "Não foi possível adquirir. Tente novamente."},
        {{0xC1, 0x05, 0x3F, 0x06, 1}, ""},
        // The view answer: result 3 (byte 5) is a shop that is not open;
        // any other result, or a frame without byte 5, says nothing.
        {{0xC1, 0x06, 0x3F, 0x05, 0x00, 3}, "A loja não está aberta no momento."},
        {{0xC1, 0x06, 0x3F, 0x05, 0x00, 2}, ""},
        {{0xC1, 0x06, 0x3F, 0x05, 0x00, 4}, ""},
        {{0xC1, 0x05, 0x3F, 0x05, 3}, ""},
    };
    for (const Case& c : cases) {
        r.rig.serverSends(c.frame);
        r.rig.steps(1);
        EXPECT_EQ(r.rig.takeSystemLog(), c.line) << int(c.frame[3]) << " " << int(c.frame[4]);
    }
    // A refused price asks for the bag again while setting up.
    const size_t asked = r.rig.framesWithHead(0xF3).size();
    r.rig.serverSends({0xC1, 0x06, 0x3F, 0x01, 0, 20});
    r.rig.steps(1);
    const std::vector<Frame> f3 = r.rig.framesWithHead(0xF3);
    ASSERT_EQ(f3.size(), asked + 1);
    EXPECT_EQ(f3.back(), (Frame{0xC1, 0x04, 0xF3, 0x10}));
    // A frame that ends before its sub-code says nothing, asks nothing and
    // leaves the shop as it was.
    const std::map<int32_t, int64_t> prices = r.rig.session.world.ownPrices;
    const int32_t mode = r.rig.session.world.shopMode;
    r.rig.serverSends({0xC1, 0x03, 0x3F});
    r.rig.steps(1);
    EXPECT_EQ(r.rig.takeSystemLog(), "");
    EXPECT_EQ(r.rig.framesWithHead(0xF3).size(), asked + 1);
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    EXPECT_EQ(r.rig.session.world.ownPrices, prices);
    EXPECT_EQ(r.rig.session.world.shopMode, mode);
}

}  // namespace
}  // namespace ovira
