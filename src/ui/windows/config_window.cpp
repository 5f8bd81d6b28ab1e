// The settings panel as a full-screen modal window over the world and over
// the screens before it: tabs of setting rows, switches, choices, sliders
// and buttons, a page control, the footer notice and the close button. The
// panel's model and layout decide; this window draws the layout, hands the
// pointer to the panel and queues what changed for the shell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/settings.h"
#include "ui/ui.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

constexpr uint32_t kPanelBackdrop = 0x78000000u;
constexpr uint32_t kPanelInner = 0xC808090Au;
constexpr uint32_t kPanelTitle = 0xFF78D2F0u;
constexpr uint32_t kPanelTabText = 0xFFC3D7E1u;
constexpr uint32_t kPanelLabel = 0xFFCDDCE6u;
constexpr uint32_t kPanelLabelOff = 0xFF6E7A82u;
constexpr uint32_t kPanelGlyph = 0xFFE1F5FFu;
constexpr uint32_t kPanelOnText = 0xFF96E1FFu;
constexpr uint32_t kPanelOffText = 0xFFAFBEC8u;
constexpr uint32_t kPanelChoiceText = 0xFFBEECFFu;
constexpr uint32_t kPanelNote = 0xFF7D8C96u;
constexpr uint32_t kPanelStatus = 0xFF78D2FFu;
constexpr uint32_t kPanelFill = 0xFF4C99CCu;

}  // namespace

// Does nothing without loaded settings. The notice is cleared before the failure text is set, so
// an old message can't survive a reopening. The page goes back to 0 but the tab is left alone, so
// the panel reopens on the tab last shown.
void Ui::openSettingsPanel() {
    if (!settings) return;
    settingsPanel.open = true;
    panelNotice.clear();
    if (!caps.lastFailure.empty()) panelNotice = "Ray tracing desligado: falhou (" + caps.lastFailure + ")";
    settingsPanel.page = 0;
    menuState = kSettingsPanelMenu;
    // Replaces the whole visit record, so a slider drag left over from an earlier menu page can't
    // carry on here.
    menuVisit = MenuPageVisit{.page = kSettingsPanelMenu};
}

// Gathers the panel values that are spread over Ui and game into one copy. The click and drag code
// edits such a copy and applyPanelValues writes it back, so a new field has to be added in both
// methods or its edits are lost.
PanelValues Ui::panelValues() const {
    PanelValues v;
    v.volume = volumeLevel;
    v.autoAttack = game.autoAttack;
    v.whisperSound = game.whisperSound;
    v.helpBar = game.helpBarShown;
    v.effectLimit = effectLimit;
    v.hunt = huntValues;
    return v;
}

// Writes the whole copy back first, then queues each changed key for the shell. Keys that start
// with '#' are printed as well; the others are just queued.
void Ui::applyPanelValues(const PanelValues& values, const std::vector<std::string>& keys) {
    volumeLevel = values.volume;
    effectLimit = values.effectLimit;
    huntValues = values.hunt;
    game.autoAttack = values.autoAttack;
    game.whisperSound = values.whisperSound;
    game.helpBarShown = values.helpBar;
    for (const std::string& key : keys) {
        pendingSettingKeys.push_back(key);
        if (key.empty() || key[0] != '#') continue;
        // The panel's own values are reported at once, as the panel shows them.
        SettingsRow row;
        row.key = key;
        const std::string text = settings ? settingValueText(row, *settings, values) : std::string();
        // The + 1 skips the '#', so a key "#x" is printed as "x=" and its text.
        std::printf("configuracoes: %s=%s\n", key.c_str() + 1, text.c_str());
    }
    // Pushes the lines out at once even when stdout is a pipe or file and therefore buffered.
    std::fflush(stdout);
}

