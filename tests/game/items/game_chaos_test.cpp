// The chaos machine and the jewel mixer through the game against the
// scripted server: refusals, the question boxes and their requests, item
// moves, closing, recipes on a later server and the jewel mixer's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/items/chaos_files.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

struct ChaosRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    ChaosRig() {
        EXPECT_TRUE(rig.enterWorld());
        world.windowKind = kWindowChaos;
        world.chaosState = 0;
    }

    // The value of the last question box 152 the game asked for: the box
    // the player answers.
    int32_t lastBox() const {
        for (auto it = game.worldLife.popupQueue.rbegin(); it != game.worldLife.popupQueue.rend(); ++it)
            if (it->kind == 152) return it->value;
        return -1;
    }

    // Frames of this head the server received, with their encipher flag.
    std::vector<test::ClientFrame> sent(int head) {
        std::vector<test::ClientFrame> out;
        for (const test::ClientFrame& f : rig.server.last().frames())
            if (f.head() == head) out.push_back(f);
        return out;
    }
};

TEST(GameChaos, CombineRefusesShortZenAndAnEmptyBox) {
    ChaosRig r;
    // An empty box costs nothing, and nothing is not less than nothing.
    r.world.money = 0;
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Zen insuficiente para lavar");
    r.world.money = 1;
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Faltam itens");

    // Three Bless jewels make a bundle for 100,000 zen: exactly that is too little.
    for (int32_t slot : {0, 1, 2}) r.world.chaosBox[slot] = makeItem(461);
    const client::Game::ChaosView view = r.game.chaosView();
    EXPECT_EQ(view.kind, 15);
    EXPECT_EQ(view.zen, 100'000);
    EXPECT_EQ(view.rate, 100);
    r.world.money = 100'000;
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Zen insuficiente para lavar");
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
}

TEST(GameChaos, YesToTheQuestionSendsTheMixOnce) {
    ChaosRig r;
    for (int32_t slot : {0, 1, 2}) r.world.chaosBox[slot] = makeItem(461);
    r.world.money = 100'001;
    EXPECT_EQ(r.game.chaosCombine(false), 0);
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    ASSERT_EQ(r.game.chaosCombine(true), 2);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0].kind, 152);
    ASSERT_EQ(r.game.worldLife.popupQueue[0].lines.size(), 2u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0].lines[1], "Deseja lavar o item?");
    EXPECT_EQ(r.game.worldLife.pendingMixKind, 15);
    ASSERT_FALSE(r.game.soundEvents.empty());
    EXPECT_EQ(r.game.soundEvents.back().path, "Sound/iButtonClick.wav");

    const int32_t asked = r.lastBox();
    r.game.modalAnswer(152, true, asked);
    r.rig.steps(2);
    const std::vector<test::ClientFrame> mixes = r.sent(0x86);
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0].bytes, (Frame{0xC1, 0x04, 0x86, 15}));
    EXPECT_TRUE(mixes[0].enciphered);
    EXPECT_EQ(r.world.chaosState, 1);
    EXPECT_EQ(r.game.worldLife.pendingMixKind, -1);
    EXPECT_EQ(r.game.worldLife.itemConfirmStep, 0);
    // While the mix runs nothing more starts.
    EXPECT_EQ(r.game.chaosCombine(true), 0);
    r.game.modalAnswer(152, true, asked);
    EXPECT_EQ(r.sent(0x86).size(), 1u);
}

TEST(GameChaos, NoToTheQuestionSendsNothing) {
    ChaosRig r;
    r.world.chaosBox[0] = makeItem(462);
    r.world.money = 1'000'000;
    ASSERT_EQ(r.game.chaosCombine(true), 2);
    const int32_t asked = r.lastBox();
    r.world.inventory[20] = makeItem(0, 9);
    r.game.askAboutItem(152, 20);  // a sale question is not touched
    r.game.modalAnswer(152, false, asked);
    r.rig.steps(2);
    EXPECT_TRUE(r.sent(0x86).empty());
    EXPECT_TRUE(r.sent(0x33).empty());
    EXPECT_EQ(r.game.worldLife.pendingMixKind, -1);
    EXPECT_EQ(r.world.chaosState, 0);
}

