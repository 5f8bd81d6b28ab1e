// The small commands: the server-split window's clicks, the keypad's
// length, the item a modal box shows and the quest names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using test::GameRig;

TEST(SplitWindow, ClicksByAreaAndAgreement) {
    struct Click {
        int32_t x, y;
        int32_t result;
    };
    struct Case {
        bool agreed;
        Click click;
    };
    // Unticked: the cancel and close buttons close; the move button does
    // nothing. Ticked: left of 485 only the close test runs.
    for (const Case& c : {Case{false, {480, 245, 1}}, Case{false, {500, 330, 0}}, Case{false, {500, 360, 3}},
                          Case{false, {480, 400, 3}}, Case{true, {480, 400, 3}}, Case{true, {480, 360, 0}},
                          Case{true, {500, 360, 3}}, Case{true, {500, 330, 2}}, Case{true, {700, 10, 0}},
                          // The move button's ends, 485 and 604, on both sides.
                          Case{true, {484, 330, 0}}, Case{true, {485, 330, 2}}, Case{true, {604, 330, 2}},
                          Case{true, {605, 330, 0}}, Case{true, {485, 350, 3}}}) {
        SCOPED_TRACE(std::to_string(c.agreed) + " " + std::to_string(c.click.x) + "," + std::to_string(c.click.y));
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.session.world.windowKind = kWindowSplit;
        rig.game.worldLife.splitAgreed = c.agreed;
        EXPECT_EQ(rig.game.splitWindowClick(c.click.x, c.click.y), c.click.result);
        if (c.click.result == 3) {
            EXPECT_EQ(rig.session.world.windowKind, kWindowNone);
            EXPECT_FALSE(rig.game.worldLife.splitAgreed);
            rig.steps(1);
            EXPECT_EQ(rig.receivedCount(0x31, -1), 1);
        }
        if (c.click.result == 1) EXPECT_NE(rig.game.worldLife.splitAgreed, c.agreed);
        if (c.click.result == 2) {
            ASSERT_EQ(rig.game.worldLife.popupQueue.size(), 1u);
            EXPECT_EQ(rig.game.worldLife.popupQueue[0].kind, 152);
            EXPECT_EQ(rig.game.worldLife.itemConfirmStep, ovira::client::kConfirmSplitMove);
        }
    }
    GameRig other;
    other.session.world.windowKind = kWindowShop;
    EXPECT_EQ(other.game.splitWindowClick(480, 245), 0);
    EXPECT_FALSE(other.game.worldLife.splitAgreed);
}

TEST(SmallLookups, KeypadLengthByMode) {
    for (int32_t mode = 0; mode <= 7; ++mode)
        EXPECT_EQ(client::Game::vaultKeyLength(mode), mode == 2 || mode == 6 ? 7 : 4) << mode;
}

TEST(SmallLookups, ModalItemAndQuestName) {
    GameRig rig;
    client::Game& g = rig.game;
    Item sword;
    sword.index = 20;
    rig.session.world.inventory[14] = sword;
    Item out;
    const int32_t fruit = g.askAboutItem(150, 14);
    EXPECT_TRUE(g.modalItem(150, fruit, out));
    EXPECT_EQ(out.index, 20);
    EXPECT_FALSE(g.modalItem(152, fruit, out));  // no sale asked
    const int32_t sale = g.askAboutItem(152, 15);
    EXPECT_FALSE(g.modalItem(152, sale, out));  // nothing there
    // Another player's shop shows the sword; before the purchase question
    // box 148 names no item, once the hero asks to buy it names the sword.
    rig.session.world.viewedItems[3] = sword;
    rig.session.world.shopMode = kShopViewing;
    rig.session.world.windowKind = kWindowPersonalShop;
    EXPECT_FALSE(g.modalItem(148, -1, out));  // not the purchase question
    ASSERT_TRUE(g.shopBuyAsk(3));
    EXPECT_TRUE(g.modalItem(148, -1, out));
    EXPECT_FALSE(g.modalItem(149, -1, out));

    g.quests.resize(2);
    g.quests[1].name = "Ervas do Vale";
    g.questNameOverrides[0] = "Primeira Missão";
    EXPECT_EQ(g.questName(0), "Primeira Missão");
    EXPECT_EQ(g.questName(1), "Ervas do Vale");
    EXPECT_EQ(g.questName(2), "");
    EXPECT_EQ(g.questName(-1), "");
}

}  // namespace
}  // namespace ovira
