// The trade's guard against a partner who shows a valuable item and swaps it
// for a worse one of the same kind: the best version of every valuable item
// the partner has shown is remembered, partner items worse than what was
// shown are marked, and the OK press asks first. Also the OK toggle rules,
// and the records of one trade and of what its partner showed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/items/item_info.h"
#include "net/item.h"

namespace ovira::client {

// An item as the trade compares it: its fields and the option list of its
// item information for the hero's level.
struct TradeItemView {
    Item item;
    std::vector<calc::ItemOption> options;
};

inline constexpr size_t kTradeMemorySlots = 32;
using TradeMemory = std::array<TradeItemView, kTradeMemorySlots>;

// One trade, from the server's start (0x37 1) to its end: each result of
// 0x3D, the window closed by the player or under him, the world left. Every
// end assigns a fresh record, so nothing of it reaches the next trade.
struct TradeMode {
    // Partner slots whose item is worse than a remembered version.
    std::set<int32_t> changedSlots;
    // When set, the next OK press that would accept asks the warning first.
    bool warning = false;
    // Steps the hero's OK stays held back after his offer changed, so that
    // the partner sees the change first.
    int32_t tradeLock = 0;
};

// What the partner of the last trade showed, and who that was. It outlives a
// trade, so that a partner who cancels and comes back with a worse item is
// still caught; it means nothing to anyone else, and ends with a trade with
// another partner and with the world (the next world's players are others,
// whatever their names).
struct TradeRecall {
    TradeMemory items{};
    std::string lastPartner;
};

// The remembered view a against a new view b, first difference wins: 2 other
// item, -1 the new one is better, 1 it is worse, 0 the same.
int32_t compareTradeItems(const TradeItemView& a, const TradeItemView& b);
// Remembers the view when it is a valuable item: -1 it replaced a worse
// entry, 0 it was known already or is not tracked; otherwise the last
// comparison of the walk. A view with a better version known is not stored.
int32_t rememberTradeItem(TradeMemory& remembered, const TradeItemView& view);
// The partner slots whose item is worse than a remembered version; flag is
// set when there is one, and cleared again by any exact match.
std::set<int32_t> changedTradeSlots(const std::map<int32_t, TradeItemView>& partner, const TradeMemory& remembered,
                                    bool& flag);
// Every entry back to empty (index -1).
void resetTradeMemory(TradeMemory& remembered);
// The OK button on the OK state s: 0 the new state is to be sent, 1 the
// player must confirm the warning first.
int32_t toggleTradeOk(uint8_t& okState, bool& flag);
// The warning confirmed: the OK state flips.
void flipTradeOk(uint8_t& okState, bool& flag);

}  // namespace ovira::client
