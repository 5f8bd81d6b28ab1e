// The messenger's reading side: friend (C0-C4), letter (C5-C8) and room
// (CA, CB) frames from the game server, and the traffic of a chat room.
// Offsets count from byte 0 of the whole frame.
#include "data/text.h"
#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_support.h"
#include "net/frame_cursor.h"
#include "net/pacote.h"
#include "net/chat_rooms.h"
#include "net/world_state.h"

namespace ovira::client {

namespace {

// C1 and C3 frames have one size byte, which puts the code at byte 2; C2 and C4 have two, which
// puts it at byte 3. The caller must have checked that the byte exists.
uint8_t frameCode(const std::vector<uint8_t>& f) {
    return (f[0] == 0xC2 || f[0] == 0xC4) ? f[3] : f[2];
}

// Little-endian numbers at an offset; zero past the frame's end.
uint16_t le16At(const std::vector<uint8_t>& f, size_t at) { return FrameCursor(f).seek(at).u16(); }
int32_t le32At(const std::vector<uint8_t>& f, size_t at) { return static_cast<int32_t>(FrameCursor(f).seek(at).u32()); }

// Large enough for a whole letter: the text starts at 23 and is read up to 1000 bytes, so it ends
// by byte 1023.
constexpr size_t kLetterCacheBytes = 1024;
constexpr size_t kLetterTextOffset = 23;
constexpr size_t kLetterTextMax = 1000;

}  // namespace

// Takes the sender's figure from bytes 8 to 22 of a letter frame. A frame that ends earlier gives
// a portrait whose valid mark is not set.
LetterPortrait letterPortrait(const std::vector<uint8_t>& f) {
    LetterPortrait p;
    if (f.size() <= 22) return p;
    p.valid = 1;
    // The two ranges overlap: equipment is bytes 9 to 20 and appearance 8 to 20, the same bytes
    // with one more in front.
    for (size_t i = 0; i < 12; ++i) p.equipment[i] = f[9 + i];
    for (size_t i = 0; i < 13; ++i) p.appearance[i] = f[8 + i];
    // The low six bits are the angle in steps of 6 and the high two the scale from 0.8 to 1.1. A
    // byte of 138 splits into 10 and 2, an angle of 60 and a scale of 1.0.
    const uint8_t figure = f[21];
    p.angle = static_cast<float>((figure & 63) * 6);
    p.scale = static_cast<float>((figure >> 6) * 10 + 80) / 100.0f;
    p.pose = 120 + f[22];
    return p;
}

// Returns the new window's number so that the caller can fill in more, as the friend request does
// with its requester.
int32_t Messenger::messageBox(int32_t kind, const std::string& text, MessengerEffects& fx) {
    return openWindow(kind, -1, -1, text, fx);
}

void Messenger::friendPacket(const std::vector<uint8_t>& f, const TextTableLookup& lookup, MessengerEffects& fx) {
    // frameCode may read byte 3, so a frame needs at least four bytes.
    if (f.size() <= 3 || f[0] < 0xC1 || f[0] > 0xC4) return;
    const auto text = [&](int n) { return msgr::gameText(lookup, n); };
    const bool open = bookOpen();
    switch (frameCode(f)) {
    // The full friend list, which replaces the old one. Byte 6 is the count, and entries of 11
    // bytes follow from byte 7: ten for the name and one for the state.
    case 0xC0: {
        if (f.size() <= 6) return;
        friends.clear();
        const size_t count = f[6];
        for (size_t i = 0; i < count; ++i) {
            const size_t at = 7 + 11 * i;
            // The count is not relied on alone: reading stops at the first entry the frame does
            // not hold whole. A frame of 40 bytes has room for 3 entries, whatever byte 6 says.
            if (at + 11 > f.size()) break;
            addFriend(readFixedString(f, at, 10), f[at + 10]);
        }
        // The order of these two matters: the second sort is stable, so names stay ordered within
        // a state. It also leaves mode 1 as the one sortFriends(-1) uses later.
        sortFriends(0);
        sortFriends(1);
        if (open) rebuildFriendView();
        friendServerUp = true;
        if (statusTextId != 990) {
            statusTextId = 990;
            if (MessengerWindow* book = window(friendBook)) book->titleText = 990;
        }
        // Kept for the letter frames, which warn when the list reaches this size.
        mailboxSize = f[5];
        if (f[4] != 0) {
            const std::string line =
                fillPlaceholders(text(1072), {std::to_string(f[4]), std::to_string(f[5])}, kNumberPlaceholder);
            fx.lines.push_back({line, 1});
        }
        return;
    }
    case 0xC1: {
        const std::string name = readFixedString(f, 4, 10);
        // A frame that ends before byte 14 gives state 0.
        const uint8_t state = f.size() < 15 ? 0 : f[14];
        switch (f[3]) {
        case 0: messageBox(10, shownName(name) + text(1047), fx); break;
        case 1:
            fx.lines.push_back({text(1075), 1});
            addFriend(name, state);
            // Sorted by the mode in use, then the view is rebuilt from the sorted list; a rebuild
            // before the sort would show the old order.
            sortFriends(-1);
            if (open) rebuildFriendView();
            refreshAllInvitees();
            break;
        case 3: messageBox(10, text(1048), fx); break;
        case 4: messageBox(10, shownName(name) + text(1049), fx); break;
        case 5: messageBox(10, text(1050), fx); break;
        case 6: messageBox(10, text(1068), fx); break;
        default: break;
        }
        return;
    }
    case 0xC2: {
        const std::string name = readFixedString(f, 3, 10);
        if (MessengerWindow* question = window(messageBox(9, shownName(name) + text(1051), fx))) {
            // The question keeps the name in its wire form, while its text shows the converted
            // one.
            question->requester = name;
            question->parent = -1;
        }
        fx.sounds.push_back(42);
        return;
    }
    case 0xC3: {
        const std::string name = readFixedString(f, 4, 10);
        if (f[3] == 0) {
            messageBox(10, text(1052), fx);
        } else if (f[3] == 1) {
            // Only the first friend of that name goes. Removing one leaves the others in order, so
            // no sort is needed.
            auto it = std::find_if(friends.begin(), friends.end(), [&](const Friend& fr) { return sameName(fr.name, name); });
            if (it != friends.end()) friends.erase(it);
            if (open) rebuildFriendView();
        }
        return;
    }
    case 0xC4: {
        if (f.size() <= 13) return;
        const std::string name = readFixedString(f, 3, 10);
        const uint8_t state = f[13];
        // State 252 speaks for the whole friend server, whatever name the frame carries: all
        // friends take that state, all chat rooms are marked cut off, and friendServerUp stays
        // false until the next full list arrives.
        if (state == 252) {
            for (Friend& fr : friends) fr.state = 252;
            sortFriends(-1);
            if (open) rebuildFriendView();
            for (int32_t id : chatWindows) roomCutOff(id, lookup);
            friendServerUp = false;
            statusTextId = 1066;
            if (MessengerWindow* book = window(friendBook)) book->titleText = 1066;
            return;
        }
        setFriendState(name, state);
        sortFriends(-1);
        if (open) rebuildFriendView();
        refreshAllInvitees();
        // Both 0 (no room) and -1 (partner without a name) are skipped. Only a one-to-one room
        // gets the offline prefix, as findRoomWindow passes over groups.
        if (const int32_t room = findRoomWindow(name); room > 0) setPartnerOffline(room, state > 252, text(995));
        return;
    }
    default: return;
    }
}

// Handles frames from the server and also cached ones, which readLetter plays back through here.
void Messenger::letterPacket(const std::vector<uint8_t>& f, const TextTableLookup& lookup, MessengerEffects& fx) {
    if (f.size() <= 3) return;
    const auto text = [&](int n) { return msgr::gameText(lookup, n); };
    const bool open = bookOpen();
    switch (frameCode(f)) {
    case 0xC5: {
        if (f.size() <= 7) return;
        const uint8_t result = f[3];
        const int32_t id = le32At(f, 4);
        // Success is passed on as event 4 with the number from the frame, unless that is 0. The
        // other results take the same number as the writing window, clear its sending mark and
        // explain themselves in a box.
        if (result == 1) {
            if (id != 0) pushEvent(4, id);
            fx.lines.push_back({fillPlaceholders(text(1046), {"1000"}, kNumberPlaceholder), 1});
            return;
        }
        int number = 0;
        switch (result) {
        case 0: number = 1053; break;
        case 2: number = 1061; break;
        case 3: number = 1064; break;
        case 4: number = 1065; break;
        case 6: number = 1068; break;
        case 7: number = 423; break;
        default: return;
        }
        if (MessengerWindow* writing = window(id)) writing->sending = false;
        messageBox(10, text(number), fx);
        return;
    }
    case 0xC6: {
        // Byte 78 is the flag, right behind the 32 subject bytes from 46 on, so this one check
        // covers all the fields read below.
        if (f.size() <= 78) return;
        const int32_t number = le16At(f, 4);
        const std::string sender = readFixedString(f, 6, 10);
        const std::string date = msgr::cutBytes(readFixedString(f, 16, 10), 16);
        const std::string time = msgr::cutBytes(readFixedString(f, 27, 8), 16);
        // The field's 32 bytes hold as many letters; made UTF-8 they may
        // take more bytes, and all are kept.
        const std::string subject = fromWireText(readFixedString(f, 46, 32));
        const uint8_t flag = f[78];
        // The date order changes only with a letter added (read marks and
        // deletions keep it), so a letter already listed, or refused by a
        // full list, sorts nothing in it; the read-first order also follows
        // the read marks, so it is always settled again.
        if (flag == 0 || flag == 1) {
            // Flags 0 and 1 belong to letters from the stored list, and the flag itself is the
            // read mark.
            const bool added = addLetter(number, sender, subject, date, time, flag);
            // Has to be read before letterSort is overwritten on the next line.
            const bool byDateAlready = letterSort == 2;
            letterSort = 2;
            if (added || !byDateAlready) sortLetters(2);
        } else if (flag == 2) {
            fx.sounds.push_back(41);
            // Each new letter blinks its six times from the first: a blink
            // the book stopped early leaves no count behind for it.
            lettersBlinking = true;
            blinkCount = 0;
            fx.textLines.push_back(1062);
            // A newly arrived letter is put in unread and sorted by the mode in use, whereas the
            // stored list switches the book to date order.
            const bool added = addLetter(number, sender, subject, date, time, 0);
            if (added || letterSort != 2) sortLetters(letterSort);
        }
        if (open) rebuildLetterView();
        // Before the first friend list the mailbox size is unknown and no warning is given. With a
        // size of 50 the warning starts at the 50th letter.
        if (mailboxSize != kMailboxUnknown && static_cast<int64_t>(letters.size()) >= mailboxSize)
            fx.textLines.push_back(1073);
        return;
    }
    case 0xC7:
        // Bytes up to 22 hold the figure, so they must be there; the text behind them may be
        // empty.
        if (f.size() <= 22) return;
        letterContent(f, lookup, fx, open);
        return;
    case 0xC8: {
        if (f.size() <= 5) return;
        const uint16_t number = le16At(f, 4);
        if (f[3] == 0) {
            messageBox(10, text(1055), fx);
        } else if (f[3] == 1) {
            // letterIndex counts from 1, hence the step back by one.
            if (const int32_t at = letterIndex(number); at != 0) letters.erase(letters.begin() + (at - 1));
            // letterContent never overwrites a cached frame, so one left behind would be shown for
            // a later letter with the same number.
            letterCache.erase(number);
        }
        if (open) rebuildLetterView();
        return;
    }
    default: return;
    }
}

// Opens a letter's window from its frame: keeps the frame for later reading, marks the letter
// read, then fills in the text lines and the portrait.
void Messenger::letterContent(const std::vector<uint8_t>& frame, const TextTableLookup& lookup, MessengerEffects& fx,
                              bool open) {
    std::vector<uint8_t> copy = frame;
    // Bytes 6 and 7 give the text's length. A zero goes right behind the text if the frame reaches
    // that far: a length of 5 puts it at byte 28. The write is why a copy is needed, as the frame
    // passed in is const.
    const size_t textLength = le16At(copy, 6);
    if (kLetterTextOffset + textLength < copy.size()) copy[kLetterTextOffset + textLength] = 0;

    const uint16_t number = le16At(copy, 4);
    // Only a listed letter can be read again, so only a listed letter is
    // kept: frames naming any other number would grow the cache unbounded.
    const int32_t at = letterIndex(number);
    if (at == 0) return;
    // The first frame stays. When readLetter plays a cached frame back, the entry exists and is
    // not written again.
    if (!letterCache.count(number)) {
        const size_t keep = std::min(copy.size(), kLetterCacheBytes);
        letterCache[number].assign(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(keep));
    }

    LetterEntry& letter = letters[at - 1];
    letter.read = 1;
    // Copied out of the entry, so the title and portrait below do not depend on the reference
    // staying valid through the calls in between.
    const std::string subject = letter.subject;
    const std::string sender = letter.sender;
    if (open) rebuildLetterView();

    const std::string title = fillPlaceholders(msgr::gameText(lookup, 1054), {subject}, kTextPlaceholder);
    int32_t id = 0;
    // -1 means no place was set for the next letter. A set place serves once: x goes back to -1
    // after use, and y needs no reset because it is read only when x is set.
    if (nextLetterX == -1) {
        id = openWindow(6, 100, 100, title, fx);
    } else {
        id = openWindow(6, nextLetterX, nextLetterY, title, fx, 1);
        nextLetterX = -1;
    }
    MessengerWindow* win = window(id);
    if (!win) return;
    win->letterId = number;
    const std::string body = fromWireText(readFixedString(copy, kLetterTextOffset, kLetterTextMax));
    size_t start = 0;
    // Splits at line feeds and leaves empty lines out, so "a\n\nb" gives two lines. An empty body
    // passes through once, adds nothing and ends, because start then moves past the size.
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        if (end > start) win->textLines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    // Lets readLetter find this window the next time the letter is asked for.
    letterWindows[number] = id;
    // Letters under the reserved name show no portrait.
    if (msgr::cutName(sender) != kReservedCharacterName) win->portrait = letterPortrait(copy);
}

// Result 0 or 2 is a refusal shown in a box, 1 a room to connect to. Its kind then decides the
// window: 0 opens a new one, 1 reuses the friend's existing one, 2 opens one that stays hidden
// until someone writes.
void Messenger::roomAnswer(const std::vector<uint8_t>& f, const TextTableLookup& lookup, MessengerEffects& fx) {
    proto::RoomAnswer answer;
    if (!proto::readRoomAnswer(f, answer)) return;
    const auto text = [&](int n) { return msgr::gameText(lookup, n); };
    // Takes the friend off the waiting chats once the answer is in, whether refused or granted.
    const auto leavePending = [&] {
        std::erase_if(pendingChats, [&](const std::string& name) { return sameName(name, answer.friendName); });
    };
    if (answer.result == 0 || answer.result == 2) {
        leavePending();
        messageBox(10, text(answer.result == 0 ? 1069 : 1070), fx);
        return;
    }
    if (answer.result != 1) return;
    int32_t how = answer.kind;
    if (how == 0) {
        leavePending();
        recordRoomConnection(openWindow(1, 100, 100, text(994), fx), answer, fx);
        return;
    }
    if (how == 1) {
        const int32_t w = findRoomWindow(answer.friendName);
        // A chat whose partner has no name could be this friend's, so the answer is dropped and no
        // second window is opened.
        if (w == -1) return;
        if (w > 0) {
            // Needs no null check: findRoomWindow returns only numbers whose window exists.
            MessengerWindow* room = window(w);
            // The old room is queued for leaving before its number is overwritten; afterwards
            // nothing here would know which room to leave.
            if (room->room >= 0) fx.roomsToLeave.push_back(room->room);
            room->room = -1;
            recordRoomConnection(w, answer, fx);
            return;
        }
        // No window for this friend yet, so the answer is handled as kind 2.
        how = 2;
    }
    if (how == 2) {
        const int32_t id = openWindow(2, 100, 100, text(994), fx);
        MessengerWindow* room = window(id);
        if (!room) return;
        recordRoomConnection(id, answer, fx);
        // State 5 keeps the room out of the tabs until roomMessage sees its first text. The tab is
        // erased below in case opening the window has already listed it.
        room->state = 5;
        pushEvent(5, id);
        if (bookOpen()) std::erase_if(openWindows, [&](const WindowTab& t) { return t.window == id; });
    }
}

void Messenger::roomNotice(const std::vector<uint8_t>& f, const TextTableLookup& lookup) {
    // The window number takes bytes 4 to 7, so at least eight bytes are needed.
    if (f.size() <= 7) return;
    const int32_t id = le32At(f, 4);
    const MessengerWindow* room = window(id);
    if (!room) return;
    std::string line;
    switch (f[3]) {
    case 0: line = msgr::gameText(lookup, 1056); break;
    case 1:
        // The text names the chosen invitee, and the index is -1 when the list is empty.
        if (room->inviteeIndex < 0 || static_cast<size_t>(room->inviteeIndex) >= room->invitees.size()) return;
        line = shownName(msgr::cutName(room->invitees[room->inviteeIndex])) + msgr::gameText(lookup, 1057);
        break;
    case 3: line = msgr::gameText(lookup, 1074); break;
    default: return;
    }
    // 255 stands for no speaker.
    addRoomLine(id, 255, line, 1);
}

void Messenger::roomMessage(int32_t windowId, const std::vector<uint8_t>& f, const TextTableLookup& lookup,
                            MessengerEffects& fx) {
    if (f.size() < 3) return;
    // The long header has its code at byte 3, so three bytes are enough only for the short one.
    if ((f[0] == 0xC2 || f[0] == 0xC4) && f.size() == 3) return;
    const auto text = [&](int n) { return msgr::gameText(lookup, n); };
    // May be null. The cases that work on a room test for it, while codes 00 and 0D also work
    // without one.
    MessengerWindow* room = window(windowId);
    switch (frameCode(f)) {
    case 0x00:
        if (f.size() > 3 && f[3] == 0) messageBox(10, text(1058), fx);
        return;
    case 0x01: {
        if (!room || f.size() < 5) return;
        const std::string name = readFixedString(f, 5, 10);
        if (f[3] == 0) {
            // addMember returns the count with the newcomer in it, so arrivals are announced from
            // the third member on and a plain two-person chat starts without a notice.
            if (addMember(windowId, name, f[4], lookup) > 2) addRoomLine(windowId, 255, shownName(name) + text(1059), 1);
        } else if (f[3] == 1) {
            // Checked and announced before the removal, while the count still includes the one
            // leaving; afterwards a room of three would count two and stay silent.
            if (room->members.size() > 2) addRoomLine(windowId, 255, shownName(name) + text(1060), 1);
            removeMember(windowId, name, lookup);
        } else {
            return;
        }
        if (room->panelMode == 2) refreshInvitees(windowId);
        return;
    }
    // The list of members present: byte 6 is the count, and entries of 11 bytes start at byte 8.
    // Here the index comes before the name, so the second entry has its index at 19 and its name
    // from 20.
    case 0x02: {
        if (!room || f.size() < 7 || f[6] == 0) return;
        for (size_t i = 0; i < f[6]; ++i) {
            const size_t at = 8 + 11 * i;
            // Stops at the first entry that does not fit the frame, whatever the count says.
            if (at + 11 > f.size()) break;
            addMember(windowId, readFixedString(f, at + 1, 10), f[at], lookup);
        }
        return;
    }
    case 0x04: {
        if (!room) return;
        proto::RoomText said;
        if (f.size() <= 4 || !proto::readRoomText(f, said)) return;
        // The first text brings a room held back in state 5 into view: it is marked unread,
        // announced, moved to state 3 and given a tab if the book is open and has none for it.
        if (room->state == 5) {
            markUnread(windowId, fx);
            fx.lines.push_back({text(1063), 1});
            room->state = 3;
            const bool listed = std::any_of(openWindows.begin(), openWindows.end(),
                                            [&](const WindowTab& t) { return t.window == windowId; });
            if (bookOpen() && !listed) openWindows.push_back({windowId, -1, room->title});
        } else if (room->state == 3 || topWindow() != windowId) {
            markUnread(windowId, fx);
        }
        // Runs for every state, so the first text of a hidden room is already there when its
        // window is shown.
        addRoomLine(windowId, said.sender, fromWireText(said.text), 3);
        return;
    }
    case 0x0D:
        // The text starts at byte 5; a zero there means it is empty, and no line is shown.
        if (f.size() <= 5 || f[5] == 0) return;
        fx.lines.push_back({fromWireText(readFixedString(f, 5, 99)), 1});
        return;
    default: return;
    }
}

}  // namespace ovira::client
