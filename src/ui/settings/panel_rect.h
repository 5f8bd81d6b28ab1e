// A rectangle of a panel laid out in window pixels, with its hit test (the
// right and bottom edges outside): the settings panel's and the hunt panel's.
#pragma once

namespace ovira::client {

struct PanelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

}  // namespace ovira::client
