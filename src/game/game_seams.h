// The calls the game's step makes into layers it may not include: the sound
// rules live with the audio, the effects' draw collectors with the renderer.
// Each is a function object the shell installs; an empty one is skipped.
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
#include "data/data_roots.h"
#include "game/effect_requests.h"
#include "game/game_records.h"
#include "game/scene_list_seams.h"
#include "gfx/math/math3d.h"
#include "net/frames.h"

namespace ovira::client {

class Game;
struct Actor;

struct GameSeams {
    // ---- sounds: the sound rules are the audio layer's, above the game's reach
    // The footsteps of the hero's walk cycle in this animation step: the
    // sound rules say whether its action is a walk, which of its step marks
    // the frame passed (kept in stepMarks) and what each sounds like.
    std::function<void(Game&, Actor& hero)> footsteps;
    // The general ambient loop of a map on a ground texture.
    std::function<std::string(unsigned map, int32_t groundTexture)> ambientLoop;

    // ---- the effects' draw collectors of the scene filling
    SceneListSeams sceneLists;

    // ---- per-map work after the effects (the audio layer's rules again)
    // The ambient sounds of the maps 24..29 around the hero.
    std::function<void(Game&, Actor& hero)> revavoSounds;
};

// Every seam of the record by name, one a line, for the seam census test
// (the nested records have lists of their own); a member added to the
// record without its line here fails that test's build.
inline constexpr auto kGameSeamMembers = std::make_tuple(
    std::pair{"footsteps", &GameSeams::footsteps},
    std::pair{"ambientLoop", &GameSeams::ambientLoop},
    std::pair{"sceneLists", &GameSeams::sceneLists},
    std::pair{"revavoSounds", &GameSeams::revavoSounds});

}  // namespace ovira::client
