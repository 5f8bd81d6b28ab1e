// The fixed scramble values of the classic data files and of the content
// packages. A client reads only data written with the same values, so they
// live here and nowhere else; the tools that write data use these too.
#pragma once

#include <array>
#include <cstdint>

namespace ovira::data::chaves {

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

}  // namespace ovira::data::chaves
