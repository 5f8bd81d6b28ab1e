// One row of the item id table of extension items: where an item's model is
// and how much room it takes in a bag.
#pragma once

#include <cstdint>
#include <string>

namespace ovira::client {

struct ItemIdEntry {
    int32_t code = -1;
    int32_t group = 0;  // classic group 0..15; other values pick a substitute model
    int32_t index = 0;  // classic index within the group
    std::string modelPath;  // empty: none
    int32_t width = 1;   // at least 1
    int32_t height = 1;  // at least 1
    int32_t bowKind = -1;
    int32_t slot = -1;  // equipment slot of a later-edition row; -1 none
};

// An item's classic group and index: its entry's when it has one, else a
// classic code's own (code = group x 32 + index, codes 0..511). False when
// neither gives them.
inline bool itemGroupIndex(int32_t code, const ItemIdEntry* entry, int32_t& group, int32_t& index) {
    if (entry) {
        group = entry->group;
        index = entry->index;
        return true;
    }
    if (code < 0 || code >= 512) return false;
    group = code / 32;
    index = code % 32;
    return true;
}

// The classic code an item in a hand counts as for a figure's stance, steps
// and blows: an extension item (512 and above) acts as the classic item of
// its entry's group and index; a classic code, or an extension one whose
// entry names no classic item, stays as it is.
inline int32_t actingItemCode(int32_t code, const ItemIdEntry* entry) {
    int32_t group = -1, index = -1;
    if (code < 512 || !itemGroupIndex(code, entry, group, index)) return code;
    if (group < 0 || group > 15 || index < 0 || index > 31) return code;
    return group * 32 + index;
}

}  // namespace ovira::client
