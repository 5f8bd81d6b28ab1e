// What the messenger windows' buttons do: the add-friend box, questions and
// message boxes, the friend book's two pages, reading and writing letters,
// the chat rooms' invitations, and asking a friend for a chat.
#include <algorithm>
#include <array>

#include "data/text.h"
#include "game/social/messenger/messenger.h"
#include "game/social/messenger/messenger_support.h"
#include "net/requests.h"  // letterPhotoByte, kLetterSubjectWidth

namespace ovira::client {

namespace {

// A room holding this many members takes no more invitations; roomButton writes a line in the room
// instead.
constexpr size_t kRoomLimit = 30;
constexpr int32_t kLetterBodyLimit = 1000;
constexpr int32_t kOffline = 252;  // states above are offline

// The stepping order for the pose buttons while mounted; the longer table below serves when not
// mounted. The lowest number in either is 120, which writeButton subtracts before sending.
constexpr std::array<int32_t, 3> kMountedPoses = {122, 124, 120};
constexpr std::array<int32_t, 24> kPoses = {122, 131, 133, 134, 135, 139, 137, 140, 138, 136, 141, 142,
                                            143, 144, 145, 146, 147, 132, 124, 148, 128, 129, 130, 120};

bool isQuestion(int32_t kind) { return kind == 5 || kind == 9; }
bool isMessage(int32_t kind) { return kind == 8 || kind == 10; }

// Steps through the table by delta and wraps at both ends. The extra "+ n" keeps the index
// positive when delta is -1 on the first entry. A pose missing from the table counts as index n:
// with the three mounted poses, 131 gives 3, so +1 lands on index 1 (124) and -1 on index 2 (120).
template <size_t N>
int32_t nextPose(const std::array<int32_t, N>& table, int32_t pose, int32_t delta) {
    const auto n = static_cast<int32_t>(N);
    const auto at = std::find(table.begin(), table.end(), pose);
    const int32_t i = at == table.end() ? n : static_cast<int32_t>(at - table.begin());
    return table[static_cast<size_t>(((i + delta) % n + n) % n)];
}

}  // namespace

// Puts the body limit into the title text and opens a kind 7 window. Callers take id 0 as a window
// that did not open.
int32_t Messenger::openLetterWriting(const TextTableLookup& lookup, MessengerEffects& fx) {
    const std::string title = fillPlaceholders(msgr::gameText(lookup, 1071), {std::to_string(kLetterBodyLimit)}, kNumberPlaceholder);
    return openWindow(7, 100, 100, title, fx);
}

// The parent decides what a yes does later in boxButton. Callers that ask on behalf of the friend
// book must also set action and the name or letter it concerns, since the book alone does not say
// what to delete.
int32_t Messenger::question(const std::string& text, int32_t parent, MessengerEffects& fx) {
    const int32_t id = openWindow(5, -1, -1, text, fx);
    if (MessengerWindow* box = window(id)) box->parent = parent;
    return id;
}

// Answers a press in an input box, question or message box. A parent of -1 marks a friend request,
// 0 a box that just closes, and another value is the id of the window the question is about.
void Messenger::boxButton(int32_t windowId, int32_t button, const TextTableLookup&, MessengerEffects& fx) {
    MessengerWindow* box = window(windowId);
    if (!box) return;
    if (box->kind == 4) {
        if (button == 1) {
            // The name is copied before the field is cleared, and the clearing happens even when
            // the name is empty, so the next try starts from a blank field.
            const std::string name = box->input;
            box->input.clear();
            box->inputReady = false;
            // An empty name keeps the box open for another try.
            if (name.empty()) return;
            // The book may have closed while the box stood open; then the name is dropped but the
            // box still closes.
            if (box->parent == friendBook && bookOpen()) fx.friendAdd = msgr::cutName(name);
            pushEvent(4, windowId);
        } else if (button == 2) {
            pushEvent(4, windowId);
        }
        return;
    }
    if (!isQuestion(box->kind) && !isMessage(box->kind)) return;
    // Questions accept buttons 1 and 2, messages just 1. Anything else leaves the box open.
    if (button != 1 && !(isQuestion(box->kind) && button == 2)) return;

    if (box->parent == -1) {
        // Both buttons send an answer here, true for 1 and false for 2, so a refusal reaches the
        // requester too.
        if (isQuestion(box->kind)) fx.friendAnswers.push_back({button == 1, box->requester});
    } else if (box->parent != 0 && button == 1) {
        // The target is looked up again by id because it may have closed since the question was
        // asked; in that case the question closes with no other effect.
        if (const MessengerWindow* target = window(box->parent)) {
            if (target->kind == 7) {
                pushEvent(4, target->id);
            } else if (target->kind == 6) {
                fx.letterDeletes.push_back(target->letterId);
                pushEvent(4, target->id);
            } else if (target->id == friendBook) {
                // The name and letter were stored when the question was asked, so changing the
                // selection in the book meanwhile does not change what is deleted.
                if (box->action == 1) {
                    if (!box->askedFriend.empty()) fx.friendDelete = box->askedFriend;
                } else if (box->action == 2) {
                    fx.letterDeletes.push_back(box->letterId);
                }
            }
        }
    }
    pushEvent(4, windowId);
}

void Messenger::friendPageButton(int32_t button, const TextTableLookup& lookup, MessengerEffects& fx) {
    // While a single box is up, the page's buttons do nothing.
    if (singleBox != 0) return;
    const std::string name = selectedFriendName();
    switch (button) {
    case 1: {
        const int32_t id = openWindow(4, -1, -1, msgr::gameText(lookup, 1023), fx);
        if (MessengerWindow* box = window(id)) box->parent = friendBook;
        inputBox = id;
        if (id != 0) pushEvent(1, id);
        return;
    }
    case 2: {
        if (name.empty()) return;
        const int32_t id = question(shownName(name) + msgr::gameText(lookup, 1024), friendBook, fx);
        if (MessengerWindow* box = window(id)) {
            box->action = 1;
            box->askedFriend = name;
        }
        if (id != 0) pushEvent(1, id);
        return;
    }
    case 3: {
        if (name.empty()) return;
        // 253 lies above kOffline, so a name that is not in the friends list is treated as offline
        // and chatWith returns at once.
        uint8_t state = 253;
        for (const Friend& f : friends) {
            if (f.name == name) state = f.state;
        }
        chatWith(name, state, lookup, fx);
        return;
    }
    case 4: {
        const int32_t id = openLetterWriting(lookup, fx);
        MessengerWindow* letter = window(id);
        if (!letter) return;
        // With a friend selected the receiver is filled in already, so the cursor skips to field
        // 1, the subject.
        if (!name.empty()) {
            letter->receiver = shownName(name);
            letter->cursorField = 1;
        }
        pushEvent(1, id);
        return;
    }
    default: return;
    }
}

namespace {

// The reply's receiver and subject; without a letter an empty receiver.
void replyFields(MessengerWindow& letter, const Messenger::LetterEntry* original, const TextTableLookup& lookup) {
    letter.receiver = original ? Messenger::shownName(original->sender) : std::string();
    const std::string subject = fillPlaceholders(msgr::gameText(lookup, 1016), {original ? original->subject : ""}, kTextPlaceholder);
    // Cut by wire bytes after the placeholder is filled, because the reply text around the old
    // subject can push it past the field's width.
    letter.subject = msgr::cutWire(subject, proto::kLetterSubjectWidth);
    letter.cursorField = 2;
}

}  // namespace

// Buttons act on the letter behind the selected row. Reading and replying without a selection do
// nothing, while deleting shows a message.
void Messenger::letterPageButton(int32_t button, const TextTableLookup& lookup, MessengerEffects& fx) {
    if (singleBox != 0) return;
    const LetterEntry* selected = nullptr;
    // Both selectedLetter and letterIndex count from 1, with 0 for none. Row 3 reads letterIds[2];
    // if letterIndex answers 5 for that number, the letter is letters[4].
    if (selectedLetter >= 1 && static_cast<size_t>(selectedLetter) <= letterIds.size()) {
        const int32_t number = letterIds[static_cast<size_t>(selectedLetter - 1)];
        if (const int32_t at = number >= 0 ? letterIndex(number) : 0; at != 0) selected = &letters[at - 1];
    }
    switch (button) {
    case 1:
        if (const int32_t id = openLetterWriting(lookup, fx); id != 0) pushEvent(1, id);
        return;
    case 2:
        if (selected) readLetter(selected->id, lookup, fx);
        return;
    case 3: {
        if (!selected) return;
        // A copy, so the reply does not depend on a pointer into letters while a window is being
        // opened.
        const LetterEntry original = *selected;
        const int32_t id = openLetterWriting(lookup, fx);
        MessengerWindow* letter = window(id);
        if (!letter) return;
        replyFields(*letter, &original, lookup);
        pushEvent(1, id);
        return;
    }
    case 4: {
        if (!selected) {
            openWindow(8, -1, -1, msgr::gameText(lookup, 1031), fx);
            return;
        }
        const int32_t number = selected->id;
        const int32_t id = question(msgr::gameText(lookup, 1017), friendBook, fx);
        if (MessengerWindow* box = window(id)) {
            box->action = 2;
            box->letterId = number;
        }
        return;
    }
    default: return;
    }
}

// Handles the buttons of an open letter: reply, delete, close, and stepping to a neighbouring
// letter with 5 and 6.
void Messenger::letterWindowButton(int32_t windowId, int32_t button, const TextTableLookup& lookup,
                                   MessengerEffects& fx) {
    const MessengerWindow* reading = window(windowId);
    if (singleBox != 0 || !reading || reading->kind != 6) return;
    const int32_t letterId = reading->letterId;
    const int32_t at = letterIndex(letterId);
    switch (button) {
    case 1: {
        // The letter may have left the list while its window stayed open; the reply then starts
        // with an empty receiver.
        const LetterEntry* original = at != 0 ? &letters[at - 1] : nullptr;
        const LetterEntry copy = original ? *original : LetterEntry{};
        if (MessengerWindow* letter = window(openLetterWriting(lookup, fx)))
            replyFields(*letter, original ? &copy : nullptr, lookup);
        return;
    }
    // The letter window itself is the parent, so a yes goes through boxButton's kind 6 branch,
    // which deletes the letter and closes this window. No action has to be set.
    case 2: question(msgr::gameText(lookup, 1017), windowId, fx); return;
    case 3: pushEvent(4, windowId); return;
    case 5:
    case 6: {
        // The last entry with this number, as the list may hold it twice.
        int32_t i = -1;
        for (size_t n = 0; n < letters.size(); ++n) {
            if (letters[n].id == letterId) i = static_cast<int32_t>(n);
        }
        if (i < 0) return;
        const int32_t j = button == 5 ? i + 1 : i - 1;
        // Stepping stops at either end of the list instead of wrapping.
        if (j < 0 || static_cast<size_t>(j) >= letters.size()) return;
        const int32_t target = letters[static_cast<size_t>(j)].id;
        if (bookOpen()) {
            // The book's rows are rebuilt from the whole list so that the row number fits: for j =
            // 3, selectedLetter becomes 4 and letterIds[3] is the target.
            letterIds.clear();
            for (const LetterEntry& l : letters) letterIds.push_back(l.id);
            selectedLetter = j + 1;
        }
        // The position is read before the old window is closed and the next letter opened, as
        // reading points into that window.
        const int32_t x = reading->x, y = reading->y;
        pushEvent(4, windowId);
        letterWindows.erase(letterId);
        nextLetterX = x;
        nextLetterY = y;
        readLetter(target, lookup, fx);
        return;
    }
    default: return;
    }
}

// Button 1 shows or hides the invitee panel, button 2 invites the selected name into the room.
void Messenger::roomButton(int32_t windowId, int32_t button, const TextTableLookup& lookup, MessengerEffects& fx) {
    MessengerWindow* room = window(windowId);
    if (!room || (room->kind != 1 && room->kind != 2)) return;
    if (button == 1) {
        if (room->panelMode == 1) {
            room->panelMode = 2;
            room->w += 80;
            // Two 80-pixel panels now stand beside the text. A room with three members and a width
            // of 300 had 300 - 80 - 10 = 210 pixels of text, and 380 - 160 - 10 keeps it at 210.
            room->scrollWidthDelta = -160;
            room->scrollHeightDelta = -16;
            refreshInvitees(windowId);
            // Widening may push the right edge past 640: x 300 with width 380 moves to x 260.
            // Hiding the panel does not move the window back.
            if (room->x + room->w > 640) room->x = 640 - room->w;
        } else if (room->panelMode == 2) {
            room->panelMode = 1;
            room->w -= 80;
            // Below three members the text takes the full width; from three on, 80 pixels stay
            // free for the member panel.
            room->scrollWidthDelta = room->members.size() < 3 ? 0 : -80;
            room->scrollHeightDelta = -16;
        }
        return;
    }
    if (button != 2 || room->panelMode != 2 || room->partnerOffline || room->members.size() <= 1) return;
    if (room->inviteeIndex < 0 || static_cast<size_t>(room->inviteeIndex) >= room->invitees.size()) return;
    if (room->members.size() >= kRoomLimit) {
        addRoomLine(windowId, 255, msgr::gameText(lookup, 1074), 1);
        return;
    }
    const std::string& name = room->invitees[static_cast<size_t>(room->inviteeIndex)];
    fx.invitations.push_back({msgr::cutName(name), static_cast<int16_t>(room->room), windowId});
}

// Works the buttons of a letter being written: send, cancel, and the two pose steps.
void Messenger::writeButton(int32_t windowId, int32_t button, const ForbiddenWordTest& forbidden, bool mounted,
                            const TextTableLookup& lookup, MessengerEffects& fx) {
    MessengerWindow* letter = window(windowId);
    if (singleBox != 0 || !letter || letter->kind != 7) return;
    switch (button) {
    case 1: {
        // Blocks a second press from sending the same letter twice while the first is under way.
        if (letter->sending) return;
        const std::string receiver = msgr::cutName(letter->receiver);
        // The subject field's bytes count as the wire holds them, as its
        // typing does: accented letters take one byte each.
        std::string subject = msgr::cutWire(letter->subject, proto::kLetterSubjectWidth);
        std::string body = letter->body;
        // A forbidden word replaces the entire subject or body in the copy that is sent; the
        // window keeps what was typed.
        if (forbidden && forbidden(subject)) subject = msgr::gameText(lookup, 570);
        if (forbidden && forbidden(body)) body = msgr::gameText(lookup, 570);
        // The first empty field is named and gets the cursor.
        int32_t missing = -1;
        if (receiver.empty()) missing = 0;
        else if (subject.empty()) missing = 1;
        else if (body.empty()) missing = 2;
        if (missing >= 0) {
            letter->cursorField = missing;
            // Texts 1006, 1007 and 1008 belong to receiver, subject and body, in the order of the
            // cursor fields.
            openWindow(8, -1, -1, msgr::gameText(lookup, 1006 + missing), fx);
            return;
        }
        letter->sending = true;
        fx.letterSends.push_back({windowId, receiver, subject, body, proto::letterPhotoByte(letter->angle, letter->scale),
                                  static_cast<uint8_t>(letter->pose - 120)});
        return;
    }
    case 2:
        // A receiver alone is not worth a question, so such a letter closes at once. Otherwise a
        // yes closes it through boxButton's kind 7 branch.
        if (letter->subject.empty() && letter->body.empty()) pushEvent(4, windowId);
        else question(msgr::gameText(lookup, 1009), windowId, fx);
        return;
    case 4:
    case 5: {
        const int32_t delta = button == 5 ? 1 : -1;
        letter->pose = mounted ? nextPose(kMountedPoses, letter->pose, delta) : nextPose(kPoses, letter->pose, delta);
        return;
    }
    default: return;
    }
}

// Brings an existing room with this friend forward, or asks for a new one. From findRoomWindow, -1
// ends the attempt, a positive number is a window, and 0 leads to a request.
void Messenger::chatWith(const std::string& name, uint8_t state, const TextTableLookup&, MessengerEffects& fx) {
    if (state > kOffline) return;
    const int32_t w = findRoomWindow(name);
    if (w == -1) return;
    if (w > 0) {
        // A minimised room comes back to the front.
        if (MessengerWindow* room = window(w)) room->state = 3;
        pushEvent(1, w);
        return;
    }
    const std::string cut = msgr::cutName(name);
    // A friend already waiting in pendingChats is not asked again. Names are compared in their cut
    // form, as that is how they are stored.
    if (std::any_of(pendingChats.begin(), pendingChats.end(), [&](const std::string& p) { return p == cut; })) return;
    pendingChats.push_back(cut);
    fx.chatRequest = cut;
}

}  // namespace ovira::client
