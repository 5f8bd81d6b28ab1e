// Text placed in 640x480 units on the frame's draw list: the column windows
// centre their lines on a 640-unit x.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx/draw_list.h"
#include "ui/widgets/font.h"

namespace ovira::client {

struct ScaledText {
    const Font& font;
    gfx::DrawList& list;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Size 12, no shadow, centred on x at y (both 640 units).
    void centered(float x, float y, std::string_view text, uint32_t colour) const {
        font.drawText(list, x * scaleX - font.textWidth(text, 12.0f) / 2.0f, y * scaleY, text, colour, 12.0f, false);
    }
};

}  // namespace ovira::client
