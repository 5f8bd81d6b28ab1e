// Saturating arithmetic: quotients, truncation of floating values, and the
// 64-bit number the item rules compute with.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/saturate.h"

namespace ovira::data {
namespace {

// The widest signed values, used below as the two clamping ends: a result that passes either end
// must stop there instead of wrapping round.
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

TEST(Saturate, Quotients) {
    EXPECT_EQ(satDiv<int32_t>(7, 2), 3);
    EXPECT_EQ(satDiv<int32_t>(-7, 2), -3);  // toward zero
    EXPECT_EQ(satDiv<int32_t>(7, 0), 0);
    // The true quotient is 2147483648, one more than int32_t can hold, and the plain division
    // would be undefined behaviour in C++, so the result is pinned to the maximum. A zero divisor
    // gives 0 instead of trapping.
    EXPECT_EQ(satDiv<int32_t>(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(satDiv<uint32_t>(7u, 0u), 0u);
}

TEST(Saturate, Truncation) {
    EXPECT_EQ(satTrunc<int32_t>(2.9), 2);
    EXPECT_EQ(satTrunc<int32_t>(-2.9), -2);
    // Converting a double outside the target range is undefined in plain C++, so the bounds have
    // to be applied before the cast. NaN compares false with both bounds and needs its own answer,
    // which is 0.
    EXPECT_EQ(satTrunc<int32_t>(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(satTrunc<int32_t>(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(satTrunc<int64_t>(1e30), kMost);
    EXPECT_EQ(satTrunc<int64_t>(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(satTrunc<int64_t>(-std::numeric_limits<double>::infinity()), kLeast);
}

TEST(Saturate, Sat64) {
    EXPECT_EQ((Sat64(kMost) + 1).get(), kMost);
    EXPECT_EQ((Sat64(kLeast) - 1).get(), kLeast);
    EXPECT_EQ((Sat64(kMost / 2) * 3).get(), kMost);
    EXPECT_EQ((Sat64(kMost / 2) * -3).get(), kLeast);
    EXPECT_EQ((Sat64(kLeast) / -1).get(), kMost);
    EXPECT_EQ((Sat64(10) / 0).get(), 0);
    EXPECT_EQ((Sat64(-7) / 2).get(), -3);
    // Unsigned values past the signed range start at the maximum.
    EXPECT_EQ(Sat64(std::numeric_limits<uint64_t>::max()).get(), kMost);
    EXPECT_EQ(Sat64(int64_t{5000000000}).to32(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Sat64(int64_t{-5000000000}).to32(), std::numeric_limits<int32_t>::min());
    // The compound operators run 40 + 2 = 42, 42 * 3 = 126, 126 - 6 = 120, 120 / 4 = 30.
    Sat64 v = 40;
    v += 2;
    v *= 3;
    v -= 6;
    v /= 4;
    EXPECT_EQ(v, Sat64(30));
    EXPECT_LT(Sat64(1), Sat64(2));
}

}  // namespace
}  // namespace ovira::data
