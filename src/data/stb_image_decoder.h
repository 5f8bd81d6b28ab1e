// JPEG and PNG decoding (stb_image) into RGBA8, for PNG files and the JPEG
// pictures libjpeg-turbo cannot take (data/jpeg_image.h). The renderer's image
// loading builds on this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::data {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4, top row first
};

// Pictures above this many pixels are refused before anything is allocated.
inline constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;

// Always 4 channels of 8 bits (16-bit PNGs are reduced). False, with the
// decoder's reason, for bytes that are neither JPEG nor PNG or that fail.
bool decodeStbImage(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error = nullptr);

}  // namespace ovira::data
