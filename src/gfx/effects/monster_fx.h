// What a monster's per-step effect rules hand back to the game: sounds,
// glows at the body, sprites on its bones, ground marks, joints and
// particles at points of its pose; and the lookups the game needs to carry
// them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// The file of a sound id of the monster and NPC rules on a map; "" none.
std::string npcSoundFile(int32_t id, int32_t map);

}  // namespace ovira::gfx
