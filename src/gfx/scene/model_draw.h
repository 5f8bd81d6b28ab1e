// One animated model instance of a frame (an actor's body with what it
// wears and carries), as the game and the pre-game screens describe it and
// the model pass draws it. A plain value record: it owns its strings and
// lists and is copied by value. Angles are degrees, colours linear
// multipliers (1 leaves a texel unchanged).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/scene/cloth_instance.h"
#include "gfx/scene/sprite_draw.h"

namespace ovira::client {
struct ModelAttachment;
}

namespace ovira::gfx {

// The glow rules of one part model.
struct PartGlow {
    int32_t glowModel = -1;  // item model id (item models count from 505); -1: no glow
    int32_t level = 0;       // +0 to +15
    bool excellent = false;
    bool ancient = false;
};

// A model fixed to a bone of the body (a weapon, wings, a prop).
struct ModelAttachment {
    std::string modelPath;
    int32_t glowModel = -1;  // item model id of the glow rules (weapons, wings)
    int32_t level = 0;
    bool excellent = false;
    bool ancient = false;
    int32_t bone = 33;       // outside the body's bone list: the attachment is dropped
    float scale = 1.0f;
    V3 offset;               // in the bone's frame
    V3 angles;               // rotation (x, y, z) in the bone's frame
    int32_t action = 0;      // the attachment model's own action
    float frame = -1.0f;     // negative: rest pose; else wrapped over the action, looping
    std::string textureDir;  // empty: the model file's folder
    int32_t brightMesh = -1; // drawn additively; below -1: every mesh
    float brightLight = 1.0f;
    std::vector<BoneSprite> boneSprites;  // on the attachment model's own bones
    int32_t wingGeneration = 0;  // 1..4 for the wing glow; 0: not a wing
    int32_t wingLevel = 0;
};

// A render layer over the body meshes.
struct MeshLayer {
    int32_t mesh = -1;        // -1: every mesh except `exceptMesh`
    int32_t exceptMesh = -1;
    int32_t kind = 0;         // 0 plain, 2 chrome, 3 metal, 4 second chrome
    V3 colour{1, 1, 1};
    float alpha = 1.0f;
    int32_t brightMesh = -1;  // drawn additively with grey brightLight; below -1: every mesh
    float brightLight = 1.0f;
    float uvShift[2] = {0, 0};  // of the bright mesh
    int32_t uvMesh = -1;      // a second mesh that takes uvShift
    std::string texture;      // replaces the mesh's own; empty: none
    float boneScale = 1.0f;   // 1: the normal pose

    MeshLayer() = default;
    MeshLayer(V3 light, float layerAlpha, int32_t bright, float brightGrey, const float (&uv)[2])
        : colour(light), alpha(layerAlpha), brightMesh(bright), brightLight(brightGrey), uvShift{uv[0], uv[1]} {}
};

// An additive shell around the body.
struct ModelOutline {
    V3 colour;
    float scale = 1.0f;  // bone scale that inflates the shell
};

struct ModelDraw {
    int32_t key = 0;     // identity of the drawn thing (the actor's id); seeds glints and flares
    // Which thing under `key`: the server hands a freed actor id to the next
    // object, so what the renderer keeps by key (the cloth) is kept for this
    // generation and starts afresh for another.
    int32_t keyGeneration = 0;
    bool isHero = false; // glow is never dimmed by distance for the hero
    float flashAgeMs = -1.0f;  // since the last strike flash; negative: none
    int32_t prismLevel = 0;    // 0: no prism glow
    bool fullWingGlints = false;  // false cuts the wing glints to 35 %
    std::string modelPath;     // body model; empty or unreadable draws nothing
    std::vector<std::string> partPaths;  // when not empty they replace the body's meshes
    std::vector<PartGlow> partGlows;     // by part; missing ones are the defaults
    int32_t skinClass = -1;    // class whose skin texture replaces skin and hair; -1 none
    std::vector<ModelAttachment> attachments;
    std::vector<BoneSprite> boneSprites;
    V3 position;               // world position of the model origin
    float rotZ = 0;            // facing
    float rotX = 0;
    float rotY = 0;
    float scale = 1.0f;
    int32_t action = 0;
    float frame = 0;
    bool loop = true;          // frames wrap rather than clamp
    bool blendPrevious = false;
    int32_t prevAction = 0;
    float prevFrame = 0;
    float alpha = 1.0f;        // below 0.999 the whole model is blended
    V3 light{1, 1, 1};
    bool addLamps = false;     // add the lamps' share of the terrain light at `position`
    bool attachmentLightOn = false;
    V3 attachmentLight{1, 1, 1};
    bool attachmentLamps = false;  // only with attachmentLightOn
    bool castsShadow = true;
    int32_t brightMesh = -1;   // body mesh drawn additively; -1 none
    float brightMeshLight = 1.0f;
    float brightMeshUv[2] = {0, 0};  // texture-coordinate shift of the bright mesh
    std::vector<MeshLayer> meshLayers;
    int32_t turnBone = -1;     // bone whose key rotation is offset; -1 none
    float turnX = 0;           // degrees subtracted from its x rotation
    float turnZ = 0;
    int32_t outlineCount = 0;  // at most the first two shells are drawn
    std::array<ModelOutline, 2> outlines{};
    bool outlineAttachments = false;
    std::vector<ClothInstance> clothPieces;
    uint32_t hiddenClothPieces = 0;  // bit i: piece i (below 32) is neither simulated nor drawn
    V3 clothLight{1, 1, 1};
    float clothSparkle = 1.0f;
    std::string clothSkeletonPath;  // model whose skeleton drives the pieces; empty: the body's
    int32_t clothMesh = -1;    // body mesh simulated as cloth (no parts only); -1 none
    ClothInstance cloth;       // setup of clothMesh
    bool showGuildMark = false;
    std::array<uint8_t, 64> guildMark{};  // 8 x 8 colour indices (low 4 bits), rows first
    int32_t guildMarkBackModel = -1;      // item worn on the back; 781 moves the mark back
    int32_t slot = -1;         // login-scene model the figure stands on; -1 none
    int32_t slotTag = 0;       // bone of that scene model
    bool hasParent = false;
    M4 parentMatrix;
    float clothFacingOffset = 0;  // added to rotZ for the cloth simulation
};

// translation(position) x rotation(rotX, rotY, rotZ) x scale, after the
// parent matrix when the draw has one.
M4 modelMatrix(const ModelDraw& draw);

// The drawing record of a catalogue attachment: its model, glow rules, bone
// and placement. The caller picks the glow model and adds the lights.
ModelAttachment attachmentDraw(const client::ModelAttachment& part, int32_t glowModel);

}  // namespace ovira::gfx
