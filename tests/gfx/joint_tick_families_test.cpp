// The steps of the flares, spirits, lightning bolts and flashes: where one
// step puts their heads, what they ask of the world (hits, particles,
// sprites, effects), the children they start and when they end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "gfx/effects/joint_list.h"
#include "joint_request.h"

namespace ovira::gfx::effects {
namespace {

using joints::JointEnv;

// Actors by id, and what the joints asked for.
struct FamilyWorld {
    std::map<int, V3> actors;
    struct Hit {
        int variant, aux, param, flag;
    };
    std::vector<Hit> hits;
    std::vector<int> particles;
    std::vector<joints::SpriteCall> sprites;
    struct Spawned {
        int type, sub;
        V3 rgb;
    };
    std::vector<Spawned> effects;
    std::vector<int> monsterAsks;
    int lights = 0;

    JointEnv env(int32_t heroId = -1) {
        JointEnv e;
        e.heroId = heroId;
        e.objectPos = [this](int id, V3& out) {
            const auto found = actors.find(id);
            if (found == actors.end()) return false;
            out = found->second;
            return true;
        };
        e.monsterPos = [this](int id, V3& out) {
            monsterAsks.push_back(id);
            const auto found = actors.find(id);
            if (found == actors.end()) return false;
            out = found->second;
            return true;
        };
        e.areaHit = [this](int variant, V3, float, int aux, int param, int flag) {
            hits.push_back({variant, aux, param, flag});
        };
        e.createParticle = [this](int type, V3, V3, const float*, int, float, int) { particles.push_back(type); };
        e.addSprite = [this](const joints::SpriteCall& c) { sprites.push_back(c); };
        e.addLight = [this](V3, const float*, int) { ++lights; };
        e.spawnEffect = [this](int type, int sub, V3, V3, const float* rgb) {
            effects.push_back({type, sub, {rgb[0], rgb[1], rgb[2]}});
        };
        return e;
    }
};

// A live joint laid straight into slot 0, without its start rule: the
// state each case gives is the state the step sees.
struct Setup {
    int32_t kind, sub;
    int32_t life;
    float speed;
    V3 head, angle, spin, targetPos;
    int32_t param = 0;
    int32_t variant = 0;
};

struct OneStep {
    const char* what;
    Setup setup;
    V3 head;   // after the step
    V3 color;  // after the step, from white
    float speed;
};

Joint laid(const Setup& s) {
    Joint j;
    j.live = true;
    j.kind = j.texture = s.kind;
    j.sub = s.sub;
    j.life = s.life;
    j.speed = s.speed;
    j.head = s.head;
    j.angle = s.angle;
    j.spin = s.spin;
    j.targetPos = s.targetPos;
    j.param = s.param;
    j.variant = s.variant;
    j.maxPoints = 20;
    j.width = 10;
    j.advance = false;
    return j;
}

void expectNear(V3 got, V3 want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(JointFamilies, OneStepOfTheFlaresAndSpiritsThatNeedNoDraw) {
    const V3 goal{1000, 1000, 100};
    const float fadeOut = 0.7692308f;
    const OneStep cases[] = {
        // Around the goal on a circle of radius `speed`, at angle life +
        // spin.y (radians); the step's forward move is overwritten.
        {"flare 0", {1551, 0, 10, 100, {0, 0, 50}, {}, {0, 0, 5}, goal}, {916.0928f, 1054.4021f, 55}, {1, 1, 1}, 100},
        {"flare 10, slow", {1551, 10, 10, 100, {0, 0, 50}, {}, {0, 0, 5}, goal, -1},
         {1054.0302f, 915.8529f, 45}, {1, 1, 1}, 100},
        {"flare 18, slow and turned back", {1551, 18, 10, 100, {0, 0, 50}, {}, {0, 0, 5}, goal, -1, 1},
         {958.3853f, 1090.9297f, 55.5f}, {1, 1, 1}, 100.1f},
        // The ring's goal drifts by (spin.y, spin.z); at life 5 it fades.
        {"ring 6", {1579, 6, 5, 0, {}, {}, {0, 1, 2}, goal}, {1007.5364f, 1002, 92.4320f},
         {fadeOut, fadeOut, fadeOut}, 0},
        // The wide spiral at life 13 steps once, down to 12.
        {"wide spiral 4", {1551, 4, 13, 0, {}, {}, {}, goal}, {990.7847f, 1000, 133.1946f}, {1, 1, 1}, 0},
        {"rising flare, waiting", {1551, 2, 30, 0, {0, 0, 50}, {}, {0, 0, 30}, goal}, {0, 0, 50}, {1, 1, 1}, 0},
        {"rising flare, rising", {1551, 2, 25, 0, {0, 0, 50}, {}, {0, 0, 30}, goal}, {1000, 1000, 85}, {1, 1, 1}, 0},
        {"sinking flare 19", {1579, 19, 25, 0, {0, 0, 50}, {}, {0, 0, -30}, goal}, {1000, 1000, 15}, {1, 1, 1}, 0},
        // A spirit that turns 50 degrees and takes speed 50, after its move
        // at the old speed along its heading of 30 degrees.
        {"spirit 10", {1555, 10, 30, 10, {}, {0, 0, 30}, {}, {}}, {5, -8.660254f, 0}, {1, 1, 1}, 50},
        // The cosine and sine take the heading's degrees as radians.
        {"spirit 16", {1709, 16, 7, 0, {}, {0, 0, 2}, {}, {}}, {-12.4844f, 27.2789f, 0}, {1, 1, 1}, 0},
    };
    for (const OneStep& c : cases) {
        JointList list;
        FamilyWorld world;
        list.slots[0] = laid(c.setup);
        list.tickJoint(0, world.env());
        const Joint& j = list.slots[0];
        expectNear(j.head, c.head, 2e-3f, c.what);
        expectNear(j.color, c.color, 1e-5f, c.what);
        EXPECT_FLOAT_EQ(j.speed, c.speed) << c.what;
    }
}

TEST(JointFamilies, TheSpiritsTurnAndLeaveParticles) {
    JointList list;
    FamilyWorld world;
    list.slots[0] = laid({1555, 10, 30, 0, {}, {0, 0, 30}, {}, {}});
    list.slots[1] = laid({1555, 16, 7, 0, {}, {0, 0, 0}, {}, {}});
    list.slots[2] = laid({1555, 18, 13, 0, {}, {0, 0, 5}, {}, {}});
    list.tick(world.env());
    EXPECT_FLOAT_EQ(list.slots[0].angle.z, -20);
    EXPECT_FLOAT_EQ(list.slots[1].angle.x, 7);  // its life when it stepped
    // The wave rises while life % 12 is below 6: param +6, pitch -90 - 6,
    // heading +10, three faster.
    EXPECT_EQ(list.slots[2].param, 6);
    EXPECT_FLOAT_EQ(list.slots[2].angle.x, -96);
    EXPECT_FLOAT_EQ(list.slots[2].angle.z, 15);
    EXPECT_FLOAT_EQ(list.slots[2].speed, 3);
    EXPECT_EQ(world.particles, (std::vector<int>{1715, 1522}));
}

// The homing spirits' strikes for the local player go out every 15 steps of
// life with the cast serial their start was given, sub-type 19 as well.
TEST(JointFamilies, HomingSpiritsStrikeWithTheirOwnCastSerial) {
    for (const int32_t sub : {0, 5, 19}) {
        JointList list;
        FamilyWorld world;
        constexpr int32_t kHero = 7;
        world.actors[kHero] = {5000, 5000, 0};
        JointSpec r = jointRequest(1555, sub, 80, kHero);
        r.serial = 0x1234;
        r.param1 = 3;
        r.param2 = 2;
        r.param3 = 1;
        ASSERT_EQ(list.create(r), 0) << sub;
        const JointEnv env = world.env(kHero);
        for (int step = 0; step < 5; ++step) list.tick(env);  // life 49 .. 45
        ASSERT_EQ(world.hits.size(), 1u) << sub;
        EXPECT_EQ(world.hits[0].aux, 0x34) << sub;
        EXPECT_EQ(world.hits[0].variant, 2) << sub;
        EXPECT_EQ(world.hits[0].param, 3) << sub;
        EXPECT_EQ(world.hits[0].flag, 1) << sub;
        // Every step of the wide spirit marks its path.
        EXPECT_EQ(world.effects.size(), 5u) << sub;
        EXPECT_EQ(world.effects[0].type, 208) << sub;
        EXPECT_EQ(world.effects[0].sub, sub == 5 ? 3 : 0) << sub;
    }
}

TEST(JointFamilies, AHomingSpiritOverClosedGroundStopsAndKeepsAFifthOfItsLife) {
    JointList list;
    FamilyWorld world;
    ASSERT_EQ(list.create(jointRequest(1555, 0, 80)), 0);
    JointEnv env = world.env();
    env.attrBit8At = [](V3) { return true; };
    list.tick(env);
    EXPECT_EQ(list.slots[0].speed, 0);
    EXPECT_EQ(list.slots[0].life, 49 / 5 - 1);
    EXPECT_TRUE(world.hits.empty());
}

TEST(JointFamilies, TheFanOfSpiritsFillsOnlyInItsFirstStep) {
    JointList list;
    FamilyWorld world;
    ASSERT_EQ(list.create(jointRequest(1555, 17, 1)), 0);
    list.tick(world.env());
    EXPECT_EQ(list.liveCount(), 121);
    for (size_t k = 1; k <= 120; ++k) {
        EXPECT_EQ(list.slots[k].sub, 16);
        EXPECT_FLOAT_EQ(list.slots[k].angle.z, 3.0f * float(k - 1));
    }
    list.tick(world.env());
    EXPECT_EQ(list.liveCount(), 121);
}

// Thick bolts spark where they strike; their thin cores stop without.
TEST(JointFamilies, ABoltWalksToItsGoalInOneStepAndOnlyTheThickOneSparks) {
    struct Case {
        float width;
        std::vector<int> particles;
    };
    for (const Case& c : {Case{50, {1482}}, Case{10, {}}}) {
        JointList list;
        FamilyWorld world;
        JointSpec r = jointRequest(1556, 0, c.width);
        r.targetPos = {0, -1000, 0};
        ASSERT_EQ(list.create(r), 0);
        JointEnv env = world.env();
        env.timeMs = 600;  // no stray bolt in the second half of a second
        list.tick(env);
        const Joint& j = list.slots[0];
        // Walking 50 a pass with a kick of at most 10 degrees, it comes
        // within 75 of the goal and stops there.
        EXPECT_LT(length(j.head - j.targetPos), 75.0f) << c.width;
        EXPECT_GT(j.segments, 15) << c.width;
        std::vector<int> sparks;
        for (int type : world.particles)
            if (type == 1482) sparks.push_back(type);
        EXPECT_EQ(sparks, c.particles) << c.width;
        EXPECT_EQ(list.liveCount(), 1) << c.width;
    }
}

// Where the thick plain bolt strikes, a stray bolt leaps off one draw in
// sixteen, and only in the first half of each second; the thin bolt and
// the other sub-types never throw one. Counted over the seeds 1..32.
TEST(JointFamilies, StrayBoltsLeapRarelyAndOnlyInTheFirstHalfSecond) {
    struct Case {
        int32_t sub;
        float width;
        int64_t timeMs;
        int strays;
    };
    const Case cases[] = {
        {0, 50, 0, 2}, {0, 50, 499, 2}, {0, 50, 1000, 2}, {0, 50, 500, 0}, {0, 10, 0, 0}, {1, 50, 0, 0},
    };
    for (const Case& c : cases) {
        int strays = 0;
        for (uint32_t seed = 1; seed <= 32; ++seed) {
            JointList list;
            list.seed = seed;
            FamilyWorld world;
            JointSpec r = jointRequest(1556, c.sub, c.width);
            r.targetPos = {0, -1000, 0};
            ASSERT_EQ(list.create(r), 0);
            JointEnv env = world.env();
            env.timeMs = c.timeMs;
            list.tickJoint(0, env);
            strays += list.liveCount() - 1;
        }
        EXPECT_EQ(strays, c.strays) << c.sub << " " << c.width << " " << c.timeMs;
    }
}

// The wheel of sparks throws a rising spark only at whole 45 degrees of
// its turn, and then on about half the draws: 8 in 40 steps from seed 1,
// never one on the steps between.
TEST(JointFamilies, TheWheelThrowsSparksOnlyAtWhole45Degrees) {
    JointList list;
    FamilyWorld world;
    world.actors[5] = {100, 100, 0};
    ASSERT_EQ(list.create(jointRequest(1551, 42, 10, 5)), 0);
    int sparks = 0;
    for (int step = 0; step < 40; ++step) {
        const int before = list.liveCount();
        list.tickJoint(0, world.env());
        const int made = list.liveCount() - before;
        const int32_t angle = static_cast<int32_t>(list.slots[0].angle.z);
        if (angle % 45 != 0) EXPECT_EQ(made, 0) << angle;
        sparks += made;
    }
    for (size_t i = 1; i < list.slots.size(); ++i) {
        if (list.slots[i].live) EXPECT_EQ(list.slots[i].sub, 41);
    }
    EXPECT_EQ(sparks, 8);
}

// The swarming flame fades by a sixth every step in its last ten steps of
// life, not before; its embers are lit by that colour.
TEST(JointFamilies, TheSwarmingFlameFadesInItsLastTenSteps) {
    struct Case {
        int32_t life;
        bool faded;
    };
    for (const Case c : {Case{20, false}, Case{11, false}, Case{10, false}, Case{9, true}, Case{3, true}}) {
        JointList list;
        FamilyWorld world;
        world.actors[5] = {5000, 5000, 0};
        list.slots[0] = laid({1709, 13, c.life, 30, {}, {}, {}, {}});
        list.slots[0].target = 5;
        list.slots[0].maxPoints = 10;
        list.slots[0].color = {0.6f, 0.6f, 0.6f};
        list.tickJoint(0, world.env());
        const float k = c.faded ? 0.8333333f : 1.0f;
        expectNear(list.slots[0].color, V3(0.6f, 0.6f, 0.6f) * k, 1e-5f, "colour");
        ASSERT_FALSE(world.sprites.empty()) << c.life;
        EXPECT_NEAR(world.sprites[0].color[0], 0.6f * k, 1e-5f) << c.life;
    }
}

// The chain runs on even-life steps: its first struck actor joins from the
// second run, its second from the seventeenth.
TEST(JointFamilies, TheChainReachesOneMoreActorEveryFifteenRuns) {
    JointList list;
    FamilyWorld world;
    world.actors[21] = {300, 0, 0};
    world.actors[22] = {0, 300, 0};
    JointSpec r = jointRequest(1556, 15, 0, 9);
    for (int32_t id : {21, 22}) {
        JointTarget t;
        t.id = id;
        t.x = world.actors[id].x;
        t.y = world.actors[id].y;
        t.flags = {1, 0, 1, 1};
        r.targets.push_back(t);
    }
    ASSERT_EQ(list.create(r), 0);
    const JointEnv env = world.env();
    std::vector<int> firstAsk;  // the run at which each actor was first joined
    int runs = 0;
    for (int step = 0; step < 40; ++step) {
        const bool runsNow = list.slots[0].life % 2 == 0;
        world.monsterAsks.clear();
        list.tickJoint(0, env);
        if (!runsNow) {
            EXPECT_TRUE(world.monsterAsks.empty()) << "odd life " << step;
            continue;
        }
        ++runs;
        for (int id : world.monsterAsks)
            if (size_t(id - 21) == firstAsk.size()) firstAsk.push_back(runs);
    }
    EXPECT_EQ(firstAsk, (std::vector<int>{2, 17}));
    // Every run lays a pair from the caster, and one pair per joined actor.
    EXPECT_EQ(list.slots[1].kind, 1556);
    EXPECT_FLOAT_EQ(list.slots[1].width, 50);
    EXPECT_FLOAT_EQ(list.slots[2].width, 10);
}

// A falling flash lands on the floor below the ground: the gold one
// bounces each time and bursts only the first; the blue one stays down.
TEST(JointFamilies, FlashesBurstWhereTheyLand) {
    struct Case {
        int32_t sub;
        int bursts;
        V3 rgb;
    };
    for (const Case& c : {Case{5, 1, {1, 0.8f, 0.3f}}, Case{2, 1, {0.3f, 0.8f, 1}}, Case{0, 0, {}}}) {
        JointList list;
        FamilyWorld world;
        JointSpec r = jointRequest(1586, c.sub, 20);
        r.angle = {90, 0, 0};
        ASSERT_EQ(list.create(r), 0) << c.sub;
        Joint& j = list.slots[0];
        j.angle = j.angle2 = {90, 0, 0};  // straight down for every sub-type
        const JointEnv env = world.env();
        int bounces = 0;
        for (int step = 0; step < 30 && j.live; ++step) {
            list.tickJoint(0, env);
            if (j.speed == -20) ++bounces;
            EXPECT_GE(j.head.z, -static_cast<float>(j.counter) - 1e-3f) << c.sub;
        }
        ASSERT_EQ(static_cast<int>(world.effects.size()), c.bursts) << c.sub;
        if (c.bursts > 0) {
            EXPECT_EQ(world.effects[0].type, 1706);
            EXPECT_EQ(world.effects[0].sub, 4);
            expectNear(world.effects[0].rgb, c.rgb, 1e-6f, "burst colour");
        }
        if (c.sub == 5) EXPECT_GE(bounces, 2);
        else EXPECT_FALSE(j.advance) << c.sub;  // down, it stops laying its tail
        // A sprite every step: the cyan star for 2 and 3, the flare else.
        ASSERT_FALSE(world.sprites.empty());
        EXPECT_EQ(world.sprites[0].texture, c.sub == 2 ? 1534 : 1551) << c.sub;
    }
}

TEST(JointFamilies, JointsWhoseActorOrEffectIsGoneEnd) {
    JointList list;
    FamilyWorld world;
    world.actors[5] = {100, 100, 0};
    // Two wheels on actor 5 and one on actor 6; actor 6 is not there.
    for (int32_t owner : {5, 5, 6}) ASSERT_GE(list.create(jointRequest(1551, 42, 10, owner)), 0);
    // A swarm around an effect that has gone, and a flash on an actor that
    // has gone.
    JointSpec swarm = jointRequest(1551, 11, 10, 3);
    swarm.ownerIsEffect = true;
    ASSERT_EQ(list.create(swarm), 3);
    ASSERT_EQ(list.create(jointRequest(1586, 4, 10, 6)), 4);
    list.tick(world.env());
    EXPECT_TRUE(list.slots[0].live);
    EXPECT_EQ(list.slots[0].life, 99);  // held at 100 while its actor stands
    EXPECT_TRUE(list.slots[1].live);
    EXPECT_FALSE(list.slots[2].live);
    EXPECT_FALSE(list.slots[3].live);
    EXPECT_EQ(list.slots[3].life, -1);
    EXPECT_FALSE(list.slots[4].live);
    // Actor 5 leaves: both its wheels end in the first one's step.
    world.actors.erase(5);
    list.tickJoint(0, world.env());
    EXPECT_FALSE(list.slots[0].live);
    EXPECT_FALSE(list.slots[1].live);
}

TEST(JointFamilies, SpiritSpritesTakeTheirTextureSizeAndColour) {
    JointList list;
    FamilyWorld world;
    list.slots[0] = laid({1555, 1, 30, 0, {}, {}, {}, {}});
    list.slots[1] = laid({1555, 2, 12, 0, {}, {}, {}, {}});
    list.slots[2] = laid({1709, 13, 20, 0, {}, {}, {}, {}});  // no actor: the ember look
    list.tick(world.env());
    ASSERT_EQ(world.sprites.size(), 4u);
    const struct {
        int32_t texture;
        float size;
        V3 rgb;
    } want[] = {{1452, 4, {0.8f, 0.4f, 1}}, {1452, 5, {1, 0.5f, 0.1f}}, {1452, 3, {1, 0.5f, 0.1f}},
                {1533, 1.5f, {1, 0.5f, 0.1f}}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(world.sprites[k].texture, want[k].texture) << k;
        EXPECT_FLOAT_EQ(world.sprites[k].size, want[k].size) << k;
        expectNear({world.sprites[k].color[0], world.sprites[k].color[1], world.sprites[k].color[2]}, want[k].rgb,
                   1e-6f, "sprite colour");
        EXPECT_GE(world.sprites[k].rotation, 0);
        EXPECT_LT(world.sprites[k].rotation, 360);
    }
    EXPECT_FLOAT_EQ(list.slots[1].speed, 5);  // the glowing spark speeds up
}

}  // namespace
}  // namespace ovira::gfx::effects
