#include "data/image.h"

#include <utility>

#include "data/jpeg_image.h"

namespace ovira::gfx {

bool Image::consistent() const {
    if (width <= 0 || height <= 0) return false;
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 == rgba.size();
}

bool decodeImage(const uint8_t* bytes, size_t length, Image& out) {
    // The decoder (and its guards against hostile files) lives in one place.
    ovira::data::RgbaImage decoded;
    if (!ovira::data::decodePicture(bytes, length, decoded)) return false;
    out.width = static_cast<int>(decoded.width);
    out.height = static_cast<int>(decoded.height);
    out.rgba = std::move(decoded.pixels);
    out.translucent = false;
    out.fromTga = false;
    return true;
}

}  // namespace ovira::gfx
