// The records the model pass builds while it draws one model draw: one
// item per mesh to draw, the cached rest pose of a part, a weapon's blade
// axis, and the render state of one queued mesh draw, by which draws of
// many models are merged. No GL calls here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gl/gl_functions.h"
#include "gfx/math/math3d.h"
#include "gfx/math/skeleton.h"

namespace ovira::data {
struct BmdModel;
}

namespace ovira::gfx {

struct ModelAttachment;
struct ModelDraw;
struct PartGlow;

// An attachment whose model loads and whose bone is one of the body's.
struct PosedAttachment {
    const ModelAttachment* spec = nullptr;
    const data::BmdModel* model = nullptr;
    std::vector<M4> bones;  // its own, at its own action and frame
    M4 matrix;              // body bone x offset x angles x scale
};

// A part mesh posed with the body's rest bones, with the box the armour
// aura stands in: centre x and y, lowest z and a height of at least 1.
// Kept across frames; the aura program reads the positions from `buffer`,
// uploaded once on first use.
struct RestPoseMesh {
    std::vector<V3> positions;
    GLuint buffer = 0;
    float centreX = 0, centreY = 0, lowestZ = 0, height = 1;
};

// The axis of a blade in its model's rest pose.
struct BladeAxis {
    V3 origin;
    V3 direction;  // unit
    float length = 0;
    V3 side;       // unit; zero when the blade has no width
    float sideExtent = 0;
};

// One mesh to draw, rebuilt at every draw.
struct DrawItem {
    std::string folder;  // where its textures are looked up
    PosedMesh mesh;
    int32_t glowModel = -1;
    int32_t level = 0;
    bool excellent = false;
    bool ancient = false;
    int32_t meshIndex = -1;  // the body mesh index; -1 for parts and attachments
    bool additive = false;
    float intensity = 1.0f;
    bool bladeValid = false;
    BladeAxis blade;
    RestPoseMesh* restPose = nullptr;  // the cached pose, whose buffer the aura fills once
    int32_t wingGeneration = 0;
    int32_t wingLevel = 0;
    bool attachment = false;
    int32_t drawIndex = 0;  // in the draw's item list; seeds its glints
};

inline constexpr uint8_t kBlendOff = 0;
inline constexpr uint8_t kBlendAlpha = 1;     // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
inline constexpr uint8_t kBlendAdditive = 2;  // ONE, ONE

// Everything a model-program draw sets besides its vertices and its model
// matrix. Draws with equal states are merged.
struct ModelDrawState {
    GLuint texture = 0;
    uint8_t blend = kBlendOff;
    bool cull = false;
    bool depthWrite = true;
    bool alphaTest = false;
    V3 light{1, 1, 1};
    float alpha = 1.0f;
    int32_t uvMode = 0;
    float uvShift[2] = {0, 0};
    bool flat = false;
    bool lit = true;
    bool chrome = false;  // uChrome carries the animated chrome values
    // A render mode of the mesh table (0..6) that replaces blend, culling
    // and depth writes above; -1 keeps them.
    int8_t meshMode = -1;
    bool modeCulls = true;  // false: with a mesh mode, culling still comes from `cull`
    bool depthTest = true;  // off only for this draw
    // Further passes (a glow, a chrome layer) are drawn over these very
    // vertices: the draw keeps its model matrix, so that every pass reaches
    // the same depth through the same transform.
    bool overlaid = false;

    bool operator==(const ModelDrawState& o) const {
        return texture == o.texture && blend == o.blend && cull == o.cull && depthWrite == o.depthWrite &&
               alphaTest == o.alphaTest && light == o.light && alpha == o.alpha && uvMode == o.uvMode &&
               uvShift[0] == o.uvShift[0] && uvShift[1] == o.uvShift[1] && flat == o.flat && lit == o.lit &&
               chrome == o.chrome && meshMode == o.meshMode && modeCulls == o.modeCulls && depthTest == o.depthTest &&
               overlaid == o.overlaid;
    }
    // Opaque and writing depth, or additive without writing depth, with
    // texture coordinates that do not come from the normals: such draws do
    // not depend on their order among themselves, so they may be moved to
    // world space and merged across models. A draw that others overlay
    // stays in model space with them.
    bool mergeable() const {
        if (uvMode != 0 || chrome || meshMode >= 0 || !depthTest || overlaid) return false;
        return (blend == kBlendOff && depthWrite) || (blend == kBlendAdditive && !depthWrite);
    }
};

// A hash that agrees with ModelDrawState's ==: the merge group of a draw
// is found without walking the groups.
struct ModelDrawStateHash {
    size_t operator()(const ModelDrawState& state) const;
};

// The blade axis of every mesh of a weapon model in its rest pose, from
// the mesh's bounding box.
std::vector<BladeAxis> restBladeAxes(const data::BmdModel& model);

// The item of one mesh of a part, before its vertices: the part's folder
// and glow, additive for the item mesh code 1.
DrawItem partItem(const std::string& path, const PartGlow& glow, int code);
// Where an attachment's textures are looked up.
std::string attachmentFolder(const ModelAttachment& spec);

// The bone matrices a model draw poses its body with: the blend of the
// previous action, or the action at its wrapped frame (the model's lock
// flag keeps a looping action off its last key).
std::vector<M4> modelDrawBones(const data::BmdModel& model, const ModelDraw& draw);

}  // namespace ovira::gfx
