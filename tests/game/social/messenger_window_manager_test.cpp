// The messenger's window manager: cascade, single-box refusals, closing,
// Escape, the F5 switcher strip, the F6 minimise-all cycle with the friend
// book and the friend-book toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"

namespace ovira {
namespace {

using client::Messenger;
using client::MessengerEffects;
using client::MessengerInput;
using client::MessengerWindow;

struct Spot {
    int x, y;
    bool operator==(const Spot&) const = default;
};

Spot spotOf(const Messenger& m, int id) {
    const auto* w = m.window(id);
    return w ? Spot{w->x, w->y} : Spot{-99, -99};
}

MessengerInput keysPressed(bool escape, bool f5, bool f6) {
    MessengerInput in;
    in.escape = escape;
    in.cycleRooms = f5;
    in.minimiseAll = f6;
    return in;
}

TEST(MessengerWindows, CascadeMovesOnlyWhereTheScreenHasRoom) {
    struct Case {
        const char* what;
        int kind, firstX, firstY, width;
        Spot second;  // where a second window asked for the same place lands; -99 none
    };
    const Case cases[] = {
        {"default place, then 5 right and down", 10, -1, -1, -1, {5, 337}},
        {"a tall room at the default place moves right only", 1, -1, -1, -1, {5, 332}},
        {"too wide to move right: only down", 1, 0, 100, 630, {0, 105}},
        // Both edges overflow: y 369 ends in 9, nothing opens.
        {"gives up on y ending in 9", 10, 480, 369, -1, {-99, -99}},
        // Both edges overflow: y 364 ends in 4, the search restarts at (5, 5).
        {"restarts at the corner", 10, 480, 364, -1, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messenger m;
        MessengerEffects fx;
        const int first = m.openWindow(c.kind, c.firstX, c.firstY, "a", fx, 0, c.width);
        ASSERT_NE(first, 0);
        const int second = m.openWindow(c.kind, c.firstX, c.firstY, "b", fx, 0, c.width);
        EXPECT_EQ(spotOf(m, second), c.second);
        if (c.second.x == -99) {
            EXPECT_EQ(second, 0);
            EXPECT_EQ(m.order, std::vector<int32_t>{first});
        }
    }
    Messenger m;
    MessengerEffects fx;
    EXPECT_EQ(spotOf(m, m.openWindow(1, -1, -1, "a", fx)), (Spot{0, 332}));
}

TEST(MessengerWindows, AFriendBookThatFindsNoPlaceLeavesNoBookBehind) {
    Messenger m;
    MessengerEffects fx;
    ASSERT_NE(m.openWindow(10, 480, 379, "x", fx, 1, 250, 170), 0);
    EXPECT_EQ(m.openWindow(3, 480, 379, "livro", fx), 0);
    EXPECT_EQ(m.friendBook, 0);
}

TEST(MessengerWindows, ASingleBoxRefusesTheOtherBoxesButNotQuestions) {
    Messenger m;
    MessengerEffects fx;
    const int box = m.openWindow(4, -1, -1, "adicionar", fx);
    ASSERT_NE(box, 0);
    EXPECT_EQ(m.singleBox, box);
    for (int kind : {4, 5, 7, 8}) EXPECT_EQ(m.openWindow(kind, -1, -1, "x", fx), 0) << kind;
    const int question = m.openWindow(9, -1, -1, "pergunta", fx);
    const int message = m.openWindow(10, -1, -1, "aviso", fx);
    EXPECT_NE(question, 0);
    EXPECT_NE(message, 0);
    EXPECT_EQ(m.questionWindows, (std::vector<int32_t>{question, message}));
    EXPECT_EQ(m.window(question)->titleText, 991);
    EXPECT_EQ(m.window(message)->titleText, 228);
    EXPECT_EQ(m.window(message)->message, "aviso");

    const int book = m.openWindow(3, 390, 262, "amigos", fx);
    ASSERT_NE(book, 0);
    EXPECT_EQ(m.openWindow(3, 10, 10, "outro", fx), 0);
    EXPECT_TRUE(fx.requestFriendList);

    // The book stays while the single box is open; after it, closing saves.
    m.closeWindow(book);
    EXPECT_EQ(m.friendBook, book);
    ASSERT_NE(m.window(book), nullptr);
    m.closeWindow(box);
    EXPECT_EQ(m.singleBox, 0);
    m.closeWindow(book);
    EXPECT_EQ(m.friendBook, 0);
    EXPECT_EQ(m.friendBookSaved.x, 390);
    EXPECT_EQ(m.friendBookSaved.w, 250);
}

// The friend book closed by hand comes back where and as it was: its place,
// its own width and height, its three list views.
TEST(MessengerWindows, TheFriendBookReopensWithItsSavedSizeAndViews) {
    Messenger m;
    MessengerEffects fx;
    m.heroLevel = 50;
    m.toggleFriendBook(fx, 390, 262);
    m.step({}, fx);
    MessengerWindow* book = m.window(m.friendBook);
    ASSERT_NE(book, nullptr);
    book->w = 270;
    book->h = 330;
    book->view1 = 4;
    book->view2 = 5;
    book->view3 = 6;
    m.closeWindow(m.friendBook);
    ASSERT_EQ(m.friendBook, 0);
    m.toggleFriendBook(fx, 10, 10);
    const MessengerWindow* reopened = m.window(m.friendBook);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->x, 390);
    EXPECT_EQ(reopened->y, 262);
    EXPECT_EQ(reopened->w, 270);
    EXPECT_EQ(reopened->h, 330);
    EXPECT_EQ(reopened->view1, 4);
    EXPECT_EQ(reopened->view2, 5);
    EXPECT_EQ(reopened->view3, 6);
}

TEST(MessengerWindows, EscapeClosesTheTopWindowOnlyWhenShown) {
    for (int state : {0, 3, 5}) {
        Messenger m;
        MessengerEffects fx;
        const int id = m.openWindow(6, 10, 10, "carta", fx);
        m.window(id)->state = state;
        m.step(keysPressed(true, false, false), fx);
        EXPECT_EQ(m.window(id) == nullptr, state == 0) << state;
    }
}

TEST(MessengerWindows, F5ShowsTheSwitcherThenCyclesItsIndex) {
    Messenger m;
    MessengerEffects fx;
    m.step(keysPressed(false, true, false), fx);  // no chat rooms
    EXPECT_EQ(m.switcherState, 3);

    const int room1 = m.openWindow(1, 10, 10, "sala 1", fx);
    const int room2 = m.openWindow(2, 50, 50, "sala 2", fx);
    ASSERT_NE(room2, 0);
    m.focusedWindow = room2;  // a window with the keyboard keeps F5 for itself
    m.step(keysPressed(false, true, false), fx);
    EXPECT_EQ(m.switcherState, 3);
    m.focusedWindow = 0;

    m.step(keysPressed(false, true, false), fx);
    EXPECT_EQ(m.switcherState, 0);
    EXPECT_FLOAT_EQ(m.switcherHeight, 8);
    EXPECT_FLOAT_EQ(m.switcherY, 427);
    EXPECT_EQ(m.switcherIndex, 0u);  // the first room is not on top
    m.step(keysPressed(false, true, false), fx);
    EXPECT_EQ(m.switcherIndex, 1u);
    m.step(keysPressed(false, true, false), fx);
    EXPECT_EQ(m.switcherIndex, 0u);

    // Activating a window arms the strip again; with the first room on top
    // the next F5 starts at index 1.
    m.pushEvent(1, room1);
    m.step({}, fx);
    EXPECT_EQ(m.switcherState, 3);
    EXPECT_FLOAT_EQ(m.switcherY, 435);
    m.focusedWindow = 0;
    m.step(keysPressed(false, true, false), fx);
    EXPECT_EQ(m.switcherIndex, 1u);
}

TEST(MessengerWindows, F6MinimisesAllAndRestoresWithTheFriendBookReopened) {
    Messenger m;
    m.heroLevel = 50;
    m.statusText = "Amigos";
    MessengerEffects fx;
    m.toggleFriendBook(fx, 390, 262);
    const int book = m.friendBook;
    ASSERT_NE(book, 0);
    m.window(book)->x = 300;
    m.window(book)->y = 200;
    m.window(book)->tab = 2;
    m.window(book)->view2 = 7;
    const int room = m.openWindow(1, 100, 100, "sala", fx);
    const int letter = m.openWindow(6, 120, 120, "carta", fx);
    m.pushEvent(2, letter);  // minimised before: not part of the cycle
    m.step({}, fx);

    m.step(keysPressed(false, false, true), fx);
    EXPECT_EQ(m.minimiseAllPhase, 1);
    EXPECT_EQ(m.window(room)->state, 3);
    EXPECT_EQ(m.focusedWindow, 0);
    // The minimised friend book is closed by the same step, its place kept.
    EXPECT_EQ(m.friendBook, 0);
    EXPECT_EQ(m.window(book), nullptr);
    EXPECT_EQ(m.friendBookSaved.x, 300);
    EXPECT_EQ(m.friendBookSaved.tab, 2);
    EXPECT_EQ(m.minimisedByAll, (std::vector<int32_t>{book, room}));

    m.step(keysPressed(false, false, true), fx);
    EXPECT_EQ(m.minimiseAllPhase, 0);
    EXPECT_TRUE(m.minimisedByAll.empty());
    EXPECT_EQ(m.window(room)->state, 0);
    EXPECT_EQ(m.window(letter)->state, 3);
    ASSERT_NE(m.friendBook, 0);
    const auto* reopened = m.window(m.friendBook);
    EXPECT_EQ(spotOf(m, m.friendBook), (Spot{300, 200}));
    EXPECT_EQ(reopened->tab, 2);
    EXPECT_EQ(reopened->view2, 7);
    EXPECT_EQ(reopened->state, 0);
    // The room below the reopened book was activated last.
    EXPECT_EQ(m.topWindow(), room);

    // A third F6 starts a new cycle.
    m.step(keysPressed(false, false, true), fx);
    EXPECT_EQ(m.minimiseAllPhase, 1);
    EXPECT_EQ(m.window(room)->state, 3);
}

TEST(MessengerWindows, FriendBookToggleByLevelAndState) {
    Messenger m;
    m.heroLevel = 5;
    MessengerEffects fx;
    m.toggleFriendBook(fx, 390, 262);
    EXPECT_EQ(m.friendBook, 0);
    EXPECT_EQ(fx.textLines, std::vector<int32_t>{1067});
    m.lowLevelShown = true;
    m.toggleFriendBook(fx, 390, 262);
    EXPECT_EQ(fx.textLines, std::vector<int32_t>{1067});

    m.heroLevel = 6;
    m.lettersBlinking = true;
    MessengerEffects open;
    m.toggleFriendBook(open, 390, 262);
    const int book = m.friendBook;
    ASSERT_NE(book, 0);
    EXPECT_EQ(m.window(book)->tab, 1);  // a blinking letter opens the letters page
    EXPECT_FALSE(m.lettersBlinking);
    EXPECT_EQ(open.sounds, (std::vector<int32_t>{25, 28}));

    m.window(book)->state = 3;
    MessengerEffects shown;
    m.toggleFriendBook(shown, 390, 262);
    EXPECT_EQ(m.window(book)->state, 0);
    EXPECT_EQ(shown.sounds, (std::vector<int32_t>{25, 28}));
    m.toggleFriendBook(shown, 390, 262);
    EXPECT_EQ(m.friendBook, 0);
}

TEST(MessengerWindows, MinimiseAndCloseEventsRefocusAndKeepTheInvariants) {
    Messenger m;
    MessengerEffects fx;
    const int a = m.openWindow(1, 10, 10, "a", fx);
    const int b = m.openWindow(7, 20, 20, "b", fx);
    EXPECT_EQ(m.focusedWindow, b);  // letter writing takes the keyboard
    m.pushEvent(2, b);
    m.step({}, fx);
    EXPECT_EQ(m.order, (std::vector<int32_t>{b, a}));
    EXPECT_EQ(m.focusedWindow, a);
    m.pushEvent(4, a);
    m.pushEvent(4, 999);  // a vanished window still clicks
    m.step({}, fx);
    EXPECT_EQ(m.order, std::vector<int32_t>{b});
    EXPECT_TRUE(m.chatWindows.empty());
    EXPECT_EQ(m.focusedWindow, 0);  // the top window is minimised
    EXPECT_EQ(fx.sounds, (std::vector<int32_t>{25, 25, 25}));
}

// Two rooms got lines while the friend book lay over them. A room closed
// without being brought up (its close button, or Escape once it is on top)
// takes its unread mark along: the HUD's room icon stays for the other
// room only, and goes with it.
TEST(MessengerWindows, AClosedRoomLeavesNothingUnreadBehind) {
    const auto roomIconShown = [](const Messenger& m) {
        const auto pieces = m.hudButtonQuads(582, 435, 52, 18);
        return std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.iconId == 1614; });
    };
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        Messenger m;
        MessengerEffects fx;
        m.heroLevel = 50;
        const int32_t first = m.openWindow(1, 10, 10, "sala um", fx);
        const int32_t second = m.openWindow(2, 40, 40, "sala dois", fx);
        m.toggleFriendBook(fx, 390, 262);
        m.step({}, fx);
        ASSERT_EQ(m.topWindow(), m.friendBook);
        m.markUnread(first, fx);
        m.markUnread(second, fx);
        ASSERT_EQ(m.unreadWindowCount(), 2);

