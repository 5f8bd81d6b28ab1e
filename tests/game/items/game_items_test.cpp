// The game's item lookups: which table describes an item, its value with
// the session's pets and feature level, its description with the hero's
// level and the later edition's requirements, and the hero's worn items as
// the set rules and the statistics read them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/game.h"
#include "game/items/item_value.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::Game;
using test::GameRig;

data::ExtItemDef extRecord(int32_t code, int64_t buyMoney) {
    data::ExtItemDef r;
    r.code = code;
    r.BuyMoney = buyMoney;
    r.Durability = 40;
    return r;
}

TEST(GameItems, WhichTableDescribesAnItem) {
    GameRig rig;
    Game& g = rig.game;
    rig.catalog.itemStatsExt.items[600] = extRecord(600, 1000);
    rig.catalog.itemStatsExt.items[30] = extRecord(30, 2000);

    EXPECT_EQ(g.itemDef(30), nullptr);  // no table yet
    ASSERT_NE(g.extItem(600), nullptr);
    EXPECT_EQ(g.extItem(600)->BuyMoney, 1000);
    EXPECT_EQ(g.extItem(601), nullptr);

    // A classic definition wins; a row without a name is no definition.
    test::defineClassicItem(g, 30);
    EXPECT_EQ(g.extItem(30), nullptr);
    g.itemTable.defs[30].name.clear();
    ASSERT_NE(g.extItem(30), nullptr);
    EXPECT_EQ(g.extItem(30)->BuyMoney, 2000);

    // The later edition's records replace the catalog's code by code: an
    // item only the catalog describes keeps its record.
    g.porExtItems[700] = extRecord(700, 3000);
    g.porExtItems[600] = extRecord(600, 5000);
    rig.catalog.itemStatsExt.items[610] = extRecord(610, 7000);
    ASSERT_NE(g.extItem(700), nullptr);
    EXPECT_EQ(g.extItem(600)->BuyMoney, 5000);
    ASSERT_NE(g.extItem(610), nullptr);
    EXPECT_EQ(g.extItem(610)->BuyMoney, 7000);
    EXPECT_EQ(g.itemValue(test::makeItem(610, 0, 10), g.itemBase(610), calc::kBuyPrice), 7000);

    // The base words: the definition's, else the record's, else zeros.
    test::defineClassicItem(g, 31, [](data::ItemDef& d) {
        d.DamageMin = 12;
        d.BuyMoney = 4000000000u;
    });
    EXPECT_EQ(g.itemBase(31).minDamage, 12);
    EXPECT_EQ(g.itemBase(31).price, 4000000000LL);
    EXPECT_EQ(g.itemBase(700).price, 3000);
    EXPECT_EQ(g.itemBase(702), calc::ItemBase{});

    // A width or height below 2 counts as 1; an unknown item is 1 x 1.
    g.itemTable.defs[31].Width = 0;
    g.itemTable.defs[31].Height = 3;
    int32_t width = 0, height = 0;
    g.itemSize(31, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 3);
    g.itemSize(-1, width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

TEST(GameItems, DurabilityAndValueFollowTheTableThatDescribesTheItem) {
    GameRig rig;
    Game& g = rig.game;
    rig.catalog.itemStatsExt.items[600] = extRecord(600, 9000);
    test::defineClassicItem(g, 224, [](data::ItemDef& d) {
        d.Level = 10;
        d.Durability = 38;
    });

    // The extension rule: 40 + 7 x 2 - 4; the classic one: 38 + 1 + 1.
    EXPECT_EQ(g.itemMaxDurability(test::makeItem(600, 7)), 50);
    EXPECT_EQ(g.itemMaxDurability(test::makeItem(224, 2)), 40);

    const Item ext = test::makeItem(600, 0, 10);
    EXPECT_EQ(g.itemValue(ext, g.itemBase(600), calc::kBuyPrice), 9000);
    EXPECT_EQ(g.itemValue(ext, g.itemBase(600), calc::kSellPrice), 3000);

    // +14 armour: the steep curve only once the server raised the feature
    // level above 15.
    const Item armour = test::makeItem(224, 14, 38);
    EXPECT_EQ(g.itemValue(armour, g.itemBase(224), calc::kBuyPrice), 31100);
    rig.session.world.itemLevelCap = 16;
    EXPECT_EQ(g.itemValue(armour, g.itemBase(224), calc::kBuyPrice), 6324700);
}

TEST(GameItems, RidingPetsArePricedByTheirLevels) {
    GameRig rig;
    Game& g = rig.game;
    test::defineClassicItem(g, 420);
    test::defineClassicItem(g, 421);
    rig.session.world.petInfo[0].level = 2;  // the raven
    rig.session.world.petInfo[1].level = 3;  // the horse
    EXPECT_EQ(g.itemValue(test::makeItem(420), g.itemBase(420), calc::kBuyPrice), 6000000);
    EXPECT_EQ(g.itemValue(test::makeItem(420), g.itemBase(420), calc::kRepairBase), 6000000);
    EXPECT_EQ(g.itemValue(test::makeItem(421), g.itemBase(421), calc::kBuyPrice), 2000000);
}

TEST(GameItems, DescriptionUsesTheHeroLevelTheHorseRuleAndLaterRequirements) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.level = 119;
    w.agility = 100;
    w.petInfo[1].level = 3;
    test::defineClassicItem(g, 0, [](data::ItemDef& d) {
        d.DamageMin = 20;
        d.Level = 30;
    });
    test::defineClassicItem(g, 420);

    calc::ItemInfo sword = g.computeItemInfo(test::makeItem(0, 0, 0, 0x10), g.itemBase(0));
    ASSERT_EQ(sword.options.size(), 1u);
    EXPECT_EQ(sword.options[0].code, 93);
    EXPECT_EQ(sword.options[0].value, 5);

    // 100 / 20 + 2 x 3 + 5.
    const calc::ItemInfo horse = g.computeItemInfo(test::makeItem(420), g.itemBase(420));
    ASSERT_FALSE(horse.options.empty());
    EXPECT_EQ(horse.options.back().code, 150);
    EXPECT_EQ(horse.options.back().value, 16);

    // A later-edition requirement row replaces the six requirements; the
    // horse keeps its level requirement and the raven its command.
    data::ItemProfile row;
    row.ItemGroup = 10;  // a group whose requirements are taken as they are
    row.RequireStrength = 11;
    row.RequireDexterity = 12;
    row.RequireEnergy = 13;
    row.RequireVitality = 14;
    row.RequireLeadership = 15;
    row.RequireLevel = 16;
    for (const int32_t index : {0, 420, 421}) g.porItemProfiles[index] = row;
    sword = g.computeItemInfo(test::makeItem(0), g.itemBase(0));
    EXPECT_EQ(sword.reqStrength, 11);
    EXPECT_EQ(sword.reqAgility, 12);
    EXPECT_EQ(sword.reqEnergy, 13);
    EXPECT_EQ(sword.reqVitality, 14);
    EXPECT_EQ(sword.reqCommand, 15);
    EXPECT_EQ(sword.reqLevel, 16);
    calc::ItemInfo kept;
    kept.reqLevel = 99;
    kept.reqCommand = 98;
    g.applyExtItemStats(test::makeItem(420), kept);
    EXPECT_EQ(kept.reqLevel, 99);
    EXPECT_EQ(kept.reqCommand, 15);
    kept.reqCommand = 98;
    g.applyExtItemStats(test::makeItem(421), kept);
    EXPECT_EQ(kept.reqCommand, 98);
    EXPECT_EQ(kept.reqLevel, 16);
}

// Items 250 and 280 belong to set 1 (tier 1), whose two pieces give
// strength 10 and minimum damage 7.
calc::SetTable oneSet() {
    std::vector<data::SetOptionRecord> records(2);
    for (auto& r : records) {
        r.bytes.fill(255);
        for (size_t i = 44; i <= 55; ++i) r.bytes[i] = 0;
        for (size_t i = 71; i <= 75; ++i) r.bytes[i] = 1;
    }
    records[1].name = "Brasa";
    records[1].bytes[32] = 0, records[1].bytes[44] = 10;
    records[1].bytes[33] = 5, records[1].bytes[45] = 7;
    std::vector<uint8_t> types(512 * 4, 0);
    types[250 * 4] = types[280 * 4] = 1;
    calc::SetTable table;
    table.fill(types, records);
    return table;
}

TEST(GameItems, TheCapesCommandFollowsTheGamesMap) {
    // Between a warp frame and the map load the world state already names
    // the next map; the cape counts by the map the game has loaded, in the
    // statistics and in the set bonus alike.
    struct Case {
        int32_t gameMap;
        int32_t worldMap;
        int32_t command;
    };
    for (const Case c : {Case{0, 18, 10}, Case{18, 0, 0}}) {
        GameRig rig;
        Game& g = rig.game;
        WorldState& w = rig.session.world;
        g.setTable = oneSet();
        test::defineClassicItem(g, 446);
        w.command = 40;
        w.inventory[7] = test::makeItem(446, 0, 30, 0x08);  // +0 cape: (0 + 2) x 5 command
        g.mapNumber = c.gameMap;
        w.map = c.worldMap;
        EXPECT_EQ(g.statInput().command, 40 + c.command) << c.gameMap;
        EXPECT_EQ(g.setBonus()[4], c.command) << c.gameMap;
    }
}

TEST(GameItems, WornItemsForTheSetRulesAndTheStatistics) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.heroClass = 1 << 5;
    w.strength = 60;
    w.agility = 30;
    test::defineClassicItem(g, 0, [](data::ItemDef& d) {
        d.DamageMin = 10;
        d.DamageMax = 12;
        d.Durability = 20;
    });
    test::defineClassicItem(g, 250, [](data::ItemDef& d) {
        d.RequireStrength = 20;
        d.SetOptionStatType = 1;
    });
    test::defineClassicItem(g, 280);
    w.inventory[0] = test::makeItem(0, 0, 20);
    w.inventory[2] = test::makeItem(250, 0, 30, 0, 1 | 4);  // option step 1
    w.inventory[3] = test::makeItem(280, 0, 0x130, 0, 1);

    // Without set tables the set rules see no worn item.
    calc::Equipment e = g.equipmentInfo();
    EXPECT_EQ(e.cls, 1);
    EXPECT_EQ(e.strength, 60);
    EXPECT_EQ(e.slots[2].index, -1);
    calc::Stats s = g.statResult();
    EXPECT_EQ(s.damageMin, 10 + 10);
    EXPECT_EQ(s.damageMax, 15 + 12);
    EXPECT_EQ(s.attackSpeed, 2);
    EXPECT_EQ(s.magicSpeed, 1);

    g.setTable = oneSet();
    e = g.equipmentInfo();
    EXPECT_EQ(e.slots[2].index, 250);
    EXPECT_EQ(e.slots[2].ancient, 5);
    EXPECT_EQ(e.slots[2].setKind, 1);
    // (25 + 0) x 20 x 3 / 100 + 20: a set item's requirement.
    EXPECT_EQ(e.slots[2].reqStrength, 35);
    EXPECT_EQ(e.slots[3].durability, 0x30);
    EXPECT_EQ(e.slots[3].setKind, 0);

    // The set's strength line (+10) and the helm's option step (+5) raise
    // strength; its minimum damage line is the set option 145.
    calc::StatInput in = g.statInput();
    EXPECT_EQ(in.strength, 75);
    EXPECT_EQ(in.setOptions, (std::map<int32_t, int32_t>{{145, 7}}));
    s = g.statResult();
    EXPECT_EQ(s.damageMin, 75 / 6 + 10 + 7);

    // The item on the cursor: the set rules skip it, the statistics keep
    // reading a lifted weapon from the held record.
    g.worldLife.inputFold.carriedEquipSlot = 2;
    EXPECT_EQ(g.equipmentInfo().slots[2].index, -1);
    EXPECT_TRUE(g.statInput().setOptions.empty());
    g.worldLife.inputFold.carriedEquipSlot = 0;
    in = g.statInput();
    EXPECT_EQ(in.heldSlot, 0);
    EXPECT_EQ(in.heldItem.index, 0);
    EXPECT_EQ(in.worn[0].index, -1);
    EXPECT_EQ(calc::characterStats(in).damageMin, 75 / 6 + 10 + 7);
}

}  // namespace
}  // namespace ovira
