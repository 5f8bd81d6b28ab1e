// The trade's memory of what partners showed: comparing two versions of an
// item, remembering the best one, marking worse swaps, and the OK toggle.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/items/trade_memory.h"
#include "support/test_world.h"

namespace ovira::client {
namespace {

using test::makeItem;

TradeItemView view(int32_t index, int16_t level, std::vector<calc::ItemOption> options = {}) {
    return {makeItem(index, level), std::move(options)};
}

TEST(TradeMemory, ComparisonFirstDifferenceWins) {
    struct Case {
        const char* what;
        TradeItemView remembered, shown;
        int32_t result;
    };
    TradeItemView skilled = view(0, 7);
    skilled.item.skill = 1;
    TradeItemView excellent = view(0, 7);
    excellent.item.excellent = 0x41;  // only the low six bits count: 1
    TradeItemView excellentHigh = view(0, 7);
    excellentHigh.item.excellent = 0x02;
    TradeItemView worn = view(0, 7);
    worn.item.durability = 10;
    TradeItemView fresh = view(0, 7);
    fresh.item.durability = 30;
    // Level 0xFFFF reads as 65535, above 9.
    TradeItemView highLevel = view(0, -1);
    const Case cases[] = {
        {"other index", view(0, 9), view(1, 9), 2},
        {"lower level: the new one is better", view(0, 7), view(0, 9), -1},
        {"higher level: the new one is worse", view(0, 9), view(0, 7), 1},
        {"level read unsigned", highLevel, view(0, 9), 1},
        {"skill gained", view(0, 7), skilled, -1},
        {"skill lost, before excellent bits", skilled, excellentHigh, 1},
        {"excellent bits", excellent, excellentHigh, -1},
        {"more options", view(0, 7), view(0, 7, {{80, 4}}), -1},
        {"fewer options", view(0, 7, {{80, 4}, {10, 1}}), view(0, 7, {{80, 4}}), 1},
        {"added option smaller", view(0, 7, {{81, 4}}), view(0, 7, {{81, 8}}), -1},
        {"added option only shown", view(0, 7, {{10, 4}}), view(0, 7, {{82, 4}}), -1},
        {"added option only remembered", view(0, 7, {{83, 4}}), view(0, 7, {{10, 4}}), 1},
        {"the last added option counts", view(0, 7, {{80, 9}, {83, 1}}), view(0, 7, {{80, 1}, {83, 2}}), -1},
        {"same added option, durability decides", worn, fresh, -1},
        {"durability lower", fresh, worn, 1},
        {"the same item", view(0, 7, {{80, 4}}), view(0, 7, {{80, 4}}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(compareTradeItems(c.remembered, c.shown), c.result) << c.what;
}

TEST(TradeMemory, RemembersOnlyTheBestVersionOfValuableItems) {
    TradeMemory memory{};
    resetTradeMemory(memory);
    // A +3 sword without excellent bits is not tracked.
    EXPECT_EQ(rememberTradeItem(memory, view(0, 3)), 0);
    EXPECT_EQ(memory[0].item.index, -1);
    // Jewels and later items are tracked at any level.
    EXPECT_EQ(rememberTradeItem(memory, view(414, 0)), 2);
    EXPECT_EQ(memory[0].item.index, 414);
    EXPECT_EQ(rememberTradeItem(memory, view(0, 7)), 2);
    EXPECT_EQ(memory[1].item, makeItem(0, 7));
    EXPECT_EQ(rememberTradeItem(memory, view(0, 7)), 0);
    // A better version replaces the entry in place.
    EXPECT_EQ(rememberTradeItem(memory, view(0, 9)), -1);
    EXPECT_EQ(memory[1].item, makeItem(0, 9));
    // A worse one is not stored; the answer is the last comparison.
    EXPECT_EQ(rememberTradeItem(memory, view(0, 5)), 1);
    EXPECT_EQ(memory[2].item.index, -1);

    // A full memory drops a new item.
    for (TradeItemView& entry : memory) entry = view(500, 0);
    EXPECT_EQ(rememberTradeItem(memory, view(501, 0)), 2);
    for (const TradeItemView& entry : memory) EXPECT_EQ(entry.item.index, 500);
    resetTradeMemory(memory);
    for (const TradeItemView& entry : memory) {
        EXPECT_EQ(entry.item.index, -1);
        EXPECT_TRUE(entry.options.empty());
    }
}

TEST(TradeMemory, MarksPartnerSlotsWorseThanWhatWasShown) {
    TradeMemory memory{};
    memory[0] = view(0, 9);
    bool flag = true;
    // A +7 where a +9 was shown is marked; an unknown item is not.
    EXPECT_EQ(changedTradeSlots({{3, view(0, 7)}, {4, view(20, 1)}}, memory, flag), (std::set<int32_t>{3}));
    EXPECT_TRUE(flag);
    // The +9 itself clears the flag.
    EXPECT_EQ(changedTradeSlots({{3, view(0, 9)}}, memory, flag), (std::set<int32_t>{}));
    EXPECT_FALSE(flag);
    // An exact match of the same index also clears the other copies' marks.
    EXPECT_EQ(changedTradeSlots({{3, view(0, 7)}, {5, view(0, 9)}}, memory, flag), (std::set<int32_t>{}));
    EXPECT_FALSE(flag);

    // Two remembered entries of one index: the first decides.
    TradeMemory two{};
    two[0] = view(0, 7);
    two[1] = view(0, 9);
    EXPECT_EQ(changedTradeSlots({{1, view(0, 8)}}, two, flag), (std::set<int32_t>{}));
    EXPECT_FALSE(flag);
    std::swap(two[0], two[1]);
    EXPECT_EQ(changedTradeSlots({{1, view(0, 6)}}, two, flag), (std::set<int32_t>{1}));
    EXPECT_TRUE(flag);
}

TEST(TradeMemory, OkToggle) {
    struct Case {
        uint8_t state;
        bool flag;
        int32_t answer;
        uint8_t stateAfter;
    };
    const Case cases[] = {
        {0, false, 0, 1},  // first press accepts
        {1, false, 0, 0},
        {1, true, 0, 0},  // withdrawing never asks
        {0, true, 1, 0},  // accepting again asks first
    };
    for (const Case& c : cases) {
        uint8_t state = c.state;
        bool flag = c.flag;
        EXPECT_EQ(toggleTradeOk(state, flag), c.answer) << int(c.state) << c.flag;
        EXPECT_EQ(state, c.stateAfter);
        EXPECT_TRUE(flag);
    }
    uint8_t state = 0;
    bool flag = false;
    flipTradeOk(state, flag);
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(flag);
}

}  // namespace
}  // namespace ovira::client
