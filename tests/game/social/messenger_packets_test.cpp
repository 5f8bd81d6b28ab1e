// The messenger's packets: friend lists and states, letters listed, read
// (and read again from the cache) and deleted, room answers, notices and
// chat-room traffic, all on hand-built frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "support/bytes.h"

namespace ovira {
namespace {

using client::Messenger;
using client::MessengerEffects;
using test::Bytes;

// The texts with placeholders let the tests see which values were filled in. Other numbers come
// back as "T" plus the number, which identifies the text that was asked for.
std::string packetTexts(int number) {
    switch (number) {
    case 1072: return "Cartas: %d de %d";
    case 1054: return "Carta: %s";
    case 1046: return "Enviada em %d";
    case 994: return "Sala: ";
    case 995: return "[off] ";
    default: return "T" + std::to_string(number);
    }
}

// Sets the C1 length byte once the frame is complete.
std::vector<uint8_t> sealed(Bytes b) {
    // The length is a single byte, so this suits frames of up to 255 bytes. Longer ones need the
    // C2 form with two length bytes, as the full friend list below does.
    b.data()[1] = static_cast<uint8_t>(b.size());
    return b.data();
}

// The announced count is independent of the entries written, so a frame can promise more friends
// than it carries. The tail adds zero bytes behind the last entry, enough to imitate a broken-off
// one.
std::vector<uint8_t> friendList(int letters, int mailbox, int count, const std::vector<std::pair<std::string, int>>& entries,
                                size_t tail = 0) {
    Bytes b;
    b.hex("C1 00 C0 00").u8(letters).u8(mailbox).u8(count);
    for (const auto& [name, state] : entries) b.fixed(name, 10).u8(state);
    b.zeros(tail);
    return sealed(b);
}

// One friend's new state, in the same layout as a list entry: ten name bytes, then the state.
std::vector<uint8_t> friendState(const std::string& name, int state) {
    return sealed(Bytes().hex("C1 00 C4").fixed(name, 10).u8(state));
}

// Flag 2 announces a newly arrived letter, which is stored as unread. With 0 or 1 the flag is the
// read state of a letter that was already in the mail box.
std::vector<uint8_t> letterListed(int number, const std::string& sender, const std::string& date,
                                  const std::string& time, const std::string& subject, int flag) {
    Bytes b;
    b.hex("C1 00 C6 00").u16(number).fixed(sender, 10).fixed(date, 11).fixed(time, 19).fixed(subject, 32).u8(flag);
    return sealed(b);
}

// length: the text length the frame announces; the whole text when -1.
std::vector<uint8_t> letterContent(int number, const std::string& text, int length = -1) {
    Bytes b;
    // Appearance byte 0 = 0x30: class bits 5-7 = 1, bit 4 set (+8); the
    // figure byte 0x45 gives size step 1 (0.9) and turn 5 x 6 degrees; the
    // pose byte 3 gives action 123.
    b.hex("C1 00 C7 00").u16(number).u16(length < 0 ? text.size() : length).hex("30 11 12 13 14 15 16 17 18 19 1A 1B 1C 45 03").raw(text);
    return sealed(b);
}

// The fields have fixed widths, 3 + 15 + 2 + 4 + 1 + 10 + 1 = 36 bytes, so the length 0x24 can be
// written at once. In these tests how is 0 for an own request and 2 for an invitation, and result
// 1 means the room was granted.
std::vector<uint8_t> roomAnswerFrame(int room, int how, const std::string& friendName, int result) {
    Bytes b;
    b.hex("C1 24 CA").fixed("10.0.0.9", 15).u16(room).u32(777).u8(how).fixed(friendName, 10).u8(result);
    return b.data();
}

TEST(MessengerPackets, FriendListStopsAtTheLastWholeEntryAndCountsLetters) {
    struct Case {
        int letters, mailbox;
        std::vector<std::string> lines;
    };
    // With no letters waiting there is no line about them, but the mail box size is still taken
    // over.
    const Case cases[] = {{0, 50, {}}, {3, 50, {"Cartas: 3 de 50"}}};
    for (const Case& c : cases) {
        Messenger m;
        MessengerEffects fx;
        // Starts on the text shown while the friend server is gone, so that 990 afterwards can
        // only come from the list frame.
        m.statusTextId = 1066;
        // Five friends are announced and two are carried. The ten spare bytes are one short of an
        // 11-byte entry, so reading a third friend would run past the end of the frame.
        m.friendPacket(friendList(c.letters, c.mailbox, 5, {{"Ana", 0}, {"Bru", 255}}, 10), packetTexts, fx);
        ASSERT_EQ(m.friends.size(), 2u);
        EXPECT_EQ(m.friends[0].name, "Bru");  // state order: offline first
        EXPECT_EQ(m.friendSort, 1);
        EXPECT_TRUE(m.friendServerUp);
        EXPECT_EQ(m.statusTextId, 990);
        EXPECT_EQ(m.mailboxSize, c.mailbox);
        std::vector<std::string> lines;
        for (const auto& l : fx.lines) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(MessengerPackets, FriendServerGoneAndBack) {
    Messenger m;
    m.heroLevel = 30;
    m.ownName = "Eu";
    MessengerEffects fx;
    m.friendPacket(friendList(0, 50, 2, {{"Ana", 3}, {"Bru", 255}}), packetTexts, fx);
    m.toggleFriendBook(fx, 390, 262);
    const int room = m.openWindow(1, 10, 10, "Sala: ", fx);
    m.addMember(room, "Eu", 0, packetTexts);
    m.addMember(room, "Ana", 1, packetTexts);

    // State 252 speaks for the friend server, not for Ana alone: Bru, whom the frame does not
    // name, goes to 252 as well. The open room gets a notice line and its offline prefix.
    m.friendPacket(friendState("Ana", 252), packetTexts, fx);
    for (const auto& f : m.friends) EXPECT_EQ(f.state, 252);
    EXPECT_FALSE(m.friendServerUp);
    EXPECT_EQ(m.statusTextId, 1066);
    EXPECT_EQ(m.window(m.friendBook)->titleText, 1066);
    ASSERT_EQ(m.window(room)->lines.size(), 1u);
    EXPECT_EQ(m.window(room)->lines[0].text, "T402");
    EXPECT_EQ(m.window(room)->title, "[off] Sala: Ana");
    EXPECT_TRUE(m.window(room)->partnerOffline);

    // A new friend list is what brings the server back. It replaces the old list, so Bru, who is
    // not in it, is gone.
    m.friendPacket(friendList(0, 50, 1, {{"Ana", 4}}), packetTexts, fx);
    EXPECT_EQ(m.statusTextId, 990);
    EXPECT_EQ(m.window(m.friendBook)->titleText, 990);
    EXPECT_EQ(m.friendNames, std::vector<std::string>{"Ana"});

    // One friend going offline marks that friend's room only.
    m.friendPacket(friendState("Ana", 4), packetTexts, fx);
    // The mark is cleared by hand so that the next frame is the one thing that can set it again.
    m.setPartnerOffline(room, false, "[off] ");
    m.friendPacket(friendState("Ana", 254), packetTexts, fx);
    EXPECT_EQ(m.friends[0].state, 254);
    EXPECT_TRUE(m.window(room)->partnerOffline);
}

TEST(MessengerPackets, FriendAddedRequestedAndDeleted) {
    Messenger m;
    MessengerEffects fx;
    // A 14-byte answer has no state byte: the new friend is online at 0.
    m.friendPacket(sealed(Bytes().hex("C1 00 C1 01").fixed("Cid", 10)), packetTexts, fx);
    ASSERT_EQ(m.friends.size(), 1u);
    EXPECT_EQ(m.friends[0].state, 0);
    EXPECT_EQ(fx.lines.at(0).text, "T1075");

    // Answer 4 opens a notice box instead of adding the friend. The empty list after Cid's
    // deletion further down confirms that Dan was not taken in.
    m.friendPacket(sealed(Bytes().hex("C1 00 C1 04").fixed("Dan", 10).u8(0)), packetTexts, fx);
    const auto* box = m.window(m.topWindow());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, 10);
    EXPECT_EQ(box->message, "DanT1049");

    // Somebody else's request opens a question window that remembers who asked. Eva does not enter
    // the friend list at this point.
    m.friendPacket(sealed(Bytes().hex("C1 00 C2").fixed("Eva", 10)), packetTexts, fx);
    const auto* question = m.window(m.topWindow());
    EXPECT_EQ(question->kind, 9);
    EXPECT_EQ(question->requester, "Eva");
    EXPECT_EQ(question->parent, -1);
    EXPECT_EQ(fx.sounds.back(), 42);

    m.friendPacket(sealed(Bytes().hex("C1 00 C3 01").fixed("Cid", 10)), packetTexts, fx);
    EXPECT_TRUE(m.friends.empty());
    // Too short, unknown head: nothing.
    m.friendPacket({0xC1, 0x03, 0xC0}, packetTexts, fx);
    // Apart from the head byte this is the accepted answer that added Cid above, so Gil would be
    // in the list if the head were not checked.
    m.friendPacket(sealed(Bytes().hex("C5 00 C1 01").fixed("Gil", 10)), packetTexts, fx);
    EXPECT_TRUE(m.friends.empty());
}

// The answer to an own friend request: 0 refuses it in a notice box, 1
// takes the friend off the list without a box.
TEST(MessengerPackets, AFriendRequestAnswer) {
    Messenger m;
    MessengerEffects fx;
    m.addFriend("Cid", 0);
    m.friendPacket(sealed(Bytes().hex("C1 00 C3 00").fixed("Cid", 10)), packetTexts, fx);
    const auto* box = m.window(m.topWindow());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, 10);
    EXPECT_EQ(box->message, "T1052");
    EXPECT_EQ(m.friends.size(), 1u);
    // Counted after the refusal has opened its box, so an equal count below shows that the
    // deletion opened no other.
    const size_t windows = m.windows.size();
    m.friendPacket(sealed(Bytes().hex("C1 00 C3 01").fixed("Cid", 10)), packetTexts, fx);
    EXPECT_TRUE(m.friends.empty());
    EXPECT_EQ(m.windows.size(), windows);
}

// A server that announces one new friend after another: the list stops at
// what a friend-list frame can carry, and a full friend-list frame fills it.
TEST(MessengerPackets, TheFriendListStopsAtWhatAListFrameCarries) {
    Messenger m;
    MessengerEffects fx;
    char name[11];
    // Each frame is a valid answer with a new name, so nothing but the limit on the list can stop
    // it growing.
    for (int i = 0; i < 400; ++i) {
        std::snprintf(name, sizeof name, "Amigo%03d", i);
        m.friendPacket(sealed(Bytes().hex("C1 00 C1 01").fixed(name, 10).u8(1)), packetTexts, fx);
    }
    ASSERT_EQ(m.friends.size(), client::kFriendsKept);
    // The list is kept sorted, so a friend is looked up by name and not by the position in which
    // it arrived.
    auto listed = [&m](const std::string& n) {
        return std::any_of(m.friends.begin(), m.friends.end(), [&n](const auto& f) { return f.name == n; });
    };
    // Names count from 000, so Amigo254 is the 255th and last to fit, and Amigo255 is the first
    // one dropped.
    EXPECT_TRUE(listed("Amigo254"));
    EXPECT_FALSE(listed("Amigo255"));

    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < 255; ++i) {
        std::snprintf(name, sizeof name, "Lista%03d", i);
        entries.push_back({name, 2});
    }
    Bytes b;
    // 255 entries of 11 bytes and 7 bytes in front make 2812, too long for one length byte. The C2
    // head has two, high byte first: 2812 is 0x0AFC. The fields still start at the same offset,
    // because the C1 form has a filler byte there.
    b.hex("C2 00 00 C0").u8(0).u8(50).u8(255);
    for (const auto& [n, state] : entries) b.fixed(n, 10).u8(state);
    std::vector<uint8_t> wide = b.data();
    wide[1] = static_cast<uint8_t>(wide.size() >> 8);
    wide[2] = static_cast<uint8_t>(wide.size());
    // The list was already full, so reaching 255 again relies on the frame replacing the old
    // friends and not adding to them.
    m.friendPacket(wide, packetTexts, fx);
    EXPECT_EQ(m.friends.size(), 255u);
}

TEST(MessengerPackets, LettersListedOnceAndSortedByHowTheyCame) {
    Messenger m;
    MessengerEffects fx;
    m.mailboxSize = 3;
    // Both letters arrive as new ones, which keeps the read-first order. They are equally unread,
    // so 7 stays ahead of 8 although its date is later.
    m.letterPacket(letterListed(7, "Ana", "2026-03-02", "10:00", "oi", 2), packetTexts, fx);
    m.letterPacket(letterListed(8, "Bru", "2026-03-01", "09:00", "ola", 2), packetTexts, fx);
    EXPECT_EQ(m.letterSort, 0);
    EXPECT_TRUE(m.lettersBlinking);
    EXPECT_EQ(fx.sounds, (std::vector<int32_t>{41, 41}));
    EXPECT_EQ(m.letters[0].id, 7);

    // A flag other than 2 switches the list to date order: 9 from February, then 8, then 7. The
    // repeated frame adds no letter, but it does repeat the message about the full mail box.
    m.letterPacket(letterListed(9, "Cid", "2026-02-28", "23:00", "assunto", 1), packetTexts, fx);
    m.letterPacket(letterListed(9, "Cid", "2026-02-28", "23:00", "assunto", 1), packetTexts, fx);
    EXPECT_EQ(m.letterSort, 2);
    ASSERT_EQ(m.letters.size(), 3u);
    EXPECT_EQ(m.letters[0].id, 9);
    EXPECT_EQ(m.letters[1].id, 8);
    EXPECT_EQ(m.letters[0].subject, "assunto");
    EXPECT_EQ(m.letters[0].read, 1);
    // The mail box is full from the third letter on.
    EXPECT_EQ(fx.textLines, (std::vector<int32_t>{1062, 1062, 1073, 1073}));

    // Thirty-two CP1252 e-acutes, the whole field, grow to 64 UTF-8 bytes:
    // the subject keeps every letter.
    m.letterPacket(letterListed(10, "Dan", "d", "t", std::string(32, '\xE9'), 1), packetTexts, fx);
    std::string all;
    for (int i = 0; i < 32; ++i) all += "\xC3\xA9";
    // letterIndex counts from 1 and gives 0 for a letter that is not there, hence the subtraction.
    EXPECT_EQ(m.letters.at(m.letterIndex(10) - 1).subject, all);
}

// The letter list's order after each frame is the one of appending the
// letter and sorting the whole list stably (read letters first, or by date
// and time), whatever mix of listed and new letters, reads and deletions
// came before; dates of one length keep the byte comparison a plain one.
TEST(MessengerPackets, LetterOrderIsAStableSortAfterEveryFrame) {
    // A plain copy of the fields that decide the order. The test sorts this list in full each time
    // and compares the messenger's list with it.
    struct Model {
        int32_t id;
        std::string date, time;
        int32_t read;
    };
    Messenger m;
    MessengerEffects fx;
    std::vector<Model> model;
    int32_t mode = 0;
    // A fixed seed makes each run repeat the same steps, so a failing step number can be
    // reproduced. The generator's upper bits are used because its lowest bits repeat after short
    // cycles.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        // Of ten values, seven list a letter, two deliver its content and one deletes it.
        const uint32_t what = next(10);
        // With 200 numbers over 1500 steps many frames name a letter already listed, and the list
        // stays below its limit of 255, which would otherwise disturb the comparison.
        const int32_t id = static_cast<int32_t>(next(200));
        if (what < 7) {
            const int flag = static_cast<int>(next(3));
            // Three months, two days and three hours give 18 different keys, so ties are frequent
            // and an unstable sort would show.
            const std::string date = "2026-0" + std::to_string(1 + next(3)) + "-0" + std::to_string(1 + next(2));
            const std::string time = std::to_string(10 + next(3)) + ":00";
            m.letterPacket(letterListed(id, "Ana", date, time, "s", flag), packetTexts, fx);
            const bool present = std::any_of(model.begin(), model.end(), [&](const Model& l) { return l.id == id; });
            // A letter that is already listed keeps its old date, time and read state. A new one
            // with flag 2 starts as unread.
            if (!present) model.push_back({id, date, time, flag == 2 ? 0 : flag});
            // The switch to date order happens even if the letter was already there, and nothing
            // in this test switches back.
            if (flag != 2) mode = 2;
            if (mode == 0) {
                std::stable_sort(model.begin(), model.end(), [](const Model& a, const Model& b) { return a.read > b.read; });
            } else {
                std::stable_sort(model.begin(), model.end(), [](const Model& a, const Model& b) {
                    return a.date != b.date ? a.date < b.date : a.time < b.time;
                });
            }
        } else if (what < 9) {
            m.letterPacket(letterContent(id, "x"), packetTexts, fx);
            // Reading sets the mark but does not sort. In read-first order the letter therefore
            // keeps its place until the next listing frame.
            for (Model& l : model) {
                if (l.id == id) {
                    l.read = 1;
                    break;
                }
            }
        } else {
            m.letterPacket(sealed(Bytes().hex("C1 00 C8 01").u16(id)), packetTexts, fx);
            // The remaining letters keep their order, so no sort is needed after a deletion.
            std::erase_if(model, [&](const Model& l) { return l.id == id; });
        }
        // The sizes must agree before the loop indexes both lists. The assertions end the test at
        // the first step that differs, since later ones would only repeat the error.
        ASSERT_EQ(m.letters.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(m.letters[i].id, model[i].id) << i;
            ASSERT_EQ(m.letters[i].read, model[i].read) << i;
        }
    }
}

