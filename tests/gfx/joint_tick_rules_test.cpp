// The per-kind steps of the joints: what they follow, when they end, what
// they ask of the world (lights, particles, sprites, hits) and how their
// tails grow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/effects/joint_list.h"
#include "joint_request.h"

namespace ovira::gfx::effects {
namespace {

using joints::JointEnv;

// A world with one actor that can be moved or taken away, and a record of
// what the joints asked for.
struct JointWorld {
    bool actorHere = true;
    V3 actor{1000, 2000, 50};
    struct Hit {
        int variant;
        V3 pos;
        float radius;
        int aux, param, flag;
    };
    std::vector<Hit> hits;
    std::vector<int> particles;
    std::vector<joints::SpriteCall> sprites;
    int lights = 0;
    bool siegeGround = false;

    JointEnv env(int32_t heroId = -1) {
        JointEnv e;
        e.heroId = heroId;
        e.objectPos = [this](int, V3& out) {
            if (actorHere) out = actor;
            return actorHere;
        };
        e.areaHit = [this](int variant, V3 pos, float radius, int aux, int param, int flag) {
            hits.push_back({variant, pos, radius, aux, param, flag});
        };
        e.createParticle = [this](int type, V3, V3, const float*, int, float, int) { particles.push_back(type); };
        e.addSprite = [this](const joints::SpriteCall& c) { sprites.push_back(c); };
        e.addLight = [this](V3, const float*, int) { ++lights; };
        e.attrBit8At = [this](V3) { return siegeGround; };
        return e;
    }
};

TEST(JointTickRules, FlaresAroundAnActorTravelWithItAndEndWhenItLeaves) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(268, 0, 50, 7);
    r.ownerPos = world.actor;
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    JointEnv env = world.env();
    for (int step = 1; step <= 5; ++step) {
        env.step = step;
        list.tick(env);
    }
    EXPECT_EQ(j.targetPos, (V3{1000, 2000, 60}));
    // The flare circles 80 out and 110 +- 120 up around the actor.
    const V3 off = j.head - j.targetPos;
    EXPECT_LE(std::hypot(off.x, off.y), 80.0f + 1e-3f);
    EXPECT_GE(off.z, -10.0f - 1e-3f);
    EXPECT_LE(off.z, 230.0f + 1e-3f);
    // It wanders: the next step puts it elsewhere.
    const V3 before = j.head;
    env.step = 6;
    list.tick(env);
    EXPECT_NE(j.head, before);

    // The actor walks 500 to the east: the tail comes along, bar its oldest
    // cross-section, which the step's new cross-section replaces.
    const V3 second = j.points[2].corner[0];
    world.actor.x += 500;
    env.step = 7;
    list.tick(env);
    EXPECT_NEAR(j.points[3].corner[0].x, second.x + 500, 1e-2);
    EXPECT_NEAR(j.points[3].corner[0].y, second.y, 1e-2);

    world.actorHere = false;
    list.tick(env);
    EXPECT_FALSE(j.live);
}

TEST(JointTickRules, ABoltThatNeverArrivesMakesNoBurstAndRunsOutItsLife) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1558, 0, 10);
    r.targetPos = {0, 10000, 0};  // behind it: the bolt flies towards -y
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    JointEnv env = world.env();
    int steps = 0;
    while (j.live && steps < 100) {
        list.tick(env);
        ++steps;
    }
    EXPECT_EQ(steps, 21);  // life 20 down to -1
    EXPECT_TRUE(world.particles.empty());
    EXPECT_EQ(world.lights, 21);

    // Aimed straight ahead, 300 away, it closes 100 a step and bursts in
    // its third step, within one move of its goal.
    JointWorld near;
    JointSpec ahead = jointRequest(1558, 0, 10);
    ahead.targetPos = {0, -300, -130};  // the goal is raised 130 at start
    ASSERT_EQ(list.create(ahead), 0);
    JointEnv nearEnv = near.env();
    steps = 0;
    while (list.slots[0].live && steps < 100) {
        list.tick(nearEnv);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(near.particles, (std::vector<int>{1517}));
    EXPECT_EQ(near.lights, 2);
}

