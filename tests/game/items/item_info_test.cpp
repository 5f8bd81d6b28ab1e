// The description of a classic item (damage, defence, requirements, options,
// kind), the level bonus and the thousands-separated zen text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/items/item_info.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using calc::ItemBase;
using calc::ItemInfo;
using calc::ItemOption;

// A drop level of 30 keeps the expected values easy to trace, because the excellent bonus divides
// by it.
ItemBase swordBase() {
    ItemBase b;
    b.minDamage = 20;
    b.maxDamage = 25;
    b.dropLevel = 30;
    return b;
}

// Keeps the order of the options, so the comparisons below check the sequence as well as the codes
// and values.
std::vector<std::pair<int, int>> optionPairs(const ItemInfo& info) {
    std::vector<std::pair<int, int>> pairs;
    for (const ItemOption& o : info.options) pairs.emplace_back(o.code, o.value);
    return pairs;
}

TEST(ItemInfo, SwordDamageNormalExcellentAndSet) {
    struct Case {
        const char* what;
        Item item;
        int32_t minDamage, maxDamage;
    };
    // Divisions drop the remainder: 20 x 25 / 30 is 16, so the excellent bonus is 21, giving 41
    // and 46. The set item adds 5 + 1 to that. Item 70 gets 15 on both ends instead, and item 19
    // gets nothing from the same bit.
    const Case cases[] = {
        {"normal", test::makeItem(0), 20, 25},
        // 20 + (20 x 25 / 30 + 5); the maximum's bonus uses the minimum too.
        {"excellent", test::makeItem(0, 0, 0, 0x01), 41, 46},
        // The set item gets the excellent bonus and + 5 + 60 / 40.
        {"set item", test::makeItem(0, 0, 0, 0, 1), 47, 52},
        {"fixed bonus of item 70", test::makeItem(70, 0, 0, 0x01), 35, 40},
        {"own excellent meaning", test::makeItem(19, 0, 0, 0x01), 20, 25},
        // The damage level bonus of +13 is 49, of +14 only 27.
        {"+13", test::makeItem(0, 13), 69, 74},
        {"+14", test::makeItem(0, 14), 47, 52},
    };
    for (const Case& c : cases) {
        const ItemInfo info = calc::itemInfo(c.item, swordBase(), 1);
        EXPECT_EQ(info.minDamage, c.minDamage) << c.what;
        EXPECT_EQ(info.maxDamage, c.maxDamage) << c.what;
        EXPECT_EQ(info.kind, 0) << c.what;
    }
}

TEST(ItemInfo, LevelBonus) {
    // Up to 9 the bonus is level x factor. From 10 on, each level adds one more than the last,
    // starting at 4: 27 + 4 = 31, then + 5, + 6 and + 7 reach 49 at 13, and 16 ends at 27 + 49 =
    // 76. Levels 14 and 15 yield 27.
    const std::pair<int, int> factor3[] = {{0, 0}, {9, 27}, {10, 31}, {11, 36}, {12, 42}, {13, 49}, {14, 27},
                                           {15, 27}, {16, 76}};
    for (const auto& [level, bonus] : factor3) EXPECT_EQ(calc::levelBonus(level, 3), bonus) << level;
    // The steps above 9 do not scale with the factor: 9 x 2 + 4 = 22.
    EXPECT_EQ(calc::levelBonus(10, 2), 22);
    EXPECT_EQ(calc::damageLevelBonus(12), 42);
}

TEST(ItemInfo, DefenceMagicAndRequirements) {
    ItemBase armour;
    armour.dropLevel = 30;
    armour.defense = 20;
    armour.defenseRate = 10;
    armour.magicDefense = 4;
    armour.reqStrength = 50;
    armour.reqAgility = 10;
    armour.reqLevel = 10;

    // Level 3 adds 3 x 3 = 9 to each of the three defence values below; bit 0x20 marks the armour
    // as excellent.
    Item plus3 = test::makeItem(256, 3, 0, 0x20);
    plus3.option = 2;
    const ItemInfo info = calc::itemInfo(plus3, armour, 1);
    // 20 + (20 x 12 / 30 + 30 / 5 + 4) + 9.
    EXPECT_EQ(info.defense, 47);
    // 10 + (10 x 25 / 30 + 5) + 9.
    EXPECT_EQ(info.defenseRate, 32);
    // The base of 4 plus the level's 9; the excellent bit adds nothing here.
    EXPECT_EQ(info.magicDefense, 13);
    // (30 + 25 + 9) x 50 x 3 / 100 + 20, then 5 per option level.
    EXPECT_EQ(info.reqStrength, 126);
    // The strength formula with a base of 10: 64 x 10 x 3 / 100 = 19, plus 20. Option levels raise
    // the strength requirement but not this one.
    EXPECT_EQ(info.reqAgility, 39);
    EXPECT_EQ(info.reqLevel, 42);
    EXPECT_EQ(info.kind, 3);
    EXPECT_EQ(optionPairs(info), (std::vector<std::pair<int, int>>{{83, 8}, {86, 0}}));

    // A shield's defence: 20 + 3, and for a set item 23 x 20 / 60 + 2 + 23.
    ItemBase shield;
    shield.dropLevel = 30;
    shield.defense = 20;
    // A shield gains 1 per level, where the armour above gains 3.
    EXPECT_EQ(calc::itemInfo(test::makeItem(200, 3), shield, 1).defense, 23);
    EXPECT_EQ(calc::itemInfo(test::makeItem(200, 3, 0, 0, 2), shield, 1).defense, 32);

    // A staff's magic power: (30 + 0) / 2, then + 2 x level.
    ItemBase staff;
    staff.magicPower = 30;
    EXPECT_EQ(calc::itemInfo(test::makeItem(160, 2), staff, 1).magicPower, (30 + 6) / 2 + 4);
    // Item 72 gets the halved power but not the extra 2 x level that item 160 has.
    EXPECT_EQ(calc::itemInfo(test::makeItem(72, 2), staff, 1).magicPower, (30 + 6) / 2);
}

