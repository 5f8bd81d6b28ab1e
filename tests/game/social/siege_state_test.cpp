// The castle-siege state: the siege frames, gates and their blocking, the
// hero's role and the siege map, the lord lists.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/siege_state.h"
#include "game/siege_world.h"
#include "support/bytes.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using siege::AttributeChange;
using siege::State;
using test::Bytes;
using test::c1Frame;
using test::c2Frame;

// World objects a test lays out by hand: id -> {kind, x, y, name}.
struct FakeObjects : siege::Objects {
    struct Entry {
        int kind;
        int32_t x, y;
        std::string name;
    };
    // An id without an entry stands for an object out of view, and each lookup then reports its
    // own kind of miss: -1, false or an empty name.
    std::map<uint32_t, Entry> entries;
    // Marks are kept apart from the entries so a test can read what the state wrote.
    std::map<uint32_t, uint8_t> marks;

    int kind(uint32_t id) const override {
        const auto it = entries.find(id);
        return it == entries.end() ? -1 : it->second.kind;
    }
    bool position(uint32_t id, int32_t& x, int32_t& y) const override {
        const auto it = entries.find(id);
        // On a miss x and y stay as the caller left them, so the result must be checked before
        // they are used.
        if (it == entries.end()) return false;
        x = it->second.x;
        y = it->second.y;
        return true;
    }
    std::string name(uint32_t id) const override {
        const auto it = entries.find(id);
        return it == entries.end() ? std::string() : it->second.name;
    }
    void setMark(uint32_t id, uint8_t value) override {
        // A mark for an unknown id is dropped, so a test that expects one must lay out the object
        // first.
        if (entries.count(id)) marks[id] = value;
    }
};

// Map 30 is the castle map, and tests that don't depend on the map use it. The result tells
// whether the state took the frame as its own, not whether the frame changed anything.
bool apply(State& s, const std::vector<uint8_t>& f, FakeObjects& objects, int32_t map = 30) {
    return s.applyPacket(f.data(), f.size(), map, objects);
}

// One 28-byte castle NPC record.
Bytes& npcRecord(Bytes& b, uint32_t number, uint32_t index, uint32_t hp) {
    // The maximum is written before the current hit points and is twice as large, so reading the
    // two in the wrong order shows up in the checks. The same body is returned to allow chaining.
    return b.u32(number).u32(index).u32(5).u32(6).u32(hp * 2).u32(hp).u32(0x11);
}

TEST(SiegeState, NpcListReadsOnlyWholeRecordsAndKeepsMissingOnes) {
    State s;
    FakeObjects objects;
    Bytes body = Bytes().u8(0xB3).u8(1).zeros(3).u32(3);
    npcRecord(body, 277, 1, 100);
    npcRecord(body, 283, 2, 200);
    // Only 18 of the 28 bytes are there. The count still says three, so the reader must also check
    // the length that is left.
    body.u32(277).u32(3).zeros(10);  // the third record is cut short
    ASSERT_TRUE(apply(s, c2Frame(body), objects));
    // The number picks the map, 277 for gates and 283 for statues, and the index is the key inside
    // it.
    ASSERT_EQ(s.gates.size(), 1u);
    ASSERT_EQ(s.statues.size(), 1u);
    EXPECT_EQ(s.gates.at(1), (siege::NpcRecord{277, 1, 5, 6, 200, 100, 0x11}));
    EXPECT_EQ(s.statues.at(2).hp, 200);

    // A later list with one gate and an unknown number adds, never removes.
    Bytes second = Bytes().u8(0xB3).u8(1).zeros(3).u32(2);
    npcRecord(second, 277, 4, 50);
    npcRecord(second, 999, 5, 50);
    ASSERT_TRUE(apply(s, c2Frame(second), objects));
    // Gate 1 is not in the second list and stays, gate 4 is added, and number 999 goes into
    // neither map.
    EXPECT_EQ(s.gates.size(), 2u);
    EXPECT_EQ(s.statues.size(), 1u);

    // Failures speak.
    apply(s, c2Frame(Bytes().u8(0xB3).u8(0)), objects);
    apply(s, c2Frame(Bytes().u8(0xB3).u8(2)), objects);
    ASSERT_EQ(s.texts.size(), 2u);
    EXPECT_EQ(s.texts[0].textId, 860u);
    EXPECT_EQ(s.texts[1].textId, 1386u);
}

