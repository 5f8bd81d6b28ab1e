/*
 * Turns the window size and a finger's position into panel geometry and choices for two popups.
 * Each layout call must follow any change to the window, rows, keys or skills, because drawing and
 * hit tests read the rectangles it stores. The scrolling list then follows a touch through down,
 * move and up, and answers with a row only on a release that was no drag. The picker works on
 * releases alone: one tap selects a key, the next on a skill binds it and moves on to the
 * following key.
 */
#include "input/touch_lists.h"

#include <algorithm>
#include <cmath>

namespace ovira::client {

void TouchMenuList::layout(int32_t width, int32_t height, float scale) {
    rowHeight = std::max(1.0f, 56.0f * scale);
    dragThreshold = 10.0f * scale;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float h = 0.9f * H;
    const float w = std::min(640.0f * scale, 0.6f * W);
    panelRect = {(W - w) / 2, (H - h) / 2, w, h};
    closeRect = {panelRect.x + w - rowHeight, panelRect.y, rowHeight, rowHeight};
    listRect = {panelRect.x + 8, panelRect.y + 1.6f * rowHeight, w - 16, h - 1.6f * rowHeight - 8};
    // Fewer rows or a taller list lower the scroll limit, so the old scroll is clamped again. This
    // must come last: maxScroll reads the new rowHeight and listRect.
    scroll = std::clamp(scroll, 0.0f, maxScroll());
}

// Height of all rows beyond the list area, zero when they fit: 20 rows of 56 in a list 500 high
// scroll up to 620.
float TouchMenuList::maxScroll() const {
    return std::max(0.0f, static_cast<float>(rows.size()) * rowHeight - listRect.h);
}

PanelRect TouchMenuList::rowRect(size_t i) const {
    return {listRect.x, listRect.y + static_cast<float>(i) * rowHeight - scroll, listRect.w, rowHeight - 4};
}

bool TouchMenuList::rowShown(size_t i) const {
    const PanelRect row = rowRect(i);
    return i < rows.size() && row.y >= listRect.y && row.y + row.h <= listRect.y + listRect.h;
}

int TouchMenuList::rowAt(float x, float y) const {
    if (!listRect.contains(x, y)) return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rowShown(i) && rowRect(i).contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

int TouchMenuList::touch(int phase, float x, float y) {
    if (!open) return -1;
    if (phase == 0) {
        downScroll = scroll;
        downX = x;
        downY = y;
        dragging = false;
        pressed = true;
        return -1;
    }
    if (phase == 1) {
        if (!pressed) return -1;
        // Once past the threshold the touch stays a drag until the next down, so returning to the
        // start point does not turn it back into a tap.
        if (std::fabs(x - downX) > dragThreshold || std::fabs(y - downY) > dragThreshold) dragging = true;
        // Measured from the scroll at the down, so moves never add up errors: from 100, a finger
        // 30 pixels higher gives 130.
        if (dragging) scroll = std::clamp(downScroll - (y - downY), 0.0f, maxScroll());
        return -1;
    }
    // A release without a recorded down, or one that ends a drag, chooses nothing and leaves the
    // list open.
    if (!pressed || dragging) {
        pressed = false;
        return -1;
    }
    pressed = false;
    if (closeRect.contains(x, y) || !panelRect.contains(x, y)) {
        open = false;
        return -1;
    }
    const int row = rowAt(x, y);
    // An unavailable row, or a gap between rows, keeps the list open for another try.
    if (row < 0 || !rows[static_cast<size_t>(row)].available) return -1;
    open = false;
    return row;
}

void TouchSkillPicker::layout(int32_t width, int32_t height, float scale) {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float base = std::max(1.0f, 48.0f * scale);
    rowHeight = base;
    const float w = std::min(900.0f * scale, 0.8f * W);
    // Three skills to a line, rounded up: 7 skills give (7 + 2) / 3 = 3 lines, and no skills still
    // give one.
    const int lines = std::max(1, static_cast<int>((skills.size() + 2) / 3));
    // The skills begin 2.4 rows down, below the title and the keys; the other 0.2 is the bottom
    // margin.
    float h = (static_cast<float>(lines) + 2.6f) * base;
    if (h > 0.92f * H) {
        // Everything vertical is a multiple of rowHeight, so shrinking it by the same ratio as the
        // panel makes all lines fit in 92% of the window.
        rowHeight = 0.92f * H / h * base;
        h = 0.92f * H;
    }
    panelRect = {(W - w) / 2, (H - h) / 2, w, h};
    closeRect = {panelRect.x + w - rowHeight, panelRect.y, rowHeight, rowHeight};
    // At least 1, so that an empty key list does not divide by zero.
    const float k = static_cast<float>(std::max<size_t>(slotKeys.size(), 1));
    const float bw = std::min((w - 16) / k - 8, 1.6f * rowHeight);
    slotRects.clear();
    for (size_t i = 0; i < slotKeys.size(); ++i) {
        slotRects.push_back({panelRect.x + 16 + static_cast<float>(i) * (bw + 8), panelRect.y + rowHeight, bw,
                             1.2f * rowHeight});
    }
    const float cw = (w - 32) / 3;
    skillRects.clear();
    for (size_t i = 0; i < skills.size(); ++i) {
        skillRects.push_back({panelRect.x + 16 + static_cast<float>(i % 3) * cw,
                              panelRect.y + 2.4f * rowHeight + static_cast<float>(i / 3) * rowHeight, cw - 8,
                              0.9f * rowHeight});
    }
}

TouchSkillBinding TouchSkillPicker::tap(float x, float y) {
    TouchSkillBinding answer;
    if (!open) return answer;
    if (closeRect.contains(x, y) || !panelRect.contains(x, y)) {
        open = false;
        return answer;
    }
    for (size_t i = 0; i < slotRects.size(); ++i) {
        if (!slotRects[i].contains(x, y)) continue;
        selected = i;
        return answer;
    }
    for (size_t i = 0; i < skillRects.size() && i < skills.size(); ++i) {
        if (!skillRects[i].contains(x, y)) continue;
        // Covers a selection left beyond a shortened key list, and an empty one, which would make
        // the modulo below divide by zero.
        if (selected >= slotKeys.size() || skills[i].slot < 0) return answer;
        answer.bound = true;
        answer.skillSlot = skills[i].slot;
        answer.digit = slotKeys[selected] - '0';
        // Moves to the next key, from the last back to the first, so several skills can be bound
        // in a row while the picker stays open.
        selected = (selected + 1) % slotKeys.size();
        return answer;
    }
    return answer;
}

}  // namespace ovira::client