// A server flooding letter frames: the list stops at the largest mail box
// the friend list can announce, and content frames for letters the list
// does not hold open nothing and leave nothing in the cache.
TEST(MessengerPackets, AFloodOfLettersStopsAtTheLargestMailbox) {
    Messenger m;
    MessengerEffects fx;
    m.mailboxSize = 255;
    // 300 different numbers arrive, so 255 stays as the last one held and 256 is the first one
    // turned away.
    for (int id = 1; id <= 300; ++id) m.letterPacket(letterListed(id, "Ana", "d", "t", "s", 2), packetTexts, fx);
    ASSERT_EQ(m.letters.size(), client::kLettersKept);
    EXPECT_EQ(client::kLettersKept, 255u);
    EXPECT_NE(m.letterIndex(255), 0);
    EXPECT_EQ(m.letterIndex(256), 0);

    // Number 256 was announced but dropped at the limit, and 40000 was never announced. Neither is
    // in the list, so their contents must not open a window.
    m.letterPacket(letterContent(256, "fora da lista"), packetTexts, fx);
    m.letterPacket(letterContent(40000, "fora da lista"), packetTexts, fx);
    EXPECT_TRUE(m.letterCache.empty());
    EXPECT_TRUE(m.windows.empty());
    m.letterPacket(letterContent(255, "na lista"), packetTexts, fx);
    EXPECT_EQ(m.letterCache.size(), 1u);
    EXPECT_TRUE(m.letterCache.count(255));

    // A deletion makes room for one more.
    m.letterPacket(sealed(Bytes().hex("C1 00 C8 01").u16(1)), packetTexts, fx);
    m.letterPacket(letterListed(301, "Ana", "d", "t", "s", 2), packetTexts, fx);
    // One deleted and one added, 255 - 1 + 1, brings the list back to its limit.
    EXPECT_EQ(m.letters.size(), client::kLettersKept);
    EXPECT_NE(m.letterIndex(301), 0);
}