// The list reads as many records as its count says or the frame holds,
// whichever is fewer: records past the count are not NPCs.
TEST(SiegeState, NpcListStopsAtItsCountOrAtTheFramesEnd) {
    struct Case {
        uint32_t count;
        uint32_t records;
        size_t stored;
    };
    // Stored is the smaller of count and records: a count of 2 with 3 records keeps 2, and a count
    // of 3 with 2 records keeps 2 as well.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{2, 2, 2}, Case{2, 3, 2}, Case{3, 2, 2}}) {
        State s;
        FakeObjects objects;
        Bytes body = Bytes().u8(0xB3).u8(1).zeros(3).u32(c.count);
        for (uint32_t i = 0; i < c.records; ++i) npcRecord(body, 277, i + 1, 10);
        ASSERT_TRUE(apply(s, c2Frame(body), objects));
        EXPECT_EQ(s.gates.size(), c.stored) << "count " << c.count << ", records " << c.records;
    }
}

TEST(SiegeState, RegistrationListsComeOutSortedByMarksWithTiesInArrivalOrder) {
    // The sizes lie on both sides of 32 because library sorts often handle short ranges by
    // insertion, which keeps ties in order by itself. A sort that is not stable may show its fault
    // only in the longer lists.
    for (const int rows : {33, 40, 32, 5}) {
        SCOPED_TRACE(rows);
        State s;
        FakeObjects objects;
        // This row must be gone afterwards. Unlike the NPC list, a registration list replaces what
        // was stored.
        s.registeredGuilds.push_back({"velha", 1, {}});  // emptied by a new list
        Bytes body = Bytes().u8(0xB4).u8(1).zeros(3).u32(static_cast<uint32_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const std::string name = "g" + std::to_string(i);
            // The marks are big-endian, unlike the count before them. The formula gives 0, 2, 4,
            // 1, 3 and then repeats, so the rows arrive unsorted and, past five, with ties.
            body.fixed(name, 8).u32be(static_cast<uint32_t>((i * 7) % 5)).u8(i).u8(0xAB);
        }
        ASSERT_TRUE(apply(s, c2Frame(body), objects));
        ASSERT_EQ(s.registeredGuilds.size(), static_cast<size_t>(rows));
        // Expected: the rows of mark count 0, then 1, ... each group in the
        // order the rows arrived.
        std::vector<std::string> want;
        // This builds the expected order without any sort. Five rows with marks 0, 2, 4, 1, 3 give
        // g0, g3, g1, g4, g2.
        for (uint32_t marks = 0; marks < 5; ++marks) {
            for (int i = 0; i < rows; ++i) {
                if (static_cast<uint32_t>((i * 7) % 5) == marks) want.push_back("g" + std::to_string(i));
            }
        }
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(s.registeredGuilds[i].name, want[i]) << i;
        // Row g0 has the lowest mark count and arrived first, so it leads in every size. Its
        // second trailing byte must have moved with it.
        EXPECT_EQ(s.registeredGuilds[0].bytes[1], 0xAB);
    }
}

TEST(SiegeState, FinalListAndItsFailures) {
    State s;
    FakeObjects objects;
    Bytes body = Bytes().u8(0xB5).u8(1).zeros(3).u32(9);
    // A record is two bytes and an eight-byte name. The count claims nine, but only two whole
    // records fit before the frame ends.
    body.u8(1).u8(2).fixed("Alfa", 8).u8(3).u8(4).fixed("Beta", 8).u8(5);  // a partial third record
    ASSERT_TRUE(apply(s, c2Frame(body), objects));
    ASSERT_EQ(s.finalGuilds.size(), 2u);
    EXPECT_EQ(s.finalGuilds[1], (siege::FinalGuild{{3, 4}, "Beta"}));
    // Each failure adds one text and leaves the two guilds already stored alone.
    for (uint8_t result : {0, 2, 3}) apply(s, c2Frame(Bytes().u8(0xB5).u8(result)), objects);
    ASSERT_EQ(s.texts.size(), 3u);
    EXPECT_EQ(s.texts[0].textId, 860u);
    EXPECT_EQ(s.texts[2].textId, 1609u);
}

