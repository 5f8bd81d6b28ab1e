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

// Another player near the hero.
constexpr uint16_t kBia = 0x0222;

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
    // Typing as the keyboard delivers it: each character's key goes down,
    // its text follows, the key comes up; one step a character.
    void type(const std::string& typed) {
        for (const char c : typed) {
            StepEvent down;
            down.type = StepEvent::KeyDown;
            down.key = c;
            input.push(down);
            text(std::string(1, c));
            StepEvent up = down;
            up.type = StepEvent::KeyUp;
            input.push(up);
            steps(1);
        }
        frame();
    }
    // Bia stands beside the hero: the point where the pointer picks her.
    std::pair<int, int> biaBeside() {
        ovira::client::Actor bia = ovira::test::actorOnTile(kBia, ovira::client::kActorPlayer, 121, 121);
        bia.name = "Bia";
        ovira::test::putInView(game, bia);
        steps(1);
        float x = 0, y = 0;
        const ovira::client::Actor* shown = game.findActor(kBia);
        EXPECT_TRUE(shown && ovira::test::pointOverActor(game, *shown, width, height, x, y));
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    // A left press on a point of a messenger window (640x480 units).
    void pressMessenger(int x, int y) { press(1, x, y); }
    const ovira::client::MessengerWindow& book() { return *game.messenger.window(game.messenger.friendBook); }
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
    ASSERT_EQ(rig.ui.worldLife.modalBoxes.currentId, 138);

    rig.key('q');  // the box holds the potion keys
    EXPECT_TRUE(rig.framesWithHead(0x26).empty());
    rig.key(ovira::client::kKeyEnter);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);  // Enter answered the box, it did not open the chat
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
        const auto [x, y] = rig.biaBeside();
        rig.press(c.button, x, y);
        EXPECT_EQ(rig.game.pickedPlayerId(), kBia);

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
        EXPECT_EQ(rig.game.pickedPlayerId(), -1);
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
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);  // the shop brings the inventory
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

// A letter typed with every window and potion letter in it: the letters go
// into the letter, whole, and no window opens nor potion is drunk, until a
// press on the world gives the keys back to the game.
TEST(InterfaceKeys, TypingALetterSetsOffNoWindowNorPotionKey) {
    KeysRig rig;
    rig.session.world.level = 10;  // the friend book opens from level 6
    rig.session.world.inventory[12] = ovira::test::makeItem(14 * 32 + 0);  // the Q key's apple
    rig.key('f');
    rig.steps(1);
    rig.frame();
    ASSERT_NE(rig.game.messenger.friendBook, 0);
    // The friend page's "write a letter" button.
    rig.pressMessenger(rig.book().x + 185, rig.book().y + rig.book().h - 15);
    rig.steps(1);
    rig.frame();
    const int letterId = rig.game.messenger.focusedWindow;
    const ovira::client::MessengerWindow* letter = rig.game.messenger.window(letterId);
    ASSERT_TRUE(letter && letter->kind == 7);
    const uint32_t windowsBefore = rig.ui.openWindowMask();

    rig.type("cit");
    rig.key(ovira::client::kKeyTab);
    rig.type("quem");
    rig.key(ovira::client::kKeyTab);
    rig.type("a mgvdp iqwe tf");

    letter = rig.game.messenger.window(letterId);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->receiver, "cit");
    EXPECT_EQ(letter->subject, "quem");
    EXPECT_EQ(letter->body, "a mgvdp iqwe tf");
    EXPECT_EQ(rig.ui.openWindowMask(), windowsBefore);
    EXPECT_FALSE(rig.ui.worldLife.masterTree);
    EXPECT_TRUE(rig.framesWithHead(0x26).empty());

    // A press on the world takes the keyboard back: I opens the bag, and
    // the letter keeps its text.
    rig.press(1, 40, 60);  // left of the letter
    rig.type("i");
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
    ASSERT_NE(rig.game.messenger.window(letterId), nullptr);
    EXPECT_EQ(rig.game.messenger.window(letterId)->body, "a mgvdp iqwe tf");
}

// A player picked in the world while the add-friend box is open fills its
// name; Enter asks for him even with the friend book brought in front.
TEST(InterfaceKeys, EnterAddsAFriendPickedInTheWorld) {
    KeysRig rig;
    rig.session.world.level = 10;
    const auto [biaX, biaY] = rig.biaBeside();
    rig.key('f');
    rig.steps(1);
    rig.frame();
    ASSERT_NE(rig.game.messenger.friendBook, 0);
    rig.pressMessenger(rig.book().x + 30, rig.book().y + rig.book().h - 15);  // "add"
    rig.steps(1);
    const int box = rig.game.messenger.inputBox;
    ASSERT_NE(box, 0);
    rig.pressMessenger(rig.book().x + 100, rig.book().y + 60);  // the book comes in front
    rig.steps(1);
    rig.frame();
    ASSERT_EQ(rig.game.messenger.topWindow(), rig.game.messenger.friendBook);

    rig.press(3, biaX, biaY);
    ASSERT_EQ(rig.game.messenger.window(box)->input, "Bia");

    rig.key(ovira::client::kKeyEnter);
    const auto adds = rig.framesWithHead(0xC1);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_NE(std::string(adds[0].begin(), adds[0].end()).find("Bia"), std::string::npos);
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
}

}  // namespace
