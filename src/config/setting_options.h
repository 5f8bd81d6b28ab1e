// The static table of the 62 typed settings: key, kind, defaults per
// profile, limits or choices and the key in the older settings file. Every
// settings key is one record; the settings map, the migration, the resources
// report and the settings panel all walk this table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

enum class SettingKind : uint8_t {
    Toggle = 0,      // 0 off, 1 on
    Choice = 1,      // one of a list of names
    Integer = 2,     // a whole number within limits
    Hundredths = 3,  // a decimal number kept as hundredths: 150 is 1.50
};

struct SettingOption {
    std::string key;
    SettingKind kind = SettingKind::Toggle;
    // Desktop profile (0) and OpenGL ES profile (1). For a choice these are
    // positions in the choice list, which the settings map turns into values.
    int32_t defaultValue = 0;
    int32_t defaultValueEs = 0;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    std::vector<std::string> choiceNames;  // lower-case ASCII, in order
    std::vector<int32_t> choiceValues;     // empty: a choice's value is its position
    std::string legacyKey;                 // key in the older "ovira.ini", or empty
    bool zeroAllowed = false;              // Integer/Hundredths: 0 means no limit or automatic

    bool isValid(int32_t value) const;
    // Position of a choice value, -1 when the value is none of the choices.
    int choiceIndex(int32_t value) const;
    // The value a player's text stands for, when it is valid for this option.
    std::optional<int32_t> parse(std::string_view text) const;
    // The value after stepping up (delta > 0) or down (delta < 0); choices
    // wrap around, numbers stop at their limits or pass through 0 when 0 is
    // allowed.
    int32_t step(int32_t value, int32_t delta) const;
};

// Builds the table in its fixed order; settingOptions() keeps the one copy.
std::vector<SettingOption> buildSettingOptions();

// The table, built once on first use (thread-safe), read-only afterwards.
const std::vector<SettingOption>& settingOptions();

// The record with exactly this key (case-sensitive), or null.
const SettingOption* findSettingOption(std::string_view key);

// The text a value is shown as: "0"/"1", a choice name, a number, or a
// decimal without trailing zeros ("2.5"); empty for a value that is none of
// a choice's values.
std::string formatSettingValue(const SettingOption& option, int32_t value);

// Which part of the program a changed key concerns, so that each part is
// set up again once however many of its keys changed: 1 window, 2 frame
// pacing, 3 post-processing, 4 ray tracing, 5 weapon glow, 6 grass and
// shadows, 7 textures, 8 interface style, 9 sound, 10 scale and touch
// layout, 11 controller, 12 game options, 13 hunt; 0 anything else.
int settingApplyGroup(std::string_view key);

}  // namespace ovira::client
