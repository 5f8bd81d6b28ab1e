// The common layer of the interface's text-line tooltips (items, set
// options, the raven's commands, the help window): a line with its colour
// kind, the colours of the kinds, and the layout of a list of lines into a
// box kept inside the screen. Virtual 640x480 units; nothing is drawn here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovira::client::itemtip {

// One line. Exactly "\n" or " " is a half-height spacer; an empty text ends
// the visible list.
struct Line {
    std::string text;
    int32_t kind = 0;  // colour kind 0..10
    bool bold = false;
};

// Where a list was laid out: the box and the top and height of each line
// before the first empty one.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    uint64_t count = 0;
    std::vector<float> lineTops;
    std::vector<float> lineHeights;
};

// The width of a line in virtual units.
using Measure = std::function<float(const Line&)>;

bool isSpacer(const Line& line);
// The text colour of a kind, and the bar behind a line of that kind (0 none).
uint32_t lineColor(int32_t kind);
uint32_t lineBackground(int32_t kind);

// The lines up to the first empty one, centred on anchorX below top, kept
// inside the screen width.
Box layout(const std::vector<Line>& lines, const Measure& measure, float lineHeight, float anchorX, float top,
           float screenWidth);

}  // namespace ovira::client::itemtip
