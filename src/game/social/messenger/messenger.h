// The messenger's pure state: the friend and letter lists, the letters
// already fetched, and the small windows (friend book, chat rooms, letters,
// questions) with their order, focus and contents. It never touches the
// network, the chat log or the audio: every operation writes what must
// happen outside into a MessengerEffects record that the game carries out.
// A chat room keeps its last kRoomLinesKept lines and at most
// kRoomMembersKept members (the chat server numbers them with one byte).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/bubbles.h"  // TextTableLookup

namespace ovira::proto {
struct RoomAnswer;
}

namespace ovira::client {

// One piece of the messenger's button on the HUD: which picture (1613 the
// letter, 1614 the friend, any other the plain button), where it goes in
// 640x480 units, and the part of the picture it shows, as fractions of it.
struct HudButtonPiece {
    int32_t iconId = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, uSize = 0, vSize = 0;
};

// Whether a letter's text holds a forbidden word.
using ForbiddenWordTest = std::function<bool(const std::string& text)>;

// The keys the messenger reacts to, set since the last step (Escape, F5,
// F6); the game clears them after every step.
struct MessengerInput {
    bool escape = false;
    bool cycleRooms = false;
    bool minimiseAll = false;
};

// The sender's figure in a letter.
struct LetterPortrait {
    uint8_t valid = 0;
    uint8_t equipment[12] = {};
    int32_t pose = 0;     // action number
    float angle = 0;      // degrees
    float scale = 0;
    uint8_t appearance[13] = {};
};

// The figure of a letter content frame; empty (valid 0) for a frame of 22
// bytes or fewer.
LetterPortrait letterPortrait(const std::vector<uint8_t>& frame);

inline constexpr size_t kRoomLinesKept = 500;
inline constexpr size_t kRoomMembersKept = 256;
// The most friends the list holds: as many as one friend-list frame can
// carry (its count is one byte). A server that keeps announcing new friends
// one by one cannot grow it further.
inline constexpr size_t kFriendsKept = 255;
// The most letters the list holds: the largest mail box the friend-list
// frame can announce (its size is one byte). A server that floods letter
// frames cannot grow the list, nor the letter cache, which keeps only
// listed letters, past this.
inline constexpr size_t kLettersKept = 255;

struct MessengerWindow {
    struct Member {
        std::string name;   // wire form, as the chat server gave it
        int32_t index = 0;  // the participant's number, given by the chat server
    };
    struct Line {
        std::string speaker;  // a member's name (wire form); empty for a line without a speaker
        std::string text;
        int32_t kind = 0;     // 1 system line, 3 chat message
    };

    int32_t id = 0;
    int32_t kind = 0;
    int32_t x = 0, y = 0;          // top-left corner, 640x480 screen
    int32_t w = 100, h = 100;
    int32_t state = 0;             // 0 shown, 3 minimised, 5 hidden until its first message
    int32_t frameFlags = 63;
    int32_t titleText = -1;
    std::string title;
    bool closesOnEscape = true;
    bool hasInput = false;
    int32_t tab = 0;               // friend book: 0 friends, 1 letters, 2 open windows
    // Friend book: the first row shown on each page (friends, letters, open
    // windows); a rebuilt view starts again at its top.
    int32_t view1 = 0, view2 = 0, view3 = 0;
    std::string partner;
    bool partnerOffline = false;
    std::string requester;
    std::string input;
    bool inputReady = false;
    bool sending = false;
    int32_t letterId = -1;
    std::vector<std::string> textLines;
    LetterPortrait portrait;
    int32_t room = -1;
    std::vector<Member> members;
    std::vector<Line> lines;
    int32_t panelMode = 0;
    int32_t scrollWidthDelta = 0, scrollHeightDelta = 0;
    std::vector<std::string> invitees;
    int32_t inviteeIndex = -1;
    std::string message;
    int32_t parent = 0;
    int32_t action = 0;
    // The friend a delete question names: its yes deletes this friend,
    // whatever row is selected by then.
    std::string askedFriend;
    std::string receiver, subject, body;
    int32_t cursorField = 0;
    int32_t pose = 122;
    float angle = 90.0f;
    float scale = 1.0f;

