// The particle pool: which particles it takes and where they go in its
// fixed table, their starting state from the random draws, what one step
// does to them and the sprites they become.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/effects/particle_pool.h"

namespace {

using namespace ovira::gfx;

// A source that hands out the given draws in order, then zeros.
RandomSource sequence(std::vector<int> draws) {
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(draws), 0);
    return [state] {
        auto& [values, next] = *state;
        return next < values.size() ? values[next++] : 0;
    };
}

const RandomSource kZeros = sequence({});

std::vector<SpriteDraw> sprites(const ParticlePool& pool) {
    std::vector<SpriteDraw> out;
    pool.collectSprites(out);
    return out;
}

TEST(ParticlePool, TakesTheFirstFreeSlotAndRefusesAFullTable) {
    ParticlePool pool;
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(pool.create(1478, {}, {}, nullptr, 0, 1, kZeros), i);
    const PoolParticle last = pool.slots[2999];
    EXPECT_EQ(pool.create(1478, {1, 2, 3}, {}, nullptr, 3, 2, kZeros), -1);
    EXPECT_EQ(pool.liveCount(), 3000);
    EXPECT_EQ(pool.slots[2999].pos.x, last.pos.x);
    pool.slots[5].live = 0;
    EXPECT_EQ(pool.create(1478, {}, {}, nullptr, 0, 1, kZeros), 5);
    pool.clear();
    EXPECT_EQ(pool.liveCount(), 0);
}

TEST(ParticlePool, AcceptsOnlyTheSubtypesOfEachType) {
    struct Case {
        int type, subType;
        bool taken;
    };
    const Case cases[] = {
        {1499, 0, false}, {1499, 7, true},   {1517, 12345, true}, {1536, 0, false}, {1536, 1, true},
        {1478, 4, false}, {1478, 5, true},   {1502, 4, false},    {1551, 1, false}, {1707, 2, false},
        {1707, 5, true},  {1522, 21, true},  {1522, 1, false},    {9, 0, false},    {103, 2, false},
    };
    for (const Case& c : cases) {
        ParticlePool pool;
        EXPECT_EQ(pool.create(c.type, {}, {}, nullptr, c.subType, 1, kZeros) >= 0, c.taken)
            << c.type << "/" << c.subType;
    }
}

// The pairs the spirits' trails ask for start as their nearest kin, with
// that kin's start and steps; the sub-types beside them stay refused.
TEST(ParticlePool, TheSpiritTrailsPairsStartAsTheirKin) {
    struct Case {
        int type, subType;
        int startedType, startedSub;  // -1: refused
    };
    const Case cases[] = {
        {1525, 0, 1526, 0},  {1525, 1, -1, -1},  {1713, 2, 1715, 2},  {1713, 1, -1, -1}, {1713, 3, -1, -1},
        {1714, 2, 1715, 2},  {1714, 3, -1, -1},  {1715, 4, 1715, 3},  {1715, 7, -1, -1}, {1497, 7, 1497, 8},
        {1497, 6, -1, -1},   {1497, 9, -1, -1},  {1522, 19, 1522, 21}, {1522, 18, -1, -1}, {1522, 20, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType));
        ParticlePool pool;
        const float light[3] = {0.9f, 0.4f, 0.2f};
        const int slot = pool.create(c.type, {10, 20, 30}, {}, light, c.subType, 2, kZeros);
        if (c.startedType < 0) {
            EXPECT_EQ(slot, -1);
            continue;
        }
        ASSERT_GE(slot, 0);
        const PoolParticle& p = pool.slots[size_t(slot)];
        EXPECT_EQ(p.type, c.startedType);
        EXPECT_EQ(p.subType, c.startedSub);
        EXPECT_FALSE(ParticlePool::textureName(p.type).empty());
        // The same start as the kin asked for by its own name.
        ParticlePool kin;
        kin.create(c.startedType, {10, 20, 30}, {}, light, c.startedSub, 2, kZeros);
        EXPECT_EQ(p.life, kin.slots[0].life);
        EXPECT_EQ(p.scale, kin.slots[0].scale);
        EXPECT_EQ(p.velocity, kin.slots[0].velocity);
    }
}