TEST(MessengerPackets, ALetterReadTwiceIsServedFromTheCache) {
    Messenger m;
    MessengerEffects fx;
    m.letterPacket(letterListed(7, "Ana", "2026-03-02", "10:00", "oi", 0), packetTexts, fx);
    // Nothing is cached yet, so this sends a request to the server and opens no window by itself.
    // The window comes with the content frame.
    m.readLetter(7, packetTexts, fx);
    EXPECT_EQ(fx.letterReads, std::vector<int32_t>{7});

    // The announced length (16) ends the text before "sobra".
    m.letterPacket(letterContent(7, "linha 1\n\nlinha 2\nsobra", 16), packetTexts, fx);
    const int first = m.topWindow();
    const auto* win = m.window(first);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->kind, 6);
    EXPECT_EQ(win->title, "Carta: oi");
    EXPECT_EQ(win->x, 100);
    EXPECT_EQ(win->y, 100);
    EXPECT_EQ(win->letterId, 7);
    // The mark is set when the content arrives.
    EXPECT_EQ(m.letters[0].read, 1);
    ASSERT_TRUE(m.letterCache.count(7));

    // Open: only activated. Closed: shown again without asking the server.
    m.openWindow(8, 5, 5, "outra", fx);
    // The letter's window is still open below the other one. The call queues its activation, and
    // the window reaches the top when the next step handles the queue.
    m.readLetter(7, packetTexts, fx);
    m.step({}, fx);
    EXPECT_EQ(m.topWindow(), first);
    // Closing the window does not drop the cached text. The next read builds a new window with a
    // new id, and the list of server requests still holds the single 7.
    m.closeWindow(first);
    m.readLetter(7, packetTexts, fx);
    EXPECT_EQ(fx.letterReads, std::vector<int32_t>{7});
    const auto* again = m.window(m.topWindow());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->id, first);
    EXPECT_EQ(again->letterId, 7);
    // Empty lines are dropped, so the two line breaks in a row leave no gap between the lines.
    EXPECT_EQ(again->textLines, (std::vector<std::string>{"linha 1", "linha 2"}));
    // The letter must point to its new window, otherwise the next read would look for the closed
    // one.
    EXPECT_EQ(m.letterWindows[7], again->id);
}

