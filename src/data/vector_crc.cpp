#include "data/vector_crc.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define OVIRA_CRC_DOBRADO 1
#endif

namespace ovira::data {

namespace {

constexpr size_t kPeriodoFluxo = 4096;

// A stretch of the keystream at a time, so that the loop has no index
// arithmetic and vectorises.
void xorCopiaSimples(uint8_t* __restrict destino, const uint8_t* __restrict origem, const uint8_t* __restrict fluxo,
                     size_t tamanho, size_t fase) {
    while (tamanho > 0) {
        const size_t n = std::min(tamanho, kPeriodoFluxo - fase);
        for (size_t i = 0; i < n; ++i) destino[i] = origem[i] ^ fluxo[fase + i];
        destino += n;
        origem += n;
        tamanho -= n;
        fase = 0;
    }
}

#ifdef OVIRA_CRC_DOBRADO

// Folding constants of the reflected CRC-32 polynomial: moving a 128-bit
// block d bits further along the message multiplies its high-degree half by
// x^(d+32) and its low-degree half by x^(d-32), modulo the polynomial, in
// the bit-reversed form the instructions work in.
constexpr uint64_t potenciaModPolinomio(unsigned expoente) {
    uint64_t r = 1;
    for (unsigned i = 0; i < expoente; ++i) {
        r <<= 1;
        if ((r >> 32) & 1) r ^= 0x104C11DB7ull;
    }
    return r;
}
constexpr uint64_t refletida(uint64_t valor) {
    uint64_t r = 0;
    for (int i = 0; i < 32; ++i) r |= ((valor >> i) & 1) << (31 - i);
    return r << 1;
}
struct ParDobra {
    uint64_t baixo, alto;
};
constexpr ParDobra dobraDe(unsigned bits) {
    return {refletida(potenciaModPolinomio(bits + 32)), refletida(potenciaModPolinomio(bits - 32))};
}
constexpr ParDobra kDobra128 = dobraDe(128), kDobra256 = dobraDe(256), kDobra384 = dobraDe(384),
                   kDobra512 = dobraDe(512), kDobra2048 = dobraDe(2048);

#define OVIRA_ALVO_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul")))

OVIRA_ALVO_AVX512 inline __m512i constante512(ParDobra par) {
    return _mm512_set_epi64(static_cast<long long>(par.alto), static_cast<long long>(par.baixo),
                            static_cast<long long>(par.alto), static_cast<long long>(par.baixo),
                            static_cast<long long>(par.alto), static_cast<long long>(par.baixo),
                            static_cast<long long>(par.alto), static_cast<long long>(par.baixo));
}

// The 128-bit lane N of a 512-bit register. The zero-masked extract that
// keeps every element is the same instruction as the plain one, whose GCC 12
// form reads a register it leaves undefined on purpose and warns about it.
template <int kFaixa>
OVIRA_ALVO_AVX512 inline __m128i faixa128(__m512i x) {
    return _mm512_maskz_extracti32x4_epi32(0xF, x, kFaixa);
}

// acumulado moved along by the constant's distance, XORed with dados.
OVIRA_ALVO_AVX512 inline __m512i dobrar512(__m512i acumulado, __m512i constante, __m512i dados) {
    const __m512i baixo = _mm512_clmulepi64_epi128(acumulado, constante, 0x00);
    const __m512i alto = _mm512_clmulepi64_epi128(acumulado, constante, 0x11);
    return _mm512_ternarylogic_epi64(baixo, alto, dados, 0x96);
}

OVIRA_ALVO_AVX512 inline __m128i dobrar128(__m128i acumulado, ParDobra par, __m128i dados) {
    const __m128i constante = _mm_set_epi64x(static_cast<long long>(par.alto), static_cast<long long>(par.baixo));
    const __m128i baixo = _mm_clmulepi64_si128(acumulado, constante, 0x00);
    const __m128i alto = _mm_clmulepi64_si128(acumulado, constante, 0x11);
    return _mm_xor_si128(_mm_xor_si128(baixo, alto), dados);
}

// Reads 64 bytes of the message at posicao; when deciphering, XORs them
// with the keystream and writes them out first.
template <bool kDecifra>
OVIRA_ALVO_AVX512 inline __m512i bloco(uint8_t* destino, const uint8_t* origem, const uint8_t* fluxo, size_t posicao) {
    __m512i v = _mm512_loadu_si512(origem + posicao);
    if constexpr (kDecifra) {
        v = _mm512_xor_si512(v, _mm512_loadu_si512(fluxo + posicao % kPeriodoFluxo));
        _mm512_storeu_si512(destino + posicao, v);
    }
    return v;
}

// At least 256 bytes. The message is folded 256 bytes at a time into four
// vectors, those into one, its four lanes into one 128-bit block, and that
// block and the last few bytes are checksummed the ordinary way: a message
// congruent modulo the polynomial has the same checksum.
template <bool kDecifra>
OVIRA_ALVO_AVX512 uint32_t crcDobrado(uint8_t* destino, const uint8_t* origem, const uint8_t* fluxo, size_t tamanho,
                                       uint32_t crc) {
    __m512i x0 = bloco<kDecifra>(destino, origem, fluxo, 0);
    __m512i x1 = bloco<kDecifra>(destino, origem, fluxo, 64);
    __m512i x2 = bloco<kDecifra>(destino, origem, fluxo, 128);
    __m512i x3 = bloco<kDecifra>(destino, origem, fluxo, 192);
    // Continuing from crc is starting from zero with its complement XORed
    // into the first four message bytes.
    x0 = _mm512_xor_si512(x0, _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~crc))));
    const __m512i k2048 = constante512(kDobra2048);
    size_t i = 256;
    for (; tamanho - i >= 256; i += 256) {
        x0 = dobrar512(x0, k2048, bloco<kDecifra>(destino, origem, fluxo, i));
        x1 = dobrar512(x1, k2048, bloco<kDecifra>(destino, origem, fluxo, i + 64));
        x2 = dobrar512(x2, k2048, bloco<kDecifra>(destino, origem, fluxo, i + 128));
        x3 = dobrar512(x3, k2048, bloco<kDecifra>(destino, origem, fluxo, i + 192));
    }
    const __m512i k512 = constante512(kDobra512);
    __m512i x = dobrar512(dobrar512(dobrar512(x0, k512, x1), k512, x2), k512, x3);
    for (; tamanho - i >= 64; i += 64) x = dobrar512(x, k512, bloco<kDecifra>(destino, origem, fluxo, i));

    __m128i y = faixa128<3>(x);
    y = dobrar128(faixa128<2>(x), kDobra128, y);
    y = _mm_xor_si128(y, dobrar128(faixa128<1>(x), kDobra256, _mm_setzero_si128()));
    y = _mm_xor_si128(y, dobrar128(faixa128<0>(x), kDobra384, _mm_setzero_si128()));

    uint8_t resto[16 + 64];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(resto), y);
    const size_t sobra = tamanho - i;
    if constexpr (kDecifra) {
        xorCopiaSimples(destino + i, origem + i, fluxo, sobra, i % kPeriodoFluxo);
        std::memcpy(resto + 16, destino + i, sobra);
    } else {
        std::memcpy(resto + 16, origem + i, sobra);
    }
    return static_cast<uint32_t>(libdeflate_crc32(0xFFFFFFFFu, resto, 16 + sobra));
}

