// The NPC shop through the game against the scripted server: buying,
// selling with its refusals and question, repairs and the repair switches.
#include <gtest/gtest.h>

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

struct ShopRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    ShopRig() {
        EXPECT_TRUE(rig.enterWorld());
        world.windowKind = kWindowShop;
    }
    std::vector<Frame> sales() { return rig.framesWithHead(0x33); }
};

TEST(GameShop, BuyingCountsSentPurchases) {
    ShopRig r;
    EXPECT_TRUE(r.game.buyItem(7));
    EXPECT_EQ(r.rig.framesWithHead(0x32), (std::vector<Frame>{{0xC1, 0x04, 0x32, 7}}));
    EXPECT_EQ(r.game.purchases, 1u);
}

TEST(GameShop, SellingRefusalsAndPlainSales) {
    ShopRig r;
    struct Case {
        const char* what;
        Item item;
        int32_t result;
    };
    Item excellentBox = makeItem(471, 0);
    excellentBox.excellent = 1;
    Item never = makeItem(435, 0);
    never.excellent = 63;
    const Case cases[] = {
        {"never sold", never, 0},
        {"restricted plain", makeItem(471, 0), 0},
        {"468 at level 3", makeItem(468, 3), 0},
        {"468 at level 6", makeItem(468, 6), 1},
        {"plain sword", makeItem(0, 2), 1},
        {"valuable restricted", excellentBox, 2},
        {"sword +5", makeItem(0, 5), 2},
    };
    for (const Case& c : cases) {
        r.world.inventory[20] = c.item;
        r.game.worldLife.popupQueue.clear();
        const size_t before = r.sales().size();
        EXPECT_EQ(r.game.sellItem(20), c.result) << c.what;
        EXPECT_EQ(r.sales().size(), before + (c.result == 1 ? 1u : 0u)) << c.what;
        EXPECT_EQ(r.game.worldLife.popupQueue.size(), c.result == 2 ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(r.game.sellItem(21), 0);  // empty slot
    r.world.windowKind = kWindowVault;
    r.world.inventory[20] = makeItem(0, 2);
    EXPECT_EQ(r.game.sellItem(20), 0);
}

TEST(GameShop, AValuableSaleWaitsForYes) {
    ShopRig r;
    r.world.inventory[30] = makeItem(0, 5);
    ASSERT_EQ(r.game.sellItem(30), 2);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    const int32_t first = r.game.worldLife.popupQueue[0].value;
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{{152, {"Item caro demais!!!"}, first}}));
    r.game.modalAnswer(152, false, first);
    EXPECT_TRUE(r.game.worldLife.itemQuestions.empty());
    r.game.modalAnswer(152, true, first);
    EXPECT_TRUE(r.sales().empty());

    ASSERT_EQ(r.game.sellItem(30), 2);
    const int32_t second = r.game.worldLife.popupQueue.back().value;
    r.game.modalAnswer(152, true, second);
    EXPECT_EQ(r.sales(), (std::vector<Frame>{{0xC1, 0x04, 0x33, 30}}));
    r.game.modalAnswer(152, true, second);
    EXPECT_EQ(r.sales().size(), 1u);
}

// Two dear items asked about one after the other, both boxes open: each yes
// sells the item its box asked about, in whatever order the answers come; a
// box whose item has left its slot (another item put there) sells nothing.
TEST(GameShop, EachSaleQuestionSellsTheItemItAskedAbout) {
    struct Case {
        const char* what;
        bool secondFirst;   // the later box is answered first
        bool replaceFirst;  // another item lies in the first slot by the answer
    };
    for (const Case& c : {Case{"in order", false, false}, Case{"the later box first", true, false},
                          Case{"the first item swapped", false, true}}) {
        SCOPED_TRACE(c.what);
        ShopRig r;
        r.world.inventory[40] = makeItem(0, 7);
        r.world.inventory[59] = makeItem(1, 5);
        ASSERT_EQ(r.game.sellItem(40), 2);
        ASSERT_EQ(r.game.sellItem(59), 2);
        ASSERT_EQ(r.game.worldLife.popupQueue.size(), 2u);
        const int32_t first = r.game.worldLife.popupQueue[0].value, second = r.game.worldLife.popupQueue[1].value;
        if (c.replaceFirst) r.world.inventory[40] = makeItem(2, 7);
        std::vector<Frame> expected;
        if (c.secondFirst) {
            r.game.modalAnswer(152, true, second);
            r.game.modalAnswer(152, true, first);
            expected = {{0xC1, 0x04, 0x33, 59}, {0xC1, 0x04, 0x33, 40}};
        } else {
            r.game.modalAnswer(152, true, first);
            r.game.modalAnswer(152, true, second);
            expected = {{0xC1, 0x04, 0x33, 40}, {0xC1, 0x04, 0x33, 59}};
        }
        if (c.replaceFirst) expected = {{0xC1, 0x04, 0x33, 59}};
        EXPECT_EQ(r.sales(), expected);
        EXPECT_TRUE(r.game.worldLife.itemQuestions.empty());
    }
}

