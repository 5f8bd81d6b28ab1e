/*
 * Remembers which actor stood under an id and finds it again later: the map entry is compared
 * first, then the id looked up, then the view generation matched, so a reused id gives null.
 */
#include "game/actor_mark.h"

#include <utility>

#include "game/game.h"

namespace ovira::client {

ActorMark markActor(const Game& game, uint32_t id) {
    const Actor* actor = id != 0 ? game.findActor(id) : nullptr;
    if (!actor) return {};
    return ActorMark{id, actor->viewGeneration, game.mapEntries};
}

const Actor* resolveActor(const Game& game, const ActorMark& mark) {
    if (mark.id == 0 || mark.mapEntry != game.mapEntries) return nullptr;
    const Actor* actor = game.findActor(mark.id);
    return actor && actor->viewGeneration == mark.generation ? actor : nullptr;
}

Actor* resolveActor(Game& game, const ActorMark& mark) {
    // Without as_const this call would pick the same overload again and recurse without end.
    return const_cast<Actor*>(resolveActor(std::as_const(game), mark));
}

}  // namespace ovira::client
