// Classic wrapped pictures: payload search, TGA and OZB decoding. The
// JPEG/PNG decoder has its own target (imagem_stb).
#include <cstddef>
#include <cstdint>

#include "data/classic_image.h"

// Tries the payload search with both name hints and decodes a TGA it finds, then gives the whole
// input to both decoders, so they also meet bytes the search would turn away.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovira::gfx;
    for (bool nameSaysTga : {false, true}) {
        const ImagePayload p = findImagePayload(data, size, nameSaysTga);
        if (p.kind != ImagePayload::kNone && p.offset >= size) __builtin_trap();
        if (p.kind == ImagePayload::kTga) {
            TgaImage img;
            const auto r = decodeTga(data + p.offset, size - p.offset, img);
            // Widening to size_t first keeps a large width times height from overflowing int.
            if (r.ok && img.pixels.size() != size_t(img.width) * img.height * 4) __builtin_trap();
        }
    }
    TgaImage bare;
    decodeTga(data, size, bare);
    IndexedImage height;
    const auto r = decodeOzb(data, size, height);
    if (r.ok && height.pixels.size() != size_t(height.width) * height.height) __builtin_trap();
    return 0;
}