    // Adds a room line, dropping the oldest past kRoomLinesKept.
    void addLine(Line line);
};

// What an operation asks the game to do; applied in field order.
struct MessengerEffects {
    struct Line {
        std::string text;
        int32_t kind = 1;
    };
    struct Invitation {
        std::string name;
        int16_t room = 0;
        int32_t window = 0;
    };
    struct RoomConnection {
        int32_t window = 0;
        int32_t room = 0;
        std::string host;
        int32_t ticket = 0;
    };
    struct FriendAnswer {
        bool accept = false;
        std::string name;
    };
    struct LetterSend {
        int32_t window = 0;
        std::string receiver, subject, body;
        uint8_t figureByte = 0, poseByte = 0;
    };

    std::vector<int32_t> sounds;     // 25 click, 28 window opens, 40 chat message, 41 new letter, 42 friendship request
    std::vector<int32_t> textLines;  // game text numbers, chat lines of kind 1
    bool requestFriendList = false;
    std::vector<Line> lines;
    std::string chatRequest;
    std::vector<Invitation> invitations;
    std::vector<RoomConnection> roomConnections;
    std::vector<int32_t> roomsToLeave;
    std::string friendAdd;
    std::string friendDelete;
    std::vector<FriendAnswer> friendAnswers;
    std::vector<int32_t> letterReads;
    std::vector<int32_t> letterDeletes;
    std::vector<LetterSend> letterSends;
};

// The mail box's size before a friend list has given it.
inline constexpr int32_t kMailboxUnknown = -1;

struct Messenger {
    struct Friend {
        std::string name;   // at most 10 bytes, wire encoding
        uint8_t state = 0;  // 0-251 online (server), 252 friend server down, above offline
    };
    struct LetterEntry {
        uint8_t checked = 0;
        int32_t id = 0;
        std::string sender;  // wire form
        std::string subject, date, time;
        int32_t read = 0;
    };
    struct Event {
        int32_t kind = 0;  // 1 activate, 2 minimise, 3 second title button, 4 close, 5 to the bottom
        int32_t window = 0;
        int32_t value = 0;
    };
    struct WindowTab {
        int32_t window = 0;
        int32_t textNumber = -1;
        std::string title;
    };
    struct SavedBook {
        int32_t x = 0, y = 0, w = 0, h = 0, tab = 0, view1 = 0, view2 = 0, view3 = 0;
    };

    // Copied from the game before each operation.
    int32_t heroLevel = 0;
    bool lowLevelShown = false;
    std::string statusText;

    std::vector<Friend> friends;
    int32_t friendSort = 0;  // 0 by name, 1 by state
    int32_t selectedFriend = 0;
    std::vector<std::string> friendNames;
    int32_t mailboxSize = kMailboxUnknown;
    std::vector<LetterEntry> letters;
    int32_t letterSort = 0;  // 0 read first, 2 by date and time
    int32_t nextLetterX = -1, nextLetterY = -1;
    int32_t selectedLetter = 0;
    std::vector<int32_t> letterIds;
    std::string ownName;
    int32_t inputBox = 0;
    bool lettersBlinking = false;
    int32_t switcherState = 3;
    float switcherY = 435, switcherHeight = 0;
    float switcherRowHeight = 0;
    std::vector<int32_t> chatWindows;
    uint64_t switcherIndex = 0;
    std::map<int32_t, MessengerWindow> windows;
    std::vector<int32_t> order;  // bottom to top
    std::deque<Event> events;
    std::vector<int32_t> minimisedByAll;
    std::vector<int32_t> questionWindows;
    std::vector<WindowTab> openWindows;
    SavedBook friendBookSaved;
    int32_t friendBook = 0;
    int32_t singleBox = 0;
    int32_t focusedWindow = 0;
    int32_t minimiseAllPhase = 0;
    int32_t statusTextId = 990;
    bool friendServerUp = false;
    int32_t nextWindowId = 1;
    std::map<uint16_t, std::vector<uint8_t>> letterCache;
    std::map<int32_t, int32_t> letterWindows;
    // The HUD icons' blink: the frame's place in its 24-frame cycle (shown
    // in the first 12) and the new letter's blinks counted so far.
    int32_t hudFrame = 0;
    int32_t blinkCount = 0;
    std::vector<int32_t> unreadWindows;
    int32_t unreadWindowCount() const { return static_cast<int32_t>(unreadWindows.size()); }
    std::vector<std::string> pendingChats;

