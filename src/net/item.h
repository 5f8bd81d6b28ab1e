// One item instance as the client keeps it (bags, equipment, ground, trade,
// shops) and its packed five-byte form of the classic game frames.
#pragma once

#include <cstdint>

namespace ovira {

// Item numbers with a meaning of their own in the network layer.
inline constexpr int32_t kItemMoney = 463;
inline constexpr int32_t kItemRaven = 421;

// The five-byte form keeps 9 bits of item number; all of them set marks an
// empty slot, so 511 is never a stored item.
inline constexpr int32_t kItemEmptyMarker = 511;

struct Item {
    int32_t index = -1;  // item number, -1 for no item
    int16_t level = 0;
    uint8_t skill = 0;
    uint8_t luck = 0;
    int16_t option = 0;
    int32_t excellent = 0;
    int32_t set = 0;
    int32_t durability = 0;  // stack count for stackable potions

    bool empty() const { return index < 0; }

    // Writes the five-byte form to out[0..4]; fields wider than the form are
    // cut to what it holds. A missing item writes the empty-slot marker.
    void encode(uint8_t* out) const;

    friend bool operator==(const Item&, const Item&) = default;
};

// Reads the five-byte form at in[0..4]. The output is reset first, so an
// empty-slot marker (the result false) leaves a clean "no item" record.
bool decodeItem(const uint8_t* in, Item& out);

}  // namespace ovira
