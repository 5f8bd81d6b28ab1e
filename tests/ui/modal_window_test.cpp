// The modal box the player sees and answers, against the scripted server:
// the game's questions reach the one box queue, the box is drawn with its
// buttons, and a press on a button answers with the box's own value (the
// inviter of each invitation); the queue stays bounded under a flood; the
// trade warning after a swapped item; the sale questions, which end with
// their shop, and the chaos machine's mix question, which only its own box
// answers and which ends with the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"
#include "ui/ui.h"

namespace {

using ovira::client::Game;
using ovira::test::Bytes;
using ovira::test::UiFont;
using ovira::test::UiRig;

using Frame = std::vector<uint8_t>;

// The buttons of the boxes, where a player presses them on a 640 x 480
// screen: the small question box (OK and Cancel 70 x 21 at 21 and 121 of
// its 213 x 64 at 213, 60) and the framed item box (OK and Cancel at 21 and
// 120, 90 below its top at 100).
constexpr int kQuestionOkX = 213 + 21 + 35, kQuestionCancelX = 213 + 121 + 35, kQuestionButtonY = 60 + 38 + 10;
constexpr int kItemBoxOkX = 213 + 21 + 35, kItemBoxCancelX = 213 + 120 + 35, kItemBoxButtonY = 100 + 90 + 10;

struct BoxRig : UiRig {
    BoxRig() : UiRig(UiFont::None) { EXPECT_TRUE(enterWorld()); }

    // A party invitation from the player with this id (head 0x40).
    void invitedBy(uint16_t id) { serverSends(ovira::test::c1Frame(Bytes().u8(0x40).u16be(id))); }
    // The party answers sent so far: answer, inviter high, inviter low.
    std::vector<Frame> partyAnswers() {
        std::vector<Frame> answers;
        for (const Frame& f : framesWithHead(0x41)) answers.push_back(Frame(f.begin() + 3, f.end()));
        return answers;
    }
};

TEST(ModalBoxAnswers, ThreeInvitationsInOneFrameAreEachAnsweredInOrder) {
    BoxRig rig;
    rig.invitedBy(0x0101);  // Ana
    rig.invitedBy(0x0202);  // Bia, before Ana's box is answered
    rig.invitedBy(0x0303);  // Cida, in the same frame
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 119);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.waiting.size(), 2u);
    // The box is drawn with its two buttons, over a region that keeps the
    // world's presses away.
    EXPECT_GE(rig.list.count(), 3u);
    EXPECT_TRUE(rig.press(213 + 5, 60 + 5));
    EXPECT_TRUE(rig.partyAnswers().empty());

    // Ana's box first: yes names Ana, though Cida invited last; then Bia's
    // and Cida's, each with its own inviter.
    EXPECT_TRUE(rig.press(kQuestionOkX, kQuestionButtonY));
    rig.frame();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 119);
    EXPECT_TRUE(rig.press(kQuestionCancelX, kQuestionButtonY));
    rig.frame();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 119);
    EXPECT_TRUE(rig.press(kQuestionOkX, kQuestionButtonY));
    rig.frame();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    EXPECT_EQ(rig.partyAnswers(), (std::vector<Frame>{{1, 0x01, 0x01}, {0, 0x02, 0x02}, {1, 0x03, 0x03}}));
}

TEST(ModalBoxAnswers, TwentyInvitationsAreEachAnswered) {
    BoxRig rig;
    for (uint16_t id = 1; id <= 20; ++id) rig.invitedBy(id);
    rig.steps(2);
    // The game's queue is full at its bound: the invitations past it are
    // refused at once, each with its own inviter.
    const size_t kept = Game::kPopupQueueMax;
    EXPECT_EQ(rig.game.worldLife.popupQueue.size(), kept);
    std::vector<Frame> expected;
    for (uint16_t id = static_cast<uint16_t>(kept + 1); id <= 20; ++id) expected.push_back({0, 0x00, uint8_t(id)});
    EXPECT_EQ(rig.partyAnswers(), expected);
    rig.frame();
    EXPECT_TRUE(rig.game.worldLife.popupQueue.empty());
    // The kept ones show one after another, oldest first; Escape refuses
    // each with its own inviter, a press of OK accepts.
    for (uint16_t id = 1; id <= kept; ++id) {
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentValue, id);
        if (id % 2) {
            rig.ui.keyPress(ovira::client::UiKey::Escape);
            expected.push_back({0, 0x00, uint8_t(id)});
        } else {
            EXPECT_TRUE(rig.press(kQuestionOkX, kQuestionButtonY));
            expected.push_back({1, 0x00, uint8_t(id)});
        }
        rig.frame();
    }
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    EXPECT_EQ(rig.partyAnswers(), expected);
}

