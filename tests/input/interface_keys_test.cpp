// Keys and presses through the input queue into the interface and the
// game, against the scripted server: a notice answered with Enter frees the
// potion keys; a player picked with the mouse is the one "/trade" asks, and
// is forgotten when he leaves the view.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/step_input.h"
#include "support/ui_rig.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"

namespace {

using ovira::client::StepEvent;
using ovira::client::StepInput;
using ovira::test::Bytes;
using ovira::test::UiRig;

using Frame = std::vector<uint8_t>;

// The hero on a flat map with the input queue on the game and the
// interface, as the shell wires them.
struct KeysRig : UiRig {
    StepInput input{game, ui};

    KeysRig() {
        EXPECT_TRUE(enterFlatWorld(120, 120));
        ovira::test::cameraOverTile(game, 120, 120);
        frame();
    }
    void key(int code) {
        StepEvent down;
        down.type = StepEvent::KeyDown;
        down.key = code;
        input.push(down);
        StepEvent up = down;
        up.type = StepEvent::KeyUp;
        input.push(up);
        steps(1);
        frame();
    }
    void text(const std::string& typed) {
        StepEvent e;
        e.type = StepEvent::Text;
        e.text = typed;
        input.push(e);
    }
    void press(int button, int x, int y) {
        for (uint8_t type : {StepEvent::Press, StepEvent::Release}) {
            StepEvent e;
            e.type = type;
            e.button = button;
            e.x = x;
            e.y = y;
            e.width = width;
            e.height = height;
            input.push(e);
        }
        steps(1);
        frame(x, y);
    }
};

TEST(InterfaceKeys, ANoticeAnsweredWithEnterFreesThePotionKeys) {
    KeysRig rig;
    // An apple in the bag: the Q key's potion.
    rig.session.world.inventory[12] = ovira::test::makeItem(14 * 32 + 0);
    // The server's answer to a fruit raises a notice box.
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x2C).u8(0x00)));
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.ui.modalBoxes.currentId, 138);

    rig.key('q');  // the box holds the potion keys
    EXPECT_TRUE(rig.framesWithHead(0x26).empty());
    rig.key(ovira::client::kKeyEnter);
    EXPECT_EQ(rig.ui.modalBoxes.currentId, 0);
    EXPECT_FALSE(rig.ui.chatInputOpen);  // Enter answered the box, it did not open the chat
    rig.key('q');
    ASSERT_EQ(rig.framesWithHead(0x26).size(), 1u);
    EXPECT_EQ(rig.framesWithHead(0x26)[0][3], 12);  // the apple's slot
}

TEST(InterfaceKeys, APickedPlayerIsTheOneTradeAsksUntilHeLeaves) {
    struct Case {
        const char* name;
        int button;
    };
    for (const Case& c : {Case{"left press", 1}, Case{"right press", 3}}) {
        SCOPED_TRACE(c.name);
        KeysRig rig;
        rig.session.world.level = 10;
        // Bia stands beside the hero, where the pointer picks her.
        constexpr uint16_t kBia = 0x0222;
        ovira::client::Actor bia = ovira::test::actorOnTile(kBia, ovira::client::kActorPlayer, 121, 121);
        bia.name = "Bia";
        ovira::test::putInView(rig.game, bia);
        rig.steps(1);
        const ovira::client::Actor* shown = rig.game.findActor(kBia);
        ASSERT_NE(shown, nullptr);
        float x = 0, y = 0;
        ASSERT_TRUE(ovira::test::pointOverActor(rig.game, *shown, rig.width, rig.height, x, y));
        rig.press(c.button, static_cast<int>(x), static_cast<int>(y));
        EXPECT_EQ(rig.game.selectedActorId, kBia);

        const auto typeLine = [&](const std::string& line) {
            rig.key(ovira::client::kKeyEnter);
            rig.text(line);
            rig.key(ovira::client::kKeyEnter);
        };
        typeLine("/trade");
        EXPECT_EQ(rig.framesWithHead(0x36), (std::vector<Frame>{{0xC1, 0x05, 0x36, 0x02, 0x22}}));

        // Bia leaves the view: nobody is picked, and "/trade" asks no one.
        rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x14).u8(1).u16be(kBia)));
        rig.steps(2);
        EXPECT_EQ(rig.game.findActor(kBia), nullptr);
        EXPECT_EQ(rig.game.selectedActorId, 0u);
        rig.steps(80);  // past the chat's repeat guard
        typeLine("/trade");
        EXPECT_EQ(rig.framesWithHead(0x36).size(), 1u);
    }
}

// The hero walks away from a shop: the press on the ground closes the NPC
// window with its close request before the walk.
TEST(InterfaceKeys, WalkingAwayClosesTheShopWithItsRequest) {
    KeysRig rig;
    rig.serverSends(ovira::test::c1Frame(Bytes().u8(0x30).u8(0x00)));
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
    EXPECT_TRUE(rig.ui.windows.inventory);  // the shop brings the inventory
    // A tile west of the hero that shows left of the shop's window (x 260
    // on): the press reaches the world.
    float x = 0, y = 0;
    bool found = false;
    for (const auto& [tx, ty] : {std::pair{118, 120}, {116, 120}, {115, 121}, {114, 119}, {116, 123}, {113, 121}}) {
        if (rig.game.toScreen(ovira::gfx::V3{tx * 100.0f + 50.0f, ty * 100.0f + 50.0f, 0.0f}, rig.width, rig.height,
                              x, y) &&
            x < 250.0f && y < 420.0f) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    rig.press(1, static_cast<int>(x), static_cast<int>(y));
    EXPECT_EQ(rig.session.world.windowKind, ovira::kWindowNone);
    EXPECT_EQ(rig.framesWithHead(0x31), (std::vector<Frame>{{0xC1, 0x03, 0x31}}));
}

}  // namespace
