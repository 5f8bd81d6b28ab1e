// CRC-32 (the zlib checksum) for the package reader's hot path: folded with
// carry-less multiplication over 512-bit vectors where the processor has
// them, and fused with the keystream XOR, so that a mapped entry is read,
// deciphered, written and checksummed in one pass over its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovira::data {

// The checksum of data continued from crc (0 for a fresh one), like
// libdeflate_crc32 and zlib's crc32.
uint32_t crc32Continued(uint32_t crc, const uint8_t* data, size_t size);

// dest[i] = source[i] ^ keystream[i % 4096] for i < size, and returns the
// checksum of what was written continued from crc. source and dest must
// not overlap; keystream holds 4096 bytes (only the first size are read when
// size is smaller).
uint32_t decipherWithCrc(uint8_t* dest, const uint8_t* source, const uint8_t* keystream, size_t size, uint32_t crc);

}  // namespace ovira::data
