// JPEG bytes through the program's decoder: libjpeg-turbo behind the shared
// guards, with CMYK pictures and PNGs routed to stb_image.
#include <cstddef>
#include <cstdint>

#include "data/jpeg_image.h"

namespace {

void check(const ovira::data::RgbaImage& img) {
    if (img.pixels.size() != size_t(img.width) * img.height * 4 ||
        uint64_t(img.width) * img.height > ovira::data::kMaxDecodedPixels)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovira::data::RgbaImage img;
    if (ovira::data::decodePicture(data, size, img)) check(img);
    return 0;
}
