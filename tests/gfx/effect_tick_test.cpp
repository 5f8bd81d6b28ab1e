// How effects move and end: an effect placed by hand in a slot, stepped
// through the list's tick, its place, life and animation frame checked
// after 1, 10 and 50 steps against values worked out by hand from its
// type's rule (the sums are written beside each case). Then the rules whose
// outcome is a hit, a landing, a child effect or a joint, each with hooks
// that write down what was asked. Random values come from the list's
// sequence from its start: 41, 18467, 6334, 26500, 19169, 15724, 11478.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/effects/effect_list.h"

namespace {

using namespace ovira::gfx;
using namespace ovira::gfx::effects;

// What the hooks of a list were asked for.
struct TickRecorder {
    EffectList list;
    std::vector<JointCall> joints;
    struct Particle {
        int type;
        V3 at;
        int sub;
        float scale;
    };
    std::vector<Particle> particles;
    std::vector<int> sprites;
    std::vector<float> hitRadii;
    struct Light {
        V3 at;
        V3 colour;
        int range;
    };
    std::vector<Light> lights;

    TickRecorder() {
        list.createJoint = [this](const JointCall& c) {
            joints.push_back(c);
            return 0;
        };
        list.createParticle = [this](int type, V3 at, V3, const float*, int sub, float scale, const RandomFn&, int) {
            particles.push_back({type, at, sub, scale});
        };
        list.addSprite = [this](int id, V3, float, const float*, float) { sprites.push_back(id); };
    }

    // The environment with a light hook that writes down every light.
    TickEnv lit(TickEnv env = {}) {
        env.addLight = [this](V3 at, const float* rgb, int range) {
            lights.push_back({at, {rgb[0], rgb[1], rgb[2]}, range});
        };
        return env;
    }

