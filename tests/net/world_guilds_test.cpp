// Guilds, guild war and duel: registration of guilds in view (queued once,
// full table), guild information, alliance names, war and guild pair frames,
// duel frames and the name colours by war side.
#include <gtest/gtest.h>

#include "game/siege_world.h"
#include "world_apply_cases.h"

namespace ovira {
namespace {

using test::Bytes;
using test::c1;
using test::c2;

// 65 with (guild number, status, id) entries.
std::vector<uint8_t> guildsInView(std::vector<std::tuple<uint32_t, uint8_t, uint16_t>> entries) {
    // An entry takes 12 bytes: four for the guild number, one for the status, one each for the
    // fixed 2 and 3, two for the object id with its high byte first, and three of padding. The
    // "guilds in view short" case depends on that size when it sends 11 bytes for one entry. The
    // count is a single byte, so a list of more than 255 entries would announce fewer than it
    // carries.
    Bytes b = Bytes().u8(0x65).u8(static_cast<uint8_t>(entries.size()));
    // The fixed 2 and 3 return as the third and fourth values of the expected guild state, {index,
    // status, 2, 3, relation}. They differ so that a parser swapping them would fail.
    for (auto& [number, status, id] : entries) b.u32(number).u8(status).u8(2).u8(3).u16be(id).zeros(3);
    return c2(b);
}

// In each row the frame is followed by the change it should make, then by the setup applied before
// it, then by whether it counts as malformed and whether it is handled. The change is written as
// edits to the prepared world, so a row names only what differs, and an empty change demands that
// the frame leaves the world's values alone.
TEST(WorldGuilds, Frames) {
    // Rows expect new guilds at index 1 because the shared world already holds guild 10 at index
    // 0. The count is always one past the newest entry.
    auto registered = [](WorldState& w, size_t index, int32_t number) {
        w.guilds[index].number = number;
        w.registeredGuilds = static_cast<int32_t>(index) + 1;
    };
    Bytes info = Bytes().u8(0x66).u32(10).u8(0).fixed("Alianca", 8).fixed("Nova", 8);
    // Each of the 32 mark bytes holds two of the 64 mark values, high half first. The first byte
    // 0x1F therefore gives mark[0] = 1 and mark[1] = 15, while 0x23 repeats 2 and 3. A first byte
    // unlike the rest also exposes a shifted start.
    for (int i = 0; i < 32; ++i) info.u8(i == 0 ? 0x1F : 0x23);
    test::runWorldCases({
        {"unknown guild of a player: queued, registered, related", guildsInView({{777, 0x80, 0x8200}}),
         [=](WorldState& w) {
             // The frame sends id 0x8200 but the state lands on object 0x0200, so the top bit of
             // the id must be masked off before the lookup.
             registered(w, 1, 777);
             w.guildQueries.push_back(777);
             ++w.guildQueryCount;
             w.viewport[0x0200].guild = {1, 0x80, 2, 3, 0};
         }},
        {"known guild of the hero: same guild relation, siege copy", guildsInView({{10, 0x20, 0x0101}}),
         [](WorldState& w) {
             // Id 0x0101 is the hero, so the state goes to heroGuild and not to a viewport object.
             // Guild 10 is already at index 0, hence no query, and sharing the hero's guild gives
             // relation 1.
             w.heroGuild = {0, 0x20, 2, 3, 1};
             // The siege state holds its own copy of the hero's guild index and status. The setup
             // installs the hooks first, since this copy is made through them.
             siege::of(w).ownGuildIndex = 0;
             siege::of(w).ownGuildStatus = 0x20;
         },
         [](WorldState& w) { siege::installWorldHooks(w); }},
        {"an object out of view still registers", guildsInView({{778, 0, 0x0999}}),
         [=](WorldState& w) {
             // Registration does not wait for the object to be known: the number takes a place and
             // is queued although id 0x0999 gets no guild state.
             registered(w, 1, 778);
             w.guildQueries.push_back(778);
             ++w.guildQueryCount;
         }},
        {"full table: queued once, index -1", guildsInView({{779, 0, 0x0200}}),
         [](WorldState& w) {
             w.guildQueries.push_back(779);
             ++w.guildQueryCount;
             // The setup raises only registeredGuilds and fills no entries, so fullness is judged
             // by that count. The number is remembered here because it has no table entry that
             // could stop a second query.
             w.guildsAskedWhileFull.push_back(779);
             // Index -1 means no table entry. The status and the two bytes after it are still
             // stored on the object.
             w.viewport[0x0200].guild = {-1, 0, 2, 3, 0};
         },
         [](WorldState& w) { w.registeredGuilds = 2000; }},
        {"empty count", c2(Bytes().u8(0x65).u8(0)), {}},
        {"guilds in view short", c2(Bytes().u8(0x65).u8(1).zeros(11)), {}, {}, true},
        {"guild information", c2(info),
         [](WorldState& w) {
             // The entry is found by guild number 10. Information never creates an entry: the row
             // for guild 11, which is not registered, expects no change at all.
             GuildEntry& g = w.guilds[0];
             g.allianceName = "Alianca";
             g.name = "Nova";
             for (int i = 0; i < 64; ++i) g.mark[i] = i == 0 ? 1 : i == 1 ? 15 : (i % 2 == 0 ? 2 : 3);
         }},
        // The war began before the opponent was described: its name now
        // finds its index, and its members in view become attackable.
        {"the war's opponent described after the war started", c2(info),
         [](WorldState& w) {
             GuildEntry& g = w.guilds[0];
             g.allianceName = "Alianca";
             g.name = "Nova";
             for (int i = 0; i < 64; ++i) g.mark[i] = i == 0 ? 1 : i == 1 ? 15 : (i % 2 == 0 ? 2 : 3);
             w.warOpponentIndex = 0;
             w.viewport[0x0200].guild.relation = 2;
         },
         [](WorldState& w) {
             // The setup has the war running with a name but no index, and an object already
             // placed in guild 0. Only the description supplies the link from "Nova" to index 0,
             // so the frame must redo the match and then refresh the relations in view.
             w.warActive = 1;
             w.warOpponentName = "Nova";
             w.viewport[0x0200].guild.guildIndex = 0;
         }},
        {"information of an unregistered guild", c2(Bytes().u8(0x66).u32(11).zeros(49)), {}},
        {"information short", c2(Bytes().u8(0x66).u32(10).zeros(47)), {}, {}, true},
        {"alliance names", c2(Bytes().u8(0x67).u8(2).u16be(0x0101).zeros(2).u32(10).u8(9).fixed("Uniao", 8).zeros(3)
                                  .u16be(0x8200).zeros(2).u32(99).u8(8).fixed("Outra", 8).zeros(3)),
         [](WorldState& w) {
             // An entry is 20 bytes: id, two unused bytes, guild number, one state byte, an 8 byte
             // name and three of padding. The first entry renames the alliance of guild 10 and
             // gives the hero the byte 9. The second names guild 99, which is not registered, and
             // must leave no trace, not even a query.
             w.guilds[0].allianceName = "Uniao";
             w.heroGuild.third = 9;
         }},
        {"alliance names short", c2(Bytes().u8(0x67).u8(1).zeros(19)), {}, {}, true},
        {"war answer refused", c1(Bytes().u8(0x60).u8(0)),
         [](WorldState& w) {
             // A refusal drops the opponent altogether, so both the name and the index 4 from the
             // setup have to go.
             w.warOpponentIndex = -1;
             w.warOpponentName.clear();
         },
         [](WorldState& w) {
             w.warOpponentName = "Rival";
             w.warOpponentIndex = 4;
         }},
        {"war declared", c1(Bytes().u8(0x61).fixed("Rival", 8).u8(1)),
         [](WorldState& w) {
             w.warOpponentName = "Rival";
             // The byte after the name is copied to warColours. A declaration does not yet set
             // warActive; that waits for the 0x62 frame.
             w.warColours = 1;
         }},
        // A declined soccer challenge leaves no colours behind for a war.
        {"war declared after a soccer challenge", c1(Bytes().u8(0x61).fixed("Rival", 8).u8(0)),
         [](WorldState& w) {
             w.warOpponentName = "Rival";
             // The setup leaves the colours at 1, so this fails if a 0 in the frame is merely
             // skipped and not written.
             w.warColours = 0;
         },
         [](WorldState& w) { w.warColours = 1; }},
        {"war started after a soccer challenge", c1(Bytes().u8(0x62).fixed("Guilda", 8).u8(0).u8(0)),
         [](WorldState& w) {
             w.warOpponentName = "Guilda";
             w.warActive = 1;
             w.warColours = 0;
             // The index is looked up from the name in the frame: "Guilda" is entry 0 of the
             // shared world.
             w.warOpponentIndex = 0;
         },
         [](WorldState& w) { w.warColours = 1; }},
        {"war started", c1(Bytes().u8(0x62).fixed("Guilda", 8).u8(1).u8(1)),
         [](WorldState& w) {
             w.warOpponentName = "Guilda";
             w.warActive = 1;
             w.warColours = 1;
             // The two bytes after the name are the colours and then the side. Both are 1 here;
             // the row with no name sends 1 and 0, which tells their order apart.
             w.warSide = 1;
             w.warOpponentIndex = 0;
             // Starting the war also walks the objects already in view: one whose guild index
             // equals the opponent's gets relation 2.
             w.viewport[0x0200].guild.relation = 2;
         },
         [](WorldState& w) { w.viewport[0x0200].guild.guildIndex = 0; }},
        // The unnamed entries are free ones or guilds not yet described.
        {"war started with no name matches no guild", c1(Bytes().u8(0x62).zeros(8).u8(1).u8(0)),
         [](WorldState& w) {
             w.warOpponentName.clear();
             w.warActive = 1;
             w.warColours = 1;
             w.warSide = 0;
         },
         [](WorldState& w) {
             // The object is placed in guild 1, a free entry without a name. Had the blank name
             // matched that entry, the opponent index would become 1 and this object's relation 2.
             w.viewport[0x0200].guild.guildIndex = 1;
             w.warOpponentName = "Velha";
         }},
        {"war ended", c1(Bytes().u8(0x63).u8(0)),
         [](WorldState& w) {
             w.warActive = 0;
             w.warColours = 0;
             // The index must return to -1, because 0 is a real guild and would leave it marked as
             // the opponent.
             w.warOpponentIndex = -1;
             w.warOpponentName.clear();
             // The running timer value, 5 in the setup, ends with the war.
             w.eventTimerValue = 0;
         },
         [](WorldState& w) {
             w.warActive = w.warColours = 1;
             w.warOpponentName = "Guilda";
             w.eventTimerValue = 5;
         }},
        {"war score", c1(Bytes().u8(0x64).u8(3).u8(4)),
         [](WorldState& w) {
             // A score frame on its own marks the war as active, even when no start frame came
             // before it.
             w.warActive = 1;
             // War scores and the guild pair frame F3 23 share guildPairValues, so whichever
             // arrives last overwrites the other.
             w.guildPairValues[0] = 3;
             w.guildPairValues[1] = 4;
         }},
        {"war score short", c1(Bytes().u8(0x64).u8(3)), {}, {}, true},
        {"guild pair", c1(Bytes().u8(0xF3).u8(0x23).fixed("Azul", 8).u8(1).fixed("Verm", 8).u8(2)),
         [](WorldState& w) {
             w.guildPairNames[0] = "Azul";
             w.guildPairNames[1] = "Verm";
             w.guildPairValues[0] = 1;
             w.guildPairValues[1] = 2;
             w.guildPairActive = 1;
         }},
        {"guild pair off", c1(Bytes().u8(0xF3).u8(0x23).fixed("", 8).u8(255).fixed("", 8).u8(0)),
         [](WorldState& w) {
             // A first value of 255 switches the pair off, yet it is stored like any other value.
             // Readers must check guildPairActive before using the numbers.
             w.guildPairValues[0] = 255;
             w.guildPairActive = 0;
         }},
        {"guild pair short", c1(Bytes().u8(0xF3).u8(0x23).zeros(17)), {}, {}, true},
        {"duel started", c1(Bytes().u8(0xAA).u8(1).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) {
             // The first byte tells a start from a refusal. With 0 the same frame stores only the
             // name, leaving the active flag and the opponent id as they were.
             w.duelActive = 1;
             w.duelOpponentId = 0x0200;
             w.duelOpponentName = "Outro";
         }},
        {"a duel's start zeroes the last duel's score", c1(Bytes().u8(0xAA).u8(1).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) {
             w.duelActive = 1;
             w.duelOpponentId = 0x0200;
             w.duelOpponentName = "Outro";
             w.duelOwnScore = w.duelOpponentScore = 0;
         },
         [](WorldState& w) {
             w.duelOwnScore = 2;
             w.duelOpponentScore = 3;
         }},
        {"duel refused keeps the name", c1(Bytes().u8(0xAA).u8(0).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) { w.duelOpponentName = "Outro"; }},
        {"duel ended clears the F3 22 value of byte 2", c1(Bytes().u8(0xAB).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) {
             w.duelActive = 0;
             // The end frame writes the opponent's id and name too; the setup leaves them unset to
             // show it.
             w.duelOpponentId = 0x0200;
             w.duelOpponentName = "Outro";
             w.eventTimerValue = 0;
         },
         [](WorldState& w) {
             w.duelActive = 1;
             w.eventTimerKind = 2;
             w.eventTimerValue = 9;
         }},
        {"a duel's end zeroes its score", c1(Bytes().u8(0xAB).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) {
             // Id and name already match the frame here, so the active flag and the two scores are
             // all that may change.
             w.duelActive = 0;
             w.duelOwnScore = w.duelOpponentScore = 0;
         },
         [](WorldState& w) {
             w.duelActive = 1;
             w.duelOpponentId = 0x0200;
             w.duelOpponentName = "Outro";
             w.duelOwnScore = 2;
             w.duelOpponentScore = 3;
         }},
        {"duel request", c1(Bytes().u8(0xAC).u16be(0x0200).fixed("Outro", 10)),
         [](WorldState& w) {
             w.duelOpponentId = 0x0200;
             w.duelOpponentName = "Outro";
             // The request is stored twice, as the current opponent and as a pending challenge.
             // With duelRequestsBlocked set, the next row expects neither to be touched.
             w.duelChallenge = DuelChallenge{0x0200, "Outro"};
         }},
        {"duel request while blocked", c1(Bytes().u8(0xAC).u16be(0x0200).fixed("Outro", 10)), {},
         [](WorldState& w) { w.duelRequestsBlocked = 1; }},
        {"duel score, opponent second", c1(Bytes().u8(0xAD).u16be(0x0101).u16be(0x0200).u8(3).u8(1)),
         [](WorldState& w) {
             // The scores follow the order of the ids. The opponent 0x0200 comes second, so the
             // second score, 1, is the opponent's and the first, 3, is the hero's.
             w.duelOpponentScore = 1;
             w.duelOwnScore = 3;
         },
         [](WorldState& w) { w.duelOpponentId = 0x0200; }},
        {"duel score of other ids", c1(Bytes().u8(0xAD).u16be(0x0301).u16be(0x0302).u8(3).u8(1)), {},
         [](WorldState& w) {
             // Neither 0x0301 nor 0x0302 is the opponent, so the hero's score must stay at 7.
             w.duelOpponentId = 0x0200;
             w.duelOwnScore = 7;
         }},
        {"duel score short", c1(Bytes().u8(0xAD).zeros(5)), {}, {}, true},
    });
}

TEST(WorldGuilds, QueuedOnceThenKnown) {
    WorldState w;
    ASSERT_TRUE(w.apply(guildsInView({{777, 0, 0x0200}})));
    // A different object brings the same number, so the guild must be found in the table and not
    // queued again.
    ASSERT_TRUE(w.apply(guildsInView({{777, 0, 0x0201}})));
    EXPECT_EQ(w.guildQueries, std::vector<int32_t>{777});
    EXPECT_EQ(w.registeredGuilds, 1);
    EXPECT_EQ(w.guildIndexOf(777), 0);
}

TEST(WorldGuilds, AFullTableAsksForAnUnknownGuildOnceUntilItChanges) {
    WorldState w;
    // Entry numbers start at 1000, which keeps 98 and 99 out of the table and makes them unknown.
    for (size_t i = 0; i < WorldState::kGuildTableSize; ++i) w.guilds[i].number = static_cast<int32_t>(1000 + i);
    w.registeredGuilds = static_cast<int32_t>(WorldState::kGuildTableSize);
    // Repeated frames, with several objects and a second guild in between, show that remembering
    // only the last number asked for would not be enough.
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(w.apply(guildsInView({{99, 0, 0x0200}, {98, 0, 0x0201}})));
        ASSERT_TRUE(w.apply(guildsInView({{99, 0, 0x0202}})));
    }
    EXPECT_EQ(w.guildQueries, (std::vector<int32_t>{99, 98}));
    EXPECT_EQ(w.guildQueryCount, 2);
    EXPECT_EQ(w.guildIndexOf(99), -1);
    EXPECT_EQ(w.guilds.size(), WorldState::kGuildTableSize);

