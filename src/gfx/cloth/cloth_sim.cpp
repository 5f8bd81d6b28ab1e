/*
 * Simulates hanging cloth with particles and links, and turns the result into triangles, glints
 * and glow values for drawing. setupGrid or setupMesh must run first: they place the particles,
 * record the links' rest lengths and set ready. ClothInstance::update then advances one step
 * through forces, springs, pins, integration, sphere push-out, distance corrections and stretch
 * limit, in that order, since later passes work on the positions left by earlier ones. The two
 * correction passes share the sums kept in the particles, and applyCorrections empties them in
 * between. triangles and glints read the resulting positions and change nothing.
 */
#include "gfx/cloth/cloth_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ovira::gfx {

namespace {

// The two-bit groups are compared as whole fields, not bit by bit: with both bits of a group set,
// none of its named values matches and the default behaviour applies.
constexpr uint32_t kShapeBits = 0x3, kCurved = 1, kFlat = 2;
constexpr uint32_t kNarrowBits = 0xC, kNarrow = 4;
constexpr uint32_t kWindBits = 0x300, kStiff = 0x100, kAnimated = 0x200;
constexpr uint32_t kWeightBits = 0xC00, kHeavy = 0x400;
constexpr uint32_t kBlendBits = 0x3000, kAlphaBlended = 0x1000, kAdditive = 0x2000;
constexpr uint32_t kPushBits = 0xFC000, kFlutter = 0x4000, kPushBack = 0x8000, kPushForward = 0x10000;
constexpr uint32_t kSpringsByLength = 0x20000000;
constexpr uint32_t kSparkling = 0x40000000;
// Distances below this count as this much, so coincident particles have a
// direction to move along.
constexpr float kShortest = 0.001f;
constexpr float kSphereShortest = 0.01f;

bool stiff(uint32_t flags) { return (flags & kWindBits) == kStiff; }

// The bend of a curved top edge at column fraction f: 10 at the ends, 0 in
// the middle.
float curve(float f) {
    const float d = 2.0f * std::fabs(f - 0.5f);
    return 10.0f * d * d;
}

// Moves a free particle by the average of its corrections, so one touched by several links or
// spheres is not pushed several times over. The sums are cleared for pinned particles too, or they
// would leak into the next pass.
void applyCorrections(std::vector<ClothParticle>& particles) {
    for (ClothParticle& p : particles) {
        if (!p.pinned && p.corrections > 0) p.position += p.correction * (1.0f / static_cast<float>(p.corrections));
        p.correction = {};
        p.corrections = 0;
    }
}

}  // namespace

M4 clothAnchor(const M4& model, const std::vector<M4>& bones, int32_t bone) {
    if (bone >= 0 && static_cast<size_t>(bone) < bones.size()) return multiply(model, bones[size_t(bone)]);
    return model;
}

// The rest length is measured from the present positions, so both particles must already be in
// place. A link of 10 units gets a minimum of 8.
void ClothSim::addConstraint(int32_t a, int32_t b, uint8_t kind) {
    ClothConstraint c;
    c.a = a;
    c.b = b;
    c.kind = kind;
    c.restLength = length(particles[size_t(a)].position - particles[size_t(b)].position);
    c.minLength = 0.8f * c.restLength;
    constraints.push_back(c);
}

// Divides by nx - 1, so it needs at least two columns. A narrow piece 100 wide with 5 columns puts
// its pins at -30, -15, 0, 15 and 30, each shifted by offX.
void ClothSim::pinTopRow(const M4& anchor) {
    const int32_t nx = setup.nx;
    const float w = (setup.flags & kNarrowBits) == kNarrow ? 0.6f * setup.width : setup.width;
    for (int32_t i = 0; i < nx && static_cast<size_t>(i) < particles.size(); ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(nx - 1);
        const float k = (setup.flags & kShapeBits) == kCurved ? curve(f) : 0.0f;
        ClothParticle& p = particles[size_t(i)];
        p.position =
            transformPoint(anchor, {setup.offB, -(setup.offA - k),
                                    static_cast<float>(i) * w / static_cast<float>(nx - 1) - w / 2.0f + setup.offX});
        p.pinned = true;
    }
}

