/*
 * Decodes a picture held in memory into RGBA8 pixels, choosing the library by its first bytes.
 * decodePicture sends whatever does not start like a JPEG straight to the stb decoder and the rest
 * to decodeWithTurbo, whose three-way result decides whether stb gets a turn after all. Inside
 * decodeWithTurbo the cheap checks come first, then the header, then the allocation and the
 * decoding. The decompressor handle is the only state kept between calls, and each thread has its
 * own.
 */
#include "data/jpeg_image.h"

#include <climits>
#include <memory>
#include <new>
#include <utility>

#include <turbojpeg.h>

#include "data/jpeg_segments.h"

namespace ovira::data {

namespace {

struct TurboCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// One decompressor per thread, made on first use: creating one costs more
// than decoding a small picture.
tjhandle decompressor() {
    // The thread owns the handle and destroys it when it ends, so callers only borrow it.
    thread_local std::unique_ptr<void, TurboCloser> handle{tjInitDecompress()};
    return handle.get();
}

}  // namespace

// At least one 0xFF must precede the 0xD8: FF D8 and FF FF D8 pass, while a buffer of nothing but
// 0xFF runs out and fails.
bool looksLikeJpeg(const uint8_t* bytes, size_t length) {
    size_t i = 0;
    while (i < length && bytes[i] == 0xFF) ++i;
    return i >= 1 && i < length && bytes[i] == 0xD8;
}

namespace {

// kRefused is final, while kFourChannel sends decodePicture on to stb_image with the same bytes.
enum class Turbo { kDecoded, kRefused, kFourChannel };

Turbo decodeWithTurbo(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error) {
    out = RgbaImage{};
    auto refuse = [&](std::string reason, Turbo result = Turbo::kRefused) {
        out = RgbaImage{};
        if (error) *error = std::move(reason);
        return result;
    };
    // The upper bound also keeps the later cast to unsigned long lossless where that type has 32
    // bits.
    if (bytes == nullptr || length == 0 || length > size_t{INT_MAX} / 2) return refuse("image: no data");
    if (!looksLikeJpeg(bytes, length)) return refuse("image: not a JPEG");
    if (const JpegCheck check = checkJpegSegments(bytes, length); check != JpegCheck::kPasses)
        return refuse(jpegRefusal(check));

    tjhandle handle = decompressor();
    if (handle == nullptr) return refuse("image: JPEG decoder unavailable");
    const auto* data = const_cast<unsigned char*>(bytes);
    const auto size = static_cast<unsigned long>(length);
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, size, &w, &h, &subsampling, &colorspace) != 0)
        return refuse(std::string("image: ") + tjGetErrorStr2(handle));
    // Both sides are widened before multiplying, so a huge claimed size cannot wrap round and slip
    // under the limit.
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > kMaxDecodedPixels) return refuse("image: too large");
    // Turning four-channel pictures into RGB is not this library's to do.
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return refuse("image: CMYK JPEG", Turbo::kFourChannel);

    try {
        out.pixels.resize(size_t(w) * size_t(h) * 4);
    } catch (const std::bad_alloc&) {
        return refuse("image: too large");
    }
    // Progressive pictures may not spend unbounded time in scans; damaged
    // data is padded and decoded as far as it goes, as stb_image does.
    const int flags = TJFLAG_LIMITSCANS;
    // Pitch 0 means tightly packed rows of w * 4 bytes, which matches the buffer size above. A
    // warning still counts as decoded; other errors refuse the picture.
    if (tjDecompress2(handle, data, size, out.pixels.data(), w, 0, h, TJPF_RGBA, flags) != 0 &&
        tjGetErrorCode(handle) != TJERR_WARNING)
        return refuse(std::string("image: ") + tjGetErrorStr2(handle));
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    return Turbo::kDecoded;
}

}  // namespace

bool decodePicture(const uint8_t* bytes, size_t length, RgbaImage& out, std::string* error) {
    if (bytes == nullptr || !looksLikeJpeg(bytes, length)) return decodeStbImage(bytes, length, out, error);
    const Turbo result = decodeWithTurbo(bytes, length, out, error);
    if (result == Turbo::kFourChannel) return decodeStbImage(bytes, length, out, error);
    return result == Turbo::kDecoded;
}

}  // namespace ovira::data