// The touch and controller answer names a box kind: the shown box of that
// kind, else the first one waiting, answers with its own inviter and goes.
TEST(ModalBoxAnswers, AnAnswerByKindTakesItsOwnBox) {
    BoxRig rig;
    rig.game.noticeBox("Aviso");
    rig.invitedBy(0x0107);
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.waiting.size(), 1u);
    rig.ui.answerModalBox(119, false);
    EXPECT_EQ(rig.partyAnswers(), (std::vector<Frame>{{0, 0x01, 0x07}}));
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);
    EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty());
}

// An NPC window opening over a question answers it no: the asker is not
// left waiting, and the box behind it still comes.
TEST(ModalBoxAnswers, AnNpcWindowOpeningOverAnInvitationRefusesIt) {
    BoxRig rig;
    rig.invitedBy(0x0105);
    rig.invitedBy(0x0106);
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentValue, 0x0105);
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x30).u8(0x00)));
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
    EXPECT_EQ(rig.partyAnswers(), (std::vector<Frame>{{0, 0x01, 0x05}}));
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentValue, 0x0106);
}

// A partner shows a +9 sword, takes it out and puts a +7 one in: the OK
// press asks the warning first, and once the player confirms it the hero
// accepts the trade.
TEST(ModalBoxAnswers, AfterASwappedItemTheWarningLetsTheHeroAcceptAgain) {
    BoxRig rig;
    const auto receive = [&](const Bytes& body) {
        rig.server.last().sendEnciphered(ovira::test::c1Frame(body));
        rig.steps(2);
    };
    const auto partnerItem = [](uint8_t slot, const ovira::Item& item) {
        Bytes b = Bytes().u8(0x39).u8(slot);
        return ovira::test::putItem(b, item);
    };
    receive(Bytes().u8(0x37).u8(1).fixed("Rival", 10).zeros(6));
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowTrade);
    receive(partnerItem(0, ovira::test::makeItem(0, 9)));
    receive(Bytes().u8(0x38).u8(0));
    receive(partnerItem(0, ovira::test::makeItem(0, 7)));
    ASSERT_TRUE(rig.game.worldLife.tradeMode.warning);

    // The trade window's OK button.
    ASSERT_TRUE(rig.game.tradeOk(true));
    EXPECT_TRUE(rig.framesWithHead(0x3C).empty());
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 148);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentLines.size(), 4u);
    EXPECT_TRUE(rig.press(kItemBoxOkX, kItemBoxButtonY));
    EXPECT_EQ(rig.framesWithHead(0x3C), (std::vector<Frame>{{0xC1, 0x04, 0x3C, 0x01}}));
    EXPECT_EQ(rig.game.worldLife.itemConfirmStep, 0);
    EXPECT_EQ(rig.session.world.trade.ownReady, 1);
}

// The warning box asks about one trade's OK. However that trade ends (each
// result of its end frame, or the player closing its window) the box goes
// with it, and a press where its OK stood accepts nothing.
TEST(ModalBoxAnswers, TheTradeWarningGoesWithItsTrade) {
    struct Case {
        const char* name;
        int endResult;  // -1: the player closes the trade window
    };
    for (const Case& c : {Case{"cancelled", 0}, Case{"done", 1}, Case{"bag full", 2}, Case{"window closed", -1}}) {
        SCOPED_TRACE(c.name);
        BoxRig rig;
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x37).u8(1).fixed("Parceira", 10).zeros(6)));
        rig.steps(1);
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowTrade);
        // Accept, withdraw, accept again: the third press asks first.
        for (int press = 0; press < 3; ++press) ASSERT_TRUE(rig.game.tradeOk(true));
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 148);
        if (c.endResult >= 0) {
            rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x3D).u8(static_cast<uint8_t>(c.endResult))));
            rig.steps(1);
        } else {
            ASSERT_TRUE(rig.game.closeTrade());
        }
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
        rig.frame();
        EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0) << "the box outlived its trade";
        rig.press(kItemBoxOkX, kItemBoxButtonY);
        rig.steps(1);
        EXPECT_EQ(rig.framesWithHead(0x3C), (std::vector<Frame>{{0xC1, 0x04, 0x3C, 0x01}, {0xC1, 0x04, 0x3C, 0x00}}))
            << "only the two presses before the end";
    }
}