TEST(ParticlePool, LightOfANewParticle) {
    ParticlePool pool;
    const float given[3] = {0.8f, 0.1f, 0.6f};
    const int plain = pool.create(1478, {}, {}, nullptr, 0, 1, kZeros);
    const int drop = pool.create(1543, {}, {}, given, 0, 1, kZeros);
    const int bolt = pool.create(1493, {}, {}, given, 2, 1, kZeros);
    const PoolParticle& b = pool.slots[static_cast<size_t>(bolt)];
    EXPECT_FLOAT_EQ(pool.slots[static_cast<size_t>(plain)].light[1], 1.0f);
    EXPECT_FLOAT_EQ(pool.slots[static_cast<size_t>(drop)].light[0], 1.0f);
    EXPECT_FLOAT_EQ(b.light[0], 1.3f);
    EXPECT_FLOAT_EQ(b.light[1], 0.6f);
    EXPECT_FLOAT_EQ(b.light[2], 1.1f);
    // Drawn clamped to 1.
    const std::vector<SpriteDraw> out = sprites(pool);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[2].colour[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2].colour[1], 0.6f);
    EXPECT_EQ(out[2].texture, "Effect/lightning2.jpg");
}

TEST(ParticlePool, StartingStateTakesTheDrawsInOrder) {
    ParticlePool pool;
    // Spark: scale, life, heading, rise, speed.
    const int spark = pool.create(1477, {10, 20, 30}, {}, nullptr, 0, 1, sequence({1, 5, 0, 3, 10}));
    const PoolParticle& s = pool.slots[static_cast<size_t>(spark)];
    EXPECT_FLOAT_EQ(s.scale, 0.5f);
    EXPECT_EQ(s.life, 29);
    EXPECT_FLOAT_EQ(s.param, 9.0f);
    EXPECT_NEAR(length(s.velocity), 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.velocity.z, 0.0f);
    // A flame of subtype 0: life 20, rise (10 + 128) x 0.15, scale (4 + 64) x 2 x 0.01.
    const int flame = pool.create(1502, {}, {}, nullptr, 0, 2, sequence({10, 4}));
    const PoolParticle& f = pool.slots[static_cast<size_t>(flame)];
    EXPECT_EQ(f.life, 20);
    EXPECT_FLOAT_EQ(f.velocity.z, 20.7f);
    EXPECT_FLOAT_EQ(f.scale, 1.36f);
    // A spark of subtype 6 draws with the small spark's texture.
    const int hot = pool.create(1477, {}, {}, nullptr, 6, 0.7f, kZeros);
    EXPECT_EQ(pool.slots[static_cast<size_t>(hot)].texType, 1478);
    EXPECT_EQ(sprites(pool).back().texture, "Effect/Spark03.jpg");
}

TEST(ParticlePool, AnExplosionAsksForItsSoundOnlyWhereSomeoneListens) {
    ParticlePool pool;
    EXPECT_GE(pool.create(1517, {}, {}, nullptr, 0, 1, kZeros), 0);  // the renderer's pool: no sound hook
    std::vector<int> codes;
    pool.soundEvent = [&codes](int code) { codes.push_back(code); };
    pool.create(1517, {}, {}, nullptr, 3, 1, kZeros);
    EXPECT_EQ(codes, std::vector<int>{64});
}

TEST(ParticlePool, ADefaultLifeIsDrawnAfterOneStepAndFreedAtTheSecond) {
    ParticlePool pool;
    const int slot = pool.create(1478, {}, {}, nullptr, 0, 5, kZeros);
    pool.tick({}, kZeros);
    EXPECT_TRUE(pool.slots[static_cast<size_t>(slot)].live);
    EXPECT_FLOAT_EQ(pool.slots[static_cast<size_t>(slot)].scale, 4.5f);
    EXPECT_EQ(sprites(pool).size(), 1u);
    pool.tick({}, kZeros);
    EXPECT_FALSE(pool.slots[static_cast<size_t>(slot)].live);
    EXPECT_TRUE(sprites(pool).empty());
}

TEST(ParticlePool, ASparkBelowTheGroundBounces) {
    ParticlePool pool;
    // Rise 6, speed 2 along y, life 24.
    const int slot = pool.create(1477, {500, 500, 50}, {}, nullptr, 0, 1, kZeros);
    ParticleEnv env;
    env.groundHeight = [](float, float) { return 100.0f; };
    pool.tick(env, kZeros);
    const PoolParticle& p = pool.slots[static_cast<size_t>(slot)];
    EXPECT_EQ(p.life, 24 - 1 - 4);
    EXPECT_FLOAT_EQ(p.pos.z, 100.0f);
    EXPECT_FLOAT_EQ(p.param, (6.0f - 2.0f) * -0.6f);
    // Moved twice by its velocity: once turned, once as it is.
    EXPECT_FLOAT_EQ(p.pos.y, 504.0f);
}

