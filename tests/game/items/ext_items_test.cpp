// Items described by the extension table: their description, their maximum
// durability, and the riding pets' value.
#include <gtest/gtest.h>

#include <cstdint>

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
