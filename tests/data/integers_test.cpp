/*
 * Checks the integer scanner, which skips blanks, takes an optional sign and digits, and moves the
 * position past what it read. A number outside the given range either fails or is clamped to the
 * nearer limit, as the caller chooses.
 */
#include "data/integers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using ovira::IntOverflow;

TEST(ScanInt, LimitsOverflowAndPosition) {
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    struct Case {
        std::string text;
        int64_t min, max;
        IntOverflow overflow;
        bool ok;
        int64_t value;
        size_t end;  // pos afterwards (when ok)
    };
    // The end counts the characters consumed: three blanks, the sign and two digits give 6 in the
    // first case. Saturating helps just with numbers out of range; "x1" has no number at its start
    // and fails even then.
    const Case cases[] = {
        {" \t\n+42x", 0, 100, IntOverflow::Fail, true, 42, 6},
        {"-7", -10, 10, IntOverflow::Fail, true, -7, 2},
        {"-11", -10, 10, IntOverflow::Fail, false, 0, 0},
        {"-11", -10, 10, IntOverflow::Saturate, true, -10, 3},
        {"11", -10, 10, IntOverflow::Saturate, true, 10, 2},
        {"-5", 1, 9, IntOverflow::Fail, false, 0, 0},
        {"-5", 1, 9, IntOverflow::Saturate, true, 1, 2},
        {"-9223372036854775808", kMin64, kMax64, IntOverflow::Fail, true, kMin64, 20},
        {"9223372036854775807", kMin64, kMax64, IntOverflow::Fail, true, kMax64, 19},
        {"9223372036854775808", kMin64, kMax64, IntOverflow::Fail, false, 0, 0},
        {"99999999999999999999999", kMin64, kMax64, IntOverflow::Saturate, true, kMax64, 23},
        {"-99999999999999999999999", 0, 5, IntOverflow::Saturate, true, 0, 24},
        {"", 0, 9, IntOverflow::Fail, false, 0, 0},
        {"+", 0, 9, IntOverflow::Fail, false, 0, 0},
        {"- 1", -9, 9, IntOverflow::Fail, false, 0, 0},
        {"x1", 0, 9, IntOverflow::Saturate, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        size_t pos = 0;
        // A start value that no case expects, so a failed scan that wrote to it would show.
        int64_t value = 12345;
        EXPECT_EQ(ovira::scanInt(c.text, pos, c.min, c.max, c.overflow, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(pos, c.end);
        } else {
            EXPECT_EQ(value, 12345);
        }
    }
}

TEST(ScanInt, ThirtyTwoBitsFromAPosition) {
    const std::string text = "800x-2147483648,2147483648";
    size_t pos = 0;
    int32_t value = 0;
    ASSERT_TRUE(ovira::scanInt32(text, pos, value));
    EXPECT_EQ(value, 800);
    EXPECT_EQ(pos, 3u);
    // Steps over the x at 3, which the scan would refuse.
    pos = 4;
    ASSERT_TRUE(ovira::scanInt32(text, pos, value));
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int.
    EXPECT_EQ(value, -2147483647 - 1);
    EXPECT_EQ(text[pos], ',');
    ++pos;
    // One past the signed 32-bit maximum: this form refuses and does not clamp.
    EXPECT_FALSE(ovira::scanInt32(text, pos, value));
}

}  // namespace
