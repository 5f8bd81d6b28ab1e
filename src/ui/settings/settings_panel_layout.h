// The settings panel's layout and pointer input. Unlike the other windows
// the panel is laid out in window pixels from the window size (a scale of
// height / 480, at least 0.5), the touch scale and the safe-area insets;
// clicks, slider drags and wheel notches become the model's operations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/settings/panel_rect.h"
#include "ui/settings/settings_panel_model.h"

namespace ovira::client {

struct SettingsPanelState {
    bool open = false;
    int tab = 0;   // index into settingsTabs
    int page = 0;
};

// The window in pixels, the touch scale (0 off) and the safe-area insets.
struct PanelScreen {
    float width = 0, height = 0;
    float touchScale = 0;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
};

struct RowRects {
    int row = 0;
    RowKind kind = RowKind::Toggle;
    PanelRect rect, label, prev, value, next;
};

struct SettingsLayout {
    float scale = 1, fontSize = 14, fontPx = 0, minTarget = 0;
    float rowHeight = 0, pad = 0, gap = 0;
    PanelRect panel, title;
    std::vector<PanelRect> tabs;
    float tabFontSize = 14;
    PanelRect list;
    int columns = 1, rowsPerColumn = 1, rowsPerPage = 1, pageCount = 1, page = 0;
    std::vector<RowRects> rows;
    PanelRect prevPage, pageLabel, nextPage;
    PanelRect notice, close;
};

enum class PanelClickKind : int { None = 0, Close = 1, TabChanged = 2, ValuesChanged = 3, Action = 4, PageChanged = 5 };

struct PanelClick {
    PanelClickKind kind = PanelClickKind::None;
    std::vector<std::string> changed;
    std::string action;
    int dragRow = -1;
};

// Width in pixels of a text at a nominal size; absent: an estimate.
using PanelMeasure = std::function<float(const std::string& text, float size)>;

SettingsLayout computeSettingsLayout(const PanelScreen& screen, const std::vector<std::string>& tabNames,
                                     const std::vector<SettingsRow>& rows, int page, const PanelMeasure& measure);
SettingsLayout layoutSettingsPanel(const SettingsPanelState& state, const PanelScreen& screen,
                                   const SettingsPanelEnv& env, const Settings& settings, const PanelValues& values,
                                   const PanelMeasure& measure);
float tabStripWidth(const std::vector<std::string>& tabNames, const SettingsLayout& metrics,
                    const PanelMeasure& measure, float size);
PanelClick clickSettingsPanel(SettingsPanelState& state, float x, float y, const PanelScreen& screen,
                              const SettingsPanelEnv& env, Settings& settings, PanelValues& values,
                              const PanelMeasure& measure);
std::vector<std::string> dragSettingsSlider(const SettingsPanelState& state, int row, float x,
                                            const PanelScreen& screen, const SettingsPanelEnv& env,
                                            Settings& settings, PanelValues& values, const PanelMeasure& measure);
bool wheelSettingsPanel(SettingsPanelState& state, int direction, const PanelScreen& screen,
                        const SettingsPanelEnv& env, const Settings& settings, const PanelMeasure& measure);
std::vector<PanelRect> panelFocusRects(const SettingsLayout& layout);
int sliderValueAt(const PanelRect& value, const RowRange& range, float x);
// Shrinks a size by 0.5 while above 9 and the text is wider than maxWidth.
float fitTextSize(const PanelMeasure& measure, const std::string& text, float size, float maxWidth);

}  // namespace ovira::client
