// How the ambient creatures of a map are drawn: the model of each kind, the
// glow colours of butterflies and crow eyes, and the two shining layers of
// the sky event's great flyers. Pure functions over fixed tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/effects/actor_effects.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/model_draw.h"

namespace ovira::gfx::ambient {

// The model of a creature kind on a map; empty for a kind drawn without one.
std::string creatureModel(int32_t kind, int32_t map);
// The glow of a butterfly and of a crow's eye from a 15-bit hash.
V3 butterflyGlowColour(uint32_t hash);
V3 crowEyeColour(uint32_t hash);
// The shining and chrome layers of a great flyer of the sky event (kind 350
// that turned once); none for every other creature.
std::vector<MeshLayer> eventFlyerPasses(const ambient::Creature& creature);

}  // namespace ovira::gfx::ambient
