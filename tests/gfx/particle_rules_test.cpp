// One step of each particle type's rule, from a particle laid straight in
// its slot: where it goes, how it grows or shrinks, its light and whether
// it lives on. Every random draw is 1000, so a jitter of R(2001) - 1000 is
// zero and R(n) for a smaller n is 1000 mod n.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/effects/particle_pool.h"

namespace {

using namespace ovira::gfx;

struct Before {
    int32_t type, sub;
    int32_t life;
    float scale;
    float param;
    V3 pos;
};

struct After {
    V3 pos;
    float scale;
    V3 light;
    bool live;
    float param;
};

struct RuleCase {
    const char* what;
    Before before;
    After after;
};

PoolParticle laidParticle(const Before& b) {
    PoolParticle p;
    p.live = 1;
    p.type = b.type;
    p.subType = b.sub;
    p.life = b.life;
    p.scale = b.scale;
    p.param = b.param;
    p.pos = b.pos;
    p.setLight(1, 1, 1);
    return p;
}

TEST(ParticleRules, OneStepOfEachRule) {
    const V3 at{100, 200, 300};
    const RuleCase cases[] = {
        {"glow grows", {103, 0, 20, 1, 2, at}, {at, 1.03f, {0.95f, 0.95f, 0.95f}, true, 2}},
        {"glow grows by param", {104, 1, 20, 1, 2, at}, {at, 3, {0.95f, 0.95f, 0.95f}, true, 2}},
        {"flare drifts up", {1452, 0, 20, 1, 0, at}, {{100, 200, 302.5f}, 0.95f, {0.95f, 0.95f, 0.95f}, true, 0}},
        {"warm flare", {1452, 8, 20, 1, 0, at}, {{100, 200, 302.5f}, 0.95f, {0.95f, 0.475f, 0.285f}, true, 0}},
        {"fast flare", {1452, 2, 20, 1, 0, at}, {{100, 200, 320}, 0.95f, {0.95f, 0.95f, 0.95f}, true, 0}},
        {"small flare dies", {1452, 0, 20, 0.14f, 0, at}, {{100, 200, 302.5f}, 0.09f, {0.09f, 0.09f, 0.09f}, false, 0}},
        {"slow flare", {1452, 6, 20, 1, 0, at}, {{100, 200, 302.5f}, 0.95f, {0.95f, 0.95f, 0.95f}, true, 0}},
        // life 19 after the count: light 19/16; rises by param, param falls by 2
        {"spark", {1477, 0, 20, 1, 2, at}, {{100, 200, 302}, 1, {1.1875f, 1.1875f, 1.1875f}, true, 0}},
        {"spark on its owner", {1477, 6, 20, 1, 2, at}, {{100, 200, 302}, 1, {0.9f, 0.9f, 0.9f}, true, 1.7f}},
        {"quick spark dies", {1478, 1, 20, 1, 0, at}, {at, -1, {1, 1, 1}, false, 0}},
        {"shrinking spark", {1478, 3, 20, 1, 0, at}, {at, 0.8f, {1, 1, 1}, true, 0}},
        {"turning burst", {1482, 1, 20, 1, 2, at}, {at, 1.1f, {1.2666667f, 1.2666667f, 1.2666667f}, true, 2}},
        {"rising smoke", {1497, 1, 20, 1, 2, at}, {{100, 200, 320.04f}, 3.004f, {1, 1, 1}, true, 2.004f}},
        // circling on radius 120 around the origin (0, 0) at t = 1.9
        {"circling fire", {1498, 4, 20, 1, 2, at}, {{113.5560f, 38.7947f, 302}, 0.998f, {1, 1, 1}, true, 2}},
        {"dark smoke", {1522, 21, 20, 1, 2, at}, {{99.62f, 200, 301.9f}, 0.99f, {0.38f, 0.38f, 0.38f}, true, 1.9f}},
        {"grey smoke", {1522, 0, 20, 1, 2, at}, {{100, 200, 302.2f}, 1.05f, {2.375f, 2.375f, 2.375f}, true, 2.2f}},
        // scale from the old param, param by (15 - 14) x 6
        {"ring", {1536, 0, 15, 1, 2, at}, {at, 1.6046985f, {1, 1, 1}, true, 8}},
        {"drop at the top", {1543, 4, 20, 1, 0, {100, 200, 349}}, {{100, 200, 350}, 1.005f, {1, 1, 1}, true, 0}},
        // The drops' spread: R(20) - 10 = -10 (by 2.5 x scale, or x param
        // for sub-type 3) sideways and R(20) + 10 = 10 up; sub-type 1 drifts
        // by R(30) - 15 = -5 and rises 0.3 of 10; sub-type 2 only rises.
        {"splashing drop", {1543, 0, 20, 1, 2, at}, {{75, 175, 325}, 1, {1, 1, 1}, true, 2}},
        {"splashing drop by param", {1543, 3, 20, 1, 2, at}, {{50, 150, 350}, 1, {1, 1, 1}, true, 2}},
        {"drifting drop", {1543, 1, 20, 1, 2, at}, {{95, 195, 303}, 1.002f, {1, 1, 1}, true, 2}},
        {"rising drop", {1543, 2, 20, 1, 2, at}, {{100, 200, 303}, 1.005f, {1, 1, 1}, true, 2}},
        // circling on radius 40, sinking by param, fading from life 20
        {"sinking water flare", {1551, 5, 20, 1, 2, at}, {{37.8520f, 12.9316f, 298}, 0.998f,
                                                          {0.9090909f, 0.9090909f, 0.9090909f}, true, 2}},
        {"lifting water flare", {1551, 2, 20, 1, 2, at}, {{0, 0, 308}, 0.998f, {0.9090909f, 0.9090909f, 0.9090909f},
                                                          true, 2}},
        {"steam", {1694, 1, 20, 1, 0, at}, {at, 1.09f, {1.9f, 1.9f, 1.9f}, true, 0}},
        {"mist", {1707, 0, 20, 1, 0, at}, {{100, 200, 301}, 0.98f, {0.76f, 0.76f, 0.76f}, true, 0}},
        // young waterfall spray brightens by 1.1; R(10) - 5 = -5 on x and y
        {"spray", {1715, 2, 25, 0.5f, 0, at}, {{95, 195, 300}, 0.6f, {1.1f, 1.1f, 1.1f}, true, 0}},
        {"old spray", {1715, 0, 6, 1, 0, at}, {at, 0.995f, {0.8333333f, 0.8333333f, 0.8333333f}, true, 0}},
    };
    const RandomSource thousand = [] { return 1000; };
    for (const RuleCase& c : cases) {
        ParticlePool pool;
        pool.slots[0] = laidParticle(c.before);
        pool.tick(ParticleEnv{}, thousand);
        const PoolParticle& p = pool.slots[0];
        EXPECT_NEAR(p.pos.x, c.after.pos.x, 2e-3f) << c.what;
        EXPECT_NEAR(p.pos.y, c.after.pos.y, 2e-3f) << c.what;
        EXPECT_NEAR(p.pos.z, c.after.pos.z, 2e-3f) << c.what;
        EXPECT_NEAR(p.scale, c.after.scale, 1e-5f) << c.what;
        EXPECT_NEAR(p.light[0], c.after.light.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.light[1], c.after.light.y, 1e-5f) << c.what;
        EXPECT_NEAR(p.light[2], c.after.light.z, 1e-5f) << c.what;
        EXPECT_EQ(p.live != 0, c.after.live) << c.what;
        EXPECT_NEAR(p.param, c.after.param, 1e-5f) << c.what;
    }
}

// The rising drop stops at height 350: it rises 3 a step (every draw
// 1000), reaching exactly 350 keeps it alive, passing it pins it there with
// its life ended.
TEST(ParticleRules, ARisingDropEndsOnlyPastItsCeiling) {
    struct Case {
        float from;
        float z;
        bool ended;
    };
    const RandomSource thousand = [] { return 1000; };
    for (const Case c : {Case{340, 343, false}, Case{347, 350, false}, Case{347.5f, 350, true}}) {
        ParticlePool pool;
        pool.slots[0] = laidParticle({1543, 4, 20, 1, 0, {100, 200, c.from}});
        pool.tick(ParticleEnv{}, thousand);
        const PoolParticle& p = pool.slots[0];
        EXPECT_FLOAT_EQ(p.pos.z, c.z) << c.from;
        EXPECT_EQ(p.life == 0, c.ended) << c.from;
    }
}

// The types that follow their owner read its place every step and keep
// their own when it is gone.
TEST(ParticleRules, OwnersAreFollowedWhileTheyStand) {
    struct Case {
        int32_t type, sub;
        V3 expected;  // with the owner at (1000, 2000, 50)
    };
    const V3 at{100, 200, 300};
    const Case cases[] = {
        {1452, 3, {1002, 1998, 55}},  // param 0 + 5 above, a little aside
        {1493, 2, {1000, 2000, 130}},
        {1533, 99, {1000, 2000, 100}},
        // the spark moves by what its owner moved since its origin (0, 0, 0)
        {1477, 5, {1100, 2200, 352.0f - 0.0f}},
    };
    const RandomSource zero = [] { return 0; };
    for (const Case& c : cases) {
        for (const bool present : {true, false}) {
            ParticlePool pool;
            PoolParticle p = laidParticle({c.type, c.sub, 20, 1, 0, at});
            p.owner = 4;
            if (c.type == 1477) p.param = 2;
            pool.slots[0] = p;
            ParticleEnv env;
            env.actorPosition = [present](int id, V3& out) {
                if (!present || id != 4) return false;
                out = {1000, 2000, 50};
                return true;
            };
            pool.tick(env, zero);
            const V3 want = present ? c.expected : (c.type == 1477 ? V3{100, 200, 302} : at);
            EXPECT_NEAR(pool.slots[0].pos.x, want.x, 1e-3f) << c.type << "/" << c.sub << " " << present;
            EXPECT_NEAR(pool.slots[0].pos.y, want.y, 1e-3f) << c.type << "/" << c.sub << " " << present;
            EXPECT_NEAR(pool.slots[0].pos.z, want.z, 1e-3f) << c.type << "/" << c.sub << " " << present;
        }
    }
}

// A glow that lights the scene asks for its light while it lives; the
// explosion's light follows its life.
TEST(ParticleRules, GlowsLightTheScene) {
    ParticlePool pool;
    pool.slots[0] = laidParticle({1493, 0, 11, 1, 0, {1, 2, 3}});
    pool.slots[1] = laidParticle({1517, 0, 11, 1, 0, {4, 5, 6}});
    pool.slots[2] = laidParticle({1517, 1, 11, 1, 0, {7, 8, 9}});  // no light
    struct Light {
        V3 pos;
        V3 rgb;
        int range;
    };
    std::vector<Light> lights;
    ParticleEnv env;
    env.addLight = [&lights](V3 pos, const float* rgb, int range) {
        lights.push_back({pos, {rgb[0], rgb[1], rgb[2]}, range});
    };
    pool.tick(env, [] { return 0; });
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].range, 3);
    EXPECT_NEAR(lights[0].rgb.x, 0.5f, 1e-6f);  // life 10: k = 1
    EXPECT_NEAR(lights[0].rgb.y, 1.0f, 1e-6f);
    EXPECT_NEAR(lights[0].rgb.z, 0.8f, 1e-6f);
    EXPECT_EQ(lights[1].range, 4);
    EXPECT_NEAR(lights[1].rgb.x, 0.25f, 1e-6f);  // (0.5, 0.3, 0.1) x 10 x 0.05
    EXPECT_NEAR(lights[1].rgb.y, 0.15f, 1e-6f);
    EXPECT_NEAR(lights[1].rgb.z, 0.05f, 1e-6f);
    EXPECT_EQ(pool.slots[1].frame, 5);  // (20 - 10) div 2
}

}  // namespace
