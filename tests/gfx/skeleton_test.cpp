// Bone matrices, cross-fades and CPU skinning of in-memory classic models.
#include <gtest/gtest.h>

#include <cmath>

#include "data/bmd.h"
#include "gfx/math/skeleton.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;
using ovira::data::BmdAction;
using ovira::data::BmdBone;
using ovira::data::BmdModel;
using ovira::test::expectNear;

V3 translationOf(const M4& m) { return {m[12], m[13], m[14]}; }

// A rotation of `radians` about z with a translation, written out by hand.
M4 turnAboutZ(float radians, V3 t) {
    M4 m;
    m[0] = std::cos(radians);
    m[1] = std::sin(radians);
    m[4] = -std::sin(radians);
    m[5] = std::cos(radians);
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return m;
}

struct Key {
    V3 position;
    V3 rotation;  // radians
};

// One bone's key frames of one action, as a test writes them.
struct ActionKeys {
    std::vector<float> positions;
    std::vector<float> rotations;
};

ActionKeys keysOf(std::initializer_list<Key> keys) {
    ActionKeys out;
    for (const Key& k : keys) {
        out.positions.insert(out.positions.end(), {k.position.x, k.position.y, k.position.z});
        out.rotations.insert(out.rotations.end(), {k.rotation.x, k.rotation.y, k.rotation.z});
    }
    return out;
}

// A bone laid out as the reader keeps it: for each action in order its
// positions, then its rotations.
BmdBone boneWith(int parent, const std::vector<ActionKeys>& actions) {
    BmdBone bone;
    bone.parent = parent;
    for (const ActionKeys& a : actions) {
        bone.keys.insert(bone.keys.end(), a.positions.begin(), a.positions.end());
        bone.keys.insert(bone.keys.end(), a.rotations.begin(), a.rotations.end());
    }
    return bone;
}

// Where each action's frames start, from the key counts before it.
void numberKeys(BmdModel& model) {
    uint64_t first = 0;
    for (BmdAction& action : model.actions) {
        action.firstKey = first;
        first += action.keyCount;
    }
}

// Replaces one action's keys of a bone (same key count).
void replaceKeys(BmdBone& bone, const BmdAction& action, const ActionKeys& keys) {
    std::copy(keys.positions.begin(), keys.positions.end(), bone.keys.begin() + action.firstKey * 6);
    std::copy(keys.rotations.begin(), keys.rotations.end(),
              bone.keys.begin() + action.firstKey * 6 + action.keyCount * 3);
}

BmdAction actionOf(uint32_t keys, bool lock = false) {
    BmdAction a;
    a.keyCount = keys;
    a.lockPositions = lock;
    return a;
}

// A root walking along x over four keys, and a child five units above it
// turning about z by 0.5 rad a key.
BmdModel walker() {
    BmdModel model;
    model.name = "walker";
    model.actions = {actionOf(4)};
    model.bones.push_back(boneWith(-1, {keysOf({{{0, 0, 0}, {}}, {{10, 0, 0}, {}}, {{20, 0, 0}, {}},
                                                {{30, 0, 0}, {}}})}));
    model.bones.push_back(boneWith(0, {keysOf({{{0, 0, 5}, {0, 0, 0}}, {{0, 0, 5}, {0, 0, 0.5f}},
                                               {{0, 0, 5}, {0, 0, 1.0f}}, {{0, 0, 5}, {0, 0, 1.5f}}})}));
    return model;
}

TEST(Skeleton, QuaternionsMatchTheAngleMatrices) {
    const V3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {20, -35, 110}, {-90, 10, 200}};
    for (V3 degrees : cases) {
        const M4 fromQuaternion = quatToMatrix(eulerToQuat(degrees * kDegToRad));
        expectNear(fromQuaternion, anglesToMatrix(degrees), 1e-5f);
    }
}

TEST(Skeleton, SlerpTakesTheShortWayAndFallsBackToLinearWeights) {
    const Quaternion q = eulerToQuat({0.3f, 0.2f, 0.1f});
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    const Quaternion r = slerp(q, negated, 0.5f);
    EXPECT_NEAR(r.x, q.x, 1e-6f);
    EXPECT_NEAR(r.w, q.w, 1e-6f);
    EXPECT_NEAR(negated.x, q.x, 1e-7f);  // flipped in place
    // Equal quaternions (d = 1): the weights are 1 - t and t, not normalised.
    Quaternion same = q;
    const Quaternion s = slerp(q, same, 0.25f);
    EXPECT_FLOAT_EQ(s.y, 0.75f * q.y + 0.25f * q.y);
    // A quarter turn about z halfway: an eighth turn.
    Quaternion quarter = eulerToQuat({0, 0, 1.5707964f});
    const Quaternion half = slerp(eulerToQuat({0, 0, 0}), quarter, 0.5f);
    EXPECT_NEAR(half.z, std::sin(0.3926991f), 1e-6f);
    EXPECT_NEAR(half.w, std::cos(0.3926991f), 1e-6f);
}

