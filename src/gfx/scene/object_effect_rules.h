// Rules of the placed-object effects that need no GL: the scripted particle
// bursts of a few objects, the roof fading and the level gate of the
// placed-object pass. Pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

// A request for one particle of the renderer's particle pool.
struct PoolSpawn {
    int32_t type = 0;
    int32_t subType = 0;
    int32_t bone = -1;  // -1: the object's origin
    V3 offset;
    V3 light{1, 1, 1};
    uint8_t useObjectLight = 0;  // take the placed object's light instead
    float scale = 1.0f;
};

// Appends a spawn with white light and returns it for the caller to finish.
PoolSpawn& addPoolSpawn(std::vector<PoolSpawn>& list, int type, int subType, int bone, V3 offset, float scale);

// 0..32767 per call; an empty function stands for no source at all.
using RandomSource = std::function<int()>;

// The particle bursts a scripted object asks for at a moment. `counter` is
// the object's own burst counter, read and advanced; `effect` is set to 0
// and may receive a game effect id to spawn at the object.
std::vector<PoolSpawn> scriptedObjectBursts(int map, int objectType, int64_t timeMs, float heading, float objectScale,
                                            const RandomSource& random, float& counter, int& effect);

// Opacity a placed object fades toward while the camera target stands on
// layer-1 tile `tile` (-1 off the grid): 0 or 1, or -1 for objects that
// never fade.
int objectFadeTarget(int map, int type, int tile);
// False for objects the hero is not yet allowed to see.
bool objectLevelGate(int map, int type, int level, int heroClass);

}  // namespace ovira::gfx
