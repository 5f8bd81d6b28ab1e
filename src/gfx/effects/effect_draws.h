// What the live effects look like in a frame: model instances with their
// mesh passes, spark trails of sprites and lights, textures laid on the
// ground and the turning rings of the magic circle. The game hands a copy of
// the effect slots, placed at the drawn moment; nothing here changes the
// effect list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/effects/draw_env.h"
#include "gfx/effects/effect_list.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/effect_model_draw.h"
#include "gfx/scene/scene_frame.h"

namespace ovira::gfx {

// What the passes of an effect model are chosen from.
struct MeshPassInput {
    int32_t type = 0;
    int32_t subType = 0;
    int32_t mapNumber = 0;
    int32_t variant = -1;  // the mesh left out; -2 no passes at all
    uint32_t flags = 0;
    float alpha = 1.0f;
    int32_t brightMesh = -1;
    float brightness = 1.0f;
    float auxF = 0;  // the texture's u shift
    V3 light{1, 1, 1};
    int64_t ms = 0;
};

// The passes that draw an effect model; empty for the variant -2.
std::vector<MeshPass> meshPasses(const MeshPassInput& in);

namespace effects {

// How an effect type shows: 0 and 2 not at all (2 only through its joints),
// 1 its model, 3 a copy of its owner's weapon, 4 a trail of sparks, 5 a
// texture on the ground.
enum DrawKind : int { kDrawNone = 0, kDrawModel = 1, kDrawJointsOnly = 2, kDrawOwnerCopy = 3, kDrawSparkTrail = 4,
                      kDrawGround = 5 };
int drawKind(int32_t type, int32_t subType);

// The model and texture paths of an effect type; false when it has none.
using EffectModelFn = std::function<bool(int32_t type, std::string& model, std::string& texture)>;

// The ground picture of an effect: size and extents in cells, turned by
// `rotation` degrees, additive or blended.
struct GroundTexture {
    std::string texture;
    float size = 0;
    float width = 0, height = 0;
    float rotation = 0;
    V3 colour{1, 1, 1};
    bool additive = true;
};
// The ground picture of a ground-texture effect at `ms`, with one value of
// the frame's random sequence; false when it is not drawn.
bool groundTexture(const Effect& effect, int64_t ms, int random, GroundTexture& out);

// Appends the draws of every live effect of `slots` (the whole table, in slot
// order) that lies within reach of the view to the frame's effect models,
// sprites, decals, effect quads and lights.
void collectDraws(const std::vector<Effect>& slots, const M4& viewProjection, int64_t ms, const EffectModelFn& modelOf,
                  SceneFrame& frame, const DrawEnv& env);

}  // namespace effects

}  // namespace ovira::gfx
