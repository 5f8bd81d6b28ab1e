// The help window: one of two pages of centred text lines in a dark box in
// the top left corner, stepped by the help key; it takes no clicks.
#include <cmath>
#include <vector>

#include "ui/ui.h"
#include "ui/windows/help_pages.h"

namespace ovira::client {

std::vector<HelpEntry> helpPageLines(int page) {
    int title = 0, first = 0, last = -1;
    if (page == 1) {
        title = 120, first = 121, last = 139;
    } else if (page == 2) {
        title = 140, first = 141, last = 156;
    } else {
        return {};
    }
    std::vector<HelpEntry> entries = {{0, false}, {title, true}};
    for (int id = first; id <= last; ++id) entries.push_back({id, false});
    entries.push_back({0, false});
    return entries;
}

void Ui::helpWindow(gfx::DrawList& list) {
    const std::vector<HelpEntry> entries = helpPageLines(worldLife.helpPage);
    if (entries.empty()) return;
    const float sx = scaleX(), sy = scaleY();
    std::vector<itemtip::Line> lines;
    for (const HelpEntry& e : entries) {
        if (e.id == 0) {
            lines.push_back({"\n", 0, false});
        } else {
            lines.push_back({game.text(e.id, " "), e.title ? 1 : 0, e.title});
        }
    }
    const float lineHeight = std::round(font.lineHeight(12)) / sy;
    itemtip::Box box = itemtip::layout(
        lines, [&](const itemtip::Line& l) { return font.textWidth(l.text, 12, l.bold) / sx + 12.0f; }, lineHeight, 1,
        5, 640);
    box.x = 4;
    list.rect(box.x * sx, box.y * sy, box.width * sx, box.height * sy, 0xCC000000u);
    list.outlineRect(box.x * sx, box.y * sy, box.width * sx, box.height * sy, 0xFF000000u, 1);
    tipBoxLines(list, lines, box);
}

}  // namespace ovira::client
