// A small bounds-checked cursor over the bytes of one received frame. Every
// read past the end sets a sticky error and yields zero, so a reader checks
// ok() once after decoding a record instead of testing every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/byte_cursor.h"
#include "net/pacote.h"

namespace ovira {

class FrameCursor {
public:
    FrameCursor(const uint8_t* data, size_t size, size_t pos = 0)
        : data_(size ? data : nullptr), size_(data ? size : 0), pos_(pos) {
        if (pos_ > size_) fail();
    }
    explicit FrameCursor(const std::vector<uint8_t>& frame, size_t pos = 0)
        : FrameCursor(frame.data(), frame.size(), pos) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    // Bytes left between the cursor and the end; 0 once an error is set.
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    bool has(size_t n) const { return ok_ && n <= size_ - pos_; }

    // Moves to an absolute offset; an offset past the end is an error.
    FrameCursor& seek(size_t pos) {
        if (!ok_ || pos > size_) return fail();
        pos_ = pos;
        return *this;
    }
    FrameCursor& skip(size_t n) {
        if (!has(n)) return fail();
        pos_ += n;
        return *this;
    }

    uint8_t u8() { return static_cast<uint8_t>(le(1)); }
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(le(4)); }
    uint64_t u64() { return le(8); }
    uint16_t u16be() {
        if (!has(2)) { fail(); return 0; }
        const uint16_t v = readU16be(data_ + pos_);
        pos_ += 2;
        return v;
    }

    // n raw bytes; an empty vector (and the error) when they are not there.
    std::vector<uint8_t> bytes(size_t n) {
        if (!has(n)) { fail(); return {}; }
        std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }

    // A zero-terminated field of exactly width bytes. The field must lie
    // inside the frame; its text stops at the first zero byte.
    std::string text(size_t width) {
        if (!has(width)) { fail(); return {}; }
        std::string out = readFixedString(data_, size_, pos_, width);
        pos_ += width;
        return out;
    }

private:
    FrameCursor& fail() {
        ok_ = false;
        return *this;
    }
    uint64_t le(size_t n) {
        if (!has(n)) { fail(); return 0; }
        const uint64_t v = data::readLittleEndian(data_ + pos_, n);
        pos_ += n;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_;
    bool ok_ = true;
};

}  // namespace ovira
