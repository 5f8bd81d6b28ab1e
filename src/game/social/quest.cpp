// The quest engine: state bits, pages by stage, conditions, items, and the
// dialogue's lines, answers and layout.
#include "game/social/quest.h"

#include <algorithm>
#include <cstdlib>

#include "game/items/item_rules.h"

namespace ovira::client::quest {
namespace {

// Decides what a quest talk shows and what an answer does. openQuestTalk and openNpcTalk start a
// fresh Dialog, evaluate picks the page from the quest's state, its requirements and the bag, and
// open turns that page into wrapped lines and numbered answers. answerAtColumn maps a point to a
// row, and answer follows that row's action and next page. The Context points at the quest number,
// which pageFor may lower, so evaluating can change the number the caller sees.
constexpr int32_t kMaxEntries = 16;
constexpr int32_t kWrapWidth = 38;
constexpr int32_t kTextLines = 7;
constexpr int32_t kRefusedMode = 5;
constexpr int32_t kKindItems = 1;
constexpr uint16_t kNoQuest = 0xFFFF;
constexpr uint8_t kAllEntries = 255;

// The counts are signed 16-bit on file: a negative count holds nothing.
int32_t entryCount(uint16_t raw) { return std::clamp<int32_t>(static_cast<int16_t>(raw), 0, kMaxEntries); }

// Only the five classic classes have a flag; the others never match.
bool appliesTo(const data::QuestRequirement& entry, int32_t heroClass) {
    return heroClass >= 0 && heroClass < static_cast<int32_t>(entry.classFlags.size()) &&
           entry.classFlags[static_cast<size_t>(heroClass)] != 0;
}

// Items are numbered 32 to a group: group 14, item 3 is 451.
int32_t itemIndexOf(const data::QuestRequirement& entry) { return entry.itemGroup * 32 + entry.itemNumber; }

bool entryMissesItems(const Context& context, const data::QuestRequirement& entry) {
    return entry.kind == kKindItems && itemsMissing(context, itemIndexOf(entry), entry.itemCount, entry.itemLevel) > 0;
}

std::vector<std::string> wrapped(const Texts& texts, const std::string& text, int maxLines) {
    if (texts.wrap) return texts.wrap(text, maxLines, kWrapWidth);
    return {text};
}

}  // namespace

const data::QuestDef* Context::record() const {
    const int32_t q = questNumber();
    if (q < 0 || static_cast<size_t>(q) >= quests.size()) return nullptr;
    return &quests[static_cast<size_t>(q)];
}

const data::QuestDef* Context::shownRecord(bool thirdQuestDone, bool& third) const {
    third = thirdQuestDone && (classBits == 3 || classBits == 4) && quests.size() >= 3;
    return third ? &quests[2] : record();
}

// Four quests share a byte, two bits each from the low end: quest 5 is byte 1 shifted by 2, so a
// byte of 0x08 gives state 2. A number out of range reads as 0.
int32_t Context::state(int32_t questNumber) const {
    if (questNumber < 0 || questNumber >= kQuestLimit) return 0;
    return (states[static_cast<size_t>(questNumber / 4)] >> (2 * (questNumber % 4))) & 3;
}

// Each matching bag slot counts as one, and slots outside the bag are ignored. A level of -1 takes
// any level; otherwise it must be exact. Three wanted and one found gives 2.
int32_t itemsMissing(const Context& context, int32_t itemIndex, int32_t count, int32_t level) {
    if (count <= 0) return 0;
    int32_t found = 0;
    for (int32_t slot = kBagFirstSlot; slot < kBagFirstSlot + kBagCells; ++slot) {
        const auto it = context.inventory.find(slot);
        if (it == context.inventory.end() || it->second.index != itemIndex) continue;
        if (level != -1 && it->second.level != level) continue;
        if (++found >= count) return 0;
    }
    return count - found;
}

// Changes the dialog as well as answering: the first failed condition sets its page and the
// refused mode. A hero for whom no entry applies passes, as does a quest with no entries.
bool conditionsMet(Dialog& dialog, const Context& context, bool checkZen) {
    const data::QuestDef* q = context.record();
    if (!q || context.questNumber() < 0) return true;
    const int32_t entries = entryCount(q->requirementCount);
    if (entries == 0) return true;
    const int32_t conditions = entryCount(q->conditionCount);
    for (int32_t e = 0; e < entries; ++e) {
        const data::QuestRequirement& entry = q->requirements[static_cast<size_t>(e)];
        if (!appliesTo(entry, context.heroClass)) continue;
        for (int32_t c = 0; c < conditions; ++c) {
            const data::QuestCondition& cond = q->conditions[static_cast<size_t>(c)];
            if (cond.link != entry.link && cond.link != kAllEntries) continue;
            bool holds = true;
            if (cond.requiredQuest != kNoQuest)
                holds = cond.requiredQuest < kQuestLimit && context.state(cond.requiredQuest) == 2;
            if (holds && cond.minLevel != 0) holds = cond.minLevel <= context.level;
            if (holds && cond.maxLevel != 0) holds = cond.maxLevel >= context.level;
            if (holds && cond.zen != 0) {
                // The cost is noted even when it is not checked: evaluate passes false, so a hero
                // short of zen still gets the page and its price, and answer passes true when he
                // accepts.
                dialog.zenCost = cond.zen;
                if (checkZen) holds = cond.zen <= context.zen;
            }
            if (!holds) {
                dialog.page = static_cast<int16_t>(cond.failDialogue);
                dialog.mode = kRefusedMode;
                return false;
            }
        }
    }
    return true;
}

// The first entry for the hero's class decides. With none, the quest number is lowered through the
// pointer and the earlier quest is evaluated whole, which may step back again; each step takes one
// off, so it ends at quest 0 at the latest.
int32_t Dialog::pageFor(int32_t stage, const Context& context) {
    if (const data::QuestDef* q = context.record()) {
        const int32_t entries = entryCount(q->requirementCount);
        for (int32_t e = 0; e < entries; ++e) {
            const data::QuestRequirement& entry = q->requirements[static_cast<size_t>(e)];
            if (appliesTo(entry, context.heroClass)) return entry.dialogue[static_cast<size_t>(stage & 3)];
        }
    }
    // Nothing here for this hero: the quest before it speaks instead.
    if (context.quest && *context.quest > 0) {
        --*context.quest;
        evaluate(-1, context);
    }
    return page;
}

// A stage of -1 takes the state from the context. State 1 shows dialogue 1 while items are missing
// and 2 once all are there, state 2 shows 3, and state 3 shows 0 if the conditions hold.
int32_t Dialog::evaluate(int32_t stage, const Context& context) {
    const int32_t s = stage == -1 ? context.state(context.questNumber()) : stage;
    mode = s;
    // Page and cost are of the quest evaluated now: an earlier talk's page
    // or zen never shows for a quest that chooses none or asks none.
    page = 0;
    zenCost = 0;
    switch (s) {
        case 1: {
            bool missing = false;
            if (const data::QuestDef* q = context.record()) {
                const int32_t entries = entryCount(q->requirementCount);
                for (int32_t e = 0; e < entries && !missing; ++e) {
                    const data::QuestRequirement& entry = q->requirements[static_cast<size_t>(e)];
                    missing = appliesTo(entry, context.heroClass) && entryMissesItems(context, entry);
                }
            }
            if (missing) {
                page = pageFor(1, context);
            } else {
                page = pageFor(2, context);
                mode = 1;
            }
            break;
        }
        case 2: page = pageFor(3, context); break;
        case 3:
            // A refusal has already set its own page.
            if (conditionsMet(*this, context, false)) page = pageFor(0, context);
            break;
        default: break;
    }
    return mode;
}

void Dialog::open(int32_t dialogue, const Texts& texts) {
    shown = dialogue;
    lines = wrapped(texts, texts.text ? texts.text(dialogue) : std::string(), kTextLines);
    if (lines.size() > static_cast<size_t>(kTextLines)) lines.resize(kTextLines);
    answers.clear();
    const int32_t n = texts.answerCount ? texts.answerCount(dialogue) : 0;
    for (int32_t i = 0; i < kAnswerRows && i < n; ++i) {
        const std::string answerText = texts.answer ? texts.answer(dialogue, i) : std::string();
        // Only the first wrapped line is kept, so each answer is one row high and fits the even
        // steps answerAtColumn divides by.
        const std::vector<std::string> first = wrapped(texts, std::to_string(i + 1) + ") " + answerText, 1);
        answers.push_back(first.empty() ? std::string() : first.front());
    }
    if (n == 0) answers.push_back("1) " + texts.closing);
}

// Action 1 accepts if the conditions and the zen allow, 2 ends the talk and 3 accepts unchecked. A
// refusal opens the page conditionsMet chose, and handled then keeps the next page from replacing
// it. A row or page out of range gives an empty outcome.
Outcome Dialog::answer(int32_t row, const std::vector<data::DialogEntry>& dialogs, const Context& context,
                       const Texts& texts) {
    Outcome out;
    if (shown < 0 || static_cast<size_t>(shown) >= dialogs.size() || row < 0 || row >= kAnswerRows) return out;
    const data::DialogEntry& record = dialogs[static_cast<size_t>(shown)];
    const int32_t action = record.action[static_cast<size_t>(row)];
    const int32_t next = record.next[static_cast<size_t>(row)];
    if (action == 1) {
        if (conditionsMet(*this, context, true)) {
            out.accepted = true;
        } else {
            open(page, texts);
            out.handled = true;
        }
    } else if (action == 2) {
        out.ended = true;
    } else if (action == 3) {
        out.accepted = true;
    }
    if (next > 0 && !out.handled) open(next, texts);
    return out;
}

// Text and answers form one block, 18 to a row, centred on 129. With five lines and two answers
// textTop is 129 - 63 = 66, the five lines take 90, and the answers start at 156. A quest talk
// outside mode 1 has them fixed at 250.
int32_t Dialog::answersTop() const {
    if (kind == 1 && mode != 1) return 250;
    return 129 + 9 * (static_cast<int32_t>(lines.size()) - static_cast<int32_t>(answers.size()));
}

int32_t Dialog::textTop() const {
    return 129 - 9 * (static_cast<int32_t>(lines.size()) + static_cast<int32_t>(answers.size()));
}

int32_t Dialog::answerAt(int32_t x, int32_t y) const {
    // The dialogue window's answer column ends at x 672.
    constexpr int32_t kColumnEdge = 672;
    return answerAtColumn(*this, x, kColumnEdge, y);
}

// Every opening starts from a fresh record: the tab, the zen and the page of
// the last talk belong to that talk.
void openQuestTalk(Dialog& dialog, const Context& context, const Texts& texts) {
    dialog = Dialog{};
    dialog.kind = 1;
    dialog.evaluate(-1, context);
    dialog.open(dialog.page, texts);
}

void openNpcTalk(Dialog& dialog, const Context& context, int32_t npcQuest, const Texts& texts) {
    dialog = Dialog{};
    dialog.kind = 2;
    if (!context.quest) return;
    // The given quest stands in only while the page is chosen; putting the kept number back also
    // undoes any step back pageFor made.
    const int32_t kept = *context.quest;
    *context.quest = npcQuest;
    dialog.evaluate(-1, context);
    dialog.open(dialog.page, texts);
    *context.quest = kept;
}

// With an edge of 672 the hit range is x 460 to 672. The check against top comes first because
// division rounds toward zero and would give row 0 to points just above.
int32_t answerAtColumn(const Dialog& dialog, int32_t x, int32_t edge, int32_t y) {
    const int32_t top = dialog.answersTop();
    if (y < top) return -1;
    const int32_t row = (y - top) / 18;
    if (row >= static_cast<int32_t>(dialog.answers.size()) || std::abs(x - edge + 106) >= 107) return -1;
    return row;
}

int32_t stateText(int32_t state) {
    if (state == 1) return 931;
    if (state == 2) return 932;
    return 930;
}

}  // namespace ovira::client::quest

namespace ovira::client {

// evaluate leaves mode 1 with or without the items, so they are counted again here. A quest with
// no item entry for the hero's class is never ready.
bool questItemsReady(const quest::Dialog& dialog, const quest::Context& context) {
    if (dialog.mode != 1) return false;
    const data::QuestDef* q = context.record();
    if (!q) return false;
    bool any = false;
    const int32_t entries = quest::entryCount(q->requirementCount);
    for (int32_t e = 0; e < entries; ++e) {
        const data::QuestRequirement& entry = q->requirements[static_cast<size_t>(e)];
        if (entry.kind != quest::kKindItems || !quest::appliesTo(entry, context.heroClass)) continue;
        any = true;
        if (quest::entryMissesItems(context, entry)) return false;
    }
    return any;
}

}  // namespace ovira::client
