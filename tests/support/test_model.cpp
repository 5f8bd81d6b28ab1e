/*
 * Builds a small model in memory, with no model file: first its single action, then the bones,
 * then a mesh for each texture name, whose vertices and normal refer to their bone by index.
 */
#include "support/test_model.h"

namespace ovira::test {

data::BmdModel twoBoneModel(const std::vector<std::string>& textures, int boneCount, float halfSide,
                            float boneHeight) {
    data::BmdModel model;
    model.version = 10;
    model.name = "two_bones";
    data::BmdAction action;
    action.keyCount = 1;
    model.actions = {action};
    for (int b = 0; b < boneCount; ++b) {
        data::BmdBone bone;
        bone.name = "bone" + std::to_string(b);
        // Bones past 1 also hang directly from bone 0, at its height, rather than in a chain.
        bone.parent = b == 0 ? -1 : 0;
        // One key: its position, then its rotation (none).
        const float up = b == 1 ? boneHeight : 0.0f;
        bone.keys = {0, 0, up, 0, 0, 0};
        model.bones.push_back(bone);
    }
    for (size_t k = 0; k < textures.size(); ++k) {
        data::BmdMesh mesh;
        mesh.textureName = textures[k];
        // Odd meshes use bone 1, so two or more textures need a boneCount of at least 2.
        const int bone = static_cast<int>(k % 2);
        const float s = halfSide;
        mesh.vertices = {{bone, {-s, -s, 0}}, {bone, {s, -s, 0}}, {bone, {s, s, 0}}, {bone, {-s, s, 0}}};
        mesh.normals = {{bone, {0, 0, 1}, 0}};
        mesh.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        data::BmdTriangle up;
        up.polygon = 4;
        up.vertexIndex = {0, 1, 2, 3};
        up.texCoordIndex = {0, 1, 2, 3};
        // Corners in reverse order face the other way; the texture indices are reversed with them,
        // so each corner keeps its own coordinate.
        data::BmdTriangle down = up;
        down.vertexIndex = {3, 2, 1, 0};
        down.texCoordIndex = {3, 2, 1, 0};
        mesh.triangles = {up, down};
        model.meshes.push_back(mesh);
    }
    return model;
}

}  // namespace ovira::test
