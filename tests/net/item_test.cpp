/*
 * Checks how an item record is packed into five bytes and read back. Hand-written bytes pin the
 * position of each field, so an error made alike in encode and decodeItem cannot hide behind the
 * round trip at the end. Between them come the empty marker and values too large for their bits.
 */
#include "net/item.h"

#include <array>
#include <gtest/gtest.h>

#include "support/bytes.h"

namespace ovira {
namespace {

// encode gets a bare pointer and no size, so the array must have room for all five bytes.
std::vector<uint8_t> encoded(const Item& item) {
    std::array<uint8_t, 5> out{};
    item.encode(out.data());
    return {out.begin(), out.end()};
}

TEST(Item, DefaultIsNoItem) {
    Item item;
    EXPECT_EQ(item.index, -1);
    EXPECT_TRUE(item.empty());
    // The index has nine bits, so -1 becomes 511: FF in the first byte and bit 7 of the fourth.
    EXPECT_EQ(test::toHex(encoded(item)), "FF 00 00 80 00");
}

TEST(Item, DecodesEveryFieldFromHandWrittenBytes) {
    // index 300 (44 + bit 8), skill, level 9, luck, option 6, durability 200,
    // excellent 0x2A, set 5.
    const auto bytes = test::fromHex("2C CE C8 EA 05");
    Item item;
    ASSERT_TRUE(decodeItem(bytes.data(), item));
    EXPECT_EQ(item.index, 300);
    EXPECT_EQ(item.skill, 1);
    EXPECT_EQ(item.level, 9);
    EXPECT_EQ(item.luck, 1);
    EXPECT_EQ(item.option, 6);
    EXPECT_EQ(item.durability, 200);
    EXPECT_EQ(item.excellent, 0x2A);
    EXPECT_EQ(item.set, 5);
    EXPECT_EQ(encoded(item), bytes);
}

TEST(Item, EmptyMarkerIsRefusedAndLeavesACleanRecord) {
    Item item;
    // Old values are put in first to show that a refused decode clears the record instead of
    // leaving them.
    item.index = 7;
    item.level = 3;
    const auto marker = test::fromHex("FF 00 00 80 00");
    EXPECT_FALSE(decodeItem(marker.data(), item));
    EXPECT_EQ(item, Item{});

    // FF alone does not mean empty. With bit 7 of the fourth byte clear, it is index 255.
    const auto low = test::fromHex("FF 12 34 00 56");
    ASSERT_TRUE(decodeItem(low.data(), item));
    EXPECT_EQ(item.index, 255);
}

TEST(Item, EncodeKeepsOnlyWhatTheFormHolds) {
    struct Case {
        const char* name;
        Item item;
        const char* hex;
    };
    // Skill and luck keep their defaults, so the second byte shows level and option alone: level
    // 15 is 15 << 3 = 78.
    auto make = [](int32_t index, int16_t level, int16_t option, int32_t durability, int32_t excellent, int32_t set) {
        Item i;
        i.index = index;
        i.level = level;
        i.option = option;
        i.durability = durability;
        i.excellent = excellent;
        i.set = set;
        return i;
    };
    const Case cases[] = {
        {"option 6 splits into bits 1..0 and b3 bit 6", make(1, 0, 6, 0, 0, 0), "01 02 00 40 00"},
        {"option 8 writes the bits of 4", make(1, 0, 8, 0, 0, 0), "01 00 00 40 00"},
        {"level 20 writes 15", make(1, 20, 0, 0, 0, 0), "01 78 00 00 00"},
        {"negative level writes 15", make(1, -1, 0, 0, 0, 0), "01 78 00 00 00"},
        {"index 300 sets b3 bit 7", make(300, 0, 0, 0, 0, 0), "2C 00 00 80 00"},
        {"durability 300 travels as 44", make(2, 0, 0, 300, 0, 0), "02 00 2C 00 00"},
        {"excellent bits above 63 dropped", make(2, 0, 0, 0, 0x7F, 0), "02 00 00 3F 00"},
        {"set byte cut to 8 bits", make(2, 0, 0, 0, 0, 0x1FE), "02 00 00 00 FE"},
    };
    for (const Case& c : cases) EXPECT_EQ(test::toHex(encoded(c.item)), c.hex) << c.name;
}

TEST(Item, RoundTripsEveryValueTheFormHolds) {
    // 510 is the highest index that can travel, as 511 is the empty marker.
    for (int index : {0, 1, 255, 256, 421, 463, 510}) {
        for (int option = 0; option < 8; ++option) {
            Item item;
            item.index = index;
            // Each value is reduced to what its bits can hold, since encode would change a larger
            // one and the comparison would fail. Index 510 with option 7 gives level 517 % 16 = 5.
            item.level = static_cast<int16_t>((index + option) % 16);
            item.skill = option & 1;
            item.luck = (option >> 1) & 1;
            item.option = static_cast<int16_t>(option);
            item.excellent = (index * 7 + option) & 63;
            item.set = (index + 3 * option) & 255;
            item.durability = (index * 5) & 255;
            Item back;
            const auto bytes = encoded(item);
            ASSERT_TRUE(decodeItem(bytes.data(), back)) << index;
            EXPECT_EQ(back, item) << index << " option " << option;
        }
    }
}

}  // namespace
}  // namespace ovira
