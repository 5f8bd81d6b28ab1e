// The one translation unit that holds the stb_image implementation.
#include "data/stb_image_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "data/jpeg_segments.h"

namespace ovira::data {
namespace {

// Where the decoder may put the finished picture: the caller's pixel buffer,
// handed out for the first block the decoder asks for of the picture's size
// (the JPEG decoder asks for one byte more), per decode and thread. So the
// picture is written once, into its final place, instead of being decoded
// and then copied. A block of that size that turns out to be something else
// only costs the copy that is otherwise saved.
struct PictureBuffer {
    uint8_t* data = nullptr;
    size_t size = 0;  // the picture's; the buffer holds one byte more
    bool handedOut = false;
};
thread_local PictureBuffer stbPicture;

void* stbAllocate(size_t size) {
    PictureBuffer& picture = stbPicture;
    if (picture.data != nullptr && !picture.handedOut && (size == picture.size || size == picture.size + 1)) {
        picture.handedOut = true;
        return picture.data;
    }
    return std::malloc(size);
}

// The caller's buffer is never the decoder's to free or move.
void stbRelease(void* block) {
    if (block == nullptr || block != stbPicture.data) std::free(block);
}

void* stbResize(void* block, size_t size) {
    if (block == nullptr || block != stbPicture.data) return std::realloc(block, size);
    void* moved = std::malloc(size);
    if (moved != nullptr) std::memcpy(moved, block, std::min(size, stbPicture.size + 1));
    return moved;
}

}  // namespace
}  // namespace ovira::data

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS (1 << 16)
#define STBI_MALLOC(size) ovira::data::stbAllocate(size)
#define STBI_FREE(block) ovira::data::stbRelease(block)
#define STBI_REALLOC(block, size) ovira::data::stbResize(block, size)
#include <stb_image.h>

namespace ovira::data {
namespace {

// The decoder takes any run of 0xFF bytes before the start marker, so every
// input that starts with 0xFF may reach it as a JPEG (a PNG never does).
bool mayBeJpeg(const uint8_t* bytes, size_t length) { return length >= 1 && bytes[0] == 0xFF; }

// The PNG decoder grows its compressed-data buffer to each IDAT chunk's
// stated length before it reads the chunk, so a few hundred bytes can ask
// for gigabytes. Every chunk up to IEND must hold the bytes it claims.
bool pngChunksFit(const uint8_t* bytes, size_t length) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length < 8 || std::memcmp(bytes, kSignature, 8) != 0) return true;
    size_t p = 8;
    while (length - p >= 8) {
        const size_t chunk = (size_t{bytes[p]} << 24) | (size_t{bytes[p + 1]} << 16) | (size_t{bytes[p + 2]} << 8) | bytes[p + 3];
        if (std::memcmp(bytes + p + 4, "IEND", 4) == 0) return true;
        p += 8;
        if (chunk > length - p) return false;
        p += chunk;
        p += std::min<size_t>(4, length - p);  // the chunk's CRC
    }
    return true;
}

}  // namespace

bool decodeStbImage(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error) {
    out = RgbaImage{};
    auto refuse = [&](std::string reason) {
        out = RgbaImage{};
        if (error) *error = std::move(reason);
        return false;
    };
    if (bytes == nullptr || length == 0 || length > size_t{INT_MAX}) return refuse("image: no data");
    if (mayBeJpeg(bytes, length)) {
        if (const JpegCheck check = checkJpegSegments(bytes, length); check != JpegCheck::kPasses)
            return refuse(jpegRefusal(check));
    }
    if (!pngChunksFit(bytes, length)) return refuse("image: truncated PNG chunk");
    const int len = static_cast<int>(length);
    int w = 0;
    int h = 0;
    int channels = 0;
    // Look at the header first: the decoder allocates from the claimed size.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels))
        return refuse(std::string("image: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) return refuse("image: too large");

    const size_t size = size_t(w) * size_t(h) * 4;
    out.pixels.resize(size + 1);
    stbPicture = PictureBuffer{out.pixels.data(), size, false};
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    stbPicture = PictureBuffer{};
    if (pixels == nullptr) return refuse(std::string("image: ") + stbi_failure_reason());
    if (size_t(w) * size_t(h) * 4 != size) {
        if (pixels != out.pixels.data()) stbi_image_free(pixels);
        return refuse("image: size changed while decoding");
    }
    if (pixels != out.pixels.data()) {
        std::memcpy(out.pixels.data(), pixels, size);
        stbi_image_free(pixels);
    }
    out.pixels.resize(size);  // keeps its block
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    return true;
}

}  // namespace ovira::data
