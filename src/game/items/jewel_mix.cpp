// The jewel mixer's request, bundle list, answers and text filler.
#include "game/items/jewel_mix.h"

#include <algorithm>

#include "data/text.h"
#include "game/items/item_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kModeCombine = 0;
constexpr int32_t kModeDissolve = 1;
constexpr int32_t kErrorTooFew = 2;
constexpr int32_t kErrorNoBundle = 4;
constexpr int32_t kErrorMode = 5;
constexpr int64_t kZenPerJewel = 50'000;
constexpr int64_t kDissolveZen = 1'000'000;

// An unknown kind gives -1, which validate must test for, because an entry with a negative index
// could otherwise match it.
int32_t looseJewel(int32_t kind) { return kind == 0 ? kItemBless : kind == 1 ? kItemSoul : -1; }
int32_t bundleOf(int32_t kind) { return kind == 0 ? kItemBlessBundle : kind == 1 ? kItemSoulBundle : -1; }

}  // namespace

// In the two known modes the mode is kept, so the window returns to the same page with the kind to
// be chosen again. Any other mode clears the whole request and closes the window.
int32_t JewelMixRequest::stepBack() {
    sent = false;
    error = 0;
    kind = -1;
    if (mode == kModeCombine) return kJewelCombine;
    if (mode == kModeDissolve) return kJewelDissolve;
    reset();
    return kJewelClosed;
}

// Each call first withdraws the previous pass, so a failed check leaves nothing for build to send.
// Passing does not clear an earlier error, and build refuses while one stands; stepBack or reset
// clears it.
bool JewelMixRequest::validate(const std::map<int32_t, Item>& bag) {
    rate = 0;
    found = 0;
    checked = false;
    if (mode == kModeCombine) {
        const int32_t wanted = looseJewel(kind);
        for (int32_t slot = kBagFirstSlot; slot < kBagFirstSlot + kBagCells; ++slot) {
            const auto it = bag.find(slot);
            if (it == bag.end() || wanted < 0 || it->second.index != wanted) continue;
            // Each matching slot counts as one jewel, and the search ends at the wanted number.
            // With count 20 the twentieth match passes at a cost of 1000000. The unset count of -1
            // is never reached, so it fails as too few.
            if (++found == count) {
                cost = static_cast<int64_t>(count) * kZenPerJewel;
                rate = 100;
                checked = true;
                return true;
            }
        }
        error = kErrorTooFew;
        return false;
    }
    if (mode == kModeDissolve) {
        // The range test comes first because bagItemAt adds the bag offset to whatever cell it is
        // given.
        const Item* bundle = cell >= 0 && cell < kBagCells ? rules::bagItemAt(bag, cell) : nullptr;
        if (bundle && bundleOf(kind) >= 0 && bundle->index == bundleOf(kind)) {
            found = 1;
            cost = kDissolveZen;
            rate = 100;
            checked = true;
            return true;
        }
        error = kErrorNoBundle;
        return false;
    }
    error = kErrorMode;
    return false;
}

int32_t JewelMixRequest::errorText(const std::map<int32_t, Item>& bag) {
    // This runs the full check, so asking for the text also updates found, cost, rate and checked.
    // An unknown mode has no text and gives -1.
    if (validate(bag)) return 0;
    if (error == kErrorTooFew) return kTextJewelMissing;
    if (error == kErrorNoBundle) return kTextJewelNoBundle;
    return -1;
}

bool JewelMixRequest::build(TxPacket& out) {
    if (sent || error != 0 || !checked) return false;
    if (mode == kModeDissolve) {
        // The cell is overwritten with its inventory slot, so cell 3 becomes 15. The sent flag
        // stops a second call from shifting it again.
        cell += kBagFirstSlot;
        out = proto::buildJewelUnmix(static_cast<uint8_t>(kind), static_cast<uint8_t>(level), static_cast<uint8_t>(cell));
    } else if (mode == kModeCombine) {
        // The count travels as a step: 10, 20 and 30 become 0, 1 and 2, the same scale as the
        // bundle levels in jewelsAt.
        out = proto::buildJewelMix(static_cast<uint8_t>(kind), static_cast<uint8_t>(count / 10 - 1));
    } else {
        return false;
    }
    sent = true;
    return true;
}

