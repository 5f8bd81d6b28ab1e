// The HUD's caption and bar of the chat-macro cool-down.
#include "game/chat_macros.h"
#include "ui/ui.h"

namespace ovira::client {

// The bar's rectangles and caption position come back unscaled from macroCooldownBar and are
// multiplied by the window scale here.
void Ui::macroTimeBar(gfx::DrawList& list) {
    const float edge = static_cast<float>(hudRightEdge());
    const MacroCooldownBar bar = macroCooldownBar(game.chatMacroLock, static_cast<int32_t>(edge));
    if (!bar.shown) return;
    const float sx = scaleX(), sy = scaleY();
    constexpr uint32_t kCaptionColour = 0xFFD7E6EBu;
    font.drawText(list, bar.labelX * sx, bar.labelY * sy, "Tempo da macro", kCaptionColour, 12.0f);
    for (const CooldownRect& r : bar.rects) {
        list.rect(r.x * sx, r.y * sy, r.w * sx, r.h * sy, r.colour);
        // last() is the rectangle just added, so the blend flag must be set before the next rect
        // call.
        list.last().additive = r.flag ? 1 : 0;
    }
}

}  // namespace ovira::client