    Effect& place(int slot, const Effect& e) {
        Effect& s = list.slots[size_t(slot)];
        s = e;
        s.live = true;
        return s;
    }
    int count(int particleType) const {
        int n = 0;
        for (const Particle& p : particles) n += p.type == particleType;
        return n;
    }
    int spawned(int type) const {
        int n = 0;
        for (const Effect& e : list.slots) n += e.live && e.type == type;
        return n;
    }
};

Effect effect(int type, int sub, int life) {
    Effect e;
    e.type = type;
    e.subType = sub;
    e.life = life;
    e.animSpeed = 0.25f;
    return e;
}

TickEnv flatGround(float height) {
    TickEnv env;
    env.heightAt = [height](float, float) { return height; };
    return env;
}

struct At {
    bool live;
    V3 position;
    int life;
    float frame;
};

struct Case {
    std::string name;
    Effect start;
    std::optional<float> ground;  // flat ground at this height, none without
    int keys;                     // key frames of every animation
    At after1, after10, after50;  // after50 checks only `live` when it ended
};

// Straight debris looks up the ground under its own x and y: over ground
// that stands at 0 only where y is 1000 or more it bounces as over flat
// ground (11 high, life 86 at step 10); where y is less the ground is far
// below and it keeps falling.
TEST(EffectTick, StraightDebrisBouncesOnTheGroundUnderItsPlace) {
    struct Case {
        float y;
        float z;
        int life;
    };
    for (const Case c : {Case{1000, 11, 86}, Case{999, -35, 90}}) {
        TickRecorder r;
        Effect e = effect(202, 0, 100);
        e.position = {0, c.y, 50};
        e.velocity = {10, 0, 0};
        e.fallSpeed = 5;
        r.place(3, e);
        TickEnv env;
        env.heightAt = [](float, float y) { return y >= 1000 ? 0.0f : -1000.0f; };
        env.animInfo = [](int, int) { return AnimInfo{10, true, false}; };
        for (int step = 1; step <= 10; ++step) r.list.tickAll(env);
        const Effect& after = r.list.slots[3];
        ASSERT_TRUE(after.live) << c.y;
        EXPECT_NEAR(after.position.x, 123.751f, 2e-3f) << c.y;
        EXPECT_NEAR(after.position.z, c.z, 2e-3f) << c.y;
        EXPECT_EQ(after.life, c.life) << c.y;
    }
}

TEST(EffectTick, PlaceLifeAndFrameAfterOneTenAndFiftySteps) {
    std::vector<Case> cases;
    {
        // Own push of velocity x animSpeed (10, 13, 16, ...) plus the
        // tail's push of the velocity: x after n = 22n + 3n(n - 1). The
        // pitch turns, but a push along x does not turn with it.
        Effect e = effect(9, 0, 60);
        e.velocity = {2, 0, 0};
        e.animSpeed = 10;
        cases.push_back({"spinning shard", e, {}, 10, {true, {22, 0, 0}, 59, 0}, {true, {490, 0, 0}, 50, 0},
                         {true, {8450, 0, 0}, 10, 0}});
    }
    {
        // Only the tail moves it: -60 in y per step; the frame climbs 0.25
        // a step and stops at its 10 keys at step 40.
        Effect e = effect(206, 0, 100);
        e.velocity = {0, -60, 0};
        cases.push_back({"glow moved by the tail", e, {}, 10, {true, {0, -60, 0}, 99, 0.25f},
                         {true, {0, -600, 0}, 90, 2.5f}, {true, {0, -3000, 0}, 50, 10}});
    }
    {
        // Two passes per step after the first (odd start): life 81, 80,
        // then 2 a step; 19 passes of -12 by step 10; life 0 at step 41.
        Effect e = effect(194, 3, 81);
        e.velocity = {0, -12, 0};
        cases.push_back({"sparkle twice a step", e, {}, 10, {true, {0, -12, 0}, 80, 0.25f},
                         {true, {0, -228, 0}, 62, 4.75f}, {false, {}, 0, 0}});
    }
    {
        // z += fall, fall -= 3 from 100 and 6: 106 at step 1, 25 at
        // step 10 (106 109 109 106 100 91 79 64 46 25); the bounces take
        // 5 life each and end it before step 50.
        Effect e = effect(263, 0, 100);
        e.position = {0, 0, 100};
        e.fallSpeed = 6;
        e.scale = 1;
        cases.push_back({"bouncing rock", e, 0.0f, 10, {true, {0, 0, 106}, 99, 0.25f}, {true, {0, 0, 25}, 90, 2.5f},
                         {false, {}, 0, 0}});
    }
    {
        // z: 3 +4 +3 +2 +1 +0 -1 ... -5 comes to -2 at step 10 and rests
        // on the ground (fall -6 x -0.4, vy -10 x 0.4 = -4); y takes nine
        // steps of -10 and one of -4: -94.
        Effect e = effect(226, 0, 40);
        e.position = {0, 0, 3};
        e.velocity = {0, -10, 0};
        e.fallSpeed = 4;
        cases.push_back({"falling projectile", e, 0.0f, 10, {true, {0, -10, 7}, 39, 0.25f},
                         {true, {0, -94, 0}, 30, 2.5f}, {false, {}, 0, 0}});
    }
    {
        // Straight debris: x += 10 x 0.9^(n-1) twice a step (before and
        // after the slow-down), 19 at step 1; z 50 +5 +2 -1 ... -19 goes
        // below the ground at step 9 and bounces back by half of 22 (life
        // 4 less): 11 at step 10.
        Effect e = effect(202, 0, 100);
        e.position = {0, 0, 50};
        e.velocity = {10, 0, 0};
        e.fallSpeed = 5;
        cases.push_back({"straight debris", e, 0.0f, 10, {true, {19, 0, 55}, 99, 0.25f},
                         {true, {123.751f, 0, 11}, 86, 2.5f}, {true, {189.021f, 0, 1.625f}, 22, 10}});
    }
    {
        // x += 2 x speed and y -= speed, speed 28 less 0.45 a step (not
        // below 5); z follows 400 + 5, 2, -1.1, ... and meets the ground
        // at step 18, where it lies 5 below it with a fresh life of 15.
        Effect e = effect(296, 0, 300);
        e.position = {0, 0, 400};
        e.point = {0, 0, 400};
        e.velocity = {2, -1, 5};
        e.fallSpeed = -3;
        e.animSpeed = 28;
        cases.push_back({"falling star", e, 0.0f, 10, {true, {56, -28, 405}, 299, 10},
                         {true, {519.5f, -259.75f, 303}, 290, 10}, {false, {}, 0, 0}});
    }
    {
        // Nothing of its own while life is above 15; at life 15 it jumps
        // to its anchor (100, 0) and rises 20; the tail pulls y by -5.
        Effect e = effect(1573, 1, 24);
        e.point = {100, 0, 0};
        e.velocity = {0, -5, 0};
        e.fallSpeed = 20;
        cases.push_back({"rising smoke", e, {}, 10, {true, {0, -5, 0}, 23, 0}, {true, {100, -5, 20}, 14, 0},
                         {false, {}, 0, 0}});
    }
    {
        // z = fall + anchor z with fall 120, 100, 80, then 60 for good;
        // y -= 50, 60, 70, ...: -(40n + 5n(n + 1)) = -950 at step 10.
        // Its negative speed is no frame speed here: an animation of one key.
        Effect e = effect(279, 0, 20);
        e.fallSpeed = 120;
        e.animSpeed = -40;
        cases.push_back({"rising pillar", e, {}, 1, {true, {0, -50, 120}, 19, 0}, {true, {0, -950, 60}, 10, 0},
                         {false, {}, 0, 0}});
    }
    {
        // A missile whose owner is gone stays put and ends by life.
        Effect e = effect(275, 0, 20);
        e.position = {500, 600, 70};
        e.velocity = {0, -26, 0};
        e.fallSpeed = 2;
        cases.push_back({"missile without owner", e, {}, 10, {true, {500, 600, 70}, 19, 0},
                         {true, {500, 600, 70}, 10, 0}, {false, {}, 0, 0}});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickRecorder r;
        r.place(3, c.start);
        TickEnv env = c.ground ? flatGround(*c.ground) : TickEnv{};
        const int keys = c.keys;
        env.animInfo = [keys](int, int) { return AnimInfo{keys, true, false}; };
        const Effect& e = r.list.slots[3];
        auto check = [&](const At& want) {
            ASSERT_EQ(e.live, want.live);
            if (!want.live) return;
            EXPECT_NEAR(e.position.x, want.position.x, 2e-3f);
            EXPECT_NEAR(e.position.y, want.position.y, 2e-3f);
            EXPECT_NEAR(e.position.z, want.position.z, 2e-3f);
            EXPECT_EQ(e.life, want.life);
            EXPECT_NEAR(e.frame, want.frame, 1e-4f);
        };
        for (int step = 1; step <= 50; ++step) {
            r.list.tickAll(env);
            if (step == 1) check(c.after1);
            if (step == 10) check(c.after10);
        }
        check(c.after50);
    }
}

// The short rules: what one pass (or two) of a type makes and changes.
// The hero is actor 5; every effect sits in slot 4.
TEST(EffectTick, ShortRulesByType) {
    struct Case {
        std::string name;
        Effect start;
        int passes;
        std::function<void(const TickRecorder&, const Effect&)> check;
    };
    auto with = [](Effect e, const std::function<void(Effect&)>& set) {
        set(e);
        return e;
    };
    auto near = [](float a, float b) { EXPECT_NEAR(a, b, 1e-4f); };
    const std::vector<Case> cases = {
        {"glow fades with its life", effect(206, 0, 10), 1,
         [&](const TickRecorder& r, const Effect& e) {
             near(e.brightness, 1.0f);
             near(e.auxF, -2.0f);
             EXPECT_EQ(r.count(1522), 4);
         }},
        {"small burst grows and dims",
         with(effect(276, 0, 5), [](Effect& e) { e.scale = 0.2f; e.animSpeed = 0.1f; }), 1,
         [&](const TickRecorder&, const Effect& e) {
             near(e.scale, 0.3f);
             near(e.animSpeed, 0.12f);
             near(e.brightness, 0.555556f);
         }},
        {"slowing burst", with(effect(276, 2, 7), [](Effect& e) { e.scale = 0.2f; e.animSpeed = 0.4f; }), 1,
         [&](const TickRecorder&, const Effect& e) {
             near(e.scale, 0.6f);
             near(e.animSpeed, 0.34f);
             near(e.brightness, 0.666667f);
         }},
        {"swelling ring", with(effect(1493, 0, 9), [](Effect& e) { e.scale = 1; }), 1,
         [&](const TickRecorder&, const Effect& e) { near(e.scale, 1.2f); }},
        {"cooling light", with(effect(1565, 1, 9), [](Effect& e) { e.scale = 1; }), 1,
         [&](const TickRecorder&, const Effect& e) {
             near(e.colour.x, 0.90909f);
             near(e.colour.z, 0.90909f);
             near(e.scale, 1.05f);
         }},
        {"shard fountain drops a shard on fives", effect(396, 0, 10), 1,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(r.spawned(296), 1);
             EXPECT_EQ(e.alpha, 1.0f);
         }},
        {"shard fountain fades at the end", effect(396, 1, 4), 1,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(r.spawned(296), 0);
             near(e.alpha, 0.769231f);
         }},
        {"bound flare every pass", effect(601, 1, 5), 1,
         [&](const TickRecorder& r, const Effect&) {
             ASSERT_EQ(r.joints.size(), 1u);
             EXPECT_EQ(r.joints[0].kind, 1551);
             EXPECT_EQ(r.joints[0].sub, 12);
             EXPECT_EQ(r.joints[0].width, 100.0f);
             EXPECT_EQ(r.joints[0].effectSlot, 4);
         }},
        {"beam at the start only",
         with(effect(1470, 0, 30), [](Effect& e) { e.position = {1, 2, 3}; e.arg0 = 6; e.arg1 = 7; e.owner = 9; }), 2,
         [&](const TickRecorder& r, const Effect&) {
             ASSERT_EQ(r.joints.size(), 1u);
             EXPECT_EQ(r.joints[0].kind, 1564);
             EXPECT_EQ(r.joints[0].pos, V3(1, 2, 103));
             EXPECT_EQ(r.joints[0].param1, 6);
             EXPECT_EQ(r.joints[0].param2, 7);
             EXPECT_EQ(r.joints[0].ownerActor, 9);
         }},
        {"column of light", effect(1478, 0, 10), 1,
         [&](const TickRecorder& r, const Effect&) {
             ASSERT_EQ(r.count(1478), 18);
             EXPECT_EQ(r.particles[0].scale, 12.0f);
             EXPECT_EQ(r.particles[0].at.z, 24.0f);
             EXPECT_EQ(r.particles[17].scale, 6.0f);
             EXPECT_EQ(r.particles[17].at.z, 432.0f);
         }},
        {"homing spark without owner", effect(1482, 1, 20), 1,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(r.count(1482), 1);
             EXPECT_EQ(r.count(1478), 1);
             EXPECT_TRUE(e.live);
         }},
        {"level glow repeats on 25", with(effect(1566, 6, 25), [](Effect& e) { e.owner = 5; }), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_EQ(r.spawned(1566), 2); }},
        {"level sparks on even life", effect(1566, 8, 4), 2,
         [&](const TickRecorder& r, const Effect&) { EXPECT_EQ(r.spawned(1566), 2); }},
        {"level ring turns 10 a pass", effect(1566, 7, 30), 2,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(e.angle.z, 20.0f);
             EXPECT_EQ(r.spawned(1566), 1);
         }},
        {"level glow between its repeats stays still", effect(1566, 6, 24), 1,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(e.angle.z, 0.0f);
             EXPECT_EQ(r.spawned(1566), 1);
         }},
        // Draws: 41 (flicker), 18467 % 10 = 7, 6334 even, 26500 % 24 = 4.
        {"whirl turns and sometimes strikes", with(effect(290, 0, 20), [](Effect& e) { e.position = {0, 0, 400}; }), 1,
         [&](const TickRecorder& r, const Effect& e) {
             EXPECT_EQ(e.angle.z, 17.0f);
             ASSERT_EQ(r.joints.size(), 1u);
             EXPECT_EQ(r.joints[0].kind, 1709);
             EXPECT_EQ(r.joints[0].pos, V3(0, 0, 350));
             EXPECT_EQ(r.joints[0].angle, V3(0, 0, 120));
         }},
        {"own poison cloud hits every 15", with(effect(207, 0, 15), [](Effect& e) { e.owner = 5; }), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_EQ(r.hitRadii, std::vector<float>{150}); }},
        {"another's poison cloud never hits", with(effect(207, 0, 15), [](Effect& e) { e.owner = 6; }), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_TRUE(r.hitRadii.empty()); }},
        {"own storm hits every 20", with(effect(1502, 0, 40), [](Effect& e) { e.owner = 5; }), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_EQ(r.hitRadii, std::vector<float>{150}); }},
        // First pass draws 18467 (odd, nothing); the second 26500 (even):
        // distance 19169 % 200 and heading 15724 % 360.
        {"lava pool bubbles", effect(204, 3, 50), 2,
         [&](const TickRecorder& r, const Effect& e) {
             near(e.brightness, 0.5f);
             EXPECT_EQ(r.count(1579), 1);
             ASSERT_EQ(r.joints.size(), 1u);
             EXPECT_EQ(r.joints[0].pos.z, 600.0f);
             EXPECT_NEAR(std::hypot(r.particles[0].at.x, r.particles[0].at.y), 169.0f, 1e-3f);
         }},
        {"wheel starter", with(effect(241, 0, 3), [](Effect& e) { e.owner = 5; }), 1,
         [&](const TickRecorder& r, const Effect&) {
             ASSERT_TRUE(r.list.slots[0].live);
             EXPECT_EQ(r.list.slots[0].type, 242);
             EXPECT_EQ(r.list.slots[0].subType, 1);
             EXPECT_EQ(r.list.slots[0].owner, 5u);
         }},
        {"pillar sparks", with(effect(279, 0, 20), [](Effect& e) { e.fallSpeed = 120; }), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_EQ(r.count(1715), 4); }},
        {"smoke waits above 15", effect(1573, 0, 20), 1,
         [&](const TickRecorder& r, const Effect&) { EXPECT_TRUE(r.particles.empty()); }},
        // Life 30: the far leg. fall 2 + 10; y -5 along dir 0; z over its
        // anchor by 30 sin(3.0) = 4.2336.
        {"orbiting bolt far leg",
         with(effect(310, 1, 30),
              [](Effect& e) {
                  e.point = {0, 0, 100};
                  e.velocity = {0, -5, 0};
                  e.fallSpeed = 2;
              }),
         1,
         [&](const TickRecorder&, const Effect& e) {
             near(e.fallSpeed, 12);
             near(e.position.y, -5);
             near(e.position.z, 104.2336f);
             near(e.angle.z, 12);
             near(e.alpha, 3.0f);
             near(e.brightness, 3.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickRecorder r;
        r.place(4, c.start);
        TickEnv env;
        env.heroId = 5;
        env.effectHit = [&r](const Effect&, float radius) {
            r.hitRadii.push_back(radius);
            return true;
        };
        for (int i = 0; i < c.passes; ++i) r.list.tickOne(4, env);
        c.check(r, r.list.slots[4]);
    }
}

TEST(EffectTick, StarLandsOnceAndLiesStill) {
    TickRecorder r;
    Effect e = effect(296, 1, 300);
    e.position = {0, 0, 400};
    e.point = {0, 0, 400};
    e.velocity = {2, -1, 5};
    e.fallSpeed = -3;
    e.animSpeed = 28;
    e.arg1 = 7;
    e.arg2 = 9;
    e.owner = 5;
    r.place(0, e);
    TickEnv env = flatGround(0);
    env.heroId = 5;
    std::vector<std::pair<int, int>> reports;
    env.sendRequest = [&](int a, int b) { reports.push_back({a, b}); };
    std::vector<int> sounds;
    env.playSoundAt = [&](int id, V3) { sounds.push_back(id); };
    // A stone with 250 or more life left is fresh in the sky: it never
    // reports, however low it is.
    for (int i = 0; i < 50; ++i) r.list.tickOne(0, env);
    const Effect& s = r.list.slots[0];
    EXPECT_EQ(s.subType, 99);
    EXPECT_EQ(s.variant, 99);
    EXPECT_EQ(s.position.z, -5.0f);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(sounds, std::vector<int>{491});
    EXPECT_EQ(r.spawned(1590), 1);
    EXPECT_EQ(r.spawned(1706), 1);

    // With 200 life and a target: it reports once, when it comes within
    // 300 of the ground at step 11, then the values clear.
    TickRecorder low;
    e.life = 200;
    low.place(0, e);
    for (int i = 0; i < 10; ++i) low.list.tickOne(0, env);
    EXPECT_TRUE(reports.empty());
    for (int i = 0; i < 20; ++i) low.list.tickOne(0, env);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(9, 7));
    EXPECT_EQ(low.list.slots[0].arg1, 0);
    // Another player's star keeps its height here, so never comes near.
    reports.clear();
    TickRecorder other;
    e.owner = 6;
    other.place(0, e);
    for (int i = 0; i < 50; ++i) other.list.tickOne(0, env);
    EXPECT_TRUE(reports.empty());
}