// A sale box left over from a shop shares the mix question's box kind: its
// answer, yes or no, neither mixes nor ends the mix question, which only
// its own box answers.
TEST(GameChaos, OnlyTheMixQuestionsOwnBoxAnswersIt) {
    for (const bool saleYes : {true, false}) {
        SCOPED_TRACE(saleYes ? "the sale box's yes" : "the sale box's no");
        ChaosRig r;
        r.world.inventory[20] = makeItem(0, 9);
        const int32_t sale = r.game.askAboutItem(152, 20);
        for (int32_t slot : {0, 1, 2}) r.world.chaosBox[slot] = makeItem(461);
        r.world.money = 1'000'000;
        ASSERT_EQ(r.game.chaosCombine(true), 2);
        const int32_t mix = r.lastBox();
        ASSERT_NE(mix, sale);
        r.game.modalAnswer(152, saleYes, sale);
        r.rig.steps(2);
        EXPECT_TRUE(r.sent(0x86).empty()) << "the sale's box mixed";
        EXPECT_TRUE(r.sent(0x33).empty()) << "no shop stands to sell to";
        r.game.modalAnswer(152, true, mix);
        r.rig.steps(2);
        EXPECT_EQ(r.rig.framesWithHead(0x86), std::vector<Frame>{(Frame{0xC1, 0x04, 0x86, 15})});
    }
}

TEST(GameChaos, ResultsNeedRoomInTheBag) {
    ChaosRig r;
    // Second wings: a first-level wing, the feather and a mixing gem.
    r.world.chaosBox[0] = makeItem(385);
    r.world.chaosBox[1] = makeItem(430);
    r.world.chaosBox[2] = makeItem(399);
    r.world.money = 6'000'000;
    // Column 3 full: no 5 x 4 place anywhere.
    for (int32_t y = 0; y < 8; ++y) r.world.inventory[12 + 3 + 8 * y] = makeItem(5);
    EXPECT_EQ(r.game.chaosView().kind, 7);
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Só lave depois de liberar espaço no inventário.");
    EXPECT_EQ(r.game.soundEvents.back().path, "Sound/iButtonClick.wav");
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    r.world.inventory.erase(12 + 3 + 8 * 7);
    r.world.inventory.erase(12 + 3 + 8 * 6);
    r.world.inventory.erase(12 + 3 + 8 * 5);
    r.world.inventory.erase(12 + 3 + 8 * 4);
    EXPECT_EQ(r.game.chaosCombine(false), 0);
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
}

TEST(GameChaos, RefusedKindsTellWhy) {
    ChaosRig r;
    r.world.money = 10'000'000;
    r.world.chaosBox[0] = makeItem(465, 2);
    r.world.chaosBox[1] = makeItem(466, 3);
    r.world.chaosBox[2] = makeItem(399);
    // Levels differ: no zen is asked, so the zen test passes.
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Os níveis dos itens devem ser idênticos para combinar.");

    // The cape at hero level 9.
    r.world.level = 9;
    r.world.chaosBox.clear();
    r.world.chaosBox[0] = makeItem(384);
    r.world.chaosBox[1] = makeItem(430, 1);
    r.world.chaosBox[2] = makeItem(399);
    EXPECT_EQ(r.game.chaosView().kind, -24);
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Só quem tem nível 10 ou superior pode criar a Cape of Lord");
}

