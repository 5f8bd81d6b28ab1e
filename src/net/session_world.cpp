// The one place where the session hands a game-server frame to the world
// state, so that the entry can be switched without touching the session.
#include "net/session.h"

#include "net/world_state.h"

namespace ovira {

bool applyWorldFrame(WorldState& world, const std::vector<uint8_t>& frame) { return world.apply(frame); }

}  // namespace ovira
