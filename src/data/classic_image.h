// The classic wrapped pictures: .OZJ (JPEG behind a prefix), .OZT (TGA
// behind a prefix) and .OZB (8-bit BMP height maps). Finding the payload,
// decoding TGA types 2 and 10, and reading the OZB pixels, all from memory.
// JPEG payloads are decoded by decodePicture (data/jpeg_image.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/byte_cursor.h"

namespace ovira::gfx {

using ovira::data::LoadResult;

struct ImagePayload {
    enum Kind : int { kNone = 0, kJpeg = 1, kTga = 2 };
    int kind = kNone;
    size_t offset = 0;  // where the picture starts in the file
};

struct TgaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, top row first, left column first
    int bitsPerPixel = 0;         // 24 or 32
    int imageType = 0;            // 2 or 10
};

struct IndexedImage {
    uint32_t width = 0;
    uint32_t height = 0;  // absolute value of the BMP height
    int bitsPerPixel = 8;
    bool bottomUp = false;        // the first stored row is the bottom row
    std::vector<uint8_t> pixels;  // width bytes per row, rows in file order
};

// nameSaysTga: the file name ends in ".OZT".
ImagePayload findImagePayload(const uint8_t* bytes, size_t length, bool nameSaysTga);
bool looksLikeTga(const uint8_t* bytes, size_t length, size_t offset);

// bytes start at the payload offset.
LoadResult decodeTga(const uint8_t* bytes, size_t length, TgaImage& out);
LoadResult decodeOzb(const uint8_t* bytes, size_t length, IndexedImage& out);

}  // namespace ovira::gfx
