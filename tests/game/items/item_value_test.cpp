// The zen value of classic items, their maximum durability, and the small
// item rules of shops, repair and drops.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/items/ext_items.h"
#include "game/items/item_value.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using calc::ItemBase;
using calc::ItemInfo;
using calc::ItemOption;

TEST(ItemValue, TableOfRules) {
    struct Case {
        const char* what;
        Item item;
        ItemBase base;
        std::vector<ItemOption> options;
        int64_t buy, sell, repair;
        int32_t featureLevel = 15;
    };
    auto base = [](auto fill) {
        ItemBase b;
        fill(b);
        return b;
    };
    const ItemBase none;
    const ItemBase bolts = base([](ItemBase& b) { b.durability = 100; });
    const ItemBase arrows = base([](ItemBase& b) { b.durability = 20; });
    const ItemBase sword = base([](ItemBase& b) {
        b.dropLevel = 30;
        b.durability = 20;
    });
    const ItemBase twoHanded = base([](ItemBase& b) {
        b.twoHanded = 1;
        b.dropLevel = 20;
    });
    const ItemBase armour = base([](ItemBase& b) { b.dropLevel = 10; });
    const ItemBase sturdy = base([](ItemBase& b) { b.durability = 250; });
    const ItemBase potion = base([](ItemBase& b) { b.valueFactor = 10; });
    const ItemBase wingsHigh = base([](ItemBase& b) { b.dropLevel = 200; });
    auto priced = [&](int64_t price) { return base([price](ItemBase& b) { b.price = price; }); };

    const Case cases[] = {
        // 1400 x 50 / 100; the third of 700 is 233, which rounds to 230.
        {"bolts +1 half full", test::makeItem(135, 1, 50), bolts, {}, 700, 230, 230},
        {"arrows +2", test::makeItem(143, 2, 10), arrows, {}, 1000, 330, 330},
        {"bolts +3 have no price", test::makeItem(135, 3, 50), bolts, {}, 0, 0, 0},
        {"ammunition without a stack size", test::makeItem(135, 1, 50), none, {}, 0, 0, 0},
        // A fixed price is rounded like every price: 99 stays, 999 and 1099
        // lose their last digits.
        {"fixed price 99", test::makeItem(10), priced(99), {}, 99, 33, 33},
        {"fixed price 999", test::makeItem(10), priced(999), {}, 990, 330, 330},
        {"fixed price 1099", test::makeItem(10), priced(1099), {}, 1000, 360, 360},
        {"a negative price reads as its unsigned word", test::makeItem(10), priced(-100), {}, 4294967100LL,
         4294967200LL, 4294967200LL},
        {"jewel", test::makeItem(461), none, {}, 9000000, 3000000, 3000000},
        {"419 with two of its options", test::makeItem(419), none, {{97, 5}, {103, 50}}, 1560000, 520000, 520000},
        {"ring 436 without a value factor", test::makeItem(436, 0), none, {}, 30000, 10000, 10000},
        // 10 x 10 x 10 / 12 = 83, x 3 for +1, x 5 in the stack = 1245.
        {"potions +1, five of them", test::makeItem(449, 1, 5), potion, {}, 1240, 410, 410},
        // h = 30, t = 70 x 30 x 30 = 63000, 63000 / 8 + 100 = 7975, one hand:
        // x 80 / 100 = 6380; sold at full durability: 2126.
        {"one-handed sword", test::makeItem(0, 0, 20), sword, {}, 6300, 2100, 2100},
        // Half worn: 2126 + trunc(0.5 x 2126 x -0.6000000238) = 2126 - 637.
        {"one-handed sword half worn", test::makeItem(0, 0, 10), sword, {}, 6300, 1400, 2100},
        // An excellent option adds 25 to h: 95 x 55 x 55 / 8 + 100 = 36021,
        // x 0.8 = 28816, luck + 7204, excellent x 2.
        {"excellent sword with luck", test::makeItem(0, 0, 20), sword, {{84, 0}, {92, 0}}, 72000, 24000, 24000},
        // +7: h = 20 + 21 + 25 = 66, 106 x 66 x 66 / 8 + 100 = 57817; option
        // 8 is two steps of 4: + trunc(57817 x 1.4). Durability 10 is the
        // maximum at +7, so selling takes nothing for wear.
        {"two-handed +7 with option 8", test::makeItem(10, 7, 10), twoHanded, {{80, 8}}, 138700, 46200, 46200},
        {"two-handed +7 with option 9", test::makeItem(10, 7, 10), twoHanded, {{80, 9}}, 57800, 19200, 19200},
        // +14: 52 x 52 x 92 / 8 + 100 = 31196 (38 is its full durability).
        {"armour +14", test::makeItem(224, 14, 38), armour, {}, 31100, 10300, 10300},
        // On a later server +14 takes the steep curve: t = 840 - 535 + 52 =
        // 357, 397 x 357 x 357 / 8 + 100 = 6324756.
        {"armour +14 on a later server", test::makeItem(224, 14, 38), armour, {}, 6324700, 2108200, 2108200, 16},
        // +16: t = 960 - 535 + 48 = 473, 513 x 473 x 473 / 8 + 100 = 14346722.
        // Its full durability 289 counts as 255, so 255 left is no wear.
        {"armour +16 at 255", test::makeItem(224, 16, 255), sturdy, {}, 14346700, 4782200, 4782200},
        {"wings", test::makeItem(385), none, {}, 40000000, 13333300, 13333300},
        // 11 x 713 x 673 x 673 + 40000000 passes the cap; the repair base is
        // the third of the cap.
        {"wings +16 capped", test::makeItem(384, 16, 39), wingsHigh, {}, 3000000000LL, 1000000000LL, 1000000000LL},
        {"no item", test::makeItem(-1), sword, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ItemInfo info;
        info.options = c.options;
        EXPECT_EQ(calc::itemValue(c.item, c.base, info, calc::kBuyPrice, -1, c.featureLevel), c.buy) << c.what;
        EXPECT_EQ(calc::itemValue(c.item, c.base, info, calc::kSellPrice, -1, c.featureLevel), c.sell) << c.what;
        EXPECT_EQ(calc::itemValue(c.item, c.base, info, calc::kRepairBase, -1, c.featureLevel), c.repair) << c.what;
    }
}

TEST(ItemValue, WornItemsSellForLessButTheKeptRanges) {
    // Durability 5 of 50: the sell value loses to wear unless the index keeps
    // its whole third (391..403, 430..436, 445, 447 on). Each range end on
    // both sides.
    ItemBase base;
    base.dropLevel = 10;
    base.durability = 50;
    const ItemInfo info;
    const std::pair<int32_t, bool> cases[] = {{390, false}, {391, true},  {403, true},  {404, false}, {429, false},
                                              {430, true},  {436, true},  {437, false}, {444, false}, {445, true},
                                              {446, false}, {447, true}};
    for (const auto& [index, keeps] : cases) {
        const Item worn = test::makeItem(index, 0, 5);
        const int64_t whole = calc::itemValue(worn, base, info, calc::kRepairBase, -1, 15);
        const int64_t sold = calc::itemValue(worn, base, info, calc::kSellPrice, -1, 15);
        ASSERT_GT(whole, 0) << index;
        if (keeps) EXPECT_EQ(sold, whole) << index;
        else EXPECT_LT(sold, whole) << index;
    }
}

// Options 86..99 are the excellent ones: each end prices like an option
// inside the range, and the codes just outside like no excellent option.
TEST(ItemValue, TheExcellentOptionRangeAtBothEnds) {
    ItemBase sword;
    sword.dropLevel = 30;
    sword.durability = 20;
    const Item item = test::makeItem(0, 0, 20);
    auto buy = [&](int32_t code) {
        ItemInfo info;
        info.options = {{static_cast<uint8_t>(code), 0}};
        return calc::itemValue(item, sword, info, calc::kBuyPrice, -1, 15);
    };
    const int64_t inside = buy(92);
    const int64_t plain = calc::itemValue(item, sword, ItemInfo{}, calc::kBuyPrice, -1, 15);
    ASSERT_NE(inside, plain);
    EXPECT_EQ(buy(86), inside);
    EXPECT_EQ(buy(99), inside);
    EXPECT_NE(buy(85), inside);
    EXPECT_NE(buy(100), inside);
}

TEST(ItemValue, RidingPetsTakeThePetValueInEveryMode) {
    const ItemInfo info;
    const ItemBase base;
    // The horse's value is its level x 2,000,000, and the repair base is the
    // same figure, not a third of it.
    const Item horse = test::makeItem(420);
    const int64_t horseValue = calc::petValue(calc::kPetHorse, 3);
    EXPECT_EQ(horseValue, 6000000);
    EXPECT_EQ(calc::itemValue(horse, base, info, calc::kBuyPrice, horseValue, 15), 6000000);
    EXPECT_EQ(calc::itemValue(horse, base, info, calc::kRepairBase, horseValue, 15), 6000000);
    EXPECT_EQ(calc::itemValue(test::makeItem(421), base, info, calc::kBuyPrice, calc::petValue(calc::kPetRaven, 2), 15),
              2000000);
    // Without a pet value the formula prices it: h = 0, 0 + 100.
    EXPECT_EQ(calc::itemValue(horse, base, info, calc::kBuyPrice, -1, 15), 100);
    EXPECT_EQ(calc::petValue(2, 5), 0);
}

TEST(ItemValue, MaxDurability) {
    struct Case {
        const char* what;
        Item item;
        int32_t durability, magicDurability;
        int32_t expected;
    };
    const Case cases[] = {
        // 20 + 1+1+1+1+2+2+2+2+2+3+4+5+6+6+6 + 15.
        {"+15 excellent", test::makeItem(0, 15, 0, 0x01, 0), 20, 0, 79},
        {"+15 set item", test::makeItem(0, 15, 0, 0x01, 2), 20, 0, 84},
        {"+15 is not capped", test::makeItem(0, 15), 250, 0, 294},
        {"+16 above 255 is capped", test::makeItem(0, 16), 250, 0, 255},
        {"+16 below 255", test::makeItem(0, 16), 20, 0, 59},
        {"own excellent meaning", test::makeItem(19, 0, 0, 0x01, 0), 20, 0, 20},
        {"staffs use the magic durability", test::makeItem(160, 1), 99, 30, 31},
    };
    for (const Case& c : cases) {
        ItemBase base;
        base.durability = c.durability;
        base.magicDurability = c.magicDurability;
        EXPECT_EQ(calc::maxDurability(c.item, base), c.expected) << c.what;
    }
}

TEST(ItemRules, ValuableItems) {
    const std::pair<Item, bool> cases[] = {
        {test::makeItem(386), true},
        {test::makeItem(418), true},
        {test::makeItem(461), true},
        {test::makeItem(19), true},
        {test::makeItem(415), true},
        {test::makeItem(5, 0, 0, 0, 1), true},     // a set item
        {test::makeItem(5, 0, 0, 0x04), true},     // excellent
        {test::makeItem(5, 5), true},
        {test::makeItem(5, 4), false},
        {test::makeItem(392, 7), false},
        {test::makeItem(448), false},
        {test::makeItem(5, 0, 0, 0, 3), false},    // tier 3 is no set
    };
    for (const auto& [item, valuable] : cases) EXPECT_EQ(client::isValuableItem(item), valuable) << item.index;
}

TEST(ItemRules, Unrepairable) {
    struct Case {
        int32_t index;
        bool kind0, kind1, kind3;
    };
    const Case cases[] = {
        {135, true, true, true},    {448, true, true, true},    {400, true, true, true},
        {420, true, true, true},    {426, true, true, true},    {421, false, true, true},
        {447, false, true, false},  {423, false, false, true},  {445, false, false, true},
        {0, false, false, false},   {384, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::notRepairable(c.index, 0), c.kind0) << c.index;
        EXPECT_EQ(client::notRepairable(c.index, 1), c.kind1) << c.index;
        EXPECT_EQ(client::notRepairable(c.index, 2), c.kind1) << c.index;
        EXPECT_EQ(client::notRepairable(c.index, 3), c.kind3) << c.index;
    }
}

TEST(ItemRules, RepairAllSumsWornAndBaggedItemsThatLostDurability) {
    std::map<int32_t, Item> bag;
    bag[0] = test::makeItem(0, 0, 10);    // 1234 -> 1200
    bag[12] = test::makeItem(135, 0, 1);  // ammunition is never repaired
    bag[13] = test::makeItem(1, 0, 20);   // at its maximum
    bag[40] = test::makeItem(416, 0, 1);  // a pet
    bag[75] = test::makeItem(2, 0, 5);    // 99 stays 99
    bag[76] = test::makeItem(3, 0, 1);    // the own shop grid is not repaired
    const std::map<int32_t, int64_t> values = {{0, 1234}, {1, 5000}, {2, 99}, {3, 7000}, {135, 100}, {416, 100}};
    const int64_t sum = client::repairAllSum(
        bag, [&](const Item& item) { return values.at(item.index); }, [](const Item&) { return 20; });
    EXPECT_EQ(sum, 1299);
}

TEST(ItemRules, PickupAndDropSounds) {
    for (const int32_t jewel : {461, 462, 464, 470, 479, 399}) {
        EXPECT_EQ(client::pickupSound(jewel), "Sound/eGem.wav");
        EXPECT_EQ(client::dropSound(jewel), "Sound/eGem.wav");
    }
    EXPECT_EQ(client::pickupSound(-1), "Sound/pGetItem.wav");
    EXPECT_EQ(client::pickupSound(463), "Sound/pGetItem.wav");
    EXPECT_EQ(client::dropSound(463), "Sound/pDropMoney.wav");
    EXPECT_EQ(client::dropSound(0), "Sound/pDropItem.wav");
}

}  // namespace
}  // namespace ovira
