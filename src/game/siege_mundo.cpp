// The siege state's hooks in the world state.
#include "game/siege_mundo.h"

#include "game/siege_estado.h"

namespace ovira::siege {

void installWorldHooks(WorldState& world) {
    world.hooks.siegeOwnGuild = [](WorldState& w, int32_t guildIndex, uint8_t status) {
        State& s = of(w);
        s.ownGuildIndex = guildIndex;
        s.ownGuildStatus = status;
    };
}

}  // namespace ovira::siege