TEST(GameChaos, TheProgramChoiceHoldsTheMachine) {
    ChaosRig r;
    r.world.windowKind = kWindowNone;
    r.rig.serverSends({0xC1, 0x04, 0x30, 0x03});
    r.rig.steps(3);
    ASSERT_EQ(r.world.windowKind, kWindowChaos);
    EXPECT_TRUE(r.game.worldLife.chaosProgramPending);
    r.world.chaosBox[0] = makeItem(461);
    r.world.money = 1'000'000;
    EXPECT_EQ(r.game.chaosCombine(true), 0);
    r.game.chaosProgram(1);
    EXPECT_FALSE(r.game.worldLife.chaosProgramPending);
    // Program 1 offers only chaos weapons.
    EXPECT_EQ(r.game.chaosView().kind, 0);
    EXPECT_EQ(r.game.chaosCombine(true), 1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Faltam itens");
    r.game.chaosProgram(0);
    EXPECT_EQ(r.game.chaosView().kind, 15);
}

TEST(GameChaos, DropsAndTakes) {
    ChaosRig r;
    r.world.chaosBox[10] = makeItem(461);
    // Onto the cell it already occupies: nothing to send.
    EXPECT_FALSE(r.game.chaosDrop(3, 10, makeItem(461), 2, 1));
    EXPECT_FALSE(r.game.chaosDrop(0, 20, makeItem(462), 2, 1));  // occupied
    EXPECT_FALSE(r.game.chaosDrop(0, 20, makeItem(462), 8, 0));  // outside
    ASSERT_TRUE(r.game.chaosDrop(0, 20, makeItem(462), 3, 1));
    std::vector<Frame> moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0][3], 0);
    EXPECT_EQ(moves[0][4], 20);
    EXPECT_EQ(moves[0][10], 3);
    EXPECT_EQ(moves[0][11], 11);
    // A move waits for its answer.
    EXPECT_FALSE(r.game.chaosDrop(0, 21, makeItem(462), 4, 1));
    EXPECT_FALSE(r.game.chaosTake(10, makeItem(461), 30));
    r.world.pendingMoveSlot = -1;
    // A running mix or a closed machine takes nothing in; taking out still works.
    r.world.chaosState = 1;
    EXPECT_FALSE(r.game.chaosDrop(0, 21, makeItem(462), 4, 1));
    EXPECT_FALSE(r.game.chaosOpen());
    ASSERT_TRUE(r.game.chaosTake(10, makeItem(461), 30));
    moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1][3], 3);
    EXPECT_EQ(moves[1][4], 10);
    EXPECT_EQ(moves[1][10], 0);
    EXPECT_EQ(moves[1][11], 30);
    r.world.pendingMoveSlot = -1;
    r.world.chaosState = 0;
    r.world.windowKind = kWindowVault;
    EXPECT_FALSE(r.game.chaosDrop(0, 21, makeItem(462), 4, 1));
}

TEST(GameChaos, ClosingNeedsAnEmptyBoxAndCursor) {
    ChaosRig r;
    r.world.chaosBox[4] = makeItem(461);
    EXPECT_FALSE(r.game.closeChaos(false));
    EXPECT_EQ(r.rig.takeSystemLog(), "Mova seus itens para a mochila antes de desligar a lavadora.");
    EXPECT_EQ(r.world.windowKind, kWindowChaos);
    r.world.chaosBox.clear();
    EXPECT_FALSE(r.game.closeChaos(true));
    EXPECT_EQ(r.rig.takeSystemLog(), "Mova seus itens para a mochila antes de desligar a lavadora.");
    r.world.chaosBox[4] = Item{};  // an empty record is no item
    r.game.worldLife.chaosProgramPending = true;
    r.world.npcList.push_back({1, makeItem(5)});
    EXPECT_TRUE(r.game.closeChaos(false));
    r.rig.steps(2);
    EXPECT_EQ(r.rig.framesWithHead(0x87), std::vector<Frame>{(Frame{0xC1, 0x03, 0x87})});
    EXPECT_EQ(r.world.windowKind, kWindowNone);
    EXPECT_TRUE(r.world.chaosBox.empty());
    EXPECT_TRUE(r.world.npcList.empty());
    EXPECT_FALSE(r.game.worldLife.chaosProgramPending);
}

