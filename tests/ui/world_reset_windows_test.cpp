// The interface across a world the hero leaves, by the return to the
// character list or by a move to another game server (the world model is
// rebuilt either way): the next world's news shows as in the first world,
// the first frame back moves no pointer and closes nothing, and what the
// old world opened (boxes, the jewel mixer, the split agreement, the private
// ID's keypad, the target panel) is gone without an answer to the new
// server.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "ui/modal_box.h"

namespace {

using ovira::gfx::Quad;
using ovira::test::Bytes;
using ovira::test::UiFont;
using ovira::test::UiRig;
using ovira::test::WorldReset;
namespace winbit = ovira::client::winbit;

std::vector<uint8_t> frameOf(const Bytes& body) { return ovira::test::c1Frame(body); }

// The map of the score box and the event notices (Vadar Uzarid); the hero
// stands on (120, 120).
constexpr uint8_t kEventMap = 9;
constexpr uint8_t kHeroTile = 120;

// The NPC window frame (head 30) of a window byte: 0 a shop, 5 the split
// agreement, 9 the jewel mixer.
std::vector<uint8_t> npcWindow(uint8_t byte) {
    return frameOf(Bytes().u8(0x30).u8(byte).zeros(12));
}
// The server closes the NPC window (C1 03 82).
std::vector<uint8_t> npcClose() { return frameOf(Bytes().u8(0x82)); }
// One monster of class 12 with that id comes into view beside the hero.
std::vector<uint8_t> monsterInView(uint16_t id) {
    return frameOf(Bytes().u8(0x13).u8(1).u16be(0x8000 | id).u8(0).u8(12).u32(0).u8(kHeroTile + 1).u8(kHeroTile + 1)
                       .u8(kHeroTile + 1).u8(kHeroTile + 1).u8(0x20));
}

struct ResetRig : UiRig {
    ResetRig() : UiRig(UiFont::Default) {}
    bool enter(uint8_t map = kEventMap) {
        if (!enterFlatWorld(kHeroTile, kHeroTile, map)) return false;
        frame();
        return true;
    }
    void send(const std::vector<uint8_t>& f) {
        serverSends(f);
        steps(2);
        frame();
    }
    // Out of the world that way and back on the map, with a frame drawn on
    // each side as the shell draws them; whileOut runs out of the world,
    // after its frame, and the burst comes with the entry.
    bool reenter(WorldReset way, const std::vector<std::vector<uint8_t>>& burst = {},
                 const std::function<void()>& whileOut = {}, uint8_t map = kEventMap) {
        std::vector<std::vector<uint8_t>> entry{ovira::test::joinedFrame(map, kHeroTile, kHeroTile)};
        entry.insert(entry.end(), burst.begin(), burst.end());
        const auto out = [&] {
            frame();
            if (whileOut) whileOut();
        };
        if (!(way == WorldReset::NewHello ? reconnectWorld(entry, out) : reenterWorld(entry, out))) return false;
        if (!game.heroActor()) return false;
        frame();
        return true;
    }
    // The frames with this head the client sent to the game server it is on.
    size_t sentWithHead(uint8_t head) { return framesWithHead(head).size(); }
    // The width of the event notice's strip, 0 when none is drawn.
    float noticeStrip() const {
        for (const Quad& q : list.quads()) {
            if (q.colour == 0x80000000u && q.x0 == 10.0f && q.y0 == 372.0f) return q.x1 - q.x0;
        }
        return 0.0f;
    }
};

// A frame applied in one world and, after the world is left and entered
// again, in the next: what its reader shows is the same both times.
TEST(WorldResetWindows, EachReaderShowsTheNextWorldsNewsAsTheFirst) {
    struct Case {
        const char* what;
        std::function<void(ResetRig&)> prepare;
        std::vector<uint8_t> frame;
        std::function<bool(ResetRig&)> shows;
        std::function<void(ResetRig&)> after;
        // The next world sends the frame with its entry (before the first
        // frame back is drawn), else once the player is back.
        bool withEntry;
    };
    const Case cases[] = {
        // The score of the event: its result box opens; the player closes it.
        {"score box", nullptr, frameOf(Bytes().u8(0x93).u8(1).u8(0)),
         [](ResetRig& r) { return r.ui.worldLife.modalBoxes.currentId == 139; },
         [](ResetRig& r) { r.ui.answerShownBox(ovira::client::kModalOkButton); }, true},
        // A notice of the event map counts its thirty seconds from its own
        // frame, not from the last world's, which has run out.
        {"event notice",
         [](ResetRig& r) {
             r.game.texts.resize(700);
             r.game.texts[641] = "Fecha em %d";
         },
         frameOf(Bytes().u8(0x92).u8(1)),
         [](ResetRig& r) {
             return std::abs(r.noticeStrip() - (r.font.textWidth("Fecha em 30", 12.0f) + 2.0f)) < 0.01f;
         },
         [](ResetRig& r) { r.steps(800); }, true},
        // A new code entry of the event NPC starts with an empty field,
        // whatever the chat line held.
        {"code entry",
         [](ResetRig& r) {
             if (!r.ui.worldLife.chatLine.chatInputOpen) r.ui.keyPress(ovira::client::UiKey::Enter);
             r.ui.textInput("antigo");
             r.frame();
         },
         frameOf(Bytes().u8(0x94).u8(2).u16(0)), [](ResetRig& r) { return r.ui.worldLife.chatLine.chatText.empty(); },
         [](ResetRig& r) { r.send(frameOf(Bytes().u8(0x94).u8(0).u16(0))); }, false},
    };
    for (const WorldReset way : ovira::test::kWorldResets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + ovira::test::worldResetName(way));
            ResetRig rig;
            ASSERT_TRUE(rig.enter());
            if (c.prepare) c.prepare(rig);
            rig.send(c.frame);
            ASSERT_TRUE(c.shows(rig)) << "in the first world";
            c.after(rig);
            if (c.withEntry) {
                ASSERT_TRUE(rig.reenter(way, {c.frame}));
            } else {
                ASSERT_TRUE(rig.reenter(way));
                if (c.prepare) c.prepare(rig);
                rig.send(c.frame);
            }
            EXPECT_TRUE(c.shows(rig)) << "in the next world";
        }
    }
}

