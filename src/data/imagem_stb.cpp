// The one translation unit that holds the stb_image implementation.
#include "data/imagem_stb.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>

namespace ovira::data {

bool decodeStbImage(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error) {
    out = RgbaImage{};
    if (bytes == nullptr || length == 0 || length > size_t{INT_MAX}) {
        if (error) *error = "image: no data";
        return false;
    }
    const int len = static_cast<int>(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    // Look at the header first: the decoder allocates from the claimed size.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
        if (error) *error = std::string("image: ") + stbi_failure_reason();
        return false;
    }
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) {
        if (error) *error = "image: too large";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        if (error) *error = std::string("image: ") + stbi_failure_reason();
        return false;
    }
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    out.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace ovira::data
