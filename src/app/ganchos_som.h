// The shell's sound hooks in the game's step: the footsteps of the hero's
// walk cycle and the one-shot ambience of the maps 24..29, chosen by the
// audio layer's sound rules (the game itself does not link audio).
#pragma once

namespace ovira::client {

class Game;

// Fills the game's footsteps and revavoSounds seams.
void installSoundHooks(Game& game);

}  // namespace ovira::client
