// The messenger's contents: the friend and letter lists with their sort
// orders, the views the windows read, the chat rooms' members, lines,
// titles, partners and invitees, the unread marks and letter fetching.
#include <algorithm>

#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_geometry.h"
#include "game/social/messenger/messenger_support.h"
#include "net/chat_rooms.h"

namespace ovira::client {

namespace {

// Byte by byte as signed 8-bit values over the shorter length only; texts
// equal over that length compare equal.
int compareSignedPrefix(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes of 0x80 and above turn negative here, so they sort below all of ASCII: 0xE9 counts
        // as -23 and comes before 'A', which is 65.
        const auto ca = static_cast<int8_t>(a[i]);
        const auto cb = static_cast<int8_t>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

// Sorts stably by `before`. The letter frames append one letter and sort
// again, so the list is nearly always in order but for its last entry: that
// entry goes after every entry not ordered after it, which is where a
// stable sort would put it, without sorting the whole list on each frame.
template <class Before>
void settleLetters(std::vector<Messenger::LetterEntry>& letters, Before before) {
    // With no letters there is no last entry to take an iterator to, and one letter is in order
    // already.
    if (letters.size() < 2) return;
    const auto last = letters.end() - 1;
    if (std::is_sorted(letters.begin(), last, before)) {
        // upper_bound finds the place behind equal entries and the rotation moves the last entry
        // there. With read marks 1, 1, 0, 0 and a new 1, the place is index 2 and the result is 1,
        // 1, 1, 0, 0.
        std::rotate(std::upper_bound(letters.begin(), last, *last, before), last, letters.end());
        return;
    }
    std::stable_sort(letters.begin(), letters.end(), before);
}

}  // namespace

// Both names go through the same cut and are then compared exactly, letter case included.
bool Messenger::sameName(const std::string& a, const std::string& b) {
    return msgr::cutName(a) == msgr::cutName(b);
}

// Names are stored and compared in the wire encoding; this conversion is for display only, so its
// result must not be used to look a friend or member up.
std::string Messenger::shownName(const std::string& wireName) { return fromWireText(wireName); }

// Appends at the end and does nothing when the list is full. Neither the order nor the book's view
// is touched, so callers follow with sortFriends and, while the book is open, rebuildFriendView.
void Messenger::addFriend(const std::string& name, uint8_t state) {
    if (friends.size() >= kFriendsKept) return;
    friends.push_back({msgr::cutName(name), state});
}

// Changes the first friend of that name and ignores an unknown one. The state is a sort key, so
// the caller has to sort again.
void Messenger::setFriendState(const std::string& name, uint8_t state) {
    for (Friend& f : friends) {
        if (sameName(f.name, name)) {
            f.state = state;
            return;
        }
    }
}

// Mode -1 sorts again by the mode used last. Both orders run downwards, and both are stable, so
// sorting by 0 and then by 1 groups the friends by state with the name order kept inside each
// group.
void Messenger::sortFriends(int32_t mode) {
    if (mode != -1) friendSort = mode;
    if (friendSort == 0) {
        std::stable_sort(friends.begin(), friends.end(),
                         [](const Friend& a, const Friend& b) { return compareSignedPrefix(a.name, b.name) > 0; });
    } else if (friendSort == 1) {
        std::stable_sort(friends.begin(), friends.end(), [](const Friend& a, const Friend& b) { return a.state > b.state; });
    }
}

// Returns false when the list is full or the number is already listed; the existing entry then
// keeps its read mark. The new letter goes last, where settleLetters expects it, and the result
// tells the caller whether a sort is due.
bool Messenger::addLetter(int32_t id, const std::string& sender, const std::string& subject, const std::string& date,
                          const std::string& time, int32_t read) {
    if (letters.size() >= kLettersKept || letterIndex(id) != 0) return false;
    LetterEntry entry;
    entry.id = id;
    entry.sender = msgr::cutName(sender);
    entry.subject = subject;
    entry.date = date;
    entry.time = time;
    entry.read = read;
    letters.push_back(std::move(entry));
    return true;
}

// Positions count from 1 so that 0 can mean not listed; take 1 off before indexing letters.
int32_t Messenger::letterIndex(int32_t id) const {
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].id == id) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

// Mode 0 puts read letters first, mode 2 sorts upwards by date and then time, compared as text.
// Any other mode leaves the list alone. letterSort is not set here but by the caller.
void Messenger::sortLetters(int32_t mode) {
    if (mode == 0) {
        settleLetters(letters, [](const LetterEntry& a, const LetterEntry& b) { return a.read > b.read; });
    } else if (mode == 2) {
        settleLetters(letters, [](const LetterEntry& a, const LetterEntry& b) {
            const int byDate = compareSignedPrefix(a.date, b.date);
            if (byDate != 0) return byDate < 0;
            return compareSignedPrefix(a.time, b.time) < 0;
        });
    }
}

void Messenger::rebuildFriendView() {
    // The selection is a position in the old names, so the name has to be fetched before they are
    // cleared. A friend who moves from row 2 to row 5 stays selected, as 5.
    const std::string remembered = selectedFriendName();
    const bool hadSelection = selectedFriend != 0;
    friendNames.clear();
    for (const Friend& f : friends) friendNames.push_back(f.name);
    selectedFriend = hadSelection ? msgr::oneBasedIndex(friendNames, remembered) : 0;
    // The friend page's scroll (friendScroll) is the book's first view value.
    if (MessengerWindow* book = window(friendBook)) book->view1 = 0;
}

void Messenger::rebuildLetterView() {
    // The check runs against letterIds, the list as last shown, because letters may already have
    // gained or lost an entry. The selection then follows the letter's number to its new position.
    const bool hadSelection = selectedLetter >= 1 && static_cast<size_t>(selectedLetter) <= letterIds.size();
    const int32_t remembered = hadSelection ? letterIds[selectedLetter - 1] : 0;
    letterIds.clear();
    for (const LetterEntry& l : letters) letterIds.push_back(l.id);
    selectedLetter = hadSelection ? msgr::oneBasedIndex(letterIds, remembered) : 0;
    // The letter page's scroll (letterScroll) is the book's second view value.
    if (MessengerWindow* book = window(friendBook)) book->view2 = 0;
    // Every rebuild also takes the check marks off the letters.
    for (LetterEntry& l : letters) l.checked = 0;
}

// Refills the book's window tabs, which hold copies of the titles, so it has to run again after a
// title changes. The book itself is left out, and so is a window in state 5, a room kept back
// until its first message arrives.
void Messenger::rebuildOpenWindows() {
    if (!bookOpen()) return;
    openWindows.clear();
    for (const auto& [id, win] : windows) {
        if (id == friendBook || win.state == 5) continue;
        openWindows.push_back({id, -1, win.title});
    }
}

// Positions count from 1; anything outside the shown names clears the selection.
void Messenger::selectFriend(int32_t n) {
    selectedFriend = (n >= 1 && static_cast<size_t>(n) <= friendNames.size()) ? n : 0;
}

// The numbers are taken afresh first, so n is checked against the letters as they are now and not
// as last shown.
void Messenger::selectLetter(int32_t n) {
    letterIds.clear();
    for (const LetterEntry& l : letters) letterIds.push_back(l.id);
    selectedLetter = (n >= 1 && static_cast<size_t>(n) <= letterIds.size()) ? n : 0;
}

// Unlike the friend and letter selections this one counts from 0, and a position out of range
// leaves the old choice standing.
void Messenger::selectInvitee(int32_t windowId, int32_t n) {
    MessengerWindow* win = window(windowId);
    if (win && n >= 0 && static_cast<size_t>(n) < win->invitees.size()) win->inviteeIndex = n;
}

// Empty when nothing is selected or the position no longer fits the names.
std::string Messenger::selectedFriendName() const {
    if (selectedFriend >= 1 && static_cast<size_t>(selectedFriend) <= friendNames.size())
        return friendNames[selectedFriend - 1];
    return {};
}

// The scroll value of the tab in front: view1 for friends, view2 for letters, view3 for open
// windows. Null without a book; the pointer goes into the window record, so use it at once.
int32_t* Messenger::bookView() {
    MessengerWindow* book = window(friendBook);
    if (!book) return nullptr;
    return book->tab == 0 ? &book->view1 : book->tab == 1 ? &book->view2 : &book->view3;
}

int32_t Messenger::bookEntries() const {
    const MessengerWindow* book = window(friendBook);
    if (!book) return 0;
    const size_t count = book->tab == 0 ? friends.size() : book->tab == 1 ? letters.size() : openWindows.size();
    return static_cast<int32_t>(count);
}

// The rows come from the book's present size, so resizing the window also changes how far it can
// scroll.
int32_t Messenger::bookRows() const {
    const MessengerWindow* book = window(friendBook);
    if (!book) return 0;
    return messengerwin::bookRowCount(messengerwin::letterListRect({book->x, book->y, book->w, book->h}));
}

// Clamps the stored scroll on reading and leaves the stored value as it is. With 30 entries and 10
// rows the last first row is 20, so a stored 25 reads as 20; with fewer entries than rows it is 0.
int32_t Messenger::bookFirstRow() const {
    const MessengerWindow* book = window(friendBook);
    if (!book) return 0;
    const int32_t view = book->tab == 0 ? book->view1 : book->tab == 1 ? book->view2 : book->view3;
    return std::clamp(view, 0, std::max(bookEntries() - bookRows(), 0));
}

void Messenger::scrollBook(int32_t rows) {
    // Starting from the clamped row makes the first step count: a stored 25 with a limit of 20
    // goes to 19 on a step of -1, not to 24 and back to 20.
    const int32_t first = bookFirstRow();
    if (int32_t* view = bookView()) *view = std::clamp(first + rows, 0, std::max(bookEntries() - bookRows(), 0));
}

// Pages down and returns to the top after the last page. With 25 entries and 10 rows the first row
// goes 0, 10, 15, 0: the last page is pulled back so that it is full.
void Messenger::pageBook() {
    // At least one row, so that paging still moves when the window is too low to show any.
    const int32_t rows = std::max(bookRows(), 1);
    const int32_t next = bookFirstRow() + rows;
    if (int32_t* view = bookView()) *view = next >= bookEntries() ? 0 : std::min(next, bookEntries() - rows);
}

// Adds a member or gives a known name its new index, then rebuilds the title and tabs. Returns the
// member count afterwards, 0 without a window; roomMessage uses it to decide whether to announce
// the arrival.
int32_t Messenger::addMember(int32_t windowId, const std::string& name, int32_t index, const TextTableLookup& lookup) {
    MessengerWindow* win = window(windowId);
    if (!win) return 0;
    const std::string cut = msgr::cutName(name);
    auto it = std::find_if(win->members.begin(), win->members.end(),
                           [&](const MessengerWindow::Member& m) { return sameName(m.name, cut); });
    if (it != win->members.end()) it->index = index;
    else if (win->members.size() < kRoomMembersKept) win->members.push_back({cut, index});
    win->title = roomTitle(windowId, msgr::gameText(lookup, 994));
    rebuildOpenWindows();
    const size_t count = win->members.size();
    // A second member means the partner is there, so the offline mark comes off.
    if (count > 1) setPartnerOffline(windowId, false, msgr::gameText(lookup, 995));
    // From the third member on the text area gives up 80 units of width, or 160 while panelMode is
    // 2.
    if (count > 2) {
        win->scrollWidthDelta = win->panelMode == 2 ? -160 : -80;
        win->scrollHeightDelta = -16;
    }
    return static_cast<int32_t>(count);
}

void Messenger::removeMember(int32_t windowId, const std::string& name, const TextTableLookup& lookup) {
    MessengerWindow* win = window(windowId);
    if (!win) return;
    // In a room of two the one who leaves stays listed, so roomPartner can still name the partner
    // and findRoomWindow can find the window again.
    if (win->members.size() > 2) {
        auto it = std::find_if(win->members.begin(), win->members.end(),
                               [&](const MessengerWindow::Member& m) { return sameName(m.name, name); });
        if (it != win->members.end()) win->members.erase(it);
        win->title = roomTitle(windowId, msgr::gameText(lookup, 994));
        rebuildOpenWindows();
    }
    // Tested after the removal, so going from three members to two gives the width back, except
    // while panelMode is 2.
    if (win->members.size() < 3) {
        win->scrollWidthDelta = win->panelMode == 2 ? -160 : 0;
        win->scrollHeightDelta = -16;
    }
}

void Messenger::addRoomLine(int32_t windowId, int32_t speakerIndex, const std::string& text, int32_t kind) {
    MessengerWindow* win = window(windowId);
    if (!win) return;
    std::string speaker;
    // Both -1 and 255 mean a line without a speaker; an index that no member has also leaves the
    // name empty. The name is looked up now because members and their indexes can change later.
    if (speakerIndex != -1 && speakerIndex != 255) {
        for (const auto& m : win->members) {
            if (m.index == speakerIndex) {
                speaker = m.name;
                break;
            }
        }
    }
    win->addLine({speaker, text, kind});
}

void MessengerWindow::addLine(Line line) {
    // Drops the oldest lines until one place is free: a full list loses exactly one.
    if (lines.size() >= kRoomLinesKept) lines.erase(lines.begin(), lines.begin() + (lines.size() - kRoomLinesKept + 1));
    lines.push_back(std::move(line));
}

std::string Messenger::roomTitle(int32_t windowId, const std::string& base) const {
    const MessengerWindow* win = window(windowId);
    std::string title = base;
    if (!win) return title;
    int named = 0;
    // Newest members come first, own name left out, and the third name ends the title. With others
    // A, B, C and D in joining order, the base is followed by "D, C, B...".
    for (auto it = win->members.rbegin(); it != win->members.rend(); ++it) {
        if (sameName(it->name, ownName)) continue;
        if (named > 0) title += ", ";
        title += shownName(msgr::cutName(it->name));
        if (++named == 3) {
            title += "...";
            break;
        }
    }
    return title;
}

// The number tells how to read the name: 0 no partner known, 1 the single partner named, 2 a
// group, which has no one partner.
std::pair<std::string, int32_t> Messenger::roomPartner(int32_t windowId) const {
    const MessengerWindow* win = window(windowId);
    if (!win) return {std::string(), 0};
    // Until the first member is listed, the partner noted in the window stands in.
    if (win->members.empty() && !win->partner.empty()) return {win->partner, 1};
    if (win->members.size() > 2) return {std::string(), 2};
    for (const auto& m : win->members) {
        if (!sameName(m.name, ownName)) return {m.name, 1};
    }
    return {std::string(), 0};
}

// Returns the window of a one-to-one chat with that name, 0 for none, or -1 as soon as a single
// partner with an empty name turns up. Callers must tell these apart by sign; groups are passed
// over.
int32_t Messenger::findRoomWindow(const std::string& name) const {
    for (int32_t id : chatWindows) {
        if (!window(id)) continue;
        const auto [partner, how] = roomPartner(id);
        if (how != 1) continue;
        if (partner.empty()) return -1;
        if (sameName(partner, name)) return id;
    }
    return 0;
}

void Messenger::refreshInvitees(int32_t windowId) {
    MessengerWindow* win = window(windowId);
    if (!win) return;
    win->invitees.clear();
    for (const Friend& f : friends) {
        // States above 252 are the ones friendPacket treats as offline; 252 itself still passes.
        if (f.state > 252) continue;
        const bool member = std::any_of(win->members.begin(), win->members.end(), [&](const MessengerWindow::Member& m) {
            return !sameName(m.name, ownName) && sameName(m.name, f.name);
        });
        if (!member) win->invitees.push_back(f.name);
    }
    // The first friend becomes the choice after each refresh; -1 marks an empty list, which
    // roomNotice checks before indexing.
    win->inviteeIndex = win->invitees.empty() ? -1 : 0;
}

// Only rooms with panelMode 2 are refreshed, since a refresh also resets the chosen invitee.
void Messenger::refreshAllInvitees() {
    for (int32_t id : chatWindows) {
        const MessengerWindow* win = window(id);
        if (win && win->panelMode == 2) refreshInvitees(id);
    }
}

void Messenger::setPartnerOffline(int32_t windowId, bool offline, const std::string& prefix) {
    MessengerWindow* win = window(windowId);
    if (!win) return;
    win->partnerOffline = offline;
    // Looking for the prefix first lets repeated calls pass harmlessly: a second offline call does
    // not put it on twice, and an online call strips it only where it stands.
    const bool prefixed = win->title.compare(0, prefix.size(), prefix) == 0;
    if (offline && !prefixed) win->title = msgr::cutBytes(prefix + win->title, 127);
    else if (!offline && prefixed) win->title = msgr::cutBytes(win->title.substr(prefix.size()), 128);
}

// The room stays open with its lines; it only gains a notice without a speaker and the offline
// prefix.
void Messenger::roomCutOff(int32_t windowId, const TextTableLookup& lookup) {
    MessengerWindow* room = window(windowId);
    if (!room) return;
    room->addLine({std::string(), msgr::gameText(lookup, 402), 1});
    setPartnerOffline(windowId, true, msgr::gameText(lookup, 995));
}

// The sound is queued for each call, while the window is listed as unread only once.
void Messenger::markUnread(int32_t windowId, MessengerEffects& fx) {
    fx.sounds.push_back(40);
    if (!msgr::contains(unreadWindows, windowId)) unreadWindows.push_back(windowId);
}

// Notes the room in the window and queues the connection for the caller; nothing is connected
// here. Without a window nothing is queued, so roomAnswer can pass on the result of openWindow
// unchecked.
void Messenger::recordRoomConnection(int32_t windowId, const proto::RoomAnswer& answer, MessengerEffects& fx) {
    MessengerWindow* win = window(windowId);
    if (!win) return;
    win->room = answer.roomId;
    fx.roomConnections.push_back({windowId, answer.roomId, answer.host, static_cast<int32_t>(answer.code)});
}

// Tries the cheapest way first: an event for a window already showing the letter, then the cached
// frame played through letterPacket again, and only then a request to the server.
void Messenger::readLetter(int32_t letterId, const TextTableLookup& lookup, MessengerEffects& fx) {
    // The map can still hold the number of a window that is gone, so the window itself is looked
    // up too.
    if (auto it = letterWindows.find(letterId); it != letterWindows.end() && window(it->second)) {
        pushEvent(1, it->second);
        return;
    }
    // The cache is keyed by 16 bits; without this range check letter 65537 would be cut to 1 and
    // bring up another letter.
    if (letterId >= 0 && letterId <= 0xFFFF) {
        if (auto it = letterCache.find(static_cast<uint16_t>(letterId)); it != letterCache.end()) {
            const std::vector<uint8_t> cached = it->second;  // the handler may replace the entry
            letterPacket(cached, lookup, fx);
            return;
        }
    }
    fx.letterReads.push_back(letterId);
}

}  // namespace ovira::client
