// The skill effects in the running program: what a skill shows on each of
// its steps, at the caster when it ends and at the target it hits, and the
// sound table those calls play from.
#pragma once

namespace ovira::client {

class Game;

void installSkillEffects(Game& game);

}  // namespace ovira::client
