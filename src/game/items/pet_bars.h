// Layout of the hero's pets on the screen: the life bar of a riding pet,
// the raven's life bar and the hit test of the pet window's two tabs, in
// the 640x480 layout. Captions are game text numbers the caller resolves.
#pragma once

#include <cstdint>

namespace ovira::client {

// Where a life bar goes and how full it is.
struct PetBarLayout {
    bool shown = false;
    int32_t caption = -1;    // game text number, -1 none
    int32_t itemIndex = -1;  // riding pets only
    float right = 0, top = 0, left = 0, bottom = 0;
    float fillWidth = 0;  // 0 to 50

    friend bool operator==(const PetBarLayout&, const PetBarLayout&) = default;
};

// The bar of a riding pet left of rightEdge (another bar to its right moves
// it 50 further left), on the upper or lower row; returns the vertical
// advance for the next bar. Items other than the riding pets leave the
// layout empty.
int32_t petLifeBar(int32_t itemIndex, uint8_t life, int32_t rightEdge, bool barToRight, bool lowerRow,
                   PetBarLayout& out);

// The raven's bar; a dead raven shows none.
PetBarLayout ravenLifeBar(int32_t lifePercent, int32_t rightEdge);

// The pet window's tab under the mouse, -1 none. The selected tab stands
// higher; where the tabs overlap the other one wins.
int32_t petWindowTab(int32_t windowLeft, int32_t selectedTab, int32_t mouseX, int32_t mouseY);

}  // namespace ovira::client
