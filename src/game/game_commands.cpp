// Lookups the windows and the packet handlers share.
#include <string>

#include <algorithm>

#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {

// Finds the names of items and quests, answers clicks in the split window and keeps the questions
// that confirmation boxes ask. Every question takes its number from one counter, and that number
// travels as the box's value, so an answer counts only if it brings the right number back. A
// question about an item also lapses once its inventory slot no longer holds that item.
// Withdrawing a box uses the same number, which leaves other boxes of its kind open.
std::string Game::itemName(const Item& item) const {
    std::string name;
    // An override comes before the item table; an item with no name in either is called by its
    // index, such as "item 12".
    if (const auto o = itemNameOverrides.find(item.index); o != itemNameOverrides.end()) {
        name = o->second;
    } else if (const data::ItemDef* def = itemDef(item.index); def && !def->name.empty()) {
        name = def->name;
    } else {
        name = "item " + std::to_string(item.index);
    }
    // A profile name that is not empty replaces whatever was chosen above, overrides included.
    if (const auto p = porItemProfiles.find(item.index); p != porItemProfiles.end() && !p->second.name.empty()) {
        name = p->second.name;
    }
    // Level 3 adds " +3"; level 0 adds nothing.
    if (item.level != 0) name += " +" + std::to_string(item.level);
    return name;
}

