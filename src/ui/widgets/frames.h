// Drawing primitives of the widget kit that need no interface state: bars,
// panels cut from one picture, the close and window buttons and the round
// touch buttons. All take window pixels; each appends its quads to the draw
// list and keeps nothing between frames. The framed window, message box,
// tip and text button are Ui methods (they read its pointer and regions).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/draw_list.h"

namespace ovira::client {

// One rectangle cut from a panel picture: where it goes (pixels) and the
// texture rectangle it shows.
struct PanelPiece {
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct BarRect {
    float x = 0, y = 0, w = 0, h = 0;  // virtual units
    uint32_t colour = 0;
    bool additive = false;
};

// A framed gauge: where it was placed and its four rectangles in drawing
// order (shadow, border, background, fill).
struct FramedBar {
    float x = 0, y = 0;
    BarRect rects[4];
};

// A gauge w x h at (x, y) filled over its first `fill` units; red or green.
// keepInside pulls it back inside the area above the HUD, 433 units high
// and `right` wide: 640, or the virtual width of a window wider than 4:3
// for a gauge placed in that widened space.
FramedBar tooltipFrame(float x, float y, float w, float h, float fill, bool redTheme, bool keepInside,
                       float right = 640.0f);

// The pieces the two panels are drawn with, left to right and top to bottom.
std::vector<PanelPiece> panel9Pieces(float x, float y, float w, float h, int row);
std::vector<PanelPiece> messagePanelPieces(float x, float y, float w, float h, float limit);

void drawWinButton(gfx::DrawList& list, float x, float y, float w, float h, bool lit);
// A three-slice bar from the four-state button strip; row 1 is the pressed
// or selected look.
void drawPanel9(gfx::DrawList& list, float x, float y, float w, float h, int row, uint32_t colour);
// A nine-slice panel whose edges and centre are tiled, never stretched;
// `limit` caps the scale of the picture.
void drawMessagePanel(gfx::DrawList& list, float x, float y, float w, float h, float limit, uint32_t colour);
void drawCloseButton(gfx::DrawList& list, float x, float y, float size, bool pressed);
// A round touch button: face, ring and, when active or pressed, a glow.
void drawTouchButton(gfx::DrawList& list, float cx, float cy, float radius, float alpha, bool pressed,
                     bool active);
// A glowing ring and a pulse that widens by 16 % and fades once per unit of
// phase. The phase comes from a clock that may have run for days (seconds
// since the machine started): a double, whose fraction keeps its precision.
void drawPulseRing(gfx::DrawList& list, float cx, float cy, float radius, double phase, float alpha);
std::string touchIconKey(std::string_view name);
// The factor by which the touch overlay and the updater screen size their
// panels and texts: never below 1.
float uiScaleForHeight(int height);

}  // namespace ovira::client