TEST(JointTickRules, TheLocalPlayersStormReportsItsHitsWithItsSerial) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1564, 0, 150, 77);
    r.pos = {5000, 5000, 100};
    r.param1 = 0x1234;  // the locked target
    r.param2 = 3;       // the skill slot
    r.serial = 0x5C;
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    JointEnv env = world.env(77);
    list.tick(env);
    // Passes 0 and 5 of a step report, while life is above 18.
    ASSERT_EQ(world.hits.size(), 2u);
    for (const JointWorld::Hit& h : world.hits) {
        EXPECT_EQ(h.variant, 3);
        EXPECT_EQ(h.aux, 0x5C);
        EXPECT_EQ(h.param, 0x1234);
        EXPECT_EQ(h.radius, 150.0f);
        EXPECT_EQ(h.flag, 0);
        EXPECT_NEAR(length(h.pos - V3{5000, 5000, 100}), 180.0f, 1e-2);
    }
    // Eight cross-sections swept in one step, two small bolts each.
    EXPECT_EQ(j.segments, 7);
    EXPECT_EQ(list.liveCount(), 1 + 16);
    list.tick(env);
    EXPECT_EQ(world.hits.size(), 4u);
    list.tick(env);  // life 18: no more reports
    EXPECT_EQ(world.hits.size(), 4u);
    EXPECT_EQ(j.segments, 17);  // the sweep is complete

    // Another player's storm reports nothing.
    JointWorld other;
    JointList second;
    ASSERT_EQ(second.create(r), 0);
    second.tick(other.env(78));
    EXPECT_TRUE(other.hits.empty());
}

TEST(JointTickRules, AStormOverTheSiegeGroundStopsAndKeepsAFifthOfItsLife) {
    JointList list;
    JointWorld world;
    world.siegeGround = true;
    ASSERT_EQ(list.create(jointRequest(1564, 0, 150, 77)), 0);
    const Joint& j = list.slots[0];
    list.tick(world.env(77));
    EXPECT_TRUE(world.hits.empty());
    EXPECT_EQ(j.life, 3);      // 20 x 0.2, less the step
    EXPECT_EQ(j.segments, 0);  // stopped in its first pass
}

TEST(JointTickRules, AnArcWaitsItsStepsThenBuildsItself) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1580, 1, 20);
    r.pos = {0, 0, 0};
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    ASSERT_EQ(j.aux, 4);
    const V3 head = j.head;
    JointEnv env = world.env();
    for (int step = 0; step < 4; ++step) {
        list.tick(env);
        EXPECT_EQ(j.head, head) << step;
        EXPECT_EQ(j.segments, 0) << step;
    }
    list.tick(env);  // counter 1: no segment yet, the counter grows
    EXPECT_EQ(j.counter, 3);
    list.tick(env);  // two cross-sections
    EXPECT_EQ(j.segments, 2);
    EXPECT_NE(j.head, head);
    list.tick(env);  // four more
    EXPECT_EQ(j.segments, 6);
}

TEST(JointTickRules, AHomingFireballRisesAndTurnsBeforeItHomes) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1552, 5, 10);
    r.param1 = 99;
    r.targetPos = {3000, 0, 0};
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    JointEnv env = world.env();
    for (int step = 0; step < 26; ++step) {  // life 50 down to 25
        const float z = j.head.z;
        const float heading = j.angle.z;
        list.tick(env);
        EXPECT_EQ(j.head.z, z + 2.5f) << step;
        EXPECT_EQ(j.angle.z, heading - 10) << step;
        EXPECT_EQ(j.speed, 3.0f);
    }
    EXPECT_EQ(j.life, 24);
    list.tick(env);  // now it homes, faster
    EXPECT_EQ(j.speed, 8.0f);
    EXPECT_EQ(world.lights, 27);
}

