#include <array>

#include <gtest/gtest.h>

#include "data/item_rules.h"

namespace ovira::data {
namespace {

TEST(ItemRules, RoundPrice) {
    // 999 is at least 100, so it goes down to a multiple of 10.
    const std::pair<int64_t, int64_t> cases[] = {{999, 990}, {1234, 1200}, {123, 120}, {99, 99},
                                                 {100, 100}, {1000, 1000}, {0, 0},     {3000000000LL, 3000000000LL}};
    for (const auto& [in, out] : cases) EXPECT_EQ(roundPrice(in), out) << in;
}

ExtItemDef record(int32_t code) {
    ExtItemDef d;
    d.code = code;
    return d;
}

ItemFacts facts(int32_t index, int level, int durability = 0) {
    ItemFacts f;
    f.index = index;
    f.level = static_cast<int16_t>(level);
    f.durability = durability;
    return f;
}

TEST(ItemRules, FixedPricesByLevel) {
    ExtItemDef d = record(600);
    d.prices[3] = 1000;
    EXPECT_EQ(extItemValue(facts(600, 3), d, {}, kValueBuy), 1000);
    EXPECT_EQ(extItemValue(facts(600, 3), d, {}, kValueSell), 330);
    EXPECT_EQ(extItemValue(facts(600, 3), d, {}, kValueThird), 333);
    // Level 4 has no price of its own and there is no any-level price: the
    // formula: h = 12, 12 x 12 x 52 = 7488, m = 7488 / 8 + 100 = 1036.
    EXPECT_EQ(extItemValue(facts(600, 4, 4), d, {}, kValueBuy), 1000);
    EXPECT_EQ(extItemValue(facts(600, 4, 4), d, {}, kValueSell), 340);
    // Half worn (durability 2 of 4): 345 - 103 = 242.
    EXPECT_EQ(extItemValue(facts(600, 4, 2), d, {}, kValueSell), 240);

    d.prices[-1] = 5000000000LL;
    EXPECT_EQ(extItemValue(facts(600, 4), d, {}, kValueBuy), 3000000000LL);
    EXPECT_EQ(extItemValue(facts(600, 4), d, {}, kValueSell), 1000000000LL);
    EXPECT_EQ(extItemValue(facts(600, 3), d, {}, kValueBuy), 1000);
}

TEST(ItemRules, BuyMoneyWhateverTheLevel) {
    ExtItemDef d = record(700);
    d.BuyMoney = 9000;
    for (int level : {0, 7, 15}) {
        EXPECT_EQ(extItemValue(facts(700, level), d, {}, kValueBuy), 9000);
        EXPECT_EQ(extItemValue(facts(700, level), d, {}, kValueSell), 3000);
    }
    // A later-edition BuyMoney above the signed 32-bit range stays positive.
    d.BuyMoney = 4000000000LL;
    EXPECT_EQ(extItemValue(facts(700, 0), d, {}, kValueBuy), 4000000000LL);
}

TEST(ItemRules, ValueFormulaBranches) {
    struct Case {
        const char* what;
        int32_t rule;
        int32_t value;
        int32_t twoHand;
        std::vector<ItemOption> options;
        int64_t buy;
        int64_t sell;
    };
    const Case cases[] = {
        // Value 10: 10 x 10 x 10 / 12 = 83.
        {"value", -1, 10, 0, {}, 83, 27},
        // Rule 5 (group 0, one-handed): 100 x 80 / 100 = 80, then option 18: 80 + 120.
        {"one-handed", 5, 0, 0, {{18, 0}}, 200, 66},
        {"two-handed", 5, 0, 1, {}, 100, 33},
        // Option 86 adds 25 to h once and doubles m: 25 x 25 x 65 = 40625,
        // 40625 / 8 + 100 = 5178, x 80 / 100 = 4142, x 2 = 8284.
        {"86", 5, 0, 0, {{86, 0}, {87, 0}}, 16500, 5500},
        // Rule 385 (group 12 up to 390): 11 x 0 + 40000000.
        {"wing", 385, 0, 0, {}, 40000000, 13333300},
        // Rule 400 (group 12 beyond 390): h^3 + 100 with h = 0.
        {"group 12 late", 400, 0, 0, {{85, 0}}, 100, 33},
    };
    for (const Case& c : cases) {
        ExtItemDef d = record(600);
        d.ruleCode = c.rule;
        d.Value = c.value;
        d.TwoHand = c.twoHand;
        EXPECT_EQ(extItemValue(facts(600, 0), d, c.options, kValueBuy), c.buy) << c.what;
        EXPECT_EQ(extItemValue(facts(600, 0), d, c.options, kValueSell), c.sell) << c.what;
    }
}

TEST(ItemRules, LevelBandsOfTheFormula) {
    // Group 9 (no one-hand cut), record level 0, durability 10, the item
    // worn down to 5: the level adds to h by its own row (5..13), nothing
    // (14, 15) or 60 L - 535 (16 on); the durability base grows by 2 L - 4
    // over 5..9 and by its own row over 10..15. Each band end on both sides.
    const std::array<std::array<int64_t, 3>, 14> cases = {{
        {4, 1000, 210},
        {5, 2700, 540},
        {6, 6700, 1200},
        {7, 22800, 4100},
        {8, 64900, 11600},
        {9, 139700, 24400},
        {10, 322300, 54900},
        {11, 733900, 121500},
        {12, 1593500, 256700},
        {13, 3266600, 513300},
        {14, 18100, 2800},
        {15, 21600, 3300},
        {16, 14346700, 2205600},
        {17, 20685400, 3171700},
    }};
    ExtItemDef d = record(600);
    d.ruleCode = 300;
    d.Durability = 10;
    for (const auto& [level, buy, sell] : cases) {
        EXPECT_EQ(extItemValue(facts(600, static_cast<int>(level), 5), d, {}, kValueBuy), buy) << level;
        EXPECT_EQ(extItemValue(facts(600, static_cast<int>(level), 5), d, {}, kValueSell), sell) << level;
    }
}

TEST(ItemRules, OptionLevelScalesTheLifeOptions) {
    ExtItemDef d = record(600);
    d.ruleCode = 300;  // group 9: m = 0 / 8 + 100
    ItemFacts f = facts(600, 0);
    f.option = 2;  // option level 2: m + m x 14 / 10
    EXPECT_EQ(extItemValue(f, d, {{80, 0}}, kValueBuy), 240);
    f.option = 8 + 4;  // only the low three bits count
    EXPECT_EQ(extItemValue(f, d, {{85, 0}}, kValueBuy), 660);
    // Beyond group 12: option 85 multiplies by option level + 1.
    d.ruleCode = 13 * 32;
    d.Level = 2;
    EXPECT_EQ(extItemValue(f, d, {{85, 0}}, kValueBuy), 540);  // (8 + 100) x 5
}

TEST(ItemRules, AncientAndExcellentRaiseTheDurabilityBase) {
    ExtItemDef d = record(600);
    d.Durability = 10;
    d.setNumbers = {3, 0};
    ItemFacts f = facts(600, 0, 15);
    // Plain: t = 10, durability 15 of 10: 33 + 9.
    EXPECT_EQ(extItemValue(f, d, {}, kValueSell), 42);
    // Ancient of set kind 1 (ancient flags 1): t = 30, 33 - 9.
    f.set = 1 | (1 << 2);
    EXPECT_EQ(extItemValue(f, d, {}, kValueSell), 24);
    // Kind 2 has no set number on this record: the excellent rule instead.
    f.set = 2 | (1 << 2);
    f.excellent = 1;
    EXPECT_EQ(extItemValue(f, d, {}, kValueSell), 26);  // t = 25: 33 - 7.92
    // Rules 448..456 keep the whole sell value.
    d.ruleCode = 450;
    f.durability = 0;
    EXPECT_EQ(extItemValue(f, d, {}, kValueSell), 33);
}

TEST(ItemRules, HugeRecordNumbersSaturateInsteadOfOverflowing) {
    ExtItemDef d = record(600);
    d.Level = 2147483647;
    EXPECT_EQ(extItemValue(facts(600, 65535), d, {{86, 0}, {18, 0}, {85, 0}}, kValueBuy), 3000000000LL);
    d.Value = 2147483647;
    EXPECT_EQ(extItemValue(facts(600, 0), d, {}, kValueBuy), 3000000000LL);
}

TEST(ItemRules, WingValues) {
    ExtItemDef d = record(3000);
    d.ruleCode = 385;
    d.hasWings = 1;
    d.wings = {0, 10, 2, 20, 3, 0};
    int64_t first = 0;
    int64_t second = 0;
    ASSERT_TRUE(d.wingValues(4, first, second));
    EXPECT_EQ(first, 18);
    EXPECT_EQ(second, 32);
    d.ruleCode = 400;
    EXPECT_FALSE(d.wingValues(4, first, second));
    d.ruleCode = -1;
    d.code = 390;
    EXPECT_TRUE(d.wingValues(0, first, second));
    EXPECT_EQ(first, 10);
    d.hasWings = 0;
    EXPECT_FALSE(d.wingValues(0, first, second));
}

ItemProfile profile(int group, int kindA, int level, int strength) {
    ItemProfile p;
    p.code = group * 512;
    p.ItemGroup = group;
    p.KindA = kindA;
    p.Level = level;
    p.RequireStrength = strength;
    return p;
}

TEST(ItemRules, OptionStepDependsOnGroupAndAncientFlag) {
    // Level 2, base level 30, strength base 50. Ancient: O = 30 + 25 + 6 = 61,
    // 50 x 61 x 3 / 100 + 20 = 111. Not ancient: O = 36, 54 + 20 = 74.
    struct Case {
        int group;
        bool ancient;
        int32_t strength;
    };
    const Case cases[] = {{45, true, 111}, {45, false, 89}, {1, true, 126}, {1, false, 89}, {2, false, 74}};
    for (const Case& c : cases) {
        const auto r = porRequirements(profile(c.group, 0, 30, 50), 2, false, c.ancient, 3);
        EXPECT_EQ(r[kReqStrength], c.strength) << c.group << " " << c.ancient;
    }
    ItemProfile kindB4 = profile(1, 0, 30, 50);
    kindB4.KindB = 4;
    EXPECT_EQ(porRequirements(kindB4, 2, false, false, 3)[kReqStrength], 74);
}

TEST(ItemRules, GroupTenKeepsTheBases) {
    ItemProfile p = profile(10, 0, 30, 50);
    p.RequireDexterity = 7;
    p.RequireEnergy = 9;
    p.RequireVitality = 11;
    p.RequireLeadership = 13;
    p.RequireLevel = 80;
    const auto r = porRequirements(p, 5, true, false, 2);
    EXPECT_EQ(r, (std::array<int32_t, 6>{50, 7, 9, 11, 13, 80}));
    p.code = 6155;
    EXPECT_EQ(porRequirements(p, 9, false, false, 0)[kReqEnergy], 0);
    EXPECT_EQ(porRequirements(p, 3, false, false, 0)[kReqEnergy], 130);
}

// Each physical requirement scales its own base: strength 50, dexterity 70,
// vitality 90 and energy 30, at item level 2, just under the base level
// 220 and at it, plain and excellent. Under 220, O = base level + 6 (+ 25
// excellent): 219 gives 225 (250), and a physical base b needs
// b x O x 3 / 100 + 20, energy O x 30 x 4 / 100 + 20. From 220 on, b x 0.04
// + b (1.75 b excellent), energy 30 (60 excellent) + 30 x 0.07.
TEST(ItemRules, EachPhysicalRequirementScalesItsOwnBase) {
    struct Case {
        int baseLevel;
        bool excellent;
        std::array<int32_t, 6> required;  // strength, dexterity, energy, vitality, leadership, level
    };
    const Case cases[] = {
        {219, false, {357, 492, 290, 627, 0, 0}},
        {219, true, {395, 545, 320, 695, 0, 0}},
        {220, false, {52, 72, 32, 93, 0, 0}},
        {220, true, {89, 125, 62, 161, 0, 0}},
    };
    for (const Case& c : cases) {
        ItemProfile p = profile(5, 0, c.baseLevel, 50);
        p.RequireDexterity = 70;
        p.RequireVitality = 90;
        p.RequireEnergy = 30;
        EXPECT_EQ(porRequirements(p, 2, c.excellent, false, 0), c.required) << c.baseLevel << " " << c.excellent;
    }
}

TEST(ItemRules, LevelRequirementAndEnergyRules) {
    ItemProfile p = profile(5, 24, 30, 0);
    p.RequireLevel = 10;
    EXPECT_EQ(porRequirements(p, 3, false, false, 0)[kReqLevel], 25);
    p.KindA = 26;
    EXPECT_EQ(porRequirements(p, 3, false, false, 0)[kReqLevel], 22);
    p.KindA = 0;
    p.ItemGroup = 4;
    EXPECT_EQ(porRequirements(p, 3, true, false, 0)[kReqLevel], 42);
    p.ItemGroup = 5;
    p.code = 6666;
    EXPECT_EQ(porRequirements(p, 2, false, false, 0)[kReqLevel], 20);
    EXPECT_EQ(porRequirements(p, 3, false, false, 0)[kReqLevel], 50);

    // From base level 220 on the energy rule is a scaled base.
    ItemProfile e = profile(5, 0, 220, 0);
    e.RequireEnergy = 100;
    EXPECT_EQ(porRequirements(e, 20, false, false, 0)[kReqEnergy], 170);
    EXPECT_EQ(porRequirements(e, 20, true, false, 0)[kReqEnergy], 270);

    // Below level 16 the results wrap to 16 bits; from 16 on they do not.
    const ItemProfile big = profile(5, 0, 100, 60000);
    EXPECT_EQ(porRequirements(big, 0, false, false, 0)[kReqStrength], 48948);
    EXPECT_EQ(porRequirements(big, 16, false, false, 0)[kReqStrength], 266420);

    ItemProfile lead = profile(18, 0, 0, 0);
    lead.code = 9453;
    lead.RequireLeadership = 10;
    EXPECT_EQ(porRequirements(lead, 1, false, false, 0)[kReqLeadership], 335);
}

}  // namespace
}  // namespace ovira::data
