// Screen effects of particular maps: the two drifting-sand layers drawn over
// the desert map, and the image files of the map-effect texture ids.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/effects/map_objects.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx {

// One screen layer on the 640 x 480 virtual screen.
struct SandLayer {
    int32_t textureId = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0;            // texture origin
    float uSize = 0, vSize = 0;    // texture extent over the rectangle
};

// The two layers at `ms` milliseconds of game time; they drift at
// different speeds so the sand seems to move in depth.
namespace mapfx {
std::array<SandLayer, 2> screenLayers(int64_t ms);
// The image of a map-effect texture id; empty for an unknown id.
std::string textureFile(int32_t id);

// What a map shows around the local player by itself, per step: the sky
// map's (10) clouds, rays and lightning, the event maps' (11..17) drifting
// flares. `counter` is the game's pending spark count; the sky's answer
// (a draw below it, 0 without one) tells the sky objects to flash.
int ambientFx(int32_t map, V3 hero, int counter, const Random& random, Frame& frame);
// The sky map's clouds and rays, and now and then two lightning strokes.
int skyFx(V3 hero, int counter, const Random& random, Frame& frame);
// The glow and sparks of one of the sky map's placed objects while `active`.
void skyObjectFx(int32_t type, int32_t index, V3 pos, V3 angle, int active, int& counter, const Random& random,
                 Frame& frame);
// Lightning on the castle maps around the hero; answers `extra` unless the
// first draw picks a fresh spark count.
int castleLightning(V3 hero, float heading, bool flag, int counter, int extra, const Random& random, Frame& frame);
}  // namespace mapfx

}  // namespace ovira::gfx
