// The party list: member list and health frames built by hand, matching the
// actors in view, party skill picking, the kick rule and the window geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/social.h"

namespace ovira {
namespace {

using client::PartyList;
using client::PartyViewEntry;

// One 24-byte member record: name (10), number, map, x, y, 2 unread bytes,
// life and max life little-endian.
void addMemberRecord(std::vector<uint8_t>& out, const std::string& name, uint8_t number, uint8_t map, uint32_t life,
                     uint32_t maxLife) {
    std::vector<uint8_t> r(24, 0);
    for (size_t i = 0; i < name.size() && i < 10; ++i) r[i] = static_cast<uint8_t>(name[i]);
    r[10] = number;
    r[11] = map;
    r[12] = 120;
    r[13] = 130;
    r[14] = 0xEE;
    r[15] = 0xEE;
    for (int b = 0; b < 4; ++b) {
        r[16 + b] = static_cast<uint8_t>(life >> (8 * b));
        r[20 + b] = static_cast<uint8_t>(maxLife >> (8 * b));
    }
    out.insert(out.end(), r.begin(), r.end());
}

std::vector<uint8_t> memberList(uint8_t announced, const std::vector<std::string>& names) {
    std::vector<uint8_t> out = {0x01, announced};
    uint8_t number = 0;
    for (const std::string& name : names) {
        addMemberRecord(out, name, number, 3, 1000u + number, 70000);
        ++number;
    }
    return out;
}

TEST(PartyList, ReadsTheMemberRecords) {
    PartyList party;
    // Hand-built: "Borin" as member 2 on map 7 at (12, 34), life 0x0102, max 0x010203.
    const std::vector<uint8_t> frame = {0x00, 0x01, 'B', 'o', 'r', 'i', 'n', 0, 'x', 'x', 'x', 'x', 0x02, 0x07,
                                        0x0C, 0x22, 0xFF, 0xFF, 0x02, 0x01, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00};
    party.readList(frame.data(), frame.size());
    ASSERT_EQ(party.count, 1);
    const client::PartyMember& m = party.members[0];
    EXPECT_EQ(m.name, "Borin");
    EXPECT_EQ(m.number, 2);
    EXPECT_EQ(m.map, 7);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.y, 34);
    EXPECT_EQ(m.life, 0x0102);
    EXPECT_EQ(m.maxLife, 0x010203);

