// World state: reset rules, send bookkeeping and the lookups the game uses.
#include "net/world_state.h"

#include <gtest/gtest.h>

#include "game/siege_state.h"
#include "support/bytes.h"

namespace ovira {
namespace {

using test::fromHex;

// These values tell "nothing received yet" apart from a real 0, which is a valid map coordinate,
// guild index or answer code. Code that tests for -1, 0xFF or 0xFFFF depends on them.
TEST(WorldState, StartValues) {
    WorldState w;
    EXPECT_EQ(w.map, -1);
    EXPECT_EQ(w.x, -1);
    EXPECT_EQ(w.itemLevelCap, 15);
    EXPECT_EQ(w.windowByte, -1);
    EXPECT_EQ(w.trade.response, -1);
    EXPECT_EQ(w.trade.endResult, -1);
    EXPECT_EQ(w.master.listKey, -1);
    EXPECT_EQ(w.petCommandTarget, 0xFFFF);
    EXPECT_EQ(w.heroGuild.guildIndex, -1);
    EXPECT_EQ(w.heroGuild.status, 0xFF);
    ASSERT_EQ(w.guilds.size(), WorldState::kGuildTableSize);
    // The last entry is checked because the table is created at full size, and a free entry is
    // marked by number -1.
    EXPECT_EQ(w.guilds.back().number, -1);
    EXPECT_EQ(ViewportObject{}.kind, 1);
    EXPECT_EQ(siege::of(std::as_const(w)).ownGuildIndex, -1);
}

TEST(WorldState, ResetKeepsOnlyTheHeroTheItemLevelCapAndTheUntakenChat) {
    // Every field is moved off its start value first; otherwise a reset that skipped it would
    // still pass the checks below.
    WorldState w;
    w.heroId = 0x1234;
    w.heroName = "Heroi";
    w.itemLevelCap = 255;
    w.capabilityFlags = 0x20000;
    w.map = 3;
    w.level = 400;
    w.money = 1000;
    w.inventory[1].index = 421;
    w.viewport[7].name = "Outro";
    w.guilds[5].number = 777;
    w.guilds[5].name = "Guilda";
    w.registeredGuilds = 6;
    w.heroGuild.guildIndex = 5;
    w.master.skills.resize(3);
    w.shopMode = kShopViewing;
    w.trade.moneyAsked = 50;
    w.malformedFrames = 9;
    w.framesByHead[0xF9] = 2;
    w.questBytes[3] = 0xAA;
    w.deadIds.insert(4);
    siege::of(w).ownGuildIndex = 5;
    siege::of(w).markCounter = 2;
    w.messages.push_back({ServerMessage::Whisper, "Caio", "psiu", 0});

    w.reset();

    // The game takes the chat records after the pump that reset the model.
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0].text, "psiu");

    EXPECT_EQ(w.heroId, 0x1234);
    EXPECT_EQ(w.heroName, "Heroi");
    EXPECT_EQ(w.itemLevelCap, 255);
    EXPECT_EQ(w.capabilityFlags, 0u);
    EXPECT_EQ(w.map, -1);
    EXPECT_EQ(w.level, 0);
    EXPECT_EQ(w.money, 0);
    EXPECT_TRUE(w.inventory.empty());
    EXPECT_TRUE(w.viewport.empty());
    ASSERT_EQ(w.guilds.size(), WorldState::kGuildTableSize);
    // ASSERT ends the test at the first wrong entry, so a broken reset does not print one failure
    // for each guild in the table.
    for (const GuildEntry& g : w.guilds) ASSERT_EQ(g.number, -1);
    EXPECT_EQ(w.guilds[5].name, "");
    EXPECT_EQ(w.registeredGuilds, 0);
    EXPECT_EQ(w.heroGuild.guildIndex, -1);
    EXPECT_TRUE(w.master.skills.empty());
    EXPECT_EQ(w.shopMode, kShopNone);
    EXPECT_EQ(w.trade.moneyAsked, 0);
    EXPECT_EQ(w.malformedFrames, 0);
    EXPECT_TRUE(w.framesByHead.empty());
    EXPECT_EQ(w.questBytes[3], 0);
    EXPECT_TRUE(w.deadIds.empty());
    // The siege state is rebuilt with its start values.
    EXPECT_EQ(siege::of(w).ownGuildIndex, -1);
    EXPECT_EQ(siege::of(w).markCounter, 0);
}

