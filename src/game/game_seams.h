// The calls the game's step and network pump make into parts of the game
// that live elsewhere or come later (actors, effects, sounds, the camera).
// Each is a function object the owning code installs; an empty one is
// skipped, so the step runs with whatever is installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/world/world.h"
#include "data/raizes_dados.h"
#include "game/effect_seams.h"
#include "game/game_records.h"
#include "game/scene_list_seams.h"
#include "gfx/math/math3d.h"
#include "net/quadros.h"

namespace ovira::client {

class Game;
struct Actor;

struct GameSeams {
    // ---- the actor step: visuals, sounds and attacks of each actor
    // The per-step effects of a monster body at that light intensity.
    std::function<void(Game&, Actor&, float intensity)> monsterTickFx;
    // One of the model's sounds: kind 0 idle, 1 attack, 2 death.
    std::function<void(Game&, Actor&, int kind)> actorSound;
    // The footsteps of the hero's walk cycle in this animation step: the
    // sound rules say whether its action is a walk, which of its step marks
    // the frame passed (kept in stepMarks) and what each sounds like.
    std::function<void(Game&, Actor& hero)> footsteps;
    // The general ambient loop of a map on a ground texture.
    std::function<std::string(unsigned map, int32_t groundTexture)> ambientLoop;

    // ---- camera
    // Places the fixed-mode camera behind the hero.
    std::function<void(Game&, gfx::V3 heroPosition, int32_t tileAttribute, int64_t nowMs)> cameraRig;

    // ---- the effect services of the actor visuals
    EffectSeams fx;
    // ---- the effects' draw collectors of the scene filling
    SceneListSeams sceneLists;

    // ---- effects, once per 0.04 s of the effect timer
    // Starts an effect; the slot, or -1.
    std::function<int(Game&, int32_t type, int32_t subType, gfx::V3 position, uint32_t owner, gfx::V3 angle,
                      const EffectValues& values)>
        spawnEffect;
    std::function<void(Game&)> petsTick;
    std::function<void(Game&)> ravensTick;
    std::function<void(Game&)> ambientTick;
    std::function<void(Game&)> mapFxTick;
    // The full-set glow of one player-bodied actor that is alive.
    std::function<void(Game&, Actor&)> actorSetGlow;
    std::function<void(Game&)> weaponTickFx;
    std::function<void(Game&)> playerParticles;
    std::function<void(Game&)> trailsTick;
    std::function<void(Game&)> effectListTick;
    std::function<void(Game&)> jointListTick;
    std::function<void(Game&)> particleDrift;
    std::function<void(Game&)> decalTick;
    // Only while a particle is live; the pool's clock is already set.
    std::function<void(Game&)> particleTick;
    // Only while a ring is live.
    std::function<void(Game&)> ringTick;

    // ---- per-map work after the effects
    // The ambient sounds of the maps 24..29 around the hero.
    std::function<void(Game&, Actor& hero)> revavoSounds;
};

// Every seam of the record by name, one a line, for the seam census test
// (the nested records have lists of their own); a member added to the
// record without its line here fails that test's build.
inline constexpr auto kGameSeamMembers = std::make_tuple(
    std::pair{"monsterTickFx", &GameSeams::monsterTickFx},
    std::pair{"actorSound", &GameSeams::actorSound},
    std::pair{"footsteps", &GameSeams::footsteps},
    std::pair{"ambientLoop", &GameSeams::ambientLoop},
    std::pair{"cameraRig", &GameSeams::cameraRig},
    std::pair{"fx", &GameSeams::fx},
    std::pair{"sceneLists", &GameSeams::sceneLists},
    std::pair{"spawnEffect", &GameSeams::spawnEffect},
    std::pair{"petsTick", &GameSeams::petsTick},
    std::pair{"ravensTick", &GameSeams::ravensTick},
    std::pair{"ambientTick", &GameSeams::ambientTick},
    std::pair{"mapFxTick", &GameSeams::mapFxTick},
    std::pair{"actorSetGlow", &GameSeams::actorSetGlow},
    std::pair{"weaponTickFx", &GameSeams::weaponTickFx},
    std::pair{"playerParticles", &GameSeams::playerParticles},
    std::pair{"trailsTick", &GameSeams::trailsTick},
    std::pair{"effectListTick", &GameSeams::effectListTick},
    std::pair{"jointListTick", &GameSeams::jointListTick},
    std::pair{"particleDrift", &GameSeams::particleDrift},
    std::pair{"decalTick", &GameSeams::decalTick},
    std::pair{"particleTick", &GameSeams::particleTick},
    std::pair{"ringTick", &GameSeams::ringTick},
    std::pair{"revavoSounds", &GameSeams::revavoSounds});

}  // namespace ovira::client
