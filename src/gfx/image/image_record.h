// The decoded image record: RGBA8 pixels with their flags and optional HD
// layer, and the in-memory PNG/JPEG decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::gfx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;      // width * height * 4, rows top first
    bool translucent = false;       // some alpha is not 255
    bool fromTga = false;           // TGA payload: its alpha is for alpha testing
    int hdScale = 1;                // k when hdRgba is k times wider and higher
    std::vector<uint8_t> hdRgba;

    // Usable: non-zero size and exactly width * height * 4 bytes.
    bool consistent() const;
};

// JPEG or PNG bytes to RGBA8 (16-bit data reduced to 8 bits). Clears both
// flags and leaves the HD fields alone; false when the data cannot be decoded.
bool decodeImage(const uint8_t* data, size_t length, Image& out);

}  // namespace ovira::gfx