    // ---- window manager
    // The new window's id, 0 when refused. Flags bit 0: no cascading.
    int32_t openWindow(int32_t kind, int32_t x, int32_t y, const std::string& title, MessengerEffects& fx,
                       int32_t flags = 0, int32_t w = -1, int32_t h = -1);
    void closeWindow(int32_t id);
    MessengerWindow* window(int32_t id);
    const MessengerWindow* window(int32_t id) const;
    int32_t topWindow() const;
    // The chat rooms the F5 strip lists, in its order: an invited room
    // stays hidden (state 5) until its first line, and out of the strip.
    std::vector<int32_t> switcherRooms() const;
    void pushEvent(int32_t kind, int32_t id, int32_t value = 0);
    void processEvent(const Event& event, MessengerEffects& fx);
    void refocus();
    void step(const MessengerInput& input, MessengerEffects& fx);
    void minimiseAll(bool minimise, bool remember, MessengerEffects& fx);
    void armSwitcher();
    void toggleFriendBook(MessengerEffects& fx, int32_t x, int32_t y);
    void reset(MessengerEffects& fx);
    // Empties the friend and letter lists, the letters fetched, the views
    // and selections built from the lists and the new-letter blink: a world
    // entry starts from the lists the server sends the character afresh.
    void emptyLists();
    void shutdown();

    // ---- lists and views
    static bool sameName(const std::string& a, const std::string& b);
    // Names stay as the server sent them, to be compared and sent back as
    // they are; this is how one reads on screen.
    static std::string shownName(const std::string& wireName);
    // Appends a friend; nothing once the list holds kFriendsKept.
    void addFriend(const std::string& name, uint8_t state);
    void setFriendState(const std::string& name, uint8_t state);
    void sortFriends(int32_t mode);
    // Appends a letter; false when one with that id is present or the list
    // already holds kLettersKept.
    bool addLetter(int32_t id, const std::string& sender, const std::string& subject, const std::string& date,
                   const std::string& time, int32_t read);
    int32_t letterIndex(int32_t id) const;
    // A list already in order but for its last letter (one just appended)
    // only moves that letter into its place; any other list is sorted whole.
    void sortLetters(int32_t mode);
    void rebuildFriendView();
    void rebuildLetterView();
    void rebuildOpenWindows();
    void selectFriend(int32_t n);
    void selectLetter(int32_t n);
    // A line of a window's line list picked by a click (a room's invitees).
    void selectInvitee(int32_t windowId, int32_t n);
    std::string selectedFriendName() const;
    // The friend book's pages: the rows its list shows, the first row shown
    // on its current page (kept inside the page's entries), the wheel's
    // scroll by rows, and the second title button's step to the next page
    // (after the last, back to the first).
    int32_t bookRows() const;
    int32_t bookFirstRow() const;
    void scrollBook(int32_t rows);
    void pageBook();