void JewelMixList::fill(const std::map<int32_t, Item>& bag, int32_t kind) {
    clear();
    // Any kind other than 0 lists Soul bundles; there is no unknown kind here as in bundleOf.
    const int32_t wanted = kind == 0 ? kItemBlessBundle : kItemSoulBundle;
    for (int32_t cell = 0; cell < kBagCells; ++cell) {
        const Item* item = rules::bagItemAt(bag, cell);
        if (item && item->index == wanted) add(cell, item->level & 0xF);
    }
    // A list just built shows its first bundles; the wheel brings the rest
    // into view (each add keeps the newest in view, which would leave the
    // first ones above the eight rows with nothing to reach them by).
    scroll = 0;
}

void JewelMixList::scrollBy(int32_t rows) {
    // With 11 bundles the last allowed scroll is 3, showing rows 4 to 11; with eight or fewer the
    // list cannot move.
    const int32_t last = std::max<int32_t>(static_cast<int32_t>(pairs.size()) - kRows, 0);
    scroll = std::clamp<int32_t>(scroll + rows, 0, last);
}

bool JewelMixList::add(int32_t cell, int32_t level) {
    if (cell > kBagCells) return false;
    // A cell holds one bundle, so a second entry for it is refused and the list stays as it was.
    if (std::any_of(pairs.begin(), pairs.end(), [&](const JewelBundle& p) { return p.cell == cell; })) return false;
    pairs.push_back({cell, level});
    // The sort below can move rows, so a kept row number might point to another bundle.
    selection = 0;
    const auto n = static_cast<int32_t>(pairs.size());
    // The ninth bundle moves the view to 1. The next line pulls back a scroll that would leave
    // fewer than eight rows filled.
    if (n > kRows) ++scroll;
    if (n >= kRows && n - scroll < kRows) scroll = n - kRows;
    std::stable_sort(pairs.begin(), pairs.end(), [](const JewelBundle& a, const JewelBundle& b) { return a.cell < b.cell; });
    return true;
}

void JewelMixList::clear() {
    pairs.clear();
    scroll = 0;
    selection = 0;
}

std::string fillPlainFormatArgs(const std::string& format, const std::vector<std::string>& args) {
    return fillPlaceholders(format, args, {"sd", "", false});
}

// The chat line ends with the closing word the result page shows (858):
// 868 is the quest window's entry count, and would put its placeholder in
// the line.
JewelAnswer jewelAnswer(int32_t mode, int32_t result) {
    // Result 1 sets step without any text in both modes. The other codes mean different things per
    // mode, and an unknown mode or code leaves the answer empty.
    JewelAnswer a;
    if (mode == 1) {
        switch (result) {
            case 0: case 5: a.textIds = {1800, 1816, 858}; break;
            case 1: a.step = true; break;
            case 2: case 3: case 4: case 6: a.textIds = {1812}; break;
            case 7: a.textIds = {1815}; break;
            case 8: a.textIds = {1811}; break;
            default: break;
        }
    } else if (mode == 0) {
        switch (result) {
            case 0: case 2: case 3: a.textIds = {1801, 1816, 858}; break;
            case 1: a.step = true; break;
            case 4: a.textIds = {1817}; break;
            case 5: a.textIds = {1811}; break;
            default: break;
        }
    }
    // Derived from the texts, so a new result code needs only its text list to be shown.
    a.showResult = !a.textIds.empty();
    return a;
}

}  // namespace ovira::client

namespace ovira::rules {

const Item* bagItemAt(const std::map<int32_t, Item>& bag, int32_t cell) {
    const auto it = bag.find(cell + client::kBagFirstSlot);
    // The pointer leads into the caller's map and is valid only while that entry exists. An entry
    // with a negative index counts as empty.
    return it != bag.end() && it->second.index >= 0 ? &it->second : nullptr;
}

}  // namespace ovira::rules
