// Items described by the extension table: their description, their maximum
// durability, and the riding pets' value.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "game/items/ext_items.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using calc::ItemInfo;

data::ExtItemDef extWeapon() {
    data::ExtItemDef r;
    r.code = 600;
    r.Level = 20;
    r.DamageMin = 10;
    r.DamageMax = 15;
    r.RequireStrength = 40;
    r.RequireLevel = 30;
    r.Durability = 250;
    return r;
}

TEST(ExtItems, WeaponDamageAndRequirements) {
    struct Case {
        const char* what;
        Item item;
        int32_t minDamage, maxDamage, reqStrength, reqLevel;
    };
    const Case cases[] = {
        // 40 x 20 x 3 / 100 + 20.
        {"plain +0", test::makeItem(600, 0), 10, 15, 44, 30},
        // + 3 x 10 + (1 x 2 / 2); requirements (20 + 30) x 40 x 3 / 100 + 20.
        {"plain +10", test::makeItem(600, 10), 41, 46, 80, 70},
        // o = 45: 10 + 10 x 25 / 20 + 5; 45 x 40 x 3 / 100 + 20; level + 20.
        {"excellent +0", test::makeItem(600, 0, 0, 0x01), 27, 38, 74, 50},
        // A set item when the record allows tier 1 and the step is 4: H = 50,
        // 10 + 10 x 25 / 20 + 50 / 40 + 10.
        {"set item", test::makeItem(600, 0, 0, 0, 1 | 4), 33, 44, 74, 30},
        // Step 0 does not make a set item.
        {"tier without a step", test::makeItem(600, 0, 0, 0, 1), 10, 15, 44, 30},
    };
    data::ExtItemDef record = extWeapon();
    record.setNumbers = {3, 0};
    for (const Case& c : cases) {
        const ItemInfo info = calc::extItemInfo(c.item, record, 1);
        EXPECT_EQ(info.minDamage, c.minDamage) << c.what;
        EXPECT_EQ(info.maxDamage, c.maxDamage) << c.what;
        EXPECT_EQ(info.reqStrength, c.reqStrength) << c.what;
        EXPECT_EQ(info.reqLevel, c.reqLevel) << c.what;
    }
    // Tier 2 is not allowed by this record.
    EXPECT_EQ(calc::extItemInfo(test::makeItem(600, 0, 0, 0, 2 | 4), record, 1).minDamage, 10);
}

TEST(ExtItems, AliasKindOverrideAndOptions) {
    data::ExtItemDef record = extWeapon();
    record.ruleCode = 165;  // behaves as a staff
    record.MagicDamageRate = 20;
    record.Slot = 1;
    record.Option = 0;      // its excellent bits do not count
    record.AttackSpeed = 30;
    Item item = test::makeItem(700, 2, 0, 0x04);
    item.option = 1;
    const ItemInfo info = calc::extItemInfo(item, record, 1);
    EXPECT_EQ(info.kind, 1);
    // The excellent bits are cleared before the classic description, so no
    // excellent option appears; the staff's option does.
    ASSERT_EQ(info.options.size(), 1u);
    EXPECT_EQ(info.options[0].code, 81);
    // The item's own bits still make it excellent for the recomputed words:
    // 20 + 20 x 25 / 20 + 5 = 50, then 2 x 2 + (50 + 6) / 2.
    EXPECT_EQ(info.magicPower, 32);
    // The speed bit needs excellent options to be allowed.
    EXPECT_EQ(info.attackSpeed, 30);
    record.Option = 1;
    EXPECT_EQ(calc::extItemInfo(item, record, 1).attackSpeed, 37);
}

// Base level 20, defence 30, magic defence 8, level 40, energy 50 and
// vitality 25; set tier 1 allowed; as a wing record, 4 defence and 6 levels
// a level.
data::ExtItemDef extArmour() {
    data::ExtItemDef r;
    r.code = 640;
    r.Level = 20;
    r.Defense = 30;
    r.MagicDefense = 8;
    r.RequireLevel = 40;
    r.RequireEnergy = 50;
    r.RequireVitality = 25;
    r.Durability = 100;
    r.setNumbers = {3, 0};
    r.wings = {4, 0, 0, 0, 0, 6};
    return r;
}

