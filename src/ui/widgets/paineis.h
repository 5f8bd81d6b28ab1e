// The textured panels of the widget kit that draw without a Ui object: the
// three-slice bar of "op1_b_all" (buttons, switches, progress bars), the
// tiled nine-slice message panel, and the panel scale of a window height.
#pragma once

#include "gfx/draw_list.h"

namespace ovira::client {

inline constexpr const char* kTexturaBarra = "tex:Interface/op1_b_all.tga";
inline constexpr const char* kTexturaPainelMensagem = "tex:Interface/message_back.tga";

// A bar from one of the texture's four rows of states (0 normal, 1 lit or
// pressed, 2 dimmed, 3 selected): two end caps min(h * 8/30, w/2) wide and a
// stretched middle, in pixels. Nothing when w or h is not positive.
void drawPanel9(gfx::DrawList& list, float x, float y, float w, float h, int row, uint32_t colour);

// A nine-slice panel in pixels whose edges and centre are tiled, not
// stretched, at the scale min(limit, w/113, h/45) (at least 0.05, so the
// corners always fit). Nothing when w or h is not positive.
void drawMessagePanel(gfx::DrawList& list, float x, float y, float w, float h, float limit, uint32_t colour);

// max(1, height / 480): the scale of panels and texts drawn in window pixels.
float uiScaleForHeight(int height);

}  // namespace ovira::client
