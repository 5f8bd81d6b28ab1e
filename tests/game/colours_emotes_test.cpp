#include <gtest/gtest.h>

#include <string>

#include "game/colours.h"
#include "game/emotes.h"

namespace {

using namespace ovira::client;

TEST(Colours, PackColorClampsAndRoundsHalfAway) {
    EXPECT_EQ(packColor(1.0f, 0.0f, 0.0f), 0xFF0000FFu);
    EXPECT_EQ(packColor(2.0f, -1.0f, 0.5f), 0xFF8000FFu);  // 127.5 rounds up
    EXPECT_EQ(kItemNameGold, packColor(1.0f, 0.8f, 0.1f));
    EXPECT_EQ(kItemNameGold & 0xFFFFu, 0xCCFFu);
}

TEST(Emotes, RowsInOrder) {
    const auto rows = emoteKeywords();
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0].textNumbers.front(), 270);
    EXPECT_EQ(rows[0].textNumbers.back(), 277);
    EXPECT_EQ(rows[0].firstAction, 111);
    EXPECT_EQ(rows[7].literals[2], "T_T");
    EXPECT_EQ(rows[8].literals.size(), 5u);
    EXPECT_EQ(rows[18].literals[0], "hustle");
    EXPECT_EQ(rows[18].textNumbers[0], 783);
    EXPECT_EQ(rows[21].secondAction, 154);
}

}  // namespace
