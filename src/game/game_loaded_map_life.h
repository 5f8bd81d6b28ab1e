// What the map effects keep about the map loaded now: the castle event of
// the maps 18..23 and its labyrinth, one state and one visibility byte per
// placed object, and the object order and anchors built from the placed
// objects. It ends as a whole each time a map is loaded (Game::loadMap, at
// a map change and at the first map of every world), not at a gate warp on
// the same map, where the same objects stand.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "gfx/effects/map_objects.h"
#include "gfx/math/math3d.h"

namespace ovira::client {

// A castle event belongs to the map it ran on: its state and its music do
// not follow the hero to another map, nor back. The lists stay stamped
// with the map they were built for: the siege swaps the castle map's
// objects in place.
struct GameLoadedMapLife {
    // The event of the maps 18..23 runs.
    bool labirintoRunning = false;
    // One state per placed object of the castle maps 18..23.
    std::vector<gfx::mapfx::ObjectFx> objectFx;
    int32_t objectFxMap = -1;
    std::vector<int32_t> objectOrder;  // mapObjectOrder's list, built for objectOrderMap
    int32_t objectOrderMap = -1;
    // mapObjectAnchor's point on each object type's model, for objectAnchorsMap.
    std::map<int32_t, gfx::V3> objectAnchors;
    int32_t objectAnchorsMap = -1;
    // The collapsing castle event of maps 18..23 (its quake goes into the
    // camera kick).
    gfx::mapfx::CastleState castle;
    // The visibility byte per placed object of the event maps 11..17 (255
    // unset, even on the same map again in a new world: its grid comes fresh
    // too), stepped by the timed object event, which takes one kind of
    // object away when its countdown ends.
    std::vector<uint8_t> objectBytes;
    int32_t objectBytesMap = -1;
};

}  // namespace ovira::client
