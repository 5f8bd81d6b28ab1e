// JPEG and PNG payloads through stb_image, with our size limit in front.
#include <cstddef>
#include <cstdint>

#include "data/stb_image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovira::data::RgbaImage img;
    if (ovira::data::decodeStbImage(data, size, img) &&
        (img.pixels.size() != size_t(img.width) * img.height * 4 ||
         uint64_t(img.width) * img.height > ovira::data::kMaxDecodedPixels))
        __builtin_trap();
    return 0;
}
