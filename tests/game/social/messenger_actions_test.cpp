// The messenger windows' buttons and their layout: boxes, the friend book's
// pages, reading and writing letters, room invitations, chat requests, the
// title buttons, frames, bottom buttons and the HUD button's blinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_geometry.h"
#include "support/bytes.h"

namespace ovira {
namespace {

using client::Messenger;
using client::MessengerEffects;
using client::MessengerInput;
using client::MessengerWindow;

// Answers a text number with the number itself in angle brackets, 1023 as "<1023>", so a test can
// check which text was chosen without depending on its wording. The result holds no "%s", so a
// test of a filled-in text has to pass its own lookup.
std::string text(int n) { return "<" + std::to_string(n) + ">"; }
const client::TextTableLookup kLookup = text;

// Opens the friend book and processes its queued events.
int openBook(Messenger& m) {
    MessengerEffects fx;
    m.heroLevel = 50;
    m.toggleFriendBook(fx, 390, 262);
    // The step runs before the id is read, so a caller gets the book with its opening events
    // already handled.
    m.step(MessengerInput{}, fx);
    return m.friendBook;
}

// Runs one step without input. Button handlers queue window closings as events instead of closing
// at once, so a test that checks whether a window is gone has to call this first.
void settle(Messenger& m) {
    MessengerEffects fx;
    m.step(MessengerInput{}, fx);
}

// Gives the id of the first window of that kind met in the map, or 0 when there is none. Callers
// assert against 0 before they dereference the window.
int windowOfKind(const Messenger& m, int kind) {
    for (const auto& [id, w] : m.windows) {
        if (w.kind == kind) return id;
    }
    return 0;
}

TEST(MessengerActions, AddFriendBoxCutsTheNameAtTenWireCharactersAndKeepsAnEmptyBoxOpen) {
    // The wire holds a name in ten bytes of Windows-1252, one byte per
    // letter: an accented name of ten letters fits whole.
    struct Case {
        // The name as typed into the box and the name expected in the request, both UTF-8. The cut
        // counts letters as wire bytes, so a cut at ten UTF-8 bytes would fail the accented rows.
        std::string typed, requested;
    };
    const Case cases[] = {
        {"", ""},
        {"Aventureiro", "Aventureir"},                          // 11 letters: the first 10
        {"Espadachim12", "Espadachim"},                         // 12 letters
        {"Cavaleir\xC3\xA3o", "Cavaleir\xC3\xA3o"},             // "Cavaleirão": 10 letters, 11 UTF-8 bytes
        {"Cavaleiro\xC3\xA3", "Cavaleiro\xC3\xA3"},             // the last letter "ã" stays
        {"Concei\xC3\xA7\xC3\xA3o12", "Concei\xC3\xA7\xC3\xA3o1"},  // 11 letters: the first 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Messenger m;
        openBook(m);
        MessengerEffects fx;
        // Button 1 of the friend page opens the add-friend box and leaves its id in inputBox.
        m.friendPageButton(1, kLookup, fx);
        const int box = m.inputBox;
        ASSERT_NE(box, 0);
        EXPECT_EQ(m.window(box)->title, "<1023>");
        m.window(box)->input = c.typed;
        MessengerEffects ok;
        m.boxButton(box, 1, kLookup, ok);
        // The closing takes effect in this step. Without it the box would still be found for the
        // rows with a name.
        settle(m);
        EXPECT_EQ(ok.friendAdd, c.requested);
        // An empty name sends no request and leaves the box open, while a non-empty one closes it.
        EXPECT_EQ(m.window(box) != nullptr, c.typed.empty());
    }
}

// The question names a friend, and its yes deletes that friend: a row
// selected while it is open changes nothing.
TEST(MessengerActions, DeleteFriendTakesTheFriendTheQuestionNames) {
    Messenger m;
    m.addFriend("Bruna", 1);
    m.addFriend("Carlos", 1);
    openBook(m);
    // Rows are counted from 1. The name is read back from the selection, so the test does not
    // depend on how the book orders its friends.
    m.selectFriend(1);
    const std::string first = m.selectedFriendName();
    MessengerEffects fx;
    m.friendPageButton(2, kLookup, fx);
    const int question = m.singleBox;
    ASSERT_NE(question, 0);
    EXPECT_EQ(m.window(question)->message, first + "<1024>");
    // Moves the selection while the question is open. A yes that read the current selection
    // instead of the question's own friend would now delete the wrong one.
    m.selectFriend(2);
    MessengerEffects yes;
    m.boxButton(question, 1, kLookup, yes);
    EXPECT_EQ(yes.friendDelete, first);
    // Proves that the selection really moved. If both rows gave the same name, the check above
    // would pass without showing anything.
    EXPECT_NE(first, m.selectedFriendName());
    // No deletes nothing and closes the question.
    settle(m);
    m.friendPageButton(2, kLookup, fx);
    MessengerEffects no;
    // Button 2 is the no. It leaves friendDelete empty, and after a step singleBox is back at 0,
    // so another question can open.
    m.boxButton(m.singleBox, 2, kLookup, no);
    EXPECT_TRUE(no.friendDelete.empty());
    settle(m);
    EXPECT_EQ(m.singleBox, 0);
}

TEST(MessengerActions, FriendshipQuestionAnswersTheRequester) {
    Messenger m;
    MessengerEffects fx;
    // The question is built by hand: kind 9, with the asking player's name in requester. The
    // answer must take its name from that field, since no friend is selected or even listed here.
    const int q = m.openWindow(9, -1, -1, "pedido", fx);
    m.window(q)->parent = -1;
    m.window(q)->requester = "Davi";
    MessengerEffects answer;
    m.boxButton(q, 2, kLookup, answer);
    ASSERT_EQ(answer.friendAnswers.size(), 1u);
    EXPECT_FALSE(answer.friendAnswers[0].accept);
    EXPECT_EQ(answer.friendAnswers[0].name, "Davi");
}

// Three letters with the ids 10, 11 and 12 in an open friend book. The tests of the next and
// previous buttons rely on this order, in which 10 and 12 are the ends.
struct LetterBook {
    Messenger m;
    LetterBook() {
        m.addLetter(10, "Ana", "um", "2026-01-01", "10:00", 1);
        m.addLetter(11, "Beto", "dois", "2026-01-02", "10:00", 1);
        m.addLetter(12, "Caio", "tres", "2026-01-03", "10:00", 0);
        openBook(m);
        m.rebuildLetterView();
    }
    // Opens a reading window as a fetched letter would.
    int reading(int letterId) {
        MessengerEffects fx;
        const int id = m.openWindow(6, 100, 100, "carta", fx);
        m.window(id)->letterId = letterId;
        // Registers the window under its letter's id, the link that moving on to another letter
        // has to remove again.
        m.letterWindows[letterId] = id;
        return id;
    }
};

TEST(MessengerActions, NextAndPreviousLetterStopAtTheEndsOfTheList) {
    struct Case {
        int letter, button;
        int read;  // the letter asked for, -1 none
    };
    // Button 5 asks for the next letter and button 6 for the previous one: from 11 they give 12
    // and 10. At an end of the list, or for a letter that is not in it (99), nothing is requested
    // and no event is queued.
    for (const Case c : {Case{12, 5, -1}, Case{10, 6, -1}, Case{11, 5, 12}, Case{11, 6, 10}, Case{99, 5, -1}}) {
        // Joins both numbers for the failure message: letter 12 with button 5 reads 125.
        SCOPED_TRACE(c.letter * 10 + c.button);
        LetterBook b;
        const int win = b.reading(c.letter);
        // Noted before the button is pressed, because the window's place is handed on through
        // nextLetterX to the one that shows the next letter.
        const int x = b.m.window(win)->x;
        MessengerEffects fx;
        b.m.letterWindowButton(win, c.button, kLookup, fx);
        if (c.read < 0) {
            EXPECT_TRUE(fx.letterReads.empty());
            EXPECT_TRUE(b.m.events.empty());
            continue;
        }
        EXPECT_EQ(fx.letterReads, std::vector<int32_t>{c.read});
        EXPECT_EQ(b.m.nextLetterX, x);
        // selectedLetter counts from 1 and letterIds from 0, hence the subtraction. The selection
        // in the book moves along with the letter asked for.
        EXPECT_EQ(b.m.letterIds[static_cast<size_t>(b.m.selectedLetter - 1)], c.read);
        // The old letter must lose its entry at once, before any step has run. A stale entry would
        // still tie letter 11 to a window that is being replaced.
        EXPECT_EQ(b.m.letterWindows.count(c.letter), 0u);
    }
}

// A full list of four (the list grown to exactly its room): the next and the
// previous letter stop at its ends too.
TEST(MessengerActions, NextAndPreviousLetterInAListOfFour) {
    struct Case {
        int letter, button;
        int read;  // the letter asked for, -1 none
    };
    for (const Case c : {Case{13, 5, -1}, Case{12, 5, 13}, Case{13, 6, 12}, Case{10, 6, -1}, Case{10, 5, 11}, Case{98, 6, -1}}) {
        SCOPED_TRACE(c.letter * 10 + c.button);
        LetterBook b;
        b.m.addLetter(13, "Dora", "quatro", "2026-01-04", "10:00", 0);
        // Asks the vector to give up its spare capacity, so that a read one past the fourth letter
        // would leave its storage instead of landing in unused room.
        b.m.letters.shrink_to_fit();
        const int win = b.reading(c.letter);
        MessengerEffects fx;
        b.m.letterWindowButton(win, c.button, kLookup, fx);
        EXPECT_EQ(fx.letterReads, c.read < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.read});
    }
}

// Yes to a question over a letter window closes that window with the box; a
// letter being read is deleted too. No closes only the box.
TEST(MessengerActions, AnsweringAQuestionOverALetterWindowClosesIt) {
    struct Case {
        int kind, button;
        bool deleted, parentClosed;
    };
    // Kind 6 is a window for reading and kind 7 one for writing. Yes (button 1) closes either, but
    // deletes a letter just for kind 6. No (button 2) leaves the parent open.
    for (const Case c : {Case{6, 1, true, true}, Case{7, 1, false, true}, Case{6, 2, false, false}}) {
        SCOPED_TRACE(c.kind * 10 + c.button);
        LetterBook b;
        MessengerEffects fx;
        const int letter = b.m.openWindow(c.kind, 100, 100, "carta", fx);
        b.m.window(letter)->letterId = 11;
        const int q = b.m.openWindow(5, -1, -1, "<1009>", fx);
        b.m.window(q)->parent = letter;
        // Drops what opening the two windows may have queued, so that the list compared below
        // holds the answer's own events.
        b.m.events.clear();
        MessengerEffects answer;
        b.m.boxButton(q, c.button, kLookup, answer);
        EXPECT_EQ(answer.letterDeletes, c.deleted ? std::vector<int32_t>{11} : std::vector<int32_t>{});
        std::vector<std::pair<int32_t, int32_t>> events;
        for (const Messenger::Event& e : b.m.events) events.emplace_back(e.kind, e.window);
        std::vector<std::pair<int32_t, int32_t>> expected;
        // Event kind 4 closes a window. The order matters to the comparison: the letter window
        // comes first, then the question that names it as its parent.
        if (c.parentClosed) expected.emplace_back(4, letter);
        expected.emplace_back(4, q);
        EXPECT_EQ(events, expected);
    }
}

TEST(MessengerActions, LetterPageDeleteAsksAboutTheSelectedLetter) {
    LetterBook b;
    MessengerEffects fx;
    b.m.letterPageButton(4, kLookup, fx);  // nothing selected: a message
    ASSERT_NE(b.m.singleBox, 0);
    // With no letter selected the delete button opens a plain message of kind 8 instead of a
    // question, so there is nothing to say yes to.
    EXPECT_EQ(b.m.window(b.m.singleBox)->kind, 8);
    EXPECT_EQ(b.m.window(b.m.singleBox)->message, "<1031>");
    b.m.closeWindow(b.m.singleBox);

    b.m.selectLetter(2);
    b.m.letterPageButton(4, kLookup, fx);
    const int q = b.m.singleBox;
    ASSERT_NE(q, 0);
    // The question keeps the letter's id, not its row. Row 2 is letterIds[1], and the yes below
    // deletes that same id.
    EXPECT_EQ(b.m.window(q)->letterId, b.m.letterIds[1]);
    MessengerEffects yes;
    b.m.boxButton(q, 1, kLookup, yes);
    EXPECT_EQ(yes.letterDeletes, std::vector<int32_t>{b.m.letterIds[1]});
}

TEST(MessengerActions, ReplyFillsReceiverSubjectAndCursor) {
    LetterBook b;
    b.m.selectLetter(1);
    const auto& letter = b.m.letters[0];
    MessengerEffects fx;
    b.m.letterPageButton(3, kLookup, fx);
    const int w = windowOfKind(b.m, 7);
    ASSERT_NE(w, 0);
    EXPECT_EQ(b.m.window(w)->receiver, letter.sender);
    // Fields are numbered 0 for the receiver, 1 for the subject and 2 for the body. A reply
    // already has the first two filled, so the cursor starts in the body.
    EXPECT_EQ(b.m.window(w)->cursorField, 2);
    EXPECT_EQ(b.m.window(w)->title, "<1071>");
}

// A new letter opened through button 4 of the friend page. The window's id is found by its kind,
// and id stays 0 if none opened, so w() may be called only when the window exists.
struct Writing {
    Messenger m;
    int id = 0;
    Writing() {
        MessengerEffects fx;
        m.heroLevel = 50;
        m.friendPageButton(4, kLookup, fx);
        id = windowOfKind(m, 7);
    }
    // Looks the window up anew on each call instead of keeping a pointer, which could dangle once
    // windows are opened or closed.
    MessengerWindow& w() { return *m.window(id); }
};

TEST(MessengerActions, SendingALetterNamesTheFirstEmptyField) {
    struct Case {
        std::string receiver, subject, body;
        int message, cursor;
    };
    // Each row leaves one field empty. The message names that field and the cursor moves to it: a
    // missing subject gives text 1007 and cursor 1.
    const Case cases[] = {
        {"", "oi", "texto", 1006, 0},
        {"Ana", "", "texto", 1007, 1},
        {"Ana", "oi", "", 1008, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Writing l;
        ASSERT_NE(l.id, 0);
        l.w().receiver = c.receiver;
        l.w().subject = c.subject;
        l.w().body = c.body;
        MessengerEffects fx;
        // The empty braces pass no forbidden-word test, so these letters go through the field
        // checks alone.
        l.m.writeButton(l.id, 1, {}, false, kLookup, fx);
        EXPECT_TRUE(fx.letterSends.empty());
        EXPECT_EQ(l.w().cursorField, c.cursor);
        ASSERT_NE(l.m.singleBox, 0);
        EXPECT_EQ(l.m.window(l.m.singleBox)->message, "<" + std::to_string(c.message) + ">");
    }
}

TEST(MessengerActions, TheDefaultFigureIs8FWithPose2AndForbiddenWordsAreReplaced) {
    Writing l;
    l.w().receiver = "Destinatario";
    l.w().subject = "palavrao aqui";
    l.w().body = "corpo";
    MessengerEffects fx;
    const client::ForbiddenWordTest forbidden = [](const std::string& t) { return t.find("palavrao") != std::string::npos; };
    l.m.writeButton(l.id, 1, forbidden, false, kLookup, fx);
    ASSERT_EQ(fx.letterSends.size(), 1u);
    const auto& sent = fx.letterSends[0];
    EXPECT_EQ(sent.figureByte, 0x8F);
    EXPECT_EQ(sent.poseByte, 2);
    // The receiver is cut to ten letters like a friend's name: "Destinatario" has twelve and loses
    // its last two.
    EXPECT_EQ(sent.receiver, "Destinatar");
    // One forbidden word replaces the whole subject with text 570, not just the word. The body has
    // no match and goes out unchanged.
    EXPECT_EQ(sent.subject, "<570>");
    EXPECT_EQ(sent.body, "corpo");
    EXPECT_EQ(sent.window, l.id);
    // Sending again while the first is on its way does nothing.
    MessengerEffects again;
    // The window stays open while its letter is on the way, so a second press reaches the same
    // handler and must not send a duplicate.
    l.m.writeButton(l.id, 1, forbidden, false, kLookup, again);
    EXPECT_TRUE(again.letterSends.empty());
}

// The subject field holds 32 bytes as the wire carries it (Windows-1252,
// one byte a letter), as its typing counts them: a letter sends all it
// shows, and a reply's subject keeps as much of the original as fits.
TEST(MessengerActions, TheSubjectIsCutAtThirtyTwoWireBytes) {
    // Forty letters "é", which take 80 bytes in UTF-8 but 40 on the wire.
    std::string eAcutes;
    for (int i = 0; i < 40; ++i) eAcutes += "\xC3\xA9";
    // Takes whole letters by doubling the count, since each is two bytes of UTF-8: 32 letters are
    // the first 64 bytes.
    const auto first = [&](size_t letters) { return eAcutes.substr(0, 2 * letters); };
    struct Case {
        std::string subject, sent;
    };
    // The literal in the first row is split after \xB5 because a hex escape swallows the hex
    // digits behind it, and the "e" of "es" is one.
    const Case cases[] = {
        // 31 letters, 35 UTF-8 bytes: all of it.
        {"Promo\xC3\xA7\xC3\xA3o de po\xC3\xA7\xC3\xB5" "es no mercado!!",
         "Promo\xC3\xA7\xC3\xA3o de po\xC3\xA7\xC3\xB5" "es no mercado!!"},
        {first(40), first(32)},
        {std::string(40, 'a'), std::string(32, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        Writing l;
        l.w().receiver = "Ana";
        l.w().subject = c.subject;
        l.w().body = "corpo";
        MessengerEffects fx;
        l.m.writeButton(l.id, 1, {}, false, kLookup, fx);
        ASSERT_EQ(fx.letterSends.size(), 1u);
        EXPECT_EQ(fx.letterSends[0].subject, c.sent);
    }

    // "Re: " and thirty accented letters: the first 28 fit behind it.
    Messenger m;
    m.addLetter(10, "Ana", first(30), "2026-01-01", "10:00", 1);
    openBook(m);
    m.selectLetter(1);
    MessengerEffects fx;
    // The reply's subject is built from text 1016, which needs a "%s" for the original subject, so
    // this lookup supplies one and leaves other numbers to text().
    m.letterPageButton(3, [](int n) { return n == 1016 ? std::string("Re: %s") : text(n); }, fx);
    const int reply = windowOfKind(m, 7);
    ASSERT_NE(reply, 0);
    // "Re: " takes 4 of the 32 wire bytes, which leaves 28 for the original. Counted in UTF-8 the
    // result is 60 bytes long.
    EXPECT_EQ(m.window(reply)->subject, "Re: " + first(28));
}

TEST(MessengerActions, PosesWrapAroundTheirTable) {
    struct Case {
        int from, button;
        bool mounted;
        int to;
    };
    // Button 5 steps forward and button 4 back. A pose outside the table (999) moves as 122 would:
    // forward to 131, back to 120. For a mounted hero 124 is the last pose, so forward from it
    // wraps to 120.
    const Case cases[] = {
        {120, 5, false, 122}, {122, 4, false, 120}, {122, 5, false, 131},
        {999, 5, false, 131}, {999, 4, false, 120}, {124, 5, true, 120}, {120, 5, true, 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.button);
        Writing l;
        l.w().pose = c.from;
        MessengerEffects fx;
        l.m.writeButton(l.id, c.button, {}, c.mounted, kLookup, fx);
        EXPECT_EQ(l.w().pose, c.to);
    }
}

TEST(MessengerActions, ClosingALetterWithTextAsksFirst) {
    Writing l;
    MessengerEffects fx;
    // The receiver and subject stay empty: text in the body is enough to bring up the question.
    l.w().body = "rascunho";
    l.m.writeButton(l.id, 2, {}, false, kLookup, fx);
    const int q = l.m.singleBox;
    ASSERT_NE(q, 0);
    EXPECT_EQ(l.m.window(q)->message, "<1009>");
    l.m.boxButton(q, 1, kLookup, fx);
    settle(l.m);
    // The yes went to the question, but the letter window is its parent and closes with it.
    // window() gives a null pointer for an id that is gone.
    EXPECT_EQ(l.m.window(l.id), nullptr);
}

// A chat room with the given number of members, the hero included: Room(2) holds "Eu" and "M1".
// Its one friend is ready to be invited, and the invitation panel is already open.
struct Room {
    Messenger m;
    int id = 0;
    explicit Room(int members) {
        MessengerEffects fx;
        m.ownName = "Eu";
        m.addFriend("Convidado12", 3);  // kept and invited as its first 10 bytes
        id = m.openWindow(1, 100, 100, "sala", fx);
        m.window(id)->room = 7;
        for (int i = 0; i < members; ++i) m.addMember(id, i == 0 ? "Eu" : "M" + std::to_string(i), i, kLookup);
        m.roomButton(id, 1, kLookup, fx);  // the invitation panel
    }
    MessengerWindow& w() { return *m.window(id); }
};

TEST(MessengerActions, ARoomOfThirtyRefusesTheInvitation) {
    Room small(2);
    EXPECT_EQ(small.w().panelMode, 2);
    EXPECT_EQ(small.w().w, 330);
    MessengerEffects fx;
    small.m.roomButton(small.id, 2, kLookup, fx);
    // Button 2 invites. The invitation carries both the room's number and the window's id.
    ASSERT_EQ(fx.invitations.size(), 1u);
    EXPECT_EQ(fx.invitations[0].name, "Convidado1");
    EXPECT_EQ(fx.invitations[0].room, 7);
    EXPECT_EQ(fx.invitations[0].window, small.id);

    Room full(30);
    MessengerEffects refused;
    full.m.roomButton(full.id, 2, kLookup, refused);
    EXPECT_TRUE(refused.invitations.empty());
    // The refusal appears as a line in the room itself, not as a message box.
    ASSERT_FALSE(full.w().lines.empty());
    EXPECT_EQ(full.w().lines.back().text, "<1074>");

    // With nobody but the hero in the room, the same button invites no one.
    Room alone(1);
    MessengerEffects none;
    alone.m.roomButton(alone.id, 2, kLookup, none);
    EXPECT_TRUE(none.invitations.empty());
}

TEST(MessengerActions, ChatWithAFriend) {
    Messenger m;
    MessengerEffects fx;
    m.chatWith("Fulano", 254, kLookup, fx);  // offline
    EXPECT_TRUE(fx.chatRequest.empty());
    m.chatWith("Fulano", 3, kLookup, fx);
    EXPECT_EQ(fx.chatRequest, "Fulano");
    // A fresh set of effects, because fx still holds the first request and could not show whether
    // a second one was made.
    MessengerEffects again;
    m.chatWith("Fulano", 3, kLookup, again);  // still pending
    EXPECT_TRUE(again.chatRequest.empty());

    // A minimised room with that friend comes back instead.
    const int room = m.openWindow(1, 100, 100, "sala", fx);
    m.window(room)->partner = "Beltrano";
    m.window(room)->state = 3;
    // An empty request alone would not prove that the room came back, so its state and its place
    // on top are checked after a step.
    m.chatWith("Beltrano", 3, kLookup, again);
    EXPECT_TRUE(again.chatRequest.empty());
    settle(m);
    EXPECT_EQ(m.window(room)->state, 0);
    EXPECT_EQ(m.topWindow(), room);
}

// Sets just the place, size and frame flags, which is what the geometry functions under test are
// given to work with.
MessengerWindow windowAt(int x, int y, int w, int h, int flags) {
    MessengerWindow win;
    win.x = x;
    win.y = y;
    win.w = w;
    win.h = h;
    win.frameFlags = flags;
    return win;
}

TEST(MessengerGeometry, TitleButtonAt) {
    struct Case {
        int flags, px, py, expected;
    };
    // The slots lie 11 pixels apart, counted from the right edge: 235, 224 and 213 hit buttons 3,
    // 2 and 1. With flags 27 one button is absent and button 1 moves up into the slot at 224.
    // Flags 11 leave just button 3, and 62, which lacks the lowest bit, shows none. At x 243 the
    // point is past the rightmost button, and 221 falls in the gap between two.
    const Case cases[] = {
        {63, 235, 10, 3}, {63, 224, 10, 2}, {63, 213, 10, 1}, {63, 235, 17, 0}, {63, 235, 7, 0},
        {63, 242, 8, 3},  {63, 243, 8, 0},  {63, 221, 10, 0}, {27, 224, 10, 1}, {27, 213, 10, 0},
        {11, 224, 10, 0}, {11, 235, 10, 3}, {62, 235, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.px) + "," + std::to_string(c.py));
        EXPECT_EQ(messengerwin::titleButtonAt(windowAt(0, 0, 250, 170, c.flags), c.px, c.py), c.expected);
    }
    // The same point as in the first row, seen from a moved window: 335 - 100 = 235 and 60 - 50 =
    // 10.
    EXPECT_EQ(messengerwin::titleButtonAt(windowAt(100, 50, 250, 170, 63), 335, 60), 3);
}

TEST(MessengerGeometry, BoxFramesHaveOnlyCloseAndACornerDot) {
    const MessengerWindow box = windowAt(10, 20, 150, 100, 11);
    const messengerwin::FrameLook look = messengerwin::frameQuads(box, true, 3, true, true);
    int buttons = 0, grips = 0;
    bool dot = false;
    for (const auto& q : look.quads) {
        if (q.image == messengerwin::kTitleButtons) {
            ++buttons;
            EXPECT_EQ(q.x, 10 + 150 - 16);
            // A full channel of 255 darkened to 0.6 gives 153.
            EXPECT_EQ(q.colour[0], 153);  // hovered and pressed: 0.6
        }
        if (q.image == messengerwin::kResizeGrip) ++grips;
        // The dot sits 3 pixels in from the right and bottom edges: 150 - 3 = 147 and 100 - 3 =
        // 97.
        if (q.image == 0 && q.x == 10 + 147 && q.y == 20 + 97 && q.w == 1) dot = true;
    }
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(grips, 0);
    EXPECT_TRUE(dot);
    EXPECT_TRUE(look.hasTitle);
    EXPECT_EQ(look.titleWidth, 100);
    ASSERT_FALSE(look.quads.empty());
    EXPECT_EQ(look.quads[0].h, 90);  // the black background inside the border
}

TEST(MessengerGeometry, RectanglesAndRows) {
    const messengerwin::Rect r{100, 50, 250, 170};
    EXPECT_EQ(messengerwin::inviteePanelRect(r, 1), messengerwin::memberPanelRect(r));
    // In mode 2 the panel starts 160 pixels left of the window's right edge: 100 + 250 - 160 =
    // 190. Its height is 170 - 42 = 128.
    EXPECT_EQ(messengerwin::inviteePanelRect(r, 2), (messengerwin::Rect{190, 71, 75, 128}));
    EXPECT_EQ(messengerwin::scrollRect(r, -160, 0), (messengerwin::Rect{105, 71, 80, 128}));
    EXPECT_EQ(messengerwin::roomButtonRect(r, 1, 1), (messengerwin::Rect{291, 201, 53, 13}));
    EXPECT_EQ(messengerwin::roomButtonRect(r, 1, 2), (messengerwin::Rect{211, 201, 53, 13}));
    EXPECT_EQ(messengerwin::lineCount({0, 0, 10, 100}), 7);
    // Three characters count as four, because a line break takes two.
    EXPECT_EQ(messengerwin::letterTextSize("a\nb"), 4u);
    const auto read = messengerwin::readButtons(r);
    ASSERT_EQ(read.size(), 5u);
    // The fourth button has number 5, the one that letterWindowButton takes as the next letter.
    EXPECT_EQ(read[3], (messengerwin::Button{5, 1012, 209, 199, 40, 14}));
}

TEST(MessengerGeometry, PortraitKey) {
    client::LetterPortrait p;
    // A portrait that is not marked valid has an empty key, whatever its other fields hold.
    EXPECT_EQ(messengerwin::portraitKey(p), "");
    p.valid = 1;
    p.pose = 122;
    p.angle = 90.7f;
    p.scale = 1.0f;
    // The angle loses its fraction (90.7 becomes 90) and the scale is written with two decimals,
    // so a turn within the same degree keeps the key.
    EXPECT_EQ(messengerwin::portraitKey(p), "pose:122:90:1.00");
}

// A frame steps the blink once and may then draw the button more than
// once (a press builds the interface again): every drawing of a frame
// shows the same.
TEST(MessengerGeometry, TheNewLetterIconBlinksSixTimesThenStays) {
    Messenger m;
    m.addLetter(1, "Ana", "oi", "d", "t", 0);
    m.lettersBlinking = true;
    std::vector<bool> shown;
    const auto letterShown = [&m] {
        const auto pieces = m.hudButtonQuads(582, 435, 52, 18);
        return std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.iconId == 1613; });
    };
    // Eight cycles of 24 frames are 192, two cycles more than the six blinks, so the icon is also
    // watched after the blinking has ended.
    for (int frame = 0; frame < 24 * 8; ++frame) {
        m.stepHudBlink();
        shown.push_back(letterShown());
        ASSERT_EQ(letterShown(), shown.back()) << "frame " << frame;
    }
    // Six times on with five pauses between, then on for good while unread.
    for (int blink = 0; blink < 6; ++blink) {
        EXPECT_TRUE(shown[static_cast<size_t>(blink * 24)]);
        // The icon is on at the start of a cycle and off 12 frames in. The sixth cycle is left out
        // because no pause follows the last blink.
        if (blink < 5) EXPECT_FALSE(shown[static_cast<size_t>(blink * 24 + 12)]);
    }
    EXPECT_FALSE(m.lettersBlinking);
    // Frame 132 is where a sixth pause would be, and frame 191 below is the last one recorded.
    EXPECT_TRUE(shown[5 * 24 + 12]);
    EXPECT_TRUE(shown[7 * 24 + 23]);
}

// A blink the friend book cut short (opened on the blinking letter, or open
// when its letter was read) leaves the next letter its six blinks: five
// pauses of the icon, then the icon for good while the letter is unread.
TEST(MessengerGeometry, ALetterAfterABlinkCutShortStillBlinksSixTimes) {
    const auto newLetter = [](int number) {
        test::Bytes b;
        b.hex("C1 00 C6 00").u16(number).fixed("Ana", 10).fixed("2026-03-02", 11).fixed("10:00", 19).fixed("oi", 32).u8(2);
        std::vector<uint8_t> frame = b.data();
        // The length byte is written once the frame is complete, since the fields behind it decide
        // its value.
        frame[1] = static_cast<uint8_t>(frame.size());
        return frame;
    };
    const auto letterShown = [](const Messenger& m) {
        const auto pieces = m.hudButtonQuads(582, 435, 52, 18);
        return std::any_of(pieces.begin(), pieces.end(), [](const auto& p) { return p.iconId == 1613; });
    };
    for (const bool readInTheBook : {false, true}) {
        SCOPED_TRACE(readInTheBook ? "read in the open book" : "the book opened on it");
        Messenger m;
        MessengerEffects fx;
        if (readInTheBook) openBook(m);
        m.letterPacket(newLetter(1), kLookup, fx);
        ASSERT_TRUE(m.lettersBlinking);
        for (int frame = 0; frame < 2 * 24; ++frame) m.stepHudBlink();  // two blinks counted
        if (readInTheBook) {
            m.letters[0].read = 1;
            // Marking the letter as read does not stop the blink by itself. The next blink step
            // finds nothing unread and ends it.
            m.stepHudBlink();
        } else {
            openBook(m);
        }
        ASSERT_FALSE(m.lettersBlinking);
        m.toggleFriendBook(fx, 390, 262);  // closes it
        ASSERT_EQ(m.friendBook, 0);

        while (m.hudFrame != 23) m.stepHudBlink();
        // The frame counter stands at 23, the end of a cycle, so the second letter starts its
        // blinking with the next step and the count below begins on a whole cycle.
        m.letterPacket(newLetter(2), kLookup, fx);
        int pauses = 0;
        bool before = letterShown(m);
        for (int frame = 0; frame < 24 * 8; ++frame) {
            m.stepHudBlink();
            const bool now = letterShown(m);
            // Counts the changes from shown to hidden, so a pause of several frames counts once.
            if (before && !now) ++pauses;
            before = now;
        }
        // Six blinks have five pauses between them. If the two blinks of the first letter were
        // still counted, fewer would appear here.
        EXPECT_EQ(pauses, 5);
        EXPECT_FALSE(m.lettersBlinking);
        EXPECT_TRUE(before);
    }
}

}  // namespace
}  // namespace ovira
