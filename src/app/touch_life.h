// What touch play keeps for as long as the hero's world lasts: the panels a
// finger works over it (the potion choice of a quick slot, the teleport list
// and the skill-key panel; the hunt settings panel is the hunt's own) with
// the fingers that went down on them.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "input/touch_lists.h"
#include "net/item.h"
#include "ui/settings/panel_rect.h"

namespace ovira::client {

// The potion a quick slot uses, chosen from the bag's potions.
struct PotionPicker {
    struct Entry {
        Item item;
        int count = 0;
    };
    bool open = false;
    int slot = 0;  // 0 Q, 1 W, 2 E
    float cell = 56;
    std::vector<Entry> entries;
    PanelRect panel, close;
    // The fingers that went down on it: the first to lift is its tap.
    std::set<int64_t> fingers;

    PanelRect cellRect(size_t i) const;
};

// The panels show the hero's own potions, destinations and skills, so the
// world that filled them ends them all: out of the world (a return to the
// character list, a server move) the shell's record is a fresh one.
// Each panel's opening is a mode of its own, ended by a fresh record of the
// panel at each way it closes: its close box or a tap outside it, a chosen
// potion or destination, the controller's B (every panel at once), its
// button gone from a new layout (the potion choice), and a new opening. No
// scroll, selection or finger of one opening reaches the next.
struct TouchWorldLife {
    PotionPicker potions;
    TouchMenuList teleports;
    TouchSkillPicker skillPicker;
    // The fingers that went down on the teleport list, the skill-key panel or
    // the hunt panel, which share them while any of them is open.
    std::set<int64_t> panelFingers;
};

}  // namespace ovira::client
