// A monster's attack steps in the running program: each step of a running
// monster attack asks the step rules for its calls (bolts, meteors, rings of
// sparks) and the game carries them out with the monster's target; a
// shocked body crackles along its bones.
#pragma once

namespace ovira::client {

class Game;

void installMonsterStepHooks(Game& game);

}  // namespace ovira::client
