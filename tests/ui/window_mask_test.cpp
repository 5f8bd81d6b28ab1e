// The interface's open-window mask and its window changes on the real game
// and session: the requests that opening and closing send (seen by the
// scripted server), the refusals that keep windows, the held items tidied,
// the sounds, and the column edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/siege_state.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::Item;
using ovira::client::Ui;
using ovira::test::UiRig;

struct MaskRig : UiRig {
    MaskRig() {
        EXPECT_TRUE(enterWorld());
        game.soundEvents.clear();
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> paths;
        for (const auto& e : game.soundEvents) paths.push_back(e.path);
        game.soundEvents.clear();
        return paths;
    }
    int sent(int head, int sub = -1) {
        steps(1);
        return receivedCount(head, sub);
    }
};

const std::vector<std::string> kWindowSounds = {"Sound/iButtonClick.wav", "Sound/iCreateWindow.wav"};

Item itemOf(int index) {
    Item item;
    item.index = index;
    return item;
}

TEST(WindowMask, MaskPacksFlagsNpcKindAndFriendList) {
    MaskRig rig;
    EXPECT_EQ(rig.ui.openWindowMask(), 0u);
    rig.ui.worldLife.windows.character = true;
    rig.ui.worldLife.windows.lever = true;
    rig.session.world.windowKind = ovira::kWindowVault;
    rig.game.worldLife.dialog.kind = 2;  // the NPC talk: the quest dialogue is open
    EXPECT_EQ(rig.ui.openWindowMask(), 0x2000000u | 0x1000000u | 0x40u | 0x8u);
    rig.game.worldLife.dialog.kind = 0;
    rig.session.world.windowKind = 11;  // no such kind
    EXPECT_EQ(rig.ui.openWindowMask(), 0x3000000u);
    ovira::client::MessengerEffects fx;
    ASSERT_NE(rig.game.messenger.openWindow(3, 10, 10, "Amigos", fx), 0);
    EXPECT_EQ(rig.ui.openWindowMask() & 0x1u, 0x1u);
    // Closing every window closes the friend list through the messenger.
    rig.ui.closeAllExcept(0);
    EXPECT_EQ(rig.game.messenger.friendBook, 0);
    EXPECT_EQ(rig.ui.openWindowMask(), 0u);
}

TEST(WindowMask, ClosingTheInventoryDuringATradeCancelsItOnce) {
    MaskRig rig;
    auto& world = rig.session.world;
    world.windowKind = ovira::kWindowTrade;
    world.trade.ownItems[0] = itemOf(5);
    world.trade.partnerItems[3] = itemOf(7);
    rig.ui.worldLife.windows.inventory = true;
    const int before = rig.sent(0x3D);

    rig.ui.keyPress(ovira::client::UiKey::I);
    EXPECT_EQ(rig.sent(0x3D), before + 1);
    EXPECT_TRUE(world.trade.ownItems.empty());
    EXPECT_TRUE(world.trade.partnerItems.empty());
    EXPECT_EQ(world.windowKind, ovira::kWindowNone);
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    EXPECT_EQ(rig.sounds(), kWindowSounds);

    // Nothing is left to cancel: more closes and an Escape send nothing.
    rig.ui.closeWindow(0x20);
    rig.ui.closeWindow(0x4000000);
    rig.ui.keyPress(ovira::client::UiKey::Escape);
    EXPECT_EQ(rig.sent(0x3D), before + 1);
}

TEST(WindowMask, ClosingTheTradeWindowTakesTheInventory) {
    MaskRig rig;
    rig.session.world.windowKind = ovira::kWindowTrade;
    rig.ui.worldLife.windows.inventory = true;
    const int before = rig.sent(0x3D);
    EXPECT_EQ(rig.ui.closeWindow(0x20), 0x4000020u);
    EXPECT_EQ(rig.sent(0x3D), before + 1);
    EXPECT_EQ(rig.ui.openWindowMask(), 0u);
}