TEST(GameChaos, ClosingOtherServiceWindows) {
    ChaosRig r;
    // The vault: its own close, and the keypad and the waiting move forgotten.
    r.world.windowKind = kWindowVault;
    r.game.worldLife.pendingVault.kind = 1;
    r.game.worldLife.keypadMode = 3;
    EXPECT_TRUE(r.game.closeChaos(false));
    EXPECT_EQ(r.game.worldLife.pendingVault.kind, 0);
    EXPECT_EQ(r.game.worldLife.keypadMode, 0);
    // The veteran exchange with its flag closes like the chaos machine.
    r.world.windowKind = kWindowVeteran;
    r.world.windowOption = 1;
    EXPECT_TRUE(r.game.closeChaos(false));
    r.world.windowKind = kWindowShop;
    EXPECT_TRUE(r.game.closeChaos(false));
    r.rig.steps(2);
    EXPECT_EQ(r.rig.framesWithHead(0x82), std::vector<Frame>{(Frame{0xC1, 0x03, 0x82})});
    EXPECT_EQ(r.rig.framesWithHead(0x87).size(), 1u);
    EXPECT_EQ(r.rig.framesWithHead(0x31).size(), 1u);
    // A vault move still waiting keeps the vault open.
    r.world.windowKind = kWindowVault;
    r.world.pendingMoveSlot = 3;
    EXPECT_FALSE(r.game.closeChaos(false));
    EXPECT_EQ(r.world.windowKind, kWindowVault);
}

TEST(GameChaos, LaterServerRecipesAndProtectionJewels) {
    ChaosRig r;
    r.world.itemLevelCap = 20;
    ASSERT_TRUE(r.game.laterEditionServer());
    std::string error;
    ASSERT_TRUE(chaos::parseRecipes(r.game.chaosRecipes,
                                    "0\n5 -1 80 1000 20 0 \"Pedra nova\"\nend\n"
                                    "1\n5 1 7 7 0 0 0 0 1 1 \"x\"\n5 2 4791 4791 0 0 0 0 0 2 \"p\"\nend\n"
                                    "2\n5 3200 0 1 0 \"r\"\nend\n",
                                    &error))
        << error;
    // Two protection jewels alone: left out, and nothing to mix.
    r.world.chaosBox[0] = makeItem(4791);
    r.world.chaosBox[1] = makeItem(4791);
    client::Game::ChaosView view = r.game.chaosView();
    EXPECT_EQ(view.protectionCount, 2);
    EXPECT_EQ(view.kind, 0);
    EXPECT_EQ(view.recipe, -1);
    // With the recipe's item the jewels count as recipe materials.
    r.world.chaosBox[2] = makeItem(7);
    view = r.game.chaosView();
    EXPECT_EQ(view.recipe, 0);
    EXPECT_EQ(view.kind, 64);
    EXPECT_EQ(view.rate, 80);
    EXPECT_EQ(view.zen, 80 * 20 + 1000);
    EXPECT_EQ(r.game.chaosTitle(view), "Pedra nova");
    std::string title;
    EXPECT_TRUE(r.game.chaosMixTitle(view, title));
    EXPECT_EQ(title, "Pedra nova");
    // On an older server the book is not read.
    r.world.itemLevelCap = 15;
    EXPECT_EQ(r.game.chaosView().recipe, -1);
    view.recipe = -1;
    view.kind = 3;
    title = "antes";
    EXPECT_FALSE(r.game.chaosMixTitle(view, title));
    EXPECT_EQ(title, "antes");
}

// The protection jewel goes with any mix: beside the materials of a recipe
// that does not name it, the recipe still matches (its name, rate and zen),
// the mix asks its question instead of "Faltam itens", and its yes sends the
// recipe's mix. One jewel or two, and none.
TEST(GameChaos, TheProtectionJewelBesideARecipesMaterialsKeepsTheRecipe) {
    for (const int jewels : {0, 1, 2}) {
        SCOPED_TRACE(jewels);
        ChaosRig r;
        r.world.itemLevelCap = 20;
        r.world.money = 10'000'000;
        std::string error;
        ASSERT_TRUE(chaos::parseRecipes(r.game.chaosRecipes,
                                        "0\n5 -1 60 5000 10 0 \"Pedra clara\"\nend\n"
                                        "1\n5 1 7 7 0 0 0 0 2 2 \"x\"\nend\n"
                                        "2\n5 3200 0 1 0 \"r\"\nend\n",
                                        &error))
            << error;
        r.world.chaosBox[0] = makeItem(7);
        r.world.chaosBox[1] = makeItem(7);
        for (int j = 0; j < jewels; ++j) r.world.chaosBox[10 + j] = makeItem(4791);
        const client::Game::ChaosView view = r.game.chaosView();
        EXPECT_EQ(view.protectionCount, jewels);
        EXPECT_EQ(view.recipe, 0);
        EXPECT_EQ(view.kind, 64);
        EXPECT_EQ(view.rate, 60);
        EXPECT_EQ(view.zen, 60 * 10 + 5000);
        r.rig.takeSystemLog();
        EXPECT_EQ(r.game.chaosCombine(true), 2);
        EXPECT_EQ(r.rig.takeSystemLog(), "");
        r.game.modalAnswer(152, true, r.lastBox());
        EXPECT_EQ(r.rig.framesWithHead(0x86), std::vector<Frame>{(Frame{0xC1, 0x04, 0x86, 64})});
    }
}

