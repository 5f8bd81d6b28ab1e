#include "gfx/image/image.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The PNG writer's own deflate grows a hash chain by reallocation for every
// few bytes: in a sanitizer build one 640x480 shot took about half a second
// of processor time, most of a scripted run's. libdeflate writes the same
// kind of zlib stream in a few milliseconds. Its fastest level: on a
// 640x480 frame level 6 took four times as long for files 3% smaller, and
// scripted runs write hundreds of shots. The writer frees what this returns
// with free().
unsigned char* deflateForPng(unsigned char* data, int length, int* outLength, int /*quality*/) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    if (compressor == nullptr) return nullptr;
    const size_t bound = libdeflate_zlib_compress_bound(compressor, static_cast<size_t>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(bound));
    const size_t written =
        out == nullptr ? 0 : libdeflate_zlib_compress(compressor, data, static_cast<size_t>(length), out, bound);
    libdeflate_free_compressor(compressor);
    if (written == 0) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(written);
    return out;
}

}  // namespace

// The implementation stays private to this file so that no other library's
// copy of the same header can clash with ours at link time.
#define STBIW_ZLIB_COMPRESS deflateForPng
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

// The writer tries all five row filters on every row and keeps the one it
// guesses smallest. On rendered frames the difference from the pixel to the
// left alone makes files as small, for a sixth of the work.
[[maybe_unused]] const bool kPngRowFilterChosen = (stbi_write_force_png_filter = 1, true);

}  // namespace

namespace ovira::gfx {

bool hasValidHd(const Image& image) {
    if (!image.consistent() || image.hdScale < 2) return false;
    size_t s = static_cast<size_t>(image.hdScale);
    return image.hdRgba.size() == static_cast<size_t>(image.width) * s * static_cast<size_t>(image.height) * s * 4;
}

void edgeWrapFlags(const Image& image, int threshold, bool& horizontal, bool& vertical) {
    horizontal = vertical = true;
    if (!image.consistent()) return;
    const int width = image.width, height = image.height;
    auto alphaAt = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        left = std::max<int>(left, alphaAt(0, y));
        right = std::max<int>(right, alphaAt(width - 1, y));
    }
    for (int x = 0; x < width; ++x) {
        top = std::max<int>(top, alphaAt(x, 0));
        bottom = std::max<int>(bottom, alphaAt(x, height - 1));
    }
    horizontal = (left < threshold) == (right < threshold);
    vertical = (top < threshold) == (bottom < threshold);
}

namespace {

Image resizedShell(const Image& src, unsigned w, unsigned h) {
    Image out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    out.translucent = src.translucent;
    out.fromTga = src.fromTga;
    return out;
}

}  // namespace

Image resizeBilinear(const Image& src, unsigned w, unsigned h) {
    Image out = resizedShell(src, w, h);
    if (!src.consistent() || w == 0 || h == 0) return out;
    const int sw = src.width, sh = src.height;
    auto px = [&](int x, int y, int c) {
        return static_cast<float>(src.rgba[(static_cast<size_t>(y) * sw + x) * 4 + c]);
    };
    for (unsigned i = 0; i < h; ++i) {
        float sy = (i + 0.5f) * sh / h - 0.5f;
        int y0 = std::max(0, static_cast<int>(std::floor(sy)));
        float fy = std::min(sy - y0 > 0 ? sy - y0 : 0.0f, 1.0f);
        int y1 = std::min(y0 + 1, sh - 1);
        y0 = std::min(y0, sh - 1);
        for (unsigned j = 0; j < w; ++j) {
            float sx = (j + 0.5f) * sw / w - 0.5f;
            int x0 = std::max(0, static_cast<int>(std::floor(sx)));
            float fx = std::min(sx - x0 > 0 ? sx - x0 : 0.0f, 1.0f);
            int x1 = std::min(x0 + 1, sw - 1);
            x0 = std::min(x0, sw - 1);
            for (int c = 0; c < 4; ++c) {
                float top = px(x0, y0, c) * (1 - fx) + px(x1, y0, c) * fx;
                float bottom = px(x0, y1, c) * (1 - fx) + px(x1, y1, c) * fx;
                float v = top * (1 - fy) + bottom * fy + 0.5f;
                out.rgba[(static_cast<size_t>(i) * w + j) * 4 + c] =
                    static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

Image resizeNearest(const Image& src, unsigned w, unsigned h) {
    Image out = resizedShell(src, w, h);
    if (!src.consistent() || w == 0 || h == 0) return out;
    for (unsigned i = 0; i < h; ++i) {
        size_t sy = static_cast<size_t>(i) * src.height / h;
        for (unsigned j = 0; j < w; ++j) {
            size_t sx = static_cast<size_t>(j) * src.width / w;
            const uint8_t* s = &src.rgba[(sy * src.width + sx) * 4];
            std::copy(s, s + 4, &out.rgba[(static_cast<size_t>(i) * w + j) * 4]);
        }
    }
    return out;
}

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* buffer = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    buffer->insert(buffer->end(), bytes, bytes + size);
}

// Writes the encoded bytes whole; false when the file cannot be written.
bool writeEncoded(const std::string& path, const std::vector<uint8_t>& encoded) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), f) == encoded.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool saveJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int quality) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    std::vector<uint8_t> encoded;
    if (!stbi_write_jpg_to_func(&appendBytes, &encoded, width, height, 4, rgba.data(), quality)) return false;
    return writeEncoded(path, encoded);
}

bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    std::vector<uint8_t> encoded;
    if (!stbi_write_png_to_func(&appendBytes, &encoded, width, height, 4, rgba.data(), width * 4)) {
        return false;
    }
    return writeEncoded(path, encoded);
}

}  // namespace ovira::gfx