TEST(MessengerPackets, ALetterBodyAndFigure) {
    struct Case {
        std::string sender;
        bool figure;
    };
    // The figure data is identical in both frames, so the sender's name alone decides whether a
    // portrait is shown.
    for (const Case& c : {Case{"holvan", false}, Case{"Ana", true}}) {
        SCOPED_TRACE(c.sender);
        Messenger m;
        MessengerEffects fx;
        m.letterPacket(letterListed(3, c.sender, "d", "t", "s", 0), packetTexts, fx);
        m.letterPacket(letterContent(3, "um\r\n\r\ndois"), packetTexts, fx);
        const auto* win = m.window(m.topWindow());
        ASSERT_NE(win, nullptr);
        // The text is split at the line feed and the carriage return stays. The middle line is
        // therefore "\r" and not empty, which saves it from being dropped.
        EXPECT_EQ(win->textLines, (std::vector<std::string>{"um\r", "\r", "dois"}));
        EXPECT_EQ(win->portrait.valid, c.figure ? 1 : 0);
        if (!c.figure) continue;
        EXPECT_EQ(win->portrait.appearance[0] & 0xF0, 0x30);  // class 9: bits 5-7 give 1, bit 4 adds 8
        EXPECT_EQ(win->portrait.pose, 123);
        EXPECT_FLOAT_EQ(win->portrait.angle, 30.0f);
        EXPECT_FLOAT_EQ(win->portrait.scale, 0.9f);
        // Twelve equipment bytes follow the appearance byte unchanged, from 0x11 to 0x1C.
        EXPECT_EQ(win->portrait.equipment[0], 0x11);
        EXPECT_EQ(win->portrait.equipment[11], 0x1C);
        EXPECT_EQ(win->portrait.appearance[0], 0x30);
    }
}

