// The small rules of the windows that show items: the tint of an equipment
// slot by its state, the cell a held item lands on, the count label of
// stackable items and its digits, the partner's level bracket in a trade,
// where the inventory stands and which buttons its footer offers. Pure
// functions; the windows draw what they say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovira::client {

// The tint of an equipment slot by its state code (the HUD's wear warnings
// 3 and 5..8 among them): red, green and blue from 0 to 1; white for 0 and
// any unknown code.
struct SlotTint {
    float red = 1.0f, green = 1.0f, blue = 1.0f;

    friend bool operator==(const SlotTint&, const SlotTint&) = default;
};
SlotTint warnTint(int code);

// The cell under the pointer for an item of `span` cells held by its
// centre: int((position - origin) / cell - span / 2 + 0.5).
int gridCellAt(float position, float origin, float cell, int span);

// The number drawn over an item, in twentieths of a cell: none (count 0)
// but for stacked potions and the tickets whose level counts. x is the
// centre of the number.
struct StackLabel {
    int32_t count = 0;
    float x = 0;
    float digitWidth = 0;
    float digitHeight = 0;

    friend bool operator==(const StackLabel&, const StackLabel&) = default;
};
StackLabel itemCountBadge(int index, int level, int durability);

// The picture that holds the digit strip (ten digit glyphs in the first ten
// sixteenths of its upper half).
inline constexpr const char* kDigitStripTexture = "tex:Interface/FontTest.tga";

// One digit of a number: its rectangle and its cell in the digit strip.
struct CountGlyph {
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;

    friend bool operator==(const CountGlyph&, const CountGlyph&) = default;
};
// The decimal digits of a number centred on x (a minus sign counts in the
// width but draws nothing), each 0.7 of a digit width after the last.
std::vector<CountGlyph> countGlyphs(float x, float y, int64_t number, float w, float h);

// The partner's level in a trade shown only by its bracket, in the
// bracket's colour.
struct LevelBracket {
    int32_t level = 0;
    uint32_t colour = 0;

    friend bool operator==(const LevelBracket&, const LevelBracket&) = default;
};
LevelBracket levelBucket(int level);

// What the inventory's footer offers: the close button with the repair and
// own-shop buttons (free), or the close button alone, five units further
// right where it can be clicked (an event entry or an NPC window open).
enum class InventoryFooter { Free, EventEntry, Npc };
InventoryFooter inventoryFooter(uint32_t openMask, int dialogMode);

// The inventory's left edge (640 units): beside the character window when
// that is open and no shop, vault, trade or personal shop takes its place.
float inventoryLeftEdge(uint32_t openMask, int interactionKind);

// The zen amount of a typed entry: its digits in order (anything else
// skipped), the first maxDigits only; -1 when there is none.
// The vault's and the trade's entries take nine digits: the limit of one
// transfer (100,000,000) can then be typed, and an amount past it gets its
// refusal, which tells the limit, instead of the entry stopping short of it
// without a word.
inline constexpr int kZenEntryDigits = 9;
int64_t zenEntryAmount(const std::string& typed, int maxDigits = kZenEntryDigits);

}  // namespace ovira::client
