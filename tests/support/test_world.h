// Helpers for world-state tests: five-byte items in fixtures, a readable
// list of the field groups in which two world states differ, and a world
// state with something in every container (for "nothing changed" checks).
#pragma once

#include <cstdint>
#include <string>

#include "net/item.h"
#include "net/world_state.h"
#include "support/bytes.h"

namespace ovira::test {

// An item with the given number, level, durability, excellent bits and set
// byte (other fields 0).
Item makeItem(int32_t index, int16_t level = 0, int32_t durability = 0, int32_t excellent = 0, int32_t set = 0);

// Appends the five-byte form of item.
Bytes& putItem(Bytes& out, const Item& item);

// Names of the field groups that differ ("" when none), for failure messages.
std::string worldDiff(const WorldState& a, const WorldState& b);

// A world state with a hero, objects and ground items in view, inventory,
// NPC list, boxes, trade, a viewed shop, guilds and counters all filled.
WorldState busyWorld();

}  // namespace ovira::test
