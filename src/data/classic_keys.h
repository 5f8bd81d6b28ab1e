// The fixed scramble values of the classic data files and of the content
// packages. A client reads only data written with the same values, so they
// live here and nowhere else; the tools that write data use these too.
#pragma once

#include <array>
#include <cstdint>

namespace ovira::data::keys {

// Masks of the protocol key files: the stored value at position i of each
// group of four is XORed with mask i. Key files written with other masks
// unmask into different keys.
inline constexpr std::array<uint32_t, 4> kKeyFileMasks = {
    0x7C3A91E5, 0x1D6B40F2, 0xA58E27C9, 0x3F04D86B,
};

// Table of the outgoing XOR chain of game-server packets (byte i of a frame
// takes entry i mod 32).
inline constexpr std::array<uint8_t, 32> kPacketChainTable = {
    0xA7, 0x1C, 0x5E, 0xD2, 0x39, 0x84, 0xF1, 0x6B,
    0x0D, 0xC8, 0x72, 0x2F, 0x96, 0xE3, 0x4A, 0xB5,
    0x58, 0x07, 0xBE, 0x63, 0xFA, 0x21, 0x9C, 0x45,
    0xD9, 0x3E, 0x80, 0x6F, 0x14, 0xCB, 0x77, 0xA2,
};

// Record XOR of the classic record tables.
inline constexpr std::array<uint8_t, 3> kRecordKey = {0x5A, 0xC3, 0x1E};

// XOR chain of version-12 models and scrambled terrain files.
inline constexpr std::array<uint8_t, 16> kChainTable = {
    0x3B, 0x92, 0x07, 0xE4, 0x5D, 0xA8, 0x61, 0xCF,
    0x14, 0x7A, 0xB3, 0x2E, 0xF0, 0x49, 0x86, 0xD5,
};
inline constexpr uint8_t kChainStart = 0x6E;
inline constexpr uint8_t kChainAddend = 0x3D;

// Keyed checksums of the record tables that carry one: start value, key and
// parity of each table.
struct ChecksumKey {
    uint32_t start;
    uint32_t key;
    int parity;
};
inline constexpr ChecksumKey kFilterChecksum = {0x2B7E1516u, 0x9C4F0A3Du, 0};
inline constexpr ChecksumKey kFilterNameChecksum = {0x71D3A8E9u, 0x3E5B92C4u, 1};
inline constexpr ChecksumKey kItemChecksum = {0x5E8A21C7u, 0xB34F6D19u, 0};
inline constexpr ChecksumKey kSkillChecksum = {0x1C9B7E43u, 0x62D0A58Fu, 1};
inline constexpr ChecksumKey kItemSetTypeChecksum = {0xA4173D6Bu, 0x0F92C7E5u, 1};
inline constexpr ChecksumKey kItemSetOptionChecksum = {0x37E6B0D2u, 0xC851F43Au, 0};

// Content packages: the keystream seed of the index, the word XORed into
// every entry seed, and the seed the keystream uses when it is given 0.
inline constexpr uint32_t kPackageIndexSeed = 0x6B1D3A97u;
inline constexpr uint32_t kPackageEntryWord = 0x2C5E94F1u;
inline constexpr uint32_t kPackageDefaultSeed = 0x0D15EA5Eu;

// Mask of the account and password fields of the game-server logins: byte i
// of the field is XORed with entry i mod 3. A server reads back only what
// was masked with its own values.
inline constexpr std::array<uint8_t, 3> kAccountMask = {0xA6, 0x3D, 0x91};

}  // namespace ovira::data::keys
