// What the world upload leaves on the GPU for the terrain, grass and water
// passes, with the lists those passes rebuild every frame. One record of the
// renderer; every name in it is created through the renderer's GL table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gfx/gl/gl_functions.h"

namespace ovira::gfx {

// One grass quad, kept for the per-frame choice of what is near enough.
struct GrassQuad {
    float x = 0, y = 0;  // the cell's centre, world units
    int32_t quad = 0;    // its four vertices start at 4 x quad
    int32_t kind = 0;    // 0..2: the grass texture
};

struct WorldGpu {
    // Tile texture array: one layer per tile in use, with (64 / width,
    // 64 / height) of each layer's image.
    GLuint tileArray = 0;
    int32_t tileLayers = 0;
    std::vector<float> tileScales;  // two per layer
    std::array<uint8_t, 256> tileRemap{};  // tile number -> layer
    bool tilesHd = false;

    GLuint terrainVertexArray = 0, terrainVertexBuffer = 0, terrainIndexBuffer = 0;
    int32_t terrainIndexCount = 0;
    int32_t terrainCellCount = 0;
    std::vector<int32_t> cellToVertex;  // 65536 entries once a world is set; -1: no quad

    // This frame's visible cells; the buffer lives across worlds.
    GLuint culledIndexBuffer = 0;
    int32_t culledIndexCount = 0;
    bool culledValid = false;
    std::vector<uint32_t> culledIndices;

    GLuint grassVertexArray = 0, grassVertexBuffer = 0;
    GLuint grassIndexBuffer = 0;  // lives across worlds
    std::array<GLuint, 3> grassTextures{};
    std::array<float, 3> grassHeights{};
    std::vector<GrassQuad> grassQuads;
    int32_t grassQuadCount = 0;
    int32_t drawnGrass = 0;
    std::array<std::vector<uint32_t>, 3> grassIndices;

    // The water's clock, its buffers and its two textures (made on the
    // first water draw and kept).
    double waterStepTime = -1.0;
    int32_t waterStepCounter = 0;
    GLuint waterVertexArray = 0, waterVertexBuffer = 0, waterIndexBuffer = 0;
    std::array<GLuint, 2> waterTextures{};
    bool waterReady = false;
    std::vector<float> waterVertices;
    std::vector<uint32_t> waterIndices;
};

// One float attribute of an interleaved vertex.
struct FloatAttribute {
    GLuint location;
    GLint floats;
    size_t offset;  // bytes into the vertex
};

// The three attributes of the 32-byte model vertex: position, normal and
// texture coordinates at locations 0, 1 and 2.
inline constexpr std::array<FloatAttribute, 3> kModelVertexAttributes{{{0, 3, 0}, {1, 3, 12}, {2, 2, 24}}};
// Points the three at the bound array buffer.
void setModelVertexAttributes(GlFunctions& gl);

// A new vertex array over a new buffer holding `bytes` bytes of `data`
// (null: none yet) with the given usage and attributes of a `stride`-byte
// vertex. The vertex array stays bound for an element buffer to follow.
void makeFloatVertexArray(GlFunctions& gl, GLuint& vertexArray, GLuint& buffer, const void* data, size_t bytes,
                          GLenum usage, GLsizei stride, std::initializer_list<FloatAttribute> attributes);

}  // namespace ovira::gfx