TEST(SiegeState, OnlySiegeCodesAreTakenAndShortFramesChangeNothing) {
    State s;
    FakeObjects objects;
    // Refused in turn are a code outside the siege set, a C3 header, a frame too short to hold a
    // code, and 0xBA, which lies between two siege codes but is not one.
    EXPECT_FALSE(apply(s, {0xC1, 0x04, 0xB1, 0x00}, objects));
    EXPECT_FALSE(apply(s, {0xC3, 0x04, 0xB2, 0x00}, objects));
    EXPECT_FALSE(apply(s, {0xC1, 0x03}, objects));
    EXPECT_FALSE(apply(s, {0xC1, 0x03, 0xBA}, objects));
    // A siege code with nothing after it is still taken, so no other handler gets it, but it must
    // not be read past its end.
    for (uint8_t code : {0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBB}) {
        EXPECT_TRUE(apply(s, {0xC1, 0x03, code}, objects)) << int(code);
    }
    // Comparing with a fresh state also catches a stray text, counter or request, not just a
    // changed list.
    EXPECT_TRUE(s == State());
}

TEST(SiegeState, CastleCommandTable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        std::function<void(const State&)> check;
    };
    // Each frame runs against a state of its own, so counters read 1 and the first text or message
    // is the one this frame caused.
    const Case cases[] = {
        {"standing", c1Frame(Bytes().u8(0xB2).u8(0x00).u8(1).u8(0xFE).u16be(2031).u8(4).u8(5).u8(6).u8(7)
                                 .zeros(12).fixed("Dono", 8).fixed("Mestre", 10).u32be(0x01020304)),
         [](const State& s) {
             // The byte 0xFE is read as signed, which gives -2.
             EXPECT_EQ(s.castleState, -2);
             // The year is a big-endian word, followed by one byte each for the other four parts.
             // The 12 zero bytes after them separate this date from the owner's name.
             EXPECT_EQ(s.dateA, (siege::DateTime{2031, 4, 5, 6, 7}));
             EXPECT_EQ(s.stateOwnerGuild, "Dono");
             EXPECT_EQ(s.ownerMaster, "Mestre");
             EXPECT_EQ(s.remaining, 0x01020304u);
             EXPECT_EQ(s.stateCounter, 1);
         }},
        {"standing refused", c1Frame(Bytes().u8(0xB2).u8(0x00).u8(4)),
         [](const State& s) { EXPECT_EQ(s.texts.at(0).textId, 1502u); }},
        {"registered", c1Frame(Bytes().u8(0xB2).u8(0x01).u8(1)),
         [](const State& s) {
             EXPECT_EQ(s.registered, 1);
             EXPECT_EQ(s.texts.at(0).textId, 1504u);
         }},
        {"registration refused", c1Frame(Bytes().u8(0xB2).u8(0x01).u8(8)),
         [](const State& s) { EXPECT_EQ(s.texts.at(0).textId, 1511u); }},
        {"given up", c1Frame(Bytes().u8(0xB2).u8(0x02).u8(1)),
         [](const State& s) {
             // Giving up also queues two requests to the server, the second being for the
             // registration list, which this frame has made out of date. The state only stores
             // them here and does not send them itself.
             EXPECT_EQ(s.requests, (std::vector<std::vector<uint8_t>>{{0xC1, 0x04, 0xB2, 0x03}, {0xC1, 0x03, 0xB4}}));
             EXPECT_EQ(s.texts.at(0).textId, 1513u);
         }},
        {"gate bought", c1Frame(Bytes().u8(0xB2).u8(0x05).u8(1).zeros(3).u32(277).u32(9)),
         [](const State& s) {
             // The frame brings just a number and an index, so the rest of the new record is
             // filled with fixed starting values, with the current hit points equal to the
             // maximum.
             EXPECT_EQ(s.gates.at(9), (siege::NpcRecord{277, 9, 0, 0, 500000, 500000, 0x00010000}));
         }},
        {"statue repaired, created when missing", c1Frame(Bytes().u8(0xB2).u8(0x06).u8(1).zeros(3).u32(283).u32(4)
                                                                 .u32(70).u32(90)),
         [](const State& s) {
             // No statue was known before, so the repair has to create the record under index 4.
             // The frame carries the current hit points first and then the maximum, the reverse of
             // the NPC list.
             EXPECT_EQ(s.statues.at(4).number, 283u);
             EXPECT_EQ(s.statues.at(4).hp, 70);
             EXPECT_EQ(s.statues.at(4).maximumHp, 90);
         }},
        {"gate upgraded", c1Frame(Bytes().u8(0xB2).u8(0x07).u8(1).zeros(3).u32(277).u32(2).u32(3).u32(800)),
         [](const State& s) {
             // Upgrade type 3 raises the maximum and fills the current hit points to it. Type 1,
             // used in a later test, changes the defense.
             EXPECT_EQ(s.gates.at(2).maximumHp, 800);
             EXPECT_EQ(s.gates.at(2).hp, 800);
         }},
        {"upgrade refused", c1Frame(Bytes().u8(0xB2).u8(0x07).u8(5)),
         [](const State& s) { EXPECT_EQ(s.texts.at(0).textId, 1522u); }},
        {"taxes and money", c1Frame(Bytes().u8(0xB2).u8(0x08).u8(1).u8(3).u8(4).u32be(0).u32be(123456)),
         [](const State& s) {
             // The two rates take one byte each, and the money fills the last eight bytes in
             // big-endian order.
             EXPECT_EQ(s.taxRate1, 3u);
             EXPECT_EQ(s.taxRate2, 4u);
             EXPECT_EQ(s.castleMoney, 123456u);
         }},
        {"entry fee set", c1Frame(Bytes().u8(0xB2).u8(0x09).u8(1).u8(3).u32be(70000)),
         [](const State& s) {
             // The kind byte 3 selects the entry fee, and both stored copies must agree after the
             // server's answer.
             EXPECT_EQ(s.entryFee, 70000u);
             EXPECT_EQ(s.entryFeeCopy, 70000u);
         }},
        {"lever", c1Frame(Bytes().u8(0xB2).u8(0x11).u8(1).u16be(0x0123)),
         [](const State& s) {
             EXPECT_EQ(s.leverPending, 1);
             EXPECT_EQ(s.leverGate, 0x0123u);
         }},
        {"crown", c1Frame(Bytes().u8(0xB2).u8(0x16).u8(0)),
         [](const State& s) {
             // The zero in the frame sets the flag to 1. The same frame also asks for the open
             // window to close and queues a message box.
             EXPECT_EQ(s.crownFlag, 1);
             EXPECT_EQ(s.closeRequests, 1);
             EXPECT_EQ(s.messages.at(0), (siege::MessageBox{3000, 1493, -1, "", "", 1}));
         }},
        {"owner", c1Frame(Bytes().u8(0xB2).u8(0x18).u8(1).fixed("Lobos", 8)),
         [](const State& s) {
             EXPECT_EQ(s.ownerGuild, "Lobos");
             EXPECT_EQ(s.ownerKnown, 1);
             EXPECT_EQ(s.notices.at(0), (siege::Notice{1497, "Lobos"}));
         }},
        {"side", c1Frame(Bytes().u8(0xB2).u8(0x19).u8(2)),
         [](const State& s) { EXPECT_EQ(s.sideFlags, 0x80000u); }},
        {"zone refused", c1Frame(Bytes().u8(0xB2).u8(0x1F).u8(2)),
         [](const State& s) {
             // A refusal also closes the window, then explains itself in a message box instead of
             // a text line.
             EXPECT_EQ(s.closeRequests, 1);
             EXPECT_EQ(s.messages.at(0), (siege::MessageBox{0, 1386, -1, "", "", 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State s;
        FakeObjects objects;
        ASSERT_TRUE(apply(s, c.frame, objects));
        c.check(s);
    }
}

TEST(SiegeState, AGateClosedAtItsTileBlocksTheRowBelowAndOpeningFreesIt) {
    AttributeChange change;
    EXPECT_TRUE(siege::gateBlockRect(93, 114, true, change));
    // The blocked strip starts one tile left of the gate and one row below it, four tiles wide and
    // one high: 93, 114 gives 92, 115. The last two values are the attribute and whether it is set
    // or cleared.
    EXPECT_EQ(change, (AttributeChange{92, 115, 4, 1, 4, 1}));
    // Only known gate tiles match, so being one tile off is enough to get no strip.
    EXPECT_FALSE(siege::gateBlockRect(94, 114, true, change));

    State s;
    FakeObjects objects;
    objects.entries[0x120] = {277, 93, 114, "Portao"};
    // 0x13 closed, then opened.
    ASSERT_TRUE(apply(s, c1Frame(Bytes().u8(0xB2).u8(0x13).u8(0).u16be(0x120)), objects));
    ASSERT_TRUE(apply(s, c1Frame(Bytes().u8(0xB2).u8(0x13).u8(1).u16be(0x120)), objects));
    ASSERT_EQ(s.attributeChanges.size(), 2u);
    // Both changes cover the same strip with the same attribute. Only the last value differs, 1 to
    // block and 0 to free, so opening undoes exactly what closing did.
    EXPECT_EQ(s.attributeChanges[0], (AttributeChange{92, 115, 4, 1, 4, 1}));
    EXPECT_EQ(s.attributeChanges[1], (AttributeChange{92, 115, 4, 1, 4, 0}));
    EXPECT_EQ(s.gateChanges, (std::vector<siege::GateChange>{{0x120, 0}, {0x120, 1}}));
    // The state map keeps just the latest value for each gate, while the change list above it
    // keeps both steps in order.
    EXPECT_EQ(s.gateStates.at(0x120), 1);
    EXPECT_EQ(s.gateSounds, 2);
    EXPECT_EQ(s.lastOpenedGate, 0x120u);

    // 0x12 wants a gate (277); 0x13 takes any object in view, the hero too.
    State t;
    objects.entries[0x0010] = {0, 10, 10, "Heroi"};
    objects.entries[0x0200] = {5, 20, 20, "Lobo"};
    apply(t, c1Frame(Bytes().u8(0xB2).u8(0x12).u8(1).u8(1).u16be(0x0200)), objects);
    apply(t, c1Frame(Bytes().u8(0xB2).u8(0x13).u8(0).u16be(0x0300)), objects);  // out of view
    // Neither frame may leave a state behind: the first names an object of kind 5, the second an
    // id without an entry.
    EXPECT_TRUE(t.gateStates.empty());
    apply(t, c1Frame(Bytes().u8(0xB2).u8(0x13).u8(0).u16be(0x0010)), objects);
    EXPECT_EQ(t.gateStates.at(0x0010), 0);
    // The state is recorded for any object in view, but the terrain changes only where the object
    // stands on a gate tile.
    EXPECT_TRUE(t.attributeChanges.empty());  // not on a gate tile
}

TEST(SiegeState, RoleFollowsMapAndRankAndResetsTheMapPanel) {
    State s;
    // The rank 0x80 is a guild master. The role is worked out from this rank, the map and the two
    // names passed in, alliance first and then the own guild.
    s.ownGuildStatus = 0x80;
    s.panel.x = 10;
    s.setOwnGuild(30, "", "Lobos");
    EXPECT_EQ(s.role, 2);
    // A change of role gives back a default panel, so the x of 10 set above must be lost.
    EXPECT_EQ(s.panel, siege::MapPanel{});
    s.panel.x = 10;
    s.setOwnGuild(30, "Lobos", "Lobos");  // the same role keeps the panel
    EXPECT_EQ(s.panel.x, 10);
    s.setOwnGuild(30, "Alianca", "Lobos");  // a master inside another's alliance
    EXPECT_EQ(s.role, 1);
    // The default x is 489, which shows that the panel was reset again when the role went from 2
    // to 1.
    EXPECT_EQ(s.panel.x, 489);
    s.ownGuildStatus = 0x11;  // an unknown rank changes nothing
    s.setOwnGuild(30, "", "");
    EXPECT_EQ(s.role, 1);
    s.ownGuildStatus = 0xFF;
    s.setOwnGuild(30, "", "");
    // The rank 0xFF means no guild, and on the castle map that is role 0. Away from it the role is
    // -1, whatever the rank.
    EXPECT_EQ(s.role, 0);
    s.setOwnGuild(2, "", "");
    EXPECT_EQ(s.role, -1);
}

TEST(SiegeState, MemberPositionsAndObjectMarkersOnlyForTheCommander) {
    FakeObjects objects;
    // The count says three pairs but only five bytes follow, so the last x has no y and must not
    // become a marker.
    const auto members = c2Frame(Bytes().u8(0xB6).u32(3).u8(1).u8(2).u8(3).u8(4).u8(5));  // the third pair is cut
    // Here the count 2 is followed by triples of kind, x and y.
    const auto objectsFrame = c1Frame(Bytes().u8(0xBB).u8(0).u8(2).u8(7).u8(8).u8(9).u8(1).u8(2).u8(3));
    State member;
    member.role = 1;
    apply(member, members, objects);
    apply(member, objectsFrame, objects);
    EXPECT_TRUE(member.markers.empty());

    State commander;
    commander.role = 2;
    // This starts at 0 so the check below shows that a list with members in it leaves it at 0.
    commander.panel.markersChanged = 0;
    commander.markers.push_back({9, 9, 9});
    apply(commander, members, objects);
    // Member positions replace the whole list, so the old 9, 9, 9 is gone. They are stored as kind
    // 0, which no object marker has here, since those start from the server's kind plus one.
    EXPECT_EQ(commander.markers, (std::vector<siege::MapMarker>{{0, 1, 2}, {0, 3, 4}}));
    EXPECT_EQ(commander.panel.markersChanged, 0);
    // Object markers add to the list with the server's kind + 1.
    apply(commander, objectsFrame, objects);
    ASSERT_EQ(commander.markers.size(), 4u);
    EXPECT_EQ(commander.markers[2], (siege::MapMarker{8, 8, 9}));
    EXPECT_EQ(commander.markers[3], (siege::MapMarker{2, 2, 3}));
    apply(commander, c1Frame(Bytes().u8(0xBB).u8(0).u8(2).u8(7).u8(8).u8(9).u8(1).u8(2)), objects);
    EXPECT_EQ(commander.markers.size(), 5u);  // the second triple is cut
    apply(commander, c1Frame(Bytes().u8(0xBB).u8(0).u8(0).u8(7).u8(8).u8(9)), objects);
    EXPECT_EQ(commander.markers.size(), 5u);  // a count of 0 reads nothing
    apply(commander, c2Frame(Bytes().u8(0xB6).u32(0)), objects);
    EXPECT_TRUE(commander.markers.empty());
    // An empty member list clears the object markers too and sets this to 1, the value at which
    // the map stops drawing markers.
    EXPECT_EQ(commander.panel.markersChanged, 1);
}

TEST(SiegeState, ServerFramesCannotGrowTheCastleRecordsOrTheMarkersWithoutEnd) {
    FakeObjects objects;
    State s;
    // 200 gates in one list: 128 ids are kept, a kept one still updates.
    Bytes list = Bytes().u8(0xB3).u8(1).zeros(3).u32(200);
    // The indices run from 0 to 199, so the ids kept are 0 to 127.
    for (uint32_t i = 0; i < 200; ++i) npcRecord(list, 277, i, 10);
    ASSERT_TRUE(apply(s, c2Frame(list), objects));
    EXPECT_EQ(s.gates.size(), 128u);
    const auto upgrade = [&](uint32_t index, uint32_t value) {
        apply(s, c1Frame(Bytes().u8(0xB2).u8(0x07).u8(1).zeros(3).u32(277).u32(index).u32(1).u32(value)), objects);
    };
    upgrade(5, 77);
    // An upgrade for a missing gate could create its record, as the repair does for a statue. With
    // 128 stored it must not, while gate 5, being stored already, still takes its new value.
    upgrade(190, 77);
    EXPECT_EQ(s.gates.at(5).defense, 77);
    EXPECT_EQ(s.gates.count(190), 0u);
    EXPECT_EQ(s.gates.size(), 128u);

    // Gate states of 200 objects in view: 128 kept, every change still told.
    for (uint32_t id = 1; id <= 200; ++id) {
        // The tile 10, 10 is not a gate tile, so these frames exercise the gate states and not the
        // terrain changes.
        objects.entries[id] = {277, 10, 10, "Portao"};
        apply(s, c1Frame(Bytes().u8(0xB2).u8(0x13).u8(1).u16be(static_cast<uint16_t>(id))), objects);
    }
    EXPECT_EQ(s.gateStates.size(), 128u);
    EXPECT_EQ(s.gateChanges.size(), 200u);

    // Object markers past 1024: the oldest go, the newest stay in order.
    State commander;
    commander.role = 2;
    // Eighty triples make 240 bytes, which with five bytes ahead of them still fit the one-byte
    // length of a C1 frame. Thirteen frames give 1040 markers, 16 more than the limit.
    for (int frame = 0; frame < 13; ++frame) {  // 80 markers to a frame
        Bytes b = Bytes().u8(0xBB).u8(0).u8(80);
        for (int i = 0; i < 80; ++i) b.u8(1).u8(static_cast<uint8_t>(frame)).u8(static_cast<uint8_t>(i));
        apply(commander, c1Frame(b), objects);
    }
    ASSERT_EQ(commander.markers.size(), 1024u);
    EXPECT_EQ(commander.markers.back(), (siege::MapMarker{2, 12, 79}));
    // The 16 oldest are dropped, markers 0 to 15 of frame 0, so the list now begins with its
    // marker 16.
    EXPECT_EQ(commander.markers.front(), (siege::MapMarker{2, 0, 16}));
}

TEST(SiegeState, WeaponSelectionShotsSkillAndMarks) {
    State s;
    FakeObjects objects;
    objects.entries[0x0042] = {221, 1, 1, "Catapulta"};
    // Selecting a weapon sends the result, the kind and then the object's id, high byte first.
    apply(s, c1Frame(Bytes().u8(0xB7).u8(0).u8(1).u8(2).u16be(0x0042)), objects);
    EXPECT_EQ(s.weaponId, 0x42u);
    EXPECT_EQ(s.weaponKind, 2u);
    EXPECT_EQ(s.weaponCounter, 1);
    apply(s, c1Frame(Bytes().u8(0xB7).u8(1).u8(1).u16be(0x0042).u8(2).u8(50).u8(60)), objects);
    apply(s, c1Frame(Bytes().u8(0xB7).u8(2).u8(2).u8(70).u8(80)), objects);
    apply(s, c1Frame(Bytes().u8(0xB7).u8(1).u8(0)), objects);
    // Only two of the three frames add a shot. The failed one leaves just a text.
    ASSERT_EQ(s.shots.size(), 2u);
    siege::Shot own;
    own.effect = 297;
    own.flag = 1;
    own.hasSource = 1;
    own.sourceId = 0x42;
    own.sourceZ = 500.0f;
    // Target tiles are scaled by 100 to world units, so tile 50, 60 becomes 5000, 6000.
    own.targetX = 5000.0f;
    own.targetY = 6000.0f;
    own.targetZ = 100.0f;
    // The two arguments are the weapon's id split into its low and high byte.
    own.argument1 = 0x42;
    own.argument2 = 0x00;
    EXPECT_EQ(s.shots[0], own);
    EXPECT_EQ(s.shots[1].effect, 297);
    // This frame names no object, so the shot starts from a given point instead of from a source
    // id.
    EXPECT_EQ(s.shots[1].sourceX, 9400.0f);
    EXPECT_EQ(s.shots[1].sourceY, 19000.0f);
    EXPECT_EQ(s.shots[1].impact, 1);
    EXPECT_EQ(s.texts.at(0).text, "Falha no disparo da arma de cerco.");

    // The siege skill's end gives the remembered selection back.
    s.savedSkill = 4;
    apply(s, c1Frame(Bytes().u8(0xB8).u8(1).u8(3)), objects);
    EXPECT_EQ(s.skillLevel, 3);
    apply(s, c1Frame(Bytes().u8(0xB8).u8(1).u8(0)), objects);
    EXPECT_EQ(s.restoreSkill, 4);
    EXPECT_EQ(s.skillLevel, 0);
    EXPECT_EQ(s.savedSkill, 255);

    // Object marks and the owner's mark.
    apply(s, c1Frame(Bytes().u8(0xB9).u8(1).u16be(0x0042).u8(7)), objects);
    EXPECT_EQ(objects.marks.at(0x42), 7);
    // The mark is 32 bytes with two pixels in each, the high half first, so 0x4C gives pixel
    // values 4 and 12 and the zeros fill the other 62.
    Bytes mark = Bytes().u8(0xB9).u8(2).u8(0x4C);
    mark.zeros(31);
    apply(s, c1Frame(mark), objects);
    EXPECT_EQ(s.ownerMark[0], 4);
    EXPECT_EQ(s.ownerMark[1], 12);
    EXPECT_EQ(s.markCounter, 1);
    // Pixels are stored row by row, so index 64 is the start of row 1. In each value alpha is the
    // top byte, then blue, green and red: 0xFF003335 is green 0x33 and red 0x35.
    const std::vector<uint32_t> picture = siege::ownerMarkImage(s.ownerMark, 64, 64, false);
    EXPECT_EQ(picture[0], 0xFF003232u);       // row 0: red 50, green 50
    EXPECT_EQ(picture[64], 0xFF003335u);      // row 1: red 53, green 51
    EXPECT_EQ(picture[16 * 64 + 24], 0x80000000u);  // an empty mark pixel, not clear
}

TEST(SiegeState, EntryFeeInformationAndTheCastleMapsTerrainCounter) {
    State s;
    FakeObjects objects;
    // After the mode, the open flag and two zero bytes come the fee, its maximum and its step,
    // little-endian here, while the fee answer above is big-endian.
    apply(s, c1Frame(Bytes().u8(0xB9).u8(3).u8(1).u8(1).zeros(2).u32(5000).u32(90000).u32(1000)), objects);
    EXPECT_EQ(s.feeMode, 1u);
    EXPECT_EQ(s.zoneOpen, 1);
    EXPECT_EQ(s.entryFee, 5000u);
    EXPECT_EQ(s.maximumFee, 90000u);
    EXPECT_EQ(s.feeStep, 1000u);
    EXPECT_EQ(s.feeInfoPending, 1);
    apply(s, c1Frame(Bytes().u8(0xB9).u8(5).u8(0)), objects);
    EXPECT_EQ(s.closeRequests, 1);

    // The running flag changes on any map, but the terrain counter moves only on map 30. The same
    // command is therefore sent once from map 2 and once from the castle.
    apply(s, c1Frame(Bytes().u8(0xB2).u8(0x17).u8(1)), objects, 2);
    EXPECT_EQ(s.running, 1);
    EXPECT_EQ(s.terrainCounter, 0);  // not on the castle map
    apply(s, c1Frame(Bytes().u8(0xB2).u8(0x17).u8(0)), objects, 30);
    // The old value is kept before the new one is written, so the change from running to stopped
    // can still be seen.
    EXPECT_EQ(s.previouslyRunning, 1);
    EXPECT_EQ(s.running, 0);
    EXPECT_EQ(s.terrainCounter, 1);
    EXPECT_EQ(s.startWordB, 400u);
}

TEST(SiegeState, LordListsAreAskedOnceAStateLife) {
    State s;
    // Three requests are returned on the first call: both 0xB3 lists and the 0xB2 query with 0x08.
    // The state remembers that it asked, so a second call returns none.
    EXPECT_EQ(s.requestLordLists(), (std::vector<std::vector<uint8_t>>{
                                         {0xC1, 0x04, 0xB3, 0x01}, {0xC1, 0x04, 0xB3, 0x02}, {0xC1, 0x04, 0xB2, 0x08}}));
    EXPECT_TRUE(s.requestLordLists().empty());
}

TEST(SiegeWorld, FramesReachTheStateThroughTheViewportAndTheRoleFollowsTheGuild) {
    WorldState w;
    siege::installWorldHooks(w);
    w.heroId = 0x8010;  // the wire's top bit is not part of the id
    w.heroName = "Heroi";
    w.map = 30;
    w.x = 93;
    w.y = 114;
    ViewportObject gate;
    gate.id = 0x0120;
    gate.cls = 277;
    gate.name = "Portao";
    gate.x = 67;
    // The tile 67, 114 is another gate tile, so closing this gate should block from 66, 115.
    gate.y = 114;
    w.viewport[gate.id] = gate;

    // The crown box names the objects of both ids.
    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x14).u16be(0x0120).u16be(0x0010).u8(2))));
    // This is a reference into the world's own state, so the checks further down see what later
    // frames change.
    const State& s = siege::of(w);
    ASSERT_EQ(s.messages.size(), 1u);
    // The hero is not in the viewport map, so its name must come from the world's hero fields,
    // matched after the top bit is removed. The frame names the gate first, but the box puts the
    // hero first.
    EXPECT_EQ(s.messages[0], (siege::MessageBox{3000, 1486, 1488, "Heroi", "Portao", 1}));
    // The id again carries the top bit and must still find object 0x0120 in the viewport.
    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB2).u8(0x12).u8(1).u8(0).u16be(0x8120))));
    EXPECT_EQ(s.attributeChanges.at(0), (AttributeChange{66, 115, 4, 1, 4, 1}));
    ASSERT_TRUE(w.apply(c1Frame(Bytes().u8(0xB9).u8(1).u16be(0x0120).u8(9))));
    EXPECT_EQ(w.viewport.at(0x0120).siegeMark, 9);

    // After every frame the role follows the hero's guild.
    w.guilds[5].name = "Lobos";
    w.heroGuild.guildIndex = 5;
    w.heroGuild.status = 0x80;
    // This frame serves only to trigger the update: changing the guild fields does nothing to the
    // role until a frame has been applied.
    w.apply(c1Frame(Bytes().u8(0xB2).u8(0x19).u8(0)));
    EXPECT_EQ(s.role, 2);
    w.guilds[5].allianceName = "Outra";
    w.apply(c1Frame(Bytes().u8(0xB2).u8(0x19).u8(0)));
    // The alliance bears another guild's name, so the master is now a plain member on the siege
    // map.
    EXPECT_EQ(s.role, 1);
}

}  // namespace
}  // namespace ovira
