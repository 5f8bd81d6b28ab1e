// The quest engine behind the NPC dialogue: the hero facts a quest record is
// tested against, the texts of the dialogue table, and the dialogue state
// that picks a page by the quest's state and conditions, builds its lines
// and answers and carries out a chosen answer. Plain records and functions;
// the game builds the facts and texts fresh for every use and sends what an
// answer asks for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/classic_tables.h"
#include "net/item.h"

namespace ovira::client::quest {

inline constexpr int32_t kQuestLimit = 200;  // quests with a state; above read as 0
inline constexpr size_t kStateBytes = 50;    // four two-bit states a byte
inline constexpr int32_t kAnswerRows = 10;

// The hero facts the engine tests. Borrows everything; `quest` points at
// the world state's current quest number, which the page choice may lower.
struct Context {
    const std::vector<data::QuestDef>& quests;
    const std::array<uint8_t, kStateBytes>& states;
    int32_t* quest = nullptr;
    int32_t heroClass = 0;  // low three bits of the class code
    int32_t classBits = 0;  // the class code, bit 3 set for the second stage
    int64_t level = 0;
    int64_t zen = 0;
    const std::map<int32_t, Item>& inventory;

    int32_t questNumber() const { return quest ? *quest : -1; }
    // The record of the current quest number; null when negative or past
    // the table.
    const data::QuestDef* record() const;
    // The record a talk shows: the current one, or, once the quest data
    // says the third quest is done, for class codes 3 and 4 (no second
    // stage) and at least three records, the third; `third` says which.
    const data::QuestDef* shownRecord(bool thirdQuestDone, bool& third) const;
    // 1 in progress, 2 done, 3 not yet taken, 0 neither (and for quest
    // numbers outside 0..199).
    int32_t state(int32_t questNumber) const;
};

// The dialogue table as the engine reads it; `wrap` is the interface's
// wrap by characters (lines of at most `width` code points, at most
// `maxLines`); without one a text stays one line.
struct Texts {
    std::function<std::string(int32_t dialogue)> text;
    std::function<std::string(int32_t dialogue, int32_t answer)> answer;
    std::function<int32_t(int32_t dialogue)> answerCount;
    std::string closing;
    std::function<std::vector<std::string>(const std::string&, int maxLines, int width)> wrap;
};

// What a chosen answer asks of the game.
struct Outcome {
    bool accepted = false;  // send the quest state request (quest, 1)
    bool ended = false;     // the talk ends
    bool handled = false;   // a refusal page is already open
};

struct Dialog {
    int32_t kind = 0;     // 0 closed, 1 quest talk, 2 NPC talk
    int32_t page = 0;     // the dialogue number the last evaluation chose, 0 when it chose none
    int32_t mode = 0;     // the quest state of the last evaluation, 5 after a refusal
    int64_t zenCost = 0;  // the zen the last evaluated quest's conditions ask, 0 none
    int32_t shown = -1;   // the dialogue number on screen
    int32_t tab = 0;      // the page of the quest window opened by the player: 0 quest, 1 and 2 events
    std::vector<std::string> lines;
    std::vector<std::string> answers;

    // The page of a stage (0 offer, 1 items missing, 2 items complete, 3
    // done) for the hero's class; a quest none of whose entries fits falls
    // back to the previous quest number.
    int32_t pageFor(int32_t stage, const Context& context);
    // Chooses page and mode for a stage, or for the quest's state with -1;
    // returns the mode.
    int32_t evaluate(int32_t stage, const Context& context);
    // Puts dialogue `dialogue` on screen: its wrapped text and numbered
    // answers.
    void open(int32_t dialogue, const Texts& texts);
    // Answer row 0..9 of the shown page.
    Outcome answer(int32_t row, const std::vector<data::DialogEntry>& dialogs, const Context& context,
                   const Texts& texts);

    // Layout in virtual-screen units.
    int32_t answersTop() const;
    int32_t textTop() const;
    // The answer row under a point of the dialogue window, -1 none.
    int32_t answerAt(int32_t x, int32_t y) const;
};

// Whether the quest's conditions hold for the hero; a failing one opens
// nothing but sets the dialogue's page to its refusal and mode to 5.
bool conditionsMet(Dialog& dialog, const Context& context, bool checkZen);
// How many items of that index (and level, unless -1) the bag lacks.
int32_t itemsMissing(const Context& context, int32_t itemIndex, int32_t count, int32_t level);
// The talk the server starts (kind 1) and the talk the NPC window opens
// (kind 2) for the NPC's quest number; both evaluate and open the page.
void openQuestTalk(Dialog& dialog, const Context& context, const Texts& texts);
void openNpcTalk(Dialog& dialog, const Context& context, int32_t npcQuest, const Texts& texts);
// The answer row of a window whose right column edge is `edge`, -1 none.
int32_t answerAtColumn(const Dialog& dialog, int32_t x, int32_t edge, int32_t y);
// The game text the quest window shows for a quest state.
int32_t stateText(int32_t state);

}  // namespace ovira::client::quest

namespace ovira::client {

// The quest is in progress and the bag holds every item it asks for.
bool questItemsReady(const quest::Dialog& dialog, const quest::Context& context);

}  // namespace ovira::client
