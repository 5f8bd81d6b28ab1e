// The renderer's own particle pool for placed objects in the running
// program: it steps and draws the way the game's pool does, through hooks
// the renderer calls.
#pragma once

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;

// The renderer's particle pool: its wind, step and sprites. Again after
// every renderer rebuild.
void installRendererParticles(gfx::Renderer& renderer);

}  // namespace ovira::client
