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
#include "game/effect_requests.h"
#include "game/game_records.h"
#include "game/scene_list_seams.h"
#include "gfx/math/math3d.h"
#include "net/quadros.h"

namespace ovira::client {

class Game;
struct Actor;

struct GameSeams {
    // ---- the actor step: visuals, sounds and attacks of each actor
    // The footsteps of the hero's walk cycle in this animation step: the
    // sound rules say whether its action is a walk, which of its step marks
    // the frame passed (kept in stepMarks) and what each sounds like.
    std::function<void(Game&, Actor& hero)> footsteps;
    // The general ambient loop of a map on a ground texture.
    std::function<std::string(unsigned map, int32_t groundTexture)> ambientLoop;

    // ---- camera
    // Places the fixed-mode camera behind the hero.
    std::function<void(Game&, gfx::V3 heroPosition, int32_t tileAttribute, int64_t nowMs)> cameraRig;

    // ---- the effects' draw collectors of the scene filling
    SceneListSeams sceneLists;

    // ---- per-map work after the effects
    // The ambient sounds of the maps 24..29 around the hero.
    std::function<void(Game&, Actor& hero)> revavoSounds;
};

// Every seam of the record by name, one a line, for the seam census test
// (the nested records have lists of their own); a member added to the
// record without its line here fails that test's build.
inline constexpr auto kGameSeamMembers = std::make_tuple(
    std::pair{"footsteps", &GameSeams::footsteps},
    std::pair{"ambientLoop", &GameSeams::ambientLoop},
    std::pair{"cameraRig", &GameSeams::cameraRig},
    std::pair{"sceneLists", &GameSeams::sceneLists},
    std::pair{"revavoSounds", &GameSeams::revavoSounds});

}  // namespace ovira::client