// The shop asks before selling a +7 sword, and again before a +7 shield.
// Answered while the shop is open, yes sells the sword, and the shield's
// box comes next. However the shop goes (the player's Esc, the server's
// close, the server opening another window: the chaos machine), both boxes
// go with it, the one shown and the one waiting, and a press where their
// OK stood sells nothing.
TEST(ModalBoxAnswers, TheSaleQuestionBelongsToItsShop) {
    struct Case {
        const char* name;
        std::vector<Frame> shopEnd;  // the server's frames, {{}}: Esc, none: the shop stays
        std::vector<Frame> sales;
    };
    const Case cases[] = {
        {"answered at the shop", {}, {{0xC1, 0x04, 0x33, 20}}},
        {"answered after Esc closed the shop", {{}}, {}},
        {"answered after the server closed the shop", {ovira::test::c1Frame(Bytes().u8(0x82))}, {}},
        {"answered at the chaos machine",
         {ovira::test::c1Frame(Bytes().u8(0x30).u8(0x03).zeros(6))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRig rig;
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x30).u8(0x00)));  // a shop NPC's window
        rig.steps(1);
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
        rig.session.world.inventory[20] = ovira::test::makeItem(0, 7);
        rig.session.world.inventory[21] = ovira::test::makeItem(6, 7);
        ASSERT_EQ(rig.game.sellItem(20), 2);
        ASSERT_EQ(rig.game.sellItem(21), 2);
        ovira::client::ItemIdEntry sword;
        sword.code = 0;
        sword.modelPath = "Item/Lamina.bmd";
        rig.catalog.itemIds[0] = sword;
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152);
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.waiting.size(), 1u);
        // The box shows the sword it asks about (the shop's inventory, from
        // x 450 on, shows it in the bag too).
        std::vector<ovira::test::Thumbnail> shown = ovira::test::thumbnails(rig.list);
        std::erase_if(shown, [](const ovira::test::Thumbnail& t) { return t.quad.x0 >= 450.0f; });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].modelPath, "Item/Lamina.bmd");
        EXPECT_EQ(shown[0].level, 7);
        if (c.shopEnd.empty()) {
            EXPECT_TRUE(rig.press(kItemBoxOkX, kItemBoxButtonY));
            EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152) << "the shield's box";
            EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty());
        } else {
            if (c.shopEnd.front().empty()) {
                rig.ui.keyPress(ovira::client::UiKey::Escape);  // the shop, the lowest window, closes
            } else {
                for (const Frame& f : c.shopEnd) rig.serverSends(f);
                rig.steps(1);
            }
            ASSERT_NE(rig.session.world.windowKind, ovira::kWindowShop);
            rig.frame();
            EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0) << "a sale box outlived its shop";
            EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty()) << "a sale box outlived its shop";
            rig.press(kItemBoxOkX, kItemBoxButtonY);
        }
        rig.steps(1);
        EXPECT_EQ(rig.framesWithHead(0x33), c.sales);
    }
}

// The chaos machine's window as the server opens it, its first program
// chosen on the program box and three bless jewels in its box (bundle mix
// 15); then the mix button pressed.
void mixAtTheMachine(BoxRig& rig) {
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x30).u8(0x03).zeros(6)));
    rig.steps(1);
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowChaos);
    rig.frame();
    rig.press(320, 197);
    rig.release();
    ASSERT_FALSE(rig.game.worldLife.chaosProgramPending);
    for (int32_t slot : {0, 1, 2}) rig.session.world.chaosBox[slot] = ovira::test::makeItem(461);
    rig.session.world.money = 1'000'000;
    rig.frame();
    EXPECT_TRUE(rig.press(357, 316));
    rig.release();
    rig.frame();
}

// Two sale questions open at the shop when the hero talks to the chaos
// machine: neither box stays, so the box the mix button brings up is the
// mix's own question, and only its answer mixes (OK) or does not (Cancel).
TEST(ModalBoxAnswers, AtTheMachineAfterTheShopOnlyTheMixQuestionAnswersTheMix) {
    struct Case {
        const char* name;
        int button;
        std::vector<Frame> mixes;
    };
    for (const Case& c : {Case{"OK", kItemBoxOkX, {{0xC1, 0x04, 0x86, 15}}}, Case{"Cancel", kItemBoxCancelX, {}}}) {
        SCOPED_TRACE(c.name);
        BoxRig rig;
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x30).u8(0x00)));  // a shop NPC's window
        rig.steps(1);
        rig.session.world.inventory[20] = ovira::test::makeItem(0, 7);
        rig.session.world.inventory[21] = ovira::test::makeItem(6, 7);
        ASSERT_EQ(rig.game.sellItem(20), 2);
        ASSERT_EQ(rig.game.sellItem(21), 2);
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152);
        mixAtTheMachine(rig);
        const ovira::client::ModalBoxQueue& boxes = rig.ui.worldLife.modalBoxes;
        ASSERT_EQ(boxes.currentId, 152);
        ASSERT_EQ(boxes.currentLines.size(), 2u) << "the box shown is a sale's";
        EXPECT_EQ(boxes.currentLines[1], "Deseja lavar o item?");
        EXPECT_TRUE(boxes.waiting.empty());
        rig.steps(1);
        EXPECT_TRUE(rig.framesWithHead(0x86).empty()) << "mixed before the question was answered";
        EXPECT_TRUE(rig.press(c.button, kItemBoxButtonY));
        rig.release();
        rig.steps(1);
        rig.frame();
        EXPECT_EQ(boxes.currentId, 0);
        EXPECT_EQ(rig.framesWithHead(0x86), c.mixes);
        EXPECT_TRUE(rig.framesWithHead(0x33).empty()) << "nothing sold";
    }
}