// Both ways of copying are covered, construction and assignment. If the two worlds shared one
// siege state, writing 4 through b would show up in a.
TEST(WorldState, CopiesCarryTheirOwnSiegeState) {
    WorldState a;
    siege::of(a).markCounter = 3;
    WorldState b = a;
    siege::of(b).markCounter = 4;
    EXPECT_EQ(siege::of(a).markCounter, 3);
    EXPECT_EQ(siege::of(b).markCounter, 4);
    // Here a already holds a siege state, so the assignment has to replace its 3 with the 4 from
    // b.
    a = b;
    EXPECT_EQ(siege::of(a).markCounter, 4);
}

TEST(WorldState, NoteSentRecordsWhatAnswersNeed) {
    WorldState w;
    // In a C1 frame the source kind is byte 3, the slot byte 4 (0x14 is 20) and, after five more
    // bytes, the target kind byte 10.
    w.noteSent(fromHex("C1 0D 24 00 14 01 02 03 04 05 00 1E 00"));  // move inventory 20 -> kind 0
    EXPECT_EQ(w.pendingMoveSourceKind, 0);
    EXPECT_EQ(w.pendingMoveSlot, 20);
    EXPECT_EQ(w.pendingMoveTargetKind, 0);
    w.noteSent(fromHex("C2 00 0D 24 02 0A 01 02 03 04 05 03 05"));  // C2: fields one byte later
    EXPECT_EQ(w.pendingMoveSourceKind, 2);
    EXPECT_EQ(w.pendingMoveSlot, 10);
    EXPECT_EQ(w.pendingMoveTargetKind, 3);
    w.noteSent(fromHex("C1 04 33 2A"));
    EXPECT_EQ(w.pendingSellSlot, 42);
    w.noteSent(fromHex("C1 04 3C 01"));
    EXPECT_EQ(w.trade.ownReady, 1);
    // The frame is 7 bytes long and h is 2 for C1, so the money field would miss its last byte.
    // The request is ignored as a whole rather than read in part.
    w.noteSent(fromHex("C1 07 3A 00 E8 03 00"));  // needs h+6 = 8 bytes
    EXPECT_EQ(w.trade.moneyAsked, 0);
    // The four bytes from index 4 on are read with the lowest first: E8 03 01 00 gives 0x000103E8,
    // which is 66536.
    w.noteSent(fromHex("C1 08 3A 00 E8 03 01 00"));
    EXPECT_EQ(w.trade.moneyAsked, 0x0103E8);
    // The slot is the last of the 17 bytes, at index 16, and subcode 06 is what makes it count.
    w.noteSent(fromHex("C1 11 3F 06 00 00 00 00 00 00 00 00 00 00 00 00 4F"));
    EXPECT_EQ(w.pendingBuySlot, 0x4F);

    // Short frames and other frame types change nothing.
    const WorldState before = w;
    // In order: a move of 11 bytes, a sale without its slot, a purchase one byte short, a purchase
    // frame with subcode 05, a C3 frame, a C2 frame cut inside its length, and no bytes at all.
    for (const char* hex : {"C1 0B 24 01 02 03 04 05 06 07 08", "C1 03 33", "C1 10 3F 06 00 00 00 00 00 00 00 00 00 00 00 01",
                            "C1 11 3F 05 00 00 00 00 00 00 00 00 00 00 00 00 01", "C3 04 33 01", "C2 00", ""}) {
        w.noteSent(fromHex(hex));
    }
    EXPECT_EQ(w.pendingMoveSlot, before.pendingMoveSlot);
    EXPECT_EQ(w.pendingSellSlot, before.pendingSellSlot);
    EXPECT_EQ(w.pendingBuySlot, before.pendingBuySlot);
}

// Bit 0x8000 of the hero's id is left out of the comparison, so 0x123 finds the hero. The hero has
// no viewport entry, and the pointer returned is to heroGuild itself.
TEST(WorldState, FindObjectAndRaven) {
    WorldState w;
    w.heroId = 0x8000 | 0x123;
    EXPECT_EQ(w.findObject(0x123), &w.heroGuild);
    EXPECT_EQ(w.findObject(0x55), nullptr);
    // Indexing the map creates the object, which is why the same lookup succeeds after this line
    // and gave null before it.
    w.viewport[0x55].guild.guildIndex = 3;
    ASSERT_NE(w.findObject(0x55), nullptr);
    EXPECT_EQ(w.findObject(0x55)->guildIndex, 3);

    EXPECT_FALSE(w.hasRaven());
    // Two things must agree for the raven: the item index and slot 1. Index 420 in slot 1 fails
    // here, and the right item in slot 2 fails below.
    w.inventory[1].index = 420;
    EXPECT_FALSE(w.hasRaven());
    w.inventory[1].index = kItemRaven;
    EXPECT_TRUE(w.hasRaven());
    w.inventory.erase(1);
    w.inventory[2].index = kItemRaven;
    EXPECT_FALSE(w.hasRaven());
}

