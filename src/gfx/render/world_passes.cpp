// The world passes that the frame calls in their fixed places but that do
// not draw yet. Each does nothing, or only the least the frame relies on
// (the light lists still turn over), until its pass gets a file of its own
// and leaves this one.
#include "gfx/render/renderer.h"

namespace ovira::gfx {

int Renderer::drawPlacedObjects(const Camera&, const M4&, const SceneFrame&) { return advanceParticles(); }

int Renderer::advanceParticles() {
    swapLightLists();
    return 0;
}

void Renderer::shineGroundItems(const std::vector<ShiningItem>&, int) {}
void Renderer::drawGroundItems(const std::vector<GroundItemDraw>&, const Camera&, const M4&) {}
void Renderer::advanceWind() {}
void Renderer::capGlowLights(size_t) {}
void Renderer::traceFrame(const Camera&, const M4&, const SceneFrame&, std::vector<ShadowCaster>&) {}
void Renderer::convertSprites(const std::vector<SpriteDraw>&) {}
void Renderer::gatherBillboards(const Camera&) {}
void Renderer::drawDeferredTranslucent() {}
void Renderer::drawAdditiveGlowList() {}
bool Renderer::rayTracerReady() const { return false; }
bool Renderer::rayTracerTracesActors() const { return false; }

}  // namespace ovira::gfx
