// The field writer the request builders share: appends each field at its
// width and byte order to a payload.
#pragma once

#include "data/text.h"
#include "net/pacote.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ovira::proto::detail {

class Fields {
public:
    Fields& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Object ids go high byte first.
    Fields& id(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        return *this;
    }
    Fields& le16(uint16_t v) {
        putU16(bytes, v);
        return *this;
    }
    Fields& le32(uint32_t v) {
        putU32(bytes, v);
        return *this;
    }
    // A fixed text field, bytes as the caller holds them.
    Fields& text(std::string_view t, size_t width) {
        auto f = fixedBytes(t, width);
        bytes.insert(bytes.end(), f.begin(), f.end());
        return *this;
    }
    // A fixed text field in CP1252.
    Fields& wireText(std::string_view t, size_t width) {
        return text(toWireText(t), width);
    }
    Fields& raw(const uint8_t* p, size_t n) {
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    // Where the next field starts in a C1 frame with this payload.
    size_t c1Offset() const { return 3 + bytes.size(); }

    std::vector<uint8_t> bytes;
};

// The float-to-integer truncation of the packed fields, without undefined
// behaviour for values an int cannot hold (NaN gives 0).
int truncToInt(float v);

}  // namespace ovira::proto::detail