TEST(WorldState, KindNames) {
    // The values 11 and -1 lie just outside the known kinds on either side and must give "none"
    // instead of reading past a table.
    const std::pair<int, const char*> cases[] = {
        {0, "none"}, {1, "shop"}, {2, "vault"}, {3, "trade"}, {4, "chaos"}, {5, "abismo"}, {6, "split"},
        {7, "cidadela"}, {8, "pettrainer"}, {9, "veteran"}, {10, "personalshop"}, {11, "none"}, {-1, "none"}};
    for (const auto& [kind, name] : cases) EXPECT_STREQ(WorldState::kindName(kind), name) << kind;
}

TEST(WorldState, GuildIndexOnlySearchesRegisteredEntries) {
    WorldState w;
    w.guilds[0].number = 10;
    w.guilds[1].number = 20;
    // Guild 20 is present in the table but lies past the registered count, so it must not be
    // found.
    w.registeredGuilds = 1;
    EXPECT_EQ(w.guildIndexOf(10), 0);
    EXPECT_EQ(w.guildIndexOf(20), -1);
    w.registeredGuilds = 5000;  // never past the table
    EXPECT_EQ(w.guildIndexOf(20), 1);
    // Free entries hold -1, and with the count beyond the table the search reaches them. A caller
    // that passes -1 for "no guild" can therefore get a real index back.
    EXPECT_EQ(w.guildIndexOf(-1), 2);  // the first free entry counts as registered here
}

// Object 5 shares the hero's guild, 6 is in the other guild and 7 has none. Each test gets a fresh
// world, as SetUp runs before every one.
class WarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        w.heroId = 1;
        w.heroName = "Heroi";
        w.guilds[0] = {100, "", "Nossa", {}};
        w.guilds[1] = {200, "", "Deles", {}};
        w.registeredGuilds = 2;
        w.heroGuild.guildIndex = 0;
        w.viewport[5].guild.guildIndex = 0;
        w.viewport[6].guild.guildIndex = 1;
        w.viewport[7].guild.guildIndex = -1;
    }
    WorldState w;
};

TEST_F(WarFixture, RelationsFollowGuildAndWar) {
    // Without a war the relation is 1 for the hero's own guild and 0 for everyone else.
    w.refreshRelations();
    EXPECT_EQ(w.heroGuild.relation, 1);
    EXPECT_EQ(w.viewport[5].guild.relation, 1);
    EXPECT_EQ(w.viewport[6].guild.relation, 0);
    EXPECT_EQ(w.viewport[7].guild.relation, 0);

    w.warActive = 1;
    // Just the name is given; refreshRelations looks it up in the guild table and stores index 1
    // as the opponent.
    w.warOpponentName = "Deles";
    w.refreshRelations();
    EXPECT_EQ(w.warOpponentIndex, 1);
    EXPECT_EQ(w.viewport[6].guild.relation, 2);
    EXPECT_EQ(w.viewport[5].guild.relation, 1);

    // The index is cleared by hand and the new name matches no guild, so the lookup finds nothing.
    // The 2 given to object 6 earlier must fall back to 0, since relations are worked out anew on
    // each call.
    w.warOpponentIndex = -1;
    w.warOpponentName = "Ninguem";
    w.refreshRelations();
    EXPECT_EQ(w.warOpponentIndex, -1);
    EXPECT_EQ(w.viewport[6].guild.relation, 0);
}

TEST_F(WarFixture, NameColours) {
    // The colour starts from its defaults, so what comes back with chosen false shows that
    // nameColour left it alone.
    auto colourOf = [&](int32_t id, const std::string& name, int32_t guild, bool& chosen) {
        NameColour c;
        chosen = w.nameColour(id, name, guild, c);
        return c;
    };
    // Starting from true makes the first check prove that the call really answered false.
    bool chosen = true;
    NameColour c = colourOf(5, "Amigo", 0, chosen);
    EXPECT_FALSE(chosen);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);

    w.warColours = 1;
    w.warOpponentName = "Deles";
    // Side 0 shows the hero's guild in red and the opponent in blue; side 1 swaps them.
    for (uint8_t side : {0, 1}) {
        w.warSide = side;
        c = colourOf(5, "Amigo", 0, chosen);
        EXPECT_TRUE(chosen);
        EXPECT_FLOAT_EQ(c.r, side == 0 ? 1.0f : 0.0f);
        c = colourOf(6, "Inimigo", 1, chosen);
        EXPECT_TRUE(chosen);
        EXPECT_FLOAT_EQ(c.b, side == 0 ? 1.0f : 0.0f);
    }
    // Each source of colours is switched off before the next is tried, so that a result can come
    // from one of them alone.
    w.warColours = 0;

    w.guildPairActive = 1;
    // The order of the pair decides the colour: the first name is red, the second blue, whichever
    // of them is the hero's guild.
    w.guildPairNames[0] = "Deles";
    w.guildPairNames[1] = "Nossa";
    c = colourOf(6, "Inimigo", 1, chosen);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    c = colourOf(5, "Amigo", 0, chosen);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    w.guildPairActive = 0;

    w.duelActive = 1;
    w.duelOpponentId = 9;
    w.duelOpponentName = "Duelista";
    // Id 0x8009 matches opponent 9 because the flag bit is dropped. The name has to match too: id
    // 9 as "Outro" gets no colour.
    c = colourOf(0x8009, "Duelista", -1, chosen);
    EXPECT_TRUE(chosen);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    c = colourOf(9, "Outro", -1, chosen);
    EXPECT_FALSE(chosen);
    c = colourOf(1, "Heroi", -1, chosen);
    EXPECT_TRUE(chosen);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    // An index outside the table is no guild.
    c = colourOf(5, "Amigo", 5000, chosen);
    EXPECT_FALSE(chosen);
}

