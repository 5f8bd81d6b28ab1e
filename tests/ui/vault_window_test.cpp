// The vault's footer and PIN keypad as the interface draws them from the
// game's state, and where their clicks land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/ui_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using test::UiRig;

bool drawsTexture(const gfx::DrawList& list, const std::string& key) {
    const auto& keys = list.textureKeys();
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) return false;
    const auto index = static_cast<int32_t>(at - keys.begin());
    return std::any_of(list.quads().begin(), list.quads().end(),
                       [&](const gfx::Quad& q) { return q.texture == index; });
}

struct VaultUi {
    UiRig rig;
    VaultUi() {
        EXPECT_TRUE(rig.enterWorld());
        rig.session.world.windowKind = kWindowVault;
    }
};

TEST(VaultWindow, TheLockButtonShowsTheLockAndOpensTheKeypad) {
    VaultUi v;
    v.rig.frame(0, 0);
    EXPECT_TRUE(drawsTexture(v.rig.list, "ptex:Interface/lock_01.jpg")) << "an open vault's lock";
    v.rig.session.world.vaultLocked = 1;
    v.rig.frame(0, 0);
    EXPECT_TRUE(drawsTexture(v.rig.list, "ptex:Interface/lock_03.jpg")) << "a locked vault's lock";
    EXPECT_FALSE(drawsTexture(v.rig.list, "ptex:Interface/Message_box1.jpg")) << "no keypad yet";
    // The lock button of the footer under the vault list (left edge 260).
    v.rig.press(260 + 126 + 12, 402);
    v.rig.release();
    EXPECT_EQ(v.rig.game.worldLife.keypadMode, 3) << "a locked vault's lock asks for the PIN";
    v.rig.frame(0, 0);
    EXPECT_TRUE(drawsTexture(v.rig.list, "ptex:Interface/lock_04.jpg")) << "pressed while the keypad is open";
    EXPECT_TRUE(drawsTexture(v.rig.list, "ptex:Interface/Message_box1.jpg")) << "the keypad's panel";
}

// A locked vault asks for the PIN before an item leaves it, whichever way
// the player takes it: a right press on the item in the vault's list opens
// the take-out keypad and moves nothing, as carrying it to the bag does.
TEST(VaultWindow, ARightPressOnALockedVaultsItemAsksForThePin) {
    VaultUi v;
    v.rig.session.world.vaultLocked = 1;
    Item sword;
    sword.index = 5;
    sword.durability = 30;
    v.rig.session.world.npcList = {{0, sword}};
    v.rig.frame(285, 60);
    v.rig.press(285, 60, 3);  // the first cell of the vault's list (275, 50)
    v.rig.release();
    v.rig.steps(1);
    EXPECT_EQ(v.rig.game.worldLife.keypadMode, 1) << "the take-out keypad";
    EXPECT_TRUE(v.rig.framesWithHead(0x24).empty()) << "no move before the PIN";
}

// The zen entry reaches the limit of one transfer: exactly 100,000,000
// goes out, one zen more gets the refusal that names the limit, and a tenth
// digit never reaches the entry.
TEST(VaultWindow, TheZenEntryReachesTheTransferLimitOnBothSides) {
    VaultUi v;
    WorldState& world = v.rig.session.world;
    world.vaultMoney = 500'000'000;
    world.money = 1'000;
    const auto withdraw = [&](const std::string& typed) {
        v.rig.game.worldLife.popupQueue.clear();
        // The footer's withdraw button under the vault list (left edge 260).
        v.rig.frame(0, 0);
        v.rig.press(260 + 76 + 12, 402);
        v.rig.release();
        EXPECT_TRUE(v.rig.ui.worldLife.popup.isOpen) << typed;
        v.rig.ui.textInput(typed);
        const std::string entered = v.rig.ui.worldLife.popup.input;
        v.rig.ui.worldLife.popup.answer(client::kAnswerOk);
        return entered;
    };
    EXPECT_EQ(withdraw("1000000001"), "100000000");
    EXPECT_TRUE(v.rig.game.worldLife.popupQueue.empty()) << "exactly the limit is sent";
    const std::vector<std::vector<uint8_t>> sent{{0xC1, 0x08, 0x81, 1, 0x00, 0xE1, 0xF5, 0x05}};
    EXPECT_EQ(v.rig.framesWithHead(0x81), sent);
    EXPECT_EQ(withdraw("100.000.001"), "100000001");
    ASSERT_EQ(v.rig.game.worldLife.popupQueue.size(), 1u);
    EXPECT_EQ(v.rig.game.worldLife.popupQueue.back().lines, std::vector<std::string>{"Você pode transferir até 50 kk por vez"});
    EXPECT_EQ(v.rig.framesWithHead(0x81), sent) << "nothing more goes out";
}

