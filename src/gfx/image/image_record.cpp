/*
 * Decodes picture bytes held in memory to four channels, whatever the source has, and checks that
 * an Image's byte count fits its size.
 */
#include "gfx/image/image_record.h"

#include <climits>

// Private to this file, so no other copy of the decoder can clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb_image.h>

namespace ovira::gfx {

bool Image::consistent() const {
    // The signs are tested first because -2 by -2, cast to size_t, would wrap to a plausible 4
    // pixels.
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool decodeImage(const uint8_t* data, size_t length, Image& out) {
    if (!data || length == 0 || length > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(length), &w, &h, &n, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    out.translucent = false;
    out.fromTga = false;
    return true;
}

}  // namespace ovira::gfx
