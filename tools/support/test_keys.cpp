/*
 * Makes repeatable cipher keys for both ends of a connection, writes them as key files, and frames
 * packets the way a server would. A seed drives a small generator that picks each modulus, key and
 * XOR value, and the deciphering key is worked out as a modular inverse. The last two functions
 * act on packets: one enciphers a frame, the other removes the XOR chain from one.
 */
#include "support/test_keys.h"

#include <string>
#include <utility>

#include "data/classic_keys.h"
#include "net/pacote.h"
#include "support/file_writer.h"

namespace ovira::test {
namespace {

// splitmix64: small, seedable and the same on every platform.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included. lo must not exceed hi, and the full 32-bit range is not possible
    // because hi - lo + 1 would wrap to 0.
    uint32_t range(uint32_t lo, uint32_t hi) { return lo + static_cast<uint32_t>(next() % (hi - lo + 1)); }
};

// Inverse of a modulo m, or 0 when a and m share a factor.
uint32_t inverse(uint32_t a, uint32_t m) {
    // Extended Euclid, keeping r equal to t times a modulo m. For a = 3 and m = 7 it ends with r =
    // 1 and t = -2, which becomes 5; 3 x 5 = 15 leaves 1.
    int64_t t = 0, newT = 1, r = m, newR = a;
    while (newR != 0) {
        const int64_t q = r / newR;
        t -= q * newT;
        std::swap(t, newT);
        r -= q * newR;
        std::swap(r, newR);
    }
    if (r != 1) return 0;
    if (t < 0) t += m;
    return static_cast<uint32_t>(t);
}

}  // namespace

MatchedKeys makeMatchedKeys(uint32_t seed) {
    Random random{0x0A1B2C3Dull * 0x100000001ull + seed};
    MatchedKeys keys;
    for (int i = 0; i < 4; ++i) {
        // Values enciphered are below 65536 (words XOR 16-bit xor keys), so a
        // modulus above that keeps them recoverable; results stay below the
        // modulus, so deciphering multiplies at most (m - 1) by the inverse.
        const uint32_t m = random.range(65537, 131071);
        uint32_t k = 0;
        uint32_t kInv = 0;
        for (;;) {
            k = random.range(2, 65535);
            kInv = inverse(k, m);
            // Draws again until k has an inverse small enough for the deciphering product to fit
            // in 32 bits. With m = 100000, kInv may be at most 42950.
            if (kInv != 0 && uint64_t{kInv} * (m - 1) <= 0xFFFFFFFFull) break;
        }
        const uint32_t x = random.range(0, 65535);
        keys.encrypt.modulus[i] = m;
        keys.encrypt.key[i] = k;
        keys.encrypt.xorKey[i] = x;
        keys.decrypt.modulus[i] = m;
        // Only the key differs between the two sides; modulus and XOR value are shared.
        keys.decrypt.key[i] = kInv;
        keys.decrypt.xorKey[i] = x;
    }
    return keys;
}

KeyRing makeKeyRing(uint32_t seed) {
    // Seed 0 uses 1 and 2, seed 1 uses 3 and 4, so the two directions get different keys and
    // neighbouring rings share no seed.
    const MatchedKeys up = makeMatchedKeys(seed * 2 + 1);
    const MatchedKeys down = makeMatchedKeys(seed * 2 + 2);
    KeyRing ring;
    ring.client.encryption = up.encrypt;
    ring.server.decryption = up.decrypt;
    ring.server.encryption = down.encrypt;
    ring.client.decryption = down.decrypt;
    return ring;
}

std::vector<uint8_t> keyFileBytes(const CipherKeySet& set) {
    std::vector<uint8_t> out;
    out.reserve(kKeyFileSize);
    out.push_back(static_cast<uint8_t>(kKeyFileHeader & 0xFF));
    out.push_back(static_cast<uint8_t>(kKeyFileHeader >> 8));
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(kKeyFileSize));
    const auto& masks = data::keys::kKeyFileMasks;
    // The same four masks are used again for each group of four. Header 2, size 4 and three groups
    // of 16 make 54 bytes.
    for (int i = 0; i < 4; ++i) put(set.modulus[i] ^ masks[i]);
    for (int i = 0; i < 4; ++i) put(set.key[i] ^ masks[i]);
    for (int i = 0; i < 4; ++i) put(set.xorKey[i] ^ masks[i]);
    return out;
}

void writeKeyFiles(const std::filesystem::path& root, const CipherKeys& keys, const std::string& folder) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    writeFileBelow(root, prefix + "Enc1.dat", keyFileBytes(keys.encryption));
    writeFileBelow(root, prefix + "Dec2.dat", keyFileBytes(keys.decryption));
}

std::vector<uint8_t> serverEncipher(const std::vector<uint8_t>& frame, uint8_t serial, const CipherKeySet& keys) {
    const bool fromC1 = !frame.empty() && frame[0] == 0xC1;
    // The old header is dropped: its type byte and a length of one byte for C1, or two for other
    // types. The serial takes its place at the front and is enciphered with the rest.
    const size_t headAt = fromC1 ? 2 : 3;
    std::vector<uint8_t> plain{serial};
    if (frame.size() > headAt) plain.insert(plain.end(), frame.begin() + static_cast<std::ptrdiff_t>(headAt), frame.end());
    const std::vector<uint8_t> body = keys.encrypt(plain);
    std::vector<uint8_t> out;
    // The one-byte length counts the header too: a body of 253 gives C3 with 255, while 254 needs
    // C4 with length 257, stored as 01 01.
    if (fromC1 && body.size() + 2 < 256) {
        out = {0xC3, static_cast<uint8_t>(body.size() + 2)};
    } else {
        out = {0xC4, static_cast<uint8_t>((body.size() + 3) >> 8), static_cast<uint8_t>((body.size() + 3) & 0xFF)};
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void unchainFrame(std::vector<uint8_t>& frame) {
    if (frame.empty()) return;
    const auto& table = data::keys::kPacketChainTable;
    // The first byte after the head offset is left as it is, and the byte after it is unchained
    // against it. The table is indexed by position in the whole frame, not from start.
    const size_t start = frameHeadOffset(frame[0]) + 1;
    // Backwards, so that each step still sees the chained byte before it.
    for (size_t i = frame.size(); i-- > start;)
        frame[i] = static_cast<uint8_t>(frame[i] ^ table[i % table.size()] ^ frame[i - 1]);
}

}  // namespace ovira::test
