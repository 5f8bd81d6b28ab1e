// A hold on an actor the server may give to another object: the
// actor's id with the viewport entry that brought it (the game raises the
// entry's generation each time an object comes into view under the id, in
// a later batch of frames or the same one) and the map entry it stood on
// (ids of another map, or of another world, name other objects). A mark
// whose actor is gone, or came back as another object, reads as none.
#pragma once

#include <cstdint>

namespace ovira::client {

struct Actor;
class Game;

struct ActorMark {
    uint32_t id = 0;  // 0: none
    int32_t generation = 0;
    int32_t mapEntry = -1;
};

// The mark of the actor under that id now; none when the game has no such
// actor (or the id is 0).
ActorMark markActor(const Game& game, uint32_t id);
// The marked actor while it is the object that was marked; null otherwise.
const Actor* resolveActor(const Game& game, const ActorMark& mark);
Actor* resolveActor(Game& game, const ActorMark& mark);

}  // namespace ovira::client