TEST(EffectTick, RiderFollowsItsParentAndEndsWithIt) {
    TickRecorder r;
    Effect parent = effect(206, 0, 5);
    parent.position = {300, 400, 50};
    parent.angle = {10, 0, 90};
    r.place(0, parent);
    Effect rider = effect(258, 1, 100);
    rider.parent = 0;
    rider.position = {1, 2, 3};
    r.place(1, rider);
    r.list.tickAll(TickEnv{});
    const Effect& e = r.list.slots[1];
    ASSERT_TRUE(e.live);
    EXPECT_EQ(e.point, V3(1, 2, 3));
    EXPECT_EQ(e.dir, V3(10, 90, 90));
    EXPECT_EQ(e.angle, V3(10, 0, 90));
    ASSERT_EQ(r.joints.size(), 1u);
    EXPECT_EQ(r.joints[0].kind, 1556);
    EXPECT_EQ(r.joints[0].pos, V3(300, 400, 50));
    // The parent ends at its fifth step; the rider in that same step, right
    // after it in slot order.
    for (int i = 0; i < 4; ++i) r.list.tickAll(TickEnv{});
    EXPECT_FALSE(r.list.slots[0].live);
    EXPECT_FALSE(e.live);
    // A rider whose parent slot is free, or out of the table, ends at once.
    for (int slot : {7, -1, 200}) {
        TickRecorder lone;
        rider.parent = slot;
        lone.place(2, rider);
        lone.list.tickAll(TickEnv{});
        EXPECT_FALSE(lone.list.slots[2].live) << slot;
    }
}