// The shop closed under two sale questions takes their boxes with it, each
// by its own value: a box the interface has not taken yet never opens, one
// it shows or keeps waiting is withdrawn.
TEST(GameShop, ClosingTheShopWithdrawsItsSaleBoxes) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "boxes taken by the interface" : "boxes not taken yet");
        ShopRig r;
        r.world.inventory[40] = makeItem(0, 7);
        r.world.inventory[59] = makeItem(1, 5);
        ASSERT_EQ(r.game.sellItem(40), 2);
        ASSERT_EQ(r.game.sellItem(59), 2);
        ASSERT_EQ(r.game.worldLife.popupQueue.size(), 2u);
        const int32_t first = r.game.worldLife.popupQueue[0].value, second = r.game.worldLife.popupQueue[1].value;
        if (taken) r.game.worldLife.popupQueue.clear();
        ASSERT_TRUE(r.game.closeChaos(false));
        std::vector<PopupRequest> expected;
        if (taken) {
            for (const int32_t number : {first, second}) {
                PopupRequest withdrawal{0, {}, 152};
                withdrawal.withdrawnValue = number;
                expected.push_back(withdrawal);
            }
        }
        EXPECT_EQ(r.game.worldLife.popupQueue, expected);
        EXPECT_TRUE(r.game.worldLife.itemQuestions.empty());
    }
}

TEST(GameShop, ASaleThatCannotBeSentIsNotReportedSold) {
    GameRig rig;  // never connected
    rig.session.world.windowKind = kWindowShop;
    rig.session.world.inventory[20] = makeItem(0, 2);
    EXPECT_EQ(rig.game.sellItem(20), 0);
    EXPECT_FALSE(rig.game.buyItem(1));
    EXPECT_EQ(rig.game.purchases, 0u);
}

TEST(GameShop, Repairs) {
    ShopRig r;
    EXPECT_TRUE(r.game.repairAll());
    EXPECT_EQ(r.rig.framesWithHead(0x34), (std::vector<Frame>{{0xC1, 0x05, 0x34, 0xFF, 0x00}}));

    // The raven: refused when worn (kind 1), sent from the bag (kind 0).
    r.world.inventory[1] = makeItem(kItemRaven, 0);
    r.world.inventory[40] = makeItem(kItemRaven, 0);
    EXPECT_FALSE(r.game.repairItem(1, 1, 0));
    EXPECT_TRUE(r.game.repairItem(40, 0, 1));
    EXPECT_FALSE(r.game.repairItem(41, 0, 0));
    EXPECT_EQ(r.rig.framesWithHead(0x34).back(), (Frame{0xC1, 0x05, 0x34, 40, 1}));
    EXPECT_EQ(r.rig.framesWithHead(0x34).size(), 2u);

    // Everything at full durability costs nothing.
    r.world.inventory.clear();
    Item sword = makeItem(0, 0);
    sword.durability = r.game.itemMaxDurability(sword);
    r.world.inventory[0] = sword;
    EXPECT_EQ(r.game.repairPrice(sword), -1);
    EXPECT_EQ(r.game.repairAllCost(), 0);
}

// What a repair costs as the shop shows it: a worn axe bought at 4567 is
// repaired for a third of that, rounded down to the hundred (1500); whole,
// there is nothing to charge (-1); the raven is refused when worn, and the
// repair of everything leaves it out.
TEST(GameShop, ARepairChargeIsThePriceTheShopShows) {
    ShopRig r;
    test::defineClassicItem(r.game, 33, [](data::ItemDef& def) {
        def.Durability = 40;
        def.BuyMoney = 4567;
    });
    Item worn = makeItem(33, 0);
    worn.durability = 12;
    Item whole = worn;
    whole.durability = 40;
    struct Case {
        const char* what;
        Item item;
        int32_t slot;
        bool all;
        bool charged;
        int64_t price;  // when charged and known
    };
    const Case cases[] = {
        {"worn, in the bag", worn, 20, false, true, 1500},
        {"worn, in the hand", worn, 0, false, true, 1500},
        {"worn, with everything", worn, 20, true, true, 1500},
        {"whole", whole, 20, false, false, 0},
        {"raven worn", makeItem(kItemRaven, 0), 1, false, false, 0},
        {"raven with everything", makeItem(kItemRaven, 0), 40, true, false, 0},
    };
    for (const Case& c : cases) {
        const int64_t charge = r.game.repairCharge(c.item, c.slot, c.all);
        if (!c.charged) {
            EXPECT_EQ(charge, -1) << c.what;
        } else {
            EXPECT_EQ(charge, c.price) << c.what;
        }
    }
    // The footer's sum is the charges of everything added up.
    r.world.inventory.clear();
    r.world.inventory[0] = worn;
    r.world.inventory[20] = worn;
    r.world.inventory[21] = whole;
    EXPECT_EQ(r.game.repairAllCost(), 3000);
}

TEST(GameShop, RepairSwitches) {
    ShopRig r;
    EXPECT_EQ(r.game.toggleRepairMode(), 2);
    EXPECT_EQ(r.game.worldLife.repairMode, 1);
    EXPECT_EQ(r.game.toggleRepairMode(), 0);
    EXPECT_EQ(r.game.worldLife.repairMode, 0);
    EXPECT_EQ(r.game.toggleRepairButton(true), 2);
    EXPECT_EQ(r.game.worldLife.repairMode, 1);
    EXPECT_EQ(r.game.toggleRepairButton(false), 0);
    EXPECT_EQ(r.game.worldLife.repairMode, 0);
    // Mode 2 (a repair price under the pointer) is on: the button and the
    // key turn it off.
    for (const bool key : {false, true}) {
        r.game.worldLife.repairMode = 2;
        EXPECT_EQ(r.game.toggleRepairButton(key), 0) << key;
        EXPECT_EQ(r.game.worldLife.repairMode, 0) << key;
    }
}

}  // namespace
}  // namespace ovira
