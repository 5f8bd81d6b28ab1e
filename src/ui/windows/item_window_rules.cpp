/*
 * Turns plain values such as item codes, window masks and typed text into what the item windows
 * draw: tints, cells, labels, digit quads, edges and amounts. The functions keep no state and work
 * from their arguments alone, so they can be called in any order. A label from itemCountBadge
 * gives a count and digit sizes, the kind of input that countGlyphs turns into quads.
 */
#include "ui/windows/item_window_rules.h"

#include <cmath>
#include <string>

#include "game/colours.h"
#include "game/window_mask.h"
#include "net/world_state.h"

namespace ovira::client {

SlotTint warnTint(int code) {
    switch (code) {
        case 1: return {0.8f, 0.8f, 0.8f};
        case 2: return {0.6f, 0.7f, 1.0f};
        case 3:
        case 99: return {1.0f, 0.2f, 0.1f};
        case 4: return {0.5f, 1.0f, 0.6f};
        case 5: return {0.8f, 0.7f, 0.0f};
        case 6: return {0.8f, 0.5f, 0.0f};
        case 7: return {0.8f, 0.3f, 0.3f};
        case 8: return {1.0f, 0.0f, 0.0f};
        default: return {};
    }
}

int gridCellAt(float position, float origin, float cell, int span) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(cell > 0.0f)) return -1;
    // The cast truncates towards zero: with cell 20, origin 0 and span 2, position 50 gives 2.5 -
    // 1 + 0.5 = 2, while results between -1 and 0 also become 0.
    return static_cast<int>((position - origin) / cell - static_cast<float>(span) * 0.5f + 0.5f);
}

StackLabel itemCountBadge(int index, int level, int durability) {
    constexpr int kFirstPotion = 448, kLastPotion = 456;
    constexpr int kFirstTicket = 414, kLastTicket = 415;
    if (index >= kFirstPotion && index <= kLastPotion && (durability & 0xFF) >= 2) {
        return StackLabel{durability & 0xFF, 13.0f, 9.0f, 10.0f};
    }
    // Only the low four bits of the level count: level 2 shows 30.
    if (index >= kFirstTicket && index <= kLastTicket) return StackLabel{(level & 15) * 10 + 10, 14.0f, 7.0f, 8.0f};
    return StackLabel{};
}

std::vector<CountGlyph> countGlyphs(float x, float y, int64_t number, float w, float h) {
    const std::string text = std::to_string(number);
    std::vector<CountGlyph> quads;
    float pen = x - static_cast<float>(text.size()) * w * 0.5f;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;  // the sign takes room in the width only
        const float u0 = static_cast<float>(c - '0') * 0.0625f;
        quads.push_back(CountGlyph{pen, y, w, h, u0, u0 + 0.0625f, 0.0f, 0.5f});
        pen += 0.7f * w;
    }
    return quads;
}

LevelBracket levelBucket(int level) {
    // Tested from the highest bracket down, so the first match decides; everything below 50,
    // negative levels included, shows as 10.
    if (level >= 300) return {300, 0xFFFF99FFu};
    if (level >= 200) return {200, 0xFFFFE6D2u};
    if (level >= 100) return {100, 0xFF18C900u};
    if (level >= 50) return {50, 0xFF0096FFu};
    return {10, 0xFF0000FFu};
}

InventoryFooter inventoryFooter(uint32_t openMask, int dialogMode) {
    // An NPC window or dialogue wins over an event entry open at the same time.
    if ((openMask & (kOpenNpcShop | kOpenVault | kOpenTrade | kOpenChaos)) != 0 || dialogMode != 0)
        return InventoryFooter::Npc;
    if ((openMask & (kOpenAbismoEntry | kOpenCidadelaEntry)) != 0) return InventoryFooter::EventEntry;
    return InventoryFooter::Free;
}

float inventoryLeftEdge(uint32_t openMask, int interactionKind) {
    const bool taken = interactionKind == kWindowShop || interactionKind == kWindowVault ||
                       interactionKind == kWindowTrade || interactionKind == kWindowPersonalShop;
    return (openMask & kOpenCharacter) != 0 && !taken ? 260.0f : 450.0f;
}

int64_t zenEntryAmount(const std::string& typed, int maxDigits) {
    int64_t amount = 0;
    int digits = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') continue;
        // Leading zeros use up places too; up to 18 digits fit in int64_t.
        if (digits == maxDigits) break;
        amount = amount * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? -1 : amount;
}

}  // namespace ovira::client
