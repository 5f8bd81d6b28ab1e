// CRC-32 (the zlib checksum) for the package reader's hot path: folded with
// carry-less multiplication over 512-bit vectors where the processor has
// them, and fused with the keystream XOR, so that a mapped entry is read,
// deciphered, written and checksummed in one pass over its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovira::data {

// The checksum of dados continued from crc (0 for a fresh one), like
// libdeflate_crc32 and zlib's crc32.
uint32_t crc32Continuado(uint32_t crc, const uint8_t* dados, size_t tamanho);

// destino[i] = origem[i] ^ fluxo[i % 4096] for i < tamanho, and returns the
// checksum of what was written continued from crc. origem and destino must
// not overlap; fluxo holds 4096 bytes (only the first tamanho are read when
// tamanho is smaller).
uint32_t decifrarComCrc(uint8_t* destino, const uint8_t* origem, const uint8_t* fluxo, size_t tamanho, uint32_t crc);

}  // namespace ovira::data