// Clears the whole simulation before copying piece, so piece must not be this object's own setup.
void ClothSim::setupGrid(const ClothInstance& piece, const M4& model, const std::vector<M4>& bones) {
    *this = ClothSim{};
    setup = piece;
    // At least two rows and columns keep the divisions by nx - 1 and ny - 1 below from dividing by
    // zero.
    setup.nx = std::clamp(setup.nx, 2, kClothGridMost);
    setup.ny = std::clamp(setup.ny, 2, kClothGridMost);
    const int32_t nx = setup.nx, ny = setup.ny;
    particles.assign(size_t(nx) * size_t(ny), ClothParticle{});

    V3 origin;
    if (setup.bone >= 0 && static_cast<size_t>(setup.bone) < bones.size()) {
        // Just the bone's position is taken; the grid is laid out along the model's axes, and
        // update later pins the top row with the bone's full matrix.
        origin = transformPoint(bones[size_t(setup.bone)], {0, 0, 0});
    }
    const M4 frame = multiply(model, translation(origin));
    const uint32_t shape = setup.flags & kShapeBits;
    for (int32_t r = 0; r < ny; ++r) {
        const float down = static_cast<float>(r) / static_cast<float>(ny - 1);
        // A narrow piece widens downwards: with width 100 and 5 rows the rows are 60, 70, 80, 90
        // and 100 wide.
        const float w = (setup.flags & kNarrowBits) == kNarrow ? setup.width * (0.6f + 0.4f * down) : setup.width;
        for (int32_t c = 0; c < nx; ++c) {
            const float across = static_cast<float>(c) / static_cast<float>(nx - 1);
            const float x = static_cast<float>(c) * w / static_cast<float>(nx - 1) - w / 2.0f;
            const float y = shape == kCurved ? 20.0f - curve(across) : (shape == kFlat ? 0.0f : 20.0f);
            const float z = -static_cast<float>(r) * setup.height / static_cast<float>(ny - 1);
            particles[size_t(r) * size_t(nx) + size_t(c)].position = transformPoint(frame, {x, y, z});
        }
    }

    // Verticals hold with springs (and a stretch limit unless stiff),
    // horizontals with distance and springs, the diagonals with distance
    // only (inert when stiff).
    const uint8_t vertical = stiff(setup.flags) ? kClothSpring : kClothSpring | kClothStretchLimit;
    const uint8_t diagonal = stiff(setup.flags) ? 0 : kClothDistance;
    constexpr uint8_t horizontal = kClothDistance | kClothSpring;
    for (int32_t r = 0; r < ny; ++r) {
        for (int32_t c = 0; c < nx; ++c) {
            const int32_t p = r * nx + c;
            if (r < ny - 1) addConstraint(p, p + nx, vertical);
            if (c == nx - 1) continue;
            addConstraint(p, p + 1, horizontal);
            if (r < ny - 1) addConstraint(p, p + nx + 1, diagonal);
            // The rising diagonals begin at row 2, so none ties row 1 to the pinned row. With 3
            // columns, particle 6 links to particle 4.
            if (r >= 2) addConstraint(p, p - nx + 1, diagonal);
        }
    }
    // Must follow the links: moving the top row first would change the rest lengths measured from
    // it.
    pinTopRow(frame);
    ready = true;
}

