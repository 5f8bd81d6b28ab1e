// A camera-facing sprite that the game or a particle pool puts into a frame,
// and one pinned to a bone of a model; the renderer turns each into a
// billboard. Plain value records.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

struct SpriteDraw {
    std::string texture;       // image path, "Effect/Fire01.jpg" say
    V3 position;               // centre, world units
    float size = 1.0f;         // scale of the image's pixel size
    float colour[3] = {1, 1, 1};
    float rotation = 0;        // degrees in the view plane
    uint8_t alphaBlend = 0;    // 1: alpha blending, 0: additive
    float uMin = 0, uSize = 1, vMin = 0, vSize = 1;  // texture window
    int32_t blendMode = -1;    // explicit render mode, -1: from alphaBlend
    float widthFactor = 1.0f;
};

// A billboard at a bone of a model, placed with the model's pose.
struct BoneSprite {
    int32_t bone = 0;  // outside the owner's bone list: dropped
    V3 offset;         // in bone space
    std::string texture;  // one that cannot be loaded drops the sprite
    float size = 1.0f;  // the billboard is size x the texture's pixel size
    float colour[3] = {1, 1, 1};
    float rotation = 0;  // degrees about the view axis
};

}  // namespace ovira::gfx