TEST(ParticlePool, ARingGrowsToItsFullSize) {
    ParticlePool pool;
    const int slot = pool.create(1536, {}, {}, nullptr, 1, 1, kZeros);
    const PoolParticle& p = pool.slots[static_cast<size_t>(slot)];
    for (int step = 1; step <= 5; ++step) pool.tick({}, kZeros);
    EXPECT_FLOAT_EQ(p.param, 90.0f);
    pool.tick({}, kZeros);
    EXPECT_FLOAT_EQ(p.scale, 4.5f);
    EXPECT_FLOAT_EQ(p.param, 90.0f);
}

TEST(ParticlePool, SmokeSitsOnTheGroundOnlyWhereThereIsOne) {
    for (const bool withGround : {true, false}) {
        ParticlePool pool;
        const int slot = pool.create(1523, {0, 0, 300}, {}, nullptr, 0, 1, kZeros);
        ParticleEnv env;
        if (withGround) env.groundHeight = [](float, float) { return 40.0f; };
        pool.tick(env, kZeros);
        EXPECT_FLOAT_EQ(pool.slots[static_cast<size_t>(slot)].pos.z, withGround ? 40.0f : 300.0f);
        const SpriteDraw s = sprites(pool).front();
        EXPECT_EQ(s.blendMode, 6);
        EXPECT_EQ(s.alphaBlend, 0);
    }
}

TEST(ParticlePool, ABoneFlareWithoutItsBoneDies) {
    ParticlePool pool;
    const int slot = pool.create(1452, {}, {}, nullptr, 4, 7, kZeros);
    pool.tick({}, kZeros);
    EXPECT_FALSE(pool.slots[static_cast<size_t>(slot)].live);
    EXPECT_EQ(pool.slots[static_cast<size_t>(slot)].life, -1);
    // With the bone: it rides 7 (its bone) and rises.
    const int kept = pool.create(1452, {}, {}, nullptr, 4, 7, kZeros, 9);
    int askedBone = -1;
    pool.bonePosition = [&askedBone](int, int bone, V3& out) {
        askedBone = bone;
        out = {1, 2, 3};
        return true;
    };
    pool.tick({}, kZeros);
    EXPECT_EQ(askedBone, 7);
    EXPECT_TRUE(pool.slots[static_cast<size_t>(kept)].live);
    EXPECT_FLOAT_EQ(pool.slots[static_cast<size_t>(kept)].pos.z, 3 + 60 * 0.095f);
}

TEST(ParticlePool, WindDriftsWithinItsBounds) {
    ParticlePool pool;
    const RandomSource gust = [] { return 2000; };
    const float expected[] = {0.6f, 1.2f, 1.7f, 1.7f};
    for (float w : expected) {
        pool.driftWind(gust);
        EXPECT_FLOAT_EQ(pool.windDrift[0], 0.6f);
        EXPECT_FLOAT_EQ(pool.wind[0], w);
        EXPECT_FLOAT_EQ(pool.wind[1], w);
    }
    pool.clear();
    EXPECT_FLOAT_EQ(pool.wind[0], 1.7f);
}

TEST(ParticlePool, SpritesCutTheirAnimationCells) {
    ParticlePool pool;
    const int fire = pool.create(1497, {}, {30, 0, 0}, nullptr, 0, 1, kZeros);
    const int drop = pool.create(1543, {}, {}, nullptr, 0, 1, kZeros);
    const int flare = pool.create(1551, {}, {}, nullptr, 0, 1, kZeros);
    pool.slots[static_cast<size_t>(fire)].frame = 2;
    pool.slots[static_cast<size_t>(drop)].frame = 10;
    const std::vector<SpriteDraw> out = sprites(pool);
    // The flare made after the last step waits for its first.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].uMin, 0.5f);
    EXPECT_FLOAT_EQ(out[0].uSize, 0.25f);
    EXPECT_FLOAT_EQ(out[0].widthFactor, 0.25f);
    EXPECT_FLOAT_EQ(out[0].rotation, 30.0f);  // subtype 0 turns by its pitch
    EXPECT_FLOAT_EQ(out[1].uMin, 0.255f);
    EXPECT_FLOAT_EQ(out[1].vMin, 0.005f);
    EXPECT_FLOAT_EQ(out[1].uSize, 0.24f);
    pool.tick({}, kZeros);
    EXPECT_EQ(sprites(pool).size(), 3u);
    EXPECT_EQ(pool.slots[static_cast<size_t>(flare)].life, 59);
}