// Built afresh on each call from the current caps and session. Drawing, dragging and clicking all
// take it from here, so they agree on which tabs and rows exist.
SettingsPanelEnv Ui::panelEnv() const {
    SettingsPanelEnv env;
    env.touchDevice = false;
    env.rtAvailable = caps.rayTracingAvailable;
    // The reason is filled in only while ray tracing is unavailable; otherwise it stays empty.
    env.rtUnavailableReason = caps.rayTracingAvailable ? std::string() : caps.reason;
    env.rtFailure = caps.lastFailure;
    env.postFxAvailable = caps.postProcessingAvailable;
    env.maxAaSamples = caps.maxAntialiasSamples;
    env.touchControls = caps.touchControls;
    env.inWorld = game.session.state == ConnState::InWorld;
    env.controllerActionLabel = controllerActionLabel;
    return env;
}

PanelScreen Ui::panelScreen() const {
    PanelScreen s;
    s.width = static_cast<float>(screenWidth);
    s.height = static_cast<float>(screenHeight);
    s.touchScale = touchScale;
    s.insetLeft = insetLeft;
    s.insetTop = insetTop;
    s.insetRight = insetRight;
    s.insetBottom = insetBottom;
    return s;
}

// Returns an empty PanelMeasure until the font is loaded. The returned callable holds this Ui's
// pointer, so it must not outlive the Ui.
PanelMeasure Ui::measurePanelText() const {
    if (!font.loaded()) return {};
    return [this](const std::string& text, float size) { return font.textWidth(text, size, false); };
}

// Resolves a press anywhere on the screen. It hands clickSettingsPanel the same state, screen,
// environment and measure that configWindow lays out from, so that the press is judged against the
// rectangles the player sees. The values are a copy and reach the Ui only in the ValuesChanged
// case.
void Ui::onSettingsPanelClick() {
    if (!settings) return;
    PanelValues values = panelValues();
    const PanelClick result = clickSettingsPanel(settingsPanel, static_cast<float>(clickX),
                                                 static_cast<float>(clickY), panelScreen(), panelEnv(), *settings,
                                                 values, measurePanelText());
    switch (result.kind) {
        case PanelClickKind::ValuesChanged: applyPanelValues(values, result.changed); break;
        // The action is only stored here; nothing in this handler carries it out.
        case PanelClickKind::Action: pendingPanelAction = result.action; break;
        case PanelClickKind::Close: gameMenuBack(); break;
        default: break;
    }
    // Set after every kind of result, so each click replaces the previous drag state. A row number
    // of 0 or more starts the drag that configWindow then follows frame by frame.
    menuVisit.sliderDragRow = result.dragRow;
}

// Draws one line, sized by fitTextSize for the rectangle's width and centred in its height. With x
// 100, width 200 and a text 80 wide, centred text starts at 100 + 100 - 40 = 160; uncentred text
// starts at 100. Rounding puts the text on whole pixels.
void Ui::drawTextInRect(gfx::DrawList& list, const PanelRect& r, const std::string& text, uint32_t colour,
                        bool centred, float size) {
    const float s = fitTextSize(measurePanelText(), text, size, r.w);
    const float w = font.textWidth(text, s);
    const float x = centred ? r.x + r.w / 2.0f - w / 2.0f : r.x;
    font.drawText(list, std::round(x), std::round(r.y + r.h / 2.0f - font.lineHeight(s) / 2.0f), text, colour, s);
}

// The frame is trimmed by 8% of the height at top and bottom: a height of 50 gives d = 4 and a
// frame 42 high. The text keeps 0.2 of the height free on either side. Hover replaces the style
// with 1, and the dark text of style 3 goes with it.
void Ui::drawPanelButton(gfx::DrawList& list, const PanelRect& r, const std::string& text, bool hover, int style,
                         float fontSize) {
    const float d = std::round(r.h * 0.08f);
    drawPanel9(list, r.x, r.y + d, r.w, r.h - 2.0f * d, hover ? 1 : style, 0xFFFFFFFFu);
    font.drawOutlinedCentered(list, r.x + 0.2f * r.h + (r.w - 0.4f * r.h) / 2.0f, r.y + r.h / 2.0f, text,
                              fitTextSize(measurePanelText(), text, fontSize, r.w - 0.4f * r.h),
                              style == 3 && !hover ? 0xFF001828u : kPanelGlyph, true);
}

