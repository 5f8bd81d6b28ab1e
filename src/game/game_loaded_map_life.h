// What the game keeps about the map loaded now: the map effects' states of
// its placed objects (the castle event of the maps 18..23 and its
// labyrinth, one state and one visibility byte per object, the order and
// anchors built from them, the object in focus and a closing gate's glow),
// and the effects that play on its ground and among its figures (blood,
// ground marks, weapon trails, flares, damage numbers, loose sparks, the
// ambient creatures, the ravens). It ends as a whole with the loaded map
// (Game::endMap: each map load, and the world's end), not at a gate warp on
// the same map, where the same objects stand and the server still shows
// the same figures.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/actor_mark.h"
#include "game/game_records.h"
#include "game/world_state_rules.h"
#include "gfx/effects/actor_effects.h"
#include "gfx/effects/blood_marks.h"
#include "gfx/effects/map_objects.h"
#include "gfx/effects/ravens.h"
#include "gfx/effects/weapon_trails.h"
#include "gfx/math/math3d.h"

namespace ovira::client {

// A raven flying with its owner, and the actor it was last sent at. The
// server gives a freed id to the next object in view, so the target is held
// by mark (Game::ravenTargetPosition): a newcomer under the id is no
// target, and the raven goes back to its owner as if the target had left.
struct RavenCompanion {
    gfx::Raven flight;
    ActorMark target;
    // Its last attack step ran (the raven in sight).
    bool attacking = false;
};

// Every position, id and index here names the objects and figures of one
// loaded map: the next map, or the next world, puts others under them.
struct GameLoadedMapLife {
    // The event of the maps 18..23 runs.
    bool labirintoRunning = false;
    // One state per placed object of the castle maps 18..23. The lists stay
    // stamped with the map they were built for.
    std::vector<gfx::mapfx::ObjectFx> objectFx;
    int32_t objectFxMap = -1;
    std::vector<int32_t> objectOrder;  // mapObjectOrder's list, built for objectOrderMap
    int32_t objectOrderMap = -1;
    // mapObjectAnchor's point on each object type's model, for objectAnchorsMap.
    std::map<int32_t, gfx::V3> objectAnchors;
    int32_t objectAnchorsMap = -1;
    // The collapsing castle event of maps 18..23 (its quake goes into the
    // camera kick). It belongs to the map it ran on: its state and its music
    // do not follow the hero to another map, nor back.
    gfx::mapfx::CastleState castle;
    // The visibility byte per placed object of the event maps 11..17 (255
    // unset, even on the same map again in a new world: its grid comes fresh
    // too), stepped by the timed object event, which takes one kind of
    // object away when its countdown ends.
    std::vector<uint8_t> objectBytes;
    int32_t objectBytesMap = -1;
    // The placed objects the hero can use, lit, and the one in focus.
    ObjectFocus objectFocus;
    // The gate glow a closing gate of the event maps 11..17 starts.
    MapGateFx mapGateFx;
    // The count of the objects that can spark, which the map effects take
    // from one step to the next.
    int mapFxSparks = 0;

    // The effects on the ground and among the figures.
    std::vector<DamageNumber> damageNumbers = std::vector<DamageNumber>(kDamageNumbers);
    std::vector<Flare> flares;
    gfx::BloodList blood;
    gfx::GroundMarks groundMarks;
    // Trails follow their swinger's id.
    gfx::WeaponTrailList trails;
    std::vector<SceneSpark> sparks;
    gfx::AmbientCreatures ambient;
    std::map<uint32_t, RavenCompanion> ravens;  // by owner
};

}  // namespace ovira::client
