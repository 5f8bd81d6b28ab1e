// What the last step left for drawing between steps: where the camera, the
// effects, the pets, the ambient creatures and the ravens stood at its
// start. Each step overwrites it whole (Game::snapshotPrevious); a map
// change and a warp mark it no longer valid, so that no frame blends the
// old place into the new one.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/game_records.h"
#include "gfx/math/camera.h"

namespace ovira::client {

struct GameStepLife {
    // The snapshot belongs to the map drawn now: false until a step on it
    // took one.
    bool valid = false;
    int map = -1;  // the map the snapshot was taken on
    gfx::Camera camera;
    std::vector<TrackedSnapshot> effects;
    std::vector<TrackedSnapshot> pets;
    std::vector<TrackedSnapshot> ambientFirst;
    std::vector<TrackedSnapshot> ambientSecond;
    std::map<uint32_t, gfx::V3> ravens;  // by owner
};

}  // namespace ovira::client
