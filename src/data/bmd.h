// The classic model file (BMD, versions 10 and 12): meshes with bone-bound
// vertices, the skeleton and its key-framed actions, read from memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/byte_cursor.h"

namespace ovira::data {

struct BmdVertex {
    int node = 0;
    std::array<float, 3> position{};
};

struct BmdNormal {
    int node = 0;
    std::array<float, 3> normal{};
    int bindVertex = 0;
};

struct BmdTriangle {
    uint32_t polygon = 0;  // corner count as stored (3 or 4)
    std::array<int, 4> vertexIndex{};
    std::array<int, 4> normalIndex{};
    std::array<int, 4> texCoordIndex{};
};

// Vertex, normal and texture-coordinate numbers are as stored (sign-extended)
// and not checked against the list sizes: users must check them.
struct BmdMesh {
    uint32_t texture = 0;
    std::vector<BmdVertex> vertices;
    std::vector<BmdNormal> normals;
    std::vector<std::pair<float, float>> texCoords;
    std::vector<BmdTriangle> triangles;
    std::string textureName;
    uint32_t vertexCrc = 0;
    uint32_t triangleCrc = 0;
};

struct BmdAction {
    uint32_t keyCount = 0;
    bool lockPositions = false;
    std::vector<float> positions;  // 3 per key frame; empty when not locked
    // The key frames of the actions before this one: where this action's
    // frames start in every bone's keys.
    uint64_t firstKey = 0;
};

// A bone's key frames are kept as the file stores them, in one list per
// bone, so that its memory follows the file: a model with thousands of
// actions without key frames costs nothing per bone and action.
struct BmdBone {
    bool dummy = false;
    std::string name;
    int parent = -1;
    // For each action in order: its key count x 3 positions, then as many
    // rotations. Empty for a dummy.
    std::vector<float> keys;

    // 3 floats per key frame of the action (one of the model's); empty for a
    // dummy bone.
    std::span<const float> positions(const BmdAction& action) const;
    std::span<const float> rotations(const BmdAction& action) const;
};

struct BmdModel {
    int version = 0;
    std::string name;
    std::vector<BmdMesh> meshes;
    std::vector<BmdAction> actions;
    std::vector<BmdBone> bones;
    uint64_t parsedBytes = 0;
    uint64_t bufferSize = 0;
    uint32_t animationCrc = 0;
};

// Resets model, then fills it from the file's bytes. On failure the model may
// be partly filled and must not be used.
LoadResult loadBmd(const uint8_t* bytes, size_t length, BmdModel& model);
inline LoadResult loadBmd(const std::vector<uint8_t>& bytes, BmdModel& model) {
    return loadBmd(bytes.data(), bytes.size(), model);
}

}  // namespace ovira::data
