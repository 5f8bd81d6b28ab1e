// The castle-siege windows' records and click rules.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "game/siege_state.h"
#include "game/social/siege/siege_windows.h"

namespace ovira::siegewin {
namespace {

const std::vector<uint8_t> kClose = {0xC1, 0x03, 0x31};

TEST(SiegeWindows, CatapultFireWithoutATargetFallsThroughToClose) {
    CatapultRecord r;
    catapultOpen(r, 0x0142, 1);
    EXPECT_TRUE(catapultClick(r, 480, 350).empty());  // fire, nothing chosen
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(catapultClick(r, 480, 400), Frames{kClose});
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.weaponId, 0);

    // With a target the fire button sends the shot and closes.
    catapultOpen(r, 0x0142, 1);
    EXPECT_TRUE(catapultClick(r, 470 + 58 + 5, 150).empty());  // the second target
    EXPECT_EQ(r.selected, 2);
    EXPECT_TRUE(catapultClick(r, 501, 263).empty());  // the area target
    EXPECT_EQ(r.selected, 4);
    EXPECT_EQ(catapultClick(r, 619, 377), (Frames{{0xC1, 0x07, 0xB7, 0x01, 0x01, 0x42, 4}, kClose}));
    EXPECT_EQ(r.mode, 0);

    // The defending side has two wider, taller buttons; a closed window
    // takes no clicks.
    catapultOpen(r, 7, 2);
    EXPECT_TRUE(catapultClick(r, 470 + 95 + 53, 181).empty());
    EXPECT_EQ(r.selected, 2);
    CatapultRecord closed;
    EXPECT_TRUE(catapultClick(closed, 480, 400).empty());
}

TEST(SiegeWindows, FeeClickWithZenEqualToTheFeeIsRefusedWithTwoTexts) {
    siege::State s;
    s.feeMode = 1;
    s.zoneOpen = 1;
    s.entryFee = 5000;
    FeeRecord r;
    client::openWindowRecord(r, s);
    EXPECT_EQ(r.fee, 5000);
    ClickResult c = feeClick(r, s, 5000, 525, 100);
    EXPECT_EQ(c.texts, (std::vector<int>{1627, 1628}));
    EXPECT_TRUE(c.frames.empty());
    EXPECT_FALSE(c.close);
    EXPECT_FALSE(feeShort(5000, 5000));
    EXPECT_TRUE(feeShort(4999, 5000));

    // One zen more enters: the fee little-endian, then the close.
    c = feeClick(r, s, 5001, 525, 95);
    EXPECT_EQ(c.frames, (Frames{{0xC1, 0x08, 0xB9, 0x05, 0x88, 0x13, 0x00, 0x00}, kClose}));
    EXPECT_TRUE(c.close);
    EXPECT_EQ(r.open, 0);

    // A closed zone refuses with one text, on the lower row.
    s.zoneOpen = 0;
    client::openWindowRecord(r, s);
    EXPECT_TRUE(feeClick(r, s, 99999, 525, 100).texts.empty());  // row 105 starts lower
    EXPECT_EQ(feeClick(r, s, 99999, 525, 105).texts, (std::vector<int>{1627}));
    c = feeClick(r, s, 0, 498, 418);
    EXPECT_EQ(c.frames, Frames{kClose});
    EXPECT_TRUE(c.close);
}

// The fee window's close box is 24 by 24 from 475, 395: a click just
// beside it, in its row or its column, leaves the window open.
TEST(SiegeWindows, TheFeeCloseBoxTakesOnlyItsOwnSquare) {
    struct Case {
        int32_t x, y;
        bool closes;
    };
    for (const Case c : {Case{475, 395, true}, Case{498, 418, true}, Case{474, 400, false}, Case{499, 400, false},
                         Case{480, 394, false}, Case{480, 419, false}, Case{420, 405, false}, Case{480, 300, false}}) {
        siege::State s;
        s.entryFee = 100;
        FeeRecord r;
        client::openWindowRecord(r, s);
        const ClickResult click = feeClick(r, s, 0, c.x, c.y);
        EXPECT_EQ(click.close, c.closes) << c.x << "," << c.y;
        EXPECT_EQ(click.frames, c.closes ? Frames{kClose} : Frames{}) << c.x << "," << c.y;
        EXPECT_EQ(r.open, c.closes ? 0 : 1) << c.x << "," << c.y;
    }
}

TEST(SiegeWindows, OnlyModesTwoAndThreePassTheEntryRule) {
    // Zen to spare everywhere: what decides is the mode and the entry flag.
    for (uint32_t mode = 0; mode <= 5; ++mode) {
        for (const bool allowed : {true, false}) {
            siege::State s;
            s.feeMode = mode;
            s.zoneOpen = allowed ? 1 : 0;
            s.entryFee = 100;
            FeeRecord r;
            client::openWindowRecord(r, s);
            const Rect enter = enterRect(mode, allowed);
            const bool visitor = mode != 2 && mode != 3;
            EXPECT_EQ(feeVisitor(mode), visitor) << mode;
            EXPECT_EQ(enter.y, mode == 3 ? 329 : visitor && allowed ? 95 : 105) << mode;
            const ClickResult c = feeClick(r, s, 90000, enter.x + 5, enter.y + 5);
            const bool pays = !visitor || allowed;
            EXPECT_EQ(c.frames.size(), pays ? 2u : 0u) << mode << " " << allowed;
            EXPECT_EQ(c.close, pays) << mode << " " << allowed;
            EXPECT_EQ(c.texts, pays ? std::vector<int>{} : std::vector<int>{1627}) << mode << " " << allowed;
        }
    }
}

TEST(SiegeWindows, TheOwnerSetsTheFeeWithinItsLimits) {
    siege::State s;
    s.feeMode = 3;
    s.entryFee = 0;
    s.maximumFee = 2500;
    s.feeStep = 1000;
    FeeRecord r;
    client::openWindowRecord(r, s);
    feeClick(r, s, 0, 570, 203);  // down from 0
    EXPECT_EQ(r.fee, 0);
    for (int i = 0; i < 4; ++i) feeClick(r, s, 0, 585, 198);
    EXPECT_EQ(r.fee, 2500);
    EXPECT_EQ(feeClick(r, s, 0, 520, 228).frames, (Frames{{0xC1, 0x09, 0xB2, 0x09, 0x03, 0x00, 0x00, 0x09, 0xC4}}));
    EXPECT_EQ(feeClick(r, s, 0, 470, 115).frames, (Frames{{0xC1, 0x05, 0xB2, 0x1F, 1}}));
    // The owner's enter button sits at row 329 and needs no zen.
    EXPECT_EQ(feeClick(r, s, 0, 589, 348).frames.size(), 2u);
    s.feeStep = 0;
    client::openWindowRecord(r, s);
    feeClick(r, s, 0, 570, 183);
    EXPECT_EQ(r.fee, 0);
}

TEST(SiegeWindows, LeverAsksToOpenAnUnknownGateAndCloses) {
    siege::State s;
    LeverRecord r;
    leverOpen(r, s, 0x0203);
    EXPECT_EQ(leverStateText(r), 1637);
    EXPECT_EQ(leverClick(r, 682, 388), (Frames{{0xC1, 0x07, 0xB2, 0x12, 1, 0x02, 0x03}, kClose}));
    EXPECT_EQ(r.open, 0);
    EXPECT_TRUE(leverClick(r, 682, 388).empty());
    s.gateStates[0x0203] = 1;
    leverOpen(r, s, 0x0203);
    EXPECT_EQ(leverButtonText(r), 1002);
    EXPECT_EQ(leverClick(r, 470, 325).front()[4], 0);
    leverOpen(r, s, 0x0203);
    EXPECT_EQ(leverClick(r, 493, 418), Frames{kClose});

    // The points just outside the two buttons do nothing, and the window
    // stays open for the press that follows.
    leverOpen(r, s, 0x0203);
    for (const auto& [x, y] : {std::pair{469, 325}, {683, 325}, {470, 324}, {682, 389}, {469, 395}, {494, 395},
                               {470, 394}, {493, 419}}) {
        EXPECT_TRUE(leverClick(r, x, y).empty()) << x << "," << y;
    }
    EXPECT_EQ(leverClick(r, 470, 395), Frames{kClose});
}

TEST(SiegeWindows, RegistrationWindowRequestsAndTabs) {
    RegistrationRecord r;
    EXPECT_EQ(guardOpen(r), (Frames{{0xC1, 0x04, 0xB2, 0x03}}));
    EXPECT_TRUE(guardOpen(r).empty());  // already asked since the last close
    EXPECT_EQ(selectTab(r, 2, 3), (Frames{{0xC1, 0x03, 0xB4}}));
    EXPECT_TRUE(selectTab(r, 2, 3).empty());  // chosen again while shown
    selectTab(r, 1, 3);
    EXPECT_EQ(selectTab(r, 2, 5), (Frames{{0xC1, 0x03, 0xB5}}));
    selectTab(r, 0, 5);
    EXPECT_TRUE(selectTab(r, 2, 4).empty());
    EXPECT_EQ(guardClose(r), Frames{kClose});
    EXPECT_TRUE(guardClose(r).empty());
    EXPECT_EQ(guardOpen(r).size(), 1u);

    scrollList(r, 1, 25, 10, false);
    scrollList(r, 1, 25, 10, false);
    EXPECT_EQ(r.registrationScroll, 15);
    scrollList(r, 5, 4, 10, false);
    EXPECT_EQ(r.finalScroll, 0);
    scrollList(r, 1, 25, 10, true);
    scrollList(r, 1, 25, 10, true);
    EXPECT_EQ(r.registrationScroll, 0);
}

TEST(SiegeWindows, RegisteringAGuildAndItsMarks) {
    std::map<int32_t, Item> inventory;
    Item mark;
    mark.index = 469;
    mark.level = 0x13;  // level 3 in the low four bits
    mark.durability = 4;
    inventory[20] = mark;
    inventory[30] = mark;
    mark.level = 2;
    inventory[14] = mark;  // another level
    mark.level = 3;
    inventory[5] = mark;  // worn, not in the bag
    EXPECT_EQ(countMarks(inventory), 8u);
    EXPECT_EQ(markCell(inventory), 8);
    EXPECT_EQ(markCell({}), -1);

    EXPECT_EQ(registerClick(3, 0, true, 1, 8).frames, (Frames{{0xC1, 0x05, 0xB2, 0x04, 8}}));
    EXPECT_EQ(registerClick(1, 0x80, false, 199, -1).texts, (std::vector<int>{1429, 1430}));
    EXPECT_EQ(registerClick(1, 0x80, false, 200, -1).frames, (Frames{{0xC1, 0x04, 0xB2, 0x01}}));
    EXPECT_TRUE(registerClick(1, 0x40, false, 400, -1).frames.empty());
    EXPECT_TRUE(registerClick(2, 0x80, false, 400, 3).frames.empty());

    // Castle state 1: a master of a guild that neither owns the castle nor
    // stands in its owner's alliance; without an owner, any master.
    struct Announce {
        uint8_t rank;
        bool registered;
        const char *guild, *alliance, *owner;
        bool may;
    };
    const Announce announces[] = {
        {0x80, false, "Lobos", "", "Dono", true},
        {0x80, false, "Lobos", "Alianca", "Dono", true},
        {0x80, false, "Dono", "", "Dono", false},       // the owner itself
        {0x80, false, "Lobos", "Dono", "Dono", false},  // in the owner's alliance
        {0x80, false, "Lobos", "", "", true},           // no owner yet
        {0x80, false, "", "", "", true},
        {0x80, true, "Lobos", "", "Dono", false},
        {0x40, false, "Lobos", "", "Dono", false},
    };
    for (const Announce& a : announces) {
        EXPECT_EQ(mayRegister(1, a.registered, a.rank, a.guild, a.alliance, a.owner, 0), a.may)
            << a.guild << " / " << a.alliance << " / " << a.owner;
    }
    EXPECT_TRUE(mayRegister(3, true, 0, "", "", "", 2));
    EXPECT_FALSE(mayRegister(3, true, 0, "", "", "", 0));
}

TEST(SiegeWindows, LabelsAndRectangles) {
    EXPECT_EQ(targetRect(1, 2), (Rect{586, 140, 32, 32}));
    EXPECT_EQ(targetRect(2, 1), (Rect{565, 140, 54, 42}));
    EXPECT_EQ(registerRect(3).y, 199);
    EXPECT_EQ(registerRect(1).y, 115);
    EXPECT_EQ(enterRect(1, true).y, 95);
    EXPECT_EQ(enterRect(1, false).y, 105);
    EXPECT_EQ(enterRect(3, false).y, 329);
    EXPECT_TRUE(tabRect(1).contains(519, 91));
    EXPECT_FALSE(tabRect(1).contains(573, 91));
    EXPECT_EQ(targetText(2, 1), 1407);
    EXPECT_EQ(catapultTitle(2), 1401);
    EXPECT_EQ(stateText(8), 1442);
    EXPECT_EQ(stateText(3), 1535);
    EXPECT_EQ(stageText(9), 1544);
    EXPECT_EQ(stageText(10), 1535);
    EXPECT_EQ(registerText(0, 1), 1448);
    EXPECT_EQ(registerText(2, 1), 1449);
    EXPECT_EQ(registerText(1, 1), 1435);
    EXPECT_EQ(registerText(1, 3), 1439);
    EXPECT_TRUE(modeActive(3, true));
    EXPECT_FALSE(modeActive(4, true));
}

}  // namespace
}  // namespace ovira::siegewin
