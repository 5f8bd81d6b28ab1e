// The editable hunt settings as one table of rows over 26 integer slots,
// shared by the settings screen's hunt tab and the on-screen hunt panel of
// two pages, with the slots' conversion from and to the hunt settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "input/caca_config.h"
#include "ui/settings/panel_rect.h"

namespace ovira::client {

inline constexpr size_t kHuntPanelSlots = 26;

struct HuntPanelValues {
    std::array<int32_t, kHuntPanelSlots> slots{};

    int32_t& operator[](size_t i) { return slots[i]; }
    int32_t operator[](size_t i) const { return slots[i]; }
    // Writes the values into the settings; fields without a slot keep theirs.
    void applyTo(HuntConfig& config) const;
};

struct HuntPanelRow {
    enum Kind : uint8_t { Toggle = 0, Number = 1, Choice = 2 };
    uint8_t kind = Toggle;
    std::string key;
    std::string label;
    int32_t slot = 0;
    int32_t min = 0, max = 1, step = 1;
    std::string suffix;
    std::vector<std::string> choices;
    int32_t page = 0;
    bool touchOnly = false;
    std::string parent;  // key of the row it depends on; empty for none
};

// The 26 rows in display order, built once.
const std::vector<HuntPanelRow>& huntPanelRows();
// The first row with exactly this key (case matters), or null.
const HuntPanelRow* findHuntPanelRow(const std::string& key);
std::string huntRowValueText(const HuntPanelRow& row, int32_t value);
HuntPanelValues huntPanelValuesFromConfig(const HuntConfig& config, int32_t joystick, int32_t opacity);

// x, y, w, h in window pixels.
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
