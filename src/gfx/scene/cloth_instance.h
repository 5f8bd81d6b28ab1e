// The setup of one cloth piece (a cape, a robe, a hood) that a model draw
// carries and the cloth simulation starts from: the bone it hangs from, its
// particle grid and size, textures, behaviour flags, collision spheres and
// its optional glow layer. A plain value record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::gfx {

struct ClothSim;

struct ClothSphere {
    // Offset from the bone; the bone-local point is (c, -b, a), the axes of
    // a piece's top edge (offB, -offA, offX).
    float a = 0, b = 0, c = 0;
    float radius = 0;
    int32_t bone = -1;  // negative or out of range: the model itself
};

// The most particles a piece has along either side: a table row asking for
// more is refused before the cloth simulation makes its grid.
inline constexpr int32_t kClothGridMost = 64;

struct ClothInstance {
    int32_t bone = 0;  // negative or out of range: the model itself
    float offX = 0;    // shift of the top edge along its own length
    float offA = 0;    // distance of the top edge below the bone
    float offB = 0;    // distance of the top edge in front of or behind the bone
    int32_t nx = 2;    // particles per row, 2 to kClothGridMost
    int32_t ny = 2;    // rows of particles, 2 to kClothGridMost
    float width = 0;   // world units
    float height = 0;  // from the top edge down
    std::string texture;      // front side
    std::string backTexture;  // back side
    uint32_t flags = 0;       // behaviour bits, each group compared as a whole
    int32_t windPeriod = 1;   // random wind strength of animated pieces
    int32_t windBase = 1;
    std::vector<ClothSphere> spheres;
    float uvScale[2] = {1, 1};
    float uvOffset[2] = {0, 0};
    float lateral[2] = {0, 0};  // side push: base and wind factor
    std::string glowTexture;    // additive glow layer; empty: none
    float glowSpeed = 0;        // radians per second; 0: steady
    float glowMin = 0;
    float glowMax = 1;
    bool linearFilter = false;  // else nearest

    // Every field equal, floats by value (a NaN makes two setups differ),
    // spheres element by element.
    bool sameSetup(const ClothInstance& other) const;

    // One fixed step of dt seconds of a simulation built from this setup,
    // on the skeleton of this frame. The wind sample is the frame's (an
    // animated piece draws its own strength from `random`); the step index
    // moves the gust. False when the simulation is not usable or broke.
    bool update(ClothSim& sim, const M4& model, const std::vector<M4>& bones, float facing, float windSample,
                int32_t step, int32_t random, float dt, double timeMs) const;
    // The glow layer's level: from glowMin at the start of each period up to
    // glowMax half-way; 1 for a steady layer.
    float glowPulse(double timeMs) const;
};

}  // namespace ovira::gfx