    // A new world clears the table: the number is asked for (and kept) again.
    w.guildQueries.clear();
    // Together with the two F3 03 bytes and the C1 header this makes 52 bytes, the full length of
    // a joined frame. One byte less is malformed and would not clear the table.
    Bytes joined = Bytes().u8(0xF3).u8(0x03).zeros(48);
    ASSERT_TRUE(w.apply(c1(joined)));
    ASSERT_TRUE(w.apply(guildsInView({{99, 0, 0x0200}})));
    ASSERT_TRUE(w.apply(guildsInView({{99, 0, 0x0200}})));
    EXPECT_EQ(w.guildQueries, std::vector<int32_t>{99});
    // The count went back to 0 with the table, so 99 now gets a real place, the first one.
    EXPECT_EQ(w.guildIndexOf(99), 0);
}

// A server that names ever new guilds while the table is full: each is
// asked for, and the numbers kept to ask only once stay a bounded few, the
// latest ones.
TEST(WorldGuilds, AFullTableKeepsABoundedSetOfNumbersAskedFor) {
    WorldState w;
    for (size_t i = 0; i < WorldState::kGuildTableSize; ++i) w.guilds[i].number = static_cast<int32_t>(1000 + i);
    w.registeredGuilds = static_cast<int32_t>(WorldState::kGuildTableSize);
    constexpr int kNumbers = 10000;
    for (int first = 0; first < kNumbers; first += 200) {
        // With 200 entries of 12 bytes the frame is far beyond 255 bytes, so it needs the two byte
        // length of a C2 frame. Fifty such frames carry the numbers 50000 to 59999.
        Bytes b = Bytes().u8(0x65).u8(200);
        for (int i = 0; i < 200; ++i) b.u32(static_cast<uint32_t>(50000 + first + i)).u8(0).u8(2).u8(3).u16be(0x0200).zeros(3);
        ASSERT_TRUE(w.apply(c2(b)));
    }
    EXPECT_EQ(w.guildQueries.size(), static_cast<size_t>(kNumbers));
    // The query list grows to 10000 while the memory stops at its limit, so the two must remain
    // separate containers.
    EXPECT_EQ(w.guildsAskedWhileFull.size(), WorldState::kGuildsAskedWhileFullKept);
    EXPECT_EQ(w.guildsAskedWhileFull.back(), 50000 + kNumbers - 1);

    // A number among the latest is not asked for again; the first one was
    // dropped long ago and is.
    w.guildQueries.clear();
    // 59999 is still remembered and 50000 is not, so exactly one query follows. Adding 50000
    // pushes out an old number and the size stays at the limit.
    ASSERT_TRUE(w.apply(guildsInView({{50000 + kNumbers - 1, 0, 0x0200}, {50000, 0, 0x0201}})));
    EXPECT_EQ(w.guildQueries, std::vector<int32_t>{50000});
    EXPECT_EQ(w.guildsAskedWhileFull.size(), WorldState::kGuildsAskedWhileFullKept);
    EXPECT_EQ(w.guilds.size(), WorldState::kGuildTableSize);
}

TEST(WorldGuilds, WarColoursBySide) {
    for (uint8_t side : {0, 1}) {
        WorldState w;
        w.heroId = 0x0101;
        w.guilds[0] = {10, "", "Nossa", {}};
        w.guilds[1] = {11, "", "Rival", {}};
        // The entries are written directly, so the count has to be set by hand to match them.
        w.registeredGuilds = 2;
        w.heroGuild.guildIndex = 0;
        ASSERT_TRUE(w.apply(c1(Bytes().u8(0x62).fixed("Rival", 8).u8(1).u8(side))));
        NameColour own, rival;
        // The third argument is the guild index: 0 is the hero's own guild and 1 the opponent
        // found by name.
        ASSERT_TRUE(w.nameColour(0x0300, "Membro", 0, own));
        ASSERT_TRUE(w.nameColour(0x0301, "Inimigo", 1, rival));
        const bool ownRed = own.r == 1.0f && own.b == 0.0f;
        const bool rivalBlue = rival.b == 1.0f && rival.r == 0.0f;
        // On side 0 the own guild is red and the rival blue. For side 1 the test demands only that
        // neither keeps that colour.
        EXPECT_EQ(ownRed, side == 0);
        EXPECT_EQ(rivalBlue, side == 0);
        EXPECT_EQ(w.warOpponentIndex, 1);
    }
}

}  // namespace
}  // namespace ovira
