/*
 * Builds byte sequences for fixtures and converts bytes to and from hexadecimal text. The builder
 * appends to one growing vector, and its writers return the object so that calls can be chained.
 * Wider numbers are split down to single bytes by the narrower writers, and hexadecimal input goes
 * through the free parser, so both share its rules on separators and bad digits.
 */
#include "support/bytes.h"

#include <cstring>
#include <stdexcept>

namespace ovira::test {

Bytes& Bytes::u8(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
}
// u8 keeps the low eight bits, so no masking is needed: 0x1234 gives 34 12, and bits above 16 are
// dropped.
Bytes& Bytes::u16(uint32_t v) { return u8(v).u8(v >> 8); }
Bytes& Bytes::u32(uint32_t v) { return u16(v).u16(v >> 16); }
Bytes& Bytes::u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
Bytes& Bytes::u16be(uint32_t v) { return u8(v >> 8).u8(v); }
Bytes& Bytes::u32be(uint32_t v) { return u16be(v >> 16).u16be(v); }
Bytes& Bytes::f32(float v) {
    uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer; 1.0f is 0x3F800000 and
    // is stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}
Bytes& Bytes::fixed(std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) u8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return *this;
}
Bytes& Bytes::raw(std::string_view bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}
Bytes& Bytes::raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}
Bytes& Bytes::hex(std::string_view digits) { return raw(fromHex(digits)); }
Bytes& Bytes::zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}

std::vector<uint8_t> fromHex(std::string_view digits) {
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> out;
    // Holds the first digit of a pair, or -1 when none is waiting. Separators are skipped even
    // inside a pair, so "C 1" reads as C1.
    int high = -1;
    for (char c : digits) {
        if (c == ' ' || c == '\n' || c == '\t' || c == ',') continue;
        const int v = value(c);
        if (v < 0) throw std::invalid_argument("fromHex: bad digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("fromHex: odd digit count");
    return out;
}

std::string toHex(std::string_view bytes) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // char may be signed; as an unsigned byte, values from 0x80 up still give a table index of
        // 0 to 15.
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (i) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string toHex(const std::vector<uint8_t>& bytes) {
    return toHex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace ovira::test
