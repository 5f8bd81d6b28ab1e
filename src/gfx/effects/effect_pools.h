// The fixed-size slot pools of the effects engine that the game owns: the
// running effects, the joints and the particles.
// Each pool is allocated once with its slot count and never grows; a slot is
// free until something starts in it. The per-type rules and ticks of the
// engine fill these records in; the game core relies only on the counts, the
// free state and what a slot's position and kind are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/effects/effect_list.h"
#include "gfx/effects/joint_list.h"
#include "gfx/effects/particle_pool.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx {

// A pool of Count slots, allocated once; a slot is in use while live is set.
template <class Slot, size_t Count>
struct SlotPool {
    std::vector<Slot> slots = std::vector<Slot>(Count);

    int liveCount() const {
        return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.live; }));
    }
};

}  // namespace ovira::gfx
