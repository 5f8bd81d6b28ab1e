/*
 * Checks the two byte decoders and the keyed checksum against results obtained another way: the
 * key bytes themselves, a local encoder for the chain, and sums worked out by hand. Both decoders
 * depend on a byte's position in the whole buffer, so the tests cut buffers at awkward places and
 * compare the pieces with the whole.
 */
#include "data/decoding.h"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "data/classic_keys.h"

namespace {

using namespace ovira::data;

// The step 37 is odd, so the low byte runs through all 256 values before it repeats (11, 48, 85,
// ...), and a shorter sample is a prefix of a longer one.
std::vector<uint8_t> sample(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
    return v;
}

TEST(Decoding, RecordXorFollowsTheKeyCycle) {
    const std::vector<uint8_t> zeros(5, 0);
    const auto& k = keys::kRecordKey;
    // Zero XOR key gives the key, so the output shows the phase directly: start 1 begins at k[1]
    // and wraps to k[0] after k[2].
    EXPECT_EQ(decodeRecords(zeros.data(), zeros.size(), 1), (std::vector<uint8_t>{k[1], k[2], k[0], k[1], k[2]}));
    EXPECT_EQ(decodeRecords(zeros.data(), zeros.size(), 0), (std::vector<uint8_t>{k[0], k[1], k[2], k[0], k[1]}));
}

TEST(Decoding, RecordXorInPiecesEqualsWhole) {
    const auto data = sample(29);
    const auto whole = decodeRecords(data.data(), data.size(), 0);
    for (size_t split = 0; split <= data.size(); ++split) {
        auto first = decodeRecords(data.data(), split, 0);
        // The piece's own offset goes in as the start; with 0, a split at 10 would resume at k[0]
        // instead of k[1].
        const auto second = decodeRecords(data.data() + split, data.size() - split, split);
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(first, whole) << split;
    }
    auto inPlace = data;
    decodeRecordsInPlace(inPlace.data(), inPlace.size(), 0);
    EXPECT_EQ(inPlace, whole);
    // XOR undoes itself, so a second pass from the same start restores the input.
    decodeRecordsInPlace(inPlace.data(), inPlace.size(), 0);
    EXPECT_EQ(inPlace, data);
}

// The writer's side of the chain, as a data tool would scramble.
std::vector<uint8_t> encodeChain(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out(plain.size());
    uint8_t chain = keys::kChainStart;
    for (size_t i = 0; i < plain.size(); ++i) {
        out[i] = static_cast<uint8_t>(keys::kChainTable[i % 16] ^ static_cast<uint8_t>(plain[i] + chain));
        // The chain follows the stored byte, not the plain one, so a decoder can take it straight
        // from its input: plain = (stored ^ table) - chain, modulo 256.
        chain = static_cast<uint8_t>(out[i] + keys::kChainAddend);
    }
    return out;
}

TEST(Decoding, ChainDecodesWhatTheWriterScrambled) {
    EXPECT_TRUE(decodeChain(nullptr, 0).empty());
    const auto plain = sample(100);
    EXPECT_EQ(decodeChain(encodeChain(plain).data(), plain.size()), plain);
    // First byte by hand: plain 0 is stored as table[0] XOR start.
    const std::vector<uint8_t> stored = {static_cast<uint8_t>(keys::kChainTable[0] ^ keys::kChainStart)};
    EXPECT_EQ(decodeChain(stored.data(), 1), std::vector<uint8_t>{0});
}

// Long enough for the decoders' whole-vector runs, at every phase and edge.
TEST(Decoding, LongBuffersDecodeByteForByteAtAnyStartAndRange) {
    const auto plain = sample(300);
    const auto stored = encodeChain(plain);
    for (const auto& [first, last] : {std::pair<size_t, size_t>{0, 300}, {16, 32}, {5, 40}, {17, 300}, {31, 33},
                                      {0, 1}, {150, 150}}) {
        std::vector<uint8_t> part(last - first, 0xEE);
        // The source pointer stays at the start of the whole buffer while the output starts at
        // part[0]: byte 17 needs table entry 1 and stored byte 16, which lies before the range.
        decodeChainInto(stored.data(), first, last, part.data());
        EXPECT_EQ(part, std::vector<uint8_t>(plain.begin() + first, plain.begin() + last)) << first << ".." << last;
    }
    const auto& k = keys::kRecordKey;
    for (size_t start : {size_t{0}, size_t{1}, size_t{2}, size_t{100}}) {
        for (size_t length : {size_t{47}, size_t{48}, size_t{49}, size_t{300}}) {
            // This is a prefix of plain, so plain[i] below still holds the byte as it was before
            // decoding.
            auto buffer = sample(length);
            decodeRecordsInPlace(buffer.data(), buffer.size(), start);
            for (size_t i = 0; i < length; ++i)
                ASSERT_EQ(buffer[i], static_cast<uint8_t>(plain[i] ^ k[(start + i) % k.size()])) << start << " " << i;
        }
    }
}

TEST(Decoding, ChangingOneStoredByteChangesItsOwnAndTheNextOnly) {
    const auto stored = sample(40);
    const auto base = decodeChain(stored.data(), stored.size());
    auto changed = stored;
    // Byte 10 changes through its own XOR and byte 11 through the chain; byte 12 takes its chain
    // from stored byte 11, which is untouched.
    changed[10] ^= 0x5A;
    const auto out = decodeChain(changed.data(), changed.size());
    ASSERT_EQ(out.size(), stored.size());
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == 10 || i == 11) EXPECT_NE(out[i], base[i]) << i;
        else EXPECT_EQ(out[i], base[i]) << i;
    }
}

TEST(Decoding, KeyedChecksumMatchesHandComputedValues) {
    std::vector<uint8_t> data(20);
    std::iota(data.begin(), data.end(), 1);
    // First word: e = 0x12345678 ^ 0x04030201 = 0x16375479; (e + key) >> 1 =
    // 0x587A19B4; v = 0x4E4D4DCD. A 7-byte buffer stops there.
    EXPECT_EQ(keyedChecksum(data.data(), 7, 0x12345678, 0x9ABCDEF0, 0), 0x4E4D4DCDu);
    EXPECT_EQ(keyedChecksum(data.data(), 20, 0x12345678, 0x9ABCDEF0, 0), 0x7EB4A75Eu);
    EXPECT_EQ(keyedChecksum(data.data(), 20, 0x12345678, 0x9ABCDEF0, 1), 0x51E4027Bu);
    // With fewer than four bytes there is no whole word to mix in, so the third argument comes
    // back unchanged.
    EXPECT_EQ(keyedChecksum(data.data(), 0, 0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
    EXPECT_EQ(keyedChecksum(data.data(), 3, 0xCAFEu, 1, 1), 0xCAFEu);
}

}  // namespace
