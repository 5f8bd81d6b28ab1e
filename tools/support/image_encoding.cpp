/*
 * Makes picture files in memory from raw pixels, and a test pattern to feed them. The
 * stb_image_write calls hand their output to one callback, which gathers it in the vector each
 * encoder returns. Pixels are tightly packed rows, four bytes each or one for grey, and the vector
 * must hold width times height of them.
 */
#include "support/image_encoding.h"

// Static, so the program's own PNG writer may define the same functions.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace ovira::test {

namespace {
// The library may call this several times for one picture, so it appends and never clears.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::vector<uint8_t> encodeGreyPng(int width, int height, const std::vector<uint8_t>& grey) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(appendBytes, &out, width, height, 1, grey.data(), width);
    return out;
}

std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    // JPEG has no alpha, so the fourth channel is ignored; 95 is the quality out of 100.
    stbi_write_jpg_to_func(appendBytes, &out, width, height, 4, rgba.data(), 95);
    return out;
}

std::vector<uint8_t> patternPixels(int width, int height, uint8_t alpha) {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The cast wraps at 256, so column 40 of row 0 gives 280 - 256 = 24.
            px.push_back(static_cast<uint8_t>(x * 7 + y));
            px.push_back(static_cast<uint8_t>(y * 5 + 1));
            px.push_back(static_cast<uint8_t>(x ^ y));
            px.push_back(alpha);
        }
    return px;
}

}  // namespace ovira::test
