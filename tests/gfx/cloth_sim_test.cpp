// The cloth simulation: the constraint lists of its grids and meshes, the
// wind, gust and flag forces, a link pulled too far, a motionless robe over
// many steps, the collision spheres, and what drawing takes of it.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/cloth/cloth_sim.h"
#include "gfx/world/cloth_pieces.h"

namespace {

using namespace ovira;
using gfx::ClothInstance;
using gfx::ClothSim;
using gfx::M4;
using gfx::V3;

ClothInstance grid(int32_t nx, int32_t ny, uint32_t flags = 0, float width = 60, float height = 100) {
    return gfx::makeClothPiece(-1, 0, 0, 0, nx, ny, width, height, "frente.jpg", "costas.jpg", flags);
}

struct Link {
    int32_t a, b;
    int32_t kind;
    bool operator==(const Link&) const = default;
};

std::vector<Link> links(const ClothSim& sim) {
    std::vector<Link> out;
    for (const gfx::ClothConstraint& c : sim.constraints) out.push_back({c.a, c.b, c.kind});
    return out;
}

bool finite(V3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(ClothSim, GridConstraintLists) {
    struct Case {
        int32_t nx, ny;
        uint32_t flags;
        std::vector<Link> links;
    };
    const Case cases[] = {
        {2, 2, 0, {{0, 2, 6}, {0, 1, 3}, {0, 3, 1}, {1, 3, 6}, {2, 3, 3}}},
        {2, 2, 0x100, {{0, 2, 2}, {0, 1, 3}, {0, 3, 0}, {1, 3, 2}, {2, 3, 3}}},
        // The rising diagonal only from row 2 on: here in the last row.
        {2,
         3,
         0,
         {{0, 2, 6},
          {0, 1, 3},
          {0, 3, 1},
          {1, 3, 6},
          {2, 4, 6},
          {2, 3, 3},
          {2, 5, 1},
          {3, 5, 6},
          {4, 5, 3},
          {4, 3, 1}}},
        // One column asked for: two made.
        {1, 2, 0, {{0, 2, 6}, {0, 1, 3}, {0, 3, 1}, {1, 3, 6}, {2, 3, 3}}},
    };
    for (const Case& c : cases) {
        ClothSim sim;
        sim.setupGrid(grid(c.nx, c.ny, c.flags), M4{}, {});
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << " flags " << c.flags);
        EXPECT_TRUE(sim.ready);
        EXPECT_EQ(links(sim), c.links);
        EXPECT_EQ(sim.setup.nx, std::max(c.nx, 2));
        // Rest lengths are the distances of the grid as laid out (the top row
        // moves onto its pins afterwards); the shortest kept is 0.8 of it.
        for (const gfx::ClothConstraint& k : sim.constraints) {
            EXPECT_FLOAT_EQ(k.minLength, 0.8f * k.restLength);
            if (k.a < sim.setup.nx || k.b < sim.setup.nx) continue;
            EXPECT_FLOAT_EQ(k.restLength,
                            gfx::length(sim.particles[size_t(k.a)].position - sim.particles[size_t(k.b)].position));
        }
    }
    // Grids larger than the cap are held to it.
    ClothSim big;
    big.setupGrid(grid(500, 3), M4{}, {});
    EXPECT_EQ(big.setup.nx, gfx::kClothGridMost);
    EXPECT_EQ(big.particles.size(), size_t(gfx::kClothGridMost) * 3);
}

TEST(ClothSim, GridShapeAndPins) {
    // Flat, 3 x 3, 60 wide, 100 long, hung 10 below bone 1 at (5, 6, 7).
    ClothInstance piece = gfx::makeClothPiece(1, 0, 10, 0, 3, 3, 60, 100, "a", "b", 2);
    std::vector<M4> bones(2);
    bones[1] = gfx::translation({5, 6, 7});
    const M4 model = gfx::translation({1000, 2000, 0});
    ClothSim sim;
    sim.setupGrid(piece, model, bones);
    // Pinned top row along the bone's z axis, 10 below it (-y).
    for (int i = 0; i < 3; ++i) {
        const gfx::ClothParticle& p = sim.particles[size_t(i)];
        EXPECT_TRUE(p.pinned);
        EXPECT_NEAR(p.position.x, 1005, 1e-3f);
        EXPECT_NEAR(p.position.y, 2006 - 10, 1e-3f);
        EXPECT_NEAR(p.position.z, 7 + (i - 1) * 30.0f, 1e-3f);
    }
    // The rest hang down the frame's z axis, across its x axis.
    const gfx::ClothParticle& corner = sim.particles[8];
    EXPECT_FALSE(corner.pinned);
    EXPECT_NEAR(corner.position.x, 1005 + 30, 1e-3f);
    EXPECT_NEAR(corner.position.y, 2006, 1e-3f);
    EXPECT_NEAR(corner.position.z, 7 - 100, 1e-3f);
}

TEST(ClothSim, Forces) {
    gfx::ClothParticle still;
    const V3 wind{0.5f, 0, 0};
    const V3 none;
    constexpr float kGravity = 100 * 0.0245f;
    struct Case {
        int32_t gust;
        uint32_t flags;
        float a;
        V3 want;
    };
    const Case cases[] = {
        {0, 0, 0.5f, {3, 0, -kGravity}},
        {4, 0, 0.5f, {1.5f, 0, -kGravity}},
        {5, 0, 0.5f, {0, 0, -kGravity}},  // the calm ring
        {6, 0, 0.5f, {3, 0, -kGravity}},
        {2, 0x100, 0.5f, {2.5f, 0, (0.5f + 0.1f) * 5 - kGravity}},
        {2, 0x200, 0.5f, {2.5f, 0, 2.5f - kGravity}},
        {2, 0x300, 0.5f, {2.5f, 0, -kGravity}},  // neither stiff nor animated
        {0, 0x400, 0.5f, {3, 0, -180 * 0.0245f}},
        {0, 0x8000, 0.5f, {3 - 0.8f * 6 * 0.5f, 0, -kGravity}},
        {0, 0x10000, 0.5f, {3 + 0.8f * 6 * 0.5f, 0, -kGravity}},
    };
    for (const Case& c : cases) {
        const V3 f = gfx::clothForce(still, c.gust, c.flags, c.a, wind, std::nullopt, none, 0);
        EXPECT_NEAR(f.x, c.want.x, 1e-5f) << c.gust << " " << c.flags;
        EXPECT_NEAR(f.y, c.want.y, 1e-5f) << c.gust << " " << c.flags;
        EXPECT_NEAR(f.z, c.want.z, 1e-5f) << c.gust << " " << c.flags;
    }
    // Fluttering at 500 ms: sin(1.5) of the lift, less 1.225.
    const V3 flutter = gfx::clothForce(still, 0, 0x4000, 0.5f, none, std::nullopt, none, 500);
    EXPECT_NEAR(flutter.x, -1.5f, 1e-5f);
    EXPECT_NEAR(flutter.z, std::sin(1.5f) * 0.6f * 6 * 2.5f - 1.225f - kGravity, 1e-4f);
    // Side push along the axis; a pinned particle feels nothing; drag.
    const V3 side = gfx::clothForce(still, 0, 0, 0.5f, none, std::array<float, 2>{1, 2}, {0, 1, 0}, 0);
    EXPECT_NEAR(side.y, 1 + 0.5f * 6 * 2, 1e-5f);
    gfx::ClothParticle pinned;
    pinned.pinned = true;
    EXPECT_EQ(gfx::clothForce(pinned, 0, 0x400, 1, wind, std::nullopt, none, 0), V3{});
    gfx::ClothParticle moving;
    moving.velocity = {0, 100, 0};
    EXPECT_NEAR(gfx::clothForce(moving, 5, 0, 0, none, std::nullopt, none, 0).y, -1.0f, 1e-6f);

    // An animated piece draws its own strength: (123 mod 50 + 10) / 100.
    ClothInstance animated = grid(3, 3, 0x200);
    animated.windPeriod = 50;
    animated.windBase = 10;
    ClothSim sim;
    sim.setupGrid(animated, M4{}, {});
    for (float sample : {0.0f, 0.9f}) {
        ASSERT_TRUE(animated.update(sim, M4{}, {}, 0, sample, 1, 123, 0.005f, 0));
        EXPECT_FLOAT_EQ(sim.wind, 0.33f);
    }
    // Others take the frame's sample.
    ClothInstance plain = grid(3, 3);
    ClothSim other;
    other.setupGrid(plain, M4{}, {});
    ASSERT_TRUE(plain.update(other, M4{}, {}, 0, 0.4f, 1, 123, 0.005f, 0));
    EXPECT_FLOAT_EQ(other.wind, 0.4f);
}

TEST(ClothSim, AMotionlessRobeHangsBelowItsAnchorAndStaysFinite) {
    ClothInstance robe = gfx::makeClothPiece(0, 0, 10, 0, 10, 10, 75, 120, "a", "b", 0x405);
    gfx::robeSpheres(robe);
    // Every bone 150 up and turned so that its y axis points up and its z
    // axis runs across the back, as a standing figure's spine does.
    const M4 bone = gfx::multiply(gfx::translation({0, 0, 150}), gfx::anglesToMatrix({90, 0, 0}));
    const std::vector<M4> bones(20, bone);
    const M4 model = gfx::translation({3000, 3000, 0});
    ClothSim sim;
    sim.setupGrid(robe, model, bones);
    for (int step = 0; step < 200; ++step) {
        ASSERT_TRUE(robe.update(sim, model, bones, 0, 0, step / 5, (step * 7919) % 32768, 0.005f, step * 5.0)) << step;
    }
    for (const gfx::ClothParticle& p : sim.particles) {
        ASSERT_TRUE(finite(p.position));
        EXPECT_LT(gfx::length(p.position - V3{3000, 3000, 150}), 250);
    }
    // The top row on the bone (its curved ends reach the bone's height),
    // the bottom row well below it.
    for (int i = 0; i < 10; ++i) EXPECT_LE(sim.particles[size_t(i)].position.z, 150 + 1e-3f) << i;
    float bottom = 0;
    for (int i = 90; i < 100; ++i) bottom += sim.particles[size_t(i)].position.z / 10;
    EXPECT_LT(bottom, 150 - 60.0f);
}

TEST(ClothSim, SpheresPushTheClothOut) {
    // A sheet hung straight down through a ball standing in its middle.
    ClothInstance sheet = gfx::makeClothPiece(-1, 0, 0, 0, 7, 7, 60, 60, "a", "b", 2);
    gfx::ClothSphere ball;
    ball.a = 0;   // along the top edge
    ball.b = 30;  // 30 below it
    ball.c = 0;
    ball.radius = 20;
    sheet.spheres = {ball};
    ClothSim sim;
    sim.setupGrid(sheet, M4{}, {});
    for (int step = 0; step < 20; ++step) ASSERT_TRUE(sheet.update(sim, M4{}, {}, 0, 0, step, 1, 0.005f, 0));
    const V3 centre{0, -30, 0};
    ASSERT_EQ(sim.particles.size(), 49u);
    for (size_t i = 7; i < sim.particles.size(); ++i) {
        EXPECT_GT(gfx::length(sim.particles[i].position - centre), 20 * 0.8f) << i;
    }
}

TEST(ClothSim, ALinkPulledTooFarBreaksTheStep) {
    ClothInstance cape = grid(4, 4);
    ClothSim sim;
    sim.setupGrid(cape, M4{}, {});
    ASSERT_TRUE(cape.update(sim, M4{}, {}, 0, 0.2f, 1, 5, 0.005f, 0));
    // The actor is suddenly far away: the top row follows, the rest cannot.
    EXPECT_FALSE(cape.update(sim, gfx::translation({50000, 0, 0}), {}, 0, 0.2f, 2, 5, 0.005f, 0));
    // A simulation that is not set up never steps.
    ClothSim fresh;
    EXPECT_FALSE(cape.update(fresh, M4{}, {}, 0, 0, 0, 0, 0.005f, 0));
}

TEST(ClothSim, MeshSimulation) {
    // A quad of two triangles hanging from bone 3 by its top edge.
    const std::vector<V3> positions = {{0, 0, 100}, {50, 0, 100}, {50, 0, 0}, {0, 0, 0}};
    const std::vector<int32_t> bones = {3, 3, 1, 1};
    const std::vector<std::array<int32_t, 3>> tris = {{0, 1, 2}, {0, 2, 3}, {0, 1, 9}};
    ClothInstance body;
    body.bone = 3;
    ClothSim sim;
    sim.setupMesh(body, positions, bones, tris);
    ASSERT_TRUE(sim.meshMode);
    EXPECT_EQ(sim.setup.nx, 0);
    EXPECT_TRUE(sim.particles[0].pinned);
    EXPECT_FALSE(sim.particles[2].pinned);
    // Three edges per triangle, each followed by the far corners across it
    // when a neighbour shares it: across (0, 2) once from each side. Edges
    // across the body (x apart) hold like rows, the others like columns.
    // The triangle with corner 9 is left out.
    const std::vector<Link> want = {{0, 1, 3}, {1, 2, 6}, {2, 0, 3}, {1, 3, 3},
                                    {0, 2, 3}, {3, 1, 3}, {2, 3, 3}, {3, 0, 6}};
    EXPECT_EQ(links(sim), want);
    EXPECT_FLOAT_EQ(sim.constraints[3].minLength, 0.5f * sim.constraints[3].restLength);
    // It steps, with its pins following this frame's rest positions, and
    // draws no grid triangles.
    sim.meshRest[0] = {0, 0, 110};
    ASSERT_TRUE(body.update(sim, M4{}, {}, 0, 0.1f, 3, 7, 0.005f, 0));
    EXPECT_EQ(sim.particles[0].position, (V3{0, 0, 110}));
    EXPECT_TRUE(sim.triangles(true).empty());
}

TEST(ClothSim, WhatDrawingTakes) {
    // A flat 3 x 2 sheet: 2 cells, 12 vertices a side, facing opposite ways.
    ClothInstance sheet = grid(3, 2, 2);
    sheet.uvScale[0] = 2;
    sheet.uvOffset[1] = -0.5f;
    ClothSim sim;
    sim.setupGrid(sheet, M4{}, {});
    // Laid flat in the x-z plane by hand.
    for (size_t i = 0; i < sim.particles.size(); ++i) {
        sim.particles[i].position = {static_cast<float>(i % 3) * 30, 0, -static_cast<float>(i / 3) * 100};
    }
    const std::vector<gfx::ModelVertex> front = sim.triangles(true), back = sim.triangles(false);
    ASSERT_EQ(front.size(), 12u);
    ASSERT_EQ(back.size(), 12u);
    const V3 frontNormal{front[0].nx, front[0].ny, front[0].nz}, backNormal{back[0].nx, back[0].ny, back[0].nz};
    EXPECT_NEAR(gfx::length(frontNormal), 1, 1e-6f);
    EXPECT_NEAR(gfx::dot(frontNormal, backNormal), -1, 1e-6f);
    for (size_t i = 1; i < 6; ++i) EXPECT_EQ(front[i].nx, front[0].nx);  // one normal a cell
    // u across, scaled; v down, shifted and held below 1.
    EXPECT_FLOAT_EQ(front[1].u, 0.25f);
    EXPECT_FLOAT_EQ(front[0].v, 0.5f);
    EXPECT_FLOAT_EQ(front[2].v, 0.99f);

    struct Blend {
        uint32_t flags;
        int32_t mode;
        bool twoSided;
    };
    for (const Blend& b : {Blend{0, 0, true}, Blend{0x1000, 1, true}, Blend{0x2000, 2, true}, Blend{0x3000, 0, true},
                           Blend{0x40002000, 2, false}, Blend{0x40001000, 1, true}}) {
        EXPECT_EQ(gfx::clothBlendMode(b.flags), b.mode) << b.flags;
        EXPECT_EQ(gfx::clothDoubleSided(b.flags), b.twoSided) << b.flags;
    }

    ClothInstance glow;
    glow.glowSpeed = 2;
    glow.glowMin = 0.2f;
    glow.glowMax = 1;
    EXPECT_FLOAT_EQ(glow.glowPulse(0), 0.2f);
    EXPECT_NEAR(glow.glowPulse(1571), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(glow.glowPulse(3141), 0.2f);  // a new period
    glow.glowSpeed = 0;
    EXPECT_EQ(glow.glowPulse(1571), 1.0f);

    ClothSim sparkle;
    sparkle.setupGrid(grid(6, 5, 0x40000000), M4{}, {});
    const std::vector<gfx::ClothGlint> glints = sparkle.glints(0);
    ASSERT_EQ(glints.size(), 30u);
    EXPECT_FLOAT_EQ(glints[0].size, 0.4f);
    EXPECT_FLOAT_EQ(glints[29].size, 1.4f);
    EXPECT_FLOAT_EQ(glints[0].brightness, 6 * 0.4f * 0.2f);
    EXPECT_FLOAT_EQ(glints[29].brightness, 1 * 0.4f * 0.2f);
    EXPECT_EQ(glints[6].position, sparkle.particles[6].position);
    EXPECT_TRUE(sim.glints(0).empty());

    EXPECT_FLOAT_EQ(gfx::windStep(0.95f, 199), 1.0f);
    EXPECT_FLOAT_EQ(gfx::windStep(-0.15f, 0), -0.2f);
    EXPECT_FLOAT_EQ(gfx::windStep(0.5f, 350), 0.55f);
    EXPECT_FLOAT_EQ(gfx::sparkleLevel(0), 0.4f);
}

}  // namespace
