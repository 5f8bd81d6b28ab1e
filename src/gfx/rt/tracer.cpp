/*
 * Follows rays through a scene on the processor and turns the answers into one pixel's sun shadow
 * and ambient occlusion. A ray first meets the terrain pyramid, then the map's objects, then the
 * actors, and each stage hands its closest t on as the reach of the next, so a later hit is a
 * nearer one. Instance stages move the ray into model space and walk a second hierarchy of
 * triangles there. Sample directions come from a fixed sequence shifted by a hash of the pixel, so
 * equal inputs give equal results. The scene is only read.
 */
#include "gfx/rt/tracer.h"

#include <algorithm>
#include <cmath>

#include "gfx/rt/parameters.h"

namespace ovira::rt {

namespace {

// The programs compare in this order and with these constants; any change
// here must be made there too, or the two stop agreeing.
constexpr float kMinDeterminant = 1e-12f;
constexpr float kMinInverse = 1e-12f;
constexpr float kTwoPi = 6.2831853f;
// Compared with a ray's reach in noInicialTerreno, so despite its name it bounds a distance t, not
// a height.
constexpr float kEndlessHeight = 1e9f;

// The float to integer conversion of a texel or cell coordinate, with a NaN
// or anything below `low` answered as `low` (the programs' conversion of a
// NaN gives the lowest integer, which their clamp then raises).
int32_t clampedInt(float value, int32_t low, int32_t high) {
    if (!(value >= static_cast<float>(low))) return low;
    // Answering large values before the cast matters, since converting a float outside the int32_t
    // range is undefined in C++.
    if (value >= static_cast<float>(high)) return high;
    return static_cast<int32_t>(value);
}

// Wraps negatives upward too: -0.25 gives 0.75. A tiny negative x can round to exactly 1, which is
// why texel lookups still clamp afterwards.
float fraction(float x) { return x - std::floor(x); }

// Push and pop check nothing. Callers push the root into the empty stack and must ask fits()
// before adding children.
struct Stack {
    uint32_t entries[kStackSize];
    int size = 0;
    bool fits(int more) const { return size + more <= kStackSize; }
    void push(uint32_t e) { entries[size++] = e; }
    uint32_t pop() { return entries[--size]; }
};

Caixa nodeBox(const No& node) { return Caixa{node.min, node.max}; }

// Depth first over a hierarchy, the left child before the right one; each
// reached leaf goes to `leaf`, which answers true to end the walk. tMax is
// read again at every box, so a closer hit prunes what is left.
template <typename Leaf>
void walk(const std::vector<No>& nodes, V3 o, V3 inv, float tMin, const float& tMax, Leaf&& leaf) {
    if (nodes.empty()) return;
    Stack stack;
    stack.push(0);
    while (stack.size > 0) {
        const uint32_t index = stack.pop();
        if (index >= nodes.size()) continue;
        const No& node = nodes[index];
        if (!caixaRaio(nodeBox(node), o, inv, tMin, tMax)) continue;
        // A positive count marks a leaf whose primitives start at prim; otherwise prim is the
        // index of the left child and the right one follows it directly.
        if (node.count > 0) {
            if (leaf(node)) return;
        } else if (stack.fits(2)) {
            // The stack returns the last entry first, so the right child goes in before the left
            // to have the left visited first.
            stack.push(node.prim + 1);
            stack.push(node.prim);
        }
    }
}

bool hasModel(const Instancia& instance, const std::vector<Modelo>& models) {
    return instance.enabled && instance.model >= 0 && static_cast<size_t>(instance.model) < models.size();
}

}  // namespace

float inverso(float x) {
    // Negative zero is not below 0, so both zeros become +1e-12 and give about 1e12.
    if (std::fabs(x) < kMinInverse) x = x < 0.0f ? -kMinInverse : kMinInverse;
    return 1.0f / x;
}

V3 inverseDirection(V3 d) { return {inverso(d.x), inverso(d.y), inverso(d.z)}; }

bool caixaRaio(const Caixa& box, V3 o, V3 inv, float tMin, float tMax) {
    // Distances along the ray to the two planes of each axis. Which is nearer depends on the
    // direction's sign, so the min and max below sort them: a slab 0..10 seen from -5 with slope 1
    // gives 5 and 15.
    const V3 t1{(box.min.x - o.x) * inv.x, (box.min.y - o.y) * inv.y, (box.min.z - o.z) * inv.z};
    const V3 t2{(box.max.x - o.x) * inv.x, (box.max.y - o.y) * inv.y, (box.max.z - o.z) * inv.z};
    const float enter =
        std::max(std::max(std::max(std::min(t1.x, t2.x), std::min(t1.y, t2.y)), std::min(t1.z, t2.z)), tMin);
    const float leave =
        std::min(std::min(std::min(std::max(t1.x, t2.x), std::max(t1.y, t2.y)), std::max(t1.z, t2.z)), tMax);
    // The ray is inside all three slabs from the last entry to the first exit. Starting from tMin
    // and tMax also rejects boxes behind the origin or beyond the reach.
    return enter <= leave;
}

std::optional<TriangleHit> trianguloRaio(V3 v0, V3 e1, V3 e2, V3 o, V3 d, float tMin, float tMax) {
    const V3 p = gfx::cross(d, e2);
    const float det = gfx::dot(e1, p);
    // Near zero the ray runs parallel to the triangle or the triangle has no area. The absolute
    // value lets both faces be hit; the divisions by the signed det below keep u, v and t right
    // for either side.
    if (std::fabs(det) < kMinDeterminant) return std::nullopt;
    const V3 s = o - v0;
    TriangleHit hit;
    hit.u = gfx::dot(s, p) / det;
    if (hit.u < 0.0f || hit.u > 1.0f) return std::nullopt;
    const V3 q = gfx::cross(s, e1);
    hit.v = gfx::dot(d, q) / det;
    if (hit.v < 0.0f || hit.u + hit.v > 1.0f) return std::nullopt;
    hit.t = gfx::dot(e2, q) / det;
    // Written as a negated test so that a NaN t is refused as well.
    if (!(hit.t > tMin && hit.t < tMax)) return std::nullopt;
    return hit;
}

bool bloqueia(const Triangulo& tri, float u, float v, const MaskStore& masks) {
    if (tri.camada < 0 || tri.camada >= masks.count || !masks.bytes) return true;
    const size_t layerStart = static_cast<size_t>(tri.camada) * kMaskBytes;
    if (masks.bytes->size() < layerStart + kMaskBytes) return true;
    // Weight of v0; u belongs to v0 + e1 and v to v0 + e2, so the texture coordinates must be
    // blended in that same order.
    const float w = 1.0f - u - v;
    const float uvX = w * tri.uv0[0] + u * tri.uv1[0] + v * tri.uv2[0];
    const float uvY = w * tri.uv0[1] + u * tri.uv1[1] + v * tri.uv2[1];
    // Coordinates repeat: 1.25 and 0.25 both give 64 before the clamp.
    const int32_t texelX = clampedInt(fraction(uvX) * 256.0f, 0, kMaskSide - 1);
    const int32_t texelY = clampedInt(fraction(uvY) * 256.0f, 0, kMaskSide - 1);
    return (*masks.bytes)[layerStart + size_t(texelY) * kMaskSide + size_t(texelX)] > 63;
}

uint32_t noInicialTerreno(float zmin, float zmax, V3 o, V3 d, float tMax) {
    float tEnd = tMax;
    // Shortens a rising ray to where it passes one unit above the highest ground: from z 101 with
    // slope 0.5 and zmax 300 that is (301 - 101) / 0.5 = 400. A start already above that gives 0
    // instead of a negative reach.
    if (d.z > 1e-6f) tEnd = std::min(tEnd, std::max(0.0f, (zmax + 1.0f - o.z) / d.z));
    if (d.z < -1e-6f) tEnd = std::min(tEnd, std::max(0.0f, (zmin - 1.0f - o.z) / d.z));
    // An unbounded or NaN reach starts at the single top cell, which covers the whole map.
    if (!(tEnd < kEndlessHeight)) return 8u << 16;
    const V3 e = o + d * tEnd;
    auto cell = [](float coordinate) { return clampedInt(std::floor(coordinate / 100.0f), 0, 255); };
    // Two units of slack on every side cover the half-unit margin that tracarTerreno adds to its
    // boxes, so a ray along a cell border does not lose the neighbour.
    const int32_t c0x = cell(std::min(o.x, e.x) - 2.0f), c0y = cell(std::min(o.y, e.y) - 2.0f);
    const int32_t c1x = cell(std::max(o.x, e.x) + 2.0f), c1y = cell(std::max(o.y, e.y) + 2.0f);
    int level = 8;
    // Takes the first level at which both corners fall in one cell. Columns 5 and 6 are 2 and 3 at
    // level 1 but both 1 at level 2, so level 2 is chosen if the rows agree too.
    for (int k = 0; k < 8; ++k) {
        if ((c0x >> k) == (c1x >> k) && (c0y >> k) == (c1y >> k)) {
            level = k;
            break;
        }
    }
    return (uint32_t(level) << 16) | (uint32_t(c0x >> level) << 8) | uint32_t(c0y >> level);
}

std::optional<float> tracarTerreno(const Terreno& terrain, V3 o, V3 d, float tMin, float tMax, bool anyHit) {
    // Together with the cell counts below, these checks make every later index valid, including
    // the read of the top cell for the starting node.
    if (terrain.heights.size() != size_t{kVertexSide} * kVertexSide ||
        terrain.levelMin.size() != size_t{kTerrainLevels} || terrain.levelMax.size() != size_t{kTerrainLevels}) {
        return std::nullopt;
    }
    for (int k = 0; k < kTerrainLevels; ++k) {
        const size_t cells = size_t(kCellSide >> k) * size_t(kCellSide >> k);
        if (terrain.levelMin[size_t(k)].size() != cells || terrain.levelMax[size_t(k)].size() != cells) {
            return std::nullopt;
        }
    }
    auto height = [&](int x, int y) { return terrain.heights[size_t(y) * kVertexSide + size_t(x)]; };
    const V3 inv = inverseDirection(d);
    std::optional<float> best;
    Stack stack;
    stack.push(noInicialTerreno(terrain.levelMin[8][0], terrain.levelMax[8][0], o, d, tMax));
    while (stack.size > 0) {
        const uint32_t e = stack.pop();
        const int level = int(e >> 16), x = int((e >> 8) & 255u), y = int(e & 255u);
        const size_t cell = size_t(y) * size_t(kCellSide >> level) + size_t(x);
        const float low = terrain.levelMin[size_t(level)][cell], high = terrain.levelMax[size_t(level)][cell];
        // Cells without terrain hold min 1e30 and max -1e30. This is the only place where
        // non-blocking ground is dropped; the coverage array is not read here.
        if (low > high) continue;
        const float side = static_cast<float>(100 << level);
        // The half-unit margin gives flat ground a box with thickness and keeps rounding from
        // losing hits on shared edges.
        const Caixa box{{float(x) * side - 0.5f, float(y) * side - 0.5f, low - 0.5f},
                        {float(x + 1) * side + 0.5f, float(y + 1) * side + 0.5f, high + 0.5f}};
        if (!caixaRaio(box, o, inv, tMin, tMax)) continue;
        if (level > 0) {
            // Each descent removes one entry and adds four. From level 8 to level 0 the stack
            // therefore holds at most 4 + 7 x 3 = 25 entries, within its 32.
            if (!stack.fits(4)) continue;
            // Bit 0 of k picks the column and bit 1 the row. Pushing from 3 down to 0 makes child
            // (2x, 2y) come out first.
            for (int k = 3; k >= 0; --k) {
                const uint32_t cx = uint32_t(2 * x + (k & 1)), cy = uint32_t(2 * y + (k >> 1));
                stack.push((uint32_t(level - 1) << 16) | (cx << 8) | cy);
            }
            continue;
        }
        const V3 c00{100.0f * float(x), 100.0f * float(y), height(x, y)};
        const V3 c10{100.0f * float(x + 1), 100.0f * float(y), height(x + 1, y)};
        const V3 c11{100.0f * float(x + 1), 100.0f * float(y + 1), height(x + 1, y + 1)};
        const V3 c01{100.0f * float(x), 100.0f * float(y + 1), height(x, y + 1)};
        // Both triangles share the diagonal from c00 to c11. Another split would change the
        // surface between the vertices.
        for (const auto& [e1, e2] : {std::pair{c10 - c00, c11 - c00}, std::pair{c11 - c00, c01 - c00}}) {
            const std::optional<TriangleHit> hit = trianguloRaio(c00, e1, e2, o, d, tMin, tMax);
            if (!hit) continue;
            best = hit->t;
            // Later boxes and triangles must now beat this t, so the last hit stored is the
            // nearest.
            tMax = hit->t;
            if (anyHit) return best;
        }
    }
    return best;
}

std::optional<ModelHit> tracarModelo(const Modelo& model, const MaskStore& masks, V3 o, V3 d, float tMin, float tMax,
                                         bool anyHit) {
    std::optional<ModelHit> best;
    // walk holds a reference to this function's own tMax, so shrinking it in the leaf prunes the
    // remaining nodes.
    walk(model.nodes, o, inverseDirection(d), tMin, tMax, [&](const No& node) {
        const size_t end = std::min(size_t{node.prim} + node.count, model.triangles.size());
        for (size_t i = node.prim; i < end; ++i) {
            const Triangulo& tri = model.triangles[i];
            const std::optional<TriangleHit> hit = trianguloRaio(tri.v0, tri.e1, tri.e2, o, d, tMin, tMax);
            // The mask is tested before the hit is accepted; shortening tMax at a transparent
            // texel would hide surfaces behind it.
            if (!hit || !bloqueia(tri, hit->u, hit->v, masks)) continue;
            best = ModelHit{hit->t, static_cast<int32_t>(i)};
            tMax = hit->t;
            if (anyHit) return true;
        }
        return false;
    });
    return best;
}

std::optional<InstanceHit> tracarInstancias(const Bvh& tlas, const std::vector<Instancia>& instances,
                                                const std::vector<Modelo>& models, const MaskStore& masks,
                                                const Raio& ray, float& bestT, bool anyHit) {
    if (instances.empty()) return std::nullopt;
    std::optional<InstanceHit> best;
    // bestT is handed over by reference and serves as both the pruning limit and the result.
    walk(tlas.nodes, ray.origin, inverseDirection(ray.direction), ray.tMin, bestT, [&](const No& node) {
        const size_t end = std::min(size_t{node.prim} + node.count, tlas.order.size());
        for (size_t k = node.prim; k < end; ++k) {
            // Leaves cover ranges of tlas.order, which holds the indices into the instance list.
            const uint32_t i = tlas.order[k];
            if (i >= instances.size() || !hasModel(instances[i], models)) continue;
            const Instancia& instance = instances[i];
            // Direction through the 3 x 3 part only: t keeps its meaning.
            const V3 o = gfx::transformPoint(instance.worldToObject, ray.origin);
            const V3 d = gfx::rotate(instance.worldToObject, ray.direction);
            const std::optional<ModelHit> hit =
                tracarModelo(models[size_t(instance.model)], masks, o, d, ray.tMin, bestT, anyHit);
            if (!hit) continue;
            // No comparison is needed, because the model was searched only for t below the current
            // bestT.
            bestT = hit->t;
            best = InstanceHit{static_cast<int32_t>(i), hit->triangle};
            if (anyHit) return true;
        }
        return false;
    });
    return best;
}

std::optional<Acerto> tracarRaio(const Cena& scene, const Raio& ray, bool anyHit) {
    std::optional<Acerto> result;
    float best = ray.tMax;
    if (const std::optional<float> t =
            tracarTerreno(scene.terreno, ray.origin, ray.direction, ray.tMin, best, anyHit)) {
        result = Acerto{*t, kHitTerrain, -1, -1};
        if (anyHit) return result;
        best = *t;
    }
    const MaskStore masks{&scene.maskBytes, scene.maskCount};
    if (const auto hit = tracarInstancias(scene.tlas, scene.instances, scene.models, masks, ray, best, anyHit)) {
        // Replaces a terrain hit without comparing, since the search accepted only t below best;
        // the actors below rely on the same rule.
        result = Acerto{best, kHitObject, hit->instance, hit->triangle};
        if (anyHit) return result;
    }
    if (const auto hit =
            tracarInstancias(scene.actorTlas, scene.actorInstances, scene.actorModels, masks, ray, best, anyHit)) {
        result = Acerto{best, kHitActor, hit->instance, hit->triangle};
    }
    return result;
}

// Every step can be undone (xor-shifts and odd multipliers modulo 2^32), so different inputs give
// different outputs.
uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// A float holds 24 bits exactly, so the largest result is 16777215 / 16777216. Converting all 32
// bits could round up to 1.
float u01(uint32_t v) { return static_cast<float>(v >> 8) * (1.0f / 16777216.0f); }

std::array<float, 2> pixelRotation(uint32_t x, uint32_t y) {
    const uint32_t h = hash32(x * 1973u + y * 9277u + 26699u);
    return {u01(h), u01(hash32(h))};
}

// Unsigned overflow does the wrap to [0, 1). Point 0 is (0.5, 0.5) and point 1 about (0.255,
// 0.070).
std::array<float, 2> r2(uint32_t i) { return {u01(0x80000000u + 3242174889u * i), u01(0x80000000u + 2447445414u * i)}; }

void base(V3 n, V3& t1, V3& t2) {
    // Taking the sign of n.z keeps s + n.z at least 1 in size, so the division holds even for a
    // normal straight down.
    const float s = n.z >= 0.0f ? 1.0f : -1.0f;
    const float a = -1.0f / (s + n.z);
    const float b = n.x * n.y * a;
    t1 = {1.0f + s * n.x * n.x * a, s * b, -s * n.x};
    t2 = {b, s + n.y * n.y * a, -n.y};
}

V3 directionOnDisc(V3 sun, float radius, std::array<float, 2> ab) {
    V3 t1, t2;
    base(sun, t1, t2);
    // The square root spreads points evenly by area: a quarter of the draws fall within half the
    // radius.
    const float r = std::sqrt(ab[0]) * radius;
    const float phase = kTwoPi * ab[1];
    return gfx::normalized(sun + t1 * r * std::cos(phase) + t2 * r * std::sin(phase));
}

V3 directionOnHemisphere(V3 n, std::array<float, 2> ab) {
    V3 t1, t2;
    base(n, t1, t2);
    // A point of the unit disc is lifted onto the sphere: ab[0] = 0.25 gives radius 0.5 and height
    // 0.866 along n.
    const float r = std::sqrt(ab[0]);
    const float phase = kTwoPi * ab[1];
    return gfx::normalized(t1 * r * std::cos(phase) + t2 * r * std::sin(phase) +
                           n * std::sqrt(std::max(0.0f, 1.0f - ab[0])));
}

Visibility visibilidadePixel(const Cena& scene, const TracedPixel& pixel) {
    Visibility out;
    const auto [rot0, rot1] = pixelRotation(pixel.x, pixel.y);
    // A surface turned away from the sun sends no ray and keeps shadow at 1 here.
    if (pixel.shadows && gfx::dot(pixel.normal, pixel.sun) > 0.0f) {
        V3 d = pixel.sun;
        if (pixel.sunRadius > 0.0f) {
            const std::array<float, 2> seq = r2(pixel.frame);
            d = directionOnDisc(pixel.sun, pixel.sunRadius, {fraction(seq[0] + rot0), fraction(seq[1] + rot1)});
        }
        if (tracarRaio(scene, Raio{pixel.origin, d, 0.0f, kAlcanceSombra}, true)) out.shadow = 0.0f;
    }
    if (pixel.occlusion && pixel.aoRays > 0) {
        const uint32_t rays = static_cast<uint32_t>(pixel.aoRays);
        uint32_t escaped = 0;
        for (uint32_t k = 0; k < rays; ++k) {
            // Frames continue the sequence where the last one ended: with 4 rays, frame 2 takes
            // points 8 to 11.
            const std::array<float, 2> seq = r2(pixel.frame * rays + k);
            // The rotations are swapped against the shadow ray's, so both effects do not shift the
            // sequence alike.
            const V3 d = directionOnHemisphere(pixel.normal, {fraction(seq[0] + rot1), fraction(seq[1] + rot0)});
            if (!tracarRaio(scene, Raio{pixel.origin, d, 0.0f, pixel.aoReach}, true)) ++escaped;
        }
        out.occlusion = static_cast<float>(escaped) / static_cast<float>(rays);
    }
    return out;
}

}  // namespace ovira::rt
