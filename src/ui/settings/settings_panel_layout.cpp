/*
 * Turns the panel's state, the window size and the model's rows into rectangles, and turns pointer
 * input into edits on those rows. Input calls keep no layout between them: a click, a drag or a
 * wheel notch lays the panel out afresh from the current state, then tests the point or page
 * against the result. Row rectangles carry an index into the list buildSettingsRows gives for the
 * tab, so rows and layout must come from the same tab, environment and settings. Tab and page
 * numbers are clamped on the way in, because the tabs offered and the rows that fit can change
 * between calls.
 */
#include "ui/settings/settings_panel_layout.h"

#include <algorithm>
#include <cmath>

#include "config/settings.h"

namespace ovira::client {

namespace {

// Halves go away from zero, so 38.5 becomes 39 and -2.5 becomes -3. Edges and sizes pass through
// here to land on whole pixels.
float roundHalfAway(float v) { return std::round(v); }

// Code points times a typical glyph width, when no font measures.
float estimatedWidth(const std::string& text, float size, float scale) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so "Vídeo" counts five points
    // though it takes six bytes.
    size_t points = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++points;
    }
    // At size 14 and scale 1.5 a glyph is taken as 0.55 * 19.25, about 10.6 pixels.
    return static_cast<float>(points) * 0.55f * size * scale * 11.0f / 12.0f;
}

// The scale serves the estimate alone; a measure function gets the nominal size and must itself
// answer in pixels.
float measured(const PanelMeasure& measure, const std::string& text, float size, float scale) {
    return measure ? measure(text, size) : estimatedWidth(text, size, scale);
}

// Scale, sizes and spacing from the window height and the touch scale.
SettingsLayout panelMetrics(const PanelScreen& screen) {
    // A window 720 high without touch gives scale 1.5, fontPx 19.25, minTarget 32, rowHeight 39,
    // pad 21 and gap 4. The other fields of the layout keep their defaults until
    // computeSettingsLayout fills them.
    SettingsLayout l;
    const bool touch = screen.touchScale > 0;
    l.scale = std::max(screen.height / 480.0f, 0.5f);
    l.fontSize = touch ? 16.0f : 14.0f;
    l.fontPx = l.fontSize * l.scale * 11.0f / 12.0f;
    // The smallest side a pressable piece may have. The touch scale can raise it above the share
    // taken from the window height, and rowHeight then follows it.
    l.minTarget = std::max(screen.touchScale * 48.0f, screen.height * 32.0f / 720.0f);
    l.rowHeight = roundHalfAway(std::max(2.0f * l.fontPx, l.minTarget));
    l.pad = roundHalfAway(std::max(14.0f * l.scale, 8.0f));
    l.gap = roundHalfAway(std::max(2.5f * l.scale, 3.0f));
    return l;
}

}  // namespace

// Each tab takes its text plus 0.9 fontPx on both sides, but no less than minTarget. The padding
// comes from the metrics and not from the size tried, so a smaller size narrows the text alone.
float tabStripWidth(const std::vector<std::string>& tabNames, const SettingsLayout& metrics,
                    const PanelMeasure& measure, float size) {
    float total = 0;
    for (const std::string& name : tabNames) {
        total += std::max(measured(measure, name, size, metrics.scale) + 2.0f * 0.9f * metrics.fontPx,
                          metrics.minTarget);
    }
    // The test for two names also keeps the unsigned size() - 1 from wrapping round on an empty
    // list.
    if (tabNames.size() >= 2) total += static_cast<float>(tabNames.size() - 1) * metrics.gap;
    return total;
}