bool temDobra512() {
    static const bool tem = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq") &&
                            __builtin_cpu_supports("pclmul");
    return tem;
}

#endif

// Below this the vector set-up costs more than it saves.
constexpr size_t kMinimoDobrado = 256;

}  // namespace

uint32_t crc32Continuado(uint32_t crc, const uint8_t* dados, size_t tamanho) {
    if (tamanho == 0) return crc;
#ifdef OVIRA_CRC_DOBRADO
    if (tamanho >= kMinimoDobrado && temDobra512()) return crcDobrado<false>(nullptr, dados, nullptr, tamanho, crc);
#endif
    return static_cast<uint32_t>(libdeflate_crc32(crc, dados, tamanho));
}

uint32_t decifrarComCrc(uint8_t* destino, const uint8_t* origem, const uint8_t* fluxo, size_t tamanho, uint32_t crc) {
    if (tamanho == 0) return crc;
#ifdef OVIRA_CRC_DOBRADO
    if (tamanho >= kMinimoDobrado && temDobra512()) return crcDobrado<true>(destino, origem, fluxo, tamanho, crc);
#endif
    xorCopiaSimples(destino, origem, fluxo, tamanho, 0);
    return static_cast<uint32_t>(libdeflate_crc32(crc, destino, tamanho));
}

}  // namespace ovira::data
