// The weapon-glow trail setting in the running program: while it is on the
// game draws smooth trails in the colours of a copy of the renderer's glow
// table.
#pragma once

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;
struct GraphicsSeams;

// The trail setting's seam: a copy of the renderer's glow table for the
// trail colours while it is on.
void wireWeaponTrailHooks(GraphicsSeams& seams, Game& game, gfx::Renderer& renderer);

}  // namespace ovira::client
