// The living scenery about the hero: how many creatures each map keeps,
// when the great flyers come, how flocking pushes and pulls, when birds
// dive and how creatures fade in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/effects/ambient_creatures.h"

namespace ovira::gfx::ambient {
namespace {

struct Rig {
    uint32_t seed = 1;
    std::vector<ambient::Creature> fliers = std::vector<ambient::Creature>(kAmbientFirstKind);
    std::vector<ambient::Creature> ground = std::vector<ambient::Creature>(kAmbientSecondKind);
    AmbientEnv env;

    explicit Rig(int map) {
        env.map = map;
        env.hero = {12800, 5000, 0};  // south of the reef's deep water
        env.random = [this] {
            seed = seed * 214013u + 2531011u;
            return static_cast<int>((seed >> 16) & 0x7FFF);
        };
        env.terrainHeight = [](float, float) { return 0.0f; };
        env.attributeAt = [](uint16_t) { return 0; };
        env.layerAt = [](uint16_t) { return 5; };
    }

    int live(const std::vector<ambient::Creature>& table, int kind = -2) const {
        int n = 0;
        for (const ambient::Creature& c : table) n += c.live && (kind == -2 || c.type == kind);
        return n;
    }
};

TEST(AmbientCreatures, EachMapKeepsItsNumberOfFliers) {
    struct Case {
        int map, kind, most;
    } cases[] = {{0, 173, 5}, {1, 175, 5}, {3, 174, 5}, {12, 188, 5}, {7, -2, 40}, {2, -2, 0}};
    for (const Case& c : cases) {
        Rig rig(c.map);
        AmbientRequests requests;
        for (int step = 0; step < 20; ++step) tickFliers(rig.fliers, rig.env, requests);
        // A creature dropped in a step comes back in the next one.
        EXPECT_LE(rig.live(rig.fliers), c.most) << "map " << c.map;
        EXPECT_GE(rig.live(rig.fliers, c.kind), c.most - c.most / 5) << "map " << c.map;
    }
}

TEST(AmbientCreatures, TheSkyMapHasThreeGreatFlyersAndTenWispsOnJoints) {
    Rig rig(10);
    AmbientRequests requests;
    tickFliers(rig.fliers, rig.env, requests);
    EXPECT_EQ(rig.live(rig.fliers, 350), 3);
    EXPECT_EQ(rig.live(rig.fliers, 268), 10);
    EXPECT_EQ(rig.live(rig.fliers), 13);
    ASSERT_EQ(requests.joints.size(), 10u);
    for (const JointRequest& j : requests.joints) {
        EXPECT_EQ(j.kind, 268);
        EXPECT_EQ(j.subType, 1);
        EXPECT_GE(j.index, 3);
        EXPECT_FALSE(j.ground);
    }
    // A wisp never runs the common flight: it keeps its state 2.
    for (int step = 0; step < 50; ++step) tickFliers(rig.fliers, rig.env, requests);
    for (const ambient::Creature& c : rig.fliers) {
        if (c.live && c.type == 268) EXPECT_EQ(c.state, 2);
    }
}

TEST(AmbientCreatures, TheSeaFlyerComesOnlyOnHundredthStepsInTheFirstTwoSlots) {
    Rig rig(26);
    AmbientRequests requests;
    int seen = 0;
    for (int step = 1; step <= 3000; ++step) {
        rig.env.step = step;
        const int before = rig.live(rig.fliers, 352);
        tickFliers(rig.fliers, rig.env, requests);
        const int after = rig.live(rig.fliers, 352);
        if (after > before) {
            EXPECT_EQ(step % 100, 0) << step;
            ++seen;
        }
        for (size_t i = 2; i < rig.fliers.size(); ++i) EXPECT_FALSE(rig.fliers[i].live) << i;
        EXPECT_LE(after, 2);
    }
    EXPECT_GT(seen, 0);
}

// During the sky event a free slot draws for an event flyer only when the
// map may fill it this step: on the sea maps the first two slots, each one
// step in ten; elsewhere every slot up to the map's count.
TEST(AmbientCreatures, EventFlyersComeOnlyIntoSlotsTheMapMayFill) {
    struct Case {
        int map;
        std::vector<int> draws;  // then 1 for ever
        std::vector<bool> liveAfter;
    };
    const Case cases[] = {
        // meteor no; slot 0 not eligible; slot 1 eligible and spawns.
        {26, {1, 1, 0, 0}, {false, true, false}},
        // meteor no; slot 0 eligible, its event draw fails; slot 1 not eligible.
        {26, {1, 0, 1, 1}, {false, false, false}},
        // meteor no; every slot of map 0 is eligible: slot 0 spawns.
        {0, {1, 0}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Rig rig(c.map);
        size_t next = 0;
        rig.env.random = [&] { return next < c.draws.size() ? c.draws[next++] : 1; };
        rig.env.skyEvent = 1;
        AmbientRequests requests;
        tickFliers(rig.fliers, rig.env, requests);
        for (size_t i = 0; i < c.liveAfter.size(); ++i) {
            EXPECT_EQ(rig.fliers[i].live, c.liveAfter[i]) << i;
            if (rig.fliers[i].live) EXPECT_EQ(rig.fliers[i].type, 350) << i;
        }
    }
}

TEST(AmbientCreatures, FlockingPushesFromTheCloseAndPullsTowardsTheFar) {
    std::vector<ambient::Creature> table(3);
    for (ambient::Creature& c : table) {
        c.live = true;
        c.turn = 90;
    }
    table[0].position = {1000, 1000, 0};
    table[0].angles.z = 0;
    // One 50 to the east: pushed west (yaw 270 in this frame: H = 360 - 180).
    table[1].position = {1050, 1000, 0};
    table[1].lookAhead = {1050, 1000};
    table[2].live = false;
    flock(table, 3, 0);
    const float pushed = table[0].angles.z;
    // One 100 to the east heading further east: pulled east.
    table[0].angles.z = 0;
    table[1].position = {1100, 1000, 0};
    table[1].lookAhead = {1160, 1000};
    flock(table, 3, 0);
    const float pulled = table[0].angles.z;
    EXPECT_NE(pushed, pulled);
    EXPECT_FLOAT_EQ(pulled, 0);   // east is H = 0: already the heading
    EXPECT_FLOAT_EQ(pushed, 270); // west is A = 180, H = 180: 90 a step the way through 0
    // A creature alone keeps its heading.
    table[1].live = false;
    table[0].angles.z = 45;
    flock(table, 3, 0);
    EXPECT_FLOAT_EQ(table[0].angles.z, 45);
}

TEST(AmbientCreatures, BirdsDiveOnlyEarlyInTheCycleAndAtTheRightDistance) {
    struct Case {
        int64_t ms;
        float distance;
        int state;
    } cases[] = {{1000, 300, 1}, {3000, 300, 0}, {8192 + 500, 250, 1}, {1000, 100, 0}, {1000, 450, 0}};
    for (const Case& c : cases) {
        Rig rig(0);
        rig.env.ms = c.ms;
        ambient::Creature bird;
        bird.live = true;
        bird.type = 173;
        bird.position = {rig.env.hero.x + c.distance, rig.env.hero.y, 400};
        birdStep(bird, rig.env);
        EXPECT_EQ(bird.state, c.state) << c.ms << " at " << c.distance;
    }
}

TEST(AmbientCreatures, CreaturesFadeInByStepsOrByTenths) {
    ambient::Creature c;
    c.type = 173;
    c.stepFade = true;
    c.alpha = 0;
    c.alphaTarget = 1;
    fadeStep(c);
    EXPECT_FLOAT_EQ(c.alpha, 0.05f);
    EXPECT_FLOAT_EQ(c.drawAlpha, 0.05f);
    for (int i = 0; i < 30; ++i) fadeStep(c);
    EXPECT_FLOAT_EQ(c.alpha, 1.0f);
    EXPECT_FLOAT_EQ(c.drawAlpha, 1.0f);  // it shows once faded in
    c.stepFade = false;
    c.alphaTarget = 0;
    fadeStep(c);
    EXPECT_FLOAT_EQ(c.alpha, 0.9f);
    // The deep fish keep their pulse under their alpha.
    ambient::Creature fish;
    fish.type = 185;
    fish.alpha = 1;
    fish.alphaTarget = 1;
    fish.drawAlpha = 0.3f;
    fadeStep(fish);
    EXPECT_FLOAT_EQ(fish.drawAlpha, 0.3f);
}

TEST(AmbientCreatures, GroundCreaturesByMapAndTheSeaLightsOnJoints) {
    Rig meadow(0);
    AmbientRequests requests;
    EXPECT_FALSE(tickGround(meadow.ground, meadow.env, requests));
    EXPECT_EQ(meadow.live(meadow.ground, 178), 3);
    Rig sea(25);
    EXPECT_TRUE(tickGround(sea.ground, sea.env, requests));
    EXPECT_EQ(sea.live(sea.ground), 10);
    ASSERT_EQ(requests.joints.size(), 10u);
    EXPECT_EQ(requests.joints[0].kind, 1552);
    EXPECT_TRUE(requests.joints[0].ground);
    // Map 0 keeps no fish off the water's texture.
    Rig dry(0);
    dry.env.layerAt = [](uint16_t) { return 1; };
    tickGround(dry.ground, dry.env, requests);
    EXPECT_EQ(dry.live(dry.ground), 0);
}

}  // namespace
}  // namespace ovira::gfx::ambient
