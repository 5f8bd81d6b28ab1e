#include "data/decoding.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "data/classic_keys.h"

namespace ovira::data {

void decodeRecordsInPlace(uint8_t* buffer, size_t length, size_t start) {
    const auto& key = keys::kRecordKey;
    // The key repeated to a whole number of 16-byte vectors, starting at the
    // phase of the first byte, so the XOR runs without an index modulo.
    constexpr size_t kRun = 16 * std::tuple_size_v<std::decay_t<decltype(key)>>;
    std::array<uint8_t, kRun> run;
    for (size_t k = 0; k < kRun; ++k) run[k] = key[(start + k) % key.size()];
    size_t i = 0;
    for (; length - i >= kRun; i += kRun)
        for (size_t k = 0; k < kRun; ++k) buffer[i + k] ^= run[k];
    for (size_t k = 0; i < length; ++i, ++k) buffer[i] ^= run[k];
}

std::vector<uint8_t> decodeRecords(const uint8_t* bytes, size_t length, size_t start) {
    std::vector<uint8_t> out(bytes, bytes + length);
    decodeRecordsInPlace(out.data(), out.size(), start);
    return out;
}

void decodeChainInto(const uint8_t* bytes, size_t first, size_t last, uint8_t* out) {
    if (first >= last) return;
    // Each byte's chain value comes from the stored byte before it, so the
    // bytes decode independently; whole runs of 16 vectorise.
    size_t i = first;
    auto one = [&](size_t at) {
        const uint8_t chain = at == 0 ? keys::kChainStart : static_cast<uint8_t>(bytes[at - 1] + keys::kChainAddend);
        out[at - first] = static_cast<uint8_t>((keys::kChainTable[at % 16] ^ bytes[at]) - chain);
    };
    for (; i < last && (i == 0 || i % 16 != 0); ++i) one(i);
    // Written as sixteen-byte vectors so that the adds and subtractions stay
    // byte-wide; as a plain loop the compiler widens them to 16 bits.
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    Bytes16 table, addend;
    std::memcpy(&table, keys::kChainTable.data(), 16);
    for (size_t k = 0; k < 16; ++k) addend[k] = keys::kChainAddend;
    for (; last - i >= 16; i += 16) {
        Bytes16 stored, before;  // i is at least 16 here
        std::memcpy(&stored, bytes + i, 16);
        std::memcpy(&before, bytes + i - 1, 16);
        const Bytes16 plain = (table ^ stored) - (before + addend);
        std::memcpy(out + (i - first), &plain, 16);
    }
    for (; i < last; ++i) one(i);
}

std::vector<uint8_t> decodeChain(const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> out(length);
    decodeChainInto(bytes, 0, length, out.data());
    return out;
}

uint32_t keyedChecksum(const uint8_t* bytes, size_t length, uint32_t start, uint32_t key, int parity) {
    uint32_t v = start;
    for (size_t o = 0; o + 4 <= length; o += 4) {
        const uint32_t w = static_cast<uint32_t>(bytes[o]) | (static_cast<uint32_t>(bytes[o + 1]) << 8) |
                           (static_cast<uint32_t>(bytes[o + 2]) << 16) | (static_cast<uint32_t>(bytes[o + 3]) << 24);
        const int64_t d = static_cast<int64_t>(o / 4);
        const uint32_t e = ((d - parity) % 2 != 0) ? v + w : v ^ w;
        if (o % 16 == 0) {
            v = e ^ ((e + key) >> ((d % 8) + 1));
        } else {
            v = e;
        }
    }
    return v;
}

}  // namespace ovira::data
