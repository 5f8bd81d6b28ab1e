// The per-map and per-frame rules of the world frame: clear colour, the dark
// fog zone the shell switches fog on in, planar-shadow opacity and
// projection, the quality clamp and when planar shadows are drawn. Pure
// functions, so the shell and the tests can use them without a context.
#pragma once

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// The map's own clear colour (r, g, b), used when the renderer's is black.
V3 mapClearColor(int map);
// The shell turns fog on (black, 2000..2700) while the camera target is
// inside this zone of map 30.
bool darkFogZone(int map, float x, float y);
float shadowAlpha(int map);
// Horizontal reach of the planar-shadow shear.
float shadowProjectionX(int map);
// The quality the passes use: at most 4, 0 for anything below 1.
int clampFrameQuality(int quality);

struct PlanarShadowCase {
    bool planarShadows = true;   // the renderer option
    bool anyCaster = false;
    int map = 0;
    bool rayTraced = false;      // the frame is ray-traced
    bool tracerTracesActors = false;  // the ray tracer, still present, traces the actors
};
// Planar shadows are drawn unless the ray tracer took the actors' shadows
// over; a trace that failed this frame falls back to them.
bool planarShadowsDrawn(const PlanarShadowCase& c);

}  // namespace ovira::gfx
