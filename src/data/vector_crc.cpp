#include "data/vector_crc.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define OVIRA_CRC_FOLDED 1
#endif

namespace ovira::data {

namespace {

constexpr size_t kKeystreamPeriod = 4096;

// A stretch of the keystream at a time, so that the loop has no index
// arithmetic and vectorises.
void xorCopyPlain(uint8_t* __restrict dest, const uint8_t* __restrict source, const uint8_t* __restrict keystream,
                     size_t size, size_t phase) {
    while (size > 0) {
        const size_t n = std::min(size, kKeystreamPeriod - phase);
        for (size_t i = 0; i < n; ++i) dest[i] = source[i] ^ keystream[phase + i];
        dest += n;
        source += n;
        size -= n;
        phase = 0;
    }
}

#ifdef OVIRA_CRC_FOLDED

// Folding constants of the reflected CRC-32 polynomial: moving a 128-bit
// block d bits further along the message multiplies its high-degree half by
// x^(d+32) and its low-degree half by x^(d-32), modulo the polynomial, in
// the bit-reversed form the instructions work in.
constexpr uint64_t powerModPolynomial(unsigned exponent) {
    uint64_t r = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        r <<= 1;
        if ((r >> 32) & 1) r ^= 0x104C11DB7ull;
    }
    return r;
}
constexpr uint64_t reflected(uint64_t value) {
    uint64_t r = 0;
    for (int i = 0; i < 32; ++i) r |= ((value >> i) & 1) << (31 - i);
    return r << 1;
}
struct FoldPair {
    uint64_t low, high;
};
constexpr FoldPair foldFor(unsigned bits) {
    return {reflected(powerModPolynomial(bits + 32)), reflected(powerModPolynomial(bits - 32))};
}
constexpr FoldPair kFold128 = foldFor(128), kFold256 = foldFor(256), kFold384 = foldFor(384),
                   kFold512 = foldFor(512), kFold2048 = foldFor(2048);

#define OVIRA_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul")))

OVIRA_TARGET_AVX512 inline __m512i constant512(FoldPair pair) {
    return _mm512_set_epi64(static_cast<long long>(pair.high), static_cast<long long>(pair.low),
                            static_cast<long long>(pair.high), static_cast<long long>(pair.low),
                            static_cast<long long>(pair.high), static_cast<long long>(pair.low),
                            static_cast<long long>(pair.high), static_cast<long long>(pair.low));
}

// The 128-bit lane N of a 512-bit register. The zero-masked extract that
// keeps every element is the same instruction as the plain one, whose GCC 12
// form reads a register it leaves undefined on purpose and warns about it.
template <int kLane>
OVIRA_TARGET_AVX512 inline __m128i lane128(__m512i x) {
    return _mm512_maskz_extracti32x4_epi32(0xF, x, kLane);
}

// accumulated moved along by the constant's distance, XORed with data.
OVIRA_TARGET_AVX512 inline __m512i fold512(__m512i accumulated, __m512i constant, __m512i data) {
    const __m512i low = _mm512_clmulepi64_epi128(accumulated, constant, 0x00);
    const __m512i high = _mm512_clmulepi64_epi128(accumulated, constant, 0x11);
    return _mm512_ternarylogic_epi64(low, high, data, 0x96);
}

OVIRA_TARGET_AVX512 inline __m128i fold128(__m128i accumulated, FoldPair pair, __m128i data) {
    const __m128i constant = _mm_set_epi64x(static_cast<long long>(pair.high), static_cast<long long>(pair.low));
    const __m128i low = _mm_clmulepi64_si128(accumulated, constant, 0x00);
    const __m128i high = _mm_clmulepi64_si128(accumulated, constant, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), data);
}

