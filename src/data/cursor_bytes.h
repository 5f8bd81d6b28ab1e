// The bounds-checked cursor every classic-format reader reads through, and
// the result record those readers return. A short read sets a sticky failed
// flag and yields zeros, so a reader tests the flag once per section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace ovira::data {

struct LoadResult {
    bool ok = false;
    std::string error;  // empty on success

    static LoadResult success() { return {true, {}}; }
    static LoadResult failure(std::string text) { return {false, std::move(text)}; }
};

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t position() const { return pos_; }
    size_t size() const { return size_; }
    bool failed() const { return failed_; }
    // Bytes left after the position; 0 once failed.
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    // The byte at the position; only meaningful while remaining() > 0.
    const uint8_t* here() const { return data_ + pos_; }

    // Copies n bytes into out; zero-fills out when they are not there.
    bool readBytes(void* out, size_t n) {
        if (!take(n)) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, data_ + pos_ - n, n);
        return true;
    }
    uint8_t u8() { return static_cast<uint8_t>(little(1)); }
    uint16_t u16() { return static_cast<uint16_t>(little(2)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() { return static_cast<uint32_t>(little(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    bool skip(size_t n) { return take(n); }
    // Fails (stickily) when the position lies beyond the end.
    bool seek(size_t position) {
        if (failed_ || position > size_) {
            failed_ = true;
            return false;
        }
        pos_ = position;
        return true;
    }

private:
    bool take(size_t n) {
        if (failed_ || n > size_ - pos_) {
            failed_ = true;
            return false;
        }
        pos_ += n;
        return true;
    }
    uint64_t little(size_t n) {
        if (!take(n)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t{data_[pos_ - n + i]} << (8 * i);
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace ovira::data
