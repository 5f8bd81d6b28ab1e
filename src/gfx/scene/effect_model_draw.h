// Models that belong to effects rather than to actors (skill and summon
// models, magic props, glowing or translucent shapes), with the per-mesh
// passes that draw them. Plain value records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/model_draw.h"

namespace ovira::gfx {

// One pass over a mesh, or over every mesh but one, with explicit render flags.
struct MeshPass {
    int32_t mesh = -1;        // below 0: every mesh except `exceptMesh`
    int32_t exceptMesh = -1;
    uint32_t flags = 0;       // render flags
    float alpha = 1.0f;       // clamped to 0..1
    int32_t brightMesh = -1;  // -2: every mesh
    float brightLight = 1.0f;
    float uvShift[2] = {0, 0};
    int32_t textureId = -1;   // effect texture id; below 0: the chrome texture of the flags
    V3 colour{1, 1, 1};
    int32_t unlitMesh = -1;
};

struct EffectModelDraw {
    std::string modelPath;
    std::string textureDir;  // empty: the folder of modelPath
    V3 position;
    V3 angles;               // degrees
    float scale = 1.0f;
    int32_t action = 0;
    float frame = 0;         // clamped to the action's keys
    int32_t brightMesh = -1; // -2: every mesh, -1: none
    V3 light{1, 1, 1};
    bool mirror = false;     // z scaled by -1 before rotation
    float alpha = 1.0f;
    float brightLight = 1.0f;
    bool castsShadow = false;
    float shadowZ = 0;
    float shadowOpacity = 0.2f;
    std::vector<MeshLayer> meshLayers;  // chrome (kind 2) and metal (kind 3) layers over every mesh
    int32_t renderMode = 2;  // 2: standard drawing; else render flags
    int32_t glowModel = -1;  // item model id of the level glow; -1: none
    int32_t glowLevel = 0;
    std::vector<MeshPass> meshPasses;  // when not empty, the only way the model is drawn
};

}  // namespace ovira::gfx