// The flares' sub-types: 0, 3 and 6 draw a spread of param first, 2 a
// wider one, 4 and 5 live 40 steps instead of 60 with a param of their
// own; then every one draws its sideways speed and its scale. Draws 50,
// 200, 3.
TEST(ParticlePool, FlareSubTypesDrawTheirParamAndLife) {
    struct Case {
        int sub;
        int life;
        float param, velocityX, scale;
    };
    const Case cases[] = {
        {0, 60, 3.0f, 50, 1.03f},    // 50 x 0.04 + 1; 200 - 150; 3 % 6 x 0.01 + 1
        {3, 60, 3.0f, 50, 1.03f},
        {6, 60, 3.0f, 50, 1.03f},
        {2, 60, 7.5f, 50, 1.03f},    // (50 x 0.01 + 1) x 5
        {4, 40, 3.5f, 50, 1.03f},    // 50 x 0.05 + 1
        {5, 40, 3.5f, 50, 1.03f},
    };
    for (const Case& c : cases) {
        ParticlePool pool;
        const int slot = pool.create(1551, {}, {}, nullptr, c.sub, 1, sequence({50, 200, 3}));
        ASSERT_GE(slot, 0) << c.sub;
        const PoolParticle& p = pool.slots[static_cast<size_t>(slot)];
        EXPECT_EQ(p.life, c.life) << c.sub;
        EXPECT_FLOAT_EQ(p.param, c.param) << c.sub;
        EXPECT_FLOAT_EQ(p.velocity.x, c.velocityX) << c.sub;
        EXPECT_FLOAT_EQ(p.scale, c.scale) << c.sub;
    }
}

// How each smoke is blended: the dark smoke (sub-type 21) by mode 4, the
// pool's other smokes by their texture (a .jpg adds, anything else is
// alpha blended, as is a type with no texture name), the clouds of 1523,
// 1526 and 1695 by mode 6.
TEST(ParticlePool, SmokesBlendByTheirSubTypeAndTexture) {
    struct Case {
        int type, sub;
        int blendMode;
        int alphaBlend;
    };
    const Case cases[] = {
        {1522, 21, 4, 0}, {1522, 0, -1, 0}, {1522, 3, -1, 0}, {1522, 4, -1, 0}, {1522, 8, -1, 0},
        {1522, 11, -1, 0}, {1523, 0, 6, 0}, {1526, 0, 6, 0}, {1695, 0, 6, 0}, {1499, 7, -1, 0}, {1700, 0, -1, 1},
    };
    for (const Case& c : cases) {
        ParticlePool pool;
        PoolParticle& p = pool.slots[0];
        p.live = 1;
        p.type = c.type;
        p.subType = c.sub;
        p.life = 20;
        const std::vector<SpriteDraw> out = sprites(pool);
        ASSERT_EQ(out.size(), 1u) << c.type << "/" << c.sub;
        EXPECT_EQ(out[0].blendMode, c.blendMode) << c.type << "/" << c.sub;
        EXPECT_EQ(out[0].alphaBlend, c.alphaBlend) << c.type << "/" << c.sub;
    }
}

TEST(ParticlePool, TheCastGlowFollowsItsOwnersHand) {
    ParticlePool pool;
    pool.handPosition = [](int owner, int hand, V3 offset, V3& out) {
        if (owner != 4) return false;
        out = {100.0f + static_cast<float>(hand), 200, 150 + offset.y};
        return true;
    };
    const int slot = pool.create(1534, {0, 0, 0}, {}, nullptr, 1, 0, kZeros, 4);
    const PoolParticle& p = pool.slots[static_cast<size_t>(slot)];
    EXPECT_EQ(p.life, 18);
    EXPECT_FLOAT_EQ(p.pos.x, 101.0f);
    EXPECT_FLOAT_EQ(p.pos.z, 30.0f);
    pool.tick({}, kZeros);
    // Its size swells with a sine of its life: 3 x sin(170 degrees).
    EXPECT_NEAR(p.scale, 3 * std::sin(170.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_EQ(sprites(pool).front().texture, "Effect/Shiny03.jpg");
}

}  // namespace