TEST(ExtItems, DefenceAndLevelRequirementSteps) {
    struct Case {
        const char* what;
        int32_t rule;  // -1: the item's own index, 640
        bool wingRecord;
        Item item;
        int32_t defence, reqLevel;
    };
    constexpr int32_t kExc = 0x01, kSet = 1 | 4;
    const Case cases[] = {
        // 30 + 3L; level 40 + 4L.
        {"plain +3", -1, false, test::makeItem(640, 3), 39, 52},
        {"plain +9", -1, false, test::makeItem(640, 9), 57, 76},
        // From +10 the step T = (L - 9)(L - 8) / 2 joins: 30 + 30 + 1.
        {"plain +10", -1, false, test::makeItem(640, 10), 61, 80},
        {"plain +15", -1, false, test::makeItem(640, 15), 96, 100},
        // 30 + 30 x 12 / 20 + 20 / 5 + 4 = 56, + 9; the level + 20.
        {"excellent +3", -1, false, test::makeItem(640, 3, 0, kExc), 65, 72},
        // H = 50: 30 + 4 + 18 + 4 = 56, + 50 / 30 + 56 x 3 / 50 + 2 = 62, + 9.
        {"set +3", -1, false, test::makeItem(640, 3, 0, 0, kSet), 71, 52},
        {"set +10", -1, false, test::makeItem(640, 10, 0, 0, kSet), 93, 80},
        // Shields 192..223: 30 + L and no other step but the set's
        // 33 x 20 / 50 + 2.
        {"shield 192 +3", 192, false, test::makeItem(640, 3), 33, 52},
        {"shield 223 +3", 223, false, test::makeItem(640, 3), 33, 52},
        {"shield +10 takes no T", 192, false, test::makeItem(640, 10), 40, 80},
        {"shield set +3", 223, false, test::makeItem(640, 3, 0, 0, kSet), 48, 52},
        {"shield excellent +3", 192, false, test::makeItem(640, 3, 0, kExc), 33, 72},
        {"191 is no shield", 191, false, test::makeItem(640, 3), 39, 52},
        {"224 is no shield", 224, false, test::makeItem(640, 3), 39, 52},
        // Wings 384..390 with a wing record: 4 defence and 6 levels a level,
        // and their excellent bits count for nothing.
        {"wing 384 by its record", 384, true, test::makeItem(640, 3), 42, 58},
        {"wing 390 by its record", 390, true, test::makeItem(640, 3), 42, 58},
        {"wing excellent counts for nothing", 384, true, test::makeItem(640, 3, 0, kExc), 42, 58},
        {"383 is no wing", 383, true, test::makeItem(640, 3), 39, 52},
        // Without a wing record: 387..390 step 2L and 5L, 384..386 as others.
        {"later wing 387", 387, false, test::makeItem(640, 3), 36, 55},
        {"later wing 390", 390, false, test::makeItem(640, 3), 36, 55},
        {"386 without a record", 386, false, test::makeItem(640, 3), 39, 52},
        // 391..408 add no level a level; excellent still adds 20.
        {"391 adds no level", 391, false, test::makeItem(640, 3), 39, 40},
        {"408 adds no level", 408, false, test::makeItem(640, 3), 39, 40},
        {"409 adds 4L", 409, false, test::makeItem(640, 3), 39, 52},
        {"391 excellent", 391, false, test::makeItem(640, 3, 0, kExc), 65, 60},
    };
    for (const Case& c : cases) {
        data::ExtItemDef record = extArmour();
        record.ruleCode = c.rule;
        record.hasWings = c.wingRecord ? 1 : 0;
        const ItemInfo info = calc::extItemInfo(c.item, record, 1);
        EXPECT_EQ(info.defense, c.defence) << c.what;
        EXPECT_EQ(info.reqLevel, c.reqLevel) << c.what;
    }
    // Zero base words stay zero at any level.
    data::ExtItemDef bare = extArmour();
    bare.Defense = 0;
    bare.RequireLevel = 0;
    const ItemInfo info = calc::extItemInfo(test::makeItem(640, 10, 0, kExc), bare, 1);
    EXPECT_EQ(info.defense, 0);
    EXPECT_EQ(info.reqLevel, 0);
}

