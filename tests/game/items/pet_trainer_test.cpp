// The pet trainer's pure rules: the items its box takes, the pet mixes, and
// the recovery prices and texts.
#include <gtest/gtest.h>

#include <map>

#include "game/items/pet_trainer.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using test::makeItem;

// Fills a box with count items of one index from the given slot on.
void put(std::map<int32_t, Item>& box, int32_t& slot, int32_t index, int32_t level, int count) {
    // The caller's slot advances with each item, so successive calls fill neighbouring slots, and
    // a count of 0 adds nothing.
    for (int i = 0; i < count; ++i) box[slot++] = makeItem(index, level);
}

// spiritLow and spiritHigh both count index 447, told apart by level 0 or 1. A kind of 0 means no
// recipe matches.
struct MixCase {
    const char* what;
    int spiritLow, spiritHigh, bless, soul, creation, chaos, life;
    int32_t kind;
};

TEST(PetTrainerRules, MixKinds) {
    const MixCase cases[] = {
        {"level-0 spirit recipe", 1, 0, 5, 5, 1, 1, 0, 1},
        {"one bless short", 1, 0, 4, 5, 1, 1, 0, 0},
        {"one bless over", 1, 0, 6, 5, 1, 1, 0, 0},
        {"level-1 spirit recipe", 0, 1, 2, 2, 1, 1, 0, 2},
        {"level-1 recipe beside a level-0 spirit", 1, 1, 2, 2, 1, 1, 0, 2},
        {"a life jewel does not spoil it", 0, 1, 2, 2, 1, 1, 3, 2},
        {"no mixing gem", 0, 1, 2, 2, 1, 0, 0, 0},
        {"empty box", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // Bless counts must match exactly: the level-0 recipe refuses both 4 and 6. With both spirits
    // present, 2 bless and 2 soul still select kind 2.
    for (const MixCase& c : cases) {
        std::map<int32_t, Item> box;
        int32_t slot = 0;
        put(box, slot, 447, 0, c.spiritLow);
        put(box, slot, 447, 1, c.spiritHigh);
        put(box, slot, 461, 0, c.bless);
        put(box, slot, 462, 0, c.soul);
        put(box, slot, 470, 0, c.creation);
        put(box, slot, 399, 0, c.chaos);
        put(box, slot, 464, 0, c.life);
        EXPECT_EQ(client::petMixKind(box), c.kind) << c.what;
    }
}

TEST(PetTrainerRules, AcceptedItemsAndMixPrices) {
    for (int32_t index : {399, 447, 461, 462, 464, 470}) EXPECT_TRUE(client::isTrainerItem(index)) << index;
    // The accepted indices are separate values, not a range: 463 is refused although 462 and 464
    // are taken.
    for (int32_t index : {-1, 0, 398, 448, 463, 465, 469, 471}) EXPECT_FALSE(client::isTrainerItem(index)) << index;
    EXPECT_EQ(client::petMixPrice(1), 5'000'000);
    EXPECT_EQ(client::petMixPrice(2), 1'000'000);
    EXPECT_EQ(client::petMixPrice(0), 0);
    EXPECT_EQ(client::petMixPrice(3), 0);
}

TEST(PetTrainerRules, HealPricesAndTexts) {
    struct Case {
        bool worn;
        int32_t durability, maxDurability;
        int64_t value, price;
    };
    // The price does not scale with the damage: 10 or 127 left costs the rounded value once, 0
    // left costs it twice. A pet not worn gives -1, a full one 0.
    const Case cases[] = {
        {false, 0, 255, 6'000'000, -1},
        {true, 255, 255, 6'000'000, 0},
        {true, 0, 255, 6'000'000, 12'000'000},
        {true, 127, 255, 6'000'000, 6'000'000},
        // The value is rounded first: 1,234,567 goes down to 1,234,500.
        {true, 10, 255, 1'234'567, 1'234'500},
        {true, 0, 255, 1'234'567, 2'469'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client::petHealPrice(c.worn, c.durability, c.maxDurability, c.value), c.price) << c.durability;
    // Prices -1 and 0 have their own texts, so 0 against 0 gives 1230, not 1232. For a real price,
    // an equal second argument is enough.
    EXPECT_EQ(client::petHealText(-1, 0), 1229);
    EXPECT_EQ(client::petHealText(0, 0), 1230);
    EXPECT_EQ(client::petHealText(500, 499), 1231);
    EXPECT_EQ(client::petHealText(500, 500), 1232);
}

}  // namespace
}  // namespace ovira
