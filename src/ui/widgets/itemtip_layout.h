// The common layer of the interface's text-line tooltips (items, set
// options, the raven's commands, the help window): a line with its colour
// kind, the colours of the kinds, and the layout of a list of lines into a
// box kept inside the screen. Virtual 640x480 units; nothing is drawn here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/item_rules.h"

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
uint32_t bandColor(int32_t kind);

// The lines up to the first empty one, centred on anchorX below top, kept
// inside the screen width.
Box layout(const std::vector<Line>& lines, const Measure& measure, float lineHeight, float anchorX, float top,
           float screenWidth);

// The top of a tooltip above an item whose top is anchorY, cellsHigh grid
// cells high; below the item when it would leave the screen's top.
float tipTop(const std::vector<Line>& lines, float lineHeight, float anchorY, int cellsHigh);
// enabled and minX <= x <= 639 and 0 <= y <= 479.
bool repairHover(bool enabled, float x, float y, float minX);

// The top centre of an item in a grid, the tooltip's anchor.
struct Point {
    float x = 0, y = 0;
};
Point gridTipAnchor(float gridX, float gridY, int col, int row, int widthCells, float cellSize);

// Where a hovered item lies: a container kind and a slot.
struct SlotRef {
    bool valid = false;
    uint32_t kind = 0;
    int32_t slot = 0;
};
SlotRef petInfoPlace(int gridKind, int cell, bool flag, int mode);
SlotRef equipSlotRef(int slot);

// The frame of a one-line text tip: outer and inner rectangles and the
// text's origin.
struct TipFrame {
    float outerX = 0, outerY = 0, outerW = 0, outerH = 0;
    float innerX = 0, innerY = 0, innerW = 0, innerH = 0;
    float textX = 0, textY = 0;
};
TipFrame tipFrame(float x, float y, float w, float h);

using data::addPercent;

}  // namespace ovira::client::itemtip