TEST(JointTickRules, RingsAroundAnEffectAreFlungUpWhenTheEffectEnds) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1552, 1, 10, 4);
    r.ownerIsEffect = true;
    r.param1 = 30;
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    bool effectLive = true;
    JointEnv env = world.env();
    env.effectPos = [&effectLive](int slot, V3& pos, V3& point) {
        if (slot != 4 || !effectLive) return false;
        pos = {600, 0, 0};
        point = {0, 0, 0};
        return true;
    };
    list.tick(env);
    // Three turns a step from the second point towards the effect.
    EXPECT_EQ(j.targetPos, (V3{600, 0, 0}));
    EXPECT_EQ(j.segments, 4);  // three turns and the step's own cross-section
    EXPECT_NEAR(length(j.head - j.targetPos), 15.0f, 1e-3);  // 1.5 x the start's width
    effectLive = false;
    list.tick(env);
    EXPECT_FALSE(j.live);
    EXPECT_EQ(j.head, (V3{600, 0, 50}));
}

TEST(JointTickRules, AFlameRingIsRebuiltOnItsBoneEveryStep) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1580, 5, 20, 9);
    r.param2 = 2;  // the bone
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    int askedBone = -1;
    JointEnv env = world.env();
    env.boneMatrix = [&askedBone](int, int bone, M4& world, M4& local) {
        askedBone = bone;
        local = M4::identity();
        world = translation({100, 200, 300});
        return true;
    };
    list.tick(env);
    EXPECT_EQ(askedBone, 2);
    EXPECT_EQ(j.origin, (V3{100, 220, 300}));  // (0, 20, 0) on the bone; spin 0
    EXPECT_EQ(j.maxPoints, 2);
    EXPECT_EQ(world.sprites.size(), 1u);
    for (int step = 0; step < 5; ++step) list.tick(env);
    EXPECT_EQ(j.maxPoints, 7);
    EXPECT_EQ(j.segments, 5);
    // One sprite for every even pass: 1 + 1 + 2 + 2 + 3 + 3.
    EXPECT_EQ(world.sprites.size(), 12u);
    EXPECT_EQ(world.sprites.back().texture, 1551);
    EXPECT_EQ(world.sprites.back().size, 0.5f);

    // Without its bone it stays while the actor does, then ends.
    env.boneMatrix = nullptr;
    list.tick(env);
    EXPECT_TRUE(j.live);
    world.actorHere = false;
    list.tick(world.env());
    EXPECT_FALSE(j.live);
}

TEST(JointTickRules, StreaksLayManyCrossSectionsInOneStep) {
    JointList list;
    ASSERT_EQ(list.create(jointRequest(1703, 0, 8)), 0);
    const Joint& pierce = list.slots[0];
    list.tick({});
    EXPECT_EQ(pierce.segments, 29);
    // Thirty moves of 20 straight down the head's facing.
    EXPECT_NEAR(length(pierce.head - pierce.origin), 600.0f, 1e-2);
    EXPECT_EQ(pierce.speed, 18.0f);

    JointList flares;
    ASSERT_EQ(flares.create(jointRequest(1452, 0, 8)), 0);
    const Joint& flare = flares.slots[0];
    const V3 colour = flare.color;
    flares.tick({});
    EXPECT_EQ(flare.segments, 10);
    EXPECT_NEAR(length(flare.head - flare.origin), 10 * flare.speed, 1e-2);
    EXPECT_NEAR(flare.color.z, colour.z * 0.8333333f, 1e-5);
}

TEST(JointTickRules, LastingLasersFollowTheirActorAndEndWithIt) {
    JointList list;
    JointWorld world;
    JointSpec r = jointRequest(1560, 2, 10, 5);
    r.ownerPos = {1, 2, 3};
    ASSERT_EQ(list.create(r), 0);
    const Joint& j = list.slots[0];
    list.tick(world.env());
    EXPECT_EQ(j.head, world.actor);
    world.actorHere = false;
    list.tick(world.env());
    EXPECT_FALSE(j.live);
}

}  // namespace
}  // namespace ovira::gfx::effects
