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
    int32_t& value;
    int32_t min = 0, max = 1, step = 1;
    std::string suffix;
    std::vector<std::string> choices;
    int32_t page = 0;
};

// The on-screen hunt panel: two pages of rows, a close box and a page
// button. Its rows point into its own values, so it is built in place and
// never copied or moved.
class TouchHuntPanel {
public:
    TouchHuntPanel();
    TouchHuntPanel(const TouchHuntPanel&) = delete;
    TouchHuntPanel& operator=(const TouchHuntPanel&) = delete;

    void layout(int32_t width, int32_t height, float scale);
    // A released press; true when the panel used it.
    bool tap(float x, float y);
    std::string valueText(size_t row) const;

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