    // ---- chat rooms
    // The number of members afterwards, 0 when the window is not open.
    int32_t addMember(int32_t windowId, const std::string& name, int32_t index, const TextTableLookup& lookup);
    void removeMember(int32_t windowId, const std::string& name, const TextTableLookup& lookup);
    void addRoomLine(int32_t windowId, int32_t speakerIndex, const std::string& text, int32_t kind);
    std::string roomTitle(int32_t windowId, const std::string& base) const;
    // (name, how): how 0 no partner, 1 one partner, 2 a group.
    std::pair<std::string, int32_t> roomPartner(int32_t windowId) const;
    // The room whose one partner has this name; 0 none, -1 when a
    // one-partner room has an empty partner name.
    int32_t findRoomWindow(const std::string& name) const;
    void refreshInvitees(int32_t windowId);
    void refreshAllInvitees();
    void setPartnerOffline(int32_t windowId, bool offline, const std::string& prefix);
    // A room whose server is gone: the line text 402 and the offline mark
    // text 995 on its title say that its lines go nowhere.
    void roomCutOff(int32_t windowId, const TextTableLookup& lookup);
    void markUnread(int32_t windowId, MessengerEffects& fx);
    void recordRoomConnection(int32_t windowId, const proto::RoomAnswer& answer, MessengerEffects& fx);
    void readLetter(int32_t letterId, const TextTableLookup& lookup, MessengerEffects& fx);

    // ---- the windows' buttons (numbers as the window layouts give them)
    void boxButton(int32_t windowId, int32_t button, const TextTableLookup& lookup, MessengerEffects& fx);
    void friendPageButton(int32_t button, const TextTableLookup& lookup, MessengerEffects& fx);
    void letterPageButton(int32_t button, const TextTableLookup& lookup, MessengerEffects& fx);
    void letterWindowButton(int32_t windowId, int32_t button, const TextTableLookup& lookup, MessengerEffects& fx);
    void roomButton(int32_t windowId, int32_t button, const TextTableLookup& lookup, MessengerEffects& fx);
    void writeButton(int32_t windowId, int32_t button, const ForbiddenWordTest& forbidden, bool mounted,
                     const TextTableLookup& lookup, MessengerEffects& fx);
    // state: the friend's state byte (above 252 offline).
    void chatWith(const std::string& name, uint8_t state, const TextTableLookup& lookup, MessengerEffects& fx);
    // The HUD's messenger button at (x, y, w, h) this frame. It only reads
    // the blink: the interface may build a frame more than once.
    std::vector<HudButtonPiece> hudButtonQuads(float x, float y, float w, float h) const;
    // Once a frame, before the frame is built: the blink's phase moves one
    // frame on, and a new letter's six blinks are counted (and end with the
    // book open on no unread letter).
    void stepHudBlink();

    // ---- packets (whole frames as received)
    void friendPacket(const std::vector<uint8_t>& frame, const TextTableLookup& lookup, MessengerEffects& fx);
    void letterPacket(const std::vector<uint8_t>& frame, const TextTableLookup& lookup, MessengerEffects& fx);
    void roomAnswer(const std::vector<uint8_t>& frame, const TextTableLookup& lookup, MessengerEffects& fx);
    void roomNotice(const std::vector<uint8_t>& frame, const TextTableLookup& lookup);
    void roomMessage(int32_t windowId, const std::vector<uint8_t>& frame, const TextTableLookup& lookup,
                     MessengerEffects& fx);

private:
    void letterContent(const std::vector<uint8_t>& frame, const TextTableLookup& lookup, MessengerEffects& fx,
                       bool bookOpen);
    int32_t messageBox(int32_t kind, const std::string& text, MessengerEffects& fx);
    int32_t openLetterWriting(const TextTableLookup& lookup, MessengerEffects& fx);
    int32_t question(const std::string& text, int32_t parent, MessengerEffects& fx);
    bool bookOpen() const { return friendBook != 0 && windows.count(friendBook) != 0; }
    // The window's unread mark ends (it was read, or it closed); the count follows.
    void forgetUnread(int32_t id);
    // The current page's view value of the open book and its entry count.
    int32_t* bookView();
    int32_t bookEntries() const;
};

}  // namespace ovira::client
