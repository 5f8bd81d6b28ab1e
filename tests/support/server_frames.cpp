/*
 * Puts the C1 or C2 header in front of a finished body, so callers need not count bytes; extFrame
 * goes through c2Frame, which makes F9 and the sub code part of the counted body.
 */
#include "support/server_frames.h"

namespace ovira::test {

std::vector<uint8_t> c1Frame(const Bytes& body) {
    Bytes f;
    // The length covers the header too: body 00 01 gives C1 04 00 01.
    f.u8(0xC1).u8(static_cast<uint32_t>(body.size() + 2)).raw(body.data());
    return f.data();
}

std::vector<uint8_t> c2Frame(const Bytes& body) {
    Bytes f;
    f.u8(0xC2).u16be(static_cast<uint32_t>(body.size() + 3)).raw(body.data());
    return f.data();
}

std::vector<uint8_t> extFrame(uint8_t sub, const Bytes& body) {
    Bytes b;
    b.u8(0xF9).u8(sub).raw(body.data());
    return c2Frame(b);
}

Bytes& putExtendedItem(Bytes& out, const Item& item) {
    // Four bytes and 20 zeros keep an empty item as long as a full one, 24 bytes.
    if (item.index < 0) return out.u32(0xFFFFFFFFu).zeros(20);
    return out.u32(static_cast<uint32_t>(item.index))
        .u16(static_cast<uint16_t>(item.level))
        .u16(static_cast<uint16_t>(item.option))
        .u8((item.skill ? 1u : 0u) | (item.luck ? 2u : 0u))
        .zeros(3)
        .u32(static_cast<uint32_t>(item.excellent))
        .u32(static_cast<uint32_t>(item.set))
        .u32(static_cast<uint32_t>(item.durability));
}

}  // namespace ovira::test