// Works from the outside in: panel, title, tab strip, then the footer from the bottom edge up, and
// last the list in the space between. The page asked for may be out of range; the page really
// shown comes back in the result.
SettingsLayout computeSettingsLayout(const PanelScreen& screen, const std::vector<std::string>& tabNames,
                                     const std::vector<SettingsRow>& rows, int page, const PanelMeasure& measure) {
    SettingsLayout l = panelMetrics(screen);
    const bool touch = screen.touchScale > 0;
    // The floor of 100 keeps the sizes positive when the insets take up nearly the whole window.
    const float aw = std::max(screen.width - screen.insetLeft - screen.insetRight, 100.0f);
    const float ah = std::max(screen.height - screen.insetTop - screen.insetBottom, 100.0f);
    // The height is chosen first and the width follows it, up to a share of the free width. At
    // 1280x720 without touch or insets this gives 576 high and min(1209.6, 1177.6), so 1178 wide,
    // placed at 51, 72.
    l.panel.h = roundHalfAway(ah * (touch ? 0.96f : 0.8f));
    l.panel.w = roundHalfAway(std::min(l.panel.h * 2.1f, aw * (touch ? 0.97f : 0.92f)));
    l.panel.x = roundHalfAway((aw - l.panel.w) / 2.0f + screen.insetLeft);
    l.panel.y = roundHalfAway((ah - l.panel.h) / 2.0f + screen.insetTop);
    const float m = l.pad * (touch ? 0.9f : 1.4f);
    const float cx = l.panel.x + m, cw = l.panel.w - 2.0f * m;
    const float titleY = l.panel.y + roundHalfAway(l.pad * 0.6f);
    const float th = roundHalfAway(l.fontPx * 1.6f);
    l.title = {cx, titleY, cw, th};
    const float ty = titleY + th + l.gap;

    const size_t n = tabNames.size();
    // Tries smaller tab text by half a size at a time, down to about 80 percent. From 14 the bound
    // is 11.2, so the loop may leave with 11 not yet tried; the test after it measures the strip
    // once more for that reason.
    float s = l.fontSize;
    while (true) {
        if (tabStripWidth(tabNames, l, measure, s) <= cw) break;
        s -= 0.5f;
        if (!(s > 0.8f * l.fontSize)) break;
    }
    l.tabFontSize = s;
    float y0 = ty;
    if (n > 0 && tabStripWidth(tabNames, l, measure, s) <= cw) {
        float wmax = 0;
        std::vector<float> natural;
        for (const std::string& name : tabNames) {
            // Must stay the same sum as in tabStripWidth, since the spare width below is worked
            // out from that function's total.
            natural.push_back(std::max(measured(measure, name, s, l.scale) + 1.8f * l.fontPx, l.minTarget));
            wmax = std::max(wmax, natural.back());
        }
        // Equal tabs are used if an equal share holds the widest name. Otherwise each tab keeps
        // its natural width and gets an equal part of the spare room. Either way the strip fills
        // cw.
        const float we = (cw - static_cast<float>(n - 1) * l.gap) / static_cast<float>(n);
        const float spare = cw - tabStripWidth(tabNames, l, measure, s);
        float x = cx;
        for (size_t i = 0; i < n; ++i) {
            const float tw = we >= wmax ? we : natural[i] + spare / static_cast<float>(n);
            // Rounding is done on the copy stored; x itself stays exact, so rounding errors don't
            // add up along the strip.
            l.tabs.push_back({roundHalfAway(x), ty, roundHalfAway(tw), l.rowHeight});
            x += tw + l.gap;
        }
        y0 = ty + l.rowHeight;
    } else if (n > 0) {
        // The names don't fit on one line even when shrunk, so they go back to full size on two
        // lines. The first line takes the odd one: 11 tabs give 6 columns, with 6 above and 5
        // below.
        l.tabFontSize = l.fontSize;
        const size_t k = (n + 1) / 2;
        const float c = (cw - static_cast<float>(k - 1) * l.gap) / static_cast<float>(k);
        for (size_t i = 0; i < n; ++i) {
            l.tabs.push_back({roundHalfAway(cx + (c + l.gap) * static_cast<float>(i % k)),
                              ty + (l.rowHeight + l.gap) * static_cast<float>(i / k), roundHalfAway(c),
                              l.rowHeight});
        }
        y0 = ty + 2.0f * l.rowHeight + l.gap;
    }

    const float ly = y0 + 2.0f * l.gap;
    // The footer line hangs from the panel's bottom edge; the list gets what is left above it, but
    // at least one row's height.
    const float fy = l.panel.y + l.panel.h - roundHalfAway(l.pad * 0.8f) - l.rowHeight;
    const float closeW =
        roundHalfAway(std::max(measured(measure, "Fechar", l.fontSize, l.scale) + 4.0f * l.fontPx, 3.0f * l.rowHeight));
    l.close = {cx + cw - closeW, fy, closeW, l.rowHeight};
    l.list = {cx, ly, cw, std::max(fy - 2.0f * l.gap - ly, l.rowHeight)};

    const float vw = roundHalfAway(l.fontPx * (touch ? 7.0f : 8.0f));
    const float h2 = roundHalfAway(l.fontPx * 0.5f);
    const float g = l.pad * 1.5f;
    // The narrowest column that still holds both step buttons, the value, the gaps and a label of
    // 9 or 11 fontPx. At 1280x720 without touch it is 481.75, and two of them with the space g
    // need 995 of the 1119.2 available, so two columns are used.
    const float need = 2.0f * l.rowHeight + vw + 2.0f * l.gap + (touch ? 9.0f : 11.0f) * l.fontPx + 3.0f * h2;
    l.columns = 2.0f * need + g <= cw ? 2 : 1;
    l.rowsPerColumn = std::max(1, static_cast<int>(l.list.h / l.rowHeight));
    l.rowsPerPage = l.rowsPerColumn * l.columns;
    const int count = static_cast<int>(rows.size());
    // Rounds up, so 20 rows at 16 to a page make 2 pages. An empty tab still counts one page,
    // which keeps the clamp on the next line valid.
    l.pageCount = std::max(1, (count + l.rowsPerPage - 1) / l.rowsPerPage);
    l.page = std::clamp(page, 0, l.pageCount - 1);
    const float colw = (l.columns == 2 ? cw - g : cw) / static_cast<float>(l.columns);
    for (int i = l.page * l.rowsPerPage; i < (l.page + 1) * l.rowsPerPage && i < count; ++i) {
        const int j = i - l.page * l.rowsPerPage;
        const int column = j / l.rowsPerColumn, line = j % l.rowsPerColumn;
        RowRects r;
        r.row = i;
        r.kind = rows[size_t(i)].kind();
        const float h = l.rowHeight;
        r.rect = {roundHalfAway(static_cast<float>(column) * (colw + g) + cx),
                  static_cast<float>(line) * h + l.list.y, roundHalfAway(colw), h};
        // The pieces are placed from the right edge leftwards, each from the one before it: next,
        // value, prev, and the label in what remains.
        r.next = {roundHalfAway(colw + r.rect.x - h2 - h), r.rect.y, h, h};
        r.value = {r.next.x - l.gap - vw, r.rect.y, vw, h};
        r.prev = {r.value.x - l.gap - h, r.rect.y, h, h};
        // A button has no step arrows, so its value rectangle spreads over the places of prev and
        // next.
        if (r.kind == RowKind::Button) r.value = {r.prev.x, r.rect.y, r.next.x + h - r.prev.x, h};
        // The indent goes into x before the label's width is taken from it, so that the label
        // still ends a gap short of prev.
        r.label.x = r.rect.x + h2 + (rows[size_t(i)].isSubRow ? l.fontPx : 0.0f);
        r.label = {r.label.x, r.rect.y, std::max(0.0f, r.prev.x - l.gap - r.label.x), h};
        l.rows.push_back(r);
    }
    // The notice runs up to the first footer piece on its right: the pager if there is one, else
    // the close button.
    float noticeEnd = l.close.x;
    if (l.pageCount >= 2) {
        const float lw = roundHalfAway(l.fontPx * 4.5f);
        l.prevPage = {roundHalfAway((cw - (2.0f * l.rowHeight + lw + 2.0f * l.gap)) / 2.0f + cx), fy, l.rowHeight,
                      l.rowHeight};
        l.pageLabel = {l.prevPage.x + l.rowHeight + l.gap, fy, lw, l.rowHeight};
        l.nextPage = {l.pageLabel.x + lw + l.gap, fy, l.rowHeight, l.rowHeight};
        noticeEnd = l.prevPage.x;
    }
    l.notice = {cx, fy, std::max(0.0f, noticeEnd - l.gap - cx), l.rowHeight};
    return l;
}