TEST(EffectTick, ProjectileHits) {
    struct Case {
        std::string name;
        int type, sub, arg1, arg2, owner, skill;
        bool near;
        V3 heroPos;
        int counter;
        bool liveAfter1, liveAfter2;
        int bursts, joints, counterAfter;
    };
    // The hero is actor 5. A reported hit tries on even draws: the first
    // pass draws 18467 (odd, no try), the second 26500 (a try).
    const Case cases[] = {
        {"unreported, nobody near", 221, 0, 0, 0, 0, 0, false, {}, 0, true, true, 0, 0, 0},
        {"unreported, an actor near", 221, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"unreported bursting", 226, 0, 0, 0, 0, 0, true, {}, 0, false, false, 1, 0, 0},
        // The types whose hits the tail tests: 219 but its subtypes 3 and 4,
        // 220..227, 245, 267, 270 and 281, each end on both sides.
        {"type 219 sub 0 hits", 219, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 219 sub 3 is not tested", 219, 3, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 219 sub 4 is not tested", 219, 4, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 220 hits", 220, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 224 hits", 224, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 227 hits", 227, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 228 is not tested", 228, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 244 is not tested", 244, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 245 hits", 245, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 246 is not tested", 246, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 266 is not tested", 266, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 267 hits", 267, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 268 is not tested", 268, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 270 hits", 270, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 271 is not tested", 271, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 280 is not tested", 280, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"type 281 hits", 281, 0, 0, 0, 0, 0, true, {}, 0, false, false, 0, 0, 0},
        {"type 282 is not tested", 282, 0, 0, 0, 0, 0, true, {}, 0, true, true, 0, 0, 0},
        {"unreported pierce keeps going", 221, 2, 3, 0, 0, 52, true, {}, 0, true, true, 0, 2, 0},
        {"reported on the second pass", 221, 0, 3, 1, 5, 40, true, {}, 0, true, false, 0, 0, 0},
        {"another's effect never reports", 221, 0, 3, 1, 6, 40, true, {}, 0, true, true, 0, 0, 0},
        {"pierce waits out its counter", 221, 2, 3, 1, 5, 52, true, {}, 1, true, true, 0, 0, 0},
        {"pierce arms a short counter", 221, 2, 3, 1, 5, 52, true, {}, 0, true, true, 0, 1, 2},
        {"pierce arms a long counter", 226, 2, 3, 1, 5, 52, true, {}, 0, true, true, 0, 1, 5},
        {"far pierce of the hero", 226, 2, 3, 1, 5, 52, true, {0, 501, 0}, 0, true, true, 0, 0, 0},
        {"split ends and bursts", 226, 0, 3, 1, 5, 51, true, {}, 0, true, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickRecorder r;
        Effect e = effect(c.type, c.sub, 30);
        e.arg1 = c.arg1;
        e.arg2 = c.arg2;
        e.owner = static_cast<uint32_t>(c.owner);
        e.counter = c.counter;
        r.place(0, e);
        TickEnv env;
        env.heroId = 5;
        env.heroPos = c.heroPos;
        int bursts = 0;
        env.sparkBurst = [&](V3) { ++bursts; };
        env.actorNear = [&](const Effect&, float radius) { return c.near && radius == 100.0f; };
        env.effectHit = [&](const Effect&, float radius) { return radius == 100.0f; };
        env.sessionValue = [&](int key) { return key == 3 ? c.skill : 0; };
        r.list.tickOne(0, env);
        EXPECT_EQ(r.list.slots[0].live, c.liveAfter1);
        r.list.tickOne(0, env);
        EXPECT_EQ(r.list.slots[0].live, c.liveAfter2);
        EXPECT_EQ(bursts, c.bursts);
        EXPECT_EQ(static_cast<int>(r.joints.size()), c.joints);
        EXPECT_EQ(r.list.slots[0].counter, c.counterAfter);
    }

    // Over ground that stops projectiles it halts but lives on.
    TickRecorder r;
    Effect e = effect(221, 0, 30);
    e.velocity = {0, -40, 0};
    e.animSpeed = 2;
    r.place(0, e);
    TickEnv env;
    env.attrBit8At = [](V3) { return true; };
    r.list.tickOne(0, env);
    EXPECT_EQ(r.list.slots[0].velocity, V3());
    EXPECT_EQ(r.list.slots[0].animSpeed, 0.0f);
    EXPECT_EQ(r.list.slots[0].life, 29);
}

TEST(EffectTick, ArrivalAtTheOwner) {
    // 100 away in x and y arrives (two debris pieces, life 1, ends in that
    // pass); a step farther keeps flying.
    for (float dx : {60.0f, 70.72f}) {
        TickRecorder r;
        Effect e = effect(215, 0, 40);
        e.owner = 9;
        r.place(0, e);
        TickEnv env;
        env.objectPos = [dx](int id, V3& out) {
            out = {dx, dx == 60.0f ? 80.0f : 70.72f, 0};
            return id == 9;
        };
        std::vector<int> sounds;
        env.playSoundAt = [&](int id, V3) { sounds.push_back(id); };
        r.list.tickOne(0, env);
        if (dx == 60.0f) {
            EXPECT_FALSE(r.list.slots[0].live);
            EXPECT_EQ(r.spawned(216) + r.spawned(217), 2);
            EXPECT_EQ(r.count(1522), 2);
            EXPECT_EQ(sounds, std::vector<int>{68});
        } else {
            EXPECT_TRUE(r.list.slots[0].live);
            EXPECT_EQ(r.list.slots[0].life, 39);
            EXPECT_TRUE(sounds.empty());
        }
    }
}

TEST(EffectTick, AuraLivesWhileTheOwnerHoldsItsState) {
    struct Case {
        int sub;
        unsigned state;
        bool answers;
        int lifeAfter;  // -1: ended
        int particles;
    };
    const Case cases[] = {
        {1, 0x10, true, 9, 2},        // held: life pinned at 10
        {1, 0x00, true, -1, 2},       // lost: its two particles, then the end
        {1, 0x4010, true, 9, 0},      // held but hidden
        {1, 0x10, false, -1, 0},      // owner gone
        {2, 0x400, true, 9, 0},
        {2, 0x10, true, -1, 0},
    };
    for (const Case& c : cases) {
        TickRecorder r;
        Effect e = effect(1452, c.sub, 1000);
        e.owner = 4;
        r.place(0, e);
        TickEnv env;
        env.actorFlags = [&](int, unsigned& out) {
            out = c.state;
            return c.answers;
        };
        r.list.tickOne(0, env);
        const Effect& s = r.list.slots[0];
        EXPECT_EQ(s.live, c.lifeAfter >= 0) << c.sub << " " << c.state;
        if (c.lifeAfter >= 0) EXPECT_EQ(s.life, c.lifeAfter);
        EXPECT_EQ(r.count(1452), c.particles) << c.sub << " " << c.state;
    }
}

TEST(EffectTick, FallingRockLandsWithItsSplash) {
    struct Case {
        int sub;
        int splash;  // particles 1522
        int debris;  // spawns of 200 and 201
    };
    for (const Case& c : {Case{8, 5, 0}, Case{7, 7, 0}, Case{6, 15, 6}}) {
        TickRecorder r;
        Effect e = effect(194, c.sub, 40);
        e.position = {0, 0, -1};
        r.place(0, e);
        std::vector<int> sounds;
        TickEnv env = flatGround(0);
        env.playSoundAt = [&](int id, V3) { sounds.push_back(id); };
        r.list.tickOne(0, env);
        EXPECT_FALSE(r.list.slots[0].live);
        EXPECT_EQ(r.count(1522), c.splash) << c.sub;
        EXPECT_EQ(r.spawned(200) + r.spawned(201), c.debris) << c.sub;
        EXPECT_EQ(r.spawned(244), 1);
        EXPECT_EQ(sounds, std::vector<int>{143});
    }
    // Still above the ground it keeps falling; without ground it never lands.
    for (const TickEnv& env : {flatGround(-10), TickEnv{}}) {
        TickRecorder r;
        r.place(0, effect(194, 8, 40));
        r.list.tickOne(0, env);
        EXPECT_TRUE(r.list.slots[0].live);
    }
}

// A wandering sparkle (194, sub-type 3) runs two passes a step, each at
// its own point of its sphere. Its wander follows the list's steps: alone
// or among four others, it passes the same points step by step.
TEST(EffectTick, ASparkleWandersAtOnePaceHoweverManyAreAlive) {
    const auto wander = [](int alive) {
        TickRecorder r;
        for (int k = 0; k < alive; ++k) {
            Effect e = effect(194, 3, 80);
            e.position = {10000.0f * float(k), 0, 0};
            r.place(k, e);
        }
        std::vector<std::vector<V3>> points;  // the first sparkle's, step by step
        for (int step = 0; step < 6; ++step) {
            r.particles.clear();
            r.list.tickAll(TickEnv{});
            points.emplace_back();
            for (const TickRecorder::Particle& p : r.particles) {
                if (p.type == 1497 && std::fabs(p.at.x) < 100) points.back().push_back(p.at);
            }
        }
        return points;
    };
    const std::vector<std::vector<V3>> alone = wander(1), amongFive = wander(5);
    EXPECT_EQ(amongFive, alone);
    for (const std::vector<V3>& step : alone) {
        ASSERT_EQ(step.size(), 2u);
        EXPECT_NE(step[0], step[1]) << "the two passes of a step";
    }
    EXPECT_NE(alone[0], alone[1]);
}

TEST(EffectTick, WheelCirclesItsOwnerAtTheWeaponsReach) {
    struct Case {
        int kind;
        float radius;
    };
    for (const Case& c : {Case{96, 180}, Case{127, 180}, Case{0x160, 180}, Case{95, 150}, Case{128, 150},
                          Case{-1, 150}}) {
        TickRecorder r;
        Effect e = effect(242, 1, 10);
        e.owner = 3;
        r.place(0, e);
        TickEnv env;
        env.objectPos = [](int, V3& out) {
            out = {1000, 1000, 0};
            return true;
        };
        env.weaponKind = [&](int) { return c.kind; };
        r.list.tickOne(0, env);
        const Effect& s = r.list.slots[0];
        // Angle zero: the reach lies along -y; then the wheel turns 18.
        EXPECT_NEAR(s.position.y, 1000 - c.radius, 1e-3f) << c.kind;
        EXPECT_EQ(s.position.x, 1000.0f);
        EXPECT_EQ(s.angle.z, -18.0f);
        EXPECT_EQ(s.alpha, 0.6f);
        EXPECT_EQ(r.joints.size(), 4u);
    }
    // Without its owner it ends.
    TickRecorder r;
    r.place(0, effect(242, 1, 10));
    r.list.tickOne(0, TickEnv{});
    EXPECT_FALSE(r.list.slots[0].live);
}

// The lights of the fire, the green fire, the glow, the blue column and the
// wheel: each channel is a share of the pass's flicker, so the light
// flickers with it and fades out with the effect's last five steps. The
// first draw of the list (41) gives a flicker of 0.8; at life 4 it loses
// 0.2, at life 2 another 0.4, and at life 1 nothing is left.
TEST(EffectTick, LightsFlickerAndFadeWithTheirEffect) {
    struct Case {
        const char* name;
        int type, sub;
        V3 share;  // of the flicker, per channel
        int range;
    };
    const Case cases[] = {
        {"falling fire", 194, 0, {1, 0.1f, 0}, 2},   {"spark", 194, 3, {1, 0.1f, 0}, 2},
        {"bouncing fire", 194, 5, {1, 0.1f, 0}, 2},  {"green fire", 194, 6, {0.1f, 1, 0}, 2},
        {"lone green fire", 194, 8, {0.1f, 1, 0}, 2}, {"glow", 206, 0, {0.3f, 0.6f, 1}, 3},
        {"blue column", 279, 0, {0.1f, 0.3f, 0.6f}, 3}, {"wheel", 242, 1, {0.3f, 0.3f, 0.3f}, 3},
    };
    struct Life {
        int life;
        float flicker;
    };
    for (const Case& c : cases) {
        for (const Life& l : {Life{5, 0.8f}, Life{4, 0.6f}, Life{2, 0.2f}, Life{1, 0.0f}}) {
            SCOPED_TRACE(std::string(c.name) + " at life " + std::to_string(l.life));
            TickRecorder r;
            Effect e = effect(c.type, c.sub, l.life);
            e.owner = 3;
            e.position = {1000, 1000, 500};
            r.place(0, e);
            TickEnv env;
            env.objectPos = [](int, V3& out) {
                out = {1000, 1000, 0};
                return true;
            };
            r.list.tickOne(0, r.lit(env));
            ASSERT_FALSE(r.lights.empty());
            const TickRecorder::Light& first = r.lights.front();
            EXPECT_NEAR(first.colour.x, c.share.x * l.flicker, 1e-5f);
            EXPECT_NEAR(first.colour.y, c.share.y * l.flicker, 1e-5f);
            EXPECT_NEAR(first.colour.z, c.share.z * l.flicker, 1e-5f);
            EXPECT_EQ(first.range, c.range);
        }
    }
}

TEST(EffectTick, FuryStrikeKeepsItsPointWhenAsked) {
    for (int arg2 : {0, 3}) {
        TickRecorder r;
        Effect e = effect(247, 40, 11);
        e.arg2 = arg2;
        e.position = {1000, 1000, 0};
        e.point = {2000, 2000, 5};
        r.place(0, e);
        r.list.tickOne(0, flatGround(10));
        const Effect& s = r.list.slots[0];
        // Without an owner angle the point is 25 left and 80 back; the
        // ground raises it by 25, and 27 come off for the fragments.
        const V3 want = arg2 == 3 ? V3(2000, 2000, 8) : V3(975, 920, 8);
        EXPECT_NEAR(s.point.x, want.x, 1e-3f) << arg2;
        EXPECT_NEAR(s.point.y, want.y, 1e-3f) << arg2;
        EXPECT_NEAR(s.point.z, want.z, 1e-3f) << arg2;
        EXPECT_EQ(r.joints.size(), arg2 == 0 ? 8u : 0u);
        EXPECT_EQ(r.spawned(256), arg2 == 0 ? 1 : 0);
        EXPECT_EQ(r.spawned(250) + r.spawned(248) + r.spawned(249), 3);
        EXPECT_EQ(r.spawned(251), 5);
        // At life 10 the arms crawl out: 4 stages of 5 arms, two pieces each.
        r.list.tickOne(0, flatGround(10));
        EXPECT_EQ(r.spawned(254), 20);
        EXPECT_EQ(r.spawned(255), 20);
        EXPECT_FALSE(s.live);
    }
}

TEST(EffectTick, TimedStrikesAndBursts) {
    // The sky strike calls its two flashes at life 1 and ends a pass later.
    TickRecorder sky;
    Effect e = effect(311, 0, 1);
    e.owner = 2;
    sky.place(0, e);
    TickEnv env;
    env.objectPos = [](int, V3& out) {
        out = {100, 100, 0};
        return true;
    };
    sky.list.tickOne(0, env);
    ASSERT_EQ(sky.joints.size(), 2u);
    EXPECT_EQ(sky.joints[0].sub, 2);
    EXPECT_EQ(sky.joints[1].sub, 3);
    EXPECT_EQ(sky.joints[0].pos.z, 1200.0f);
    EXPECT_EQ(sky.list.slots[0].subType, 1);
    EXPECT_FALSE(sky.list.slots[0].live);  // its life ran out in that pass

    // The rock burst: sixteen joints at life 8, its two rocks at life 2,
    // where it ends without the tail (life stays 2).
    TickRecorder burst;
    burst.place(0, effect(316, 0, 9));
    burst.list.tickOne(0, TickEnv{});
    EXPECT_TRUE(burst.joints.empty());
    burst.list.tickOne(0, TickEnv{});
    EXPECT_EQ(burst.joints.size(), 16u);
    for (int i = 0; i < 6; ++i) burst.list.tickOne(0, TickEnv{});
    EXPECT_FALSE(burst.list.slots[0].live);
    EXPECT_EQ(burst.list.slots[0].life, 2);
    EXPECT_EQ(burst.spawned(314), 1);
    EXPECT_EQ(burst.spawned(315), 1);

    // The chain flash makes its joints only at life 4 and 2.
    TickRecorder chain;
    chain.place(0, effect(1557, 0, 8));
    std::vector<int> lives;
    for (int i = 0; i < 8; ++i) {
        const int before = chain.list.slots[0].life;
        const size_t n = chain.joints.size();
        chain.list.tickOne(0, TickEnv{});
        if (chain.joints.size() > n) lives.push_back(before);
    }
    EXPECT_EQ(lives, (std::vector<int>{4, 2}));

    // A landing bolt ends at once, without the tail's countdown.
    TickRecorder bolt;
    Effect b = effect(243, 0, 30);
    b.owner = 5;
    b.position = {0, 0, -3};
    bolt.place(0, b);
    TickEnv ground = flatGround(0);
    ground.heroId = 5;
    int hits = 0;
    ground.effectHit = [&](const Effect&, float radius) {
        ++hits;
        return radius == 150.0f;
    };
    bolt.list.tickOne(0, ground);
    EXPECT_FALSE(bolt.list.slots[0].live);
    EXPECT_EQ(bolt.list.slots[0].life, 30);
    EXPECT_EQ(hits, 1);
}

TEST(EffectTick, HomingMissileLeavesATrail) {
    TickRecorder r;
    Effect e = effect(275, 0, 20);
    e.owner = 8;
    e.position = {0, 0, 0};
    e.velocity = {0, -26, 0};
    e.fallSpeed = 2;
    e.animSpeed = 360;
    r.place(0, e);
    TickEnv env;
    env.objectPos = [](int, V3& out) {
        out = {0, -1000, 0};
        return true;
    };
    std::vector<int> sounds;
    env.playSoundAt = [&](int id, V3) { sounds.push_back(id); };
    r.list.tickOne(0, env);
    // Speed 2: one step of 26 straight at the owner (heading 0 is -y),
    // one trail piece behind, and its sound.
    const Effect& s = r.list.slots[0];
    EXPECT_NEAR(s.position.y, -26, 1e-3f);
    EXPECT_NEAR(s.fallSpeed, 2.1f, 1e-6f);
    EXPECT_EQ(r.spawned(275), 2);
    EXPECT_EQ(sounds, std::vector<int>{458});
    // At speed 3.1 it takes three steps, three pieces.
    r.list.slots[0].fallSpeed = 3.1f;
    r.list.tickOne(0, env);
    EXPECT_EQ(r.spawned(275), 5);
}

}  // namespace
