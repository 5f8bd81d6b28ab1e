// The shell's potion panel: which bag potions it offers and where it opens.
#include "app/toque_programa.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ovira::client {
namespace {

Item potion(int32_t code, int16_t level, int32_t stack) {
    Item item;
    item.index = code;
    item.level = level;
    item.durability = stack;
    return item;
}

TEST(TouchPotionPanel, OffersTheBagsQuickSlotPotionsOncePerKindAndLevel) {
    const std::vector<std::pair<int, Item>> bag = {
        {3, potion(450, 0, 9)},    // equipment, not the bag
        {12, potion(451, 0, 3)},   {13, potion(451, 0, 4)},  // one entry of 7
        {14, potion(451, 1, 0)},   // another level; an empty stack counts 1
        {15, potion(455, 0, 5)},   // not a quick-slot potion
        {16, potion(456, 0, 2)},   {17, potion(448, 0, 1)}, {18, potion(449, 0, 1)}, {19, potion(450, 0, 1)},
        {20, potion(452, 0, 1)},   {21, potion(453, 0, 1)}, {22, potion(454, 0, 1)},
    };
    const std::vector<PotionPicker::Entry> entries = bagPotions(bag);
    ASSERT_EQ(entries.size(), 8u);  // nine kinds: the first eight in bag order
    EXPECT_EQ(entries[0].item.index, 451);
    EXPECT_EQ(entries[0].count, 7);
    EXPECT_EQ(entries[1].item.level, 1);
    EXPECT_EQ(entries[1].count, 1);
    EXPECT_EQ(entries[2].item.index, 456);
    EXPECT_EQ(entries[7].item.index, 453);
    EXPECT_TRUE(bagPotions({{12, potion(455, 0, 1)}}).empty());
}

TEST(TouchPotionPanel, OpensUnderItsButtonKeptInsideTheScreen) {
    PotionPicker picker;
    picker.entries.resize(5);  // two rows of four
    placePotionPicker(picker, 1900, 300, 1920, 1080, 1.0f);
    EXPECT_FLOAT_EQ(picker.cell, 56);
    EXPECT_FLOAT_EQ(picker.panel.w, 5.6f * 56);
    EXPECT_FLOAT_EQ(picker.panel.h, (2 * 1.15f + 1.6f) * 56);
    EXPECT_FLOAT_EQ(picker.panel.x, 1920 - 5.6f * 56 - 8);  // flush 8 px from the right edge
    EXPECT_FLOAT_EQ(picker.panel.y, 300 + 56);
    EXPECT_FLOAT_EQ(picker.close.x, picker.panel.x + picker.panel.w - 42);
    const PanelRect fifth = picker.cellRect(4);
    EXPECT_FLOAT_EQ(fifth.x, picker.panel.x + 28);
    EXPECT_FLOAT_EQ(fifth.y, picker.panel.y + 56 + 56 * 1.15f);
    // Near the bottom it moves up; on a screen too small it stays at 8, 8.
    placePotionPicker(picker, 100, 1050, 1920, 1080, 1.0f);
    EXPECT_FLOAT_EQ(picker.panel.x, 8);
    EXPECT_FLOAT_EQ(picker.panel.y, 1080 - picker.panel.h - 8);
    placePotionPicker(picker, 100, 100, 200, 100, 1.0f);
    EXPECT_FLOAT_EQ(picker.panel.x, 8);
    EXPECT_FLOAT_EQ(picker.panel.y, 8);
}

}  // namespace
}  // namespace ovira::client
