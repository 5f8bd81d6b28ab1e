// The messenger's windows on the real game: the friend book's rows and
// buttons, a letter being read, a chat room with its lines and input, the
// boxes; presses reach the messenger's queue or the game's operations
// through the windows' own regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_geometry.h"
#include "support/server_frames.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::client::MessengerEffects;
using ovira::client::MessengerWindow;
using ovira::gfx::Quad;
using ovira::test::UiFont;
using ovira::test::UiRig;

constexpr uint32_t kLabel = 0xFFD7E6EBu;
constexpr uint32_t kBright = 0xFF5AD7FFu;

struct MessengerRig : UiRig {
    MessengerRig() : UiRig(UiFont::Default) {
        EXPECT_TRUE(enterWorld());
        game.session.world.level = 50;
    }
    // A window of that kind at (x, y), on top of the others.
    MessengerWindow& open(int32_t kind, int32_t x, int32_t y) {
        MessengerEffects fx;
        const int32_t id = game.messenger.openWindow(kind, x, y, "Janela", fx);
        EXPECT_NE(id, 0);
        game.messenger.pushEvent(1, id, 0);
        steps(1);
        return *game.messenger.window(id);
    }
    size_t quadsOfColour(uint32_t colour) {
        return static_cast<size_t>(
            std::count_if(list.quads().begin(), list.quads().end(), [&](const Quad& q) { return q.colour == colour; }));
    }
    bool drewKeyStarting(std::string_view prefix) {
        for (const std::string& key : list.textureKeys()) {
            if (key.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
};

TEST(MessengerWindows, NothingOpenDrawsNothing) {
    MessengerRig rig;
    rig.frame();
    EXPECT_FALSE(rig.drewKeyStarting("ptex:Interface/win_titlebar.jpg"));
}

TEST(MessengerWindows, AFriendRowIsSelectedFirstAndTheSecondPressAsksForARoom) {
    MessengerRig rig;
    auto& m = rig.game.messenger;
    m.addFriend("Ravel", 0);
    m.addFriend("Sombra", 255);  // offline
    m.rebuildFriendView();
    rig.game.messengerOpenFriends();
    rig.steps(1);
    ASSERT_NE(m.friendBook, 0);
    const MessengerWindow& book = *m.window(m.friendBook);
    rig.frame();
    EXPECT_TRUE(rig.drewKeyStarting("ptex:Interface/win_titlebar.jpg"));
    // The rows of the list area, 14 apart from its top + 2.
    const ovira::messengerwin::Rect area = ovira::messengerwin::letterListRect({book.x, book.y, book.w, book.h});
    const int rowX = book.x + 20, firstRow = area.y + 2 + 5;
    struct Step {
        int row;
        int32_t selected;
        size_t roomRequests;
    };
    const Step script[] = {{1, 1, 0}, {1, 1, 1}, {2, 2, 1}, {2, 2, 1}};
    for (const Step& s : script) {
        rig.frame();
        EXPECT_TRUE(rig.press(rowX, firstRow + 14 * (s.row - 1)));
        EXPECT_EQ(m.selectedFriend, s.selected) << s.row;
        EXPECT_EQ(rig.framesWithHead(0xCA).size(), s.roomRequests) << s.row;
    }
}

TEST(MessengerWindows, TheBooksTabsSwitchItsPage) {
    MessengerRig rig;
    auto& m = rig.game.messenger;
    m.addLetter(7, "Ravel", "Ponte", "01/02", "10:00", 0);
    rig.game.messengerOpenFriends();
    rig.steps(1);
    const MessengerWindow& book = *m.window(m.friendBook);
    rig.frame();
    EXPECT_TRUE(rig.press(book.x + 6 + 80 + 10, book.y + 25));
    EXPECT_EQ(book.tab, 1);
    rig.frame();
    // The unread letter is listed bright.
    const size_t brightLetters = rig.quadsOfColour(kBright);
    EXPECT_GT(brightLetters, 0u);
}

TEST(MessengerWindows, ALetterShowsItsWrappedTextAndStopsAtItsLastRow) {
    struct Case {
        std::vector<std::string> lines;
        bool overflows;
    };
    const std::string longWord(60, 'x');
    const Case cases[] = {
        {{"Bom dia, viajante."}, false},
        {{longWord + " fim"}, false},  // a word wider than the area keeps its own line
        {std::vector<std::string>(40, "linha"), true},
    };
    for (const Case& c : cases) {
        MessengerRig rig;
        MessengerWindow& letter = rig.open(6, 60, 60);
        letter.textLines = c.lines;
        // A figure whose bytes all run high: every pick stays in range.
        letter.portrait.valid = 1;
        std::fill(std::begin(letter.portrait.appearance), std::end(letter.portrait.appearance), 0xFF);
        rig.frame();
        const ovira::messengerwin::Rect t =
            ovira::messengerwin::letterTextRect({letter.x, letter.y, letter.w, letter.h});
        float lowest = 0;
        for (const Quad& q : rig.list.quads()) {
            if (q.colour == kLabel && q.x0 >= static_cast<float>(t.x) && q.x0 < static_cast<float>(t.x + t.w))
                lowest = std::max(lowest, q.y0);
        }
        EXPECT_GT(lowest, 0.0f);
        EXPECT_LE(lowest, static_cast<float>(t.y + t.h));
        if (c.overflows) EXPECT_GT(lowest, static_cast<float>(t.y + t.h - 40));
    }
}

TEST(MessengerWindows, ALettersCloseButtonClosesIt) {
    MessengerRig rig;
    MessengerWindow& letter = rig.open(6, 60, 60);
    const int32_t id = letter.id;
    rig.frame();
    // The close button: text 1002 at x + 191, 14 high at y + h - 21.
    EXPECT_TRUE(rig.press(letter.x + 191 + 20, letter.y + letter.h - 21 + 7));
    rig.steps(1);
    EXPECT_EQ(rig.game.messenger.window(id), nullptr);
}

TEST(MessengerWindows, ARoomShowsItsNewestLinesAndTakesItsButtonsAndInput) {
    MessengerRig rig;
    MessengerWindow& room = rig.open(1, 80, 80);
    const int32_t id = room.id;
    room.lines = {{"", "Ravel entrou.", 1}, {"Ravel", "Oi!", 3}};
    rig.frame();
    EXPECT_GT(rig.quadsOfColour(kBright), 0u);  // the system line
    EXPECT_GT(rig.quadsOfColour(kLabel), 0u);   // the chat line

    // The input line takes the keys of this room.
    rig.game.messenger.focusedWindow = 0;
    const ovira::messengerwin::Rect input = ovira::messengerwin::inputRect({room.x, room.y, room.w, room.h}, 1);
    EXPECT_TRUE(rig.press(input.x + 5, input.y + 5));
    EXPECT_EQ(rig.game.messenger.focusedWindow, id);

    // Button 1 opens the invitation panel (the room grows by 80).
    const int32_t width = room.w;
    const ovira::messengerwin::Rect invite = ovira::messengerwin::roomButtonRect({room.x, room.y, room.w, room.h}, 1, 1);
    rig.frame();
    EXPECT_TRUE(rig.press(invite.x + 5, invite.y + 5));
    EXPECT_EQ(room.panelMode, 2);
    EXPECT_EQ(room.w, width + 80);
}

// The invitation panel's line list: a press on a line picks it, and the
// picked line shows bright while its room is the one picked in; a press
// below the last line picks nothing.
TEST(MessengerWindows, APressOnAnInviteeLinePicksIt) {
    MessengerRig rig;
    MessengerWindow& room = rig.open(1, 80, 80);
    room.panelMode = 2;
    room.w += 160;
    room.invitees = {"Ana", "Bruno", "Cida"};
    rig.frame();
    const ovira::messengerwin::Rect list = ovira::messengerwin::memberPanelRect({room.x, room.y, room.w, room.h});
    EXPECT_EQ(rig.quadsOfColour(0xB2FFFFFFu), 0u);
    EXPECT_TRUE(rig.press(list.x + 5, list.y + 13 + 5));
    EXPECT_EQ(room.inviteeIndex, 1);
    rig.frame();
    EXPECT_EQ(rig.quadsOfColour(0xB2FFFFFFu), 1u);
    rig.press(list.x + 5, list.y + 13 * 3 + 5);
    EXPECT_EQ(room.inviteeIndex, 1);
}

TEST(MessengerWindows, TypedTextGoesToTheFrontRoomThatHasTheKeys) {
    MessengerRig rig;
    MessengerWindow& room = rig.open(1, 80, 80);
    const ovira::messengerwin::Rect input = ovira::messengerwin::inputRect({room.x, room.y, room.w, room.h}, 1);
    // The keys are elsewhere until the room's line is clicked.
    rig.game.messenger.focusedWindow = 0;
    rig.ui.textInput("x");
    EXPECT_TRUE(room.input.empty());
    rig.frame();
    EXPECT_TRUE(rig.press(input.x + 5, input.y + 5));
    EXPECT_TRUE(rig.ui.wantsTextInput());
    rig.ui.textInput("oi\x01");
    EXPECT_EQ(room.input, "oi");
    rig.ui.keyPress(ovira::client::UiKey::Backspace);
    EXPECT_EQ(room.input, "o");
    // Without a connection the line stays typed.
    rig.ui.keyPress(ovira::client::UiKey::Enter);
    EXPECT_EQ(room.input, "o");
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    // The caret shows in the field.
    rig.frame();
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.ui.textInput("z");
    EXPECT_EQ(room.input, "o");
}

// A room's line and a letter being written show their caret while they take
// the typing; once the chat line is open the letters go there, and the
// window's field shows none (one caret on the screen, where the keys go).
TEST(MessengerWindows, AFieldShowsItsCaretOnlyWhileItTakesTheTyping) {
    for (const int32_t kind : {1, 7}) {
        SCOPED_TRACE(kind);
        MessengerRig rig;
        MessengerWindow& window = rig.open(kind, 80, 80);
        rig.game.messenger.focusedWindow = window.id;
        rig.frame();
        ASSERT_TRUE(rig.ui.wantsTextInput());
        const size_t withKeys = rig.quadsOfColour(kLabel);
        rig.ui.worldLife.chatLine.chatInputOpen = true;
        rig.frame();
        EXPECT_EQ(rig.quadsOfColour(kLabel), withKeys - 1) << "the caret's glyph";
        rig.ui.worldLife.chatLine.chatInputOpen = false;
        rig.frame();
        EXPECT_EQ(rig.quadsOfColour(kLabel), withKeys);
    }
}

TEST(MessengerWindows, OnlyABackWindowsBodyBringsItToTheFront) {
    MessengerRig rig;
    MessengerWindow& back = rig.open(1, 40, 40);
    MessengerWindow& front = rig.open(1, 300, 200);
    const int32_t backId = back.id, frontId = front.id;
    ASSERT_EQ(rig.game.messenger.topWindow(), frontId);
    rig.frame();
    rig.game.messenger.events.clear();
    EXPECT_TRUE(rig.press(front.x + 40, front.y + 40));
    EXPECT_TRUE(rig.game.messenger.events.empty());
    EXPECT_TRUE(rig.press(back.x + 40, back.y + 40));
    ASSERT_EQ(rig.game.messenger.events.size(), 1u);
    EXPECT_EQ(rig.game.messenger.events.front().kind, 1);
    EXPECT_EQ(rig.game.messenger.events.front().window, backId);
    // The close button queues event 4.
    rig.game.messenger.events.clear();
    EXPECT_TRUE(rig.press(front.x + front.w - 12, front.y + 12));
    ASSERT_EQ(rig.game.messenger.events.size(), 1u);
    EXPECT_EQ(rig.game.messenger.events.front().kind, 4);
}

TEST(MessengerWindows, TheAddFriendBoxTakesItsFieldAndButtons) {
    MessengerRig rig;
    MessengerWindow& box = rig.open(4, 200, 150);
    const int32_t id = box.id;
    rig.game.messenger.inputBox = id;
    rig.frame();
    const ovira::messengerwin::Rect name = ovira::messengerwin::nameRect(box);
    EXPECT_TRUE(rig.press(name.x + 5, name.y + 5));
    EXPECT_TRUE(box.hasInput);
    rig.ui.textInput("Ravel");
    EXPECT_EQ(box.input, "Ravel");
    // Cancel (button 2) closes the box.
    rig.frame();
    EXPECT_TRUE(rig.press(box.x + 78 + 25, box.y + 61 + 10));
    rig.steps(1);
    EXPECT_EQ(rig.game.messenger.window(id), nullptr);
}

// The server's friend list (C0) of that many online friends "Amigo00"...,
// and one listed letter (C6) numbered n from "Remetente<n>", dated so that
// the list keeps their order.
std::vector<uint8_t> friendList(int count) {
    ovira::test::Bytes body;
    // No letter waiting; a mail box of twenty.
    body.u8(0xC0).u8(0).u8(0).u8(20).u8(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) body.fixed(std::string(i < 10 ? "Amigo0" : "Amigo") + std::to_string(i), 10).u8(0);
    return ovira::test::c1Frame(body);
}
std::vector<uint8_t> listedLetter(int n) {
    ovira::test::Bytes body;
    char date[16];
    std::snprintf(date, sizeof date, "01/%02d", n);
    body.u8(0xC6).u8(0).u16(static_cast<uint32_t>(n)).fixed("Rem" + std::to_string(n), 10).fixed(date, 10).u8(0);
    body.fixed("10:00", 8).zeros(11).fixed("Assunto" + std::to_string(n), 32).u8(1);
    return ovira::test::c1Frame(body);
}

// Whether the frame holds this text's glyphs one after the other, spaced
// as the font lays them out (wherever and in whatever colour it stands).
bool drewText(const MessengerRig& rig, const std::string& text) {
    ovira::gfx::DrawList expected;
    expected.clear();
    rig.font.drawText(expected, 0.0f, 0.0f, text, 0xFFFFFFFFu, 12.0f);
    const std::vector<Quad>& run = expected.quads();
    const std::vector<Quad>& all = rig.list.quads();
    if (run.empty()) return false;
    for (size_t start = 0; start + run.size() <= all.size(); ++start) {
        size_t i = 0;
        while (i < run.size() && all[start + i].u0 == run[i].u0 && all[start + i].v0 == run[i].v0 &&
               std::abs((all[start + i].x0 - all[start].x0) - (run[i].x0 - run[0].x0)) < 0.5f)
            ++i;
        if (i == run.size()) return true;
    }
    return false;
}

// Names are kept as the servers send them (Windows-1252) and drawn as the
// player reads them, wherever the messenger shows one: "Jo\xE3o" is drawn
// "João", never as the font would read the raw bytes.
TEST(MessengerWindows, NamesFromTheServersAreDrawnReadable) {
    const std::string wire = "Jo\xE3o", shown = "Jo\xC3\xA3o";
    struct Case {
        const char* where;
        std::function<void(MessengerRig&)> setUp;
    };
    const auto openBook = [](MessengerRig& rig, int32_t tab) {
        rig.game.messengerOpenFriends();
        rig.steps(1);
        ASSERT_NE(rig.game.messenger.friendBook, 0);
        rig.game.messenger.window(rig.game.messenger.friendBook)->tab = tab;
    };
    const Case cases[] = {
        {"a friend's row",
         [&](MessengerRig& rig) {
             ovira::test::Bytes body;
             body.u8(0xC0).u8(0).u8(0).u8(20).u8(1).fixed(wire, 10).u8(0);
             rig.serverSends(ovira::test::c1Frame(body));
             openBook(rig, 0);
         }},
        {"a letter's sender",
         [&](MessengerRig& rig) {
             ovira::test::Bytes body;
             body.u8(0xC6).u8(0).u16(7).fixed(wire, 10).fixed("01/02", 10).u8(0).fixed("10:00", 8).zeros(11);
             body.fixed("Ponte", 32).u8(1);
             rig.serverSends(ovira::test::c1Frame(body));
             openBook(rig, 1);
         }},
        {"a room's title",
         [&](MessengerRig& rig) {
             const int32_t id = rig.open(1, 80, 80).id;
             rig.game.messenger.addMember(id, wire, 1, {});
         }},
        {"a room's members",
         [&](MessengerRig& rig) {
             MessengerWindow& room = rig.open(1, 80, 80);
             room.members = {{"Ana", 1}, {"Bia", 2}, {wire, 3}};
         }},
        {"a room's invitees",
         [&](MessengerRig& rig) {
             MessengerWindow& room = rig.open(1, 80, 80);
             room.panelMode = 2;
             room.w += 160;
             room.invitees = {"Ana", wire};
         }},
        {"a room line's speaker",
         [&](MessengerRig& rig) {
             MessengerWindow& room = rig.open(1, 80, 80);
             room.members = {{wire, 4}};
             rig.game.messenger.addRoomLine(room.id, 4, "Oi!", 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MessengerRig rig;
        c.setUp(rig);
        rig.frame();
        EXPECT_TRUE(drewText(rig, shown));
    }
}

// Twenty friends and twenty letters: the rows past the seventh come into
// the book by the wheel over its list and by its second title button, and
// are picked and used like the first.
TEST(MessengerWindows, EveryFriendAndLetterCanBeReached) {
    MessengerRig rig;
    auto& m = rig.game.messenger;
    rig.game.messengerOpenFriends();
    rig.steps(1);
    ASSERT_NE(m.friendBook, 0);
    rig.serverSends(friendList(20));
    for (int n = 1; n <= 20; ++n) rig.serverSends(listedLetter(n));
    rig.steps(1);
    const MessengerWindow& book = *m.window(m.friendBook);
    const ovira::messengerwin::Rect area = ovira::messengerwin::letterListRect({book.x, book.y, book.w, book.h});
    const int rowX = book.x + 20, firstRow = area.y + 2 + 5, lastRow = firstRow + 14 * 6;

    // The wheel turned down past the end shows the last seven friends.
    rig.frame(rowX, firstRow);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(rig.ui.wheel(-1));
    rig.frame(rowX, firstRow);
    EXPECT_TRUE(rig.press(rowX, lastRow));
    EXPECT_EQ(m.selectedFriend, 20);
    rig.frame(rowX, lastRow);
    EXPECT_TRUE(rig.press(rowX, lastRow));  // the second press asks for a room with the last friend
    const auto rooms = rig.framesWithHead(0xCA);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_NE(std::string(rooms[0].begin(), rooms[0].end()).find(m.friendNames[19]), std::string::npos);
    // Wheel up comes back a row at a time.
    EXPECT_TRUE(rig.ui.wheel(1));
    rig.frame(rowX, firstRow);
    EXPECT_TRUE(rig.press(rowX, firstRow));
    EXPECT_EQ(m.selectedFriend, 13);

    // The letters' page, turned by the second title button.
    rig.frame();
    EXPECT_TRUE(rig.press(book.x + 6 + 80 + 10, book.y + 25));
    ASSERT_EQ(book.tab, 1);
    for (int i = 0; i < 2; ++i) {
        rig.frame();
        EXPECT_TRUE(rig.press(book.x + book.w - 23, book.y + 12));
        rig.steps(1);
    }
    rig.frame();
    EXPECT_TRUE(rig.press(rowX, lastRow));
    rig.frame();
    EXPECT_TRUE(rig.press(rowX, lastRow));  // the selected letter opens
    const auto reads = rig.framesWithHead(0xC7);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0][4], 20);  // C1 06 C7 00, then the number
    // Away from the list the wheel is not the book's.
    rig.frame(book.x + 20, book.y + 10);
    EXPECT_FALSE(rig.ui.wheel(-1));
}

// A letter's content (C7) numbered n with a one-line text and no figure,
// and the server's answer to its deletion (C8, result 1).
std::vector<uint8_t> letterContent(int n, const std::string& text) {
    ovira::test::Bytes body;
    body.u8(0xC7).u8(0).u16(static_cast<uint32_t>(n)).u16(static_cast<uint32_t>(text.size())).zeros(13);
    body.u8(0x8F).u8(2).raw(text);
    return ovira::test::c1Frame(body);
}
std::vector<uint8_t> letterDeleted(int n) {
    return ovira::test::c1Frame(ovira::test::Bytes().u8(0xC8).u8(1).u16(static_cast<uint32_t>(n)));
}

// The friend book as a player uses it: opened and closed by its key, its
// letter page, rows and bottom buttons pressed where they are drawn.
struct BookRig : MessengerRig {
    ovira::client::Messenger& m = game.messenger;
    const MessengerWindow& book() { return *m.window(m.friendBook); }
    void toggleBook() {
        ui.keyPress(ovira::client::UiKey::F);
        steps(1);
    }
    void showLetters() {
        frame();
        EXPECT_TRUE(press(book().x + 6 + 80 + 10, book().y + 25));
        ASSERT_EQ(book().tab, 1);
    }
    // The server lists these letters; the book opens on its letter page.
    void openOnLetters(std::initializer_list<int> numbers) {
        for (int n : numbers) serverSends(listedLetter(n));
        steps(1);
        toggleBook();
        showLetters();
    }
    int rowY(int row) {
        const ovira::messengerwin::Rect area =
            ovira::messengerwin::letterListRect({book().x, book().y, book().w, book().h});
        return area.y + 2 + 14 * (row - 1) + 5;
    }
    void pressRow(int row) {
        frame();
        EXPECT_TRUE(press(book().x + 20, rowY(row))) << row;
    }
    // The letter page's buttons: 1 write, 2 read, 3 reply, 4 delete.
    void pressPageButton(int button) {
        frame();
        EXPECT_TRUE(press(book().x + 7 + 51 * (button - 1) + 25, book().y + book().h - 22 + 7)) << button;
        steps(1);
    }
    // The rows drawn lit as the selected letter's.
    std::vector<int> litRows() {
        frame();
        std::vector<int> rows;
        for (const Quad& q : list.quads()) {
            if (q.colour != 0xF0142630u || q.x0 != static_cast<float>(book().x + 6) ||
                q.x1 - q.x0 != static_cast<float>(book().w - 12))
                continue;
            for (int row = 1; row <= 7; ++row) {
                if (q.y0 == static_cast<float>(rowY(row) - 5)) rows.push_back(row);
            }
        }
        return rows;
    }
    // The letter numbers asked for (C7), in order.
    std::vector<int> reads() {
        std::vector<int> numbers;
        for (const auto& f : framesWithHead(0xC7)) numbers.push_back(f[4] | f[5] << 8);
        return numbers;
    }
};

// A letter chosen and opened, the book closed, the letter deleted from its
// reading window: the book opened again lights no row, and the first row,
// now the next letter, is chosen by one press and read by the page's
// button; before, the deleted letter's place stayed lit and chosen, a
// press on it did nothing and the buttons asked about the deleted letter.
TEST(MessengerWindows, TheLetterPageIsReadAgainWhenTheBookOpens) {
    BookRig rig;
    rig.openOnLetters({1, 2, 3});
    rig.pressRow(1);
    EXPECT_EQ(rig.litRows(), std::vector<int>{1});
    rig.pressRow(1);  // the chosen row opens
    rig.steps(1);
    ASSERT_EQ(rig.reads(), std::vector<int>{1});
    rig.serverSends(letterContent(1, "Bom dia."));
    rig.steps(1);
    ASSERT_EQ(rig.m.letterWindows.count(1), 1u);
    const MessengerWindow reading = *rig.m.window(rig.m.letterWindows[1]);

    rig.toggleBook();
    ASSERT_EQ(rig.m.friendBook, 0);
    rig.frame();
    EXPECT_TRUE(rig.press(reading.x + 58 + 25, reading.y + reading.h - 21 + 7));  // "Apagar"
    rig.steps(1);
    const MessengerWindow* question = rig.m.window(rig.m.singleBox);
    ASSERT_NE(question, nullptr);
    rig.frame();
    EXPECT_TRUE(rig.press(question->x + 23 + 25, question->y + 61 + 10));  // yes
    rig.steps(1);
    ASSERT_EQ(rig.framesWithHead(0xC8).size(), 1u);
    rig.serverSends(letterDeleted(1));
    rig.steps(1);
    ASSERT_EQ(rig.m.letters.size(), 2u);

    rig.toggleBook();
    ASSERT_EQ(rig.book().tab, 1);
    EXPECT_TRUE(rig.litRows().empty());
    rig.pressRow(1);
    EXPECT_EQ(rig.litRows(), std::vector<int>{1});
    EXPECT_EQ(rig.reads(), std::vector<int>{1}) << "a first press only chooses";
    rig.pressPageButton(2);
    EXPECT_EQ(rig.reads(), (std::vector<int>{1, 2}));
}

// The letter chosen by one character is not another's: after a return to
// the character list and a new entry, the new letters show with no row lit,
// "Ler" asks for nothing and "Apagar" says no letter is chosen (text 1031);
// before, the old choice's row stayed lit over the new letters and the
// buttons acted on the old list's letter number.
TEST(MessengerWindows, ALetterChosenBeforeAReturnToTheCharacterListIsForgotten) {
    BookRig rig;
    rig.openOnLetters({1, 2, 3});
    rig.pressRow(2);
    EXPECT_EQ(rig.litRows(), std::vector<int>{2});

    ASSERT_TRUE(rig.reenterWorld());
    rig.session.world.level = 50;
    rig.openOnLetters({2, 9});
    EXPECT_TRUE(rig.litRows().empty());
    rig.pressPageButton(2);
    EXPECT_TRUE(rig.reads().empty());
    rig.pressPageButton(4);
    const MessengerWindow* box = rig.m.window(rig.m.singleBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, 8) << "the box that says no letter is chosen";
}

// The keys belong to no window after a return to the character list: F5
// shows the strip of the new world's rooms; before, the letter being
// written when the hero left still held the focus and F5 did nothing.
TEST(MessengerWindows, NoWindowKeepsTheKeysAcrossAReturnToTheCharacterList) {
    BookRig rig;
    rig.toggleBook();
    rig.frame();
    EXPECT_TRUE(rig.press(rig.book().x + 160 + 25, rig.book().y + rig.book().h - 22 + 7));  // write a letter
    rig.steps(1);
    ASSERT_NE(rig.m.focusedWindow, 0);

    ASSERT_TRUE(rig.reenterWorld());
    rig.session.world.level = 50;
    MessengerEffects fx;
    rig.m.openWindow(1, 40, 40, "Sala", fx);
    rig.game.messengerInput.cycleRooms = true;  // F5, as the input queue sets it
    rig.steps(1);
    EXPECT_EQ(rig.m.switcherState, 0);
}

// What one world's letters set going ends with it: a new letter's blink
// (which would open the book on its letter page) and the place kept for
// the next letter asked for from a reading window. Before, the book of the
// next character opened on the letters, and a letter of the new world
// took the old reading window's place without cascading.
TEST(MessengerWindows, TheNextWorldsBookAndLettersStartAfresh) {
    BookRig rig;
    rig.openOnLetters({1, 2, 3});
    for (int n : {1, 2}) {
        rig.pressRow(n);
        rig.pressRow(n);  // the chosen row opens
        rig.steps(1);
        rig.serverSends(letterContent(n, "Oi."));
        rig.steps(1);
    }
    rig.toggleBook();
    const MessengerWindow second = *rig.m.window(rig.m.letterWindows[2]);
    ASSERT_EQ(second.x, 105) << "the second reading window cascades";
    rig.frame();
    EXPECT_TRUE(rig.press(second.x + 109 + 20, second.y + second.h - 21 + 7));  // the next letter, 3
    rig.steps(1);
    ASSERT_EQ(rig.reads().back(), 3);
    // A new letter comes (flag 2) while the book is closed: the icon blinks.
    ovira::test::Bytes fresh;
    fresh.u8(0xC6).u8(0).u16(4).fixed("Rem4", 10).fixed("01/04", 10).u8(0).fixed("10:00", 8).zeros(11);
    fresh.fixed("Assunto4", 32).u8(2);
    rig.serverSends(ovira::test::c1Frame(fresh));
    rig.steps(1);
    ASSERT_TRUE(rig.m.lettersBlinking);

    ASSERT_TRUE(rig.reenterWorld());
    rig.session.world.level = 50;
    rig.serverSends(listedLetter(7));
    rig.serverSends(letterContent(7, "Oi."));
    rig.steps(1);
    ASSERT_EQ(rig.m.letterWindows.count(7), 1u);
    EXPECT_EQ(rig.m.window(rig.m.letterWindows[7])->x, 100);
    rig.toggleBook();
    EXPECT_EQ(rig.book().tab, 0) << "the book opened on its letters";
}

// Enter goes to the messenger window that has the keyboard. An add-friend
// box given a player's name by a right press on him confirms it on Enter
// while nothing one types into stands in front of it (the friend book may);
// a letter or a room in front keeps its own Enter, and a picked name the
// player erased no longer holds Enter away from the chat bar. Before, the
// waiting box took every Enter: a line break in a letter and a room's line
// became a friend request, and an erased name kept the chat bar shut.
TEST(MessengerWindows, EnterBelongsToTheWindowThatHasTheKeyboard) {
    constexpr uint32_t kPlayer = 77;
    struct Case {
        const char* name;
        bool letterFirst;                           // a letter is written before the box opens
        bool roomFirst;                             // a room is open before the box opens
        std::function<void(BookRig&, MessengerWindow&)> before;  // after the right press, before Enter
        std::string boxName;                        // what the press put into the box
        size_t friendRequests;
        bool lineBreak;                             // the letter's body got Enter
        bool chatBar;
    };
    const auto pressAt = [](int x, int y) {
        return [x, y](BookRig& rig, MessengerWindow&) {
            rig.frame();
            EXPECT_TRUE(rig.press(x, y));
            rig.steps(1);
        };
    };
    const Case cases[] = {
        {"the book in front", false, false, pressAt(600, 400), "Vitrine", 1, false, false},
        {"the box in front", false, false, {}, "Vitrine", 1, false, false},
        {"a letter's body in front", true, false, pressAt(200, 200), "Vitrine", 0, true, false},
        {"a room's line in front", false, true, pressAt(150, 259), "Vitrine", 0, false, false},
        {"the name erased", false, false,
         [](BookRig& rig, MessengerWindow& box) {
             while (!box.input.empty()) rig.ui.keyPress(ovira::client::UiKey::Backspace);
             rig.frame();
             EXPECT_TRUE(rig.press(600, 400));  // the book in front
             rig.steps(1);
         },
         "Vitrine", 0, false, true},
    };
    for (const Case& c : cases) {
        BookRig rig;
        rig.toggleBook();
        int32_t letter = 0;
        if (c.letterFirst) {
            rig.frame();
            EXPECT_TRUE(rig.press(575, 417));  // "Escrever"
            rig.steps(1);
            letter = rig.m.focusedWindow;
            ASSERT_NE(rig.m.window(letter), nullptr) << c.name;
            rig.frame();
            EXPECT_TRUE(rig.press(600, 400));  // the book in front again
            rig.steps(1);
        }
        if (c.roomFirst) {
            rig.open(1, 100, 100);
            rig.frame();
            EXPECT_TRUE(rig.press(600, 400));
            rig.steps(1);
        }
        rig.frame();
        EXPECT_TRUE(rig.press(422, 417)) << c.name;  // "Incluir": the box opens in front
        rig.steps(1);
        MessengerWindow* box = rig.m.window(rig.m.inputBox);
        ASSERT_NE(box, nullptr) << c.name;
        rig.addActor(kPlayer, ovira::client::kActorPlayer, "Vitrine");
        rig.ui.rightClickPlayer(static_cast<int>(kPlayer));
        EXPECT_EQ(box->input, c.boxName) << c.name;
        if (c.before) c.before(rig, *box);
        rig.ui.keyPress(ovira::client::UiKey::Enter);
        rig.steps(1);
        EXPECT_EQ(rig.framesWithHead(0xC1).size(), c.friendRequests) << c.name;
        if (letter != 0) EXPECT_EQ(rig.m.window(letter)->body, c.lineBreak ? "\n" : "") << c.name;
        EXPECT_EQ(rig.ui.worldLife.chatLine.chatInputOpen, c.chatBar) << c.name;
    }
}

// A right press on a player gives his name to a waiting add-friend box,
// not while a room one types into stands in front of it: the name would
// wait there unseen for the room's Enter.
TEST(MessengerWindows, APickedNameDoesNotGoBehindARoom) {
    BookRig rig;
    rig.toggleBook();
    rig.frame();
    EXPECT_TRUE(rig.press(422, 417));  // "Incluir"
    rig.steps(1);
    const int32_t box = rig.m.inputBox;
    ASSERT_NE(rig.m.window(box), nullptr);
    rig.open(1, 300, 100);
    rig.addActor(77, ovira::client::kActorPlayer, "Vitrine");
    rig.ui.rightClickPlayer(77);
    EXPECT_EQ(rig.m.window(box)->input, "");
    EXPECT_FALSE(rig.m.window(box)->inputReady);
    rig.game.messenger.pushEvent(1, box);  // the box brought in front
    rig.steps(1);
    rig.addActor(77, ovira::client::kActorPlayer, "Vitrine");  // in view again after the step
    rig.ui.rightClickPlayer(77);
    EXPECT_EQ(rig.m.window(box)->input, "Vitrine");
}

// The top messenger window is drawn focused, with or without the book.
TEST(MessengerWindows, TheTopWindowIsDrawnFocused) {
    MessengerRig rig;
    rig.open(1, 40, 40);
    rig.open(1, 300, 200);
    ASSERT_EQ(rig.game.messenger.friendBook, 0);
    rig.frame();
    std::vector<uint32_t> titleColours;
    for (const Quad& q : rig.list.quads()) {
        if (rig.list.textureKeys()[static_cast<size_t>(q.texture)] == "ptex:Interface/win_titlebar.jpg") titleColours.push_back(q.colour);
    }
    EXPECT_EQ(titleColours, (std::vector<uint32_t>{0xFF808080u, 0xFFFFFFFFu}));
}

// F5 with two rooms shows the strip above the HUD's messenger button, a
// row per room with the lit one bright; a press on a row brings its room
// forward, and the strip goes.
TEST(MessengerWindows, TheRoomSwitcherShowsItsRowsAndAPressPicksARoom) {
    MessengerRig rig;
    auto& m = rig.game.messenger;
    MessengerEffects fx;
    const int32_t first = m.openWindow(1, 40, 40, "Sala A", fx);
    const int32_t second = m.openWindow(1, 300, 200, "Sala B", fx);
    ASSERT_EQ(m.focusedWindow, 0);
    rig.frame();
    const auto stripRows = [&] {
        std::vector<std::pair<float, uint32_t>> rows;
        for (const Quad& q : rig.list.quads()) {
            if (q.x0 == 584.0f && q.x1 == 632.0f) rows.emplace_back(q.y0, q.colour);
        }
        return rows;
    };
    EXPECT_TRUE(stripRows().empty());
    rig.game.messengerInput.cycleRooms = true;
    rig.steps(1);
    rig.frame();
    // Two rows of 4 from y 427; the second room is on top, so the first is lit.
    EXPECT_EQ(stripRows(), (std::vector<std::pair<float, uint32_t>>{{428.0f, kBright}, {432.0f, 0xFF969696u}}));
    rig.game.messengerInput.cycleRooms = true;
    rig.steps(1);
    rig.frame();
    EXPECT_EQ(stripRows(), (std::vector<std::pair<float, uint32_t>>{{428.0f, 0xFF969696u}, {432.0f, kBright}}));
    EXPECT_TRUE(rig.press(600, 428));
    rig.steps(1);
    EXPECT_EQ(m.topWindow(), first);
    EXPECT_EQ(m.switcherState, 3);
    rig.frame();
    EXPECT_TRUE(stripRows().empty());
    (void)second;
}

// An invited room opened hidden (state 5, at the bottom, until its first
// line) is no row of the strip: alone, F5 shows no strip; beside a shown
// room, F5 shows that room's row alone, lit, and a press on it keeps the
// shown room in front and the hidden one hidden. Before, the hidden room
// had a row, and its press took the keys from the front room with no
// window shown.
TEST(MessengerWindows, TheRoomSwitcherLeavesHiddenRoomsOut) {
    MessengerRig rig;
    auto& m = rig.game.messenger;
    MessengerEffects fx;
    const int32_t hidden = m.openWindow(2, 100, 100, "Sala", fx);
    m.window(hidden)->state = 5;
    m.pushEvent(5, hidden);
    rig.game.messengerInput.cycleRooms = true;
    rig.steps(1);
    EXPECT_EQ(m.switcherState, 3) << "a strip of hidden rooms";

    const int32_t shown = m.openWindow(1, 300, 200, "Sala B", fx);
    rig.game.messengerInput.cycleRooms = true;
    rig.steps(1);
    rig.frame();
    std::vector<std::pair<float, uint32_t>> rows;
    for (const Quad& q : rig.list.quads()) {
        if (q.x0 == 584.0f && q.x1 == 632.0f) rows.emplace_back(q.y0, q.colour);
    }
    EXPECT_EQ(rows, (std::vector<std::pair<float, uint32_t>>{{432.0f, kBright}}));
    EXPECT_TRUE(rig.press(600, 432));
    rig.steps(1);
    EXPECT_EQ(m.topWindow(), shown);
    EXPECT_EQ(m.window(hidden)->state, 5);
}

}  // namespace
