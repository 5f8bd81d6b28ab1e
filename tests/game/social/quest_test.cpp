// The quest engine on synthetic quest and dialogue records: the state bits,
// pages by state and class, conditions and their refusal pages, the items
// the bag holds, the page's lines and answers, and the layout numbers; then
// the game around it against the scripted server: the server's quest talk,
// answer clicks, the accept button and the skill-master effect.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/social/quest.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"
#include "ui/modal_box.h"

namespace ovira {
namespace {

using client::quest::Context;
using client::quest::Dialog;
using client::quest::Texts;
using Frame = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// One flag per class index, 0 to 4, where 1 lets that class use the entry. A test that needs a
// restricted quest passes its own array, such as {0, 0, 0, 0, 1} for class 4 alone.
constexpr std::array<uint8_t, 5> kEveryClass{1, 1, 1, 1, 1};

// A quest of one requirement entry with the pages of stages 0..3.
data::QuestDef questWithPages(std::array<uint16_t, 4> pages, std::array<uint8_t, 5> classes = kEveryClass) {
    data::QuestDef q;
    // Without this count the entry filled in below would not be part of the quest.
    q.requirementCount = 1;
    q.requirements[0].classFlags = classes;
    // The slot in this array is not the state number: a quest not yet taken (state 3) speaks with
    // slot 0, one in progress (1) with slot 1 while items are missing and slot 2 once none are,
    // and a finished one (2) with slot 3.
    q.requirements[0].dialogue = pages;
    return q;
}

// The quest asks for `count` items of index 451 (group 14, number 3).
void asksForItems(data::QuestDef& q, uint8_t count) {
    // Kind 1 makes this an item entry; with kind 0 the quest can still show its pages but
    // questItemsReady stays false.
    q.requirements[0].kind = 1;
    // Group and number combine as 14 * 32 + 3 = 451, the item index the tests put in the
    // inventory.
    q.requirements[0].itemGroup = 14;
    q.requirements[0].itemNumber = 3;
    q.requirements[0].itemCount = count;
}

// Appends at the next free slot and raises the count with it. The initialisers used below run:
// link, earlier quest (0xFFFF for none), minimum level, maximum level (0 for none), zen, refusal
// page. Link 255 guards the tests' entry, while another number such as 7 leaves it alone.
void addCondition(data::QuestDef& q, const data::QuestCondition& c) { q.conditions[q.conditionCount++] = c; }

// The answer count comes from the answers alone. Slots of next and action beyond the given lists
// keep their defaults, so a list may be shorter than the answers but must not be longer than the
// record's arrays.
data::DialogEntry dialogEntry(const std::string& text, const Lines& answers, const std::vector<int32_t>& next,
                              const std::vector<int32_t>& action) {
    data::DialogEntry d;
    d.text = text;
    d.answerCount = static_cast<int32_t>(answers.size());
    for (size_t i = 0; i < answers.size(); ++i) d.answers[i] = answers[i];
    for (size_t i = 0; i < next.size(); ++i) d.next[i] = next[i];
    for (size_t i = 0; i < action.size(); ++i) d.action[i] = action[i];
    return d;
}

// Quest states: one state for every quest.
std::array<uint8_t, 50> allStates(int state) {
    std::array<uint8_t, 50> s{};
    // Multiplying by 0x55 (binary 01010101) copies a two-bit state into all four fields of a byte:
    // 1 gives 0x55, 2 gives 0xAA and 3 gives 0xFF. The state must be 0 to 3, or it would spill
    // into its neighbour.
    s.fill(static_cast<uint8_t>(state * 0x55));
    return s;
}

// Owns the data a Context is built from. The Context gets a pointer to current, so an evaluation
// can change the hero's quest number, and the Hero has to outlive the Context.
struct Hero {
    std::vector<data::QuestDef> quests;
    // State 3 means not yet taken, so a test that sets nothing gets the quest's offer page.
    std::array<uint8_t, 50> states = allStates(3);
    int32_t current = 0;
    std::map<int32_t, Item> inventory;

