// The world passes that the frame calls in their fixed places but that do
// not draw yet. Each does nothing until its pass gets a file of its own and
// leaves this one.
#include "gfx/render/renderer.h"

namespace ovira::gfx {

void Renderer::capGlowLights(size_t) {}

}  // namespace ovira::gfx