TEST(Skeleton, FramesInterpolateAndWrapToKeyZero) {
    const BmdModel model = walker();
    struct Case {
        float frame;
        float rootX;
        float childTurn;
    };
    const Case cases[] = {
        {-3.0f, 0, 0},        // below 0: key 0 exactly
        {0.0f, 0, 0},
        {1.25f, 12.5f, 0.625f},
        {3.5f, 15.0f, 0.75f},  // the last key moves halfway toward key 0
        {9.0f, 0, 0},          // past the end: key 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const std::vector<M4> bones = boneMatrices(model, 0, c.frame, BoneTurn{});
        ASSERT_EQ(bones.size(), 2u);
        expectNear(bones[0], turnAboutZ(0, {c.rootX, 0, 0}), 1e-4f);
        expectNear(bones[1], turnAboutZ(c.childTurn, {c.rootX, 0, 5}), 1e-4f);
    }
}

TEST(Skeleton, OneKeyActionPosesItsKeyAtAnyFrame) {
    BmdModel model;
    model.actions = {actionOf(1)};
    model.bones.push_back(boneWith(-1, {keysOf({{{7, 8, 9}, {0, 0, 0.4f}}})}));
    for (float frame : {0.0f, 0.7f, 5.0f}) {
        expectNear(boneMatrices(model, 0, frame, BoneTurn{})[0], turnAboutZ(0.4f, {7, 8, 9}), 1e-5f);
    }
}

TEST(Skeleton, MissingActionsKeysAndBonesGiveIdentityLocals) {
    BmdModel noActions;
    noActions.bones = {boneWith(-1, {}), boneWith(0, {})};
    ASSERT_EQ(boneMatrices(noActions, 0, 1.0f, BoneTurn{}).size(), 2u);
    for (const M4& m : boneMatrices(noActions, 0, 1.0f, BoneTurn{})) EXPECT_EQ(m, M4{});
    ASSERT_EQ(blendedBoneMatrices(noActions, 0, 1.0f, 0, 1.0f, BoneTurn{}).size(), 2u);
    for (const M4& m : blendedBoneMatrices(noActions, 0, 1.0f, 0, 1.0f, BoneTurn{})) EXPECT_EQ(m, M4{});

    BmdModel model = walker();
    // Action 1 of a one-action model: identity; the cross-fade reads it as action 0.
    ASSERT_EQ(boneMatrices(model, 1, 1.0f, BoneTurn{}).size(), 2u);
    for (const M4& m : boneMatrices(model, 1, 1.0f, BoneTurn{})) EXPECT_EQ(m, M4{});
    expectNear(blendedBoneMatrices(model, 1, 2.0f, 1, 2.0f, BoneTurn{})[0], turnAboutZ(0, {20, 0, 0}));

    // A child whose keys are short copies its parent; a dummy does too.
    model.bones[1].keys.resize(4 * 3 + 9);  // three of the four rotations
    model.bones.push_back(boneWith(0, {}));
    model.bones[2].dummy = true;
    const std::vector<M4> bones = boneMatrices(model, 0, 2.0f, BoneTurn{});
    ASSERT_EQ(bones.size(), 3u);
    expectNear(bones[1], bones[0]);
    expectNear(bones[2], bones[0]);
    expectNear(bones[0], turnAboutZ(0, {20, 0, 0}));
}

TEST(Skeleton, ParentsAfterTheirChildrenAreRoots) {
    BmdModel model;
    model.actions = {actionOf(1)};
    model.bones.push_back(boneWith(1, {keysOf({{{1, 0, 0}, {}}})}));   // parent comes later
    model.bones.push_back(boneWith(1, {keysOf({{{0, 2, 0}, {}}})}));   // its own parent
    const std::vector<M4> bones = boneMatrices(model, 0, 0, BoneTurn{});
    expectNear(translationOf(bones[0]), {1, 0, 0});
    expectNear(translationOf(bones[1]), {0, 2, 0});
}

TEST(Skeleton, LockedRootKeepsKeyZeroGroundPosition) {
    BmdModel model;
    model.actions = {actionOf(2, true)};
    model.bones.push_back(boneWith(-1, {keysOf({{{3, 4, 0}, {}}, {{13, 24, 30}, {}}})}));
    expectNear(translationOf(boneMatrices(model, 0, 0.5f, BoneTurn{})[0]), {3, 4, 15});
}

