// The open-window rules on snapshots: what opens, what closes with what,
// the Escape order, the trade level and the column edge.
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/window_rules.h"

namespace {

using ovira::client::bringsInventory;
using ovira::client::closeMaskOnOpen;
using ovira::client::kindBit;
using ovira::client::WindowSnapshot;
using ovira::client::windowsLeftEdge640;

// Only the mask is set here; every other field keeps its default, so a test states just the one
// extra condition it is about.
WindowSnapshot snapshotOf(uint32_t mask) {
    WindowSnapshot s;
    s.openMask = mask;
    return s;
}

// Each row opens one bit on a prepared snapshot and checks three results together: the return
// value, the mask afterwards and the mask of windows closed on the way. A refused row must leave
// the mask as it was and report nothing closed.
TEST(WindowRules, OpeningTable) {
    struct Case {
        const char* what;
        WindowSnapshot before;
        uint32_t bit;
        bool opens;
        // In the rows that open, this is the old mask without the closed bits, plus the new bit,
        // plus 0x4000000 where the inventory comes along. Vault row: 0x2000001 loses 0x2000000,
        // then gains 0x40 and 0x4000000, giving 0x4000041.
        uint32_t maskAfter;
        uint32_t closed;
    };
    // The two box ids differ in effect: 139 blocks opening, while the notice 138 lets the same
    // window 0x4 open.
    WindowSnapshot modal139 = snapshotOf(0);
    modal139.modalBoxId = 139;
    WindowSnapshot modal138 = snapshotOf(0);
    modal138.modalBoxId = 138;
    // The same open quest window refuses others at step 1, but at step 2 it gives way and is
    // itself closed.
    WindowSnapshot questStep1 = snapshotOf(0x8);
    questStep1.questStep = 1;
    WindowSnapshot questStep2 = snapshotOf(0x8);
    questStep2.questStep = 2;
    // Normally opening the inventory closes the trainer (0x8000); this flag is the exception that
    // keeps both open.
    WindowSnapshot trainerMix = snapshotOf(0x8000);
    trainerMix.trainerOnPage3 = true;
    // The event dialog has no bit in the mask, so it must block opening through its own flag even
    // when the mask is 0.
    WindowSnapshot eventDialog = snapshotOf(0);
    eventDialog.eventDialog = true;
    WindowSnapshot veteranBusy = snapshotOf(0x100000);
    veteranBusy.exchangeBusy = true;
    const Case cases[] = {
        {"vault beside character and friends", snapshotOf(0x2000001), 0x40, true, 0x4000041, 0x2000000},
        {"own shop without inventory", snapshotOf(0x2000000), 0x800, false, 0x2000000, 0},
        {"own shop with inventory", snapshotOf(0x6000005), 0x800, true, 0x4000801, 0x2000004},
        {"already open", snapshotOf(0x4), 0x4, false, 0x4, 0},
        {"an NPC trade holds the windows", snapshotOf(0x4000020), 0x4, false, 0x4000020, 0},
        {"modal 139 shown", modal139, 0x4, false, 0, 0},
        {"notice 138 shown", modal138, 0x4, true, 0x4, 0},
        {"event dialog", eventDialog, 0x2, false, 0, 0},
        {"quest dialogue before step 2", questStep1, 0x4, false, 0x8, 0},
        {"quest dialogue at step 2", questStep2, 0x4, true, 0x4, 0x8},
        {"busy veteran exchange", veteranBusy, 0x4, false, 0x100000, 0},
        {"pet window without character", snapshotOf(0x4000000), 0x400, false, 0x4000000, 0},
        {"pet window with character", snapshotOf(0x6000004), 0x400, true, 0x2000400, 0x4000004},
        {"quest keeps friends and character", snapshotOf(0x6000015), 0x8, true, 0x2000009, 0x4000014},
        {"teleport closes nothing", snapshotOf(0x6000015), 0x2, true, 0x6000017, 0},
        {"inventory closes the trainer", snapshotOf(0x8000), 0x4000000, true, 0x4000000, 0x8000},
        {"inventory keeps the trainer on its mix page", trainerMix, 0x4000000, true, 0x4008000, 0},
        {"Didav Erozuv entry brings the inventory", snapshotOf(0x10), 0x4000, true, 0x4004000, 0x10},
        {"guild window closes everything but friends", snapshotOf(0x6000005), 0x10, true, 0x11, 0x6000004},
    };
    for (const Case& c : cases) {
        // open changes the snapshot it is called on, so each row works on a copy.
        WindowSnapshot s = c.before;
        // A value no row expects: open has to write the closed mask even when it refuses, or the
        // rows expecting 0 fail.
        uint32_t closed = 0xDEAD;
        EXPECT_EQ(s.open(c.bit, &closed), c.opens) << c.what;
        EXPECT_EQ(s.openMask, c.maskAfter) << c.what;
        EXPECT_EQ(closed, c.closed) << c.what;
    }
}

// Maps 17 and 24 lie just outside the range on either side, which pins 18 and 23 as inclusive
// ends. The party window (0x4) may open on all five, so the map bars particular windows, not
// opening as such.
TEST(WindowRules, EventMapsRefuseFriendListAndCommandWindow) {
    for (int map : {17, 18, 20, 23, 24}) {
        WindowSnapshot s = snapshotOf(0);
        s.mapNumber = map;
        const bool eventMap = map >= 18 && map <= 23;
        EXPECT_EQ(s.mayOpen(0x1), !eventMap) << map;
        EXPECT_EQ(s.mayOpen(0x200), !eventMap) << map;
        EXPECT_TRUE(s.mayOpen(0x4)) << map;
    }
}

// Closing is not symmetric: closing the inventory takes an idle veteran exchange along, but
// closing that exchange leaves the inventory open.
TEST(WindowRules, ClosingTable) {
    struct Case {
        const char* what;
        uint32_t mask;
        bool busy;
        uint32_t bit;
        uint32_t closed;
        // Set only when the busy exchange itself is asked to close. Asking for the inventory
        // beside it also closes nothing, yet is not reported as a refusal, so a closed mask of 0
        // alone does not tell the cases apart.
        bool refused;
    };
    const Case cases[] = {
        {"inventory while trading takes the trade", 0x4000020, false, 0x4000000, 0x4000020, false},
        {"trade takes the inventory", 0x4000020, false, 0x20, 0x4000020, false},
        {"not open", 0x4, false, 0x10, 0, false},
        {"pet trainer takes the inventory", 0x4008000, false, 0x8000, 0x4008000, false},
        {"Didav Erozuv leaves the inventory", 0x4004000, false, 0x4000, 0x4000, false},
        {"personal shop leaves the inventory", 0x4020000, false, 0x20000, 0x20000, false},
        {"character takes pet and quest", 0x600040C, false, 0x2000000, 0x2000408, false},
        {"inventory takes its companions", 0x4100861, false, 0x4000000, 0x4100860, false},
        {"busy veteran exchange refuses", 0x4100000, true, 0x100000, 0, true},
        {"busy exchange keeps the inventory", 0x4100000, true, 0x4000000, 0, false},
        {"idle veteran exchange closes alone", 0x4100000, false, 0x100000, 0x100000, false},
        {"party closes alone", 0x4000004, false, 0x4, 0x4, false},
    };
    for (const Case& c : cases) {
        WindowSnapshot s = snapshotOf(c.mask);
        s.exchangeBusy = c.busy;
        // Starts as the opposite of the expected value, so close must write the flag in both
        // directions for the row to pass.
        bool refused = !c.refused;
        EXPECT_EQ(s.close(c.bit, &refused), c.closed) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
        // The mask loses exactly the bits returned. Character row: 0x600040C without 0x2000408
        // leaves 0x4000004, the inventory and the party.
        EXPECT_EQ(s.openMask, c.mask & ~c.closed) << c.what;
    }
}

// closeFirst returns the bit it picked and reports separately what really closed; the two can
// differ.
TEST(WindowRules, EscapeClosesTheLowestOpenWindow) {
    WindowSnapshot s = snapshotOf(0x4000001);
    uint32_t closed = 0;
    EXPECT_EQ(s.closeFirst(&closed), 0x1u);
    EXPECT_EQ(closed, 0x1u);
    EXPECT_EQ(s.closeFirst(&closed), 0x4000000u);
    EXPECT_EQ(closed, 0x4000000u);
    EXPECT_EQ(s.closeFirst(&closed), 0u);
    // The variable still held 0x4000000 from the call before, so this also shows that the result
    // is reset when nothing is open.
    EXPECT_EQ(closed, 0u);

    // A busy exchange uses the key up and closes nothing.
    WindowSnapshot busy = snapshotOf(0x4100000);
    busy.exchangeBusy = true;
    // 0x100000 is lower than the inventory's 0x4000000, so the exchange is picked first; its
    // refusal does not pass the key on to the inventory.
    EXPECT_EQ(busy.closeFirst(&closed), 0x100000u);
    EXPECT_EQ(closed, 0u);
    EXPECT_EQ(busy.openMask, 0x4100000u);
}

TEST(WindowRules, NpcWindowsCloseTogether) {
    // The mask is 0x400004D. Quest (0x8), vault (0x40) and inventory go, while friends (0x1) and
    // party (0x4) stay, which leaves 0x5.
    WindowSnapshot s = snapshotOf(0x4000049 | 0x4);
    EXPECT_EQ(s.closeNpcWindows(), 0x4000048u);
    EXPECT_EQ(s.openMask, 0x5u);
}

TEST(WindowRules, TradeLevelAndKinds) {
    struct Case {
        uint32_t mask;
        bool eventDialog;
        int level;
    };
    // The highest level among the open windows counts: 0x1000 alone gives 1, but together with the
    // vault's 0x40 the result is 2. The event dialog gives 2 with an empty mask.
    for (const Case& c : {Case{0x10000, false, 2}, Case{0x4000, false, 1}, Case{0x1000, false, 1},
                          Case{0x4000000, false, 0}, Case{0, true, 2}, Case{0x4001040, false, 2}}) {
        WindowSnapshot s = snapshotOf(c.mask);
        s.eventDialog = c.eventDialog;
        EXPECT_EQ(s.tradeLevel(), c.level) << std::hex << c.mask;
    }
    // Indexed by window kind. Kinds 0 and 11 have no window and map to 0, as does a negative kind,
    // so an unexpected number opens no bit.
    const uint32_t bits[] = {0, 0x10000, 0x40, 0x20, 0x100, 0x1000, 0x2000, 0x4000, 0x8000, 0x100000, 0x20000, 0};
    for (int kind = 0; kind <= 11; ++kind) EXPECT_EQ(kindBit(kind), bits[kind]) << kind;
    EXPECT_EQ(kindBit(-1), 0u);
    EXPECT_TRUE(bringsInventory(0x20000));
    EXPECT_FALSE(bringsInventory(0x8000));
    // Two bits joined do not count as a window that brings the inventory; the argument is meant to
    // be one bit.
    EXPECT_FALSE(bringsInventory(0x10020));
    EXPECT_EQ(closeMaskOnOpen(0x1, false), 0u);
    // All bits except 0x10 itself and the friend list's 0x1. Applied to 0x6000005 this gives the
    // 0x6000004 closed in the guild row of the opening table.
    EXPECT_EQ(closeMaskOnOpen(0x10, false), 0xFFFFFFEEu);
}

// The edge moves left by 190 for each column in use: 640 with none, 450 with one, 260 with two.
TEST(WindowRules, ColumnEdge) {
    struct Case {
        uint32_t mask;
        bool catapult, lever;
        int edge;
        // The defaults let the rows that do not concern these two panels leave them out.
        bool veteranShopTab = false;
        bool eventDialog = false;
    };
    const Case cases[] = {
        {0x6000000, false, false, 260},  // inventory and character
        {0x4000000, false, false, 450},  // inventory alone
        {0x4, false, false, 450},        // party alone
        {0x1, false, false, 640},        // friend list only
        {0x2, false, false, 640},        // teleport only
        {0x0, false, false, 640},
        {0x6000000, false, true, 450},   // the lever wins over two columns
        {0x6000000, true, false, 450},
        {0x2000400, false, false, 260},  // character and pet, no inventory
        {0x4010000, false, false, 260},  // inventory and shop
        {0x4000004, false, false, 450},  // party does not open a second column
        // The veteran's panel moves to x 257 on its shop tab: two columns,
        // with the inventory beside it or without (a hero who is no guild
        // master); on any other tab one column.
        {0x100000, false, false, 260, true},
        {0x4100000, false, false, 260, true},
        {0x100000, false, false, 450, false},
        {0x4100000, false, false, 450, false},
        {0x0, false, false, 640, true},          // the tab of a window no longer open
        {0x100000, false, true, 450, true},      // the lever still wins
        // The event NPC's dialog stands in a column of its own, outside the
        // mask; it does not make a second one.
        {0x0, false, false, 450, false, true},
        {0x4000000, false, false, 450, false, true},
        {0x6000000, false, false, 260, false, true},
    };
    for (const Case& c : cases) {
        // These panels carry state the mask cannot show, so the edge depends on both arguments.
        ovira::client::ColumnPanels panels;
        panels.catapult = c.catapult;
        panels.lever = c.lever;
        panels.veteranShopTab = c.veteranShopTab;
        panels.eventDialog = c.eventDialog;
        EXPECT_EQ(windowsLeftEdge640(c.mask, panels), c.edge)
            << std::hex << c.mask << " " << c.veteranShopTab << " " << c.eventDialog;
    }
}

}  // namespace
