/*
 * Checks that colour packing clamps channels, puts red in the lowest byte and alpha on top, and
 * matches the gold constant.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/colours.h"

namespace {

using namespace ovira::client;

TEST(Colours, PackColorClampsAndRoundsHalfAway) {
    EXPECT_EQ(packColor(1.0f, 0.0f, 0.0f), 0xFF0000FFu);
    EXPECT_EQ(packColor(2.0f, -1.0f, 0.5f), 0xFF8000FFu);  // 127.5 rounds up
    EXPECT_EQ(kItemNameGold, packColor(1.0f, 0.8f, 0.1f));
    EXPECT_EQ(kItemNameGold & 0xFFFFu, 0xCCFFu);
}

}  // namespace
