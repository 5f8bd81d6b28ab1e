// An image in memory (RGBA8 rows, top first) with its optional HD
// replacement, and the PNG/JPEG decoder. Plain data, no GL: the classic image
// readers, the HD substitution and the renderer's texture loader all use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovira::gfx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4 bytes
    bool translucent = false;   // some alpha below 255
    bool fromTga = false;       // the pixels came from a TGA payload
    int hdScale = 1;            // k (2..16) when hdRgba holds a k-times replacement
    std::vector<uint8_t> hdRgba;

    // Non-zero size and exactly width x height x 4 pixel bytes.
    bool consistent() const;
};

// Decodes PNG or JPEG bytes (decodePicture: JPEG through libjpeg-turbo, PNG
// through stb_image) into 4 channels of 8 bits (16-bit pictures are
// reduced); sets width, height and rgba, clears both flags and leaves the HD
// fields alone. False when the bytes cannot be decoded.
bool decodeImage(const uint8_t* bytes, size_t length, Image& out);

}  // namespace ovira::gfx
