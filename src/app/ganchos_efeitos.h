// The effect list's place in the running program: every start of an effect
// (the game's own rules, the skill and map calls, the renderer's spawner
// through Game::spawnEffect) goes through Game::startEffect, every joint
// through Game::createJoint, the game's hooks go into the list before its
// first start, and the game's effect step ticks the effects and the joints.
#pragma once

namespace ovira::client {

class Game;

void installEffectList(Game& game);

}  // namespace ovira::client