TEST(Skeleton, TurnedBoneSubtractsItsDegrees) {
    const BmdModel model = walker();
    BoneTurn turn;
    turn.bone = 1;
    turn.turnZ = 30;  // degrees
    const std::vector<M4> bones = boneMatrices(model, 0, 2.0f, turn);
    expectNear(bones[1], turnAboutZ(1.0f - 30 * 3.14159265f / 180, {20, 0, 5}), 1e-4f);
    expectNear(bones[0], turnAboutZ(0, {20, 0, 0}));
}

TEST(Skeleton, CrossFadeBlendsOneKeyOfEachAction) {
    BmdModel model;
    model.actions = {actionOf(2), actionOf(2)};
    model.bones.push_back(boneWith(-1, {keysOf({{{0, 0, 0}, {}}, {{100, 0, 0}, {0, 0, 1.0f}}}),
                                        keysOf({{{0, 0, 50}, {}}, {{0, 0, 60}, {}}})}));
    numberKeys(model);
    // Key 1 of A toward key 0 of B, a quarter of the way.
    expectNear(blendedBoneMatrices(model, 0, 1.7f, 1, 0.25f, BoneTurn{})[0], turnAboutZ(0.75f, {75, 0, 12.5f}),
               1e-4f);
    // A frame past the keys of A reads its key 0.
    expectNear(blendedBoneMatrices(model, 0, 5.0f, 1, 1.5f, BoneTurn{})[0], turnAboutZ(0, {0, 0, 30}), 1e-4f);
    // A locked action on either side pins x and y to B's key 0.
    model.actions[1].lockPositions = true;
    replaceKeys(model.bones[0], model.actions[1], keysOf({{{5, 6, 50}, {}}, {{0, 0, 60}, {}}}));
    expectNear(translationOf(blendedBoneMatrices(model, 0, 1.0f, 1, 0.5f, BoneTurn{})[0]), {5, 6, 25});
}

BmdModel skinnable() {
    BmdModel model;
    model.name = "skin";
    model.actions = {actionOf(1)};
    model.bones.push_back(boneWith(-1, {keysOf({{{100, 0, 0}, {0, 0, 1.5707964f}}})}));
    ovira::data::BmdMesh mesh;
    mesh.textureName = "skin.jpg";
    mesh.vertices = {{0, {1, 0, 0}}, {0, {0, 1, 0}}, {0, {0, 0, 1}}, {7, {2, 2, 2}}};
    mesh.normals = {{0, {2, 0, 0}, 0}, {-4, {0, 0, 3}, 0}};
    mesh.texCoords = {{0.25f, 0.75f}};
    ovira::data::BmdTriangle quad;
    quad.polygon = 4;
    quad.vertexIndex = {0, 1, 2, 3};
    quad.normalIndex = {0, 1, 9, -1};
    quad.texCoordIndex = {0, 5, 0, -2};
    ovira::data::BmdTriangle broken;
    broken.polygon = 3;
    broken.vertexIndex = {0, -1, 2, 0};
    mesh.triangles = {quad, broken};
    model.meshes = {mesh, ovira::data::BmdMesh{}};
    return model;
}

