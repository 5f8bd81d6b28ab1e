// The worn items of a character-list entry laid over the figure its
// appearance bytes draw: the classic bytes cannot name the later edition's
// items or their exact levels, the worn-item list can.
#pragma once

#include <cstdint>
#include <vector>

#include "data/appearance.h"
#include "net/readers.h"
#include "net/world_state.h"

namespace ovira::client {

// One equipment slot of a worn-item list, in slot order; index -1 empty.
struct WornEntry {
    int32_t index = -1;
    int32_t level = 0;
    uint16_t flags = 0;  // & 0x7F excellent options, & 0x300 a set item

    friend bool operator==(const WornEntry&, const WornEntry&) = default;
};

// The list the world state keeps for a character-list slot.
std::vector<WornEntry> wornEntriesOf(const std::vector<EquipmentSlot>& slots);

void overlayWornItems(Appearance& appearance, const std::vector<WornEntry>& worn);

// The entry's appearance bytes decoded, with the worn items laid over them
// when a non-empty list is given.
Appearance appearanceFromCharList(const proto::CharacterEntry& entry, const std::vector<WornEntry>* worn);

}  // namespace ovira::client
