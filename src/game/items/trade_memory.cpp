// Remembering what a trade partner has shown and spotting a worse swap.
#include "game/items/trade_memory.h"

#include <algorithm>

namespace ovira::client {

namespace {

// -1 when a is below b, 1 above, 0 equal.
template <class T>
int32_t orderOf(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The value of the last option with a code from 80 to 83.
struct AddedOption {
    // Stays 0 when nothing was found; found tells that apart from an option whose value is 0.
    uint16_t value = 0;
    bool found = false;
};

AddedOption lastAddedOption(const std::vector<calc::ItemOption>& options) {
    AddedOption out;
    for (const calc::ItemOption& o : options) {
        // Later matches overwrite earlier ones, so list order decides.
        if (o.code >= 80 && o.code <= 83) out = {o.value, true};
    }
    return out;
}

// Items the partner could swap for a worse copy: jewels, wings and the
// later items, anything from +5, and excellent items.
bool tradeTracked(const Item& item) {
    const int32_t i = item.index;
    if (i < 0) return false;
    if ((i >= 384 && i <= 390) || i == 399 || (i >= 414 && i <= 420) || i >= 446) return true;
    // Level is read unsigned, so a negative one passes as high.
    if (i < 384 && static_cast<uint16_t>(item.level) >= 5) return true;
    return (item.excellent & 0x3F) != 0;
}

}  // namespace

// The result describes b as seen from a: a at +7 against b at +9 gives -1. The steps go from index
// through level, skill, excellent bits and options to durability, so durability counts only when
// no earlier step returned.
int32_t compareTradeItems(const TradeItemView& a, const TradeItemView& b) {
    const Item& x = a.item;
    const Item& y = b.item;
    if (x.index != y.index) return 2;
    if (const int32_t o = orderOf(static_cast<uint16_t>(x.level), static_cast<uint16_t>(y.level))) return o;
    if (const int32_t o = orderOf(x.skill != 0, y.skill != 0)) return o;
    // The six bits are compared as one number, not counted: 0x20 ranks above 0x1F.
    if (const int32_t o = orderOf(x.excellent & 0x3F, y.excellent & 0x3F)) return o;
    if (const int32_t o = orderOf(a.options.size(), b.options.size())) return o;
    if (!a.options.empty()) {
        const AddedOption p = lastAddedOption(a.options);
        const AddedOption q = lastAddedOption(b.options);
        if ((!p.found && q.found) || p.value < q.value) return -1;
        if (p.found != q.found && p.value != q.value) return 1;
    }
    const auto da = static_cast<uint32_t>(x.durability);
    const auto db = static_cast<uint32_t>(y.durability);
    if (da < db) return -1;
    return da != db ? 1 : 0;
}

// Filled only through here, the memory holds at most one entry per item index: a view of a known
// index replaces the entry, equals it or is turned away.
int32_t rememberTradeItem(TradeMemory& remembered, const TradeItemView& view) {
    if (!tradeTracked(view.item)) return 0;
    int32_t last = 2;
    bool betterKnown = false;
    for (TradeItemView& entry : remembered) {
        if (entry.item.index == -1) continue;
        last = compareTradeItems(entry, view);
        if (last == 0) return 0;
        if (last == -1) {
            entry = view;
            return -1;
        }
        if (last == 1) betterKnown = true;
    }
    // last belongs to the last occupied entry, not to the best match. If a better copy is followed
    // by an entry of another item, the result is 2, so 2 does not prove that the item is new.
    if (betterKnown) return last;
    // With all 32 entries taken the view is dropped, and the result does not tell.
    const auto vacant = std::find_if(remembered.begin(), remembered.end(),
                                   [](const TradeItemView& e) { return e.item.index == -1; });
    if (vacant != remembered.end()) *vacant = view;
    return last;
}

std::set<int32_t> changedTradeSlots(const std::map<int32_t, TradeItemView>& partner, const TradeMemory& remembered,
                                    bool& flag) {
    flag = false;
    std::set<int32_t> changed;
    std::vector<int32_t> equalSeen;
    for (const auto& [slot, view] : partner) {
        for (const TradeItemView& entry : remembered) {
            if (entry.item.index != view.item.index) continue;
            const int32_t c = compareTradeItems(entry, view);
            // Only a worse item is marked. An equal or better one clears its slot and ends the
            // walk.
            if (c == 1) {
                changed.insert(slot);
                flag = true;
                continue;
            }
            if (c == 0) equalSeen.push_back(view.item.index);
            changed.erase(slot);
            break;
        }
    }
    // An exact match shows that the remembered copy is still on offer. If +9 is remembered and the
    // partner offers a +9 and a +7 of that index, the +7 is no swap and loses its mark. Marks go
    // only for matched indexes, while flag is dropped for the whole offer.
    if (!equalSeen.empty()) {
        flag = false;
        for (const auto& [slot, view] : partner) {
            if (std::find(equalSeen.begin(), equalSeen.end(), view.item.index) != equalSeen.end()) changed.erase(slot);
        }
    }
    return changed;
}

void resetTradeMemory(TradeMemory& remembered) {
    for (TradeItemView& entry : remembered) entry = TradeItemView{};
}

int32_t toggleTradeOk(uint8_t& okState, bool& flag) {
    // The first press with flag clear goes through and sets flag. From OK state 0, the next press
    // withdraws and a third returns 1, changing nothing until flipTradeOk is called.
    if (!flag) {
        okState = okState == 0 ? 1 : 0;
        flag = true;
        return 0;
    }
    if (okState != 0) {
        // Withdrawing the OK never needs the warning.
        okState = 0;
        return 0;
    }
    return 1;
}

void flipTradeOk(uint8_t& okState, bool& flag) {
    okState = okState == 0 ? 1 : 0;
    // flag stays set, so accepting again after a withdrawal asks once more.
    flag = true;
}

}  // namespace ovira::client
