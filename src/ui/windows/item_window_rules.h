// The small rules of the windows that show items: the tint of a worn item
// by how worn it is, the cell a held item lands on, the count badge of
// stackable items, where the inventory stands and which buttons its footer
// offers. Pure functions; the windows draw what they say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

// The opaque colour of an equipment slot by the HUD's wear warning code
// (0, 3, 5..8); white for 0, an empty slot or an unknown code.
uint32_t warnTint(int code);

// The cell under the pointer for an item of `span` cells held by its
// centre: int((position - origin) / cell - span / 2 + 0.5).
int gridCellAt(float position, float origin, float cell, int span);

// The number drawn over an item, in twentieths of a cell: none (count 0)
// but for stacked potions and the tickets whose level counts.
struct CountBadge {
    int count = 0;
    float centreX = 0;
    float glyphWidth = 0;
    float glyphHeight = 0;

    friend bool operator==(const CountBadge&, const CountBadge&) = default;
};
CountBadge itemCountBadge(int index, int level, int durability);

// One digit of a count: its rectangle and its cell in the digit strip
// (the first ten sixteenths of the upper half of the font picture).
struct CountGlyph {
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    friend bool operator==(const CountGlyph&, const CountGlyph&) = default;
};
std::vector<CountGlyph> countGlyphs(float centreX, float top, int number, float glyphWidth, float glyphHeight);

// What the inventory's footer offers: the close button with the repair and
// own-shop buttons (free), or the close button alone, five units further
// right where it can be clicked (an event entry or an NPC window open).
enum class InventoryFooter { Free, EventEntry, Npc };
InventoryFooter inventoryFooter(uint32_t openMask, int dialogMode);

// The inventory's left edge (640 units): beside the character window when
// that is open and no shop, vault, trade or personal shop takes its place.
float inventoryLeftEdge(uint32_t openMask, int interactionKind);

// The zen amount of a typed entry: its digits in order (anything else
// skipped), the first eight only; -1 when there is none.
inline constexpr int kZenEntryDigits = 8;
int64_t zenEntryAmount(const std::string& typed);

}  // namespace ovira::client
