// The effect list's place in the running program: every start of an effect
// (the game's own rules, the skill and map calls, the renderer's spawner
// through Game::spawnEffect) goes through Game::startEffect, every joint
// through Game::createJoint, the game's hooks go into the list before its
// first start, and the game's effect step ticks the effects and the joints.
// The game's particle pool is filled through Game::particle, stepped in the
// effect step and drawn with the effects; the renderer's own pool for placed
// objects steps and draws the same way.
#pragma once

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;

void installEffectList(Game& game);
// The renderer's particle pool: its wind, step and sprites. Again after
// every renderer rebuild.
void installRendererParticles(gfx::Renderer& renderer);

}  // namespace ovira::client
