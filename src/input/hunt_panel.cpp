/*
 * Lays out and edits a two-page table of settings by touch. The constructor copies the table's
 * rows, layout turns the current page into rectangles, and tap tests a press against them and
 * changes the value in the row's slot. So layout must run before the first tap and again whenever
 * the page or screen size changes; tap does this itself on a page turn.
 */
#include "input/hunt_panel.h"

#include <algorithm>

namespace ovira::client {

TouchHuntPanel::TouchHuntPanel() {
    // Indexed by the slot numbers the table's rows carry, so the order here must follow the
    // table's.
    values.slots = {0, 50, 30, 6, 1, 0, 1, 1, 1, 1, 0, 0, 100, 1, 0, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 60};
    for (const HuntPanelRow& row : huntPanelRows()) {
        rows.push_back(TouchHuntRow{row.kind, row.label, static_cast<size_t>(row.slot), row.min, row.max, row.step,
                                    row.suffix, row.choices, row.page});
    }
}

void TouchHuntPanel::layout(int32_t newWidth, int32_t newHeight, float newScale) {
    width = newWidth;
    height = newHeight;
    scale = newScale;
    int32_t onPage[2] = {0, 0};
    for (const TouchHuntRow& row : rows) ++onPage[row.page == 1 ? 1 : 0];
    // Sized by the fuller page, so the panel keeps its size when the page turns: 15 and 11 rows
    // give 8 per column.
    const int32_t perColumn = (std::max(onPage[0], onPage[1]) + 1) / 2;
    const float base = std::max(1.0f, 48.0f * scale);
    rowHeight = base;
    float h = static_cast<float>(perColumn) * base + base + 0.5f * base;
    if (h > 0.92f * static_cast<float>(height)) {
        // Rows shrink to fit: at height 480 and scale 1, 8 per column need 456, over the limit of
        // 441.6, so a row drops from 48 to about 46.5.
        rowHeight = 0.92f * static_cast<float>(height) / h * base;
        h = 0.92f * static_cast<float>(height);
    }
    const float c = std::min(420.0f * scale, 0.44f * static_cast<float>(width));
    // The 24 is three gaps of 8: left, between the columns and right.
    panelRect = {(static_cast<float>(width) - 2 * c - 24) / 2, (static_cast<float>(height) - h) / 2, 2 * c + 24, h};
    closeRect = {panelRect.x + panelRect.w - rowHeight, panelRect.y, rowHeight, rowHeight};
    pageRect = {closeRect.x - 4.2f * rowHeight, panelRect.y + 0.1f * rowHeight, 4 * rowHeight, 0.8f * rowHeight};
    // Cleared first, so rows of the other page keep empty rectangles instead of old ones.
    rowRects.assign(rows.size(), PanelRect{});
    minusRects.assign(rows.size(), PanelRect{});
    valueRects.assign(rows.size(), PanelRect{});
    int32_t k = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].page != page) continue;
        const int32_t column = k / perColumn;
        const int32_t line = k % perColumn;
        ++k;
        const PanelRect row{panelRect.x + 8 + (c + 8) * static_cast<float>(column),
                            panelRect.y + base + static_cast<float>(line) * rowHeight, c, rowHeight};
        rowRects[i] = row;
        const float b = 0.8f * rowHeight;
        const float by = row.y + (rowHeight - b) / 2;
        if (rows[i].kind == HuntPanelRow::Number) {
            minusRects[i] = {row.x + c - 3.2f * b, by, b, b};
            // For a number this is the plus box; other kinds get one wide box below.
            valueRects[i] = {row.x + c - b, by, b, b};
        } else {
            valueRects[i] = {row.x + c - 3.2f * b, by, 3.2f * b, b};
        }
    }
}

bool TouchHuntPanel::tap(float x, float y) {
    if (!open) return false;
    // A press outside closes the panel and still counts as used.
    if (closeRect.contains(x, y) || !panelRect.contains(x, y)) {
        open = false;
        return true;
    }
    if (pageRect.contains(x, y)) {
        page = (page + 1) % 2;
        layout(width, height, scale);
        return true;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].page != page || !rowRects[i].contains(x, y)) continue;
        const TouchHuntRow& row = rows[i];
        int32_t& v = value(i);
        const int32_t before = v;
        if (row.kind == HuntPanelRow::Toggle) {
            v = v == 0 ? 1 : 0;
        } else if (row.kind == HuntPanelRow::Choice) {
            // The guard avoids a remainder by zero when a row has no choices.
            if (!row.choices.empty()) v = (v + 1) % static_cast<int32_t>(row.choices.size());
        } else if (minusRects[i].contains(x, y)) {
            v = steppedHuntNumber(v, row.min, row.max, row.step, -1);
        } else if (valueRects[i].contains(x, y)) {
            v = steppedHuntNumber(v, row.min, row.max, row.step, 1);
        }
        // A press that leaves the value as it was does not mark the panel changed.
        if (v != before) changed = true;
        return true;
    }
    return true;
}

std::string TouchHuntPanel::valueText(size_t row) const {
    // One index serves both lists because the constructor copied the table in order.
    return huntRowValueText(huntPanelRows()[row], value(row));
}

}  // namespace ovira::client