TEST(ItemInfo, Options) {
    struct Case {
        const char* what;
        Item item;
        int32_t heroLevel;
        std::vector<std::pair<int, int>> options;
        int32_t kind;
    };
    auto withSkillLuckOption = [](Item item, uint8_t skill, uint8_t luck, int16_t option) {
        item.skill = skill;
        item.luck = luck;
        item.option = option;
        return item;
    };
    // Excellent damage is the hero's level divided by 20, so 119 gives 5 and 40 gives 2. The
    // normal option counts 4 per level, as in {80, 12} for option 3. The same bits mean other
    // codes on other items: 0x18 gives 93 and 94 on a sword, 95 and 96 on staff 165. On wings 387,
    // bit 0x20 turns option 2 from {80, 8} into {85, 2}. Item 419 lists its own three entries and
    // leaves its option of 7 out.
    const Case cases[] = {
        {"excellent damage on a level-119 hero", test::makeItem(0, 0, 0, 0x10), 119, {{93, 5}}, 0},
        {"all weapon bits", test::makeItem(0, 0, 0, 0x3F), 40,
         {{92, 0}, {93, 2}, {94, 2}, {97, 7}, {98, 0}, {99, 0}}, 0},
        {"staff bits", test::makeItem(165, 0, 0, 0x18), 40, {{95, 2}, {96, 2}}, 0},
        {"no skill flag, no skill option", withSkillLuckOption(test::makeItem(0), 0, 0, 0), 1, {}, 0},
        {"skill, luck and option", withSkillLuckOption(test::makeItem(0), 1, 1, 3), 1, {{22, 0}, {84, 0}, {80, 12}}, 0},
        {"ammunition has no luck", withSkillLuckOption(test::makeItem(135), 0, 1, 0), 1, {}, 1},
        {"wings 387 option 2 high", withSkillLuckOption(test::makeItem(387, 0, 0, 0x20), 0, 0, 2), 1, {{85, 2}}, 7},
        {"wings 387 option 2", withSkillLuckOption(test::makeItem(387), 0, 0, 2), 1, {{80, 8}}, 7},
        {"wings 388 bits", test::makeItem(388, 1, 0, 0x19), 1, {{100, 55}, {103, 50}, {97, 5}}, 7},
        {"cape +2", test::makeItem(446, 2, 0, 0x08), 1, {{150, 19}, {148, 24}, {144, 20}}, 9},
        {"item 419 options end it", withSkillLuckOption(test::makeItem(419), 0, 0, 7), 1,
         {{104, 5}, {103, 50}, {97, 5}}, 8},
        {"ring 436 +3", test::makeItem(436, 3), 1, {{96, 10}, {94, 10}, {97, 10}}, 10},
        {"pendant option", withSkillLuckOption(test::makeItem(428), 0, 0, 2), 1, {{85, 2}}, 9},
        {"item 440 option", withSkillLuckOption(test::makeItem(440), 0, 0, 2), 1, {{176, 2}}, 10},
    };
    for (const Case& c : cases) {
        ItemBase base;
        // The base has a skill in every case, yet code 22 appears only when the item's skill flag
        // is set.
        base.skill = 22;
        const ItemInfo info = calc::itemInfo(c.item, base, c.heroLevel);
        EXPECT_EQ(optionPairs(info), c.options) << c.what;
        EXPECT_EQ(info.kind, c.kind) << c.what;
    }
}

TEST(ItemInfo, EquipmentKinds) {
    // The kind follows from the index, mostly by range, but single items break out, such as 421,
    // which counts as kind 1. 255 stands for items that cannot be worn.
    const std::pair<int, int> cases[] = {{0, 0},   {130, 1},  {145, 1},  {170, 0},   {200, 1},   {230, 2},
                                         {260, 3}, {300, 4},  {330, 5},  {370, 6},   {385, 7},   {421, 1},
                                         {420, 8}, {425, 10}, {438, 10}, {430, 9},   {400, 255}, {460, 255}};
    for (const auto& [index, kind] : cases) EXPECT_EQ(calc::equipmentKind(index, 0), kind) << index;
    // For 436 the level matters too: +3 moves it from kind 9 to kind 10.
    EXPECT_EQ(calc::equipmentKind(436, 3), 10);
    EXPECT_EQ(calc::equipmentKind(436, 1), 9);
}

TEST(FormatThousands, Table) {
    // The sign must not count as a digit, or -999 would get a comma, and inner groups keep their
    // zeros, as in 1,000,005. The smallest int64_t has no positive counterpart in its type, so
    // simply negating the amount would overflow.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {1000005, "1,000,005"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(formatThousands(amount), text) << amount;
}

}  // namespace
}  // namespace ovira