// Builds links from the triangle edges, plus links across shared edges that resist folding. Since
// the object is reset first, the arguments must not refer to its own vectors.
void ClothSim::setupMesh(const ClothInstance& piece, const std::vector<V3>& positions,
                         const std::vector<int32_t>& vertexBones, const std::vector<std::array<int32_t, 3>>& tris) {
    *this = ClothSim{};
    setup = piece;
    // Zero sizes make triangles and glints return nothing and keep the row-0 test of the stretch
    // limit from skipping mesh links. Code that divides by nx must check meshMode first.
    setup.nx = 0;
    setup.ny = 0;
    meshMode = true;
    meshRest = positions;
    meshBones = vertexBones;
    // Vertices without a matching bone entry get no particle, and triangles that use them are
    // skipped.
    const int32_t n = static_cast<int32_t>(std::min(positions.size(), vertexBones.size()));
    particles.assign(size_t(n), ClothParticle{});
    for (int32_t i = 0; i < n; ++i) {
        particles[size_t(i)].position = positions[size_t(i)];
        particles[size_t(i)].pinned = vertexBones[size_t(i)] == piece.bone;
    }
    auto valid = [n](const std::array<int32_t, 3>& t) {
        return std::all_of(t.begin(), t.end(), [n](int32_t v) { return v >= 0 && v < n; });
    };
    auto append = [this](int32_t a, int32_t b, float rest, uint8_t kind) {
        // Mesh links may shrink to half their rest length before the stretch limit pushes back,
        // against 0.8 for a grid.
        constraints.push_back(ClothConstraint{a, b, 0.5f * rest, rest, kind});
    };
    for (const std::array<int32_t, 3>& t : tris) {
        if (!valid(t)) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t e = t[size_t(k)], g = t[size_t((k + 1) % 3)], o = t[size_t((k + 2) % 3)];
            const V3 pe = particles[size_t(e)].position, pg = particles[size_t(g)].position;
            const float edge = length(pg - pe);
            // Edges across the body hold like a grid's rows, the others like its columns.
            const uint8_t kind =
                std::fabs(pe.x - pg.x) > 10.0f ? kClothDistance | kClothSpring : kClothSpring | kClothStretchLimit;
            append(e, g, edge, kind);
            // Across the edge: the far corner of the neighbouring triangle.
            for (const std::array<int32_t, 3>& u : tris) {
                int32_t q = -1;
                for (int j = 0; j < 3; ++j) {
                    // The neighbour is recognised by running the shared edge the other way, so the
                    // triangles need a consistent winding. For triangle 0,1,2 and its edge 0-1,
                    // the neighbour 1,0,3 yields corner 3.
                    if (u[size_t(j)] == g && u[size_t((j + 1) % 3)] == e) q = u[size_t((j + 2) % 3)];
                }
                if (q < 0 || q == o || q >= n) continue;  // not across this edge, or not usable
                const float across = length(particles[size_t(o)].position - particles[size_t(q)].position);
                const bool known = std::any_of(constraints.begin(), constraints.end(),
                                               [o, q](const ClothConstraint& c) { return c.a == o && c.b == q; });
                // Far corners too distant for the edge get no link: across an edge of 10, corners
                // 11 apart are joined and corners 13 apart are not.
                if (across < 1.2f * edge && !known) append(o, q, across, kind);
                break;
            }
        }
    }
    ready = true;
}

// The factor e scales the wind and the pushes, so a particle at distance 5 is left with drag,
// gravity, the constant side push and the constant part of the flutter.
V3 clothForce(const ClothParticle& particle, int32_t d, uint32_t flags, float a, V3 windVector,
              const std::optional<std::array<float, 2>>& lateral, V3 axis, double timeMs) {
    if (particle.pinned) return {};
    // The gust's strength by distance from its particle; 5 is its calm ring.
    static constexpr float kGust[6] = {6, 6, 5, 4, 3, 0};
    // Distances beyond the table get the full 6, as at the gust itself.
    const float e = d >= 0 && d < 6 ? kGust[d] : 6.0f;
    V3 f = windVector * e - particle.velocity * 0.01f;
    switch (flags & kWindBits) {
        case kStiff: f.z += (a + 0.1f) * e; break;
        case kAnimated: f.z += e * a; break;
        default: break;
    }
    switch (flags & kPushBits) {
        case kFlutter: {
            f.x -= 0.5f * e * a;
            // One swing takes 2 * pi / 0.003, about 2094 ms.
            const auto flutter = static_cast<float>(std::sin(0.003 * timeMs));
            f.z += flutter * (a + 0.1f) * e * 0.5f * 5.0f - 1.225f;
            break;
        }
        case kPushBack: f.x -= 0.8f * e * a; break;
        case kPushForward: f.x += 0.8f * e * a; break;
        default: break;
    }
    // The first number pushes constantly, the second with gust and wind; negative wind adds
    // nothing, so it cannot turn the side push round.
    if (lateral) f += axis * ((*lateral)[0] + std::max(a, 0.0f) * e * (*lateral)[1]);
    // Gives a downward pull of 2.45, or 4.41 for a heavy piece.
    f.z -= ((flags & kWeightBits) == kHeavy ? 180.0f : 100.0f) * 0.0245f;
    return f;
}

