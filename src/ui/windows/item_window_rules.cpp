#include "ui/windows/item_window_rules.h"

#include <cmath>
#include <string>

#include "game/cores.h"
#include "game/window_mask.h"
#include "net/world_state.h"

namespace ovira::client {

uint32_t warnTint(int code) {
    switch (code) {
        case 3: return packColor(1.0f, 0.2f, 0.1f);
        case 5: return packColor(0.8f, 0.7f, 0.0f);
        case 6: return packColor(0.8f, 0.5f, 0.0f);
        case 7: return packColor(0.8f, 0.3f, 0.3f);
        case 8: return packColor(1.0f, 0.0f, 0.0f);
        default: return 0xFFFFFFFFu;
    }
}

int gridCellAt(float position, float origin, float cell, int span) {
    if (!(cell > 0.0f)) return -1;
    return static_cast<int>((position - origin) / cell - static_cast<float>(span) * 0.5f + 0.5f);
}

CountBadge itemCountBadge(int index, int level, int durability) {
    constexpr int kFirstPotion = 448, kLastPotion = 456;
    constexpr int kFirstTicket = 414, kLastTicket = 415;
    if (index >= kFirstPotion && index <= kLastPotion && (durability & 0xFF) >= 2) {
        return CountBadge{durability & 0xFF, 13.0f, 9.0f, 10.0f};
    }
    if (index >= kFirstTicket && index <= kLastTicket) return CountBadge{(level & 15) * 10 + 10, 14.0f, 7.0f, 8.0f};
    return CountBadge{};
}

std::vector<CountGlyph> countGlyphs(float centreX, float top, int number, float glyphWidth, float glyphHeight) {
    const std::string digits = std::to_string(number);
    std::vector<CountGlyph> glyphs;
    const float first = centreX - static_cast<float>(digits.size()) * glyphWidth / 2.0f;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9') continue;  // a minus sign has no glyph
        const float d = static_cast<float>(digits[k] - '0');
        glyphs.push_back(CountGlyph{first + static_cast<float>(k) * 0.7f * glyphWidth, top, glyphWidth, glyphHeight,
                                    d / 16.0f, (d + 1.0f) / 16.0f, 0.0f, 0.5f});
    }
    return glyphs;
}

InventoryFooter inventoryFooter(uint32_t openMask, int dialogMode) {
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

int64_t zenEntryAmount(const std::string& typed) {
    int64_t amount = 0;
    int digits = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') continue;
        if (digits == kZenEntryDigits) break;
        amount = amount * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? -1 : amount;
}

}  // namespace ovira::client
