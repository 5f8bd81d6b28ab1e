// Writes the classic wrapped pictures: TGA payloads (types 2 and 10, any
// orientation), the OZJ/OZT prefixes and OZB height maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::test {

struct TgaSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitsPerPixel = 32;  // 24 or 32
    int imageType = 2;      // 2 raw, 10 run-length
    uint8_t descriptor = 0x20;  // 0x20 top row first, 0x10 right to left
    std::vector<uint8_t> identifier;
};

// rgba: width x height x 4 bytes, top row first; stored in the order the
// descriptor asks for, blue-green-red(-alpha).
std::vector<uint8_t> writeTga(const TgaSpec& spec, const std::vector<uint8_t>& rgba);

// prefixLength bytes of fill (24 for OZJ, 4 for OZT), then the payload.
std::vector<uint8_t> wrapPayload(const std::vector<uint8_t>& payload, size_t prefixLength, uint8_t fill = 0);

// An OZB file: 4-byte prefix, BMP file and information headers, a grey
// palette, rows (width bytes each, in file order) padded to 4 bytes and
// starting at byte 1084 of the file.
std::vector<uint8_t> writeOzb(int32_t width, int32_t height, const std::vector<uint8_t>& rows);

}  // namespace ovira::test