TEST(MessengerPackets, LetterSentRefusedAndDeleted) {
    Messenger m;
    MessengerEffects fx;
    m.heroLevel = 30;
    const int writing = m.openWindow(7, 10, 10, "", fx);
    m.window(writing)->sending = true;
    // The answer carries the window's id, which is how the messenger finds the letter being
    // written. Result 3 leaves the window open and takes back its sending mark, so the letter can
    // be sent again.
    m.letterPacket(sealed(Bytes().hex("C1 00 C5 03").u32(writing)), packetTexts, fx);
    EXPECT_FALSE(m.window(writing)->sending);
    EXPECT_EQ(m.window(m.topWindow())->message, "T1064");

    // Result 1 closes the window, and the check follows a step so that the closing has been
    // handled. The 1000 in the line is not part of the frame: the messenger supplies it.
    m.letterPacket(sealed(Bytes().hex("C1 00 C5 01").u32(writing)), packetTexts, fx);
    m.step({}, fx);
    EXPECT_EQ(m.window(writing), nullptr);
    EXPECT_EQ(fx.lines.back().text, "Enviada em 1000");

    m.letterPacket(letterListed(4, "Ana", "d", "t", "s", 0), packetTexts, fx);
    m.letterPacket(letterContent(4, "x"), packetTexts, fx);
    // A deletion has to clear the cache too, or the old text could be served for a later letter
    // with the same number.
    m.letterPacket(sealed(Bytes().hex("C1 00 C8 01").u16(4)), packetTexts, fx);
    EXPECT_TRUE(m.letters.empty());
    EXPECT_FALSE(m.letterCache.count(4));
}

