// Screen effects of particular maps: the two drifting-sand layers drawn over
// the desert map, and the image files of the map-effect texture ids.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
std::array<SandLayer, 2> sandOverlayLayers(int64_t ms);

namespace mapfx {
// The image of a map-effect texture id; empty for an unknown id.
std::string textureFile(int32_t id);
}  // namespace mapfx

}  // namespace ovira::gfx