TEST(WindowMask, VaultRefusalKeepsTheInventory) {
    struct Case {
        bool movePending;  // the vault refuses to close while a move waits
        bool inventoryAfter;
        int heldAfter;
    };
    for (const Case& c : {Case{true, true, 12}, Case{false, false, -1}}) {
        MaskRig rig;
        rig.session.world.windowKind = ovira::kWindowVault;
        rig.session.world.pendingMoveSlot = c.movePending ? 5 : -1;
        rig.ui.worldLife.windows.inventory = true;
        rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 12);
        rig.ui.holdItem(rig.ui.mapLife.heldVault, ovira::client::kMoveVault, 3);
        const int closes = rig.sent(0x82);
        EXPECT_EQ(rig.ui.closeWindow(0x40), 0x4000040u);
        EXPECT_EQ(rig.sent(0x82), closes + (c.movePending ? 0 : 1));
        EXPECT_EQ(rig.ui.worldLife.windows.inventory, c.inventoryAfter);
        EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, c.heldAfter);
        EXPECT_EQ(rig.ui.mapLife.heldVault.slot, c.movePending ? 3 : -1);
    }
}

TEST(WindowMask, OpeningSoundsTwiceWhenTheInventoryComesAlong) {
    MaskRig rig;
    EXPECT_TRUE(rig.ui.toggleWindow(0x10000));
    const std::vector<std::string> twice = {kWindowSounds[0], kWindowSounds[1], kWindowSounds[0], kWindowSounds[1]};
    EXPECT_EQ(rig.sounds(), twice);
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);

    MaskRig open;
    open.ui.worldLife.windows.inventory = true;
    EXPECT_TRUE(open.ui.toggleWindow(0x10000));
    EXPECT_EQ(open.sounds(), kWindowSounds);
}

TEST(WindowMask, VeteranRefusalAddsItsLineAndStillSounds) {
    MaskRig rig;
    rig.session.world.windowKind = ovira::kWindowVeteran;
    rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 20);  // the exchange is busy
    rig.game.chatLog.entries.clear();
    EXPECT_EQ(rig.ui.closeWindow(0x100000), 0u);
    std::string said;  // the log may wrap the line; newest first
    for (auto it = rig.game.chatLog.entries.rbegin(); it != rig.game.chatLog.entries.rend(); ++it) said += it->text;
    EXPECT_EQ(said, "Por favor, retire os itens da Loja do Lorde.");
    EXPECT_EQ(rig.ui.openWindowMask(), 0x100000u);
    EXPECT_EQ(rig.sounds(), kWindowSounds);
}

TEST(WindowMask, OpeningAndClosingSendWhatTheWindowsNeed) {
    MaskRig rig;
    const int party = rig.sent(0x42);
    EXPECT_TRUE(rig.ui.toggleWindow(0x4));
    EXPECT_EQ(rig.sent(0x42), party + 1);

    rig.ui.worldLife.windows = {};
    rig.ui.worldLife.windows.character = true;
    const int pets = rig.sent(0xA9);
    EXPECT_TRUE(rig.ui.toggleWindow(0x400));
    EXPECT_EQ(rig.sent(0xA9), pets + 2);
    EXPECT_EQ(rig.ui.worldLife.petWindowState, 2);
    rig.ui.closeWindow(0x2000000);  // takes the pet window along
    EXPECT_EQ(rig.ui.worldLife.petWindowState, 0);
    EXPECT_FALSE(rig.ui.worldLife.windows.pet);

    const int answers = rig.sent(0x54);
    EXPECT_TRUE(rig.ui.toggleWindow(0x40000));
    EXPECT_EQ(rig.sent(0x54), answers);
    rig.ui.closeWindow(0x40000);
    EXPECT_EQ(rig.sent(0x54), answers + 1);
    EXPECT_EQ(rig.ui.openWindowMask() & 0x40000u, 0u);
    rig.ui.closeWindow(0x40000);  // closed already: no second answer
    EXPECT_EQ(rig.sent(0x54), answers + 1);

    // The siege windows' records: the lever opens on the state's lever gate
    // and closes with the NPC-window close; the guard asks for the castle's
    // standing once an opening; the fee window takes the state's fee.
    ovira::siege::State& siegeState = ovira::siege::of(rig.game.session.world);
    siegeState.leverGate = 0x0203;
    siegeState.gateStates[0x0203] = 1;
    siegeState.entryFee = 7000;
    const int closes = rig.sent(0x31);
    EXPECT_TRUE(rig.ui.toggleWindow(0x1000000));
    EXPECT_EQ(rig.ui.worldLife.leverRecord.open, 1);
    EXPECT_EQ(rig.ui.worldLife.leverRecord.gateIndex, 0x0203u);
    EXPECT_EQ(rig.ui.worldLife.leverRecord.gateOpen, 1);
    EXPECT_EQ(rig.sent(0x31), closes);
    rig.ui.closeWindow(0x1000000);
    EXPECT_EQ(rig.ui.worldLife.leverRecord.open, 0);
    EXPECT_EQ(rig.sent(0x31), closes + 1);
    const int standings = rig.sent(0xB2);
    EXPECT_TRUE(rig.ui.toggleWindow(0x80000));
    EXPECT_EQ(rig.sent(0xB2), standings + 1);
    rig.ui.closeWindow(0x80000);
    EXPECT_EQ(rig.sent(0x31), closes + 2);
    EXPECT_TRUE(rig.ui.toggleWindow(0x200000));
    EXPECT_EQ(rig.ui.worldLife.huntRecord.fee, 7000);
}

