// Where the desktop layout's auto-hunt button sits: left of the windows on
// the right, just above the bottom bar.
#pragma once

namespace ovira::client {

struct HuntButtonPlace {
    float x = 0, y = 0;  // centre, pixels
    float radius = 0;
};

// edge: the windows' left edge in interface units; sx, sy: the layout's scales.
HuntButtonPlace huntButtonPlacement(float edge, float sx, float sy, bool gothic);

}  // namespace ovira::client