        if (byEscape) {
            m.step(keysPressed(true, false, false), fx);  // the book goes first
            ASSERT_EQ(m.topWindow(), second);
            m.step(keysPressed(true, false, false), fx);
        } else {
            m.pushEvent(4, second);
            m.step({}, fx);
        }
        ASSERT_EQ(m.window(second), nullptr);
        EXPECT_EQ(m.unreadWindows, std::vector<int32_t>{first});
        EXPECT_EQ(m.unreadWindowCount(), 1);
        EXPECT_TRUE(roomIconShown(m));

        m.pushEvent(4, first);
        m.step({}, fx);
        EXPECT_TRUE(m.unreadWindows.empty());
        EXPECT_EQ(m.unreadWindowCount(), 0);
        EXPECT_FALSE(roomIconShown(m));
    }
}

TEST(MessengerWindows, ResetKeepsTheListsAndShutdownEmptiesThem) {
    Messenger m;
    MessengerEffects fx;
    m.addFriend("Kaela", 1);
    m.letterCache[3] = {1, 2, 3};
    const int32_t room = m.openWindow(1, 10, 10, "a", fx);
    m.pendingChats.push_back("Kaela");
    // Its close was asked for and the reset came before the step that
    // carries it out: the closed window makes no click afterwards.
    m.pushEvent(4, room);
    m.reset(fx);
    EXPECT_TRUE(m.windows.empty());
    EXPECT_TRUE(m.chatWindows.empty());
    EXPECT_TRUE(m.pendingChats.empty());
    EXPECT_TRUE(m.friendServerUp);
    EXPECT_EQ(m.friends.size(), 1u);
    MessengerEffects after;
    m.step({}, after);
    EXPECT_TRUE(after.sounds.empty());
    m.shutdown();
    EXPECT_FALSE(m.friendServerUp);
    EXPECT_TRUE(m.friends.empty());
    EXPECT_TRUE(m.letterCache.empty());
}

