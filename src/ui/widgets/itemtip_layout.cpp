/*
 * Turns a finished list of lines into positions, without drawing. The layout makes two passes: the
 * first measures the visible lines to size and place the box, the second stacks them from its top.
 * A line's kind is looked up separately for its text colour and for the bar behind it. The rest is
 * plain arithmetic for anchors, slots and frames, and no state is kept between calls.
 */
#include "ui/widgets/itemtip_layout.h"

#include <algorithm>
#include <cmath>

#include "game/colours.h"

namespace ovira::client::itemtip {

namespace {

// Lines stand a little apart: a line's height over this factor.
constexpr float kLineSpread = 0.9090909f;

}  // namespace

bool isSpacer(const Line& line) { return line.text == "\n" || line.text == " "; }

// Kinds 5, 7 and 8 fall to the default white here and get a bar from bandColor; kind 9 has both a
// colour and a bar.
uint32_t lineColor(int32_t kind) {
    switch (kind) {
        case 1: return packColor(0.5f, 0.7f, 1.0f);
        case 2: return packColor(1.0f, 0.2f, 0.1f);
        case 3: return packColor(1.0f, 0.8f, 0.1f);
        case 4: return packColor(0.1f, 1.0f, 0.5f);
        case 6: return packColor(1.0f, 0.1f, 1.0f);
        case 9: return 0xFF00FF00u;
        case 10: return packColor(0.4f, 0.4f, 0.4f);
        default: return 0xFFFFFFFFu;
    }
}

uint32_t bandColor(int32_t kind) {
    switch (kind) {
        case 5: return 0xFF0000A0u;
        case 7: return 0xFFA00000u;
        case 8: return 0xFF0066A0u;
        case 9: return 0xFFC83C3Cu;
        default: return 0u;
    }
}

Box layout(const std::vector<Line>& lines, const Measure& measure, float lineHeight, float anchorX, float top,
           float screenWidth) {
    Box box;
    float widest = 0.0f;
    int halfLines = 0, fullLines = 0;
    for (const Line& line : lines) {
        // An empty text stops both the measuring and the count, so lines after it take no room
        // even if they have text.
        if (line.text.empty()) break;
        widest = std::max(widest, measure(line));
        ++box.count;
        if (line.text.front() == '\n') {
            ++halfLines;
        } else {
            ++fullLines;
        }
    }
    box.width = widest + 4.0f;
    box.height = (static_cast<float>(halfLines) * lineHeight * 0.5f + static_cast<float>(fullLines) * lineHeight) /
                 kLineSpread;
    float x = std::trunc(anchorX - box.width * 0.5f);
    if (x < 0.0f) x = 0.0f;
    // The width is known by now, so an overflow on the right can be pulled back: a width of 104
    // centred on 620 starts at 568 and would end at 672, past a 640 screen, so x becomes 535.
    if (x + box.width > screenWidth) x = std::trunc(screenWidth - box.width - 1.0f);
    box.x = x;
    box.y = top;
    float y = top;
    for (uint64_t i = 0; i < box.count; ++i) {
        const float height = (isSpacer(lines[i]) ? lineHeight * 0.5f : lineHeight) / kLineSpread;
        box.lineTops.push_back(y);
        box.lineHeights.push_back(height);
        y += height;
    }
    return box;
}

float tipTop(const std::vector<Line>& lines, float lineHeight, float anchorY, int cellsHigh) {
    const auto spacers = static_cast<float>(std::count_if(lines.begin(), lines.end(), [](const Line& l) {
        return l.text == "\n";
    }));
    const float full = static_cast<float>(lines.size()) - spacers;
    const float y = anchorY - std::trunc(full * lineHeight + spacers * lineHeight * 0.5f);
    // Ten lines of height 10, two of them "\n", need 90; with anchorY 60 the top would be -30, so
    // for an item two cells high the tip starts at 60 + 40 = 100.
    if (y < 0.0f) return anchorY + static_cast<float>(cellsHigh) * 20.0f;
    return y;
}

bool repairHover(bool enabled, float x, float y, float minX) {
    return enabled && x >= minX && x <= 639.0f && y >= 0.0f && y <= 479.0f;
}

Point gridTipAnchor(float gridX, float gridY, int col, int row, int widthCells, float cellSize) {
    return Point{gridX + static_cast<float>(col) * cellSize + static_cast<float>(widthCells) * cellSize * 0.5f,
                 gridY + static_cast<float>(row) * cellSize};
}

// Kind 0 is shared with equipSlotRef, which passes its slot on unshifted, while a cell here moves
// up by 12: cell 3 is slot 15.
SlotRef petInfoPlace(int gridKind, int cell, bool flag, int mode) {
    switch (gridKind) {
        case 0: return SlotRef{true, 0, cell + 12};
        case 1: return flag ? SlotRef{true, 1, cell} : SlotRef{};
        case 2:
        case 3:
        case 4: return SlotRef{true, static_cast<uint32_t>(gridKind), cell};
        case 5: return mode == 2 ? SlotRef{true, 5, cell + 76} : SlotRef{};
        default: return SlotRef{};
    }
}

SlotRef equipSlotRef(int slot) { return SlotRef{true, 0, slot}; }

TipFrame tipFrame(float x, float y, float w, float h) {
    return TipFrame{x - 2.0f, y - 3.0f, w + 4.0f, h + 4.0f, x - 1.0f, y - 3.0f, w + 2.0f, h + 2.0f, x, y};
}

}  // namespace ovira::client::itemtip
