// LZMS compression of whole buffers, each in one block: the form in which
// the overlay network's library travels inside the executable. The codec is
// the system's (Debian's wimlib); blocks reach 1 GiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::plataforma {

// The compressed block of data (4 bytes or more); false with a reason in
// *error when the codec cannot take it.
bool compressLzms(const std::vector<uint8_t>& data, std::vector<uint8_t>& compressed, std::string* error = nullptr);

inline constexpr size_t kSmallestLzmsBlock = 4;
// The codec takes no larger block, and the packer never made one.
inline constexpr size_t kLargestLzmsBlock = size_t{1} << 30;

enum class Decompression {
    Ok,
    NoDecompressor,  // no decompressor for a block of that size
    Damaged,         // the bytes are not an LZMS block of that size
};

// Decompresses one block whose decompressed size is exactly size. No
// block is smaller than kSmallestLzmsBlock bytes (the codec would read past
// its buffers on a size of 1 to 3) or larger than kLargestLzmsBlock: a size
// outside those is damaged data, not a missing codec.
Decompression decompressLzms(const uint8_t* compressed, size_t compressedSize, size_t size,
                             std::vector<uint8_t>& data);

}  // namespace ovira::plataforma
