// The draw collectors of the effects engine that the scene filling hands its
// copies and callables to: the live effects, the joints and the weapon
// trails each turn into draw records of the frame. The effects code installs
// them; an empty one adds nothing, so a frame is filled with whatever is
// installed.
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

// The model path of a model id, empty when the catalog has none.
using ModelPathFn = std::function<std::string(int32_t modelId)>;
// An actor's height; false for an id of 0 or less or without an actor.
using ActorZFn = std::function<bool(int32_t actorId, float& z)>;
// An actor's monster effect kind, 0 for none.
using MonsterKindFn = std::function<int32_t(int32_t actorId)>;
// The two colours of a trail of that base colour along an actor's glowing
// weapon; false leaves the trail its own colour.
using TrailColoursFn = std::function<bool(int32_t actorId, gfx::V3 base, gfx::V3& first, gfx::V3& second)>;

struct SceneListSeams {
    // The effects' draws, from a copy of the live effects placed at the
    // drawn moment.
    std::function<void(const std::vector<gfx::effects::Effect>& effects, const gfx::M4& viewProjection, int64_t ms,
                       const ModelPathFn& modelPath, gfx::SceneFrame& frame, const gfx::effects::DrawEnv& env)>
        effectDraws;
    // The joints' ribbons; the list is not const because the sparkle joints
    // that follow an actor fade as they are drawn.
    std::function<void(gfx::effects::JointList& joints, int64_t ms, const ActorZFn& actorZ, gfx::SceneFrame& frame)>
        jointDraws;
    std::function<void(const gfx::WeaponTrailList& trails, const MonsterKindFn& monsterKind, gfx::SceneFrame& frame)>
        trailDraws;
    std::function<void(const gfx::WeaponTrailList& trails, const TrailColoursFn& colours, const MonsterKindFn& monsterKind,
                       gfx::SceneFrame& frame)>
        glowingTrailDraws;
    // The trail colours that the weapon-glow table gives an item (code,
    // level, excellent) at `ms`; false when the item does not glow.
    // Installed only while the table holds rows.
    std::function<bool(int32_t itemCode, int32_t level, bool excellent, int64_t ms, gfx::V3 base, gfx::V3& first,
                       gfx::V3& second)>
        weaponTrailColours;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kSceneListSeamMembers = std::make_tuple(
    std::pair{"effectDraws", &SceneListSeams::effectDraws},
    std::pair{"jointDraws", &SceneListSeams::jointDraws},
    std::pair{"trailDraws", &SceneListSeams::trailDraws},
    std::pair{"glowingTrailDraws", &SceneListSeams::glowingTrailDraws},
    std::pair{"weaponTrailColours", &SceneListSeams::weaponTrailColours});

}  // namespace ovira::client
