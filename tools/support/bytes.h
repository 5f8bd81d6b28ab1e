// A byte-buffer builder for hand-made binary fixtures: little- and big-endian
// numbers, fixed-width texts, raw bytes and hexadecimal strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

class Bytes {
public:
    Bytes& u8(uint32_t v);
    Bytes& u16(uint32_t v);
    Bytes& u32(uint32_t v);
    Bytes& u64(uint64_t v);
    Bytes& u16be(uint32_t v);
    Bytes& u32be(uint32_t v);
    Bytes& f32(float v);
    // The text's bytes, cut or padded with zero bytes to width.
    Bytes& fixed(std::string_view text, size_t width);
    Bytes& raw(std::string_view bytes);
    Bytes& raw(const std::vector<uint8_t>& bytes);
    // Pairs of hexadecimal digits; blanks between them are ignored.
    Bytes& hex(std::string_view digits);
    Bytes& zeros(size_t count);

    const std::vector<uint8_t>& data() const { return bytes_; }
    std::vector<uint8_t>& data() { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

// "C1 04 00 01" -> bytes.
std::vector<uint8_t> fromHex(std::string_view digits);
// bytes -> "C1 04 00 01" (upper case, blank-separated), for readable failures.
std::string toHex(const std::vector<uint8_t>& bytes);
std::string toHex(std::string_view bytes);

}  // namespace ovira::test
