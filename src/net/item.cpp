#include "net/item.h"

namespace ovira {

void Item::encode(uint8_t* out) const {
    if (index < 0) {
        out[0] = 0xFF;
        out[1] = 0x00;
        out[2] = 0x00;
        out[3] = 0x80;
        out[4] = 0x00;
        return;
    }
    // Level and option are compared as unsigned 16-bit values, so a negative
    // one counts as above every limit: a negative level writes 15, a negative
    // option sets bit 2.
    const uint16_t lvl = static_cast<uint16_t>(level);
    const uint16_t opt = static_cast<uint16_t>(option);
    out[0] = static_cast<uint8_t>(index & 0xFF);
    out[1] = static_cast<uint8_t>((skill != 0 ? 0x80 : 0) | (luck != 0 ? 0x04 : 0) |
                                  ((lvl < 15 ? lvl : 15) << 3) | (opt & 3));
    out[2] = static_cast<uint8_t>(durability & 0xFF);
    out[3] = static_cast<uint8_t>((index > 255 ? 0x80 : 0) | (opt > 3 ? 0x40 : 0) | (excellent & 63));
    out[4] = static_cast<uint8_t>(set & 0xFF);
}

bool decodeItem(const uint8_t* in, Item& out) {
    out = Item{};
    const int32_t index = in[0] + ((in[3] & 0x80) ? 256 : 0);
    if (index == kItemEmptyMarker) return false;
    out.index = index;
    out.level = static_cast<int16_t>((in[1] >> 3) & 15);
    out.skill = static_cast<uint8_t>(in[1] >> 7);
    out.luck = static_cast<uint8_t>((in[1] >> 2) & 1);
    out.option = static_cast<int16_t>((in[1] & 3) + ((in[3] & 0x40) ? 4 : 0));
    out.durability = in[2];
    out.excellent = in[3] & 63;
    out.set = in[4];
    return true;
}

}  // namespace ovira
