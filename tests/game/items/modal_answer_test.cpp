// Every confirmation box kind from 118 to 163 answered through the game,
// against the scripted server: the frame each answer sends and the values
// it takes and clears; and the duel request box's regions.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/items/item_use.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::Game;
using test::GameRig;

using Frame = std::vector<uint8_t>;

Frame named(Frame head, const std::string& name, size_t size) {
    Frame out = std::move(head);
    for (size_t i = 0; i < size; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    return out;
}

struct AnswerRow {
    int32_t kind;
    bool yes;
    int32_t value;
    std::function<void(Game&)> setup;
    std::vector<Frame> sent;
    std::function<bool(const Game&)> after;  // the state the answer leaves
    std::string name = {};                   // the box's own name
};

// A question about the item put in that bag slot, numbered 41.
void ask(Game& g, int32_t box, int32_t slot, const Item& item) {
    g.session.world.inventory[slot] = item;
    g.worldLife.lastItemQuestion = 40;
    EXPECT_EQ(g.askAboutItem(box, slot), 41);
}

bool noQuestion(const Game& g) { return g.worldLife.itemQuestions.empty(); }

// The split server's window asks its question as a player does it: the
// agreement box ticked, then the move button. Its box is numbered 41.
void askSplitMove(Game& g) {
    g.session.world.windowKind = kWindowSplit;
    g.worldLife.lastItemQuestion = 40;
    g.splitWindowClick(480, 245);
    g.splitWindowClick(500, 330);
    EXPECT_EQ(g.worldLife.itemConfirmStep, client::kConfirmSplitMove);
    ASSERT_FALSE(g.worldLife.popupQueue.empty());
    EXPECT_EQ(g.worldLife.popupQueue.back().value, 41);
    g.worldLife.popupQueue.clear();  // the interface took the box
}

TEST(ModalAnswer, EveryBoxKindFrom118To163) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    const auto none = [](Game&) {};
    const auto any = [](const Game&) { return true; };
    const Frame removeAna = [] {
        Frame f = named({0xC1, 0x17, 0x53}, "Ana", 10);
        f.resize(0x17, 0);
        return f;
    }();
    std::vector<AnswerRow> rows = {
        {118, true, -1, [](Game& g) {
             g.worldLife.guildOfferSender = 0x0506;
             g.worldLife.invitation.kind = 118;
         }, {{0xC1, 0x06, 0x51, 1, 0x05, 0x06}},
         [](const Game& g) { return g.worldLife.invitation.kind == 0; }},
        {119, true, 0x1234, none, {{0xC1, 0x06, 0x41, 1, 0x12, 0x34}}, any},
        {120, false, -1, [](Game& g) { g.worldLife.invitation.kind = 120; }, {{0xC1, 0x04, 0x37, 0}},
         [](const Game& g) { return g.worldLife.invitation.kind == 0; }},
        {125, true, -1, [](Game& g) { g.worldLife.guild.members = {{"Ana", 1, 255, 0}}; }, {removeAna}, any, "Ana"},
        {127, false, -1, none, {{0xC1, 0x04, 0x61, 0}}, any},
        {143, true, -1, none, {}, [](const Game& g) { return g.worldLife.keypadMode == 6; }},
        {144, true, -1, [](Game& g) { g.worldLife.keypadMode = 0; }, {}, [](const Game& g) { return g.worldLife.keypadMode == 0; }},
        {148, false, -1, none, {}, any},
        {150, false, 41, [](Game& g) { ask(g, 150, 20, test::makeItem(client::kStatFruit)); }, {}, noQuestion},
        {152, true, 41,
         [](Game& g) {
             g.session.world.windowKind = kWindowShop;
             ask(g, 152, 13, test::makeItem(0, 9));
         },
         {{0xC1, 0x04, 0x33, 0x0D}}, noQuestion},
        // The shop has closed since the question: a late yes sells nothing.
        {152, true, 41,
         [](Game& g) {
             g.session.world.windowKind = kWindowNone;
             ask(g, 152, 13, test::makeItem(0, 9));
         },
         {}, noQuestion},
        {152, false, 41, askSplitMove,
         {},
         [](const Game& g) {
             return !g.worldLife.splitAgreed && g.worldLife.itemConfirmStep == 0 && g.worldLife.keypadMode == 0;
         }},
        {152, true, 41, askSplitMove, {},
         [](const Game& g) { return g.worldLife.keypadMode == 6 && g.worldLife.itemConfirmStep == 0; }},
        // A box of the same kind asked for something else (a sale's, left
        // from a shop) answers not the move: no private ID is asked, and the
        // move's own box still waits.
        {152, true, 42,
         [](Game& g) {
             g.closeVaultKeypad();
             g.worldLife.splitAgreed = false;
             askSplitMove(g);
             g.session.world.inventory[13] = test::makeItem(0, 9);
             EXPECT_EQ(g.askAboutItem(152, 13), 42);
         },
         {},
         [](const Game& g) {
             return g.worldLife.keypadMode == 0 && g.worldLife.itemConfirmStep == client::kConfirmSplitMove;
         }},
        // The split window went under its question (closed by the server,
        // or by another window): a late yes asks for no private ID.
        {152, true, 41,
         [](Game& g) {
             g.closeVaultKeypad();
             g.worldLife.splitAgreed = false;
             askSplitMove(g);
             g.closeSplitWindow();
         },
         {}, [](const Game& g) { return g.worldLife.keypadMode == 0 && g.worldLife.itemConfirmStep == 0; }},
        {152, true, 41,
         [](Game& g) {
             g.worldLife.splitAgreed = false;
             askSplitMove(g);
             g.closeVaultKeypad();
             g.session.world.windowKind = kWindowNone;
         },
         {}, [](const Game& g) { return g.worldLife.keypadMode == 0 && g.worldLife.itemConfirmStep == 0; }},
        {153, true, -1, none, {}, any},
        {154, true, 41, [](Game& g) { ask(g, 154, 26, test::makeItem(445, 3)); }, {{0xC1, 0x06, 0xAF, 0x01, 3, 26}},
         noQuestion},
        // Nothing chosen and checked in the jewel mixer: the request would
        // ask for no item (FF FF), so nothing goes out.
        {163, true, -1, none, {}, [](const Game& g) { return g.mapLife.jewelState != client::kJewelSent; }},
    };
    // Every other kind of the range does nothing at all.
    std::set<int32_t> handled;
    for (const AnswerRow& r : rows) handled.insert(r.kind);
    for (int32_t kind = 118; kind <= 163; ++kind)
        if (!handled.count(kind))
            for (bool yes : {true, false}) rows.push_back({kind, yes, -1, none, {}, any});

    for (const AnswerRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "box " << r.kind << (r.yes ? " yes" : " no"));
        r.setup(rig.game);
        const size_t before = rig.server.last().frameBytes().size();
        const size_t popups = rig.game.worldLife.popupQueue.size();
        rig.game.modalAnswer(r.kind, r.yes, r.value, r.name);
        const std::vector<Frame> all = rig.server.last().frameBytes();
        EXPECT_EQ(std::vector<Frame>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), r.sent);
        EXPECT_EQ(rig.game.worldLife.popupQueue.size(), popups);
        EXPECT_TRUE(r.after(rig.game));
    }
}

