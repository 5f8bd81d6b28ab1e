// Saturating integer arithmetic for numbers that come from outside (table
// files, server frames): a sum or product past a type's limits stays at that
// limit instead of overflowing.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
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

// A counter that stops at its type's maximum.
template <std::integral T>
constexpr void countUp(T& counter) {
    if (counter < std::numeric_limits<T>::max()) ++counter;
}

}  // namespace ovira::data