SettingsLayout layoutSettingsPanel(const SettingsPanelState& state, const PanelScreen& screen,
                                   const SettingsPanelEnv& env, const Settings& settings, const PanelValues& values,
                                   const PanelMeasure& measure) {
    const std::vector<int> tabs = settingsTabs(env);
    std::vector<std::string> names;
    for (const int id : tabs) names.push_back(settingsTabName(id));
    // The state is const here, so an index past the last tab is corrected for this layout alone.
    const int tab = std::clamp(state.tab, 0, static_cast<int>(tabs.size()) - 1);
    const std::vector<SettingsRow> rows = buildSettingsRows(tabs[size_t(tab)], env, settings, values);
    return computeSettingsLayout(screen, names, rows, state.page, measure);
}

// The width is held to at least 1 to avoid dividing by zero, and points beyond the ends give min
// or max. Halfway along a 0 to 9 range is 4.5, which rounds to 5. Steps are not applied here but
// in setSliderValue.
int sliderValueAt(const PanelRect& value, const RowRange& range, float x) {
    const float f = std::clamp((x - value.x) / std::max(value.w, 1.0f), 0.0f, 1.0f);
    return range.min + static_cast<int>(std::lround(static_cast<float>(range.max - range.min) * f));
}

PanelClick clickSettingsPanel(SettingsPanelState& state, float x, float y, const PanelScreen& screen,
                              const SettingsPanelEnv& env, Settings& settings, PanelValues& values,
                              const PanelMeasure& measure) {
    PanelClick result;
    if (!state.open) return result;
    const std::vector<int> tabs = settingsTabs(env);
    state.tab = std::clamp(state.tab, 0, static_cast<int>(tabs.size()) - 1);
    const SettingsLayout l = layoutSettingsPanel(state, screen, env, settings, values, measure);
    // Keeps the page really shown, so the pager below counts from what the user sees.
    state.page = l.page;
    if (l.close.contains(x, y)) {
        state.open = false;
        result.kind = PanelClickKind::Close;
        return result;
    }
    for (size_t i = 0; i < l.tabs.size(); ++i) {
        if (!l.tabs[i].contains(x, y)) continue;
        // A press on the open tab is swallowed and leaves its page alone.
        if (static_cast<int>(i) != state.tab) {
            state.tab = static_cast<int>(i);
            state.page = 0;
            result.kind = PanelClickKind::TabChanged;
        }
        return result;
    }
    if (l.pageCount >= 2 && (l.prevPage.contains(x, y) || l.nextPage.contains(x, y))) {
        // On the first or last page the clamp gives the same page back, and no change is reported.
        const int page = std::clamp(state.page + (l.prevPage.contains(x, y) ? -1 : 1), 0, l.pageCount - 1);
        if (page != state.page) {
            state.page = page;
            result.kind = PanelClickKind::PageChanged;
        }
        return result;
    }
    // Nothing has altered the settings since the layout was made, so r.row still points at the
    // same rows.
    const std::vector<SettingsRow> rows = buildSettingsRows(tabs[size_t(state.tab)], env, settings, values);
    for (const RowRects& r : l.rows) {
        if (!r.rect.contains(x, y)) continue;
        const SettingsRow& row = rows[size_t(r.row)];
        if (!row.enabled) return result;
        switch (r.kind) {
            case RowKind::Toggle: result.changed = stepSettingsRow(row, settings, 1, values); break;
            case RowKind::Choice:
                // Pressing anywhere on the row but prev goes forward, the label and the value
                // included.
                result.changed = stepSettingsRow(row, settings, r.prev.contains(x, y) ? -1 : 1, values);
                break;
            case RowKind::Slider:
                if (r.prev.contains(x, y)) {
                    result.changed = stepSettingsRow(row, settings, -1, values);
                } else if (r.next.contains(x, y) || r.label.contains(x, y) || x < r.prev.x) {
                    result.changed = stepSettingsRow(row, settings, 1, values);
                } else if (r.value.contains(x, y)) {
                    // Set even when the press leaves the value as it was, so a drag can start from
                    // there; dragSettingsSlider takes this row number.
                    result.dragRow = r.row;
                    result.changed =
                        setSliderValue(row, settings, sliderValueAt(r.value, rowRange(row, settings, values), x), values);
                }
                break;
            case RowKind::Button:
                result.kind = PanelClickKind::Action;
                result.action = row.key;
                return result;
        }
        // A step against the end of a range changes nothing, and the kind then stays None.
        if (!result.changed.empty()) result.kind = PanelClickKind::ValuesChanged;
        return result;
    }
    return result;
}

