// One animated model instance of a frame (an actor's body with what it
// wears and carries), as the game and the pre-game screens describe it and
// the model pass draws it. A plain value record.
#pragma once

#include <cstdint>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

struct ModelDraw {
    int32_t key = 0;     // identity of the drawn thing (the actor's id)
    bool isHero = false; // glow is never dimmed by distance for the hero
    V3 position;         // world position of the model origin
};

}  // namespace ovira::gfx
