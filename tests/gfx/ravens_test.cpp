// The raven's flight with its owner: the bounded turning it steers by, a
// circling step draw by draw, perching in a safe zone, the dive and the
// climb after it, the lost raven put back, and what its attack asks for.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/ravens.h"
#include "scripted_draws.h"

namespace ovira::gfx {
namespace {

using namespace raven;

using Script = test::ScriptedDraws;

// Angles are in degrees and the result is kept from 0 up to but not including 360, so -90 counts
// as 270 and turns up to 280. A gap smaller than the step lands on the target itself: 350 toward
// 10 by 30 gives 10, not 20. At exactly half a turn both ways are equally short and the angle goes
// down, so 90 toward 270 gives 80 and 270 toward 90 gives 260.
TEST(Ravens, TurnAngleMovesAtMostTheStepAlongTheShorterWay) {
    const struct {
        float angle, target, step, expected;
    } cases[] = {
        {350, 10, 30, 10},   {10, 350, 5, 5},    {90, 270, 10, 80},  {270, 90, 10, 260},
        {-90, 0, 10, 280},   {355, 20, 10, 5},   {5, 300, 10, 355},  {10, 12, 5, 12},
        {200, 100, 10, 190}, {200, 300, 10, 210}, {0, 90, 360, 90},  {0, 270, 360, 270},
        {120, 0, 10, 110},   {120, 350, 180, 350},
        // A step that lands exactly on a full turn wraps to 0, one short of it stays below.
        {355, 100, 5, 0},    {354, 100, 5, 359},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(turnAngle(c.angle, c.target, c.step), c.expected, 1e-4f)
            << c.angle << " toward " << c.target << " by " << c.step;
}

// Unturned, the way ahead is -y. A z angle of 90 carries (0, -10) over to (10, 0), so growing
// angles turn counterclockwise seen from +z.
TEST(Ravens, PointAheadLiesAlongMinusYTurnedByTheAngles) {
    const V3 straight = pointAhead({0, 0, 0}, 10);
    EXPECT_NEAR(straight.x, 0, 1e-4f);
    EXPECT_NEAR(straight.y, -10, 1e-4f);
    const V3 turned = pointAhead({0, 0, 90}, 10);
    EXPECT_NEAR(turned.x, 10, 1e-3f);
    EXPECT_NEAR(turned.y, 0, 1e-3f);
}

TEST(Ravens, ACirclingStepDrawsInItsOrder) {
    State r = State::spawn(1, 0, 0, 0);
    // Spawning leaves the raven at x 50 and y 50. Moving it to the origin puts the owner exactly
    // on +y while the raven heads along -y, which is the half-turn tie: 0 less 8 wraps to 352.
    r.position = {0, 0, 300};
    Owner owner;
    owner.position = {0, 1000, 0};
    Script draws{{70, 3, 56, 0, 40, 100}};
    std::vector<int32_t> sparks;
    Hooks hooks;
    hooks.random = draws.fn();
    hooks.stepCounter = 120;
    hooks.boneParticle = [&](int32_t bone) { sparks.push_back(bone); };
    FlyResult out;
    fly(out, r, owner, hooks);
    // The whole script must be used up. The expected values hang on which draw answers which call,
    // so one random call added, dropped or moved inside the step shifts all the later ones.
    EXPECT_EQ(draws.used, 6u);
    EXPECT_EQ(out.bone, 4);
    EXPECT_EQ(sparks, std::vector<int32_t>{4});
    EXPECT_FLOAT_EQ(r.angles.z, 352);  // the owner straight behind: it turns the lower way
    EXPECT_FLOAT_EQ(r.velocity.y, -6.4f);
    EXPECT_FLOAT_EQ(r.velocity.z, 0.8f);
    EXPECT_EQ(r.state, kCircleGliding);
    EXPECT_EQ(r.counter, 1);  // entered gliding, then one step too far away
    EXPECT_TRUE(out.shout);
    EXPECT_FALSE(out.teleported);
}

TEST(Ravens, InASafeZoneItReturnsAndPerchesOnTheShoulder) {
    State r = State::spawn(1, 0, 0, 0);
    Owner owner;
    owner.position = {0, 0, 0};
    owner.angles = {0, 0, 200};
    owner.perch = true;
    owner.returnPoint = {0, 0, 140};
    owner.perchPoint = {-10, 0, 160};
    r.position = {0, 300, 140};  // straight ahead of its heading
    Hooks hooks;
    hooks.stepCounter = 1;
    FlyResult out;
    fly(out, r, owner, hooks);
    EXPECT_EQ(r.state, kReturning);
    EXPECT_FLOAT_EQ(r.speed, 4);  // set to 3, one step taken
    // The step above already counts, hence 1. The bound of 60 lets a raven that never arrives fail
    // at the assertion below instead of looping forever.
    int steps = 1;
    while (r.state == kReturning && steps < 60) {
        fly(out, r, owner, hooks);
        ++steps;
    }
    ASSERT_EQ(r.state, kPerched) << "still returning after " << steps << " steps";
    // The step that reaches the perched state need not place the raven, so one more is flown
    // before its position is compared with the perch point. Its heading of 80 is then 120 less
    // than the owner's 200.
    fly(out, r, owner, hooks);
    EXPECT_FLOAT_EQ(r.position.x, -10);
    EXPECT_FLOAT_EQ(r.position.z, 160);
    EXPECT_FLOAT_EQ(r.angles.z, 80);
    owner.perch = false;
    // Perching lasts only while the owner allows it: the first step after the flag is cleared must
    // leave the state, whichever state follows.
    fly(out, r, owner, hooks);
    EXPECT_NE(r.state, kPerched);
}

TEST(Ravens, TheDiveEndsInAClimbAndKeepsTheTargetOnlyInMode3) {
    for (const int32_t mode : {0, 3}) {
        SCOPED_TRACE(mode);
        State r = State::spawn(1, 0, 0, 0);
        r.mode = mode;
        // A first argument of 0 starts a dive at target 9 with the given speed of 25; the hover at
        // the end of this test passes 1.
        r.attack(0, 9, 25);
        EXPECT_EQ(r.state, kDiving);
        EXPECT_TRUE(r.hasTarget);
        EXPECT_FLOAT_EQ(r.speed, 25);
        EXPECT_FLOAT_EQ(r.acceleration, 0.5f);
        EXPECT_EQ(r.burstCounter, 0);
        Owner owner;
        owner.position = {500, 0, 0};  // near enough all the way: the counter counts only the dive
        Hooks hooks;
        hooks.stepCounter = 1;
        // The target lies 5000 units off, far more than a dive starting at speed 25 covers in its
        // 22 steps, so the step counter ends the dive and not an arrival.
        hooks.targetPosition = [](uint32_t id, V3& out) {
            if (id != 9) return false;
            out = {5000, 0, 0};
            return true;
        };
        FlyResult out;
        int steps = 0;
        while (r.state == kDiving && steps < 30) {
            fly(out, r, owner, hooks);
            ++steps;
        }
        EXPECT_EQ(steps, 22);  // the counter ran past 20
        EXPECT_EQ(r.state, kClimbAway);
        EXPECT_FLOAT_EQ(r.angles.x, -45);
        EXPECT_EQ(r.hasTarget, mode == 3);
        EXPECT_EQ(r.burstCounter, 15);
    }
    // A hover takes neither the target nor the speed it is handed: id 9 leaves no target set, and
    // the speed becomes 1 although 0 was passed.
    State hover = State::spawn(1, 0, 0, 0);
    hover.attack(1, 9, 0);
    EXPECT_EQ(hover.state, kHovering);
    EXPECT_FALSE(hover.hasTarget);
    EXPECT_FLOAT_EQ(hover.speed, 1);
}

TEST(Ravens, ALostRavenIsPutBackAboveItsOwner) {
    State r = State::spawn(1, 0, 0, 0);
    r.attack(1, 0, 0);  // hovering: it does not fly back on its own
    r.position = {700, 0, 0};
    Owner owner;
    owner.position = {0, 0, 10};
    Hooks hooks;
    hooks.stepCounter = 1;
    FlyResult out;
    // This pins the exact limit: 90 steps out of reach change nothing and the 91st moves the
    // raven, to 250 above the owner (10 + 250 = 260).
    for (int i = 0; i < 90; ++i) {
        fly(out, r, owner, hooks);
        ASSERT_FALSE(out.teleported) << i;
    }
    fly(out, r, owner, hooks);
    EXPECT_TRUE(out.teleported);
    EXPECT_FLOAT_EQ(r.position.x, 0);
    EXPECT_FLOAT_EQ(r.position.z, 260);
    EXPECT_EQ(r.counter, 0);
}

TEST(Ravens, WhatTheAttackAsksFor) {
    struct Case {
        const char* name;
        int32_t state, burst;
        uint32_t target;
        float z;
        bool active, sparkle;
        std::vector<int> draws;
        size_t widths;
        bool strike, mark;
        int32_t parity, stateAfter;
    };
    // Beams come on burst steps 1 and 2, the strike on step 1 alone, and both need a nonzero
    // target id. The dive mark needs an odd step and height: 200 is enough, 50 is not. Sparkle
    // parity is the draw's lowest bit, 7 giving 1, and -1 means no sparkles.
    const Case cases[] = {
        {"hover at its end", kHovering, 15, 9, 0, true, true, {}, 0, false, false, -1, kCircleFlapping},
        {"hover sparkling", kHovering, 10, 9, 0, true, true, {7}, 0, false, false, 1, kHovering},
        {"hover without sparkles", kHovering, 10, 9, 0, true, false, {}, 0, false, false, -1, kHovering},
        {"first dive step", kDiving, 1, 9, 0, true, true, {}, 10, true, false, -1, kDiving},
        {"second dive step", kDiving, 2, 9, 0, true, true, {}, 10, false, false, -1, kDiving},
        {"dive without a target", kDiving, 1, 0, 0, true, true, {}, 0, false, false, -1, kDiving},
        {"high dive, odd step", kDiving, 5, 9, 200, true, true, {}, 0, false, true, -1, kDiving},
        {"high dive, even step", kDiving, 4, 9, 200, true, true, {}, 0, false, false, -1, kDiving},
        {"low dive, odd step", kDiving, 5, 9, 50, true, true, {}, 0, false, false, -1, kDiving},
        {"out of sight", kDiving, 1, 9, 0, false, true, {}, 0, false, false, -1, kCircleFlapping},
        {"out of sight while returning", kReturning, 1, 9, 0, false, true, {}, 0, false, false, -1,
         kReturning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State r = State::spawn(1, 0, 0, 0);
        r.state = c.state;
        // An arbitrary nonzero value, so that a reset of the counter would show in the
        // out-of-sight rows.
        r.counter = 7;
        r.burstCounter = c.burst;
        r.targetId = c.target;
        r.position.z = c.z;
        Script draws{c.draws};
        AttackFx out;
        attackFx(out, r, c.active, 0, c.sparkle, draws.fn());
        EXPECT_EQ(out.active, c.active);
        EXPECT_EQ(out.beamWidths.size(), c.widths);
        EXPECT_EQ(out.strike, c.strike);
        EXPECT_EQ(out.diveMark, c.mark);
        EXPECT_EQ(out.sparkleParity, c.parity);
        EXPECT_EQ(r.state, c.stateAfter);
        // Out of sight, the speed falls to 3 even for a returning raven, whose state is otherwise
        // kept.
        if (!c.active) {
            EXPECT_FLOAT_EQ(r.speed, 3);
            EXPECT_EQ(r.counter, 7);  // only the state drops back
        }
    }

    State r = State::spawn(1, 0, 0, 0);
    r.state = kDiving;
    r.burstCounter = 1;
    r.targetId = 9;
    // The table only counts the beams; here their widths are checked. Both fit draw % 40 + 20: 5
    // gives 25, and 61 gives 21 + 20 = 41. Ten beams take ten draws, and the strike accounts for
    // the eleventh.
    Script draws{{5, 61, 0, 0, 0, 0, 0, 0, 0, 0, 100}};
    AttackFx out;
    attackFx(out, r, true, 0, true, draws.fn());
    ASSERT_EQ(out.beamWidths.size(), 10u);
    EXPECT_FLOAT_EQ(out.beamWidths[0], 25);
    EXPECT_FLOAT_EQ(out.beamWidths[1], 41);
    EXPECT_FLOAT_EQ(out.strikeAngle.x, 45);
    EXPECT_FLOAT_EQ(out.strikeAngle.y, 10);
    EXPECT_EQ(draws.used, 11u);
}

TEST(Ravens, SpawnAndModes) {
    // Cell 3, 4 becomes its centre at 100 units a cell, 3 * 100 + 50 = 350 and 4 * 100 + 50 = 450,
    // and the raven starts 300 above the given height of 20.
    const State r = State::spawn(42, 3, 4, 20);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.ownerId, 42u);
    EXPECT_FLOAT_EQ(r.position.x, 350);
    EXPECT_FLOAT_EQ(r.position.y, 450);
    EXPECT_FLOAT_EQ(r.position.z, 320);
    EXPECT_FLOAT_EQ(r.acceleration, 13);
    EXPECT_EQ(r.burstCounter, 3);

    State s = r;
    s.hasTarget = true;
    s.setMode(1, 5);
    EXPECT_FALSE(s.hasTarget);
    s.setMode(3, 5);
    EXPECT_TRUE(s.hasTarget);
    EXPECT_EQ(s.targetId, 5u);
    // The state is set directly because attack() would choose a target of its own. Mode 1 dropped
    // the target above, but during a dive the same call changes neither the flag nor the id, which
    // stays 5 and not 6.
    s.state = kDiving;
    s.setMode(1, 6);
    EXPECT_TRUE(s.hasTarget);  // a dive keeps its target
    EXPECT_EQ(s.targetId, 5u);
}

}  // namespace
}  // namespace ovira::gfx
