// The messenger's lists and rooms: name comparison, the two friend sorts,
// views keeping their selection, room titles, partners, invitees, members
// leaving, unread marks and letters served from the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"

namespace ovira {
namespace {

using client::Messenger;
using client::MessengerEffects;

// Any number without a wording of its own comes back as "T" plus the number, so an expected string
// shows which text was asked for.
std::string listTexts(int number) {
    if (number == 994) return "Sala: ";
    if (number == 995) return "[off] ";
    return "T" + std::to_string(number);
}

// Joins name and state into one string, so a single comparison checks both the order and the
// states.
std::vector<std::string> friendNamesOf(const Messenger& m) {
    std::vector<std::string> out;
    for (const auto& f : m.friends) out.push_back(f.name + ":" + std::to_string(f.state));
    return out;
}

// Members join in the order given, each with its position as index. The order matters because room
// titles name the last joined first.
int openRoom(Messenger& m, MessengerEffects& fx, const std::vector<std::string>& members) {
    const int id = m.openWindow(1, 10, 10, "Sala: ", fx);
    for (size_t i = 0; i < members.size(); ++i) m.addMember(id, members[i], static_cast<int>(i), listTexts);
    return id;
}

TEST(MessengerLists, NamesCompareOnTheirFirstTenBytes) {
    // "Valdrimorx" is ten bytes long, so these names differ in the eleventh alone. "Ana" and
    // "Anab" differ in the fourth byte, so being a prefix is not enough.
    EXPECT_TRUE(Messenger::sameName("Valdrimorx1", "Valdrimorx2"));
    EXPECT_FALSE(Messenger::sameName("Ana", "Anab"));
    Messenger m;
    m.addFriend("Valdrimorx1", 3);
    EXPECT_EQ(m.friends[0].name, "Valdrimorx");
    // The stored name was cut to ten bytes, and this lookup still finds it because the comparison
    // ignores the differing eleventh byte.
    m.setFriendState("Valdrimorx2", 7);
    EXPECT_EQ(m.friends[0].state, 7);
}

TEST(MessengerLists, FriendSortsByNameThenByStateKeepingTies) {
    Messenger m;
    // "\xE9" is a negative byte: it sorts below every plain letter.
    for (auto [name, state] : std::vector<std::pair<std::string, int>>{
             {"Bru", 0}, {"\xE9lia", 255}, {"Ari", 252}, {"Dara", 253}, {"Cid", 0}, {"Eno", 254}, {"Ari2", 10}}) {
        m.addFriend(name, static_cast<uint8_t>(state));
    }
    // Mode 0 puts names in descending order, which is why the name starting with a negative byte
    // comes last.
    m.sortFriends(0);
    // Equal over the shorter length: "Ari" and "Ari2" keep their order.
    EXPECT_EQ(friendNamesOf(m), (std::vector<std::string>{"Eno:254", "Dara:253", "Cid:0", "Bru:0", "Ari:252",
                                                          "Ari2:10", "\xE9lia:255"}));
    // Mode 1 puts the highest state first. Cid and Bru share state 0 and stay in the order the
    // name sort left them.
    m.sortFriends(1);
    EXPECT_EQ(friendNamesOf(m), (std::vector<std::string>{"\xE9lia:255", "Eno:254", "Dara:253", "Ari:252", "Ari2:10",
                                                          "Cid:0", "Bru:0"}));
    // Added straight to the list, so it sits unsorted at the end until the next sort. With state
    // 254 it then lands behind Eno, the earlier 254, at index 2.
    m.friends.push_back({"Zeca", 254});
    m.sortFriends(-1);  // keeps the state order
    EXPECT_EQ(m.friends[2].name, "Zeca");
}

TEST(MessengerLists, ViewsKeepTheSelectionByNameAndById) {
    Messenger m;
    m.addFriend("Bru", 0);
    m.addFriend("Cid", 0);
    m.rebuildFriendView();
    // Selections count from 1, and 0 means nothing is selected. The name sort moves Cid from
    // second to first, and the rebuilt view follows the name to position 1.
    m.selectFriend(2);
    EXPECT_EQ(m.selectedFriendName(), "Cid");
    m.sortFriends(0);
    m.rebuildFriendView();
    EXPECT_EQ(m.selectedFriend, 1);
    // The view holds two friends, so position 3 clears the selection.
    m.selectFriend(3);
    EXPECT_EQ(m.selectedFriend, 0);

    m.addLetter(5, "Bru", "a", "2026-01-02", "10:00", 0);
    m.addLetter(6, "Cid", "b", "2026-01-01", "10:00", 1);
    // A letter number already in the list is refused, whatever the other fields say.
    EXPECT_FALSE(m.addLetter(5, "Bru", "c", "", "", 0));
    m.selectLetter(1);
    m.letters[1].checked = 1;
    // Sorting by date puts letter 6 before letter 5. The selection follows letter 5 to position 2,
    // while the check mark set on letter 6 is gone after the rebuild.
    m.sortLetters(2);
    m.rebuildLetterView();
    EXPECT_EQ(m.letterIds, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(m.selectedLetter, 2);
    EXPECT_EQ(m.letters[0].checked, 0);
    m.letters[0].read = 0;
    m.letters[1].read = 1;
    m.sortLetters(0);
    EXPECT_EQ(m.letters[0].id, 5);  // read letters first
}

TEST(MessengerLists, RoomTitleAndPartner) {
    struct Case {
        const char* what;
        std::vector<std::string> members;
        std::string partnerField;
        std::string title, partner;
        // The second value of roomPartner: 0 for no partner, 1 for a single one, 2 for a group,
        // where the name stays empty.
        int how;
    };
    const Case cases[] = {
        {"only the player", {"Eu"}, "", "Sala: ", "", 0},
        {"fallback partner", {}, "Bru", "Sala: ", "Bru", 1},
        {"one partner", {"Eu", "Bru"}, "", "Sala: Bru", "Bru", 1},
        {"last joined first, at most three", {"Eu", "Ana", "Bru", "Cid", "Dan"}, "", "Sala: Dan, Cid, Bru...", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messenger m;
        m.ownName = "Eu";
        MessengerEffects fx;
        const int id = openRoom(m, fx, c.members);
        // Set after the joins. In a room without members this field supplies the partner, but the
        // title does not use it.
        m.window(id)->partner = c.partnerField;
        EXPECT_EQ(m.roomTitle(id, "Sala: "), c.title);
        EXPECT_EQ(m.roomPartner(id), (std::pair<std::string, int32_t>{c.partner, c.how}));
    }
}

TEST(MessengerLists, MembersJoinAndLeaveAdjustingTheTextArea) {
    Messenger m;
    m.ownName = "Eu";
    MessengerEffects fx;
    const int id = openRoom(m, fx, {"Eu", "Bru"});
    auto* room = m.window(id);
    m.setPartnerOffline(id, true, "[off] ");
    EXPECT_EQ(room->title, "[off] Sala: Bru");
    // addMember returns the member count, still 2 here. Joining again also rebuilds the title and
    // clears the offline mark.
    EXPECT_EQ(m.addMember(id, "Bru", 9, listTexts), 2);  // same name: only the index changes
    EXPECT_EQ(room->members[1].index, 9);
    EXPECT_EQ(room->title, "Sala: Bru");
    EXPECT_FALSE(room->partnerOffline);

    m.removeMember(id, "Bru", listTexts);  // two members: both stay
    EXPECT_EQ(room->members.size(), 2u);
    EXPECT_EQ(room->scrollWidthDelta, 0);
    EXPECT_EQ(room->scrollHeightDelta, -16);

    EXPECT_EQ(m.addMember(id, "Cid", 4, listTexts), 3);
    EXPECT_EQ(room->scrollWidthDelta, -80);
    // The speaker is looked up by member index: 4 is Cid's, and 255 belongs to nobody, so that
    // line has no speaker.
    m.addRoomLine(id, 4, "oi", 3);
    m.addRoomLine(id, 255, "entrou", 1);
    EXPECT_EQ(room->lines[0].speaker, "Cid");
    EXPECT_EQ(room->lines[1].speaker, "");
    room->panelMode = 2;
    m.removeMember(id, "Cid", listTexts);
    EXPECT_EQ(room->members.size(), 2u);
    EXPECT_EQ(room->scrollWidthDelta, -160);
    // An unknown window id gives a count of 0.
    EXPECT_EQ(m.addMember(999, "X", 1, listTexts), 0);
}

TEST(MessengerLists, InviteesAreOnlineFriendsOutsideTheRoom) {
    Messenger m;
    m.ownName = "Eu";
    for (auto [name, state] : std::vector<std::pair<std::string, int>>{
             {"Ana", 0}, {"Bru", 252}, {"Cid", 253}, {"Dan", 255}, {"Eva", 12}, {"Eu", 1}}) {
        m.addFriend(name, static_cast<uint8_t>(state));
    }
    MessengerEffects fx;
    const int id = openRoom(m, fx, {"Eu", "Eva"});
    // States 253 and 255 keep Cid and Dan out, while 252 still lets Bru in. Eva is online but
    // already sits in the room.
    m.refreshInvitees(id);
    // The player's own name in the room does not keep a friend of that name out.
    EXPECT_EQ(m.window(id)->invitees, (std::vector<std::string>{"Ana", "Bru", "Eu"}));
    EXPECT_EQ(m.window(id)->inviteeIndex, 0);
    // Invitee positions count from 0, so with three entries 2 is the last valid one and 5 changes
    // nothing.
    m.selectInvitee(id, 5);
    EXPECT_EQ(m.window(id)->inviteeIndex, 0);
    m.selectInvitee(id, 2);
    EXPECT_EQ(m.window(id)->inviteeIndex, 2);
}

TEST(MessengerLists, FindRoomWindowByPartner) {
    Messenger m;
    m.ownName = "Eu";
    MessengerEffects fx;
    // The group also holds Bru and is opened first, so a search matching any member would return
    // it instead of the pair.
    const int group = openRoom(m, fx, {"Eu", "Ana", "Bru", "Cid"});
    const int pair = openRoom(m, fx, {"Eu", "Bru"});
    EXPECT_NE(group, 0);
    EXPECT_EQ(m.findRoomWindow("Bru"), pair);
    EXPECT_EQ(m.findRoomWindow("Ana"), 0);
    const int empty = openRoom(m, fx, {"Eu", ""});
    EXPECT_NE(empty, 0);
    // Once a room has a partner with an empty name, a search that finds nothing gives -1 instead
    // of 0.
    EXPECT_EQ(m.findRoomWindow("Zed"), -1);
}

TEST(MessengerLists, MarkingUnreadTwiceCountsOnce) {
    Messenger m;
    MessengerEffects fx;
    // The count goes by window id, so the second mark adds nothing to it, yet the sound plays both
    // times.
    m.markUnread(7, fx);
    m.markUnread(7, fx);
    EXPECT_EQ(m.unreadWindowCount(), 1);
    EXPECT_EQ(fx.sounds, (std::vector<int32_t>{40, 40}));
}

}  // namespace
}  // namespace ovira
