#include "ui/widgets/itemtip_layout.h"

#include <algorithm>
#include <cmath>

#include "game/cores.h"

namespace ovira::client::itemtip {

namespace {

// Lines stand a little apart: a line's height over this factor.
constexpr float kLineSpread = 0.9090909f;

}  // namespace

bool isSpacer(const Line& line) { return line.text == "\n" || line.text == " "; }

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

uint32_t lineBackground(int32_t kind) {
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

}  // namespace ovira::client::itemtip
