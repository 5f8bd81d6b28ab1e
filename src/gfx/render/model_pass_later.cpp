// What the model pass hands to passes that are not built yet: the item and
// wing glow. Each keeps its place in the pass and does nothing
// (or keeps the light it is given) until its pass replaces it here.
#include "gfx/render/renderer.h"

namespace ovira::gfx {

bool isWeaponModel(int) { return false; }
std::vector<BladeAxis> restBladeAxes(const data::BmdModel&) { return {}; }

void Renderer::preparePrism(const ModelDraw&) {}
float Renderer::wingPulse(const ModelDraw&) { return 1.0f; }
void Renderer::drawWingAura(const ModelDraw&, const ModelDrawItem&, const M4&, const M4&, const Camera&) {}
void Renderer::drawWingGlints(const ModelDraw&, const M4&, const Camera&) {}

}  // namespace ovira::gfx
