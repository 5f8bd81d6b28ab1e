// The one place where the session hands a game-server frame to the world
// state, so that the entry can be switched without touching the session.
#include "net/sessao.h"

namespace ovira {

bool applyWorldFrame(WorldState& world, const std::vector<uint8_t>& frame) {
    // The world state's frame handlers are not in this build yet: frames
    // reach the game unchanged and the world keeps what the session sets.
    (void)world;
    (void)frame;
    return false;
}

}  // namespace ovira
