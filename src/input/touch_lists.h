// The two popups of touch play worked with the finger: a scrolling list of
// destinations from which a tap chooses one row, and the picker that binds
// the hero's skills to the number keys of the on-screen skill buttons. They
// decide geometry, scrolling and what a tap means; the shell fills, draws
// and acts on them. Rectangles are in window pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/settings/panel_rect.h"

namespace ovira::client {

struct TouchMenuRow {
    std::string text;
    int64_t status = 0;       // the shell's code for the row (minimum level)
    int64_t requirement = 0;  // the shell's number shown with it (cost)
    bool available = true;
};

struct TouchMenuList {
    bool open = false;
    std::vector<TouchMenuRow> rows;
    PanelRect panelRect, closeRect, listRect;
    float rowHeight = 56;
    float scroll = 0;
    float dragThreshold = 10;
    float downY = 0, downX = 0, downScroll = 0;
    bool dragging = false;
    bool pressed = false;

    void layout(int32_t width, int32_t height, float scale);
    // phase 0 down, 1 move, 2 up; the chosen row's index, else -1.
    int touch(int phase, float x, float y);
    PanelRect rowRect(size_t i) const;
    // A row is drawn, and taken by a tap, only while it lies wholly inside
    // the list area: a row cut by the scroll is left blank.
    bool rowShown(size_t i) const;
    // The shown row whose rectangle holds the point, -1 none.
    int rowAt(float x, float y) const;
    float maxScroll() const;
};

// One of the hero's skills the picker offers.
struct TouchSkillEntry {
    int32_t slot = -1;  // in the hero's skill list; -1: none (binds nothing)
    std::string name;
    int32_t skill = 0;  // the skill the slot held when the list was filled
};

struct TouchSkillBinding {
    bool bound = false;
    int32_t skillSlot = -1;
    int32_t digit = -1;
};

struct TouchSkillPicker {
    bool open = false;
    // '1'..'9', '0' of each skill button. What each key holds is the game's
    // key map alone, which the shell reads as it draws the cells: a skill
    // bound to one key leaves the key it held before.
    std::vector<int32_t> slotKeys;
    std::vector<TouchSkillEntry> skills;
    size_t selected = 0;
    PanelRect panelRect, closeRect;
    std::vector<PanelRect> slotRects, skillRects;
    float rowHeight = 48;

    void layout(int32_t width, int32_t height, float scale);
    // A released touch at a point; a skill entry of no slot binds nothing.
    TouchSkillBinding tap(float x, float y);
};

}  // namespace ovira::client