TEST(ExtItems, EnergyVitalityAndMagicDefence) {
    struct Case {
        const char* what;
        int32_t rule;
        Item item;
        int32_t energy, vitality, magicDefence;
    };
    const Case cases[] = {
        // o = 20: 50 x 20 x 3 / 100 + 20; 25 x 20 x 3 / 100 + 20; 8.
        {"plain +0", -1, test::makeItem(640, 0), 50, 35, 8},
        // Energy steps 4L, vitality 3L: 50 x 32 x 3 / 100 + 20, 25 x 29 x 3 / 100 + 20.
        {"plain +3", -1, test::makeItem(640, 3), 68, 41, 17},
        {"plain +9", -1, test::makeItem(640, 9), 104, 55, 35},
        // Magic defence 30 + 8 + T 1 at +10, 45 + 8 + 21 at +15.
        {"plain +10", -1, test::makeItem(640, 10), 110, 57, 39},
        {"plain +15", -1, test::makeItem(640, 15), 140, 68, 74},
        // o = 45: 50 x 57 x 3 / 100 + 20, 25 x 54 x 3 / 100 + 20.
        {"excellent +3", -1, test::makeItem(640, 3, 0, 0x01), 105, 60, 17},
        {"set +3", -1, test::makeItem(640, 3, 0, 0, 1 | 4), 105, 60, 17},
        // A wing's excellent bits do not raise o.
        {"wing excellent +3", 384, test::makeItem(640, 3, 0, 0x01), 68, 41, 17},
    };
    for (const Case& c : cases) {
        data::ExtItemDef record = extArmour();
        record.ruleCode = c.rule;
        const ItemInfo info = calc::extItemInfo(c.item, record, 1);
        EXPECT_EQ(info.reqEnergy, c.energy) << c.what;
        EXPECT_EQ(info.reqVitality, c.vitality) << c.what;
        EXPECT_EQ(info.magicDefense, c.magicDefence) << c.what;
    }
    // A zero word asks nothing; a word of 1 already asks the 20 every
    // requirement starts from.
    data::ExtItemDef record = extArmour();
    for (const auto& [word, expected] : {std::pair{0, 0}, std::pair{1, 20}}) {
        record.RequireEnergy = word;
        record.RequireVitality = word;
        record.MagicDefense = word;
        const ItemInfo info = calc::extItemInfo(test::makeItem(640, 3), record, 1);
        EXPECT_EQ(info.reqEnergy, expected) << word;
        EXPECT_EQ(info.reqVitality, expected) << word;
        EXPECT_EQ(info.magicDefense, word == 0 ? 0 : 10) << word;
    }
}

TEST(ExtItems, MaxDurability) {
    struct Case {
        const char* what;
        Item item;
        int32_t expected;
    };
    const Case cases[] = {
        {"+0", test::makeItem(600, 0), 250},
        {"+7", test::makeItem(600, 7), 260},
        {"+15 is not capped", test::makeItem(600, 15), 288},
        {"+16 is capped", test::makeItem(600, 16), 255},
        {"excellent", test::makeItem(600, 0, 0, 0x01), 265},
        {"set item", test::makeItem(600, 0, 0, 0x01, 1 | 8), 270},
    };
    data::ExtItemDef record = extWeapon();
    record.setNumbers = {3, 0};
    for (const Case& c : cases) EXPECT_EQ(calc::extMaxDurability(c.item, record), c.expected) << c.what;

    // Only the low byte of the record's durability counts.
    record.Durability = 256 + 30;
    EXPECT_EQ(calc::extMaxDurability(test::makeItem(600, 0), record), 30);
    // The later wings take no set or excellent step.
    record.ruleCode = 388;
    EXPECT_EQ(calc::extMaxDurability(test::makeItem(600, 0, 0, 0x01, 1 | 8), record), 30);
}

TEST(ExtItems, PetValue) {
    EXPECT_EQ(calc::petValue(calc::kPetRaven, 3), 3000000);
    EXPECT_EQ(calc::petValue(calc::kPetHorse, 3), 6000000);
    EXPECT_EQ(calc::petValue(7, 3), 0);
    EXPECT_EQ(calc::roundPrice(1999), 1900);
}

}  // namespace
}  // namespace ovira
