// The messenger's window manager: opening with cascade, closing, events,
// the per-step keys, minimise-all, the chat-room switcher strip, the friend
// book toggle, reset and shut-down.
#include <cmath>
#include <set>

#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_support.h"

namespace ovira::client {

namespace {

// Keeps the messenger's windows in a map by id and their stacking in order, whose last entry is
// the topmost. step turns keys into events or direct calls and then drains the event queue through
// processEvent. openWindow and closeWindow keep friendBook, singleBox and the chat, question and
// tab lists in line with the map, so outside reset a window should come and go through them. Id 0
// stands for no window, state 0 for a shown one and state 3 for a minimised one.
constexpr int32_t kScreenW = 640;
constexpr int32_t kScreenH = 480;

struct KindDefaults {
    int32_t w, h, frameFlags;
};

KindDefaults kindDefaults(int32_t kind) {
    switch (kind) {
    case 1: case 2: case 3: return {250, 170, 63};
    case 4: case 5: case 8: case 9: case 10: return {150, 100, 11};
    case 6: return {370, 182, 27};
    case 7: return {370, 216, 27};
    default: return {100, 100, 63};
    }
}

// Kinds that fill the one singleBox slot. Kind 7 is refused while the slot is taken but does not
// take it, and kinds 9 and 10 ignore it.
bool isSingleBoxKind(int32_t kind) { return kind == 4 || kind == 5 || kind == 8; }
bool isMessageKind(int32_t kind) { return kind == 5 || kind == 8 || kind == 9 || kind == 10; }

}  // namespace

// The pointer leads into the map's own entry, which closeWindow erases, so look the window up
// again after a call that may close it.
MessengerWindow* Messenger::window(int32_t id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

const MessengerWindow* Messenger::window(int32_t id) const {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

int32_t Messenger::topWindow() const { return order.empty() ? 0 : order.back(); }

std::vector<int32_t> Messenger::switcherRooms() const {
    std::vector<int32_t> rooms;
    for (const int32_t id : chatWindows) {
        const MessengerWindow* win = window(id);
        if (win && win->state != 5) rooms.push_back(id);
    }
    return rooms;
}

void Messenger::pushEvent(int32_t kind, int32_t id, int32_t value) { events.push_back({kind, id, value}); }

// Returns the new id, or 0 when the kind is refused or no free place is found. The lists are
// filled before the place is searched, so the failure path has to take the id out of each again.
int32_t Messenger::openWindow(int32_t kind, int32_t x, int32_t y, const std::string& title, MessengerEffects& fx,
                              int32_t flags, int32_t w, int32_t h) {
    if (kind > 10) return 0;
    if (kind == 3 && friendBook != 0) return 0;
    if ((isSingleBoxKind(kind) || kind == 7) && singleBox != 0) return 0;

    MessengerWindow win;
    win.id = nextWindowId++;
    win.kind = kind;
    win.title = title;
    const KindDefaults d = kindDefaults(kind);
    win.w = d.w;
    win.h = d.h;
    win.frameFlags = d.frameFlags;
    if (kind == 1 || kind == 2) {
        win.panelMode = 1;
        win.hasInput = true;
    }
    if (kind == 7) win.hasInput = true;
    if (kind == 5 || kind == 9) win.titleText = 991;
    if (kind == 8 || kind == 10) win.titleText = 228;
    if (isMessageKind(kind)) win.message = title;
    if (kind == 3) {
        friendBook = win.id;
        win.titleText = statusTextId;
        win.tab = friendBookSaved.tab;
        if (lettersBlinking) {
            win.tab = 1;
            lettersBlinking = false;
        }
        if (!friendServerUp) fx.requestFriendList = true;
        selectedFriend = 0;
        friendNames.clear();
    }
    if (isSingleBoxKind(kind)) singleBox = win.id;

    if (kind != 3 && bookOpen()) {
        if (isMessageKind(kind)) openWindows.push_back({win.id, win.titleText, title});
        else if (kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 7)
            openWindows.push_back({win.id, -1, title});
    }
    if (kind == 9 || kind == 10) questionWindows.push_back(win.id);

    // The size must be final before the cascade, which measures the window against the screen
    // edges.
    if (w > 0) win.w = w;
    if (h > 0) win.h = h;

    if (x == -1) x = 0;
    if (y == -1) y = 332;
    // Bit 0 of flags puts the window exactly where asked, even on top of another.
    if ((flags & 1) == 0) {
        // Each restart from the corner must be new: a screen so full that the
        // restarts come round again would otherwise never end the search.
        std::set<int32_t> restarts;
        bool moved = true;
        // Each clash moves the place and starts the scan over, since the new place may hit a
        // window already passed. A chat window of 250 by 170 at 0, 332 moves to 5, 332: 250 + 0 +
        // 20 fits in 640, while 170 + 332 + 20 = 522 is over 480, so y stays.
        while (moved) {
            moved = false;
            for (const auto& [otherId, other] : windows) {
                if (other.x != x || other.y != y) continue;
                if (win.w + x + 20 <= kScreenW) x += 5;
                if (win.h + y + 20 <= kScreenH) y += 5;
                // With both edges reached the search starts again near the top left, offset by the
                // last digit of y: 332 gives 2, so x and y become 3. A digit of 9, or one seen
                // before, gives up.
                if (win.w + x + 20 > kScreenW && win.h + y + 20 > kScreenH) {
                    const int32_t r = y % 10;
                    if (r == 9 || !restarts.insert(r).second) {
                        if (kind == 3) friendBook = 0;
                        if (singleBox == win.id) singleBox = 0;
                        msgr::eraseAll(questionWindows, win.id);
                        std::erase_if(openWindows, [&](const WindowTab& t) { return t.window == win.id; });
                        return 0;
                    }
                    x = y = r + 1;
                }
                moved = true;
                break;
            }
        }
    }
    win.x = x;
    win.y = y;

    const int32_t id = win.id;
    windows.emplace(id, std::move(win));
    order.push_back(id);
    if (kind == 1 || kind == 2) chatWindows.push_back(id);
    // The letters may have changed while the book was closed (a letter
    // deleted from its reading window, a new one come in): the letter page
    // and its selection are read again with the book, as its friend page is.
    if (kind == 3) {
        rebuildFriendView();
        rebuildLetterView();
    }
    if (kind == 7) focusedWindow = id;
    return id;
}

// Leaves focusedWindow as it is, so processEvent calls refocus afterwards. The friend book refuses
// to close while a single box is up; otherwise its place, tab and views are saved for
// toggleFriendBook.
void Messenger::closeWindow(int32_t id) {
    if (id != 0 && id == friendBook) {
        if (singleBox != 0) return;
        if (const MessengerWindow* book = window(id)) {
            friendBookSaved = {book->x, book->y, book->w, book->h, book->tab, book->view1, book->view2, book->view3};
        }
        friendBook = 0;
        openWindows.clear();
    }
    if (!windows.count(id)) return;
    if (inputBox == id) inputBox = 0;
    msgr::eraseAll(questionWindows, id);
    // A closed window has nothing left unread: the HUD's room icon goes
    // with its last unread window, however that window closed.
    forgetUnread(id);
    windows.erase(id);
    msgr::eraseAll(order, id);
    if (bookOpen()) std::erase_if(openWindows, [&](const WindowTab& t) { return t.window == id; });
    if (msgr::contains(chatWindows, id)) {
        msgr::eraseAll(chatWindows, id);
        // The rooms behind the closed one move up a place, so the old index could name another
        // room or none.
        switcherIndex = 0;
    }
    if (singleBox == id) singleBox = 0;
}

void Messenger::forgetUnread(int32_t id) {
    msgr::eraseAll(unreadWindows, id);
}

// Gives the keys to the topmost window, or to none when that one is in state 3 or 5; it does not
// look further down.
void Messenger::refocus() {
    const int32_t top = topWindow();
    if (top == 0) {
        focusedWindow = 0;
        return;
    }
    const MessengerWindow* win = window(top);
    if (!win) return;
    if (win->state == 3 || win->state == 5) {
        focusedWindow = 0;
    } else {
        focusedWindow = top;
    }
}

void Messenger::processEvent(const Event& event, MessengerEffects& fx) {
    const int32_t id = event.window;
    switch (event.kind) {
    case 1: {
        MessengerWindow* win = window(id);
        if (!win) return;
        if (!win->hasInput) focusedWindow = 0;
        if (win->state == 3) win->state = 0;
        // A window already on top with a focus set is left alone. Otherwise it moves to the end of
        // order and takes the focus; clearing the focus above forces this for a window without
        // input.
        if (!(topWindow() == id && focusedWindow != 0)) {
            msgr::eraseAll(order, id);
            order.push_back(id);
            focusedWindow = id;
        }
        forgetUnread(id);
        if (switcherState == 0) armSwitcher();
        return;
    }
    case 2: {
        if (id == friendBook && singleBox != 0) return;
        fx.sounds.push_back(25);
        MessengerWindow* win = window(id);
        if (!win) return;
        win->state = 3;
        msgr::eraseAll(order, id);
        order.insert(order.begin(), id);
        refocus();
        return;
    }
    case 3:
        if (window(id) != nullptr) {
            fx.sounds.push_back(25);
            // On the friend book it turns the page: the rows past the last
            // one shown, and after the last page the first again.
            if (id == friendBook) pageBook();
        }
        return;
    case 4:
        fx.sounds.push_back(25);
        closeWindow(id);
        refocus();
        return;
    case 5:
        if (window(id) && !order.empty() && order.front() != id) {
            msgr::eraseAll(order, id);
            order.insert(order.begin(), id);
        }
        return;
    default:
        return;
    }
}

void Messenger::step(const MessengerInput& input, MessengerEffects& fx) {
    // A stale singleBox would block closing the book and opening further boxes, so it is dropped
    // first.
    if (singleBox != 0 && !window(singleBox)) singleBox = 0;

    if (input.escape && !order.empty()) {
        const MessengerWindow* top = window(topWindow());
        if (top && top->state != 3 && top->state != 5 && top->closesOnEscape) pushEvent(4, top->id);
    }

    const std::vector<int32_t> rooms =
        input.cycleRooms && focusedWindow == 0 ? switcherRooms() : std::vector<int32_t>();
    if (!rooms.empty()) {
        // State 3 is the armed strip. The first press unfolds it upwards by one row per room and
        // picks the second room when the first is already on top; later presses walk on and wrap
        // to 0.
        if (switcherState == 3) {
            switcherState = 0;
            const float grow = (switcherRowHeight + 4) * static_cast<float>(rooms.size());
            switcherHeight = std::trunc(switcherHeight + grow);
            switcherY = std::trunc(switcherY - grow);
            switcherIndex = (rooms.size() >= 2 && rooms.front() == topWindow()) ? 1 : 0;
        } else {
            ++switcherIndex;
            if (switcherIndex >= rooms.size()) switcherIndex = 0;
        }
    }

    if (input.minimiseAll && (minimiseAllPhase == 0 || !minimisedByAll.empty())) {
        minimiseAllPhase = minimiseAllPhase == 0 ? 1 : 0;
        minimiseAll(minimiseAllPhase == 1, true, fx);
    }

    // A minimised friend book is closed instead, which also saves its place. Standing after
    // minimiseAll, this catches a book that just went down with the rest.
    if (const MessengerWindow* book = window(friendBook); book && book->state == 3) closeWindow(friendBook);

    // Events queued while processing run in the same step.
    while (!events.empty()) {
        const Event event = events.front();
        events.pop_front();
        processEvent(event, fx);
    }
}

// Only windows in state 0 are minimised and remembered, so one that was already down stays down on
// the restore. The single box is passed over both ways; without remember the book is spared too.
void Messenger::minimiseAll(bool minimise, bool remember, MessengerEffects& fx) {
    size_t restored = 0;
    for (auto& [id, win] : windows) {
        if (id == friendBook && !remember) continue;
        if (id == singleBox) continue;
        if (minimise) {
            if (win.state != 0) continue;
            win.state = 3;
            if (remember) minimisedByAll.push_back(id);
        } else if (msgr::contains(minimisedByAll, id)) {
            win.state = 0;
            ++restored;
        }
    }
    if (minimise) {
        focusedWindow = 0;
        return;
    }
    // step closes a remembered book once it is minimised, so fewer windows come back than were
    // remembered and the toggle opens it again. The toggle clears minimisedByAll, so the counts
    // have to be compared before it.
    if (restored < minimisedByAll.size()) toggleFriendBook(fx, 390, 262);
    if (restored > 0 && !order.empty()) {
        if (order.back() != friendBook) pushEvent(1, order.back());
        else if (order.size() > 1) pushEvent(1, order[order.size() - 2]);
    }
    minimisedByAll.clear();
}

void Messenger::armSwitcher() {
    if (switcherState != 0) return;
    switcherState = 3;
    switcherY = 435;
    switcherHeight = 0;
}

// Opens, restores or closes the book by its state, and forgets a pending minimise-all, so the next
// press of that key minimises afresh. A hero needs level 6 or more.
void Messenger::toggleFriendBook(MessengerEffects& fx, int32_t x, int32_t y) {
    minimisedByAll.clear();
    minimiseAllPhase = 0;
    if (heroLevel <= 5) {
        if (!lowLevelShown) fx.textLines.push_back(1067);
        return;
    }
    if (MessengerWindow* book = window(friendBook)) {
        if (book->state == 0) {
            closeWindow(friendBook);
        } else if (book->state == 3) {
            book->state = 0;
            fx.sounds.push_back(25);
            fx.sounds.push_back(28);
        }
        return;
    }
    // openWindow cascades with the default size of 250 by 170; the saved size and views are set
    // after it. The empty step at the end runs the queued kind 1 event at once.
    if (friendBookSaved.w != 0) {
        const SavedBook saved = friendBookSaved;
        const int32_t id = openWindow(3, saved.x, saved.y, statusText, fx);
        MessengerWindow* book = window(id);
        if (!book) return;
        pushEvent(1, id);
        book->w = saved.w;
        book->h = saved.h;
        book->view1 = saved.view1;
        book->view2 = saved.view2;
        book->view3 = saved.view3;
        rebuildOpenWindows();
        fx.sounds.push_back(25);
        fx.sounds.push_back(28);
        step(MessengerInput{}, fx);
        return;
    }
    const int32_t id = openWindow(3, x, y, statusText, fx);
    if (!window(id)) return;
    pushEvent(1, id);
    rebuildOpenWindows();
    fx.sounds.push_back(25);
    fx.sounds.push_back(28);
}

// nextWindowId runs on, so an id kept from before does not meet a new window. The saved book keeps
// its place and size; only its tab goes back to 0.
void Messenger::reset(MessengerEffects&) {
    friendBook = 0;
    windows.clear();
    order.clear();
    letterWindows.clear();
    openWindows.clear();
    chatWindows.clear();
    switcherIndex = 0;
    unreadWindows.clear();
    pendingChats.clear();
    // What was queued for the windows that went would act on none.
    events.clear();
    minimiseAllPhase = 0;
    minimisedByAll.clear();
    questionWindows.clear();
    singleBox = 0;
    inputBox = 0;
    // No window is left to hold the keys; a letter asked for with the next
    // or previous button opens where the new world puts it.
    focusedWindow = 0;
    nextLetterX = nextLetterY = -1;
    friendBookSaved.tab = 0;
    friendServerUp = true;
    statusTextId = 990;
}

void Messenger::emptyLists() {
    friends.clear();
    letters.clear();
    letterCache.clear();
    // The mail box's size comes with the friend list: until the new one
    // arrives no letter finds the box full.
    mailboxSize = kMailboxUnknown;
    selectedFriend = 0;
    friendNames.clear();
    selectedLetter = 0;
    letterIds.clear();
    lettersBlinking = false;
    blinkCount = 0;
}

void Messenger::shutdown() {
    MessengerEffects scratch;
    reset(scratch);
    // reset sets this flag to true, so it has to run before the flag is cleared.
    friendServerUp = false;
    emptyLists();
}

}  // namespace ovira::client