// The mix question goes with the machine's window: closed by the server
// under it, the box goes too, and a press where its OK stood mixes nothing.
TEST(ModalBoxAnswers, TheMixQuestionGoesWithTheMachine) {
    BoxRig rig;
    mixAtTheMachine(rig);
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 152);
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x82)));
    rig.steps(1);
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
    rig.frame();
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0) << "the mix box outlived its machine";
    rig.press(kItemBoxOkX, kItemBoxButtonY);
    rig.steps(1);
    EXPECT_TRUE(rig.framesWithHead(0x86).empty());
}

// The quest box: the NPC's text and its numbered answers; a press on an
// answer leads to the dialogue its row names, a link of -1 ends it.
TEST(ModalBoxAnswers, QuestDialogueFollowsItsAnswers) {
    BoxRig rig;
    rig.game.dialogs.resize(9);
    ovira::data::DialogEntry& first = rig.game.dialogs[7];
    first.text = "Bem-vindo ao vale.";
    first.answerCount = 2;
    first.answers[0] = "Quem mora aqui?";
    first.answers[1] = "Adeus";
    first.next[0] = 8;
    first.next[1] = -1;
    rig.game.dialogs[8].text = "O ferreiro e a curandeira.";
    rig.game.dialogs[8].next[0] = -1;
    // The server's event box 5 opens the dialogue of row 7.
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0xF3).u8(0x40).u8(5).u8(7).u8(0)));
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 141);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentAnswers,
              (std::vector<std::string>{"1) Quem mora aqui?", "2) Adeus"}));
    // Two lines of text and answers: the answers start at y 139 - 9 x 3 + 18.
    const int firstAnswerY = 139 - 9 * 3 + 18 + 9;
    EXPECT_TRUE(rig.press(320, firstAnswerY));
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 141);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentValue, 8);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentLines, (std::vector<std::string>{"O ferreiro e a curandeira."}));
    // Without answers the box offers the closing line; its link ends it.
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentAnswers.size(), 1u);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentAnswers[0], "1) Conversa encerrada");
    EXPECT_TRUE(rig.press(320, 139 - 9 * 2 + 18 + 9));
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
}

// A trade request shows at once over a party invitation; the invitation
// waits behind it and is answered in its turn.
TEST(ModalBoxAnswers, ATradeRequestLeavesTheBoxItCoversToBeAnswered) {
    BoxRig rig;
    rig.invitedBy(0x0105);
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 119);
    rig.server.last().sendEnciphered(ovira::test::c1Frame(Bytes().u8(0x36).fixed("Rival", 10).u8(0)));
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 120);
    EXPECT_TRUE(rig.press(kQuestionCancelX, kQuestionButtonY));
    EXPECT_EQ(rig.framesWithHead(0x37), (std::vector<Frame>{{0xC1, 0x04, 0x37, 0x00}}));
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 119);
    EXPECT_TRUE(rig.press(kQuestionOkX, kQuestionButtonY));
    EXPECT_EQ(rig.partyAnswers(), (std::vector<Frame>{{1, 0x01, 0x05}}));
}

// A guild war declared while the ticket question is shown gets its no at
// once; the ticket question stays.
TEST(ModalBoxAnswers, AWarDeclaredUnderTheTicketQuestionIsRefusedAtOnce) {
    BoxRig rig;
    rig.game.queueBox({154, {"Usar o bilhete?"}, -1});
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 154);
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x61).fixed("Lobos", 8).u8(0)));
    rig.steps(1);
    rig.frame();
    EXPECT_EQ(rig.framesWithHead(0x61), (std::vector<Frame>{{0xC1, 0x04, 0x61, 0x00}}));
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 154);
    EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty());
}

}  // namespace
