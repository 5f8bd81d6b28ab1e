// The short coloured label of an item lying on the ground: its name with
// level and option marks, the special names of boxes, tickets, bundles and
// event items, and zen piles with their amount; and the maps whose ground
// labels stay hidden. The interface hands over the name lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/item.h"

namespace ovira::client {

namespace pointer {

// Outline colours: opaque black, and the blue of set items.
inline constexpr uint32_t kLabelOutline = 0xFF000000u;
inline constexpr uint32_t kSetLabelOutline = 0xFFC83C3Cu;
inline constexpr uint32_t kSetLabelGreen = 0xFF00FF00u;

struct Label {
    std::string text;
    uint32_t color = 0;  // red in the low byte, alpha in the high byte
    uint32_t outline = kLabelOutline;
    uint8_t emphasis = 0;  // set items and the bundles

    friend bool operator==(const Label&, const Label&) = default;
};

// The name lookups of one frame; an empty member leaves its part of a
// label empty (a game text then reads its fallback).
struct Names {
    std::function<std::string(int number, const std::string& fallback)> text;
    std::function<std::string(int itemIndex)> itemName;  // the item at level 0
    std::function<std::string(int skillId)> skillName;
    std::function<std::string(int monsterIndex)> monsterName;
    // The item's set name with a trailing blank; empty for other items.
    std::function<std::string(const Item&)> setName;
};

// The label of a ground item; zen piles show the amount.
Label itemLabel(const Item& item, bool zen, int64_t amount, const Names& names);

}  // namespace pointer

// Whether the ground labels are hidden for this character on this map.
bool hideGroundLabels(int32_t mapNumber, const std::string& characterName);

}  // namespace ovira::client