namespace {

constexpr int32_t kSplitMoveBox = 152;

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool Game::addPoint(int32_t stat) { return session.send(proto::buildStatPointAdd(static_cast<uint8_t>(stat))); }

void Game::questClose() {
    worldLife.dialog.kind = 0;
    session.send(proto::buildWindowClose());
}

// Returns 0 for a click it does not use, 1 when the agreement is toggled, 2 when the move is put
// to the player and 3 when the window closes.
int32_t Game::splitWindowClick(int32_t x, int32_t y) {
    WorldState& w = session.world;
    if (w.windowKind != kWindowSplit) return 0;
    if (within(x, 475, 490) && within(y, 240, 255)) {
        worldLife.splitAgreed = !worldLife.splitAgreed;
        return 1;
    }
    bool cancel = false;
    // The move button answers only after the agreement is ticked. Cancel works either way, as its
    // area also begins at x 485.
    if (worldLife.splitAgreed && x >= 485) {
        if (within(x, 485, 604) && within(y, 320, 343)) {
            // askConfirmation records the pending step and its number becomes the box's value. The
            // window stays open while the question stands.
            queueBox({kSplitMoveBox, {text(448, "Deseja mover sua conta para o servidor dividido?")},
                      askConfirmation(kConfirmSplitMove)});
            return 2;
        }
        cancel = within(x, 485, 604) && within(y, 350, 373);
    } else if (!worldLife.splitAgreed) {
        cancel = within(x, 485, 604) && within(y, 350, 373);
    }
    const bool close = within(x, 475, 498) && within(y, 395, 418);
    if (!cancel && !close) return 0;
    session.send(proto::buildWindowClose());
    if (w.windowKind == kWindowSplit) {
        w.windowKind = kWindowNone;
        w.npcList.clear();
    }
    // The agreement is cleared so that the next opening starts unticked.
    worldLife.splitAgreed = false;
    return 3;
}

int32_t Game::vaultKeyLength(int32_t keypadMode) { return keypadMode == 2 || keypadMode == 6 ? 7 : 4; }

// On false, out is left untouched. Kind 148 reads the viewed shop items; 150 and 152 read the open
// item questions.
bool Game::modalItem(int32_t kind, int32_t value, Item& out) const {
    const WorldState& w = session.world;
    const Item* found = nullptr;
    if (kind == 148) {
        // A purchase slot means something only while a shop purchase is the step being confirmed.
        if (worldLife.itemConfirmStep != kConfirmShopBuy) return false;
        const auto it = w.viewedItems.find(worldLife.shopPurchaseSlot);
        if (it != w.viewedItems.end()) found = &it->second;
    } else if (kind == 150 || kind == 152) {
        if (const ItemQuestion* question = itemQuestion(kind, value)) found = &question->item;
    }
    if (!found || found->index < 0) return false;
    out = *found;
    return true;
}

int32_t Game::newQuestionNumber() {
    // Numbers start at 1: the value -1 of a box asked without one finds none.
    if (++worldLife.lastItemQuestion <= 0) worldLife.lastItemQuestion = 1;
    return worldLife.lastItemQuestion;
}

int32_t Game::askAboutItem(int32_t box, int32_t slot) {
    std::vector<ItemQuestion>& open = worldLife.itemQuestions;
    // At the limit the oldest question is dropped; a late answer to it then finds nothing.
    if (open.size() >= kItemQuestionsMax) open.erase(open.begin());
    const auto it = session.world.inventory.find(slot);
    // An empty slot is recorded as a default item, which itemQuestion refuses while the slot stays
    // empty.
    const Item item = it == session.world.inventory.end() ? Item{} : it->second;
    const int32_t number = newQuestionNumber();
    open.push_back({number, box, slot, item});
    return number;
}

// Only one confirmation is pending at a time: a new one replaces the step and number, so the
// earlier number no longer matches.
int32_t Game::askConfirmation(int32_t step) {
    worldLife.itemConfirmStep = step;
    worldLife.itemConfirmNumber = newQuestionNumber();
    return worldLife.itemConfirmNumber;
}

// Only reports the step, and only for the combine and the split move; it clears nothing, which is
// left to endConfirmation.
int32_t Game::confirmationAnswered(int32_t box, int32_t value) const {
    if (box != kBoxSellValuable || value <= 0 || value != worldLife.itemConfirmNumber) return 0;
    const int32_t step = worldLife.itemConfirmStep;
    return step == kConfirmChaosCombine || step == kConfirmSplitMove ? step : 0;
}

void Game::endConfirmation(int32_t step) {
    // A different step that has taken over since then keeps its box.
    if (worldLife.itemConfirmStep != step) return;
    // The box must be withdrawn before the number it is found by is set to zero.
    withdrawBox(kBoxSellValuable, worldLife.itemConfirmNumber);
    worldLife.itemConfirmStep = 0;
    worldLife.itemConfirmNumber = 0;
}

void Game::withdrawBox(int32_t box, int32_t value) {
    // A withdrawal is a request of kind 0 without text, whose third field names the kind of box to
    // take back.
    PopupRequest withdrawal{0, {}, box};
    withdrawal.withdrawnValue = value;
    queueBox(std::move(withdrawal));
}

// The result points into the question list, so it must not be kept across a call that adds or
// removes questions.
const ItemQuestion* Game::itemQuestion(int32_t box, int32_t number) const {
    const std::vector<ItemQuestion>& open = worldLife.itemQuestions;
    const auto it = std::find_if(open.begin(), open.end(),
                                 [&](const ItemQuestion& q) { return q.box == box && q.number == number; });
    if (it == open.end()) return nullptr;
    const auto held = session.world.inventory.find(it->slot);
    // The slot is checked again on each lookup: if the item was moved, swapped or used up, the
    // question no longer stands.
    if (held == session.world.inventory.end() || held->second != it->item || it->item.index < 0) return nullptr;
    return &*it;
}

std::optional<ItemQuestion> Game::takeItemQuestion(int32_t box, int32_t number) {
    std::optional<ItemQuestion> standing;
    // Copied before the erase below, which would leave the pointer invalid. The question is
    // removed even if it had lapsed, so it can be taken only once.
    if (const ItemQuestion* question = itemQuestion(box, number)) standing = *question;
    std::erase_if(worldLife.itemQuestions,
                  [&](const ItemQuestion& q) { return q.box == box && q.number == number; });
    return standing;
}

void Game::dropItemQuestions(int32_t box) {
    // Their boxes go with them, each by its own number: a box of the same
    // kind asking something else stays.
    std::vector<ItemQuestion>& open = worldLife.itemQuestions;
    for (auto it = open.begin(); it != open.end();) {
        if (it->box != box) {
            ++it;
            continue;
        }
        // Read before the erase, which invalidates the iterator; the number is still needed to
        // withdraw the box.
        const int32_t number = it->number;
        it = open.erase(it);
        withdrawBox(box, number);
    }
}

std::string Game::questName(int32_t questIndex) const {
    if (const auto o = questNameOverrides.find(questIndex); o != questNameOverrides.end()) return o->second;
    // An index outside the table falls through to an empty name.
    if (questIndex >= 0 && size_t(questIndex) < quests.size()) return quests[size_t(questIndex)].name;
    return {};
}

}  // namespace ovira::client
