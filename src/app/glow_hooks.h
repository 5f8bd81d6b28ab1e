// The shell's side of the improved weapon glow: the glow table that the
// shell keeps, read from the tables folder the first time the glow is on,
// and handed to the renderer together with the set-ring state of a set
// level.
#pragma once

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

struct GraphicsSeams;

// Installs the glow table's two seams once (a second call keeps the first
// installation and the table it read).
void wireGlowTableHooks(GraphicsSeams& seams, gfx::Renderer& renderer);

}  // namespace ovira::client
