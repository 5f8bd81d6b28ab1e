// Skeletal animation of classic models: one matrix per bone for an action
// and a fractional frame, cross-fades between two poses, and meshes skinned
// on the CPU into triangle lists of 32-byte vertices. Pure computation; none
// of it fails: short or missing data gives identity bones and dropped
// triangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::data {
struct BmdModel;
}

namespace ovira::gfx {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// Turns one bone (a head looking at something) by subtracting the two
// angles, in degrees, from its key rotations about x and z.
struct BoneTurn {
    int bone = -1;  // -1: no bone is turned
    float turnX = 0;
    float turnZ = 0;
};

// The vertex every model mesh is drawn and traced with.
struct ModelVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(ModelVertex) == 32, "model vertices are 32 bytes");

struct PosedMesh {
    std::vector<ModelVertex> vertices;  // three per triangle
    std::string textureName;
    int slot = -1;  // free for the caller's own index
};

struct PosedModel {
    std::string name;
    std::vector<PosedMesh> meshes;  // one per model mesh, in mesh order
    V3 boundsMin;                   // over every emitted vertex; zero when none
    V3 boundsMax;
};

// Radians in, the quaternion of Rz * Ry * Rx.
Quaternion eulerToQuat(V3 radians);
// Not normalised.
M4 quatToMatrix(const Quaternion& q);
// Takes the shorter way: b is negated in place when the two point apart.
Quaternion slerp(const Quaternion& a, Quaternion& b, float t);

// One model-space matrix per bone, in bone order.
std::vector<M4> boneMatrices(const data::BmdModel& model, int action, float frame, const BoneTurn& turn);
// A cross-fade from key trunc(frameA) of action A to key trunc(frameB) of
// action B, weighted by the fraction of frameB.
std::vector<M4> blendedBoneMatrices(const data::BmdModel& model, int actionA, float frameA, int actionB,
                                    float frameB, const BoneTurn& turn);
PosedModel poseMeshes(const data::BmdModel& model, const std::vector<M4>& bones);
PosedModel poseMeshesAt(const data::BmdModel& model, int action, float frame);
// How far from a model's origin its vertices can lie in any pose of its
// actions, cross-fades and turns included: a bone's origin lies no further
// than the longest key offsets along its chain add up to, and a vertex no
// further from its bone than its own distance from it.
struct PoseReach {
    std::vector<float> chain;   // per bone of the model's skeleton
    std::vector<float> byBone;  // by bone number: the farthest vertex hung on it, -1 for none
    float unbound = 0;          // the farthest vertex hung on no bone
};
PoseReach poseReach(const data::BmdModel& model);
// How far the meshes of one model reach when posed on the skeleton of
// another (or the same): a vertex on a bone the skeleton lacks stays where
// it is.
float reachOn(const PoseReach& skeleton, const PoseReach& meshes);

// The frame to pose at: clamped short of the end, or wrapped over the keys
// before the `tailKeys` last ones when looping.
float wrapFrame(float frame, int keyCount, bool loop, uint8_t tailKeys);

}  // namespace ovira::gfx
