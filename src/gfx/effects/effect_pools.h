// The fixed-size slot pools of the effects engine that the game owns: the
// running effects, the joints, the particles, the decals and the rings.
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

inline constexpr size_t kParticleSlots = 3000;
inline constexpr size_t kDecalSlots = 3000;
inline constexpr size_t kRingSlots = 100;

struct Particle {
    bool live = false;
    int32_t type = 0;
    V3 position;
    int32_t subType = 0;
    V3 angles;
    V3 light{1, 1, 1};
    float scale = 1.0f;
    int32_t owner = -1;
};

class ParticlePool : public SlotPool<Particle, kParticleSlots> {
public:
    int64_t timeMs = 0;  // the pool's clock, set by the caller before a tick or a create

    // Every slot free again.
    void clear() { std::fill(slots.begin(), slots.end(), Particle{}); }
    // Starts a particle in the first free slot; its slot, or -1 when every
    // slot is in use. The per-type starting state is the engine's tick's.
    int create(int particleType, V3 at, V3 angles, V3 light, int particleSubType, float particleScale,
               int32_t particleOwner = -1) {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].live) continue;
            slots[i] = Particle{true, particleType, at, particleSubType, angles, light, particleScale, particleOwner};
            return static_cast<int>(i);
        }
        return -1;
    }
};

struct Decal {
    bool live = false;
    V3 position;
};

class DecalPool : public SlotPool<Decal, kDecalSlots> {};

struct Ring {
    bool live = false;
    int32_t type = 0;
    V3 position;
};

class RingList : public SlotPool<Ring, kRingSlots> {};

}  // namespace ovira::gfx
