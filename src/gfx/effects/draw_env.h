// What the effect list asks of the game while it turns the live effects into
// draw records: the area test under a point, the map, an owner's weapon and
// the terrain light. The game fills one for every frame that has effects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gfx/math/math3d.h"

namespace ovira::gfx::effects {

struct DrawEnv {
    // Whether the siege ground lies under a point (false off the grid).
    std::function<bool(V3 point)> attrBit8At;
    bool revavoMap = false;
    int32_t mapNumber = 0;
    // The right-hand weapon of an actor: its model path, the model's folder
    // and its level; false for an empty hand or an unknown actor.
    std::function<bool(int32_t actorId, std::string& model, std::string& folder, int32_t& level)> ownerModel;
    // The model id of an actor's right-hand weapon, -1 none.
    std::function<int32_t(int32_t actorId)> ownerItemKind;
    // The terrain light at a point, zero without a light grid.
    std::function<V3(V3 point)> terrainLight;
};

}  // namespace ovira::gfx::effects
