// Cloth as a small particle system in world space: a grid hung from a bone
// (capes, robes, hoods) or a body mesh whose vertices of one bone stay on
// the skeleton. Wind, a travelling gust, the piece's behaviour flags and
// gravity push it; springs and averaged distance corrections hold it
// together; spheres that follow the skeleton keep it off the body; a last
// stretch limit pulls over-long links back or declares it broken. Also what
// drawing a piece needs: its triangles, blend mode, sidedness, glow pulse
// and glints. Pure; everything is sized at set-up, a step allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/math/skeleton.h"
#include "gfx/scene/cloth_instance.h"

namespace ovira::gfx {

struct ClothParticle {
    V3 force;
    V3 velocity;  // world units per second
    V3 position;
    V3 correction;        // summed corrections of the current pass
    bool pinned = false;  // follows its pin: no force, no integration, no correction
    int32_t corrections = 0;
};

// Bits of a constraint's kind.
inline constexpr uint8_t kClothDistance = 1, kClothSpring = 2, kClothStretchLimit = 4;

struct ClothConstraint {
    int32_t a = 0;
    int32_t b = 0;
    float minLength = 0;
    float restLength = 0;
    uint8_t kind = 0;  // 0: inert
};

struct ClothGlint {
    V3 position;
    float size = 0;
    float brightness = 0;
};

struct ClothSim {
    ClothInstance setup;                       // as built from: grid sizes held to their limits; 0 x 0 for a mesh
    std::vector<ClothParticle> particles;      // grid: ny rows of nx, row 0 the hanging edge
    std::vector<ClothConstraint> constraints;  // creation order matters to the stretch limit
    float wind = 0;                            // strength of the last step
    bool ready = false;
    bool meshMode = false;
    std::vector<V3> meshRest;        // mesh: this frame's world positions of the vertices
    std::vector<int32_t> meshBones;  // mesh: each vertex's bone

    void setupGrid(const ClothInstance& piece, const M4& model, const std::vector<M4>& bones);
    void setupMesh(const ClothInstance& piece, const std::vector<V3>& positions,
                   const std::vector<int32_t>& vertexBones, const std::vector<std::array<int32_t, 3>>& triangles);
    // One side of a grid, three world-space vertices a triangle with one
    // flat normal a cell; nothing for a mesh.
    std::vector<ModelVertex> triangles(bool front) const;
    // Sparkling pieces only: one glint a particle, larger and dimmer along
    // the rows.
    std::vector<ClothGlint> glints(double timeMs) const;

    void addConstraint(int32_t a, int32_t b, uint8_t kind);
    // Pins the top row along the anchor's frame.
    void pinTopRow(const M4& anchor);
};

// The model matrix times the bone's, or the model matrix for a bone
// outside the list.
M4 clothAnchor(const M4& model, const std::vector<M4>& bones, int32_t bone);
// The force on one particle: wind scaled by the gust at grid distance d,
// the piece's own pushes, the optional side push along axis, gravity.
V3 clothForce(const ClothParticle& particle, int32_t gustDistance, uint32_t flags, float windStrength, V3 windVector,
              const std::optional<std::array<float, 2>>& lateral, V3 axis, double timeMs);
// 0 opaque, 1 alpha blended, 2 additive.
int32_t clothBlendMode(uint32_t flags);
// Both sides drawn, except for additive sparkling pieces.
bool clothDoubleSided(uint32_t flags);
float sparkleLevel(double timeMs);
// The wind's random walk: one step of at most 0.1, kept to -0.2 .. 1.
float windStep(float value, int32_t random);

}  // namespace ovira::gfx
