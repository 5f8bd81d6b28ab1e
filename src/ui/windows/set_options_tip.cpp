// The tip over the inventory's set-options bar: the set options the worn
// items give, under their sets' titles, in a dark box 240 pixels wide.
#include <string>
#include <vector>

#include "game/items/set_bonus.h"
#include "ui/ui.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/widgets/itemtip_sets.h"

namespace ovira::client {

// Draws one frame's tip from a request left in frameLife.setOptionsPlace. The worn equipment
// becomes set bonuses, the bonuses become text lines, and the lines are measured into a box that
// is kept within the 640 units of the screen's width. Layout runs in those units, while text is
// measured and drawn in pixels, so widths are divided by the scale on the way in and positions
// multiplied on the way out.
void Ui::setOptionsTip(gfx::DrawList& list) {
    if (!frameLife.setOptionsPlace || (openWindowMask() & kInventoryBit) == 0) return;
    const float anchor = frameLife.setOptionsPlace->anchor + 95.0f;
    // The request is used up before the remaining checks, so it does not linger when the table is
    // not loaded.
    frameLife.setOptionsPlace.reset();
    if (!game.setTable.loaded()) return;
    const calc::SetBonus view = calc::setStats(game.equipmentInfo(), game.setTable);
    const itemtip::TextFn text = [this](int number, const std::string& fallback) { return game.text(number, fallback); };
    const std::vector<itemtip::Line> lines = itemtip::setOptionLines(view, text);
    if (lines.empty()) return;

    const float sx = scaleX(), sy = scaleY();
    const itemtip::Measure measure = [&](const itemtip::Line& line) {
        return font.textWidth(line.text, 12.0f, line.bold) / sx;
    };
    const float lineHeight = static_cast<float>(font.lineHeightRounded(12.0f)) / sy;
    const itemtip::Box box = itemtip::layout(lines, measure, lineHeight, anchor, 40.0f, 640.0f);
    // The width stays near 240 pixels at every scale: with sx = 1.25 it is 192 + 4 = 196 units, or
    // 245 pixels.
    const float w = 240.0f / sx + 4.0f;
    float x = static_cast<float>(static_cast<int>(anchor - w / 2.0f));
    if (x < 0.0f) x = 0.0f;
    if (x + w > 640.0f) x = static_cast<float>(static_cast<int>(640.0f - w - 1.0f));
    const float y = box.y, h = box.height;
    tipFrameAndFill(list, x, y, w, h);
    for (size_t i = 0; i < box.lineTops.size() && i < lines.size(); ++i) {
        const itemtip::Line& line = lines[i];
        if (itemtip::isSpacer(line)) continue;
        const float width = font.textWidth(line.text, 12.0f, line.bold);
        font.drawTextBold(list, (x + 1.0f) * sx + ((w - 2.0f) * sx - width) / 2.0f, box.lineTops[i] * sy, line.text,
                          itemtip::lineColor(line.kind), 12.0f, line.bold);
    }
}

}  // namespace ovira::client
