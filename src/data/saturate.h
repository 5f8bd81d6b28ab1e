// Saturating integer arithmetic for numbers that come from outside (table
// files, server frames): a sum or product past a type's limits stays at that
// limit instead of overflowing.
#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace ovira::data {

template <std::integral T>
constexpr T satAdd(T a, T b) {
    T r{};
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return r;
}

template <std::integral T>
constexpr T satSub(T a, T b) {
    T r{};
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return r;
}

template <std::integral T>
constexpr T satMul(T a, T b) {
    T r{};
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return r;
}

// Any integer value held within T's limits.
template <std::integral T, std::integral U>
constexpr T satCast(U value) {
    if (std::cmp_less(value, std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (std::cmp_greater(value, std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// A quotient toward zero; a zero divisor gives 0, and the one quotient past
// T's limits (its minimum over -1) stays at the maximum.
template <std::integral T>
constexpr T satDiv(T a, T b) {
    if (b == 0) return 0;
    if constexpr (std::is_signed_v<T>) {
        if (b == -1 && a == std::numeric_limits<T>::min()) return std::numeric_limits<T>::max();
    }
    return a / b;
}

// A floating value truncated toward zero and held within T's limits; NaN
// gives 0.
template <std::integral T>
T satTrunc(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// A signed 64-bit number whose arithmetic saturates, so that a rule over
// numbers from tables reads like its formula and still never overflows.
// Division truncates toward zero and gives 0 for a zero divisor.
class Sat64 {
public:
    constexpr Sat64() = default;
    template <std::integral U>
    constexpr Sat64(U value) : value_(satCast<int64_t>(value)) {}  // NOLINT: mixed with plain integers

    constexpr int64_t get() const { return value_; }
    // The value held within the signed 32-bit range.
    constexpr int32_t to32() const { return satCast<int32_t>(value_); }

    friend constexpr Sat64 operator+(Sat64 a, Sat64 b) { return Sat64(satAdd(a.value_, b.value_)); }
    friend constexpr Sat64 operator-(Sat64 a, Sat64 b) { return Sat64(satSub(a.value_, b.value_)); }
    friend constexpr Sat64 operator*(Sat64 a, Sat64 b) { return Sat64(satMul(a.value_, b.value_)); }
    friend constexpr Sat64 operator/(Sat64 a, Sat64 b) { return Sat64(satDiv(a.value_, b.value_)); }
    constexpr Sat64& operator+=(Sat64 b) { return *this = *this + b; }
    constexpr Sat64& operator-=(Sat64 b) { return *this = *this - b; }
    constexpr Sat64& operator*=(Sat64 b) { return *this = *this * b; }
    constexpr Sat64& operator/=(Sat64 b) { return *this = *this / b; }
    friend constexpr bool operator==(Sat64, Sat64) = default;
    friend constexpr auto operator<=>(Sat64, Sat64) = default;

private:
    int64_t value_ = 0;
};

// A counter that stops at its type's maximum.
template <std::integral T>
constexpr void countUp(T& counter) {
    if (counter < std::numeric_limits<T>::max()) ++counter;
}

}  // namespace ovira::data
