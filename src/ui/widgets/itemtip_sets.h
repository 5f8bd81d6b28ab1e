// The lines of the set-options tip: the hero's active set options grouped
// under the titles of their sets, each option worded from the game's texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/items/set_bonus.h"
#include "ui/widgets/itemtip_layout.h"
#include "ui/widgets/itemtip_lines.h"

namespace ovira::client::itemtip {

// One option of an item's set and whether the hero's worn set has it.
struct SetOption {
    uint8_t code = 0;
    uint32_t value = 0;
    bool active = false;
};

// The options of the item's set in slot order, those the view holds marked
// active; empty without a set record.
std::vector<SetOption> itemSetLines(const calc::SetTable& table, int32_t itemIndex, int32_t setByte,
                                         const calc::SetBonus& view);

// The text number that words a set option type; -1 for none.
int setOptionTextId(int type);
// One option: its text filled with the value; empty for an unknown type.
std::string setOptionLine(int code, int64_t value, const TextFn& text);
// A set's title, after a spacer when asked.
void addSetTitle(std::vector<Line>& lines, const TextFn& text, const std::string& setName, bool spacerFirst);
// The whole tip; no lines when no set option is active.
std::vector<Line> setOptionLines(const calc::SetBonus& view, const TextFn& text);

}  // namespace ovira::client::itemtip