TEST(WindowMask, OpeningClosesTheBoxOrClearsTheHold) {
    MaskRig rig;
    rig.ui.worldLife.modalBoxes.openRequest(140, {"pergunta"});
    EXPECT_FALSE(rig.ui.toggleWindow(0x4));  // a question keeps the windows shut
    rig.ui.worldLife.modalBoxes.close();
    rig.ui.worldLife.modalBoxes.openNotice("aviso");
    rig.ui.worldLife.modalBoxes.openRequest(150, {"depois"});
    EXPECT_TRUE(rig.ui.toggleWindow(0x4));
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);  // a notice stays

    rig.ui.worldLife.modalBoxes.close();  // 150 shows
    rig.game.worldLife.holdModalBoxes = true;
    rig.ui.worldLife.modalBoxes.currentId = 0;
    EXPECT_TRUE(rig.ui.toggleWindow(0x10));
    EXPECT_FALSE(rig.game.worldLife.holdModalBoxes);

    rig.game.worldLife.leaveRequested = true;
    EXPECT_FALSE(rig.ui.toggleWindow(0x2000000));
}

TEST(WindowMask, ColumnEdges) {
    MaskRig rig;
    rig.width = 1920;
    rig.height = 1080;
    rig.frame();
    rig.ui.worldLife.windows.inventory = true;
    rig.ui.worldLife.windows.character = true;
    // 1920 x 1080: virtual width 853.33; the edge keeps its distance from
    // the right.
    EXPECT_EQ(rig.ui.windowsLeftEdge(), 473);  // 853.33 - 640 + 260
    EXPECT_EQ(rig.ui.hudRightEdge(), rig.ui.windowsLeftEdge());
    rig.ui.gothicInterface = true;
    EXPECT_EQ(rig.ui.hudRightEdge(), 853);
}

TEST(WindowMask, StatusStackFollowsThePartyList) {
    MaskRig rig;
    rig.frame();  // 640 x 480: units are pixels
    EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), 0.0f);
    // The server's member list (0x42) of three 24-byte records.
    std::vector<uint8_t> list = {0xC1, 0, 0x42, 0x00, 3};
    for (const char* name : {"Ana", "Beto", "Caio"}) {
        std::vector<uint8_t> record(24, 0);
        std::copy(name, name + std::strlen(name), record.begin());
        list.insert(list.end(), record.begin(), record.end());
    }
    list[1] = static_cast<uint8_t>(list.size());
    rig.serverSends(list);
    rig.steps(2);
    EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), 65.0f);  // 3 x 19 + 8
    rig.ui.worldLife.windows.party = true;
    EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), 0.0f);
}