// ---- jewel mixer

struct JewelRig : ChaosRig {
    JewelRig() {
        world.windowKind = kWindowNone;
        rig.serverSends({0xC1, 0x04, 0x30, 0x09});
        rig.steps(3);
    }
};

TEST(GameJewel, TheMixerOpensOnItsNpcWindow) {
    JewelRig r;
    EXPECT_EQ(r.game.mapLife.jewelState, 161);
    EXPECT_EQ(r.world.jewelMixerPending, 0);
    EXPECT_EQ(r.game.jewelFreeCells(), 64);
}

TEST(GameJewel, TheDissolveCountLeavesOutTheCellsLargeItemsCover) {
    JewelRig r;
    // An armour 2 x 3 and a shield 2 x 2 cover ten cells, keyed at two.
    r.rig.catalog.itemIds[224] = {224, 8, 0, "", 2, 3, -1, -1};
    r.rig.catalog.itemIds[200] = {200, 6, 8, "", 2, 2, -1, -1};
    r.world.inventory[12] = makeItem(224);
    r.world.inventory[14] = makeItem(200);
    EXPECT_EQ(r.game.jewelFreeCells(), 64 - 10);
}

TEST(GameJewel, CombiningThirtyWithTwentyNineRefusesAndStepsBack) {
    JewelRig r;
    for (int32_t i = 0; i < 29; ++i) r.world.inventory[12 + i] = makeItem(462);
    r.game.jewelPickMode(0);
    EXPECT_EQ(r.game.mapLife.jewelState, 162);
    r.game.jewelPack(3);  // no kind yet
    EXPECT_TRUE(r.rig.takeSystemLog().empty());
    r.game.jewelPickItem(1);
    r.game.jewelPack(3);
    EXPECT_EQ(r.rig.takeSystemLog(), "Faltam itens para o sistema de mix.");
    EXPECT_EQ(r.game.mapLife.jewelState, 162);
    EXPECT_EQ(r.game.mapLife.jewelRequest.kind, -1);
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
}

TEST(GameJewel, CombineAsksThenSendsAndTheAnswerStepsBack) {
    JewelRig r;
    r.game.wrapByCharacters = [](const std::string& text, int maxLines, int width) {
        // Room for the whole question, at the boxes' width.
        EXPECT_GE(maxLines, 3);
        EXPECT_EQ(width, 38);
        return std::vector<std::string>{text.substr(0, 20), text.substr(20)};
    };
    for (int32_t i = 0; i < 25; ++i) r.world.inventory[12 + i] = makeItem(461);
    r.game.jewelPickMode(0);
    r.game.jewelPickItem(0);
    r.game.jewelPack(2);
    EXPECT_EQ(r.game.mapLife.jewelState, 0);
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    const client::PopupRequest& box = r.game.worldLife.popupQueue[0];
    EXPECT_EQ(box.kind, 163);
    EXPECT_EQ(box.value, -1);
    ASSERT_EQ(box.lines.size(), 3u);
    EXPECT_EQ(box.lines[0] + box.lines[1], "Tem certeza que deseja combinar Joia da Bênção de 20?");
    EXPECT_EQ(box.lines[2], "Custo da combinação: 1000000 zen");

    r.game.modalAnswer(163, true);
    EXPECT_EQ(r.game.mapLife.jewelState, 165);
    r.rig.steps(2);
    EXPECT_EQ(r.rig.framesWithHead(0xBC), std::vector<Frame>{(Frame{0xC1, 0x06, 0xBC, 0x00, 0x00, 0x01})});
    r.game.modalAnswer(163, true);  // built once only
    r.rig.steps(1);
    EXPECT_EQ(r.rig.framesWithHead(0xBC).size(), 1u);

    // Success: back to the combine step at once, without a line.
    r.rig.serverSends({0xC1, 0x05, 0xBC, 0x00, 0x01});
    r.rig.steps(3);
    EXPECT_EQ(r.game.mapLife.jewelState, 162);
    EXPECT_TRUE(r.rig.takeSystemLog().empty());
}