// Runs each frame while the settings page is the menu state. The order matters: the drag is
// applied first, then values are read and laid out, then drawn, so the frame shows the slider
// where the pointer has just put it.
void Ui::configWindow(gfx::DrawList& list) {
    if (menuState != kSettingsPanelMenu) return;
    if (!settings) {
        menuState = 147;  // the small options page stands in
        return;
    }
    const PanelScreen screen = panelScreen();
    const SettingsPanelEnv env = panelEnv();
    const PanelMeasure measure = measurePanelText();
    // A drag lasts as long as the left button is held. Only mouseX is passed on, so the pointer
    // may leave the row vertically without ending the drag; releasing the button sets the row to
    // -1.
    if (menuVisit.sliderDragRow >= 0) {
        if (leftButtonHeld) {
            PanelValues values = panelValues();
            const std::vector<std::string> changed = dragSettingsSlider(
                settingsPanel, menuVisit.sliderDragRow, static_cast<float>(mouseX), screen, env, *settings, values, measure);
            // An empty list means this frame's movement changed nothing, so no key is queued again
            // while the pointer rests.
            if (!changed.empty()) applyPanelValues(values, changed);
        } else {
            menuVisit.sliderDragRow = -1;
        }
    }
    // Read again after the drag, because applyPanelValues may just have changed what an earlier
    // copy held.
    const PanelValues values = panelValues();
    const std::vector<int> tabs = settingsTabs(env);
    // The environment decides the tabs, so a remembered index may lie past the end. settingsTabs
    // must return at least one tab, since std::clamp needs an upper bound no lower than 0.
    settingsPanel.tab = std::clamp(settingsPanel.tab, 0, static_cast<int>(tabs.size()) - 1);
    const SettingsLayout l = layoutSettingsPanel(settingsPanel, screen, env, *settings, values, measure);
    // The layout has the last word on the page; storing it keeps the next click on the page that
    // is on screen.
    settingsPanel.page = l.page;
    // Holds the rows of the whole tab, not of one page, because r.row below indexes into it. It
    // has to be built from the same tab, environment and values as the layout, or the indices
    // would point at other rows.
    const std::vector<SettingsRow> rows = buildSettingsRows(tabs[size_t(settingsPanel.tab)], env, *settings, values);
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const auto fitted = [&](const std::string& text, float size, float width) {
        return fitTextSize(measure, text, size, width);
    };
    // Same shape as drawPanelButton, but it lights up for its own rectangle alone, so the two
    // arrows of a row highlight separately.
    const auto arrow = [&](const PanelRect& r, const char* glyph) {
        const float d = std::round(r.h * 0.08f);
        drawPanel9(list, r.x, r.y + d, r.w, r.h - 2.0f * d, r.contains(mx, my) ? 1 : 0, 0xFFFFFFFFu);
        font.drawOutlinedCentered(list, r.x + 0.2f * r.h + (r.w - 0.4f * r.h) / 2.0f, r.y + r.h / 2.0f, glyph,
                                  fitted(glyph, l.fontSize, r.w - 0.4f * r.h), kPanelGlyph, true);
    };

    // Painted from back to front: the dimmed world, the inner fill, then the frame. The fill is
    // inset by 6 scaled pixels, 9 at a scale of 1.5, so it doesn't stick out past the frame.
    list.rect(0, 0, screen.width, screen.height, kPanelBackdrop);
    const float pad = std::round(l.scale * 6.0f);
    list.rect(l.panel.x + pad, l.panel.y + pad, l.panel.w - 2 * pad, l.panel.h - 2 * pad, kPanelInner);
    drawMessagePanel(list, l.panel.x, l.panel.y, l.panel.w, l.panel.h, l.scale, 0xFFFFFFFFu);
    // The title literal is split before "es" because a hex escape takes in all hex digits that
    // follow, and the 'e' would become part of \xB5.
    font.drawOutlinedCentered(list, l.title.x + l.title.w / 2.0f, l.title.y + l.title.h / 2.0f,
                              "Configura\xC3\xA7\xC3\xB5" "es", l.fontSize + 3.0f, kPanelTitle, true);

    // l.tabs and tabs run in parallel: index i gives both the rectangle and the tab whose name is
    // drawn in it.
    for (size_t i = 0; i < l.tabs.size(); ++i) {
        const PanelRect& r = l.tabs[i];
        const bool current = static_cast<int>(i) == settingsPanel.tab;
        drawWinButton(list, r.x, r.y, r.w, r.h, current || r.contains(mx, my));
        const std::string name = settingsTabName(tabs[i]);
        const float size = fitted(name, l.tabFontSize, r.w - 0.6f * 1.8f * l.fontPx / 2.0f);
        font.drawOutlinedCentered(list, r.x + r.w / 2.0f, r.y + r.h / 2.0f, name, size,
                                  current ? kPanelTitle : kPanelTabText, current);
    }

    for (const RowRects& r : l.rows) {
        const SettingsRow& row = rows[size_t(r.row)];
        const float h = r.rect.h;
        // Stripes count from the first row of the page, so each page starts unstriped. With 8 rows
        // per page, row 9 on page 1 gives 9 - 8 = 1 and is striped.
        if ((r.row - l.rowsPerPage * l.page) % 2 != 0) {
            list.quad(gfx::DrawList::kWhite, r.rect.x, r.rect.y, r.rect.w, h, 0x0CFFFFFFu, 0, 0, 1, 1);
        }
        if (row.enabled && r.rect.contains(mx, my)) {
            list.quad(gfx::DrawList::kWhite, r.rect.x, r.rect.y, r.rect.w, h, 0x1E82D2FFu, 0, 0, 1, 1);
        }
        const float labelSize = fitted(row.label, l.fontSize, r.label.w);
        font.drawText(list, std::round(r.label.x),
                      std::round(r.label.y + r.label.h / 2.0f - font.lineHeight(labelSize) / 2.0f), row.label,
                      row.enabled ? kPanelLabel : kPanelLabelOff, labelSize);
        // A disabled row shows its reason across the space from the left arrow to the right one,
        // and the continue skips its controls.
        if (!row.enabled) {
            const PanelRect span{r.prev.x, r.rect.y, r.next.x + r.next.w - r.prev.x, h};
            drawTextInRect(list, span, row.disabledReason, kPanelNote, true, l.fontSize);
            continue;
        }
        const std::string v = settingValueText(row, *settings, values, &env);
        switch (r.kind) {
            case RowKind::Toggle: {
                // The box is centred in the left arrow's slot, though the whole row lights it. A
                // row 40 high gives a side of 25 and an inset of 6, so the mark is 13 wide.
                const float side = std::round(h * 0.62f);
                const float bx = std::round(r.prev.x + r.prev.w / 2.0f - side / 2.0f);
                const float by = std::round(r.rect.y + h / 2.0f - side / 2.0f);
                drawPanel9(list, bx, by, side, side, r.rect.contains(mx, my) ? 1 : 2, 0xFFFFFFFFu);
                // The value, not its text: the window mode's box reads
                // "Tela cheia" and "Janela", never "Ligado".
                const bool on = settingsRowOn(row, *settings, values);
                if (on) {
                    const float inset = std::round(side * 0.24f);
                    list.rect(bx + inset, by + inset, side - 2 * inset, side - 2 * inset, kPanelFill);
                }
                drawTextInRect(list, r.value, v, on ? kPanelOnText : kPanelOffText, true, l.fontSize);
                break;
            }
            case RowKind::Choice:
            case RowKind::Slider: {
                arrow(r.prev, "<");
                arrow(r.next, ">");
                // Choices and sliders share the two arrows; a choice ends at this branch's break
                // and the rest of the case is slider drawing.
                if (r.kind == RowKind::Choice) {
                    list.rect(r.value.x, r.value.y + 0.14f * h, r.value.w, 0.72f * h, 0x6E000000u);
                    drawTextInRect(list, r.value, v, kPanelChoiceText, true, l.fontSize);
                    break;
                }
                const RowRange range = rowRange(row, *settings, values);
                // The test keeps an empty range from dividing by zero and shows it as 0. A range
                // of 0 to 10 with value 4 fills 0.4 of the track.
                const float f = range.min < range.max ? std::clamp(static_cast<float>(range.value - range.min) /
                                                                       static_cast<float>(range.max - range.min),
                                                                   0.0f, 1.0f)
                                                      : 0.0f;
                const float t = std::round(std::max(0.24f * h, 6.0f));
                const float b = std::round(0.34f * h);
                // The track is shortened by half a knob at each end so the knob stays inside the
                // value rectangle. With x 100, width 220 and b = 20, the track runs from 110 to
                // 310, and at f = 1 the knob spans 300 to 320.
                const float x0 = r.value.x + b / 2.0f, w = r.value.w - b;
                const float ty = std::round(r.rect.y + h / 2.0f - t / 2.0f);
                list.rect(x0, ty, w, t, 0xEB0A0C0Eu);
                list.outlineRect(x0, ty, w, t, 0xFF506978u, 1);
                list.rect(x0 + 1, ty + 1, std::max((w - 2) * f, 0.0f), t - 2, kPanelFill);
                // The row being dragged keeps its highlight even when the pointer has left it.
                drawPanel9(list, std::round(w * f + x0 - b / 2.0f), r.rect.y + std::round(0.16f * h), b,
                           std::round(0.68f * h), r.rect.contains(mx, my) || menuVisit.sliderDragRow == r.row ? 1 : 3,
                           0xFFFFFFFFu);
                font.drawOutlinedCentered(list, r.value.x + r.value.w / 2.0f, r.rect.y + h / 2.0f, v, l.fontSize,
                                          0xFFFFFFFFu, true);
                break;
            }
            case RowKind::Button: drawPanelButton(list, r.value, v, r.rect.contains(mx, my), 3, l.fontSize); break;
        }
    }

    // The page control appears only when there is something to turn to. Pages count from 0 inside
    // and from 1 on the label, so page 0 of 3 reads "1 / 3".
    if (l.pageCount > 1) {
        arrow(l.prevPage, "<");
        arrow(l.nextPage, ">");
        drawTextInRect(list, l.pageLabel, std::to_string(l.page + 1) + " / " + std::to_string(l.pageCount),
                       kPanelLabel, true, l.fontSize);
    }
    if (!panelNotice.empty()) drawTextInRect(list, l.notice, panelNotice, kPanelStatus, false, l.fontSize);
    drawPanelButton(list, l.close, game.text(388, "Fechar"), l.close.contains(mx, my), 0, l.fontSize);

    frameLife.windowRects.push_back(WindowRect{0, 0, screen.width, screen.height});
    // One region covers the whole screen, so presses outside the panel are also handled here
    // instead of reaching the world.
    addHitRegion(0, 0, screen.width, screen.height, [this] { onSettingsPanelClick(); }, 1);
    // These regions have an empty handler and carry no action of their own; the click logic stays
    // in onSettingsPanelClick.
    for (const PanelRect& r : panelFocusRects(l)) addHitRegion(r.x, r.y, r.w, r.h, [] {}, 99);
}

}  // namespace ovira::client
