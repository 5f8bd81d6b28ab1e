/*
 * Packs and unpacks whole buffers as single LZMS blocks through wimlib, with a fresh codec object
 * for each call. Nothing here stores the decompressed size with the block, so the caller must keep
 * it and hand it back exactly.
 */
#include "plataforma/lzms.h"

#include <wimlib.h>

#include <memory>

namespace ovira::plataforma {

namespace {

// Lets unique_ptr free the codec on every return path.
struct FreeCompressor {
    void operator()(wimlib_compressor* c) const { wimlib_free_compressor(c); }
};
struct FreeDecompressor {
    void operator()(wimlib_decompressor* d) const { wimlib_free_decompressor(d); }
};

}  // namespace

bool compressLzms(const std::vector<uint8_t>& data, std::vector<uint8_t>& compressed, std::string* error) {
    auto fail = [&](const char* text) {
        if (error) *error = text;
        return false;
    };
    if (data.size() < kSmallestLzmsBlock) return fail("lzms: block too small");
    wimlib_compressor* raw = nullptr;
    if (wimlib_create_compressor(WIMLIB_COMPRESSION_TYPE_LZMS, data.size(), 0, &raw) != 0)
        return fail("lzms: no compressor for a block of this size");
    const std::unique_ptr<wimlib_compressor, FreeCompressor> compressor(raw);
    // Data that does not shrink still fits: LZMS adds little to it.
    compressed.resize(data.size() + data.size() / 8 + 4096);
    // wimlib returns 0 when the result does not fit the room given: 8000 bytes of data get 8000 +
    // 1000 + 4096 = 13096.
    const size_t n = wimlib_compress(data.data(), data.size(), compressed.data(), compressed.size(), compressor.get());
    if (n == 0) return fail("lzms: block did not compress");
    compressed.resize(n);
    return true;
}

Decompression decompressLzms(const uint8_t* compressed, size_t compressedSize, size_t size,
                             std::vector<uint8_t>& data) {
    // A size of 3 is Damaged here, while 0 passes on and ends as NoDecompressor; both leave data
    // untouched.
    if (size > 0 && (size < kSmallestLzmsBlock || size > kLargestLzmsBlock)) return Decompression::Damaged;
    wimlib_decompressor* raw = nullptr;
    if (size == 0 || wimlib_create_decompressor(WIMLIB_COMPRESSION_TYPE_LZMS, size, &raw) != 0)
        return Decompression::NoDecompressor;
    const std::unique_ptr<wimlib_decompressor, FreeDecompressor> decompressor(raw);
    data.resize(size);
    if (wimlib_decompress(compressed, compressedSize, data.data(), size, decompressor.get()) != 0) {
        // A failed block may have written part of its output, so none of it reaches the caller.
        data.clear();
        return Decompression::Damaged;
    }
    return Decompression::Ok;
}

}  // namespace ovira::plataforma