TEST(MessengerPackets, AnInvitedRoomStaysHiddenUntilItsFirstMessage) {
    Messenger m;
    m.heroLevel = 30;
    m.ownName = "Eu";
    MessengerEffects fx;
    m.toggleFriendBook(fx, 390, 262);
    // An invitation gets a kind 2 window in the hidden state 5. The connection is requested at
    // once, with the host and ticket from the frame, but no tab appears for the room.
    m.roomAnswer(roomAnswerFrame(12, 2, "Ana", 1), packetTexts, fx);
    const int room = m.chatWindows.at(0);
    const auto* win = m.window(room);
    EXPECT_EQ(win->kind, 2);
    EXPECT_EQ(win->state, 5);
    EXPECT_EQ(win->room, 12);
    ASSERT_EQ(fx.roomConnections.size(), 1u);
    EXPECT_EQ(fx.roomConnections[0].host, "10.0.0.9");
    EXPECT_EQ(fx.roomConnections[0].ticket, 777);
    for (const auto& tab : m.openWindows) EXPECT_NE(tab.window, room);
    m.step({}, fx);
    EXPECT_EQ(m.order.front(), room);

    // A fresh set of effects, so that the sounds and lines counted below come from this message
    // alone.
    MessengerEffects said;
    // "oi" scrambled with the chat key A6 3D 91: 6F^A6 = C9, 69^3D = 54.
    m.roomMessage(room, {0xC1, 0x07, 0x04, 0x01, 0x02, 0xC9, 0x54}, packetTexts, said);
    // The first message turns the hidden room into a minimised one, state 3. It gets its tab now,
    // at the end of the row, and counts as unread.
    EXPECT_EQ(win->state, 3);
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0].text, "T1063");
    EXPECT_EQ(said.sounds, std::vector<int32_t>{40});
    EXPECT_EQ(m.unreadWindows, std::vector<int32_t>{room});
    EXPECT_EQ(m.openWindows.back().window, room);
    ASSERT_EQ(win->lines.size(), 1u);
    EXPECT_EQ(win->lines[0].text, "oi");
    EXPECT_EQ(win->lines[0].kind, 3);
}