// Works from sim.setup, not from the instance it is called on. False means that there was nothing
// to simulate or that a link tore past 20 times its rest length; in the second case the particles
// have already moved and the remaining links are left unlimited.
bool ClothInstance::update(ClothSim& sim, const M4& model, const std::vector<M4>& bones, float facing, float windSample,
                           int32_t step, int32_t random, float dt, double timeMs) const {
    if (!sim.ready || sim.particles.empty()) return false;
    const ClothInstance& s = sim.setup;
    std::vector<ClothParticle>& particles = sim.particles;

    // An animated piece makes its own wind: period 50, base 20 and random 130 give (30 + 20) *
    // 0.01 = 0.5. Raising the period to at least 1 avoids a remainder by zero.
    const float a = (s.flags & kWindBits) == kAnimated
                        ? static_cast<float>(random % std::max(s.windPeriod, 1) + s.windBase) * 0.01f
                        : windSample;
    sim.wind = a;
    // Degrees to radians after a half turn: at facing 0, positive wind blows along +y.
    const float theta = (facing + 180.0f) * 0.017453292f;
    const V3 windVector{a * std::sin(theta), -a * std::cos(theta), 0.0f};
    std::optional<std::array<float, 2>> lateral;
    V3 axis;
    if (s.lateral[0] != 0.0f || s.lateral[1] != 0.0f) {
        lateral = std::array<float, 2>{s.lateral[0], s.lateral[1]};
        axis = rotate(anglesToMatrix({0, 0, facing}), {1, 0, 0});
    }

    // The gust travels over the particles as the wind steps go by.
    const int64_t count = static_cast<int64_t>(particles.size());
    // The gust stays put for 10 steps, then jumps 101 particles, wrapping at the count. With 50
    // particles, step 25 puts it at 202 % 50 = 2. The 64-bit product cannot overflow.
    const int64_t gust = ((int64_t{step} / 10) * 101) % count;
    const int64_t nx = s.nx;
    for (int64_t i = 0; i < count; ++i) {
        // In a grid this is rows plus columns apart: with 10 columns, gust 23 and particle 45 are
        // 2 + 2 = 4 apart. A mesh has no rows, so its particles share one distance.
        const int64_t d =
            sim.meshMode ? std::llabs(gust % 10) : std::llabs(i / nx - gust / nx) + std::llabs(i % nx - gust % nx);
        ClothParticle& p = particles[size_t(i)];
        p.force = clothForce(p, static_cast<int32_t>(std::min<int64_t>(d, 1 << 20)), s.flags, a, windVector, lateral,
                             axis, timeMs);
    }

    for (const ClothConstraint& c : sim.constraints) {
        if (!(c.kind & kClothSpring)) continue;
        ClothParticle& pa = particles[size_t(c.a)];
        ClothParticle& pb = particles[size_t(c.b)];
        const V3 delta = pa.position - pb.position;
        const float l = std::max(length(delta), kShortest);
        // Springs pull but do not push: a link at or below its rest length is left alone. At rest
        // 10 and length 12 the pull is 2 units long.
        if (!(l > c.restLength + 0.01f)) continue;
        V3 pull = delta * ((l - c.restLength) / l);
        // The factor is 1/32, so a link with rest length 32 keeps its pull and longer ones pull
        // harder.
        if (s.flags & kSpringsByLength) pull *= c.restLength * 0.03125f;
        if (stiff(s.flags)) pull *= 3.0f;
        pa.force -= pull;
        pb.force += pull;
    }

    // Pins move to the current pose after the springs were measured but before the correction
    // passes, which therefore hold the cloth to the new pose. For a mesh, meshRest must hold this
    // frame's positions by now.
    if (sim.meshMode) {
        const size_t pins = std::min({particles.size(), sim.meshRest.size(), sim.meshBones.size()});
        for (size_t i = 0; i < pins; ++i) {
            if (sim.meshBones[i] != s.bone) continue;
            particles[i].position = sim.meshRest[i];
            particles[i].pinned = true;
        }
    } else {
        sim.pinTopRow(clothAnchor(model, bones, s.bone));
    }

    for (ClothParticle& p : particles) {
        if (p.pinned) continue;
        // Velocity is updated before position, so the move uses the new speed. With dt 0.01, a
        // force of -2.45 changes the velocity by -9.8 and that moves the particle by -0.098.
        p.velocity += p.force * (400.0f * dt);
        p.position += p.velocity * dt;
    }

    for (const ClothSphere& sphere : s.spheres) {
        const V3 centre = transformPoint(clothAnchor(model, bones, sphere.bone), {sphere.c, -sphere.b, sphere.a});
        for (ClothParticle& p : particles) {
            V3 delta = p.position - centre;
            float m = length(delta);
            // A particle at the centre has no direction to leave by, so it is given a small one
            // along x.
            if (m < kSphereShortest) {
                m = kSphereShortest;
                delta = {kSphereShortest, 0, 0};
            }
            if (sphere.radius > m) {
                // Enough to reach the surface: at radius 10 and distance 8 the correction is 2
                // units outwards.
                p.correction += delta * ((sphere.radius - m) / m);
                ++p.corrections;
            }
        }
    }
    // Applied before the distance pass, so that the links are measured from positions already
    // pushed out of the spheres.
    applyCorrections(particles);

    // Both ends take half of the error, whether the link is too long or too short: rest 10 and
    // length 14 move them 2 each. Positions stay fixed during the pass, so link order has no part
    // in it. A pinned end ignores its half, leaving the link partly uncorrected.
    for (const ClothConstraint& c : sim.constraints) {
        if (!(c.kind & kClothDistance)) continue;
        ClothParticle& pa = particles[size_t(c.a)];
        ClothParticle& pb = particles[size_t(c.b)];
        const V3 delta = pa.position - pb.position;
        const float l = std::max(length(delta), kShortest);
        const float g = (l - c.restLength) * 0.5f / l;
        pa.correction -= delta * g;
        pb.correction += delta * g;
        ++pa.corrections;
        ++pb.corrections;
    }
    applyCorrections(particles);

    // Unlike the averaged passes, this one moves particles at once, and just the b end. Grid links
    // were created row by row from the top, so a row is settled before the next one is measured
    // against it; reordering the links would break that.
    for (const ClothConstraint& c : sim.constraints) {
        if (!(c.kind & kClothStretchLimit) || c.b < s.nx) continue;
        ClothParticle& pb = particles[size_t(c.b)];
        if (pb.pinned) continue;
        const V3 delta = pb.position - particles[size_t(c.a)].position;
        const float l = std::max(length(delta), kShortest);
        if (l > 20.0f * c.restLength) return false;
        if (l > c.restLength) {
            // At rest 10 and length 15, the b end comes back by 5. In the branch below the factor
            // is negative, so a link that is too short is pushed out to its minimum length.
            pb.position -= delta * ((l - c.restLength) / l);
        } else if (l < c.minLength) {
            pb.position -= delta * ((l - c.minLength) / l);
        }
    }
    return true;
}