TEST(ModalAnswer, DuelBoxRegions) {
    struct Case {
        int32_t x, y, hit;
    };
    const Case cases[] = {{300, 260, 2}, {320, 260, 1}, {340, 260, 3}, {212, 200, 0}, {213, 200, 1},
                          {426, 200, 0}, {300, 109, 0}, {300, 280, 0}, {300, 249, 1}, {300, 271, 1},
                          {236, 260, 1}, {237, 260, 2}, {307, 260, 1}, {401, 260, 3}, {402, 260, 1}};
    for (const Case& c : cases) EXPECT_EQ(client::duelBoxHit(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(ModalAnswer, DuelButtonsIncludeTheirEdges) {
    struct Case {
        float x, y;
        bool ok, cancel;
    };
    const Case cases[] = {{237.0f, 250.0f, true, false},  {306.0f, 270.0f, true, false},
                          {306.5f, 260.0f, false, false}, {236.9f, 260.0f, false, false},
                          {300.0f, 249.5f, false, false}, {300.0f, 270.5f, false, false},
                          {332.0f, 250.0f, false, true},  {401.0f, 270.0f, false, true},
                          {401.5f, 260.0f, false, false}, {331.0f, 260.0f, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(client::overDuelOk(c.x, c.y), c.ok) << c.x << "," << c.y;
        EXPECT_EQ(client::overDuelCancel(c.x, c.y), c.cancel) << c.x << "," << c.y;
    }
}

TEST(ModalAnswer, DuelBoxClickAnswersThePendingDuel) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    WorldState& w = rig.session.world;
    w.duelChallenge = DuelChallenge{0x0102, "Rival"};
    EXPECT_EQ(rig.game.duelBoxClick(320, 260), 1);
    EXPECT_TRUE(rig.framesWithHead(0xAC).empty());
    EXPECT_EQ(rig.game.duelBoxClick(300, 260), 2);
    const std::vector<Frame> answers = rig.framesWithHead(0xAC);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][3], 1);
    EXPECT_FALSE(w.duelChallenge);
}

}  // namespace
}  // namespace ovira