// Reads 64 bytes of the message at position; when deciphering, XORs them
// with the keystream and writes them out first.
template <bool kDecipher>
OVIRA_TARGET_AVX512 inline __m512i block(uint8_t* dest, const uint8_t* source, const uint8_t* keystream, size_t position) {
    __m512i v = _mm512_loadu_si512(source + position);
    if constexpr (kDecipher) {
        v = _mm512_xor_si512(v, _mm512_loadu_si512(keystream + position % kKeystreamPeriod));
        _mm512_storeu_si512(dest + position, v);
    }
    return v;
}

// At least 256 bytes. The message is folded 256 bytes at a time into four
// vectors, those into one, its four lanes into one 128-bit block, and that
// block and the last few bytes are checksummed the ordinary way: a message
// congruent modulo the polynomial has the same checksum.
template <bool kDecipher>
OVIRA_TARGET_AVX512 uint32_t crcFolded(uint8_t* dest, const uint8_t* source, const uint8_t* keystream, size_t size,
                                       uint32_t crc) {
    __m512i x0 = block<kDecipher>(dest, source, keystream, 0);
    __m512i x1 = block<kDecipher>(dest, source, keystream, 64);
    __m512i x2 = block<kDecipher>(dest, source, keystream, 128);
    __m512i x3 = block<kDecipher>(dest, source, keystream, 192);
    // Continuing from crc is starting from zero with its complement XORed
    // into the first four message bytes.
    x0 = _mm512_xor_si512(x0, _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~crc))));
    const __m512i k2048 = constant512(kFold2048);
    size_t i = 256;
    for (; size - i >= 256; i += 256) {
        x0 = fold512(x0, k2048, block<kDecipher>(dest, source, keystream, i));
        x1 = fold512(x1, k2048, block<kDecipher>(dest, source, keystream, i + 64));
        x2 = fold512(x2, k2048, block<kDecipher>(dest, source, keystream, i + 128));
        x3 = fold512(x3, k2048, block<kDecipher>(dest, source, keystream, i + 192));
    }
    const __m512i k512 = constant512(kFold512);
    __m512i x = fold512(fold512(fold512(x0, k512, x1), k512, x2), k512, x3);
    for (; size - i >= 64; i += 64) x = fold512(x, k512, block<kDecipher>(dest, source, keystream, i));

    __m128i y = lane128<3>(x);
    y = fold128(lane128<2>(x), kFold128, y);
    y = _mm_xor_si128(y, fold128(lane128<1>(x), kFold256, _mm_setzero_si128()));
    y = _mm_xor_si128(y, fold128(lane128<0>(x), kFold384, _mm_setzero_si128()));

    uint8_t rest[16 + 64];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), y);
    const size_t leftover = size - i;
    if constexpr (kDecipher) {
        xorCopyPlain(dest + i, source + i, keystream, leftover, i % kKeystreamPeriod);
        std::memcpy(rest + 16, dest + i, leftover);
    } else {
        std::memcpy(rest + 16, source + i, leftover);
    }
    return static_cast<uint32_t>(libdeflate_crc32(0xFFFFFFFFu, rest, 16 + leftover));
}

bool hasFold512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq") &&
                            __builtin_cpu_supports("pclmul");
    return has;
}

#endif

// Below this the vector set-up costs more than it saves.
constexpr size_t kFoldedMinimum = 256;

}  // namespace

uint32_t crc32Continued(uint32_t crc, const uint8_t* data, size_t size) {
    if (size == 0) return crc;
#ifdef OVIRA_CRC_FOLDED
    if (size >= kFoldedMinimum && hasFold512()) return crcFolded<false>(nullptr, data, nullptr, size, crc);
#endif
    return static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
}

uint32_t decipherWithCrc(uint8_t* dest, const uint8_t* source, const uint8_t* keystream, size_t size, uint32_t crc) {
    if (size == 0) return crc;
#ifdef OVIRA_CRC_FOLDED
    if (size >= kFoldedMinimum && hasFold512()) return crcFolded<true>(dest, source, keystream, size, crc);
#endif
    xorCopyPlain(dest, source, keystream, size, 0);
    return static_cast<uint32_t>(libdeflate_crc32(crc, dest, size));
}

}  // namespace ovira::data
