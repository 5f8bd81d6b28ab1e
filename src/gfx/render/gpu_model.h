// A model file as the renderer keeps it on the GPU: its meshes uploaded one
// by one, with the drawing rules of its object type when it is a placed
// object. The caches by path and the uploaded map's models by type hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gl/gl_functions.h"
#include "gfx/math/math3d.h"
#include "gfx/scene/object_effect_rules.h"
#include "gfx/scene/object_rules.h"

namespace ovira::data {
struct BmdModel;
}

namespace ovira::gfx {

// One uploaded model mesh: 32-byte vertices drawn as a triangle list.
struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    int32_t vertexCount = 0;
    GLuint texture = 0;                  // 0: none
    uint8_t textureHasTransparency = 0;  // a texel whose alpha is not 255
    uint8_t bright = 0;                  // drawn additively in the glow layer
    int32_t meshIndex = 0;               // in the model file; hidden and empty meshes are skipped
    uint8_t scrollsUv = 0;               // the object's texture scroll applies
    uint8_t showsBanner = 0;             // drawn with the frame's banner texture when there is one
    uint8_t bodyTexture = 0;             // skin, hair or hidden texture name (model cache only): not on the ground
    V3 boundsMin, boundsMax;             // bind pose, model space
};

// A model file posed at its bind frame and uploaded mesh by mesh, with
// the drawing rules of its object type when it is a placed object.
struct GpuModel {
    std::vector<GpuMesh> meshes;  // in file mesh order
    // A mesh was uploaded (placed objects: also when every mesh was hidden).
    uint8_t hasMeshes = 0;
    PlacedObjectRule rule;
    int32_t objectType = -1;
    uint8_t animEffectsOnly = 0;
    std::shared_ptr<const data::BmdModel> animatedModel;  // kept when the object re-skins
    float lastPoseFrame = -1.0f;
    std::vector<ObjectFlare> flares;
    std::vector<ObjectEmitter> emitters;
    std::shared_ptr<const data::BmdModel> boneModel;  // kept for flares and emitters
    std::vector<M4> boneMatrices;
    float lastBoneFrame = -1.0f;
};

}  // namespace ovira::gfx
