// Decoding of the scrambled classic data (record XOR, XOR chain) and the keyed
// checksum some record tables carry. Pure functions over byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::data {

// Byte i is XORed with record-key byte (start + i) mod 3; its own inverse.
std::vector<uint8_t> decodeRecords(const uint8_t* bytes, size_t length, size_t start);
void decodeRecordsInPlace(uint8_t* buffer, size_t length, size_t start);

// XOR chain: the chain value follows the stored bytes, not the decoded ones.
std::vector<uint8_t> decodeChain(const uint8_t* bytes, size_t length);
// Bytes first..last-1 of the same decoding, written to out: a reader can
// decode each part of a file straight into its own buffer.
void decodeChainInto(const uint8_t* bytes, size_t first, size_t last, uint8_t* out);

// Keyed checksum over whole little-endian 32-bit words; a trailing part of
// fewer than four bytes is ignored.
uint32_t keyedChecksum(const uint8_t* bytes, size_t length, uint32_t start, uint32_t key, int parity);

}  // namespace ovira::data
