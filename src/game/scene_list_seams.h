// What the scene filling asks of layers above the game while it turns the
// effects, joints and weapon trails into draw records, and the callables it
// hands the effects engine's collectors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/effects/actor_effects.h"
#include "gfx/effects/draw_env.h"
#include "gfx/effects/effect_pools.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::client {

// An actor's height; false for an id of 0 or less or without an actor.
using ActorZFn = std::function<bool(int32_t actorId, float& z)>;
// An actor's monster effect kind, 0 for none.
using MonsterKindFn = std::function<int32_t(int32_t actorId)>;
// The two colours of a trail of that base colour along an actor's glowing
// weapon; false leaves the trail its own colour.
using TrailColoursFn = std::function<bool(int32_t actorId, gfx::V3 base, gfx::V3& first, gfx::V3& second)>;

struct SceneListSeams {
    // The trail colours that the weapon-glow table gives an item (code,
    // level, excellent) at `ms`; false when the item does not glow. A seam
    // because the glow table is the renderer's and the trail setting's copy
    // of it the shell's.
    std::function<bool(int32_t itemCode, int32_t level, bool excellent, int64_t ms, gfx::V3 base, gfx::V3& first,
                       gfx::V3& second)>
        weaponTrailColours;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kSceneListSeamMembers = std::make_tuple(
    std::pair{"weaponTrailColours", &SceneListSeams::weaponTrailColours});

}  // namespace ovira::client