    // A ten-byte name has no zero after it.
    const std::vector<uint8_t> full = memberList(1, {"Abcdefghij"});
    party.readList(full.data(), full.size());
    EXPECT_EQ(party.members[0].name, "Abcdefghij");
}

TEST(PartyList, KeepsOnlyTheMembersTheFrameHolds) {
    PartyList party;
    const std::vector<uint8_t> frame = memberList(5, {"Ana", "Beto", "Caio"});
    party.readList(frame.data(), frame.size());
    EXPECT_EQ(party.count, 3);
    EXPECT_EQ(party.members.size(), 3u);
    EXPECT_EQ(party.members[2].name, "Caio");

    // A shorter list lowers count but the vector never shrinks; a one-byte
    // frame means no party.
    const std::vector<uint8_t> two = memberList(2, {"Ana", "Beto"});
    party.readList(two.data(), two.size());
    EXPECT_EQ(party.count, 2);
    EXPECT_EQ(party.members.size(), 3u);
    const uint8_t tiny[] = {0x00};
    party.readList(tiny, 1);
    EXPECT_EQ(party.count, 0);
    EXPECT_EQ(party.members.size(), 3u);
}

TEST(PartyList, HealthLevelsGrowTheVectorAndClampAtTen) {
    PartyList party;
    const std::vector<uint8_t> list = memberList(3, {"Ana", "Beto", "Caio"});
    party.readList(list.data(), list.size());
    // Three entries announced: index 0 level 4, index 1 level 15, index 7 level 9.
    const uint8_t life[] = {3, 0x04, 0x1F, 0x79};
    party.readLife(life, sizeof life);
    EXPECT_EQ(party.members[0].lifeLevel, 4);
    EXPECT_EQ(party.members[1].lifeLevel, 10);
    ASSERT_EQ(party.members.size(), 8u);
    EXPECT_EQ(party.members[7].lifeLevel, 9);
    EXPECT_EQ(party.count, 3);

    // The count byte limits the entries read, and so does the frame length.
    const uint8_t fewer[] = {1, 0x02, 0x12};
    party.readLife(fewer, sizeof fewer);
    EXPECT_EQ(party.members[0].lifeLevel, 2);
    EXPECT_EQ(party.members[1].lifeLevel, 10);
    const uint8_t cut[] = {4, 0x25};
    party.readLife(cut, sizeof cut);
    EXPECT_EQ(party.members[2].lifeLevel, 5);
    party.readLife(cut, 0);
}

PartyList fourMembers() {
    PartyList party;
    const std::vector<uint8_t> list = memberList(4, {"Ana", "Beto", "Caio", "Duda"});
    party.readList(list.data(), list.size());
    return party;
}

TEST(PartyList, MatchesMembersToTheActorsInView) {
    PartyList party = fourMembers();
    party.members[3].viewValue = 99;
    party.matchView({{40, "Caio", 7}, {41, "Ana", 8}, {42, "Zeca", 9}}, "Beto");
    EXPECT_EQ(party.members[0].viewId, 41);
    EXPECT_EQ(party.members[0].viewValue, 8);
    EXPECT_EQ(party.members[1].viewId, -3);
    EXPECT_EQ(party.members[2].viewId, 40);
    EXPECT_EQ(party.members[2].viewValue, 7);
    EXPECT_EQ(party.members[3].viewId, -1);
    EXPECT_EQ(party.members[3].viewValue, 0);
}

TEST(PartyList, PartySkillPicksOnlyMembersInView) {
    PartyList party = fourMembers();
    // Rows from y 5, 19 high, where the column draws them: Ana (in view)
    // 5..24, Beto (the hero) 24..43 and Caio (out of view) 43..62, both
    // unpickable, Duda (in view) 62..81.
    party.matchView({{50, "Ana", 0}, {53, "Duda", 0}}, "Beto");
    const int32_t right = 600;
    EXPECT_EQ(party.memberAt(590, 10, right, 0, 26, false), 50);
    EXPECT_EQ(party.memberAt(590, 30, right, 0, 26, false), -1);
    EXPECT_EQ(party.memberAt(590, 50, right, 0, 26, false), -1);
    EXPECT_EQ(party.memberAt(590, 61, right, 2, 15, false), -1);
    EXPECT_EQ(party.memberAt(590, 63, right, 2, 15, false), 53);
    EXPECT_EQ(party.memberAt(590, 81, right, 2, 15, false), 53);
    EXPECT_EQ(party.memberAt(590, 82, right, 2, 15, false), -1);
    // Row 5..24 and 24..43 share y 24: the later row would win, but the
    // hero's row is not pickable, so Ana keeps it.
    EXPECT_EQ(party.memberAt(590, 24, right, 0, 26, false), 50);
    EXPECT_EQ(party.memberAt(right - 53, 10, right, 0, 26, false), 50);
    EXPECT_EQ(party.memberAt(right - 54, 10, right, 0, 26, false), -1);
    // The wrong class, a skill without a party target, or busy: nothing.
    EXPECT_EQ(party.memberAt(590, 10, right, 1, 26, false), -1);
    EXPECT_EQ(party.memberAt(590, 10, right, 0, 17, false), -1);
    EXPECT_EQ(party.memberAt(590, 10, right, 0, 26, true), -1);
}

TEST(PartyList, LeaderKicksAnyoneOthersOnlyThemselves) {
    const PartyList party = fourMembers();
    EXPECT_TRUE(client::nameEquals(party, 2, "Ana"));
    EXPECT_TRUE(client::nameEquals(party, 2, "Caio"));
    EXPECT_FALSE(client::nameEquals(party, 2, "Beto"));
    EXPECT_FALSE(client::nameEquals(party, 4, "Ana"));
    EXPECT_FALSE(client::nameEquals(party, -1, "Ana"));
    EXPECT_FALSE(client::nameEquals(PartyList{}, 0, ""));
}

TEST(PartyList, MapTextsAndLifeText) {
    const struct {
        int32_t map, text;
    } maps[] = {{10, 55}, {11, 56}, {17, 56}, {18, 57}, {23, 57}, {24, 58}, {29, 58},
                {30, 669}, {31, 59}, {32, 39}, {0, 30}, {9, 39}, {33, 63}};
    for (const auto& c : maps) EXPECT_EQ(client::partyMapText(c.map), c.text) << c.map;
    EXPECT_EQ(client::partyLifeText(7), "HP : 70%");
    EXPECT_EQ(client::partyLifeText(10), "HP : 100%");
    EXPECT_EQ(client::partyLifeText(0), "HP : 00%");
}

TEST(PartyList, WindowGeometry) {
    EXPECT_EQ(client::partyCloseRect(100), (client::PartyRect{125, 395, 24, 24}));
    EXPECT_EQ(client::partyKickRect(100, 2), (client::PartyRect{240, 125, 24, 24}));
    EXPECT_TRUE(client::partyBarHit(100, 50, 97, 50));
    EXPECT_TRUE(client::partyBarHit(100, 50, 150, 69));
    EXPECT_FALSE(client::partyBarHit(100, 50, 96, 60));
    EXPECT_FALSE(client::partyBarHit(100, 50, 120, 70));
    EXPECT_TRUE(client::partyMarkHit(100, 50, 81, 48));
    EXPECT_FALSE(client::partyMarkHit(100, 50, 119, 50));
    EXPECT_FALSE(client::partyMarkHit(100, 50, 100, 56));
}

}  // namespace
}  // namespace ovira
