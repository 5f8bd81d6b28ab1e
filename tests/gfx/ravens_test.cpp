// The raven's flight with its owner: perched in a safe zone, circling above
// the owner, diving at a target on the owner's order, and what its attack
// asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "gfx/effects/ravens.h"

namespace ovira::gfx {
namespace {

RavenContext ownerAt(V3 at) {
    RavenContext c;
    c.ownerPosition = at;
    c.shoulder = at + V3{0, 0, 150};
    c.hand = at + V3{0, 0, 140};
    return c;
}

struct Recorder {
    std::vector<int32_t> actions;
    std::vector<int32_t> sparks;
    std::map<int32_t, V3> actors;
    RavenCallbacks callbacks() {
        RavenCallbacks c;
        c.setAction = [this](int32_t a) { actions.push_back(a); };
        c.spark = [this](int32_t bone) { sparks.push_back(bone); };
        c.actorPosition = [this](int32_t id, V3& out) {
            const auto it = actors.find(id);
            if (it == actors.end()) return false;
            out = it->second;
            return true;
        };
        return c;
    }
};

TEST(Ravens, ItCirclesAboveItsOwnerAndKeepsUpWhenTheOwnerWalks) {
    Raven raven;
    raven.live = true;
    raven.position = {1000, 1000, 0};
    Recorder r;
    V3 owner{1000, 1000, 0};
    for (int step = 0; step < 200; ++step) {
        owner.x += 5;  // a walk along +x
        ravenStep(raven, ownerAt(owner), r.callbacks());
        if (step > 40) {
            const float apart = std::hypot(raven.position.x - owner.x, raven.position.y - owner.y);
            EXPECT_LT(apart, 200) << step;
            EXPECT_GT(raven.position.z, owner.z + 100) << step;
        }
    }
    EXPECT_EQ(raven.state, kRavenFollowing);
    EXPECT_EQ(r.actions.back(), 1) << "flying";

    // After a jump far away it is back beside its owner at once.
    owner = {20000, 20000, 0};
    ravenStep(raven, ownerAt(owner), r.callbacks());
    EXPECT_LT(std::hypot(raven.position.x - owner.x, raven.position.y - owner.y), 200);
}

TEST(Ravens, InASafeZoneItSitsOnTheShoulder) {
    Raven raven;
    raven.position = {0, 0, 900};
    Recorder r;
    RavenContext c = ownerAt({300, 300, 10});
    c.safeZone = true;
    c.ownerYaw = 135;
    c.target = 5;
    c.command = 1;
    r.actors[5] = {900, 900, 0};
    EXPECT_FALSE(ravenStep(raven, c, r.callbacks()).shout) << "no attack from a safe zone";
    EXPECT_EQ(raven.position, (V3{300, 300, 160}));
    EXPECT_FLOAT_EQ(raven.angles.z, 135);
    EXPECT_EQ(raven.state, kRavenPerched);
    EXPECT_EQ(r.actions.back(), 0);
}

TEST(Ravens, OnAnOrderItDivesAtTheTargetShoutsOnceAndStrikes) {
    Raven raven;
    raven.position = {0, 0, 200};
    Recorder r;
    r.actors[5] = {1000, 0, 0};
    RavenContext c = ownerAt({0, 0, 0});
    c.command = 1;
    c.target = 5;
    int shouts = 0;
    for (int step = 0; step < 60; ++step) shouts += ravenStep(raven, c, r.callbacks()).shout ? 1 : 0;
    EXPECT_EQ(shouts, 1);
    EXPECT_EQ(raven.state, kRavenAttacking);
    EXPECT_LT(std::hypot(raven.position.x - 1000, raven.position.y), 60) << "over the target";
    EXPECT_EQ(r.actions.back(), 2) << "striking";
    EXPECT_FALSE(r.sparks.empty());

    // Its attack: a swoop on the first step of the attack, lightning on the
    // beat, the beak's bolt only when high above its owner.
    Raven fresh = raven;
    fresh.counter = 0;
    RavenAttack a = ravenAttack(fresh, true, 0, [] { return 7; });
    EXPECT_TRUE(a.active);
    EXPECT_TRUE(a.spawn);
    EXPECT_FLOAT_EQ(a.spawnAngle.x, 45);
    EXPECT_FLOAT_EQ(a.spawnAngle.y, 7 - 90);
    EXPECT_EQ(a.firstSparkBone, 0);
    fresh.counter = 7;
    a = ravenAttack(fresh, true, 0, [] { return 45; });
    ASSERT_EQ(a.jointWidths.size(), 10u);
    EXPECT_FLOAT_EQ(a.jointWidths[0], 25);
    EXPECT_EQ(a.modelFlag, fresh.position.z > 100);
    EXPECT_EQ(a.firstSparkBone, 1);

    // Out of sight it gives up and follows again.
    a = ravenAttack(fresh, false, 0, {});
    EXPECT_FALSE(a.active);
    EXPECT_EQ(fresh.state, kRavenFollowing);
    EXPECT_EQ(fresh.target, 0);

    // The target gone, it returns to its owner.
    r.actors.clear();
    ravenStep(raven, c, r.callbacks());
    EXPECT_EQ(raven.state, kRavenFollowing);
    EXPECT_FALSE(ravenAttack(raven, true, 0, {}).active);
}

}  // namespace
}  // namespace ovira::gfx
