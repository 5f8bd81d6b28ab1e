// The editable hunt settings as one table of rows over 26 integer slots,
// shared by the settings screen's hunt tab and the on-screen hunt panel of
// two pages, with the slots' conversion from and to the hunt settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/hunt_config.h"

namespace ovira::client {

inline constexpr size_t kHuntPanelSlots = 26;

struct HuntPanelValues {
    std::array<int32_t, kHuntPanelSlots> slots{};

    int32_t& operator[](size_t i) { return slots[i]; }
    int32_t operator[](size_t i) const { return slots[i]; }
    friend bool operator==(const HuntPanelValues&, const HuntPanelValues&) = default;
    // Writes the slots that differ from the settings' own into them; the
    // other fields, and those without a slot, keep what they hold.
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
// A number row's value one step up (direction above 0) or down, kept to
// min..max. A value set by hand beyond the range (caca.ini allows longer
// delays than the row) comes back into it only in the step's own
// direction: "+" never lowers a value, "-" never raises one.
int32_t steppedHuntNumber(int32_t value, int32_t min, int32_t max, int32_t step, int direction);
HuntPanelValues huntPanelValuesFromConfig(const HuntConfig& config, int32_t joystick, int32_t opacity);

}  // namespace ovira::client