TEST(GameJewel, AnswersShowTheirLineUntilAcknowledged) {
    JewelRig r;
    r.game.mapLife.jewelState = 165;
    r.game.mapLife.jewelRequest.mode = 1;
    r.game.mapLife.jewelRequest.sent = true;
    r.rig.serverSends({0xC1, 0x05, 0xBC, 0x01, 0x08});
    r.rig.steps(3);
    EXPECT_EQ(r.game.mapLife.jewelState, 166);
    EXPECT_EQ(r.rig.takeSystemLog(), "Zen insuficiente.");
    r.game.jewelConfirm();
    EXPECT_EQ(r.game.mapLife.jewelState, 164);
    r.rig.serverSends({0xC1, 0x05, 0xBC, 0x00, 0x02});
    r.rig.steps(3);
    EXPECT_EQ(r.rig.takeSystemLog(), "Mix de joiasPara ");
    // Too short, or an unknown mode: nothing.
    r.game.mapLife.jewelState = 164;
    r.rig.serverSends({0xC1, 0x04, 0xBC, 0x00});
    r.rig.serverSends({0xC1, 0x05, 0xBC, 0x04, 0x00});
    r.rig.steps(3);
    EXPECT_EQ(r.game.mapLife.jewelState, 164);
    EXPECT_TRUE(r.rig.takeSystemLog().empty());
}

// The mixer waits on its one request ("Por favor, aguarde"). An answer code
// with words shows them until acknowledged (166); one without (combine
// codes above 5, dissolve codes above 8) still ends the wait: back to the
// page the request left from, ready to ask again.
TEST(GameJewel, AnAnswerCodeWithoutWordsEndsTheWait) {
    struct Case {
        uint8_t mode, code;
        int32_t state;
    };
    for (const Case& c : {Case{0, 5, 166}, Case{0, 6, 162}, Case{0, 0xFF, 162}, Case{1, 8, 166}, Case{1, 9, 164}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.code));
        JewelRig r;
        r.game.mapLife.jewelState = 165;
        r.game.mapLife.jewelRequest.mode = c.mode;
        r.game.mapLife.jewelRequest.sent = true;
        r.rig.serverSends({0xC1, 0x05, 0xBC, c.mode, c.code});
        r.rig.steps(3);
        EXPECT_EQ(r.game.mapLife.jewelState, c.state);
        if (c.state != 166) EXPECT_FALSE(r.game.mapLife.jewelRequest.sent);
    }
}