// Splits a grid cell into two triangles. The back side lists the corners in the opposite winding,
// which also turns the normal round, as it comes from the first three corners and serves both
// triangles.
std::vector<ModelVertex> ClothSim::triangles(bool front) const {
    std::vector<ModelVertex> out;
    const int32_t nx = setup.nx, ny = setup.ny;
    if (nx < 2 || ny < 2 || particles.size() != size_t(nx) * size_t(ny)) return out;
    out.reserve(size_t(nx - 1) * size_t(ny - 1) * 6);
    auto vertex = [&](int32_t row, int32_t column, V3 normal) {
        const V3 p = particles[size_t(row) * size_t(nx) + size_t(column)].position;
        ModelVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.nx = normal.x;
        v.ny = normal.y;
        v.nz = normal.z;
        // The scales are divisors and must not be zero; readClothPiece refuses such rows.
        v.u = (static_cast<float>(column) / static_cast<float>(nx - 1)) / setup.uvScale[0] - setup.uvOffset[0];
        v.v = std::min((static_cast<float>(row) / static_cast<float>(ny - 1)) / setup.uvScale[1] - setup.uvOffset[1],
                       0.99f);
        return v;
    };
    using Corner = std::array<int32_t, 2>;  // row, column
    for (int32_t r = 1; r < ny; ++r) {
        for (int32_t c = 0; c + 1 < nx; ++c) {
            const Corner t0{r - 1, c}, t1{r - 1, c + 1}, b0{r, c}, b1{r, c + 1};
            const std::array<Corner, 6> corners =
                front ? std::array<Corner, 6>{t0, t1, b1, t0, b1, b0} : std::array<Corner, 6>{t0, b0, b1, t0, b1, t1};
            auto at = [&](const Corner& k) { return particles[size_t(k[0]) * size_t(nx) + size_t(k[1])].position; };
            const V3 normal = normalized(cross(at(corners[1]) - at(corners[0]), at(corners[2]) - at(corners[0])));
            for (const Corner& k : corners) out.push_back(vertex(k[0], k[1], normal));
        }
    }
    return out;
}