// The NPC window counter starts again with the world model: the first frame
// of the next world is no new NPC window, so the pointer stays where it is
// and the quest talk the server opened with the entry stays open.
TEST(WorldResetWindows, TheFirstFrameBackMovesNoPointerAndClosesNothing) {
    for (const WorldReset way : ovira::test::kWorldResets) {
        SCOPED_TRACE(ovira::test::worldResetName(way));
        ResetRig rig;
        rig.width = 1920;
        rig.height = 1080;
        std::vector<std::pair<int, int>> warps;
        rig.ui.warpPointerHook = [&warps](int x, int y) { warps.emplace_back(x, y); };
        ASSERT_TRUE(rig.enter());
        rig.frame(960, 540);
        rig.send(npcWindow(0));
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowShop);
        rig.frame(960, 540);
        ASSERT_EQ(warps.size(), 1u) << "a new NPC window moves the pointer";
        rig.send(npcClose());

        ASSERT_TRUE(rig.reenter(way, {frameOf(Bytes().u8(0xA1).u8(0).u8(1))}));
        rig.frame(960, 540);
        rig.frame(960, 540);
        EXPECT_EQ(warps.size(), 1u) << "no NPC window opened in the next world";
        EXPECT_NE(rig.ui.openWindowMask() & winbit::kQuest, 0u) << "the quest talk of the entry";
        EXPECT_EQ(rig.sentWithHead(0x31), 0u) << "no window close sent to the next world";
    }
}

// What the old world opened and the player left open ends with it: nothing
// of it is drawn or answers in the next world, and its server hears nothing.
TEST(WorldResetWindows, WhatTheOldWorldOpenedEndsWithIt) {
    struct Case {
        const char* what;
        std::function<void(ResetRig&)> open;
        std::function<bool(ResetRig&)> isOpen;
        uint8_t answerHead;  // a head its answer would go out with, 0 none
    };
    const Case cases[] = {
        {"score box", [](ResetRig& r) { r.send(frameOf(Bytes().u8(0x93).u8(1).u8(0))); },
         [](ResetRig& r) { return r.ui.worldLife.modalBoxes.currentId == 139; }, 0},
        {"party invitation",
         [](ResetRig& r) { r.send(frameOf(Bytes().u8(0x40).u16be(0x0155))); },
         [](ResetRig& r) { return r.ui.worldLife.modalBoxes.currentId == 119 || r.game.pendingRequest() != 0; }, 0x41},
        {"trade request behind a notice",
         [](ResetRig& r) {
             // The square's entry refused ("O Vadar Uzarid já fechou!"),
             // then a player asks for a trade (an enciphered frame).
             r.send(frameOf(Bytes().u8(0x90).u8(2)));
             r.server.last().sendEnciphered(frameOf(Bytes().u8(0x36).fixed("Vizinha", 10)));
             r.steps(2);
             r.frame();
         },
         [](ResetRig& r) { return !r.ui.worldLife.modalBoxes.waiting.empty() || r.game.pendingRequest() != 0; }, 0x37},
        {"jewel mixer", [](ResetRig& r) { r.send(npcWindow(9)); },
         [](ResetRig& r) { return r.game.mapLife.jewelState != 0; }, 0x31},
        {"split agreement",
         [](ResetRig& r) {
             r.send(npcWindow(5));
             r.click(480, 245);
         },
         [](ResetRig& r) { return r.game.worldLife.splitAgreed; }, 0},
        {"the private ID's keypad",
         [](ResetRig& r) {
             r.send(npcWindow(5));
             r.click(480, 245);
             r.click(545, 330);
             r.ui.answerShownBox(ovira::client::kModalOkButton);
             r.frame();
         },
         [](ResetRig& r) { return r.game.worldLife.keypadMode != 0; }, 0},
    };
    for (const WorldReset way : ovira::test::kWorldResets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " after " + ovira::test::worldResetName(way));
            ResetRig rig;
            ASSERT_TRUE(rig.enter());
            c.open(rig);
            ASSERT_TRUE(c.isOpen(rig)) << "opened in the first world";
            ASSERT_TRUE(rig.reenter(way, {}, [&] {
                EXPECT_FALSE(c.isOpen(rig)) << "at the character list or during the move";
            }));
            rig.frame();
            EXPECT_FALSE(c.isOpen(rig)) << "in the next world";
            EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
            EXPECT_TRUE(rig.ui.worldLife.modalBoxes.waiting.empty());
            if (c.answerHead != 0) EXPECT_EQ(rig.sentWithHead(c.answerHead), 0u) << "an answer to the next world";
            // A split window of the next world starts unticked: its OK asks
            // nothing.
            rig.send(npcWindow(5));
            rig.click(545, 330);
            EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0) << "the move question of an old tick";
        }
    }
}