// The friend book shows 7 rows of its default height; the second title
// button turns its current page by those rows, the last page ending on the
// last entry, then back to the first; a rebuilt view starts at its top.
TEST(MessengerWindows, TheSecondTitleButtonTurnsTheFriendBooksPage) {
    Messenger m;
    MessengerEffects fx;
    m.heroLevel = 50;
    for (int i = 0; i < 20; ++i) m.addFriend("Amigo" + std::to_string(i), 0);
    m.toggleFriendBook(fx, 390, 262);
    const int32_t book = m.friendBook;
    ASSERT_NE(book, 0);
    EXPECT_EQ(m.bookRows(), 7);
    const auto page = [&] {
        m.pushEvent(3, book);
        m.step({}, fx);
        return m.bookFirstRow();
    };
    EXPECT_EQ(page(), 7);
    EXPECT_EQ(page(), 13);  // the last seven of twenty
    EXPECT_EQ(page(), 0);

    // The wheel stops at either end.
    m.scrollBook(-3);
    EXPECT_EQ(m.bookFirstRow(), 0);
    m.scrollBook(50);
    EXPECT_EQ(m.bookFirstRow(), 13);
    m.rebuildFriendView();
    EXPECT_EQ(m.bookFirstRow(), 0);

    // The letter page keeps its own place; a page that fits stays at its top.
    m.window(book)->tab = 1;
    m.addLetter(1, "Ravel", "Ponte", "01/02", "10:00", 0);
    EXPECT_EQ(page(), 0);
    m.window(book)->tab = 0;
    m.scrollBook(4);
    m.closeWindow(book);
    m.toggleFriendBook(fx, 390, 262);
    EXPECT_EQ(m.bookFirstRow(), 4);  // the book reopens where it was
    // On a room the button only sounds.
    const int32_t room = m.openWindow(1, 10, 10, "sala", fx);
    m.pushEvent(3, room);
    m.step({}, fx);
    ASSERT_FALSE(fx.sounds.empty());
    EXPECT_EQ(fx.sounds.back(), 25);
    EXPECT_EQ(m.bookFirstRow(), 4);
}

}  // namespace
}  // namespace ovira
