// The start values of the joint kinds: rows that set nothing keep the clean
// slot, rows that draw random values take them from the list's sequence in
// their own order (from seed 1: 41, 18467, 6334, ...), rows that pre-build
// their tail lay it whole, and the kinds that report hits carry their cast
// serial.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gfx/effects/joint_list.h"
#include "joint_request.h"

namespace ovira::gfx::effects {
namespace {

// The joint a fresh list starts from the request, and the list after it.
struct StartedJoint {
    JointList list;
    int slot = -1;
    const Joint& joint() const { return list.slots[0]; }
};

void startIn(StartedJoint& s, const JointSpec& request) { s.slot = s.list.create(request); }

TEST(JointStartRules, RowsThatSetNothingKeepTheCleanSlot) {
    // Kind, sub-type, expected width, texture and whether the row colours it
    // white; life and tail length stay 0 (shown for one step, never drawn
    // as a ribbon), and no random value is drawn.
    struct Case {
        int32_t kind, sub;
        float width;
        int32_t texture;
    };
    const Case cases[] = {
        {268, 9, 12, 268},    // only the width of the start
        {1452, 2, 0, 1452},   // nothing but "no new cross-section each step"
        {1522, 2, 12, 1522},  // the width and the white of the smoke
        {1586, 7, 0, 1586},   // nothing at all
    };
    for (const Case& c : cases) {
        StartedJoint s;
        JointSpec r = jointRequest(c.kind, c.sub, 12);
        r.ownerPos = {5, 6, 7};
        r.owner = 4;
        startIn(s, r);
        const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.sub);
        ASSERT_EQ(s.slot, 0) << at;
        const Joint& j = s.joint();
        EXPECT_EQ(j.life, 0) << at;
        EXPECT_EQ(j.maxPoints, 0) << at;
        EXPECT_EQ(j.width, c.width) << at;
        EXPECT_EQ(j.texture, c.texture) << at;
        EXPECT_EQ(j.color, (V3{1, 1, 1})) << at;
        EXPECT_EQ(j.speed, 0.0f) << at;
        EXPECT_EQ(j.aux, 0) << at;
        EXPECT_EQ(j.advance, c.kind != 1452) << at;
        EXPECT_EQ(s.list.seed, 1u) << at << ": no draw";
    }
    // The flares around an actor take its place as their goal whatever the
    // sub-type.
    StartedJoint s;
    JointSpec r = jointRequest(268, 9, 12);
    r.owner = 4;
    r.ownerPos = {5, 6, 7};
    startIn(s, r);
    EXPECT_EQ(s.joint().targetPos, (V3{5, 6, 7}));
}

TEST(JointStartRules, RandomValuesComeInEachRowsOwnOrder) {
    struct Case {
        const char* what;
        JointSpec request;
        std::function<void(const Joint&)> check;
    };
    JointSpec laser = jointRequest(1560, 12, 9);
    JointSpec energy = jointRequest(1561, 5, 10);
    JointSpec spirit = jointRequest(1555, 6, 9);
    spirit.param2 = 1;
    JointSpec flash = jointRequest(1586, 5, 30);
    flash.angle = {1, 2, 3};
    JointSpec sky = jointRequest(1557, 5, 9);
    sky.pos = {100, 200, 300};
    JointSpec pierce = jointRequest(1703, 1, 8);
    pierce.angle = {10, 20, 45};
    JointSpec swirl = jointRequest(1552, 7, 6);
    swirl.targetPos = {500, 500, 0};
    // A level-up flare (wide) and a blue sinking spiral (narrow).
    JointSpec levelUp = jointRequest(1551, 0, 40);
    JointSpec sinking = jointRequest(1579, 10, 8);
    const Case cases[] = {
        {"laser: odd draw turns one way, then two tilts", laser,
         [](const Joint& j) {
             EXPECT_EQ(j.counter, 1);           // 41 is odd
             EXPECT_EQ(j.angle.x, 17.0f);       // 18467 % 45
             EXPECT_EQ(j.angle.y, 34.0f);       // 6334 % 45
             EXPECT_EQ(j.life, 120);
             EXPECT_EQ(j.speed, 10.0f);
             EXPECT_EQ(j.color, (V3{0.7f, 0.3f, 1}));
         }},
        {"energy line: life, then width, then speed", energy,
         [](const Joint& j) {
             EXPECT_EQ(j.life, 9);             // (41 & 7) + 8
             EXPECT_EQ(j.width, 12.0f);        // 10 + 18467 % 10 - 5
             EXPECT_EQ(j.speed, 20.0f);        // 6334 % 20 + 6
             EXPECT_EQ(j.maxPoints, 8);
         }},
        {"grey spirit of the second variant", spirit,
         [](const Joint& j) {
             EXPECT_EQ(j.param, 1);  // 41 % 5: not 0, so no cross-section of its own each step
             EXPECT_FALSE(j.advance);
             EXPECT_EQ(j.speed, 10.0f);
             EXPECT_EQ(j.color, (V3{0.5f, 0.5f, 0.5f}));
             EXPECT_EQ(j.blendMode, 1);
             EXPECT_EQ(j.faces, 2);
             EXPECT_EQ(j.life, 20);
             EXPECT_EQ(j.maxPoints, 5);
         }},
        {"flash: the mirror draw is overruled, the speed drawn next", flash,
         [](const Joint& j) {
             EXPECT_EQ(j.uvMode, 2);
             EXPECT_EQ(j.speed, 17.0f);  // 18467 % 20 + 10
             EXPECT_EQ(j.texture, 1551);
             EXPECT_EQ(j.maxPoints, 15);
             EXPECT_EQ(j.counter, 150);
             EXPECT_EQ(j.angle, (V3{1, 2, 3}));  // only sub-types 0..3 stand upright
             EXPECT_EQ(j.angle2, (V3{1, 2, 3}));
         }},
        {"sky bolt: x, then 800 up, then y", sky,
         [](const Joint& j) {
             EXPECT_EQ(j.head, (V3{96, 202, 1100}));  // 41 % 10 - 5, 18467 % 10 - 5
             EXPECT_EQ(j.origin, j.head);
             EXPECT_EQ(j.texture, 1556);
             EXPECT_EQ(j.color, (V3{1, 0.5f, 0.2f}));
             EXPECT_EQ(j.angle, V3{});
             EXPECT_TRUE(j.advance);
         }},
        {"piercing streak: an odd draw is white", pierce,
         [](const Joint& j) {
             EXPECT_EQ(j.color, (V3{1, 1, 1}));
             EXPECT_EQ(j.angle, (V3{-90, 0, 45}));
             EXPECT_TRUE(j.tileUv);
             EXPECT_EQ(j.speed, 20.0f);
             EXPECT_EQ(j.life, 10);
             EXPECT_EQ(j.maxPoints, 30);
             EXPECT_FALSE(j.advance);
         }},
        {"level-up spiral: climb, radius, start on the circle, then the wide flare's climb", levelUp,
         [](const Joint& j) {
             EXPECT_EQ(j.speed, 40.0f);
             EXPECT_EQ(j.spin.y, 217.0f);              // 18467 % 500 - 250
             EXPECT_FLOAT_EQ(j.spin.z, 2.84f);         // (6334 % 250 + 200) x 0.01
             EXPECT_EQ(j.life, 50);
             EXPECT_EQ(j.blendMode, 1);
         }},
        {"narrow sinking spiral: its climb from the first draw", sinking,
         [](const Joint& j) {
             EXPECT_EQ(j.speed, 40.0f);
             EXPECT_FLOAT_EQ(j.spin.z, 0.41f);         // 41 % 150 x 0.01
             EXPECT_EQ(j.spin.y, 217.0f);
             EXPECT_EQ(j.life, 100);
             EXPECT_EQ(j.blendMode, 1);
         }},
        {"swirl: whole degrees taken as radians around its goal", swirl,
         [](const Joint& j) {
             EXPECT_NEAR(j.head.x, 460.5064f, 1e-3);  // 500 + 40 cos(41)
             EXPECT_NEAR(j.head.y, 492.6087f, 1e-3);  // 500 - 40 sin(107)
             EXPECT_EQ(j.texture, 1551);
             EXPECT_EQ(j.spin, (V3{15, 0, 0}));
             EXPECT_EQ(j.maxPoints, 16);
             EXPECT_EQ(j.targetPos, (V3{500, 500, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartedJoint s;
        startIn(s, c.request);
        ASSERT_EQ(s.slot, 0);
        c.check(s.joint());
    }
}

// Every sub-type of the two spirit kinds from a head at (100, 200, 300):
// life, tail length, speed, colour, blend mode, faces, and whether the
// origin is put on the head (an anchor for the kinds that hang in place)
// or left at zero. The first kind is the one some sub-types light up with
// blend mode 1; the rest keep the spirits' own mode 3. Sub-type 4 lays its
// tail at once and has its own test; 20 is refused.
TEST(JointStartRules, EverySpiritSubTypeStartsWithItsOwnNumbers) {
    struct Case {
        int32_t kind, sub;
        int32_t life, points;
        float speed;
        V3 color;
        int32_t blendMode, faces;
        bool originOnHead;
        float angleX;
    };
    const V3 white{1, 1, 1};
    const V3 grey{0.5f, 0.5f, 0.5f};
    const V3 blue{0.3f, 0.3f, 1};
    const Case cases[] = {
        {1555, 0, 49, 6, 70, white, 3, 3, false, 0},
        {1555, 1, 49, 6, 70, white, 3, 3, false, 0},
        {1555, 2, 20, 3, 50, grey, 1, 2, true, 0},
        {1555, 21, 20, 3, 50, grey, 1, 2, true, 0},
        {1709, 2, 20, 3, 50, grey, 1, 2, true, 0},
        {1555, 3, 49, 10, 140, {1, 0.5f, 0.1f}, 1, 3, false, 0},
        {1709, 3, 49, 10, 140, white, 3, 3, false, 0},
        {1555, 5, 49, 12, 30, white, 1, 3, false, 0},
        {1555, 6, 20, 5, 50, blue, 1, 2, true, 0},
        {1555, 7, 20, 5, 10, blue, 3, 0, true, 0},
        {1555, 8, 49, 15, 0, white, 3, 3, false, 0},
        {1555, 9, 20, 15, 10, white, 3, 2, true, -90},
        {1555, 10, 20, 6, 0, white, 3, 3, false, 0},
        {1555, 11, 50, 1, 0, white, 3, 3, false, 0},
        {1555, 16, 50, 1, 0, white, 3, 3, false, 0},
        {1555, 12, 30, 1, 0, white, 3, 3, false, 0},
        {1555, 13, 20, 10, 40, {1, 0.6f, 0.4f}, 1, 3, false, 0},
        {1709, 13, 20, 10, 40, {1, 0.6f, 0.4f}, 3, 3, false, 0},
        {1555, 14, 10, 1, 0, white, 3, 3, false, 20},
        {1555, 15, 20, 1, 0, white, 3, 3, false, 0},
        {1555, 17, 100, 1, 0, white, 3, 3, false, 0},
        {1555, 18, 39, 15, 50, {0.7f, 0.7f, 0.7f}, 3, 3, false, 0},
        {1709, 18, 39, 15, 50, {0.7f, 0.7f, 0.7f}, 1, 3, false, 0},
        {1555, 19, 49, 9, 70, {0.1f, 0.5f, 0.2f}, 1, 3, false, 0},
        {1709, 19, 49, 9, 70, {0.1f, 0.5f, 0.2f}, 3, 3, false, 0},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.sub);
        StartedJoint s;
        JointSpec r = jointRequest(c.kind, c.sub, 9);
        r.pos = {100, 200, 300};
        startIn(s, r);
        ASSERT_EQ(s.slot, 0) << at;
        const Joint& j = s.joint();
        EXPECT_EQ(j.life, c.life) << at;
        EXPECT_EQ(j.maxPoints, c.points) << at;
        EXPECT_EQ(j.speed, c.speed) << at;
        EXPECT_EQ(j.color, c.color) << at;
        EXPECT_EQ(j.blendMode, c.blendMode) << at;
        EXPECT_EQ(j.faces, c.faces) << at;
        EXPECT_EQ(j.origin, c.originOnHead ? V3(100, 200, 300) : V3()) << at;
        EXPECT_EQ(j.angle.x, c.angleX) << at;
        EXPECT_EQ(j.width, 9.0f) << at;
    }
    StartedJoint refused;
    startIn(refused, jointRequest(1555, 20, 9));
    EXPECT_EQ(refused.slot, -1);
}

TEST(JointStartRules, ArcsWaitTheirDrawnStepsAndFlameRingsStandOnABone) {
    StartedJoint arc;
    JointSpec r = jointRequest(1580, 1, 20);
    r.pos = {100, 200, 300};
    startIn(arc, r);
    ASSERT_EQ(arc.slot, 0);
    const Joint& a = arc.joint();
    EXPECT_EQ(a.aux, 4);   // 41 % 3 + 2 steps of waiting
    EXPECT_EQ(a.life, 24);  // 20 and the wait
    EXPECT_EQ(a.origin, (V3{100, 200, 450}));
    EXPECT_NEAR(length(a.head - a.origin), 80.0f, 1e-3);  // swung out by its first value
    EXPECT_EQ(a.speed, -3.0f);
    EXPECT_EQ(a.color, (V3{1, 0.8f, 1}));
    EXPECT_FALSE(a.advance);

    // Sub-types 3 and 4 draw the wait too, but never wait.
    StartedJoint now;
    startIn(now, jointRequest(1580, 3, 20));
    EXPECT_EQ(now.joint().aux, 0);
    EXPECT_EQ(now.joint().life, 20);
    EXPECT_EQ(now.list.next(), 18467);

    StartedJoint ring;
    JointSpec f = jointRequest(1580, 6, 20);
    f.param1 = -1;
    f.param2 = 7;
    startIn(ring, f);
    ASSERT_EQ(ring.slot, 0);
    const Joint& g = ring.joint();
    EXPECT_EQ(g.counter, 7);  // the bone
    EXPECT_EQ(g.aux, 30);     // the ring's longest tail
    EXPECT_EQ(g.targetPos, (V3{30, 0, 540}));
    EXPECT_EQ(g.spin, (V3{0, -4, 0}));
    EXPECT_EQ(g.texture, 1549);
    EXPECT_EQ(g.maxPoints, 1);
    EXPECT_EQ(g.segments, 0);
    EXPECT_EQ(g.points[0].corner[0], V3{});  // no cross-section yet
}

TEST(JointStartRules, LinesLaidAtStartReachFromTheHeadToTheGoal) {
    // The straight flash line: ten segments from start to goal, life 0, so
    // every scene before its first step shows it and that step ends it.
    StartedJoint line;
    JointSpec r = jointRequest(1552, 4, 8);
    r.pos = {0, 0, 100};
    r.targetPos = {1000, 0, 100};
    startIn(line, r);
    ASSERT_EQ(line.slot, 0);
    const Joint& j = line.joint();
    EXPECT_EQ(j.segments, 9);
    EXPECT_EQ(j.life, 0);
    EXPECT_EQ(j.blendMode, 3);
    const auto centre = [](const JointPoint& p) { return (p.corner[0] + p.corner[1]) * 0.5f; };
    EXPECT_NEAR(centre(j.points[0]).x, 1000.0f, 1e-3);
    EXPECT_NEAR(centre(j.points[9]).x, 100.0f, 1e-3);
    EXPECT_NEAR(j.points[0].corner[1].x - j.points[0].corner[0].x, 8.0f, 1e-3);
    line.list.tick({});
    EXPECT_FALSE(j.live);

    // The straight spirit bolt lays nine steps and puts its head on the goal.
    StartedJoint spirit;
    JointSpec s = jointRequest(1555, 4, 8);
    s.pos = {0, 0, 0};
    s.targetPos = {0, 500, 0};
    startIn(spirit, s);
    const Joint& b = spirit.joint();
    EXPECT_EQ(b.segments, 9);
    EXPECT_EQ(b.head, (V3{0, 500, 0}));
    EXPECT_NEAR(centre(b.points[0]).y, 450.0f, 1e-3);
    EXPECT_EQ(b.color, (V3{0.3f, 0.3f, 1}));
}

TEST(JointStartRules, KindsThatReportHitsCarryTheSerialOfTheirCast) {
    // The storm, and the homing spirits of sub-types 0, 5 and 19, keep the
    // low byte of the cast serial they started with.
    const std::pair<int32_t, int32_t> reporting[] = {{1564, 0}, {1555, 0}, {1555, 5}, {1555, 19}, {1709, 19}};
    for (auto [kind, sub] : reporting) {
        StartedJoint s;
        JointSpec r = jointRequest(kind, sub, 20);
        r.serial = 0x1A5;
        startIn(s, r);
        ASSERT_EQ(s.slot, 0) << kind << "/" << sub;
        EXPECT_EQ(s.joint().aux, 0xA5) << kind << "/" << sub;
    }
    // A kind that reports nothing keeps 0.
    StartedJoint quiet;
    JointSpec r = jointRequest(1555, 3, 20);
    r.serial = 0x44;
    startIn(quiet, r);
    EXPECT_EQ(quiet.joint().aux, 0);
}

TEST(JointStartRules, TheStormStartsOnItsCircleAndTheTrailsTakeTheirTextures) {
    StartedJoint storm;
    JointSpec r = jointRequest(1564, 0, 150);
    r.pos = {1000, 1000, 100};
    startIn(storm, r);
    const Joint& j = storm.joint();
    EXPECT_EQ(j.targetPos, (V3{1000, 1000, 100}));
    EXPECT_EQ(j.spin, (V3{0, 0, 30}));
    EXPECT_EQ(j.angle, (V3{0, 0, 30}));
    EXPECT_NEAR(length(j.head - j.targetPos), 180.0f, 1e-3);
    EXPECT_EQ(j.segments, -1);
    EXPECT_EQ(j.life, 20);
    EXPECT_EQ(j.maxPoints, 18);
    EXPECT_FALSE(j.advance);

    struct Trail {
        int32_t sub, texture, life, maxPoints, counter;
        float speed;
        V3 spin;
    };
    const Trail trails[] = {
        {2, 1587, 15, 12, 5, 8, {5, 0, 5}},     {3, 1551, 20, 12, 10, 10, {10.5f, 0, 2}},
        {4, 1697, 20, 13, 10, 8, {15.5f, 0, 3}}, {5, 1588, 20, 12, 5, 8, {3.5f, 0, 1}},
        {6, 1588, 16, 12, 5, 20, {3.5f, 0, 1}},
    };
    for (const Trail& t : trails) {
        StartedJoint s;
        JointSpec q = jointRequest(1564, t.sub, 40);
        q.pos = {10, 20, 30};
        q.angle = {0, 0, 70};
        startIn(s, q);
        const Joint& k = s.joint();
        SCOPED_TRACE(t.sub);
        EXPECT_EQ(k.texture, t.texture);
        EXPECT_EQ(k.life, t.life);
        EXPECT_EQ(k.maxPoints, t.maxPoints);
        EXPECT_EQ(k.counter, t.counter);
        EXPECT_EQ(k.speed, t.speed);
        EXPECT_EQ(k.spin, t.spin);
        EXPECT_EQ(k.angle2, (V3{0, 0, 70}));
        EXPECT_EQ(k.segments, -1);
        EXPECT_EQ(k.origin, k.head);
        EXPECT_EQ(k.head.z, t.sub == 2 ? 40.0f : 30.0f);
    }
}

TEST(JointStartRules, LastingLasersAndEnergyRingsStandOnTheirOwner) {
    StartedJoint laser;
    JointSpec r = jointRequest(1560, 5, 9);
    r.owner = 3;
    r.pos = {1, 1, 1};
    r.ownerPos = {300, 400, 50};
    startIn(laser, r);
    EXPECT_EQ(laser.joint().head, (V3{300, 400, 50}));
    EXPECT_EQ(laser.joint().life, 999999999);
    EXPECT_EQ(laser.joint().maxPoints, 10);
    EXPECT_EQ(laser.joint().color, (V3{0.5f, 0.1f, 1}));

    StartedJoint energy;
    JointSpec e = jointRequest(1561, 10, 9);
    e.owner = 3;
    e.ownerPos = {7, 8, 9};
    startIn(energy, e);
    EXPECT_EQ(energy.joint().head, (V3{7, 8, 9}));
    EXPECT_EQ(energy.joint().targetPos, (V3{7, 8, 9}));
    EXPECT_EQ(energy.joint().spin.x, 80.0f);
    EXPECT_EQ(energy.joint().life, 80);
}

}  // namespace
}  // namespace ovira::gfx::effects