// The split window's tick belongs to the window: however it ends (the
// server's close, another NPC window, the next world), the next split
// window starts unticked and one OK asks nothing.
TEST(WorldResetWindows, TheSplitAgreementEndsWithItsWindow) {
    struct Case {
        const char* how;
        std::function<void(ResetRig&)> end;
    };
    const Case cases[] = {
        {"server close", [](ResetRig& r) { r.send(npcClose()); }},
        {"another NPC window", [](ResetRig& r) { r.send(npcWindow(0)); }},
        {"return to the character list",
         [](ResetRig& r) {
             ASSERT_TRUE(r.reenter(WorldReset::CharacterList));
         }},
        {"server move",
         [](ResetRig& r) {
             ASSERT_TRUE(r.reenter(WorldReset::NewHello));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ResetRig rig;
        ASSERT_TRUE(rig.enter());
        rig.send(npcWindow(5));
        rig.click(480, 245);
        ASSERT_TRUE(rig.game.worldLife.splitAgreed);
        c.end(rig);
        rig.send(npcWindow(5));
        ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowSplit);
        EXPECT_FALSE(rig.game.worldLife.splitAgreed);
        rig.click(545, 330);
        EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0) << "the move question of an old tick";
    }
}

// The private ID's keypad belongs to the split window it was asked from:
// however that window ends (its Cancelar or close spot, the server's
// close, another NPC window), the keypad goes with it, and seven digits and
// its OK then move no account (no C1 0D 99) and close no window again.
TEST(WorldResetWindows, ThePrivateIdsKeypadEndsWithTheSplitWindow) {
    struct Case {
        const char* how;
        std::function<void(ResetRig&)> end;
    };
    const Case cases[] = {
        {"Cancelar", [](ResetRig& r) { r.click(545, 362); }},
        {"close spot", [](ResetRig& r) { r.click(486, 406); }},
        {"server close", [](ResetRig& r) { r.send(npcClose()); }},
        {"another NPC window", [](ResetRig& r) { r.send(npcWindow(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ResetRig rig;
        ASSERT_TRUE(rig.enter());
        rig.send(npcWindow(5));
        rig.click(480, 245);
        rig.click(545, 330);
        rig.ui.answerShownBox(ovira::client::kModalOkButton);
        rig.frame();
        ASSERT_EQ(rig.game.worldLife.keypadMode, 6);
        c.end(rig);
        ASSERT_NE(rig.session.world.windowKind, ovira::kWindowSplit);
        rig.frame();
        EXPECT_EQ(rig.game.worldLife.keypadMode, 0) << "the keypad outlived its window";
        const size_t closes = rig.sentWithHead(0x31);
        for (int k : {0, 1, 2, 3, 4, 5, 6}) rig.game.vaultKeypadKey(k);
        rig.game.vaultKeypadKey(11);
        EXPECT_EQ(rig.sentWithHead(0x99), 0u) << "a move asked for from a window gone";
        EXPECT_EQ(rig.sentWithHead(0x31), closes);
    }
}

// A return to the character list ends the chat line: the next world starts
// with the line closed and empty, its keys the game's, and nothing of it is
// said there.
TEST(WorldResetWindows, AReturnToTheCharacterListEndsTheChatLine) {
    ResetRig rig;
    ASSERT_TRUE(rig.enter());
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    rig.ui.textInput("ola");
    rig.frame();
    ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    ASSERT_EQ(rig.ui.worldLife.chatLine.chatText, "ola");
    ASSERT_TRUE(rig.reenter(WorldReset::CharacterList));
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen) << "the next world starts with the line closed";
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty());
    // The letters are the game's keys again: C opens the character window,
    // and Enter opens an empty line.
    rig.ui.keyPress(ovira::client::UiKey::C);
    rig.frame();
    EXPECT_TRUE(rig.ui.worldLife.windows.character);
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    rig.steps(2);
    for (const std::vector<uint8_t>& f : rig.framesWithHead(0x00)) {
        EXPECT_EQ(std::string(f.begin(), f.end()).find("ola"), std::string::npos) << "the old world's line said";
    }
}

// A move to another game server keeps the player in the game: the line
// being typed waits through it (no screen before the world comes between,
// to empty the chat fields or take the keys) and goes to the next server.
// Nothing takes typing during the move: neither the chat line nor the
// classic login's account and password fields get the letters. A move whose
// new server answers at once is over before the interface's next frame (it
// never sees the session between servers), and it is a move all the same.
TEST(WorldResetWindows, TheChatLineWaitsThroughAServerMove) {
    for (const bool framesDuringTheMove : {true, false}) {
        SCOPED_TRACE(framesDuringTheMove ? "frames during the move" : "the move over before the next frame");
        ResetRig rig;
        ASSERT_TRUE(rig.enter());
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        rig.ui.textInput("ola");
        rig.frame();
        ASSERT_EQ(rig.ui.worldLife.chatLine.chatText, "ola");
        const std::string account = rig.ui.preGame.loginAccount;
        const std::string password = rig.ui.preGame.loginPassword;
        bool moving = false;
        const auto duringTheMove = [&rig, &moving] {
            moving = rig.session.movingServers();
            if (!moving) return;
            rig.ui.keyPress(ovira::client::UiKey::Enter);
            rig.ui.textInput("x");
            rig.ui.keyPress(ovira::client::UiKey::Tab);
            rig.ui.textInput("y");
            rig.frame();
            rig.frame();
        };
        if (framesDuringTheMove) {
            ASSERT_TRUE(rig.reenter(WorldReset::NewHello, {}, duringTheMove));
            ASSERT_TRUE(moving);
        } else {
            ASSERT_TRUE(rig.reconnectWorld({ovira::test::joinedFrame(kEventMap, kHeroTile, kHeroTile)}));
            rig.frame();
            ASSERT_EQ(rig.game.worldResets, 1);
        }
        EXPECT_EQ(rig.ui.preGame.loginAccount, account) << "typed during the move";
        EXPECT_EQ(rig.ui.preGame.loginPassword, password) << "typed during the move";
        EXPECT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
        EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "ola");
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        rig.steps(2);
        bool sent = false;
        for (const std::vector<uint8_t>& f : rig.framesWithHead(0x00))
            sent = sent || std::string(f.begin(), f.end()).find("ola") != std::string::npos;
        EXPECT_TRUE(sent) << "the line goes to the next server";
    }
}

// The target panel names the creature the hero attacked in this world: a
// creature of the next world (or of the map the hero comes back to life
// on) with the same id is another one, never attacked.
TEST(WorldResetWindows, TheTargetPanelNamesNoCreatureOfTheNextWorld) {
    enum class Way { CharacterList, ServerMove, Respawn };
    for (const Way way : {Way::CharacterList, Way::ServerMove, Way::Respawn}) {
        SCOPED_TRACE(static_cast<int>(way));
        ResetRig rig;
        ASSERT_TRUE(rig.enter(0));
        rig.game.monsters[12].name = "Sapo Cinzento";
        const auto panels = [&rig] {
            size_t n = 0;
            for (const Quad& q : rig.list.quads()) n += q.colour == 0xC80E0A0Au ? 1 : 0;
            return n;
        };
        rig.send(monsterInView(77));
        ASSERT_NE(rig.game.findActor(77), nullptr);
        rig.game.attack(77);
        rig.frame();
        ASSERT_EQ(panels(), 1u) << "the attacked monster's panel";
        if (way == Way::Respawn) {
            // The hero comes back to life on another map (F3 04).
            rig.send(frameOf(Bytes().u8(0xF3).u8(0x04).u8(kHeroTile).u8(kHeroTile).u8(2).u8(0).zeros(20)));
            ASSERT_EQ(rig.game.mapNumber, 2);
        } else {
            ASSERT_TRUE(rig.reenter(way == Way::CharacterList ? WorldReset::CharacterList : WorldReset::NewHello, {}, {}, 0));
        }
        rig.send(monsterInView(77));
        ASSERT_NE(rig.game.findActor(77), nullptr);
        rig.frame();
        EXPECT_EQ(panels(), 0u) << "a creature the hero never attacked";
    }
}

}  // namespace