// A line said in a room marks it unread when it is minimised or lies under
// another window, not when it is the window on top; a bare three-byte
// frame of either long head is no line at all.
TEST(MessengerPackets, ARoomLineMarksTheRoomUnreadUnlessItIsOnTop) {
    // State 0 is an ordinary open window and 3 a minimised one.
    struct Case {
        int32_t state;
        bool onTop, unread;
    };
    // The third case has a room that is on top and minimised at once: it still counts as unread,
    // so the state must be checked as well as the order.
    for (const Case c : {Case{0, true, false}, Case{0, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.state * 10 + c.onTop);
        Messenger m;
        MessengerEffects fx;
        const int other = m.openWindow(7, 100, 100, "carta", fx);
        const int room = m.openWindow(2, 120, 120, "sala", fx);
        m.step({}, fx);
        // The event is only queued here, and the order changes in the step that follows.
        if (!c.onTop) m.pushEvent(1, other);  // the letter comes to the top
        m.step({}, fx);
        ASSERT_EQ(m.topWindow() == room, c.onTop);
        // Set after the order has settled, so the two conditions can be combined freely.
        m.window(room)->state = c.state;
        // These heads have two length bytes, so a three-byte frame ends before the byte that says
        // what it is. Reading that byte would go past the end.
        for (const std::vector<uint8_t>& bare : {std::vector<uint8_t>{0xC2, 0x00, 0x03}, std::vector<uint8_t>{0xC4, 0x00, 0x03}})
            m.roomMessage(room, bare, packetTexts, fx);
        EXPECT_TRUE(m.window(room)->lines.empty());
        MessengerEffects said;
        m.roomMessage(room, {0xC1, 0x07, 0x04, 0x01, 0x02, 0xC9, 0x54}, packetTexts, said);
        EXPECT_EQ(m.unreadWindows, c.unread ? std::vector<int32_t>{room} : std::vector<int32_t>{});
        ASSERT_EQ(m.window(room)->lines.size(), 1u);
        EXPECT_EQ(m.window(room)->lines[0].text, "oi");
    }
}

TEST(MessengerPackets, RoomAnswersForOwnRequestsAndReconnections) {
    Messenger m;
    m.ownName = "Eu";
    MessengerEffects fx;
    m.pendingChats = {"Ana", "Bru"};
    // Result 2 refuses the room. Bru's request is taken off the pending list and Ana's stays,
    // since her answer is still to come.
    m.roomAnswer(roomAnswerFrame(5, 0, "Bru", 2), packetTexts, fx);
    EXPECT_EQ(m.pendingChats, std::vector<std::string>{"Ana"});
    EXPECT_EQ(m.window(m.topWindow())->message, "T1070");

    m.roomAnswer(roomAnswerFrame(6, 0, "Ana", 1), packetTexts, fx);
    EXPECT_TRUE(m.pendingChats.empty());
    const int room = m.chatWindows.at(0);
    EXPECT_EQ(m.window(room)->kind, 1);
    // Ana joins by hand so that the next answer finds this window as the room shared with her.
    m.addMember(room, "Ana", 1, packetTexts);

    // A new connection for Ana's room leaves the old one.
    m.roomAnswer(roomAnswerFrame(9, 1, "Ana", 1), packetTexts, fx);
    // The window is kept and its room number changes from 6 to 9. The old room has to be left
    // explicitly, or the player would remain in both.
    EXPECT_EQ(fx.roomsToLeave, std::vector<int32_t>{6});
    EXPECT_EQ(m.window(room)->room, 9);
    EXPECT_EQ(fx.roomConnections.back().window, room);
    // A short frame does not parse.
    auto cut = roomAnswerFrame(10, 0, "Ana", 1);
    // Drops the result byte, leaving 35 of 36 bytes. The frame is ignored as a whole, so no second
    // chat window appears.
    cut.pop_back();
    m.roomAnswer(cut, packetTexts, fx);
    EXPECT_EQ(m.chatWindows.size(), 1u);
}

TEST(MessengerPackets, RoomMembersNoticesAndServerLines) {
    Messenger m;
    m.ownName = "Eu";
    MessengerEffects fx;
    const int room = m.openWindow(1, 10, 10, "Sala: ", fx);
    // Count 3, room for two whole entries.
    Bytes list;
    list.hex("C1 00 02 00 00 00 03 00").u8(0).fixed("Eu", 10).u8(1).fixed("Ana", 10).u8(2).fixed("Bru", 4);
    m.roomMessage(room, sealed(list), packetTexts, fx);
    EXPECT_EQ(m.window(room)->members.size(), 2u);

    // The byte after the head tells joining, 0, from leaving, 1. Cid is the third member, which
    // matters for the next frame: a room of two keeps both when one leaves.
    m.roomMessage(room, sealed(Bytes().hex("C1 00 01 00 07").fixed("Cid", 10)), packetTexts, fx);
    EXPECT_EQ(m.window(room)->members.size(), 3u);
    EXPECT_EQ(m.window(room)->lines.back().text, "CidT1059");
    m.roomMessage(room, sealed(Bytes().hex("C1 00 01 01 07").fixed("Cid", 10)), packetTexts, fx);
    EXPECT_EQ(m.window(room)->members.size(), 2u);
    EXPECT_EQ(m.window(room)->lines.back().text, "CidT1060");

    // The notice below carries a window id and no name. The name comes from the invitee selected
    // in that window, and after the refresh that is Dan, the first in the list.
    m.friends = {{"Dan", 0}};
    m.window(room)->panelMode = 2;
    m.refreshInvitees(room);
    m.roomNotice(sealed(Bytes().hex("C1 00 CB 01").u32(room)), packetTexts);
    EXPECT_EQ(m.window(room)->lines.back().text, "DanT1057");
    // No window has this id, so the notice is dropped and the last line stays as it was.
    m.roomNotice(sealed(Bytes().hex("C1 00 CB 03").u32(room + 50)), packetTexts);
    EXPECT_EQ(m.window(room)->lines.back().text, "DanT1057");

    // A server line goes to the general lines, not into the room's own text.
    m.roomMessage(room, sealed(Bytes().hex("C1 00 0D 00 00").raw("aviso").u8(0)), packetTexts, fx);
    EXPECT_EQ(fx.lines.back().text, "aviso");
    m.roomMessage(room, {0xC1, 0x04, 0x00, 0x00}, packetTexts, fx);
    EXPECT_EQ(m.window(m.topWindow())->message, "T1058");
}

TEST(MessengerPackets, ARoomKeepsItsLastLinesAndABoundedMemberList) {
    // A chat server that never stops announcing new members: the list stops
    // at 256, the lines at the last 500, in order.
    Messenger m;
    m.ownName = "Eu";
    MessengerEffects fx;
    const int room = m.openWindow(1, 10, 10, "Sala: ", fx);
    char name[8];
    // The index is one byte and starts again at 0 after 255, but each name is new. The messenger
    // goes by the name, so these are new members and not index changes of old ones.
    for (int i = 0; i < 600; ++i) {
        std::snprintf(name, sizeof name, "M%03d", i);
        m.roomMessage(room, sealed(Bytes().hex("C1 00 01 00").u8(i & 0xFF).fixed(name, 10)), packetTexts, fx);
    }
    const auto* win = m.window(room);
    // The member list keeps the first 256 and turns later ones away.
    EXPECT_EQ(win->members.size(), 256u);
    EXPECT_EQ(win->members.back().name, "M255");
    ASSERT_EQ(win->lines.size(), 500u);
    // The lines drop their oldest instead: 600 - 500 = 100, so M100 is the first left. Members who
    // no longer fit the list are still announced, as the line for M599 shows.
    EXPECT_EQ(win->lines.front().text, "M100T1059");
    EXPECT_EQ(win->lines.back().text, "M599T1059");
}

}  // namespace
}  // namespace ovira
