// How a dead body moves: the fall over an edge and the throw on the event
// maps, the push-back of a strong blow, the sparks of the labyrinth maps,
// the sinking and fading every body ends with, and the removal countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/effects/body_rules.h"

namespace {

using ovira::gfx::DeathContext;
using ovira::gfx::DeathInfo;
using ovira::gfx::DeathMotion;
using ovira::gfx::V3;

// Hands out the listed draws in order, then zeros.
ovira::gfx::RandomSource draws(std::vector<int> values) {
    auto list = std::make_shared<std::vector<int>>(std::move(values));
    auto next = std::make_shared<size_t>(0);
    return [list, next] { return *next < list->size() ? (*list)[(*next)++] : 0; };
}

TEST(DeathMotion, ABodyOverAnEdgeOfTheLabyrinthFallsAndScreams) {
    DeathMotion m;
    DeathInfo info;
    info.map = 20;
    info.cellAttr = 0x08;
    info.pos = {500, 600, 70};
    const auto start = m.start(info, draws({7, 4}));
    EXPECT_TRUE(start.fall);
    EXPECT_FALSE(start.turn);
    EXPECT_TRUE(m.flying);
    EXPECT_EQ(m.step, 1);
    EXPECT_FLOAT_EQ(m.height, 17);   // 7 + 10
    EXPECT_FLOAT_EQ(m.climb, -4);    // lowered by 4 % 3 + 3
    EXPECT_FLOAT_EQ(m.gravity, 1);
    EXPECT_FLOAT_EQ(m.distance, 0);
    EXPECT_EQ(m.base.z, 70);
}

TEST(DeathMotion, AThrownBodyFliesAwayFromTheEdgeBesideIt) {
    DeathMotion m;
    DeathInfo info;
    info.map = 12;
    info.cellAttr = 0x20;
    info.cellAttrRight = 0x08;
    info.pos = {1000, 1000, 0};
    // height 3 + 10, climb 5 + 20, c = 4 + 85, flyStep 2 + 8, distance 13 - 1.
    const auto start = m.start(info, draws({3, 5, 4, 2, 1}));
    EXPECT_TRUE(start.turn);
    EXPECT_FLOAT_EQ(start.facing, -89);
    EXPECT_FALSE(start.fall);
    EXPECT_FLOAT_EQ(m.flyStep, 10);
    EXPECT_FLOAT_EQ(m.distance, 12);
    EXPECT_FLOAT_EQ(m.gravity, 5);

    V3 pos = info.pos;
    const auto step = m.advance(pos, DeathContext{12, 320, false}, draws({}));
    // Twelve units toward +x (turned by -89 degrees), up by the new height.
    EXPECT_NEAR(pos.x, 1000 + 12 * std::sin(89 * 3.14159265f / 180), 1e-3);
    EXPECT_NEAR(pos.y, 1000 + 12 * std::cos(89 * 3.14159265f / 180), 1e-3);
    EXPECT_FLOAT_EQ(pos.z, 38);
    EXPECT_FLOAT_EQ(m.distance, 22);
    EXPECT_FLOAT_EQ(m.climb, 20);
    EXPECT_FLOAT_EQ(m.tilt, -5);
    EXPECT_TRUE(step.finished);  // a flying body on these maps asks for the death effects at once
}

TEST(DeathMotion, AStrongBlowPushesTheBodyBackForFourteenSteps) {
    DeathMotion m;
    DeathInfo info;
    info.map = 0;
    info.cause = 40;
    info.killerKnown = true;
    info.heading = 90;  // the killer stands toward +x
    info.pos = {2000, 2000, 0};
    const auto start = m.start(info, draws({2, 5}));  // climb 1.2, distance 45
    EXPECT_TRUE(start.turn);
    EXPECT_FLOAT_EQ(start.facing, 90);

    // Each step moves by distance - climb with climb growing by one, never
    // below zero: 43.8, 41.6, 38.4, 34.2, 29, 22.8, 15.6, 7.4, then nothing.
    const float expected[] = {43.8f, 41.6f, 38.4f, 34.2f, 29.0f, 22.8f, 15.6f, 7.4f, 0, 0, 0, 0, 0, 0};
    V3 pos = info.pos;
    for (int i = 0; i < 14; ++i) {
        const float before = pos.x;
        const auto step = m.advance(pos, DeathContext{0, 320, false}, draws({}));
        EXPECT_NEAR(before - pos.x, expected[i], 1e-3) << "step " << i + 1;
        EXPECT_NEAR(pos.y, 2000, 1e-3);
        EXPECT_EQ(step.finished, i == 13) << "step " << i + 1;
    }
    const V3 rest = pos;
    m.advance(pos, DeathContext{0, 320, false}, draws({}));
    EXPECT_EQ(pos.x, rest.x);
}

TEST(DeathMotion, LabyrinthBodiesSparkOnOddStepsUpToTheirLimit) {
    DeathMotion m;
    DeathInfo info;
    info.map = 19;
    m.start(info, draws({}));
    std::vector<int> sparkSteps;
    for (int i = 1; i <= 30; ++i) {
        V3 pos{100, 100, 0};
        const auto step = m.advance(pos, DeathContext{19, 320, false}, draws({90, 10, 160}));
        if (!step.sparks.empty()) {
            sparkSteps.push_back(i);
            ASSERT_EQ(step.sparks.size(), 1u);
            EXPECT_FLOAT_EQ(step.sparks[0].x, 110);  // 90 - 80
            EXPECT_FLOAT_EQ(step.sparks[0].y, 30);   // 10 - 80
            EXPECT_FLOAT_EQ(step.sparks[0].z, -30);  // 160 % 160 - 80 + 50
        }
    }
    EXPECT_EQ(sparkSteps, (std::vector<int>{15, 17, 19, 21, 23, 25}));
}

TEST(DeathMotion, EveryBodySinksAndFadesButTheHeroNeverVanishes) {
    for (const bool hero : {false, true}) {
        DeathMotion m;
        m.step = 1;  // a plain death
        V3 pos{0, 0, 100};
        int fadedAt = 0, vanishedAt = 0, sinking = 0;
        for (int i = 1; i <= 200; ++i) {
            const float z = pos.z;
            m.advance(pos, DeathContext{0, 320, hero}, draws({}));
            if (m.fade >= 1 && fadedAt == 0) fadedAt = i;
            if (m.vanished && vanishedAt == 0) vanishedAt = i;
            if (pos.z < z) {
                EXPECT_NEAR(z - pos.z, 0.4f, 1e-4);
                ++sinking;
            }
        }
        EXPECT_NEAR(fadedAt, 50, 1);
        if (hero) {
            EXPECT_EQ(vanishedAt, 0);
        } else {
            EXPECT_NEAR(vanishedAt, 100, 1);
            EXPECT_NEAR(sinking, 50, 1);
            EXPECT_EQ(m.cause, 0);
        }
    }
    // Body 351 fades faster on map 7.
    DeathMotion quick;
    quick.step = 1;
    V3 pos;
    for (int i = 0; i < 20; ++i) quick.advance(pos, DeathContext{7, 351, false}, draws({}));
    EXPECT_NEAR(quick.fade, 1.0f, 1e-4);
}

TEST(DeathMotion, TheStepCounterWrapsToZeroAndStops) {
    DeathMotion m;
    m.step = 1;
    V3 pos;
    for (int i = 0; i < 255; ++i) m.advance(pos, DeathContext{0, 320, true}, draws({}));
    EXPECT_EQ(m.step, 0);
    const float fade = m.fade;
    m.advance(pos, DeathContext{0, 320, true}, draws({}));
    EXPECT_EQ(m.fade, fade);
}

TEST(DeathMotion, RemovalCountdownEndsOnceAt128Below) {
    int32_t counter = 2;
    EXPECT_FALSE(ovira::gfx::removalCountdown(counter));
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(ovira::gfx::removalCountdown(counter));
    EXPECT_EQ(counter, -128);
    EXPECT_FALSE(ovira::gfx::removalCountdown(counter));
    EXPECT_EQ(counter, -128);
    int32_t idle = 0;
    EXPECT_FALSE(ovira::gfx::removalCountdown(idle));
    EXPECT_EQ(idle, 0);
}

}  // namespace
