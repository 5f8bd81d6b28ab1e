// The protocol's block cipher (8 plain bytes to 11 enciphered bytes) and the
// two key sets read from the protocol key files "Enc1.dat" and "Dec2.dat".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira {

// Size of a protocol key file and of the cipher's blocks.
inline constexpr size_t kKeyFileSize = 54;
inline constexpr uint16_t kKeyFileHeader = 0x1112;
inline constexpr size_t kPlainBlock = 8;
inline constexpr size_t kCipherBlock = 11;
// Each enciphered value travels in 18 bits, so a modulus above this would
// give values the block cannot hold.
inline constexpr uint32_t kMaxModulus = 1u << 18;

struct CipherKeySet {
    std::array<uint32_t, 4> modulus{};
    std::array<uint32_t, 4> key{};
    std::array<uint32_t, 4> xorKey{};

    // False for an empty set (never loaded): every modulus must be usable.
    bool usable() const;

    // plain[0..7] (zero padded past count) to out[0..10]; count is 1..8.
    void encryptBlock(const uint8_t* plain, int count, uint8_t* out) const;
    // in[0..10] to out[0..7]; false when the check byte does not match.
    // The block's real count goes to *count when given.
    bool decryptBlock(const uint8_t* in, uint8_t* out, int* count = nullptr) const;

    // 11 enciphered bytes for every started 8 plain bytes.
    std::vector<uint8_t> encrypt(const uint8_t* plain, size_t size) const;
    std::vector<uint8_t> encrypt(const std::vector<uint8_t>& plain) const {
        return encrypt(plain.data(), plain.size());
    }
    // Appends the deciphered bytes to out; false on a length that is not a
    // multiple of 11, a wrong check byte or a count above 8.
    bool decrypt(const uint8_t* in, size_t size, std::vector<uint8_t>& out) const;
    bool decrypt(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) const {
        return decrypt(in.data(), in.size(), out);
    }

    friend bool operator==(const CipherKeySet&, const CipherKeySet&) = default;
};

// The key sets of the protocol: what the client sends is enciphered with the
// encryption set, what it receives is deciphered with the decryption set.
// Loaded once at start; codecs keep plain pointers into it.
struct CipherKeys {
    CipherKeySet encryption;  // "Enc1.dat"
    CipherKeySet decryption;  // "Dec2.dat"

    // Reads both files of the folder; the object changes only on success.
    bool load(const std::string& folder, std::string* error = nullptr);
};

// Parses one 54-byte key file into set. Refuses a wrong size, a wrong header
// or size field, and a modulus of 0 or above the 18-bit limit.
bool parseKeyFile(const uint8_t* bytes, size_t size, CipherKeySet& set, std::string* error = nullptr);
bool parseKeyFile(const std::vector<uint8_t>& bytes, CipherKeySet& set, std::string* error = nullptr);

}  // namespace ovira
