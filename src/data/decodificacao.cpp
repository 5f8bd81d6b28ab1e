/*
 * Undoes two byte scramblings, a repeating-key XOR and a chained one, and computes a checksum over
 * 32-bit words. decodeRecords copies its input and lets decodeRecordsInPlace work on the copy; no
 * state is kept between calls.
 */
#include "data/decodificacao.h"

#include "data/chaves_classicas.h"

namespace ovira::data {

void decodeRecordsInPlace(uint8_t* buffer, size_t length, size_t start) {
    const auto& key = chaves::kRecordKey;
    for (size_t i = 0; i < length; ++i) buffer[i] ^= key[(start + i) % key.size()];
}

std::vector<uint8_t> decodeRecords(const uint8_t* bytes, size_t length, size_t start) {
    std::vector<uint8_t> out(bytes, bytes + length);
    decodeRecordsInPlace(out.data(), out.size(), start);
    return out;
}

std::vector<uint8_t> decodeChain(const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> out(length);
    uint8_t chain = chaves::kChainStart;
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<uint8_t>((chaves::kChainTable[i % 16] ^ bytes[i]) - chain);
        chain = static_cast<uint8_t>(bytes[i] + chaves::kChainAddend);
    }
    return out;
}

uint32_t keyedChecksum(const uint8_t* bytes, size_t length, uint32_t start, uint32_t key, int parity) {
    uint32_t v = start;
    for (size_t o = 0; o + 4 <= length; o += 4) {
        const uint32_t w = static_cast<uint32_t>(bytes[o]) | (static_cast<uint32_t>(bytes[o + 1]) << 8) |
                           (static_cast<uint32_t>(bytes[o + 2]) << 16) | (static_cast<uint32_t>(bytes[o + 3]) << 24);
        const int64_t d = static_cast<int64_t>(o / 4);
        // The subtraction is signed, so word 0 with parity 1 gives a remainder of -1, which the
        // test against zero still counts as odd.
        const uint32_t e = ((d - parity) % 2 != 0) ? v + w : v ^ w;
        if (o % 16 == 0) {
            // Reached on every fourth word, so d % 8 is 0 or 4 and the shift is 1 or 5.
            v = e ^ ((e + key) >> ((d % 8) + 1));
        } else {
            v = e;
        }
    }
    return v;
}

}  // namespace ovira::data
