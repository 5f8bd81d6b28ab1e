// Connects the siege state to the world state's hooks: the world state (a
// lower layer) cannot see the siege state's fields, so it hands over what it
// must write through these.
#pragma once

#include "net/world_state.h"

namespace ovira::siege {

// Installs the siege hooks into world.hooks: the copy of the hero's guild
// index and status that a guilds-in-view frame naming the hero writes.
// The siege frames (B2..BB) and the sync after every frame are installed by
// the castle-siege model once it exists.
void installWorldHooks(WorldState& world);

}  // namespace ovira::siege