TEST(WorldState, CloseViewedShop) {
    WorldState w;
    w.heroId = 3;
    w.shopTitles[3] = "Minha loja";
    w.shopTitles[8] = "Loja dele";
    w.shopMode = kShopOwn;
    w.shopTitle = "Loja dele";
    // The guard is the shop mode. With kShopOwn the title stays, although it differs from the one
    // stored for the hero.
    w.closeViewedShop();  // not viewing: nothing happens
    EXPECT_EQ(w.shopTitle, "Loja dele");

    w.shopMode = kShopViewing;
    w.windowKind = kWindowPersonalShop;
    w.sellerId = 8;
    w.sellerName = "Vendedor";
    w.viewedItems[80].index = 10;
    w.viewedPrices[80] = 500;
    w.closeViewedShop();
    // The title comes back from the hero's own entry, id 3, and is not simply emptied.
    EXPECT_EQ(w.shopTitle, "Minha loja");
    EXPECT_EQ(w.shopMode, kShopNone);
    EXPECT_EQ(w.sellerId, 0);
    EXPECT_TRUE(w.sellerName.empty());
    EXPECT_TRUE(w.viewedItems.empty());
    EXPECT_TRUE(w.viewedPrices.empty());
    EXPECT_EQ(w.windowKind, kWindowNone);
}

TEST(WorldState, ClearingTheViewKeepsTheHerosOwnEntries) {
    WorldState w;
    // The id carries the flag bit while the tables use plain ids, so the entries under 3 survive
    // only if the bit is removed before comparing.
    w.heroId = 0x8003;
    w.viewport[5].name = "X";
    w.groundItems[6].id = 6;
    w.stuns[5] = 100;
    w.equipmentLevels[5].resize(12);
    w.equipmentLevels[3].resize(12);
    w.extendedEquipment[5].resize(12);
    w.shopTitles[3] = "Minha";
    w.shopTitles[5] = "Dele";
    w.inventory[12].index = 1;
    w.clearObjectsInView();
    EXPECT_TRUE(w.viewport.empty());
    EXPECT_TRUE(w.groundItems.empty());
    EXPECT_TRUE(w.stuns.empty());
    EXPECT_EQ(w.equipmentLevels.size(), 1u);
    EXPECT_TRUE(w.extendedEquipment.empty());
    ASSERT_EQ(w.shopTitles.size(), 1u);
    EXPECT_EQ(w.shopTitles.at(3), "Minha");
    // The inventory is the hero's, not part of the view, and must outlast the clearing.
    EXPECT_EQ(w.inventory.size(), 1u);
}

TEST(WorldState, BoundedListsKeepTheNewest) {
    WorldState w;
    // With 100 additions the first id left shows each limit: 36 to 99 is 64 rewards, 84 to 99 is
    // 16 didav entries and 68 to 99 is 32 pet attacks.
    for (int32_t i = 0; i < 100; ++i) {
        w.addReward({i, 200, 1});
        w.addDidavEntry({i, 5});
        w.addPetAttack({i, 0, 5});
    }
    ASSERT_EQ(w.rewards.size(), WorldState::kRewardListMax);
    EXPECT_EQ(w.rewards.front().id, 36);
    EXPECT_EQ(w.rewards.back().id, 99);
    ASSERT_EQ(w.didavList.size(), WorldState::kDidavListMax);
    EXPECT_EQ(w.didavList.front().id, 84);
    ASSERT_EQ(w.petAttacks.size(), WorldState::kPetAttackMax);
    EXPECT_EQ(w.petAttacks.front().id, 68);
}

}  // namespace
}  // namespace ovira
