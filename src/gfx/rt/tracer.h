// The trace on the processor: the same rays against the same scene as the
// compute programs, with their constants, hashes, sample sequences and
// tests written out in the same order of operations, so that one pixel's
// shadow and occlusion can be set beside the graphics card's. It also
// answers closest-hit queries with what was hit. For diagnostics on the
// main thread: nothing is allocated per ray, traversal stacks are fixed at
// 32 entries and children that do not fit are skipped, never grown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/rt/bvh.h"
#include "gfx/rt/scene.h"
#include "gfx/rt/terrain.h"

namespace ovira::rt {

// Entries of every traversal stack (the programs' PILHA_TAM).
inline constexpr int kStackSize = 32;

// A hit counts only strictly between tMin and tMax. The direction need not
// be of unit length; t is measured along it.
struct Raio {
    V3 origin;
    V3 direction;
    float tMin = 0;
    float tMax = 0;
};

inline constexpr int32_t kHitNothing = 0, kHitTerrain = 1, kHitObject = 2, kHitActor = 3;

struct Acerto {
    float t = 0;
    int32_t kind = kHitNothing;
    int32_t instance = -1;  // in the map's or the actors' instance list; -1 for terrain
    int32_t triangle = -1;  // in the model's stored (leaf) order; -1 for terrain
};

struct TriangleHit {
    float t = 0;
    float u = 0;
    float v = 0;
};

struct ModelHit {
    float t = 0;
    int32_t triangle = -1;
};

struct InstanceHit {
    int32_t instance = -1;
    int32_t triangle = -1;
};

// The alpha masks a model's triangles are cut with.
struct MaskStore {
    const std::vector<uint8_t>* bytes = nullptr;
    int32_t count = 0;
};

// 1 / x, with x moved out to +-1e-12 first, so an axis-parallel ray gets a
// huge but finite slope and the slab test stays ordered.
float inverso(float x);
V3 inverseDirection(V3 d);
// Slab test; an interval that only touches counts.
bool caixaRaio(const Caixa& box, V3 origin, V3 inverse, float tMin, float tMax);
// Moller-Trumbore against (v0, v0 + e1, v0 + e2).
std::optional<TriangleHit> trianguloRaio(V3 v0, V3 e1, V3 e2, V3 origin, V3 direction, float tMin, float tMax);
// Whether a hit at barycentric (u, v) stops the ray: opaque triangles and
// layers the store does not hold always do; a mask texel of 63 or less
// lets the ray through.
bool bloqueia(const Triangulo& triangle, float u, float v, const MaskStore& masks);

// The smallest pyramid cell holding the ray's stretch inside the terrain's
// height range, packed as level << 16 | x << 8 | y.
uint32_t noInicialTerreno(float zmin, float zmax, V3 origin, V3 direction, float tMax);
// Nearest terrain t, or any one with anyHit. Nothing without a full grid
// and nine levels.
std::optional<float> tracarTerreno(const Terreno& terrain, V3 origin, V3 direction, float tMin, float tMax,
                                   bool anyHit);
// Origin and direction in the model's own space.
std::optional<ModelHit> tracarModelo(const Modelo& model, const MaskStore& masks, V3 origin, V3 direction,
                                         float tMin, float tMax, bool anyHit);
// One instance set; bestT is the reach on the way in and the hit's t on
// the way out.
std::optional<InstanceHit> tracarInstancias(const Bvh& tlas, const std::vector<Instancia>& instances,
                                                const std::vector<Modelo>& models, const MaskStore& masks,
                                                const Raio& ray, float& bestT, bool anyHit);
// Terrain, then the map's objects, then the actors; the nearest hit, or
// the first found with anyHit.
std::optional<Acerto> tracarRaio(const Cena& scene, const Raio& ray, bool anyHit);

// ---- the per-pixel sampling
uint32_t hash32(uint32_t v);
// The top 24 bits as a number in [0, 1).
float u01(uint32_t v);
// The pixel's two rotations of the sample sequence.
std::array<float, 2> pixelRotation(uint32_t x, uint32_t y);
// Point i of the R2 low-discrepancy sequence.
std::array<float, 2> r2(uint32_t i);
// Two unit vectors that make a right-handed frame with the unit vector n.
void base(V3 n, V3& t1, V3& t2);
// The sun direction moved to a point of its disc picked by ab (both in 0..1).
V3 directionOnDisc(V3 sun, float radius, std::array<float, 2> ab);
// A cosine-weighted direction of the hemisphere over the unit normal n.
V3 directionOnHemisphere(V3 n, std::array<float, 2> ab);

struct TracedPixel {
    V3 origin;  // the surface point already moved off along its normal
    V3 normal;
    V3 sun;
    float sunRadius = 0;  // tangent of the disc's angular radius; 0 a point
    float aoReach = 0;
    int32_t aoRays = 0;
    bool shadows = false;
    bool occlusion = false;
    uint32_t x = 0, y = 0;  // in the trace image
    uint32_t frame = 0;
};

struct Visibility {
    float shadow = 1;     // 1 lit, 0 shadowed
    float occlusion = 1;  // fraction of occlusion rays that escaped
};

Visibility visibilidadePixel(const Cena& scene, const TracedPixel& pixel);

}  // namespace ovira::rt
