// The bounds-checked cursor every reader of untrusted little-endian bytes
// (packages, classic formats) reads through, and the result record the
// classic-format readers return. A short read sets a sticky error and yields
// zeros, so a parser reads a whole record and tests the error once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace ovira::data {

// The width (1..8) bytes at p as a little-endian number; the caller has
// checked that they are there.
inline uint64_t readLittleEndian(const uint8_t* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

struct LoadResult {
    bool ok = false;
    std::string error;  // empty on success

    static LoadResult success() { return {true, {}}; }
    static LoadResult failure(std::string text) { return {false, std::move(text)}; }
};

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    bool failed() const { return !ok_; }
    size_t position() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    // True when at least count bytes remain; does not touch the error.
    bool has(size_t count) const { return count <= size_ - pos_; }
    // The byte at the position; only meaningful while remaining() > 0.
    const uint8_t* here() const { return data_ + pos_; }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { return take(8); }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // Copies count bytes into out; zero-fills out when they are not there.
    bool readBytes(void* out, size_t count) {
        if (!reserve(count)) {
            if (count) std::memset(out, 0, count);
            return false;
        }
        if (count) std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }

    // count bytes as a text; an empty text and the error when they are not there.
    std::string text(size_t count) {
        if (!reserve(count)) return {};
        std::string out(reinterpret_cast<const char*>(data_ + pos_), count);
        pos_ += count;
        return out;
    }

    bool skip(size_t count) {
        if (!reserve(count)) return false;
        pos_ += count;
        return true;
    }

    // Moves to an absolute position; fails (stickily) beyond the end.
    bool seek(size_t position) {
        if (!ok_ || position > size_) {
            ok_ = false;
            return false;
        }
        pos_ = position;
        return true;
    }

private:
    bool reserve(size_t count) {
        if (!ok_ || count > size_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    uint64_t take(size_t width) {
        if (!reserve(width)) return 0;
        const uint64_t v = readLittleEndian(data_ + pos_, width);
        pos_ += width;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace ovira::data
