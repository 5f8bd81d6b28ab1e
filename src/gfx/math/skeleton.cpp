/*
 * Turns key frames into model-space bone matrices, skins meshes with them on the CPU, and bounds
 * how far a model can reach. boneMatrices and blendedBoneMatrices both build each bone's local
 * transform with keyedLocal and hang it on its parent with chainToParent, walking the bones in
 * ascending order because a child reads its parent's finished matrix. poseMeshes then takes those
 * matrices and emits triangle lists with their bounds. poseReach follows the same parent rule but
 * adds up lengths instead of matrices, and reachOn joins the skeleton of one model to the meshes
 * of another. No state is kept between calls.
 */
#include "gfx/math/skeleton.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "data/bmd.h"

namespace ovira::gfx {

namespace {

// Degrees of a bone turn to radians: a hair above pi / 180 (kDegToRad is a
// hair below), kept so that turned poses come out the same everywhere.
constexpr float kTurnRadians = 0.017453294f;

// Keys lie as packed x, y, z triples, so key 2 reads floats 6, 7 and 8. Nothing is checked here:
// callers first make sure the triple exists, with holdsKeys or their own loop bound.
V3 keyAt(std::span<const float> keys, size_t key) {
    return {keys[key * 3], keys[key * 3 + 1], keys[key * 3 + 2]};
}

// One bone's key frames of one action; both spans empty when the bone holds
// none for it.
struct BoneKeys {
    // Views only: the model must outlive them.
    std::span<const float> positions;
    std::span<const float> rotations;
};

BoneKeys keysOf(const data::BmdBone& bone, const data::BmdAction& action) {
    return {bone.positions(action), bone.rotations(action)};
}

// Changes only the bone the turn names; the default of -1 matches none. A turnZ of 90 lowers
// rotation.z by about 1.5708.
V3 turnedRotation(V3 rotation, size_t bone, const BoneTurn& turn) {
    if (turn.bone >= 0 && static_cast<size_t>(turn.bone) == bone) {
        rotation.x -= turn.turnX * kTurnRadians;
        rotation.z -= turn.turnZ * kTurnRadians;
    }
    return rotation;
}

// The bone's local transform from key k0 of `from` toward key k1 of `to`.
M4 keyedLocal(const BoneKeys& from, size_t k0, const BoneKeys& to, size_t k1, float t,
              size_t bone, const BoneTurn& turn) {
    // Both end keys get the same turn, so the bone stays turned through the whole step between
    // them. b has to be a named variable because slerp may negate it in place.
    Quaternion a = eulerToQuat(turnedRotation(keyAt(from.rotations, k0), bone, turn));
    Quaternion b = eulerToQuat(turnedRotation(keyAt(to.rotations, k1), bone, turn));
    M4 local = quatToMatrix(slerp(a, b, t));
    // Positions blend in a straight line: from x = 10 to x = 20 at t = 0.25 gives 12.5.
    const V3 p0 = keyAt(from.positions, k0), p1 = keyAt(to.positions, k1);
    const V3 p = p0 + (p1 - p0) * t;
    // Elements 12 to 14 hold the translation, which quatToMatrix leaves at zero.
    local[12] = p.x;
    local[13] = p.y;
    local[14] = p.z;
    return local;
}

// The root walks in place: only its height follows the keys, its ground
// position stays at key 0.
void pinRoot(M4& local, const BoneKeys& keys) {
    // Must run after keyedLocal has filled the translation, and needs at least one key. Element
    // 14, the height, is left as interpolated.
    local[12] = keys.positions[0];
    local[13] = keys.positions[1];
}

// A bone whose parent does not come before it is treated as a root, so a
// bad hierarchy cannot read a matrix that is not computed yet.
void chainToParent(const data::BmdModel& model, size_t bone, const M4& local, std::vector<M4>& out) {
    // out[parent] is already in model space, so one multiplication carries the bone there too.
    const int parent = model.bones[bone].parent;
    out[bone] = parent >= 0 && static_cast<size_t>(parent) < bone ? multiply(out[static_cast<size_t>(parent)], local)
                                                                 : local;
}

// The key of a frame for a cross-fade: its whole part, or 0 when that is not
// a key of the action.
size_t blendKey(float frame, uint32_t keyCount) {
    // With 8 keys, frame 7.9 gives key 7 and frame 8.2 gives key 0. The negated comparison also
    // sends NaN to key 0, which a plain key < 0 test would let through to the cast.
    const float key = std::trunc(frame);
    if (!(key >= 0.0f) || key >= static_cast<float>(keyCount)) return 0;
    return static_cast<size_t>(key);
}

// Each key takes three floats in both lists, so 4 keys need 12 positions and 12 rotations. A bone
// that falls short keeps the identity as its local transform.
bool holdsKeys(const BoneKeys& keys, size_t count) {
    return keys.positions.size() >= count * 3 && keys.rotations.size() >= count * 3;
}

// Only the rotation applies to a normal, not the translation. The result is scaled back to unit
// length; one too short to divide by becomes +z, as does a NaN length.
V3 transformedNormal(const std::vector<M4>& bones, int bone, V3 normal) {
    const bool valid = bone >= 0 && static_cast<size_t>(bone) < bones.size();
    V3 n = valid ? rotate(bones[static_cast<size_t>(bone)], normal) : normal;
    const float len = length(n);
    if (len > 1e-12f) return n * (1.0f / len);
    return {0, 0, 1};
}

}  // namespace

// Works on half angles, as quaternions do; three zero angles give the identity (0, 0, 0, 1).
Quaternion eulerToQuat(V3 r) {
    const float cx = std::cos(r.x / 2), sx = std::sin(r.x / 2);
    const float cy = std::cos(r.y / 2), sy = std::sin(r.y / 2);
    const float cz = std::cos(r.z / 2), sz = std::sin(r.z / 2);
    Quaternion q;
    q.x = cz * sx * cy - sz * cx * sy;
    q.y = cz * cx * sy + sz * sx * cy;
    q.z = sz * cx * cy - cz * sx * sy;
    q.w = cz * cx * cy + sz * sx * sy;
    return q;
}

// Elements 0 to 2, 4 to 6 and 8 to 10 are the images of the x, y and z axes. The formula assumes a
// unit quaternion; any other length would distort the bone.
M4 quatToMatrix(const Quaternion& q) {
    M4 m = M4::zero();
    m[0] = 1 - 2 * q.y * q.y - 2 * q.z * q.z;
    m[1] = 2 * q.x * q.y + 2 * q.w * q.z;
    m[2] = 2 * q.x * q.z - 2 * q.w * q.y;
    m[4] = 2 * q.x * q.y - 2 * q.w * q.z;
    m[5] = 1 - 2 * q.x * q.x - 2 * q.z * q.z;
    m[6] = 2 * q.y * q.z + 2 * q.w * q.x;
    m[8] = 2 * q.x * q.z + 2 * q.w * q.y;
    m[9] = 2 * q.y * q.z - 2 * q.w * q.x;
    m[10] = 1 - 2 * q.x * q.x - 2 * q.y * q.y;
    m[15] = 1;
    return m;
}

Quaternion slerp(const Quaternion& a, Quaternion& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping the sign of b changes the path and not the end
    // pose.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // Nearly equal rotations make sin(theta) approach zero, so plain linear weights replace the
    // division. This branch also catches a d rounded slightly above 1, where acos would give NaN.
    // For d = 0 and t = 0.5 both weights are sin(pi / 4), about 0.7071.
    if (1 - d > 1e-5f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    } else {
        wa = 1 - t;
        wb = t;
    }
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

std::vector<M4> boneMatrices(const data::BmdModel& model, int action, float frame, const BoneTurn& turn) {
    std::vector<M4> out(model.bones.size());
    // An unknown action leaves keyCount at 0, so every bone gets an identity local transform
    // instead of the pose of another action.
    const bool knownAction = action >= 0 && static_cast<size_t>(action) < model.actions.size();
    const size_t a = knownAction ? static_cast<size_t>(action) : 0;
    const size_t keyCount = knownAction ? model.actions[a].keyCount : 0;
    const bool lock = knownAction && model.actions[a].lockPositions;
    for (size_t i = 0; i < model.bones.size(); ++i) {
        const data::BmdBone& bone = model.bones[i];
        M4 local;
        const BoneKeys keys = knownAction ? keysOf(bone, model.actions[a]) : BoneKeys{};
        if (!bone.dummy && keyCount > 0 && holdsKeys(keys, keyCount)) {
            const float f = std::max(0.0f, frame);
            // At the last key the pose moves toward key 0; past the end it is key 0.
            const size_t k0 = f >= static_cast<float>(keyCount - 1) ? keyCount - 1 : static_cast<size_t>(f);
            // With 8 keys, frame 7.25 blends key 7 toward key 0 by 0.25, and frame 9 has t cut
            // from 2 to 1, which is key 0 itself. A single key blends with itself.
            const size_t k1 = (k0 + 1) % keyCount;
            const float t = std::min(f - static_cast<float>(k0), 1.0f);
            local = keyedLocal(keys, k0, keys, k1, t, i, turn);
            if (i == 0 && lock) pinRoot(local, keys);
        }
        chainToParent(model, i, local, out);
    }
    return out;
}

std::vector<M4> blendedBoneMatrices(const data::BmdModel& model, int actionA, float frameA, int actionB,
                                    float frameB, const BoneTurn& turn) {
    std::vector<M4> out(model.bones.size());
    const size_t actionCount = model.actions.size();
    // Without this return the fallback to action 0 below would index an empty list.
    if (actionCount == 0) {
        for (size_t i = 0; i < model.bones.size(); ++i) chainToParent(model, i, M4{}, out);
        return out;
    }
    // Unlike boneMatrices, an index out of range falls back to action 0 here.
    const size_t a = actionA >= 0 && static_cast<size_t>(actionA) < actionCount ? static_cast<size_t>(actionA) : 0;
    const size_t b = actionB >= 0 && static_cast<size_t>(actionB) < actionCount ? static_cast<size_t>(actionB) : 0;
    // Only frameB sets the weight; the fraction of frameA is dropped. Frames 5.7 and 2.25 go from
    // key 5 of A a quarter of the way to key 2 of B.
    const float t = frameB - std::trunc(frameB);
    const size_t kA = blendKey(frameA, model.actions[a].keyCount);
    const size_t kB = blendKey(frameB, model.actions[b].keyCount);
    const bool lock = model.actions[a].lockPositions || model.actions[b].lockPositions;
    for (size_t i = 0; i < model.bones.size(); ++i) {
        const data::BmdBone& bone = model.bones[i];
        M4 local;
        const BoneKeys keysA = keysOf(bone, model.actions[a]);
        const BoneKeys keysB = keysOf(bone, model.actions[b]);
        // Keys are needed only up to the chosen one, hence index plus one, while boneMatrices asks
        // for the full count.
        if (!bone.dummy && holdsKeys(keysA, kA + 1) && holdsKeys(keysB, kB + 1)) {
            local = keyedLocal(keysA, kA, keysB, kB, t, i, turn);
            // The root stands at key 0 of B from the start of the fade, so its ground position
            // does not slide between the two actions.
            if (i == 0 && lock) pinRoot(local, keysB);
        }
        chainToParent(model, i, local, out);
    }
    return out;
}

PosedModel poseMeshes(const data::BmdModel& model, const std::vector<M4>& bones) {
    PosedModel posed;
    posed.name = model.name;
    posed.meshes.reserve(model.meshes.size());
    // The first emitted vertex seeds the box. Starting from the zero defaults would stretch it to
    // the origin.
    bool bounded = false;
    // A polygon with more than three corners is split along its 0-2 diagonal into two triangles.
    static constexpr int kCornerSets[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // Each vertex and each normal is skinned once, however many corners
    // share it; the corners then only look them up.
    std::vector<V3> positions, normals;
    for (const data::BmdMesh& mesh : model.meshes) {
        PosedMesh out;
        out.textureName = mesh.textureName;
        positions.clear();
        positions.reserve(mesh.vertices.size());
        for (const data::BmdVertex& vertex : mesh.vertices) {
            // A vertex or normal whose bone number has no matrix is kept untransformed.
            const bool boneValid = vertex.node >= 0 && static_cast<size_t>(vertex.node) < bones.size();
            const V3 p(vertex.position[0], vertex.position[1], vertex.position[2]);
            positions.push_back(transformPoint(boneValid ? bones[static_cast<size_t>(vertex.node)] : M4{}, p));
        }
        normals.clear();
        normals.reserve(mesh.normals.size());
        for (const data::BmdNormal& normal : mesh.normals) {
            normals.push_back(
                transformedNormal(bones, normal.node, V3(normal.normal[0], normal.normal[1], normal.normal[2])));
        }
        // An upper limit for the reservation: two triangles and one quad ask for 12 vertices, and
        // dropped triangles leave some unused.
        size_t corners = 0;
        for (const data::BmdTriangle& triangle : mesh.triangles) corners += triangle.polygon > 3 ? 6 : 3;
        out.vertices.reserve(corners);
        for (const data::BmdTriangle& triangle : mesh.triangles) {
            const int sets = triangle.polygon > 3 ? 2 : 1;
            for (int s = 0; s < sets; ++s) {
                // Only a bad vertex index drops a triangle, and each half of a quad is judged
                // alone: a bad fourth corner still leaves the first half. Bad normal or texture
                // indices fall back to +z and (0, 0).
                bool complete = true;
                for (int c = 0; c < 3; ++c) {
                    const int vi = triangle.vertexIndex[static_cast<size_t>(kCornerSets[s][c])];
                    complete = complete && vi >= 0 && static_cast<size_t>(vi) < positions.size();
                }
                if (!complete) continue;
                for (int c = 0; c < 3; ++c) {
                    const size_t corner = static_cast<size_t>(kCornerSets[s][c]);
                    const V3 p = positions[static_cast<size_t>(triangle.vertexIndex[corner])];
                    V3 n{0, 0, 1};
                    const int ni = triangle.normalIndex[corner];
                    if (ni >= 0 && static_cast<size_t>(ni) < normals.size()) n = normals[static_cast<size_t>(ni)];
                    float u = 0, v = 0;
                    const int ti = triangle.texCoordIndex[corner];
                    if (ti >= 0 && static_cast<size_t>(ti) < mesh.texCoords.size()) {
                        u = mesh.texCoords[static_cast<size_t>(ti)].first;
                        v = mesh.texCoords[static_cast<size_t>(ti)].second;
                    }
                    if (!bounded) {
                        posed.boundsMin = posed.boundsMax = p;
                        bounded = true;
                    } else {
                        posed.boundsMin = {std::min(posed.boundsMin.x, p.x), std::min(posed.boundsMin.y, p.y),
                                           std::min(posed.boundsMin.z, p.z)};
                        posed.boundsMax = {std::max(posed.boundsMax.x, p.x), std::max(posed.boundsMax.y, p.y),
                                           std::max(posed.boundsMax.z, p.z)};
                    }
                    out.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
                }
            }
        }
        // Pushed even when it has no vertices, so mesh indices match those of the model.
        posed.meshes.push_back(std::move(out));
    }
    return posed;
}

PosedModel poseMeshesAt(const data::BmdModel& model, int action, float frame) {
    return poseMeshes(model, boneMatrices(model, action, frame, BoneTurn{}));
}

PoseReach poseReach(const data::BmdModel& model) {
    PoseReach reach;
    reach.chain.resize(model.bones.size());
    for (size_t i = 0; i < model.bones.size(); ++i) {
        const data::BmdBone& bone = model.bones[i];
        // The longest offset from the parent any key of any action gives
        // (a dummy or a bone without keys sits on its parent).
        float longest = 0, ground = 0, height = 0;
        if (!bone.dummy) {
            for (const data::BmdAction& action : model.actions) {
                const std::span<const float> keys = bone.positions(action);
                // The bound skips an incomplete triple at the end of the list. Taking the longest
                // key is enough, because a point blended between two keys is no farther out than
                // the farther of them.
                for (size_t k = 0; k + 2 < keys.size(); k += 3) {
                    const V3 key = keyAt(keys, k / 3);
                    longest = std::max(longest, length(key));
                    // For a root with key 0 at (3, 4, 0) and another key at (0, 0, 12), ground is
                    // 5 and height 12, so the pinned root can reach 13 although no key is longer
                    // than 12.
                    if (k == 0) ground = std::max(ground, std::hypot(key.x, key.y));
                    height = std::max(height, std::abs(key.z));
                }
            }
        }
        // A root held in place keeps a key 0's ground position under the
        // height of any key, of either action of a cross-fade.
        if (i == 0) longest = std::max(longest, std::hypot(ground, height));
        // The same parent test as in chainToParent, so the sums follow the chains the poses use.
        // Rotations keep lengths: offsets of 10 and 5 reach at most 15.
        const int parent = bone.parent;
        const bool chained = parent >= 0 && static_cast<size_t>(parent) < i;
        reach.chain[i] = (chained ? reach.chain[static_cast<size_t>(parent)] : 0.0f) + longest;
    }
    for (const data::BmdMesh& mesh : model.meshes) {
        for (const data::BmdVertex& vertex : mesh.vertices) {
            const float far = length(V3(vertex.position[0], vertex.position[1], vertex.position[2]));
            // A skeleton counts its bones in 16 bits: a number beyond is on no bone.
            if (vertex.node < 0 || vertex.node > 0xFFFF) {
                reach.unbound = std::max(reach.unbound, far);
                continue;
            }
            const auto bone = static_cast<size_t>(vertex.node);
            // Gaps are filled with -1, which tells a bone without vertices from one whose vertex
            // lies exactly on it at distance 0.
            if (bone >= reach.byBone.size()) reach.byBone.resize(bone + 1, -1.0f);
            reach.byBone[bone] = std::max(reach.byBone[bone], far);
        }
    }
    return reach;
}

float reachOn(const PoseReach& skeleton, const PoseReach& meshes) {
    float far = meshes.unbound;
    for (size_t bone = 0; bone < meshes.byBone.size(); ++bone) {
        if (meshes.byBone[bone] < 0) continue;  // no vertex hangs on it
        // A vertex on a bone the skeleton lacks is posed where it stands.
        const float origin = bone < skeleton.chain.size() ? skeleton.chain[bone] : 0.0f;
        // A bone origin up to 15 away with a vertex 4 from it reaches 19.
        far = std::max(far, origin + meshes.byBone[bone]);
    }
    return far;
}

float wrapFrame(float frame, int keyCount, bool loop, uint8_t tailKeys) {
    const float f = std::max(0.0f, frame);
    if (keyCount <= 1) return f;
    // Ten keys cap the frame at 9.99, so its whole part is still the last key.
    if (!loop) return std::min(static_cast<float>(keyCount) - 0.01f, f);
    const int period = keyCount - tailKeys;
    // Also keeps a zero period away from fmod, for instance when tailKeys equals keyCount.
    if (period <= 0 || f < static_cast<float>(period)) return f;
    // Only the whole part wraps and the fraction is added back. With 10 keys and 2 tail keys the
    // period is 8, so 17.25 becomes 1 + 0.25 = 1.25.
    const float whole = std::floor(f);
    return std::fmod(whole, static_cast<float>(period)) + (f - whole);
}

}  // namespace ovira::gfx