// The stack makes room for the summoned creature's bar exactly while the
// display draws it; a worn raven with life draws no bar there.
TEST(WindowMask, StatusStackMakesRoomForTheSummonedCreaturesBar) {
    MaskRig rig;
    rig.frame();
    ovira::WorldState& world = rig.game.session.world;
    world.summonLife = 40;
    EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), 23.0f);
    world.summonLife = 0;
    world.inventory[1].index = 421;
    world.petInfo[0].life = 200;
    world.petInfo[1].life = 200;
    EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), 0.0f);
}

// The stack reaches the foot of every top-right line the display draws: a
// riding pet's bar hangs 12 below its name and its frame ends 23 below it
// (27, or 47 under an ammunition line), and the ammunition line alone takes
// the row down to 24.
TEST(WindowMask, StatusStackReachesThePetBarsFootAndTheAmmunitionLine) {
    struct Case {
        int pet;          // slot 8, -1 none
        int rightHand;    // slot 0, -1 none
        int leftHand;     // slot 1, -1 none
        int count;        // the hand's count
        int summonLife;
        float stack;      // 640 x 480: pixels
    };
    const Case cases[] = {
        {-1, -1, -1, 0, 0, 0.0f},    {418, -1, -1, 0, 0, 27.0f},  {416, -1, -1, 0, 0, 27.0f},
        {420, -1, -1, 0, 0, 27.0f},  {415, -1, -1, 0, 0, 0.0f},   {421, -1, -1, 0, 0, 0.0f},
        {-1, 143, -1, 12, 0, 24.0f}, {-1, 143, -1, 0, 0, 0.0f},   {-1, -1, 135, 7, 0, 24.0f},
        {-1, -1, 135, 0, 0, 0.0f},   {418, 143, -1, 12, 0, 47.0f}, {418, -1, 135, 7, 0, 47.0f},
        {-1, 143, -1, 12, 40, 24.0f}, {418, -1, -1, 0, 40, 27.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pet " << c.pet << " right " << c.rightHand << " left " << c.leftHand
                                        << " x" << c.count << " summon " << c.summonLife);
        MaskRig rig;
        rig.frame();
        ovira::WorldState& world = rig.game.session.world;
        world.inventory.clear();
        if (c.pet >= 0) {
            world.inventory[8] = itemOf(c.pet);
            world.inventory[8].durability = 200;
        }
        if (c.rightHand >= 0) {
            world.inventory[0] = itemOf(c.rightHand);
            world.inventory[0].durability = c.count;
        }
        if (c.leftHand >= 0) {
            world.inventory[1] = itemOf(c.leftHand);
            world.inventory[1].durability = c.count;
        }
        world.summonLife = c.summonLife;
        EXPECT_FLOAT_EQ(rig.ui.statusStackHeight(), c.stack);
    }
}

}  // namespace

namespace {

TEST(SiegePopups, CloseFirstEntriesCloseTheOpenPopupAndEntriesWithLinesOpenOne) {
    UiRig rig;
    ovira::client::UiPopup& popup = rig.ui.worldLife.popup;
    ASSERT_TRUE(popup.open({"antigo"}, ovira::client::kPopupOk, nullptr, 0.0));
    rig.game.worldLife.siegePopups = {{{}, 1, 0, 1}};
    rig.ui.siegePopupSync();
    EXPECT_FALSE(popup.isOpen);
    EXPECT_TRUE(rig.game.worldLife.siegePopups.empty());

    ASSERT_TRUE(popup.open({"antigo"}, ovira::client::kPopupOk, nullptr, 0.0));
    rig.game.worldLife.siegePopups = {{{"novo", "linha"}, 8, 3000, 1}, {{"depois"}, 1, 0, 0}};
    rig.ui.siegePopupSync();
    ASSERT_TRUE(popup.isOpen);
    EXPECT_EQ(popup.lines, (std::vector<std::string>{"novo", "linha"}));
    EXPECT_EQ(popup.kind, ovira::client::kPopupTimed);
    EXPECT_EQ(popup.deadline - popup.start, 3000.0);
    EXPECT_TRUE(rig.game.worldLife.siegePopups.empty());  // the second waited for no one
}

}  // namespace
