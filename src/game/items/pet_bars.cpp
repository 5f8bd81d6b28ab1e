/*
 * Works out where the life bars of the riding pets and the raven go and which pet window tab lies
 * under the mouse. It draws nothing and keeps no state: layouts come back as plain numbers, so the
 * calls may come in any order. A hidden bar is a default layout with shown false.
 */
#include "game/items/pet_bars.h"

#include <algorithm>

namespace ovira::client {

namespace {

constexpr int32_t kPetBarWidth = 50;
constexpr int32_t kFirstRidingPet = 416;
constexpr int32_t kLastRidingPet = 420;

}  // namespace

int32_t petLifeBar(int32_t itemIndex, uint8_t life, int32_t rightEdge, bool barToRight, bool lowerRow,
                   PetBarLayout& out) {
    out = PetBarLayout{};
    // The advance is 15 without a bar; a shown bar gives 27 on the upper row and 47 on the lower.
    if (itemIndex < kFirstRidingPet || itemIndex > kLastRidingPet) return 15;
    out.shown = true;
    out.itemIndex = itemIndex;
    switch (itemIndex) {
        case 418: out.caption = 355; break;
        case 419: out.caption = 354; break;
        case 420: out.caption = 1187; break;
        default: break;
    }
    const int32_t top = lowerRow ? 24 : 4;
    out.top = float(top);
    out.bottom = out.top + 12;
    out.left = float(rightEdge - kPetBarWidth - (barToRight ? kPetBarWidth : 0) - 15);
    out.right = out.left + kPetBarWidth;
    // Integer division drops the fraction: life 128 gives 6400 / 255 = 25 of 50, and 255 fills the
    // bar.
    out.fillWidth = float(int32_t{life} * kPetBarWidth / 255);
    return top + 23;
}

PetBarLayout ravenLifeBar(int32_t lifePercent, int32_t rightEdge) {
    PetBarLayout bar;
    if (lifePercent == 0) return bar;
    bar.shown = true;
    bar.caption = 356;
    bar.top = 4;
    bar.bottom = 16;
    // The raven's bar stands left of the riding pets' places.
    bar.left = float(rightEdge - kPetBarWidth - 150);
    bar.right = bar.left + kPetBarWidth;
    bar.fillWidth = float(std::clamp(lifePercent, 0, 100) * kPetBarWidth / 100);
    return bar;
}

int32_t petWindowTab(int32_t windowLeft, int32_t selectedTab, int32_t mouseX, int32_t mouseY) {
    auto over = [&](int32_t tab) {
        // Tabs are 50 wide but start 45 apart: from windowLeft, tab 0 covers 15 to 64 and tab 1
        // covers 60 to 109, so the order of the tests below decides 60 to 64.
        const int32_t left = windowLeft + 15 + 45 * tab;
        const int32_t top = tab == selectedTab ? 63 : 67;
        return mouseX >= left && mouseX <= left + 49 && mouseY >= top && mouseY <= 83;
    };
    const int32_t other = selectedTab == 0 ? 1 : 0;
    if (over(other)) return other;
    if (over(1 - other)) return 1 - other;
    return -1;
}

}  // namespace ovira::client