TEST(VaultWindow, KeypadClicksLandOnTheirRegionsAndThePanelSwallowsTheRest) {
    VaultUi v;
    client::Game& game = v.rig.game;
    game.vaultKeypad(3);
    // Key 0's region starts at y 150, above where it is drawn (154).
    EXPECT_TRUE(v.rig.press(230, 152));
    ASSERT_EQ(game.worldLife.keypadEntry.size(), 1u);
    EXPECT_EQ(game.worldLife.keypadEntry[0], static_cast<char>('0' + game.worldLife.keypadLayout[0]));
    // Between the rows, and below OK's region inside its picture: the panel
    // takes the press and nothing else.
    EXPECT_TRUE(v.rig.press(230, 185));
    EXPECT_TRUE(v.rig.press(300, 257));
    EXPECT_EQ(game.worldLife.keypadEntry.size(), 1u);
    EXPECT_EQ(game.worldLife.keypadMode, 3);
    // The erase key (key 10: first column, third row at y 230).
    v.rig.press(230, 240);
    EXPECT_TRUE(game.worldLife.keypadEntry.empty());
    // Cancel closes the keypad.
    v.rig.press(350, 240);
    EXPECT_EQ(game.worldLife.keypadMode, 0);
    v.rig.frame(0, 0);
    EXPECT_FALSE(drawsTexture(v.rig.list, "ptex:Interface/Message_box1.jpg"));
}

// The keypad's panel: its top and bottom borders of five units at 100 and
// 265, and four middle pieces of forty between them, all 213 wide from 213.
TEST(VaultWindow, TheKeypadPanelStacksItsPiecesFromTopToBottom) {
    VaultUi v;
    v.rig.game.vaultKeypad(3);
    v.rig.frame(0, 0);
    const auto pieces = [&](const char* name) {
        std::vector<std::pair<float, float>> tops;  // (top, height)
        for (const gfx::Quad& q : test::quadsKeyed(v.rig.list, std::string("ptex:Interface/") + name)) {
            EXPECT_FLOAT_EQ(q.x0, 213.0f) << name;
            EXPECT_FLOAT_EQ(q.x1, 426.0f) << name;
            tops.emplace_back(q.y0, q.y1 - q.y0);
        }
        return tops;
    };
    EXPECT_EQ(pieces("Message_box2.jpg"), (std::vector<std::pair<float, float>>{{100.0f, 5.0f}, {265.0f, 5.0f}}));
    EXPECT_EQ(pieces("Message_box1.jpg"), (std::vector<std::pair<float, float>>{
                                              {105.0f, 40.0f}, {145.0f, 40.0f}, {185.0f, 40.0f}, {225.0f, 40.0f}}));
}

// The footer's two zen buttons ask, each in its own words, for the amount
// to put in and to take out.
TEST(VaultWindow, EachZenButtonAsksInItsOwnWords) {
    struct Case {
        int offset;
        const char* prompt;
    };
    const Case cases[] = {
        {26, "Digite a quantidade de zen que deseja depositar"},
        {76, "Digite a quantidade de Zen que deseja sacar"},
    };
    for (const Case& c : cases) {
        VaultUi v;
        v.rig.frame(0, 0);
        v.rig.press(260 + c.offset + 12, 402);
        v.rig.release();
        ASSERT_TRUE(v.rig.ui.worldLife.popup.isOpen) << c.offset;
        EXPECT_EQ(v.rig.ui.worldLife.popup.lines, std::vector<std::string>{c.prompt}) << c.offset;
        EXPECT_EQ(v.rig.ui.worldLife.npcVisit.vaultZenMode, c.offset == 26 ? 0 : 1);
    }
}

// A riding pet under the pointer asks the server for its statistics by
// where it lies: the vault (1) and the partner's offer (3) by their own
// codes and slots; the NPC shop's list has no code, and a pet there is
// asked about nowhere, never under the place of the pet hovered before.
TEST(PetStatisticsRequest, NamesTheContainerTheHoveredPetLiesIn) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    WorldState& world = rig.session.world;
    const auto asked = [&rig] {
        const auto sent = rig.framesWithHead(0xA9);
        return sent.empty() ? std::vector<uint8_t>{} : sent.back();
    };

    world.windowKind = kWindowVault;
    world.npcList = {ContainerEntry{10, test::makeItem(420)}};
    rig.frame(275 + 2 * 20 + 5, 50 + 1 * 20 + 5);  // slot 10: third column, second row
    EXPECT_EQ(asked(), (std::vector<uint8_t>{0xC1, 0x06, 0xA9, 0x01, 0x01, 10}));

    world.windowKind = kWindowTrade;
    world.trade.partnerItems[3] = test::makeItem(421);
    rig.frame(275 + 3 * 20 + 5, 70 + 5);
    EXPECT_EQ(asked(), (std::vector<uint8_t>{0xC1, 0x06, 0xA9, 0x00, 0x03, 3}));

    world.trade.partnerItems.clear();
    world.windowKind = kWindowShop;
    world.npcList = {ContainerEntry{5, test::makeItem(420)}};
    const size_t before = rig.framesWithHead(0xA9).size();
    rig.frame(275 + 5 * 20 + 5, 50 + 5);
    ASSERT_TRUE(rig.ui.frameLife.hoveredItem);
    EXPECT_EQ(rig.ui.frameLife.hoveredItem->item.index, 420);
    EXPECT_EQ(rig.framesWithHead(0xA9).size(), before);
}

}  // namespace
}  // namespace ovira