TEST(Skeleton, PosingSkinsQuadsAndDropsBrokenTriangles) {
    const PosedModel posed = poseMeshesAt(skinnable(), 0, 0);
    EXPECT_EQ(posed.name, "skin");
    ASSERT_EQ(posed.meshes.size(), 2u);
    EXPECT_TRUE(posed.meshes[1].vertices.empty());
    const PosedMesh& mesh = posed.meshes[0];
    EXPECT_EQ(mesh.textureName, "skin.jpg");
    EXPECT_EQ(mesh.slot, -1);
    // The quad gives corners 0, 1, 2, 0, 2, 3; the broken triangle nothing.
    ASSERT_EQ(mesh.vertices.size(), 6u);
    struct Expected {
        V3 position, normal;
        float u, v;
    };
    // The bone turns a quarter about z and moves 100 along x; vertex 3 names
    // a bone that does not exist and stays where it is.
    const Expected corners[6] = {
        {{100, 1, 0}, {0, 1, 0}, 0.25f, 0.75f}, {{99, 0, 0}, {0, 0, 1}, 0, 0},
        {{100, 0, 1}, {0, 0, 1}, 0.25f, 0.75f}, {{100, 1, 0}, {0, 1, 0}, 0.25f, 0.75f},
        {{100, 0, 1}, {0, 0, 1}, 0.25f, 0.75f}, {{2, 2, 2}, {0, 0, 1}, 0, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ModelVertex& v = mesh.vertices[i];
        expectNear({v.x, v.y, v.z}, corners[i].position);
        expectNear({v.nx, v.ny, v.nz}, corners[i].normal);
        EXPECT_FLOAT_EQ(v.u, corners[i].u);
        EXPECT_FLOAT_EQ(v.v, corners[i].v);
    }
    expectNear(posed.boundsMin, {2, 0, 0});
    expectNear(posed.boundsMax, {100, 2, 2});

    BmdModel empty;
    const PosedModel none = poseMeshes(empty, {});
    EXPECT_EQ(none.boundsMin, V3(0, 0, 0));
    EXPECT_EQ(none.boundsMax, V3(0, 0, 0));
}

// The reach bounds every pose: a root held in place under a height of the
// other action, a turning child and a cross-fade between the two actions.
TEST(Skeleton, ReachBoundsEveryPoseOfEveryAction) {
    BmdModel model;
    model.actions = {actionOf(2, true), actionOf(2)};
    model.bones.push_back(boneWith(-1, {keysOf({{{3, 4, 0}, {}}, {{13, 24, 30}, {0, 0, 1.0f}}}),
                                        keysOf({{{0, 0, 50}, {}}, {{0, 0, 60}, {1.0f, 0, 0}}})}));
    model.bones.push_back(boneWith(0, {keysOf({{{0, 0, 5}, {}}, {{0, 0, 5}, {0, 0, 1.5f}}}),
                                       keysOf({{{0, 0, 5}, {}}, {{0, 0, 5}, {0.5f, 0, 0}}})}));
    numberKeys(model);
    ovira::data::BmdMesh mesh;
    // On bone 1, on a bone the skeleton lacks, and on no bone.
    mesh.vertices = {{1, {1, 0, 0}}, {1, {0, 0, 1}}, {7, {2, 2, 2}}, {-1, {10, 0, 0}}};
    ovira::data::BmdTriangle face;
    face.polygon = 4;
    face.vertexIndex = {0, 1, 2, 3};
    mesh.triangles = {face};
    model.meshes = {mesh};

    const PoseReach reach = poseReach(model);
    // The root: key 0's ground (5) under the highest key (60) of either
    // action; the child 5 above it; its farthest vertex 1 away.
    const float root = std::hypot(5.0f, 60.0f);
    ASSERT_EQ(reach.chain.size(), 2u);
    EXPECT_NEAR(reach.chain[0], root, 1e-4f);
    EXPECT_NEAR(reach.chain[1], root + 5, 1e-4f);
    EXPECT_FLOAT_EQ(reach.unbound, 10.0f);
    const float far = reachOn(reach, reach);
    EXPECT_NEAR(far, root + 6, 1e-4f);

    float farthest = 0;
    const auto measure = [&](const std::vector<M4>& bones) {
        const PosedModel posed = poseMeshes(model, bones);
        for (const ModelVertex& v : posed.meshes[0].vertices) {
            farthest = std::max(farthest, length(V3(v.x, v.y, v.z)));
        }
    };
    BoneTurn turn;
    turn.bone = 1;
    turn.turnX = 40;
    for (int action = 0; action < 2; ++action) {
        for (float frame = 0; frame <= 2.5f; frame += 0.125f) {
            measure(boneMatrices(model, action, frame, BoneTurn{}));
            measure(boneMatrices(model, action, frame, turn));
            measure(blendedBoneMatrices(model, action, frame, 1 - action, frame, turn));
        }
    }
    EXPECT_LE(farthest, far * 1.0001f);
    EXPECT_GT(farthest, far * 0.9f) << "the bound should stay close to the farthest pose";

    // Meshes posed on a skeleton of one bone: the vertices on bone 1 then
    // stay where they are.
    BmdModel stump;
    stump.actions = {actionOf(1)};
    stump.bones.push_back(boneWith(-1, {keysOf({{{0, 0, 100}, {}}})}));
    EXPECT_FLOAT_EQ(reachOn(poseReach(stump), reach), 10.0f);
}

TEST(Skeleton, WrapFrame) {
    struct Case {
        float frame;
        int keys;
        bool loop;
        uint8_t tail;
        float expected;
    };
    const Case cases[] = {
        {7.5f, 8, true, 2, 1.5f},   // period 6
        {7.5f, 8, false, 0, 7.5f},
        {9.0f, 8, false, 0, 7.99f},
        {-2.0f, 8, true, 0, 0.0f},
        {5.5f, 1, false, 0, 5.5f},  // one key: as given
        {3.0f, 4, true, 4, 3.0f},   // no period left
        {17.25f, 8, true, 0, 1.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(wrapFrame(c.frame, c.keys, c.loop, c.tail), c.expected)
            << c.frame << " " << c.keys << " " << c.loop << " " << int(c.tail);
    }
}

}  // namespace
