// The on-screen hunt panel of two pages over the hunt settings' row table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/hunt_panel_table.h"
#include "ui/settings/panel_rect.h"

namespace ovira::client {

// A table row bound to its slot of the panel's values.
struct TouchHuntRow {
    uint8_t kind = HuntPanelRow::Toggle;
    std::string label;
    size_t slot = 0;  // of the panel's values
    int32_t min = 0, max = 1, step = 1;
    std::string suffix;
    std::vector<std::string> choices;
    int32_t page = 0;
};

// The on-screen hunt panel: two pages of rows, a close box and a page
// button. One record is one opening of the panel: the shell gives each
// opening a fresh one, so that no page, rectangle or changed flag of the
// last reaches the next.
class TouchHuntPanel {
public:
    TouchHuntPanel();

    void layout(int32_t width, int32_t height, float scale);
    // A released press; true when the panel used it.
    bool tap(float x, float y);
    std::string valueText(size_t row) const;
    // The value a row edits.
    int32_t& value(size_t row) { return values[rows[row].slot]; }
    int32_t value(size_t row) const { return values[rows[row].slot]; }

    HuntPanelValues values;
    bool open = false;
    std::vector<TouchHuntRow> rows;
    std::vector<PanelRect> rowRects, minusRects, valueRects;
    PanelRect panelRect, closeRect, pageRect;
    float rowHeight = 40;
    bool changed = false;
    int32_t page = 0;
    int32_t width = 0, height = 0;
    float scale = 1;
};

}  // namespace ovira::client