    // Built afresh for each call, so that a test can change states, inventory or level between two
    // evaluations. The one class argument fills both class fields of the Context.
    Context context(int32_t cls = 0, int64_t level = 1, int64_t zen = 0) {
        return Context{quests, states, &current, cls, cls, level, zen, inventory};
    }
};

// The lambdas hold the vector by reference, so it must outlive the returned Texts; passing a
// temporary would leave them dangling. A dialogue number outside the vector gives an empty text
// and no answers, but the answer number is not checked and must be a valid slot.
Texts texts(const std::vector<data::DialogEntry>& dialogs) {
    Texts t;
    t.text = [&dialogs](int32_t d) { return d >= 0 && size_t(d) < dialogs.size() ? dialogs[size_t(d)].text : ""; };
    t.answer = [&dialogs](int32_t d, int32_t a) {
        return d >= 0 && size_t(d) < dialogs.size() ? dialogs[size_t(d)].answers[size_t(a)] : "";
    };
    t.answerCount = [&dialogs](int32_t d) {
        return d >= 0 && size_t(d) < dialogs.size() ? dialogs[size_t(d)].answerCount : 0;
    };
    // Stands in as the single answer of a page that has none of its own.
    t.closing = "Conversa encerrada";
    // Wrapping by character count keeps the expected line breaks independent of any font.
    t.wrap = client::wrapByCharacters;
    return t;
}

// Quest q sits in byte q / 4 at bit 2 * (q % 4). Quest 5 is therefore in byte 1 from bit 2, and
// 0x08 >> 2 gives 2. Fifty bytes hold quests 0 to 199; numbers outside that range read as 0 even
// when the nearest byte is full.
TEST(QuestEngine, StateBitsFourQuestsAByte) {
    struct Case {
        size_t byte;
        uint8_t value;
        int32_t quest;
        int32_t state;
    };
    const Case cases[] = {
        {1, 0x08, 5, 2},    // quest 5: bits 2-3 of byte 1
        {1, 0x08, 4, 0},    // its neighbour in the same byte
        {1, 0xC0, 7, 3},    // the top two bits
        {0, 0x01, 0, 1},    // the lowest
        {49, 0xFF, 199, 3}, // the last quest with a state
        {49, 0xFF, 200, 0}, // none above it
        {0, 0xFF, -1, 0},
    };
    for (const Case& c : cases) {
        Hero h;
        // Clears the default state 3, so that only the byte under test can supply a state.
        h.states.fill(0);
        h.states[c.byte] = c.value;
        EXPECT_EQ(h.context().state(c.quest), c.state) << c.quest;
    }
}

TEST(QuestEngine, ALevelBelowTheMinimumGivesTheRefusalPage) {
    Hero h;
    data::QuestDef q = questWithPages({10, 11, 12, 13});
    addCondition(q, {255, 0xFFFF, 50, 0, 0, 20});
    h.quests = {q};
    Dialog d;
    // Passing -1 evaluates the hero's current quest. The result is 5 on a refusal and otherwise
    // the quest's state: level 10 is under the minimum of 50 and gives 5 with the condition's page
    // 20, level 60 gives 3 with the offer page 10.
    EXPECT_EQ(d.evaluate(-1, h.context(0, 10)), 5);
    EXPECT_EQ(d.page, 20);
    EXPECT_EQ(d.evaluate(-1, h.context(0, 60)), 3);
    EXPECT_EQ(d.page, 10);
    // A condition of another entry's group does not guard this one.
    h.quests[0].conditions[0].link = 7;
    EXPECT_TRUE(client::quest::conditionsMet(d, h.context(0, 10), true));
}

// An earlier quest counts as done only in state 2, so number 250, which has no state bits, can
// never satisfy the condition. Missing zen refuses only when the caller asks for the zen check:
// 100 against 5000 passes without it and fails with it.
TEST(QuestEngine, ConditionsOnEarlierQuestsLevelsAndZen) {
    struct Case {
        const char* what;
        data::QuestCondition condition;
        int64_t level;
        int64_t zen;
        bool checkZen;
        bool met;
    };
    const Case cases[] = {
        {"earlier quest not done", {255, 1, 0, 0, 0, 21}, 50, 0, false, false},
        {"earlier quest done", {255, 0, 0, 0, 0, 21}, 50, 0, false, true},
        {"earlier quest past 199", {255, 250, 0, 0, 0, 21}, 50, 0, false, false},
        {"above the maximum level", {255, 0xFFFF, 0, 40, 0, 22}, 50, 0, false, false},
        {"zen short, not checked", {255, 0xFFFF, 0, 0, 5000, 23}, 50, 100, false, true},
        {"zen short, checked", {255, 0xFFFF, 0, 0, 5000, 23}, 50, 100, true, false},
        {"zen enough", {255, 0xFFFF, 0, 0, 5000, 23}, 50, 5000, true, true},
    };
    for (const Case& c : cases) {
        Hero h;
        h.states = allStates(1);
        h.states[0] = 0x02;  // quest 0 done, quest 1 in progress
        data::QuestDef q = questWithPages({10, 11, 12, 13});
        addCondition(q, c.condition);
        h.quests = {q, q};
        h.current = 1;
        Dialog d;
        EXPECT_EQ(client::quest::conditionsMet(d, h.context(0, c.level, c.zen), c.checkZen), c.met) << c.what;
        if (!c.met) EXPECT_EQ(d.page, c.condition.failDialogue) << c.what;
        if (!c.met) EXPECT_EQ(d.mode, 5) << c.what;
        // The cost is recorded even when the check is skipped or fails, so the page can show what
        // the quest asks.
        if (c.condition.zen != 0) EXPECT_EQ(d.zenCost, 5000) << c.what;
    }
}

// One dialogue talks of quest after quest: each evaluation tells of its own
// quest only. A quest that asks no zen costs 0 after one that asked some;
// a quest in no state (0) shows no page an earlier talk chose.
TEST(QuestEngine, EachEvaluationTellsOfItsOwnQuestOnly) {
    struct Case {
        const char* what;
        int32_t quest;
        int state;
        int32_t page;
        int64_t zenCost;
    };
    const Case cases[] = {
        {"asks 5000 zen", 0, 3, 10, 5000},
        {"asks none", 1, 3, 40, 0},
        {"asks 5000 again", 0, 3, 10, 5000},
        {"in no state", 2, 0, 0, 0},
        {"in progress after a cost", 0, 3, 10, 5000},
        {"in progress, asks none", 1, 1, 42, 0},
    };
    Hero h;
    data::QuestDef costly = questWithPages({10, 11, 12, 13});
    addCondition(costly, {255, 0xFFFF, 0, 0, 5000, 23});
    h.quests = {costly, questWithPages({40, 41, 42, 43}), questWithPages({50, 51, 52, 53})};
    // A single Dialog serves all the cases, and their order matters: the quest without a cost
    // comes right after the costly one, where a leftover 5000 or an old page would show up.
    Dialog d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.states.fill(0);
        // Puts the state in the quest's own two bits of byte 0, which works for quests 0 to 3.
        // Quest 1 in state 1 gives 1 << 2 = 0x04.
        h.states[0] = static_cast<uint8_t>(c.state << (2 * c.quest));
        h.current = c.quest;
        // The hero holds 100 zen against a cost of 5000 and still gets the offer page: evaluating
        // a quest reports the cost without checking it.
        d.evaluate(-1, h.context(0, 50, 100));
        EXPECT_EQ(d.page, c.page);
        EXPECT_EQ(d.zenCost, c.zenCost);
    }
}

TEST(QuestEngine, AQuestForOtherClassesSpeaksWithThePreviousQuest) {
    Hero h;
    // Quest 1 names class 4 only. Class 0 has no entry there, so the talk falls back to quest 0,
    // which is done and speaks with its last page, 33.
    h.quests = {questWithPages({30, 31, 32, 33}), questWithPages({40, 41, 42, 43}, {0, 0, 0, 0, 1})};
    h.states.fill(0);
    h.states[0] = 0x02 | (3 << 2);  // quest 0 done, quest 1 not taken
    h.current = 1;
    Dialog d;
    d.evaluate(-1, h.context(0));
    EXPECT_EQ(d.page, 33);
    EXPECT_EQ(h.current, 0);  // the current quest number was lowered
    // The class the entry names gets the quest's own offer.
    h.current = 1;
    d.evaluate(-1, h.context(4));
    EXPECT_EQ(d.page, 40);
    EXPECT_EQ(h.current, 1);
}

TEST(QuestEngine, ItemsInTheBagDecideTheInProgressPage) {
    Hero h;
    data::QuestDef q = questWithPages({10, 11, 12, 13});
    asksForItems(q, 2);
    h.quests = {q};
    h.states = allStates(1);
    h.inventory[12] = test::makeItem(451);
    h.inventory[5] = test::makeItem(451);  // equipment, not the bag
    Dialog d;
    // Only the item in slot 12 counts, so one of two is missing. The last argument narrows which
    // items match: -1 accepts this one, while 1 does not, so even a single item is still missing
    // in the next check.
    EXPECT_EQ(client::quest::itemsMissing(h.context(), 451, 2, -1), 1);
    EXPECT_EQ(client::quest::itemsMissing(h.context(), 451, 1, 1), 1);
    d.evaluate(-1, h.context());
    EXPECT_EQ(d.page, 11);
    EXPECT_FALSE(client::questItemsReady(d, h.context()));
    // A second item in the bag fills the count of 2. The state is still 1, but the page moves from
    // 11 to 12.
    h.inventory[75] = test::makeItem(451);
    EXPECT_EQ(d.evaluate(-1, h.context()), 1);
    EXPECT_EQ(d.page, 12);
    EXPECT_TRUE(client::questItemsReady(d, h.context()));
    // A quest without item entries is never ready to hand in.
    h.quests[0].requirements[0].kind = 0;
    EXPECT_FALSE(client::questItemsReady(d, h.context()));
}

TEST(QuestEngine, PagesWrapTheTextAndNumberTheAnswers) {
    const std::string longAnswer = "Sim, eu trago as ervas do vale antes que a lua mude";
    const std::vector<data::DialogEntry> dialogs = {
        dialogEntry("Sem nada a dizer", {}, {}, {}),
        dialogEntry("O vale precisa de ervas frescas para curar os feridos da ponte velha.", {longAnswer, "Agora não"},
                    {}, {}),
    };
    // Kept in a local because it refers to dialogs, which is declared before it and so is
    // destroyed after it.
    const Texts t = texts(dialogs);
    Dialog d;
    d.open(0, t);
    EXPECT_EQ(d.shown, 0);
    EXPECT_EQ(d.lines, Lines{"Sem nada a dizer"});
    EXPECT_EQ(d.answers, Lines{"1) Conversa encerrada"});
    d.open(1, t);
    // The break falls after a space, which stays on the first line: that line has 37 characters,
    // and the next word would bring it to 42.
    EXPECT_EQ(d.lines, (Lines{"O vale precisa de ervas frescas para ", "curar os feridos da ponte velha."}));
    ASSERT_EQ(d.answers.size(), 2u);
    // An answer keeps only its first wrapped line, and the number in front counts towards the 38
    // characters. The 51-character answer grows to 54 with its prefix and is cut.
    EXPECT_EQ(d.answers[0], client::wrapByCharacters("1) " + longAnswer, 1, 38).front());
    EXPECT_LT(d.answers[0].size(), longAnswer.size());
    EXPECT_EQ(d.answers[1], "2) Agora não");
}

TEST(QuestEngine, AnswersAcceptEndOrRefuse) {
    Hero h;
    data::QuestDef q = questWithPages({1, 0, 0, 0});
    addCondition(q, {255, 0xFFFF, 50, 0, 0, 2});
    h.quests = {q};
    // The last list of the offer gives each answer's action: 1 accepts after the conditions, 3
    // accepts without them, 2 ends the talk and 0 just opens the page in next. Page 2 is both the
    // refusal page and the target of the last answer, so the outcome flags tell the two ways
    // apart.
    const std::vector<data::DialogEntry> dialogs = {
        dialogEntry("", {}, {}, {}),
        dialogEntry("Oferta", {"Aceito", "Direto", "Tchau", "Mais"}, {0, 0, 0, 2}, {1, 3, 2, 0}),
        dialogEntry("Volte mais forte", {}, {}, {}),
    };
    const Texts t = texts(dialogs);
    struct Case {
        int32_t row;
        int64_t level;
        bool accepted, ended, handled;
        int32_t shown;
    };
    const Case cases[] = {
        {0, 60, true, false, false, 1},   // accept after the checks
        {0, 10, false, false, true, 2},   // refused: the refusal page opens
        {1, 10, true, false, false, 1},   // accept without checks
        {2, 60, false, true, false, 1},   // ends the talk
        {3, 60, false, false, false, 2},  // only moves on
        {10, 60, false, false, false, 1}, // no such row
    };
    for (const Case& c : cases) {
        // Each case opens its own Dialog, since an answer may leave another page shown.
        Dialog d;
        d.open(1, t);
        const client::quest::Outcome o = d.answer(c.row, dialogs, h.context(0, c.level), t);
        EXPECT_EQ(o.accepted, c.accepted) << c.row << " " << c.level;
        EXPECT_EQ(o.ended, c.ended) << c.row;
        EXPECT_EQ(o.handled, c.handled) << c.row;
        EXPECT_EQ(d.shown, c.shown) << c.row;
    }
}

TEST(QuestEngine, LayoutNumbers) {
    Dialog d;
    d.kind = 1;
    d.mode = 3;
    d.lines = {"a", "b", "c"};
    d.answers = {"1) x"};
    EXPECT_EQ(d.answersTop(), 250);
    EXPECT_EQ(d.textTop(), 129 - 36);
    d.mode = 1;
    EXPECT_EQ(d.answersTop(), 129 + 18);
    d.answers = {"1) x", "2) y"};
    d.kind = 2;
    // With two answers of 18 pixels each, the rows cover y 138 to 155 and 156 to 173, which makes
    // 174 the first miss below. Across, x 672 still hits and 673 does not.
    EXPECT_EQ(d.answersTop(), 138);
    EXPECT_EQ(d.answerAt(566, 138), 0);
    EXPECT_EQ(d.answerAt(672, 156), 1);
    EXPECT_EQ(d.answerAt(673, 156), -1);
    EXPECT_EQ(d.answerAt(566, 174), -1);
    EXPECT_EQ(d.answerAt(566, 137), -1);
    // The same row rule with the column's x given by the caller: y 160 is 22 below the top, and 22
    // / 18 gives row 1. With the column at 513, x 406 lies outside it.
    EXPECT_EQ(client::quest::answerAtColumn(d, 300, 406, 160), 1);
    EXPECT_EQ(client::quest::answerAtColumn(d, 513, 406, 160), -1);
    EXPECT_EQ(client::quest::stateText(1), 931);
    EXPECT_EQ(client::quest::stateText(2), 932);
    EXPECT_EQ(client::quest::stateText(3), 930);
}

// ---- the game around the engine

struct QuestRig {
    // Must stay the first member: game and world are references into it, and members are
    // initialised in the order they are declared.
    test::GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    QuestRig() {
        // A fatal assertion cannot be used in a constructor, so a failure here is reported but the
        // test runs on.
        EXPECT_TRUE(rig.enterFlatWorld(100, 100));
        // Page 1 is the offer, 3 the talk while herbs are missing, 4 the talk once both are there
        // and 5 the one after the quest. Page 2 belongs to the condition below, which refuses
        // levels under 50.
        data::QuestDef q = questWithPages({1, 3, 4, 5});
        asksForItems(q, 2);
        addCondition(q, {255, 0xFFFF, 50, 0, 0, 2});
        game.quests = {q};
        game.dialogs = {
            dialogEntry("", {}, {}, {}),
            dialogEntry("Traga duas ervas do vale.", {"Aceito", "Agora não"}, {0, 0}, {1, 2}),
            dialogEntry("Volte quando for mais forte.", {}, {}, {}),
            dialogEntry("Ainda faltam ervas.", {}, {}, {}),
            dialogEntry("Obrigado pelas ervas!", {}, {}, {}),
            dialogEntry("O vale agradece.", {}, {}, {}),
        };
        game.wrapByCharacters = client::wrapByCharacters;
        // Above the condition's minimum of 50, so the offer opens unless a test lowers the level.
        world.level = 60;
    }
    // The server's quest talk: C1 05 A1 quest state-byte.
    void questTalk(uint8_t quest, uint8_t stateByte) {
        // The state byte covers four quests: 0xFF leaves quest 0 not taken, and 0xFD, whose low
        // two bits are 01, puts it in progress. The step afterwards lets the game handle the frame
        // before the test looks at the result.
        rig.serverSends(test::c1Frame(test::Bytes().u8(0xA1).u8(quest).u8(stateByte)));
        rig.steps(1);
    }
    int sounds(const std::string& path) const {
        // Counts over the whole list of events, so expectations within one test add up unless the
        // test clears it.
        int n = 0;
        for (const auto& e : game.soundEvents) n += e.path == path ? 1 : 0;
        return n;
    }
};

TEST(GameQuests, TheServersTalkOpensThePageOfTheQuestsState) {
    QuestRig r;
    r.questTalk(0, 0xFF);
    EXPECT_EQ(r.game.worldLife.dialog.kind, 1);
    EXPECT_EQ(r.game.worldLife.dialog.shown, 1);
    EXPECT_EQ(r.game.worldLife.dialog.lines, Lines{"Traga duas ervas do vale."});
    EXPECT_EQ(r.game.worldLife.dialog.answers, (Lines{"1) Aceito", "2) Agora não"}));
    EXPECT_EQ(r.game.dialogOpenCount, 1);
    EXPECT_TRUE(r.rig.framesWithHead(0x31).empty());
    // A second talk closes the open one on the server first.
    r.questTalk(0, 0xFD);  // now in progress, no herbs
    // Head 0x31 is the close request. It went out once, for the talk that was open; the first talk
    // had nothing to close.
    EXPECT_EQ(r.rig.framesWithHead(0x31).size(), 1u);
    EXPECT_EQ(r.game.worldLife.dialog.shown, 3);
    EXPECT_EQ(r.game.dialogOpenCount, 2);
}

TEST(GameQuests, ClickingAnswersSendsTheAcceptOrRefuses) {
    QuestRig r;
    r.questTalk(0, 0xFF);
    // One pixel inside the first answer. The value is used again after the offer is reopened, and
    // adding 18 reaches the second answer.
    const int32_t firstRow = r.game.worldLife.dialog.answersTop() + 1;
    // Too weak: the refusal page, nothing sent.
    r.world.level = 10;
    EXPECT_TRUE(r.game.dialogClick(566, firstRow));
    EXPECT_EQ(r.game.worldLife.dialog.shown, 2);
    EXPECT_TRUE(r.rig.framesWithHead(0xA2).empty());
    EXPECT_EQ(r.sounds("Sound/iCreateWindow.wav"), 1);
    // The refusal page only closes the talk: its one answer does nothing.
    EXPECT_EQ(r.game.worldLife.dialog.answers, Lines{"1) Conversa encerrada"});
    EXPECT_TRUE(r.game.dialogClick(566, r.game.worldLife.dialog.answersTop() + 1));
    EXPECT_EQ(r.game.worldLife.dialog.kind, 1);
    EXPECT_TRUE(r.rig.framesWithHead(0x31).empty());
    EXPECT_EQ(r.sounds("Sound/iCreateWindow.wav"), 2);
    // A y of 100 lies above the answers, so the click is not taken.
    EXPECT_FALSE(r.game.dialogClick(566, 100));

    // Strong enough: the accept request for quest 0.
    r.world.level = 60;
    // Opened directly instead of through a server talk, which would send a close request of its
    // own and spoil the count of 0x31 frames at the end.
    r.game.worldLife.dialog.open(1, r.game.questTexts());
    EXPECT_TRUE(r.game.dialogClick(566, firstRow));
    EXPECT_EQ(r.rig.framesWithHead(0xA2), (std::vector<Frame>{{0xC1, 0x05, 0xA2, 0x00, 0x01}}));
    // "Agora não" ends the talk and closes the window on the server.
    r.game.worldLife.dialog.open(1, r.game.questTexts());
    EXPECT_TRUE(r.game.dialogClick(566, firstRow + 18));
    EXPECT_EQ(r.game.worldLife.dialog.kind, 0);
    EXPECT_EQ(r.rig.framesWithHead(0x31).size(), 1u);
}

TEST(GameQuests, TheAcceptButtonWaitsForEveryItem) {
    QuestRig r;
    r.world.inventory[12] = test::makeItem(451);
    r.questTalk(0, 0xFD);
    EXPECT_EQ(r.game.worldLife.dialog.shown, 3);
    EXPECT_FALSE(r.game.questAcceptable());
    EXPECT_FALSE(r.game.questAccept());  // one herb short
    r.world.inventory[40] = test::makeItem(451);
    // The talk has to come again after the herb is added, because the page is chosen when the talk
    // opens.
    r.questTalk(0, 0xFD);
    EXPECT_EQ(r.game.worldLife.dialog.shown, 4);
    EXPECT_TRUE(r.game.questAcceptable());
    EXPECT_TRUE(r.game.questAccept());
    // Exactly one accept frame in the whole test, which also shows that the refused attempt above
    // sent nothing.
    EXPECT_EQ(r.rig.framesWithHead(0xA2), (std::vector<Frame>{{0xC1, 0x05, 0xA2, 0x00, 0x01}}));
    // The NPC talk is not the quest talk: no accept button there.
    r.game.dialogOpen();
    EXPECT_EQ(r.game.worldLife.dialog.kind, 2);
    EXPECT_FALSE(r.game.questAccept());
}

TEST(GameQuests, TheNpcTalkUsesTheNpcsQuestAndKeepsTheCurrentOne) {
    QuestRig r;
    // All four pages are 5, so seeing page 5 below tells that quest 1 spoke, whatever its state or
    // the hero's items.
    r.game.quests.push_back(questWithPages({5, 5, 5, 5}));
    r.world.questBytes[0] = 0xFF;  // quests 0..3 not yet taken
    r.world.currentQuest = 0;
    r.world.highestQuest = 1;
    r.game.dialogOpen();
    EXPECT_EQ(r.game.worldLife.dialog.kind, 2);
    EXPECT_EQ(r.game.worldLife.dialog.shown, 5);
    // The talk evaluates quest 1, yet the hero's own current quest must come out unchanged.
    EXPECT_EQ(r.world.currentQuest, 0);
}

TEST(GameQuests, DialogueLookups) {
    QuestRig r;
    // An override replaces the text only of a dialogue that has a record: 4 has one, while 99 has
    // none and stays empty despite its override.
    r.game.dialogTextOverrides[4] = "Muito obrigado!";
    r.game.dialogTextOverrides[99] = "Sem registro";
    EXPECT_EQ(r.game.dialogText(4), "Muito obrigado!");
    EXPECT_EQ(r.game.dialogText(3), "Ainda faltam ervas.");
    EXPECT_EQ(r.game.dialogText(99), "");
    EXPECT_EQ(r.game.eventTableValue(1, 0), 0);
    // Slot 9 is the last one that can be read; slot 10 and dialogue 6, one past the six records,
    // both give -1.
    r.game.dialogs[1].next[9] = 4;
    EXPECT_EQ(r.game.eventTableValue(1, 9), 4);
    EXPECT_EQ(r.game.eventTableValue(1, 10), -1);
    EXPECT_EQ(r.game.eventTableValue(6, 0), -1);
    // Answer overrides share one key for dialogue and answer: 101 is 1 * 100 + 1, answer 1 of
    // dialogue 1.
    r.game.dialogAnswerOverrides[101] = "Não posso";
    EXPECT_EQ(r.game.questTexts().answer(1, 1), "Não posso");
    EXPECT_EQ(r.game.questTexts().closing, "Conversa encerrada");
}

TEST(GameQuests, SkillMasterEffects) {
    struct Case {
        int32_t kind;
        int32_t lowerJoints, upperJoints, sounds;
    };
    // Kind 200 starts the lower joints alone, 201 and 203 add the upper ones and a second sound,
    // and 199 gives just the sound, without joints or effect.
    const Case cases[] = {{200, 15, 0, 1}, {201, 15, 15, 2}, {203, 15, 15, 2}, {199, 0, 0, 1}};
    for (const Case& c : cases) {
        QuestRig r;
        // Only what the reward starts counts.
        r.game.effectList.clear();
        r.game.jointList = {};
        client::Actor* hero = r.game.heroActor();
        ASSERT_NE(hero, nullptr);
        // Sounds made while the world was entered must not count towards the case.
        r.game.soundEvents.clear();
        r.game.skillMasterFx({static_cast<int32_t>(hero->id), c.kind, 0x70});
        int lower = 0, upper = 0;
        for (const gfx::effects::Joint& j : test::liveJoints(r.game)) {
            EXPECT_EQ(j.kind, 1551);
            // The sub number separates the two groups: 0 is the lower one, and 10 the upper one,
            // whose heads start 200 above the hero.
            if (j.sub == 0) ++lower;
            if (j.sub == 10) {
                ++upper;
                EXPECT_FLOAT_EQ(j.head.z, hero->z + 200.0f);
            }
        }
        EXPECT_EQ(lower, c.lowerJoints) << c.kind;
        EXPECT_EQ(upper, c.upperJoints) << c.kind;
        EXPECT_EQ(r.sounds("Sound/nMalonSkillMaster.wav"), c.sounds) << c.kind;
        EXPECT_EQ(test::liveEffectTypes(r.game), c.lowerJoints ? std::vector<int32_t>{1566} : std::vector<int32_t>{})
            << c.kind;
        // Among these cases only kind 201 is checked for a class change. The values match the bits
        // of 0x70: 0x70 >> 5 is 3 for the class, and bit 4 is set for evolved.
        if (c.kind == 201) {
            EXPECT_EQ(hero->appearance.cls, 3);
            EXPECT_EQ(hero->appearance.evolved, 1);
        }
    }
}

}  // namespace
}  // namespace ovira
