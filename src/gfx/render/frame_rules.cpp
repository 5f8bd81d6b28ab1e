/*
 * Answers per-map questions from the arguments alone, with hard-coded exceptions and a default for
 * every other map, and settles the quality and planar-shadow choices.
 */
#include "gfx/render/frame_rules.h"

#include "gfx/math/camera.h"
#include "gfx/world/map_rules.h"

namespace ovira::gfx {

V3 mapClearColor(int map) {
    switch (map) {
        case 0: return {0.0390625f, 0.078125f, 0.0546875f};
        case 2: return {0.0f, 0.0f, 0.0390625f};
        case 10: return {0.01171875f, 0.09765625f, 0.171875f};
        case 132: return {38.0f / 255.0f, 0.0f, 0.0f};
        default: return {0.0f, 0.0f, 0.0f};
    }
}

bool darkFogZone(int map, float x, float y) {
    return map == 30 && inDarkZone(x, y);
}

float shadowAlpha(int map) { return map == 7 ? 0.2f : 1.0f; }

float shadowProjectionX(int map) { return map == 30 ? 2500.0f : 2000.0f; }

int clampFrameQuality(int quality) {
    if (quality < 1) return 0;
    return quality > 4 ? 4 : quality;
}

bool planarShadowsDrawn(const PlanarShadowCase& c) {
    // Both tracer flags must hold to drop the planar shadows: a ray-traced frame whose tracer
    // leaves the actors out can still draw them.
    return c.planarShadows && c.anyCaster && mapHasShadows(c.map) && !(c.rayTraced && c.tracerTracesActors);
}

}  // namespace ovira::gfx