// Only x is used, so the pointer may stray above or below the row. A row that is not a slider on
// the page shown gives an empty list.
std::vector<std::string> dragSettingsSlider(const SettingsPanelState& state, int row, float x,
                                            const PanelScreen& screen, const SettingsPanelEnv& env,
                                            Settings& settings, PanelValues& values, const PanelMeasure& measure) {
    if (!state.open || row < 0) return {};
    const SettingsLayout l = layoutSettingsPanel(state, screen, env, settings, values, measure);
    const std::vector<int> tabs = settingsTabs(env);
    const int tab = std::clamp(state.tab, 0, static_cast<int>(tabs.size()) - 1);
    const std::vector<SettingsRow> rows = buildSettingsRows(tabs[size_t(tab)], env, settings, values);
    for (const RowRects& r : l.rows) {
        if (r.row != row || r.kind != RowKind::Slider || row >= static_cast<int>(rows.size())) continue;
        const SettingsRow& settingsRow = rows[size_t(row)];
        return setSliderValue(settingsRow, settings,
                              sliderValueAt(r.value, rowRange(settingsRow, settings, values), x), values);
    }
    return {};
}

bool wheelSettingsPanel(SettingsPanelState& state, int direction, const PanelScreen& screen,
                        const SettingsPanelEnv& env, const Settings& settings, const PanelMeasure& measure) {
    if (!state.open || direction == 0) return false;
    // Default values are enough here: they can disable hunt rows but never change how many rows a
    // tab has, and the page count is what matters.
    const SettingsLayout l = layoutSettingsPanel(state, screen, env, settings, PanelValues{}, measure);
    const int page = std::clamp(state.page + (direction < 1 ? -1 : 1), 0, l.pageCount - 1);
    if (page == state.page) return false;
    state.page = page;
    return true;
}

// The order is tabs, rows, pager, close. A choice or slider gives three stops from left to right.
// Disabled rows are included, as the layout doesn't record whether a row is enabled.
std::vector<PanelRect> panelFocusRects(const SettingsLayout& layout) {
    std::vector<PanelRect> out(layout.tabs.begin(), layout.tabs.end());
    for (const RowRects& r : layout.rows) {
        switch (r.kind) {
            case RowKind::Toggle: out.push_back(r.rect); break;
            case RowKind::Choice:
            case RowKind::Slider:
                out.push_back(r.prev);
                out.push_back(r.value);
                out.push_back(r.next);
                break;
            case RowKind::Button: out.push_back(r.value); break;
        }
    }
    if (layout.pageCount >= 2) {
        out.push_back(layout.prevPage);
        out.push_back(layout.nextPage);
    }
    out.push_back(layout.close);
    return out;
}

// Without a measure function the size comes back unchanged. The text may still be too wide once 9
// is reached.
float fitTextSize(const PanelMeasure& measure, const std::string& text, float size, float maxWidth) {
    while (size > 9.0f && measure && measure(text, size) > maxWidth) size -= 0.5f;
    return size;
}

}  // namespace ovira::client