// The question and the request belong to the mixer the hero talks to: after
// a warp (the map's record is renewed) or another NPC's window, an answer to
// the question box still standing, or the server's answer still on its way,
// brings no page of the mixer back and sends nothing to a mixer no longer
// open. The server's words are still said.
TEST(GameJewel, AnAnswerOutlivingTheMixerOpensNoPage) {
    using Bytes = std::vector<uint8_t>;
    const Bytes warp{0xC1, 0x08, 0x1C, 0x01, 0x1E, 0x80, 0x80, 0x01};
    const Bytes shopWindow{0xC1, 0x04, 0x30, 0x00};
    struct Case {
        const char* what;
        bool sendRequest;  // the player said yes before the end
        Bytes end;
        int boxAnswer;  // 0 no, 1 yes, -1 none: the server answers instead
        Bytes answer;
    };
    const Case cases[] = {
        {"question, warp, no", false, warp, 0, {}},
        {"question, warp, yes", false, warp, 1, {}},
        {"question, shop, no", false, shopWindow, 0, {}},
        {"sent, warp, done", true, warp, -1, {0xC1, 0x05, 0xBC, 0x00, 0x01}},
        {"sent, warp, refused", true, warp, -1, {0xC1, 0x05, 0xBC, 0x00, 0x04}},
        {"sent, shop, done", true, shopWindow, -1, {0xC1, 0x05, 0xBC, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JewelRig r;
        for (int32_t i = 0; i < 10; ++i) r.world.inventory[12 + i] = makeItem(461);
        r.game.jewelPickMode(0);
        r.game.jewelPickItem(0);
        r.game.jewelPack(1);
        ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
        if (c.sendRequest) r.game.modalAnswer(163, true);
        r.rig.serverSends(c.end);
        r.rig.steps(3);
        const size_t requests = r.rig.framesWithHead(0xBC).size();
        const size_t closes = r.rig.framesWithHead(0x31).size();
        r.rig.takeSystemLog();  // the new map's greeting
        if (c.boxAnswer >= 0) r.game.modalAnswer(163, c.boxAnswer == 1);
        if (!c.answer.empty()) r.rig.serverSends(c.answer);
        r.rig.steps(3);
        EXPECT_EQ(r.game.mapLife.jewelState, 0);
        EXPECT_EQ(r.rig.framesWithHead(0xBC).size(), requests);
        EXPECT_EQ(r.rig.framesWithHead(0x31).size(), closes);
        if (c.answer.size() > 4 && c.answer[4] == 0x04) {
            EXPECT_EQ(r.rig.takeSystemLog(), "Faltam itens para o sistema de mix.");
        }
    }
}

TEST(GameJewel, DissolveListsBundlesAndAsks) {
    JewelRig r;
    r.game.jewelPickMode(1);
    EXPECT_EQ(r.game.mapLife.jewelState, 164);
    // No Soul bundle in the bag.
    r.game.jewelPickItem(1);
    EXPECT_EQ(r.rig.takeSystemLog(), "Não pode ser dissolvido.");
    EXPECT_EQ(r.game.mapLife.jewelState, 164);
    r.world.inventory[12 + 5] = makeItem(415, 2);
    r.world.inventory[12 + 1] = makeItem(415, 1);
    r.game.jewelPickItem(1);
    ASSERT_EQ(r.game.mapLife.jewelList.pairs.size(), 2u);
    r.game.jewelDissolve();  // nothing selected
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    r.game.jewelSelect(2);  // beyond the list
    EXPECT_EQ(r.game.mapLife.jewelList.selection, 0);
    r.game.jewelSelect(1);
    EXPECT_EQ(r.game.mapLife.jewelList.selection, 2);
    r.game.jewelDissolve();
    ASSERT_EQ(r.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(r.game.worldLife.popupQueue[0].lines,
              (std::vector<std::string>{"Tem certeza que deseja dissolver Joia da Alma 30?", "Custo da dissolução: 1000000 zen"}));
    // No: back to choosing, the kind forgotten.
    r.game.modalAnswer(163, false);
    EXPECT_EQ(r.game.mapLife.jewelState, 164);
    EXPECT_EQ(r.game.mapLife.jewelRequest.kind, -1);
    r.rig.steps(1);
    EXPECT_TRUE(r.rig.framesWithHead(0xBC).empty());
}

TEST(GameJewel, ClosingAndSteppingOutSendTheWindowClose) {
    JewelRig r;
    r.game.mapLife.jewelRequest.mode = 4;
    r.game.jewelStep();
    EXPECT_EQ(r.game.mapLife.jewelState, 0);
    r.game.mapLife.jewelState = 162;
    r.game.mapLife.jewelList.add(3, 1);
    r.game.jewelClose();
    EXPECT_EQ(r.game.mapLife.jewelState, 0);
    EXPECT_TRUE(r.game.mapLife.jewelList.pairs.empty());
    r.rig.steps(2);
    EXPECT_EQ(r.rig.framesWithHead(0x31).size(), 2u);
    EXPECT_STREQ(client::Game::jewelResultText(1802), "");
    EXPECT_STREQ(client::Game::jewelResultText(1817), "Faltam itens para o sistema de mix.");
}

}  // namespace
}  // namespace ovira
