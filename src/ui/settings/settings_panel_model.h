// The settings panel's model: its tabs, the rows of each tab with their
// kind, range and value text, when a row is disabled and why, and the two
// operations that change a row (one step, and a slider set to a value).
// Rows are rebuilt whenever they are needed; nothing of them is kept. The
// operations change the settings and the panel values in place and report
// the keys that changed; saving and applying is the shell's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/hunt_panel_table.h"

namespace ovira::client {

class Settings;

enum class RowKind : int { Toggle = 0, Choice = 1, Slider = 2, Button = 3 };

struct SettingsRow {
    std::string key;    // a settings key, or a "#" key the panel handles itself
    std::string label;
    int step = 1;       // below 2 counts as 1
    bool enabled = true;
    std::string disabledReason;
    bool isButton = false;
    bool isSubRow = false;
    // The largest value a step of a choice gives, 0 none: the antialiasing
    // row offers no more samples than the card has.
    int stepCeiling = 0;

    RowKind kind() const;
    // The hunt panel row a "#caca:" key names; null for any other row.
    const HuntPanelRow* huntRow() const;
};

// What the running program can do, as the panel offers it.
struct SettingsPanelEnv {
    bool touchDevice = false;
    bool rtAvailable = false;
    std::string rtUnavailableReason;  // why not, when not
    std::string rtFailure;
    bool postFxAvailable = true;
    int maxAaSamples = 8;
    bool touchControls = false;
    // False on the screens before the world: the touch hunt panel opens
    // over the world only.
    bool inWorld = true;
    // The text of a controller action code; absent: the table's name.
    std::function<std::string(int action)> controllerActionLabel;
};

// The values the panel edits that do not live in the settings.
struct PanelValues {
    int volume = 5;      // 0..9
    bool autoAttack = false;
    bool whisperSound = false;
    bool helpBar = true;
    int effectLimit = 4;  // 0..4
    HuntPanelValues hunt{};

    friend bool operator==(const PanelValues&, const PanelValues&) = default;
};

struct RowRange {
    int min = 0, max = 1, value = 0, step = 1;
};

// Tab ids in order: 0 "Jogo" .. 10 "Botões"; 8 "Toque" only on touch.
std::vector<int> settingsTabs(const SettingsPanelEnv& env);
std::string settingsTabName(int tabId);
// The index of a tab by its name, lower-cased and with ç, á, í, õ and é
// folded to c, a, i, o and e ("video", "graficos", "caca"); -1 none.
int settingsTabIndexNamed(const SettingsPanelEnv& env, std::string_view name);

// The rows of a tab, in order.
std::vector<SettingsRow> buildSettingsRows(int tabId, const SettingsPanelEnv& env, const Settings& settings,
                                           const PanelValues& values);
SettingsRow& addSettingsRow(std::vector<SettingsRow>& rows, std::string key, std::string label, int step);

RowRange rowRange(const SettingsRow& row, const Settings& settings, const PanelValues& values);
// Whether a toggle row is on: its flag, or its value not 0, whatever text
// shows it ("Janela" for the window mode is on).
bool settingsRowOn(const SettingsRow& row, const Settings& settings, const PanelValues& values);
// One notch down (direction < 0) or up; the keys that changed.
std::vector<std::string> stepSettingsRow(const SettingsRow& row, Settings& settings, int direction,
                                         PanelValues& values);
std::vector<std::string> setSliderValue(const SettingsRow& row, Settings& settings, int value, PanelValues& values);

std::string settingValueText(const SettingsRow& row, const Settings& settings, const PanelValues& values,
                             const SettingsPanelEnv* env = nullptr);
std::optional<std::string> choiceDisplayName(std::string_view key, int value);

}  // namespace ovira::client
