/*
 * Decodes PNG or JPEG bytes held in memory into four-channel pixels, and checks that an image's
 * size matches its pixel buffer. The stb_image implementation is compiled here.
 */
#include "data/imagem.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace ovira::gfx {

bool Image::consistent() const {
    if (width <= 0 || height <= 0) return false;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 == rgba.size();
}

bool decodeImage(const uint8_t* bytes, size_t length, Image& out) {
    if (bytes == nullptr || length == 0 || length > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the picture holds, so the copy below can count on
    // w x h x 4 bytes; channels only reports the source.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(length), &w, &h, &channels, 4);
    if (pixels == nullptr) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    out.translucent = false;
    out.fromTga = false;
    stbi_image_free(pixels);
    return true;
}

}  // namespace ovira::gfx
