// A bounds-checked reader over untrusted little-endian bytes. A short read
// sets a sticky error and yields zeros, so a parser reads a whole record and
// tests ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovira::data {

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    // True when at least count bytes remain; does not touch the error.
    bool has(size_t count) const { return count <= size_ - pos_; }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }

    // count bytes as a text; an empty text and the error when they are not there.
    std::string text(size_t count) {
        if (!reserve(count)) return {};
        std::string out(reinterpret_cast<const char*>(data_ + pos_), count);
        pos_ += count;
        return out;
    }

    void skip(size_t count) {
        if (reserve(count)) pos_ += count;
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
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += width;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace ovira::data
