// Death and blood in the running program: a hit's blood drops and flinch,
// a death's start, motion, bursts and sounds, the stains left on the
// ground, the sounds of a monster's model and what an actor shows when its
// viewport entry changes, and the per-tick effects of a monster body.
#pragma once

namespace ovira::client {

class Game;

void installDeathHooks(Game& game);

}  // namespace ovira::client
