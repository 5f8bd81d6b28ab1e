#include "gfx/rt/half.h"

#include <bit>

namespace ovira::rt {

namespace {

// Drops the low `shift` bits of a mantissa, rounding to nearest with ties
// to even; a carry out of the mantissa moves into the exponent above it.
uint32_t roundedShift(uint32_t value, int shift) {
    const uint32_t kept = value >> shift;
    const uint32_t rest = value & ((1u << shift) - 1);
    const uint32_t half = 1u << (shift - 1);
    return kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
}

}  // namespace

uint16_t paraMeio(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude > 0x7F800000) return sign | 0x7E00;
    // 65520, half way from the largest half (65504) to the next power of
    // two, already rounds up (65504 is odd): from there on, infinity.
    if (magnitude >= 0x477FF000) return sign | 0x7C00;
    if (magnitude >= 0x38800000) {
        // Normal: rebias the exponent (127 -> 15) and keep 10 mantissa bits.
        const uint32_t rebased = magnitude - ((127u - 15u) << 23);
        return sign | static_cast<uint16_t>(roundedShift(rebased, 13));
    }
    // Subnormal: units of 2^-24. Half of the smallest one, 2^-25, ties to 0.
    if (magnitude <= 0x33000000) return sign;
    const uint32_t exponent = magnitude >> 23;
    const uint32_t mantissa = (magnitude & 0x7FFFFF) | 0x800000;
    return sign | static_cast<uint16_t>(roundedShift(mantissa, static_cast<int>(126 - exponent)));
}

float deMeio(uint16_t half) {
    const uint32_t sign = uint32_t{half & 0x8000u} << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    if (exponent == 0x1F) return std::bit_cast<float>(sign | 0x7F800000 | (mantissa << 13));
    if (exponent != 0) return std::bit_cast<float>(sign | ((exponent + 127 - 15) << 23) | (mantissa << 13));
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // Subnormal: shift the leading one up to the hidden bit.
    int e = 127 - 15 + 1;
    while ((mantissa & 0x400) == 0) {
        mantissa <<= 1;
        --e;
    }
    return std::bit_cast<float>(sign | (uint32_t(e) << 23) | ((mantissa & 0x3FF) << 13));
}

}  // namespace ovira::rt
