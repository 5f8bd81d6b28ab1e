// The one translation unit that holds the stb_image implementation.
#include "data/imagem_stb.h"

#include <algorithm>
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
namespace {

// The JPEG decoder builds each Huffman table into a 257-entry array without
// checking that the table's 16 code counts add up to at most 256, so a
// hostile table writes past it. Every table a decoder can reach follows a
// 0xFF 0xC4 marker (entropy-coded data never holds that pair), so check them
// all before the decoder sees the bytes.
bool huffmanTablesFit(const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i + 1 < length; ++i) {
        if (bytes[i] != 0xFF || bytes[i + 1] != 0xC4) continue;
        size_t p = i + 2;
        if (length - p < 2) return true;
        const size_t end = std::min(length, p + ((size_t{bytes[p]} << 8) | bytes[p + 1]));
        p += 2;
        while (p < end) {
            // Counts cut off by the end of the data read as 0 in the decoder.
            size_t sum = 0;
            for (size_t k = 1; k <= 16 && p + k < length; ++k) sum += bytes[p + k];
            if (sum > 256) return false;
            p += 17 + sum;
        }
    }
    return true;
}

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
    if (bytes == nullptr || length == 0 || length > size_t{INT_MAX}) {
        if (error) *error = "image: no data";
        return false;
    }
    if (mayBeJpeg(bytes, length) && !huffmanTablesFit(bytes, length)) {
        if (error) *error = "image: bad JPEG Huffman table";
        return false;
    }
    if (!pngChunksFit(bytes, length)) {
        if (error) *error = "image: truncated PNG chunk";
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
