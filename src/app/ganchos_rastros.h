// The weapon trails, the joints' ribbons and the weapon and player effects
// in the running program: the game's actor tick asks the trail style and
// adds samples, the effect step ages the trails and starts the full-set
// sparkle, the weapon effects and the players' particles, and the scene
// filling turns joints and trails into ribbons. The weapon-glow trail
// setting switches the smooth trails in the colours of the glow table.
#pragma once

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;
struct GraphicsSeams;

void installWeaponTrails(Game& game);
// The trail setting's seam: a copy of the renderer's glow table for the
// trail colours while it is on.
void wireWeaponTrailHooks(GraphicsSeams& seams, Game& game, gfx::Renderer& renderer);

}  // namespace ovira::client
