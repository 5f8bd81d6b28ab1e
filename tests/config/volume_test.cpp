/*
 * Checks that a valid level from 0 to 9 is kept and that other levels, or an invalid flag, give 5.
 */
#include "config/preferences.h"

#include <gtest/gtest.h>

TEST(Volume, ClampVolumeLevel) {
    struct Case {
        int level;
        bool valid;
        int out;
    };
    const Case cases[] = {{9, true, 9}, {0, true, 0}, {10, true, 5}, {-1, true, 5}, {3, false, 5}};
    for (const auto& c : cases) EXPECT_EQ(ovira::client::clampVolumeLevel(c.level, c.valid), c.out) << c.level;
}