std::vector<ClothGlint> ClothSim::glints(double timeMs) const {
    std::vector<ClothGlint> out;
    if (!(setup.flags & kSparkling)) return out;
    const float s = sparkleLevel(timeMs);
    const int32_t nx = setup.nx, ny = setup.ny;
    for (int32_t g = 0; g < nx; ++g) {
        for (int32_t k = 0; k < ny; ++k) {
            const size_t index = size_t(g) * size_t(ny) + size_t(k);
            if (index >= particles.size()) return out;
            // With 5 columns, size runs from 0.4 to 1.2 while brightness falls from s to 0.2 * s.
            out.push_back(ClothGlint{particles[index].position, 0.4f + 0.2f * static_cast<float>(g),
                                     static_cast<float>(nx - g) * s * 0.2f});
        }
    }
    return out;
}

// Swings between glowMin and glowMax on a cosine, starting at glowMin. A speed of 2 gives a period
// of 3141 ms, with the peak near 1570. Taking the remainder in whole milliseconds first keeps the
// float phase precise at large times. Without a positive speed the result is a steady 1.
float ClothInstance::glowPulse(double timeMs) const {
    if (glowSpeed <= 0.0f) return 1.0f;
    const double period = std::trunc(6283.1855 / static_cast<double>(glowSpeed));
    float b = 0.5f;
    // Outside these bounds the remainder would divide by zero or the integer conversion could
    // overflow; the pulse then rests halfway.
    if (period >= 1.0 && period < 9.0e15) {
        const auto p = static_cast<int64_t>(period);
        const double ms = std::clamp(std::trunc(timeMs), -9.0e15, 9.0e15);
        const float phase = static_cast<float>(static_cast<double>(static_cast<int64_t>(ms) % p) * 0.001) * glowSpeed;
        b = (1.0f - std::cos(phase)) / 2.0f;
    }
    return glowMin + (glowMax - glowMin) * b;
}

int32_t clothBlendMode(uint32_t flags) {
    switch (flags & kBlendBits) {
        case kAlphaBlended: return 1;
        case kAdditive: return 2;
        default: return 0;
    }
}

bool clothDoubleSided(uint32_t flags) { return !((flags & kBlendBits) == kAdditive && (flags & kSparkling)); }

float sparkleLevel(double timeMs) { return 0.4f + 0.1f * static_cast<float>(std::sin(0.001 * timeMs)); }

// Needs a non-negative random to keep the step within a tenth: 250 gives 50 - 100 = -50, a step of
// -0.05.
float windStep(float value, int32_t random) {
    return std::clamp(value + static_cast<float>(random % 200 - 100) * 0.001f, -0.2f, 1.0f);
}

}  // namespace ovira::gfx
