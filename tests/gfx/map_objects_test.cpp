// The collapsing castle's per-step rules: the server's castle messages, the
// stage the server's timer gives, the sparks and the stage visibility of the
// placed objects, the smoke over the ground about to fall, and the sound and
// texture ids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/effects/map_effects.h"
#include "gfx/effects/map_objects.h"

namespace ovira::gfx::mapfx {
namespace {

// Hands out the values in order, then zeros.
Random sequence(std::vector<int> values) {
    // mutable lets a call advance the index that the lambda keeps for itself. A test has to list
    // its values in the order in which the tested code draws them, since one value too many or too
    // few shifts those that follow.
    return [values, at = size_t(0)]() mutable { return at < values.size() ? values[at++] : 0; };
}

// A stage is taken when the map, the kind and the value all fit, and the third value then picks
// it: 43 with kind 7 gives 0, 31 with kind 6 gives 3 and 26 with kind 8 gives 6. A rejected timer
// must leave the stage at 255, the value for no stage.
TEST(CastleState, TheTimerSetsTheStageOnTheCastleMapsOnly) {
    struct Case {
        int32_t map, kind, value, third, stage;
    };
    // After the three accepted rows, each row breaks one condition of the first: third value 40,
    // kind 5, value 0 and map 17. With one number changed per row, a failure names the condition
    // that let it through.
    const Case cases[] = {
        {18, 7, 10, 43, 0}, {23, 6, 1, 31, 3}, {20, 8, 5, 26, 6},  {18, 7, 10, 40, 255},
        {18, 5, 10, 43, 255}, {18, 7, 0, 43, 255}, {17, 7, 10, 43, 255},
    };
    for (const Case& c : cases) {
        CastleState s;
        s.timerKind = c.kind;
        s.timerValue = c.value;
        s.timerThird = c.third;
        // The rule reads the timer fields already stored in the state and is passed only the map,
        // so the fields have to be set before the call.
        s.stageFromTimer(c.map);
        EXPECT_EQ(s.stage, c.stage) << c.map << " " << c.kind << " " << c.third;
    }
}

// A castle message as it lies in the frame: the two header bytes, the head
// code and the sub code, then its values.
std::vector<uint8_t> castleBody(std::vector<uint8_t> rest) {
    // The three bytes go in front of the sub code, so the sub code lands at index 3 and its values
    // start at index 4. rest.size() is read before insert makes the vector longer.
    rest.insert(rest.begin(), {0xC1, uint8_t(rest.size() + 4), 0x9B});
    return rest;
}

TEST(CastleState, MessagesSayWhatTheGameMustDo) {
    // Read as x, y, width and height, the four strips close a ring without sharing a tile. The
    // outer ring spans x 23 to 44 and y 75 to 108: the top strip takes rows 75 and 76, so the side
    // strips begin at 77. The inner ring below is two tiles wide as well and spans x 27 to 40 and
    // y 79 to 104.
    const std::vector<TileRect> firstWalls = {{23, 75, 22, 2}, {43, 77, 2, 32}, {23, 107, 20, 2}, {23, 77, 2, 30}};
    const std::vector<TileRect> lastWalls = {{27, 79, 14, 2}, {39, 81, 2, 24}, {27, 103, 12, 2}, {27, 81, 2, 22}};
    struct Case {
        const char* what;
        std::vector<uint8_t> rest;  // the sub code and its values
        int32_t map, stageBefore;
        int32_t state;
        std::vector<int32_t> states, sounds;
        bool pose;
        std::vector<TileRect> walls;
        int32_t stageAfter;
    };
    // A collapse starts only from the stage right before it: sub code 8 moves stage 0 to 1 and sub
    // code 10 moves 6 to 7, while 8 at stage 3 or 9 at stage 255 changes nothing. The start
    // message clears the stage to 255. The end message gives its states entry on map 2 too, but
    // its state and its sound only on a castle map. A state of -1 means that none is set.
    const Case cases[] = {
        {"start", {5}, 18, 6, 153, {158}, {}, true, {}, 255},
        {"end", {7}, 20, 3, 158, {153}, {159}, false, {}, 3},
        {"end off the castle", {7}, 2, 3, -1, {153}, {}, false, {}, 3},
        {"first collapse", {8}, 18, 0, -1, {}, {97}, false, firstWalls, 1},
        {"first collapse out of its stage", {8}, 18, 3, -1, {}, {}, false, {}, 3},
        {"third collapse", {10}, 21, 6, -1, {}, {97}, false, lastWalls, 7},
        {"second collapse before any stage", {9}, 18, 255, -1, {}, {}, false, {}, 255},
        {"timer", {6, 0x2C, 0x01, 2, 0, 41, 0}, 18, 255, -1, {}, {}, false, {}, 255},
        {"unknown", {11}, 18, 0, -1, {}, {}, false, {}, 0},
    };
    for (const Case& c : cases) {
        CastleState s;
        s.stage = c.stageBefore;
        CastleMessage out;
        const std::vector<uint8_t> body = castleBody(c.rest);
        s.onMessage(body.data(), body.size(), c.map, out);
        EXPECT_EQ(out.state, c.state) << c.what;
        EXPECT_EQ(out.states, c.states) << c.what;
        EXPECT_EQ(out.sounds, c.sounds) << c.what;
        EXPECT_EQ(out.pose, c.pose) << c.what;
        EXPECT_EQ(out.walls, c.walls) << c.what;
        EXPECT_EQ(s.stage, c.stageAfter) << c.what;
    }
}

TEST(CastleState, TimerValuesStopWhereTheMessageDoes) {
    struct Case {
        std::vector<uint8_t> rest;
        // The three values are two bytes each, low byte first: 0x2C, 0x01 is 0x012C, or 300. A
        // value whose second byte is cut off counts as 0 and must not be built from the one byte
        // that did arrive.
        int32_t value, second, third;
    } cases[] = {
        {{6, 0x2C, 0x01, 2, 0, 41, 0}, 300, 2, 41},
        {{6, 0x2C, 0x01, 2}, 300, 0, 0},  // the second value lacks a byte
        {{6, 7}, 0, 0, 0},
        {{6}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CastleState s;
        CastleMessage out;
        const std::vector<uint8_t> body = castleBody(c.rest);
        s.onMessage(body.data(), body.size(), 18, out);
        // Kind and length are the same in each row, even when the sub code stands alone, so they
        // do not depend on the values that follow it.
        EXPECT_EQ(s.timerKind, 7);
        EXPECT_EQ(s.timerLength, 900);
        EXPECT_EQ(s.timerValue, c.value) << c.rest.size();
        EXPECT_EQ(s.timerSecond, c.second) << c.rest.size();
        EXPECT_EQ(s.timerThird, c.third) << c.rest.size();
    }
    // Shorter than its sub code: nothing.
    CastleState s;
    CastleMessage out;
    // The array ends before index 3, where the sub code would be. Nothing may be read past it, and
    // both the state and the message must keep their initial values.
    const uint8_t shortBody[] = {0xC1, 0x03, 0x9B};
    s.onMessage(shortBody, sizeof shortBody, 18, out);
    EXPECT_EQ(s.timerKind, 0);
    EXPECT_EQ(out.state, -1);
    EXPECT_TRUE(out.states.empty() && out.sounds.empty() && out.walls.empty() && !out.pose);
}

TEST(CastleState, ASparkingObjectSparksOnceAndCountsDown) {
    CastleState s;
    ObjectFx fx;
    fx.flag = 1;
    fx.counter = 10;
    Frame frame;
    const V3 pos{100, 200, 300};
    // Counter 10 with the flag set is the point at which the spark appears. The first draw, 7,
    // widens the joint from 60 to 67, and the object's own heading of 90 is passed on to it.
    s.objectTick(3, pos, {0, 0, 90}, fx, sequence({7, 1}), frame);
    ASSERT_EQ(frame.joints.size(), 1u);
    EXPECT_EQ(frame.joints[0].kind, 1557);
    EXPECT_EQ(frame.joints[0].sub, 2);
    EXPECT_FLOAT_EQ(frame.joints[0].width, 67.0f);
    EXPECT_FLOAT_EQ(frame.joints[0].angle.z, 90.0f);
    EXPECT_EQ(frame.sounds, std::vector<int32_t>{157});
    // The first tick already took the counter to 9, so four more bring it to 5. The flag is still
    // set there; it falls on the next tick, and none of these later ticks adds a second joint.
    for (int i = 0; i < 4; ++i) s.objectTick(3, pos, {}, fx, {}, frame);
    EXPECT_EQ(fx.counter, 5);
    EXPECT_EQ(fx.flag, 1);
    s.objectTick(3, pos, {}, fx, {}, frame);
    EXPECT_EQ(fx.flag, 0);
    EXPECT_EQ(frame.joints.size(), 1u);
    // A hidden object does not spark.
    fx = ObjectFx{kObjectGone, 10, 1};
    // Counter and flag are the same pair that made the visible object spark above, so only the
    // gone state can be what holds this one back.
    s.objectTick(0, pos, {}, fx, {}, frame);
    EXPECT_EQ(frame.joints.size(), 1u);
}

TEST(CastleState, StagesShowAndHideTheirObjects) {
    struct Case {
        int32_t stage, type, before, after;
    };
    // Stages run in threes: waiting, collapsing, collapsed. A group stays visible while it
    // collapses and is gone one stage later, as type 13 at stage 2, type 35 at 5 and type 29 at 8.
    // The next group has to appear before its own turn, so type 30 is shown at stage 1 already and
    // type 24 at stage 4. Stage 255 and types outside the groups, such as 40, leave the object as
    // it was.
    const Case cases[] = {
        {255, 0, kObjectShown, kObjectShown}, {1, 4, kObjectShown, kObjectShown}, {2, 13, kObjectShown, kObjectGone},
        {7, 18, kObjectGone, kObjectShown},   {6, 21, kObjectGone, kObjectGone},  {4, 24, kObjectGone, kObjectShown},
        {8, 29, kObjectShown, kObjectGone},   {1, 30, kObjectGone, kObjectShown}, {5, 35, kObjectShown, kObjectGone},
        {255, 35, kObjectShown, kObjectShown}, {3, 40, kObjectShown, kObjectShown},
    };
    for (const Case& c : cases) {
        CastleState s;
        s.stage = c.stage;
        ObjectFx fx;
        fx.state = c.before;
        Frame frame;
        s.objectTick(c.type, {}, {}, fx, {}, frame);
        EXPECT_EQ(fx.state, c.after) << "stage " << c.stage << " type " << c.type;
    }
}

TEST(CastleState, SmokeRisesOverTheGroundAboutToFall) {
    CastleState s;
    s.stage = 0;
    Frame frame;
    // Tile (30, 75) lies on the first wall of the outer ring.
    s.groundSmoke(18, 30, 75, 120.0f, sequence({8, 20, 4, 0, 1}), frame);
    ASSERT_EQ(frame.particles.size(), 1u);
    EXPECT_EQ(frame.particles[0].type, 1526);
    // A tile is 100 units wide, and a draw shifts the smoke by its value less 15: 30 x 100 + 20 -
    // 15 = 3005, and 75 x 100 + 4 - 15 = 7489. The draw of 8 before them has its low bits clear
    // and lets the smoke through.
    EXPECT_FLOAT_EQ(frame.particles[0].pos.x, 3005.0f);
    EXPECT_FLOAT_EQ(frame.particles[0].pos.y, 7489.0f);
    EXPECT_FLOAT_EQ(frame.particles[0].pos.z, 120.0f);
    EXPECT_FLOAT_EQ(frame.particles[0].scale, 1.5f);
    EXPECT_EQ(frame.setQuake, 1);
    EXPECT_FLOAT_EQ(frame.quake, -0.2f);

    struct Case {
        const char* what;
        int32_t map, stage, tileX, tileY;
        int firstDraw;
    };
    // Apart from the first row, the first draw is 0 and would let smoke through, so the place, the
    // stage or the map must be what stops it. Tile (30, 90) lies inside both rings but on neither
    // wall, and (28, 79) lies on the inner ring, which is not due at stage 0.
    const Case quiet[] = {
        {"a draw with low bits set", 18, 0, 30, 75, 3},
        {"off the ring", 18, 0, 30, 90, 0},
        {"the inner ring before its stage", 18, 0, 28, 79, 0},
        {"while a collapse runs", 18, 1, 30, 75, 0},
        {"another map", 17, 0, 30, 75, 0},
    };
    for (const Case& c : quiet) {
        CastleState q;
        q.stage = c.stage;
        Frame f;
        q.groundSmoke(c.map, c.tileX, c.tileY, 0.0f, sequence({c.firstDraw}), f);
        EXPECT_TRUE(f.particles.empty()) << c.what;
    }
    // The inner ring smokes in its own stage.
    CastleState inner;
    inner.stage = 6;
    Frame f;
    // This is the tile that stayed quiet at stage 0. At stage 6, right before the last collapse,
    // the same tile smokes.
    inner.groundSmoke(21, 28, 79, 0.0f, {}, f);
    EXPECT_EQ(f.particles.size(), 1u);
}

TEST(CastleState, SoundAndTextureIds) {
    EXPECT_EQ(soundFile(97), "Sound/eWallFall.wav");
    EXPECT_EQ(soundFile(157), "Sound/eElec2.wav");
    EXPECT_EQ(soundFile(159), "Sound/aChaosEnd.wav");
    EXPECT_EQ(soundFile(100), "");
    EXPECT_EQ(textureFile(1526), "Effect/smoke05.tga");
    EXPECT_EQ(textureFile(1571), "Effect/cloudLight.jpg");
    EXPECT_EQ(textureFile(1500), "");
}

}  // namespace
}  // namespace ovira::gfx::mapfx

namespace ovira::gfx::mapfx {
namespace {

// Both unnamed namespaces in this translation unit are one and the same, so a second helper called
// sequence with this signature would be a redefinition.
Random drawsOf(std::vector<int> values) {
    return [values, at = size_t(0)]() mutable { return at < values.size() ? values[at++] : 0; };
}

TEST(MapAmbient, TheEventMapsDriftFlaresAroundTheHeroOneStepInFour) {
    const V3 hero{5000, 6000, 100};
    Frame frame;
    // x, y, z draws, then the draw that lets it through (low bits 0).
    EXPECT_EQ(ambientFx(11, hero, 7, drawsOf({1000, 50, 30, 4}), frame), 0);
    ASSERT_EQ(frame.particles.size(), 1u);
    const Particle& p = frame.particles[0];
    EXPECT_EQ(p.type, 1551);
    EXPECT_EQ(p.subType, 3);
    // Exact comparison works here because the sums are small whole numbers, which a float holds
    // without rounding. The x and y draws are centred by taking away 300, while z is lifted by
    // 250.
    EXPECT_EQ(p.pos, (V3{5000 + 100 - 300, 6000 + 50 - 300, 100 + 30 + 250}));
    EXPECT_FLOAT_EQ(p.scale, 0.19f);
    // The draw that decides comes after the three for the position, so a skipped step still uses
    // up those three first.
    ambientFx(17, hero, 0, drawsOf({0, 0, 0, 3}), frame);
    EXPECT_EQ(frame.particles.size(), 1u) << "low bits set: skipped";
    Frame none;
    // All draws are 0, which would pass the gate on an event map. Maps 0 and 18 must stay empty
    // because of their number alone.
    EXPECT_EQ(ambientFx(0, hero, 7, drawsOf({0, 0, 0, 0}), none), 0);
    EXPECT_EQ(ambientFx(18, hero, 7, drawsOf({0, 0, 0, 0}), none), 0);
    EXPECT_TRUE(none.particles.empty() && none.effects.empty() && none.joints.empty() && none.lights.empty());
}

TEST(MapAmbient, TheSkyFlashesLightsAndStrikesTwice) {
    const V3 hero{1000, 1000, 500};
    // Not one in 50: nothing, and the sky answers 0.
    Frame quiet;
    EXPECT_EQ(skyFx(hero, 9, drawsOf({7}), quiet), 0);
    EXPECT_TRUE(quiet.lights.empty() && quiet.effects.empty());

    // 50: on; light x 200 -> +50; f from 6 -> (6 & 3 | 4) x 0.05 = 0.3;
    // 13 % 9 = 4 is the answer; 10 % 5 = 0 strikes; 1 picks the first place.
    Frame frame;
    // The low two bits of the draw with bit 2 forced on give 4 to 7, so the brightness stays
    // between 0.2 and 0.35 and a flash is never dark. Here 6 & 3 is 2, | 4 makes 6, and 6 x 0.05
    // is 0.3.
    EXPECT_EQ(skyFx(hero, 9, drawsOf({50, 200, 6, 13, 10, 1, 3, 5}), frame), 4);
    ASSERT_EQ(frame.lights.size(), 1u);
    EXPECT_FLOAT_EQ(frame.lights[0].x, 1050);
    EXPECT_FLOAT_EQ(frame.lights[0].red, 0.09f);
    EXPECT_FLOAT_EQ(frame.lights[0].blue, 0.081f * 0.3f);
    EXPECT_EQ(frame.lights[0].range, 2);
    ASSERT_EQ(frame.effects.size(), 1u);
    EXPECT_EQ(frame.effects[0].type, 187);
    EXPECT_FLOAT_EQ(frame.effects[0].light[0], 0.3f);
    ASSERT_EQ(frame.joints.size(), 2u);
    EXPECT_EQ(frame.joints[0].kind, 1557);
    // The last two draws, 3 and 5, each add to a base of 40, giving widths of 43 and 45 for the
    // two strokes.
    EXPECT_FLOAT_EQ(frame.joints[0].width, 43);
    EXPECT_FLOAT_EQ(frame.joints[1].width, 45);
    // Each stroke runs through the centre: its two ends mirror each other,
    // 300 under the hero.
    const V3 a = frame.joints[0].pos, b = frame.joints[0].targetPos;
    EXPECT_FLOAT_EQ(a.z, 200);
    EXPECT_FLOAT_EQ(b.z, 200);
    // One end lies 500 and 1000 units from the centre along the two axes, so the whole stroke is
    // twice that diagonal, about 2236 units.
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 2 * std::hypot(500.0f, 1000.0f), 0.5);

    // Without a counter the answer is 0; the sky map adds its far flash.
    Frame sky;
    // With a counter of 0 there is nothing to divide by, so no draw goes to the answer and the
    // fourth value, 1, decides the strike and misses. The 20 then lets the far flash through, and
    // 2600 and 2400, each less 2500, place it at +100 and -100.
    EXPECT_EQ(ambientFx(10, hero, 0, drawsOf({0, 0, 0, 1, 20, 2600, 2400}), sky), 0);
    ASSERT_EQ(sky.effects.size(), 2u);
    EXPECT_EQ(sky.effects[1].type, 1452);
    EXPECT_EQ(sky.effects[1].pos, (V3{1000 + 100, 1000 - 100, -500}));
}

TEST(MapAmbient, SkyObjectsFlashOnlyWhenTheSkyAsks) {
    Frame frame;
    int counter = 0;
    skyObjectFx(2, 7, {1, 2, 3}, {0, 0, 30}, 0, counter, drawsOf({0}), frame);
    EXPECT_EQ(counter, 1) << "counted even when the sky is still";
    EXPECT_TRUE(frame.sprites.empty());
    // The caller's counter is passed by reference and carries over from call to call, so each
    // expectation builds on the calls before it.
    skyObjectFx(2, 7, {1, 2, 3}, {0, 0, 30}, 1, counter, drawsOf({3}), frame);
    EXPECT_EQ(counter, 1) << "a miss takes its count back";
    skyObjectFx(9, 7, {1, 2, 3}, {0, 0, 30}, 1, counter, drawsOf({0}), frame);
    EXPECT_EQ(counter, 1) << "other types neither";
    // The first draw, 10, hits where 3 missed above, so this time the count is kept. The last two
    // draws, 14 and 3, are added to 10 for the widths 24 and 13.
    skyObjectFx(2, 7, {1, 2, 3}, {0, 0, 30}, 1, counter, drawsOf({10, 5, 1, 9, 14, 3}), frame);
    EXPECT_EQ(counter, 2);
    ASSERT_EQ(frame.sprites.size(), 1u);
    EXPECT_EQ(frame.sprites[0].id, 1571);
    EXPECT_FLOAT_EQ(frame.sprites[0].color[0], 0.1f);
    EXPECT_FLOAT_EQ(frame.sprites[0].color[2], 0.18f);
    ASSERT_EQ(frame.joints.size(), 2u);
    EXPECT_EQ(frame.joints[0].kind, 1556);
    EXPECT_EQ(frame.joints[0].sub, 6);
    EXPECT_EQ(frame.joints[0].source, 7);
    EXPECT_FLOAT_EQ(frame.joints[0].width, 24);
    EXPECT_FLOAT_EQ(frame.joints[1].width, 13);
}

TEST(MapAmbient, CastleLightningStrikesNearTheHero) {
    const V3 hero{2000, 3000, 400};
    Frame frame;
    // With a count of 4, the draw of 7 gives 3, its remainder. The later check for empty joints
    // shows that this call makes no stroke.
    EXPECT_EQ(castleLightning(hero, 90, false, 4, 0, drawsOf({10, 7}), frame), 3) << "a fresh spark count";
    EXPECT_EQ(castleLightning(hero, 90, true, 4, 0, drawsOf({1}), frame), 0) << "the flag holds it back";
    EXPECT_EQ(castleLightning(hero, 90, false, 0, 0, drawsOf({10, 3}), frame), 0);
    EXPECT_TRUE(frame.joints.empty());
    // With no count to draw from, the 5 sparks still pending are handed back unchanged. The draws
    // 500 and 100, each less 400, place the stroke, and the final 3 makes its width 50 + 3.
    EXPECT_EQ(castleLightning(hero, 90, false, 0, 5, drawsOf({10, 20, 500, 100, 3}), frame), 5);
    ASSERT_EQ(frame.joints.size(), 1u);
    const Frame::Joint& j = frame.joints[0];
    EXPECT_EQ(j.kind, 1709);
    EXPECT_EQ(j.sub, 9);
    EXPECT_EQ(j.pos, (V3{2000 + 500 - 400, 3000 + 100 - 400, 250}));
    EXPECT_EQ(j.targetPos, j.pos);
    EXPECT_FLOAT_EQ(j.angle.z, 90);
    EXPECT_FLOAT_EQ(j.width, 53);
}

TEST(CastleState, AFallingGroupSmokesSinksAndIsGone) {
    CastleState s;
    s.stage = 0;
    CastleMessage out;
    s.beginCollapse(1, 19, out);
    ObjectFx wall;
    initObject(2, 300, wall);
    ObjectFx other;
    initObject(30, 300, other);
    Frame frame;
    // Smoke while 30 or more steps are left, and a quake.
    s.collapseTick(19, 2, {1000, 2000, 300}, 150, wall, drawsOf({200, 1}), frame);
    ASSERT_EQ(frame.particles.size(), 1u);
    // The draw of 200 less 150 moves the smoke 50 along x. Its height is the 150 passed in for the
    // ground, not the object's own 300.
    EXPECT_EQ(frame.particles[0].pos, (V3{1050, 2000, 150}));
    EXPECT_EQ(frame.particles[0].type, 1526);
    EXPECT_EQ(frame.particles[0].subType, 0);
    EXPECT_FLOAT_EQ(frame.particles[0].scale, 1.5f);
    EXPECT_EQ(frame.setQuake, 1);
    EXPECT_FLOAT_EQ(frame.quake, -0.2f);
    s.collapseTick(19, 30, {}, 150, other, {}, frame);
    EXPECT_EQ(frame.particles.size(), 1u) << "another group waits";
    s.collapseTick(18, 2, {}, 150, wall, {}, frame);
    EXPECT_EQ(frame.particles.size(), 1u) << "only on the collapse's own map";

    // The smoking steps speed nothing up.
    s.collapseStep(19);
    EXPECT_EQ(s.countdown, 39);
    EXPECT_FLOAT_EQ(s.fallSpeed, 1);

    // Ten steps left at a fall speed of 2: 40 under its base, the same for
    // every object of the group; the step, not each object, speeds the fall.
    s.countdown = 10;
    s.fallSpeed = 2;
    // The copy starts with the same base height as the first wall. If a tick changed the speed,
    // the second wall would end up at another height than 260.
    ObjectFx secondWall = wall;
    s.collapseTick(19, 2, {}, 150, wall, {}, frame);
    s.collapseTick(19, 2, {}, 150, secondWall, {}, frame);
    EXPECT_FLOAT_EQ(wall.z, 260);
    EXPECT_FLOAT_EQ(secondWall.z, 260);
    s.collapseStep(18);
    EXPECT_EQ(s.countdown, 10) << "only on the collapse's own map";
    s.collapseStep(19);
    EXPECT_FLOAT_EQ(s.fallSpeed, 2.4f);
    EXPECT_EQ(s.countdown, 9);
    s.countdown = 0;
    // At count 0 the tick hides the wall but leaves the stage alone. The objects have to be ticked
    // before collapseStep, because the step clears the collapse and collapseTick does nothing
    // after that.
    s.collapseTick(19, 2, {}, 150, wall, {}, frame);
    EXPECT_EQ(wall.state, kObjectGone);
    EXPECT_EQ(s.stage, 1) << "the step moves the stage on";
    s.collapseStep(19);
    EXPECT_EQ(s.stage, 2);
    EXPECT_EQ(s.active, -1);
    EXPECT_EQ(s.map, -1);
    EXPECT_EQ(s.countdown, -1);
    s.collapseTick(19, 13, {}, 150, wall, drawsOf({0}), frame);
    EXPECT_EQ(frame.particles.size(), 1u) << "nothing runs after the collapse";
    s.collapseStep(19);
    EXPECT_EQ(s.stage, 2);

    // A stage the server's timer told meanwhile stands when the count runs
    // out; the collapse ends all the same.
    s.beginCollapse(4, 19, out);
    s.stage = 3;
    s.countdown = 0;
    // The step moves the stage on only if it is still the one the collapse began with. Here it is
    // 3 instead of 4, so it stays 3 rather than becoming 5, but the countdown is cleared to -1.
    s.collapseStep(19);
    EXPECT_EQ(s.stage, 3);
    EXPECT_EQ(s.countdown, -1);
}

// Which object types fall in which stage of the collapse (the first
// group 0..5 and 13..17 in stage 1, 24..29 in stage 7, 30..35 in stage 4),
// each range end with its outside neighbour, and the smoke that lasts while
// 30 or more steps are left.
TEST(CastleState, EachFallingGroupHasItsOwnTypesAndSmokesDownTo30) {
    struct Case {
        int32_t stage, type, countdown;
        bool smokes;
        bool sinks;
    };
    // Types outside the stage's group must neither smoke nor sink. The last three rows fix the
    // switch within the group: at 30 steps left it still smokes at full height, at 29 the smoke
    // has ended and it sinks, and it goes on sinking down to 1.
    const Case cases[] = {
        {1, 0, 40, true, false},   {1, 5, 40, true, false},   {1, 6, 40, false, false},
        {1, 12, 40, false, false}, {1, 13, 40, true, false},  {1, 17, 40, true, false},
        {1, 18, 40, false, false}, {7, 24, 40, true, false},  {7, 29, 40, true, false},
        {7, 23, 40, false, false}, {7, 30, 40, false, false}, {4, 30, 40, true, false},
        {4, 35, 40, true, false},  {4, 29, 40, false, false}, {4, 36, 40, false, false},
        {1, 2, 30, true, false},   {1, 2, 29, false, true},   {1, 2, 1, false, true},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.stage) + "/" + std::to_string(c.type) + "/" + std::to_string(c.countdown);
        CastleState s;
        // The fields are set directly so that a row can begin at any countdown. active must not be
        // -1, the value that stands for no collapse.
        s.map = 19;
        s.active = 0;
        s.stage = c.stage;
        s.countdown = c.countdown;
        s.fallSpeed = 2;
        ObjectFx fx;
        initObject(c.type, 300, fx);
        Frame frame;
        s.collapseTick(19, c.type, {1000, 2000, 300}, 150, fx, drawsOf({200, 1}), frame);
        EXPECT_EQ(frame.particles.size(), c.smokes ? 1u : 0u) << at;
        EXPECT_EQ(frame.setQuake, c.smokes ? 1 : 0) << at;
        EXPECT_EQ(fx.z < fx.baseZ, c.sinks) << at;
    }
}

TEST(CastleState, SparkPillarsSparkAfterTheStartAndPerPendingSpark) {
    CastleState s;
    // The start mark and the pending sparks are separate causes. The first pillar uses up the mark
    // and leaves pending at 2, the next two take it to 1 and then 0, and the fourth finds neither,
    // though it is still counted.
    s.started = 1;
    int pending = 2;
    int counter = 0;
    ObjectFx a, b, c, d;
    s.countSparks(5, pending, counter, a);
    EXPECT_EQ(counter, 0) << "only the pillars count";
    s.countSparks(3, pending, counter, a);
    EXPECT_EQ(a.counter, 10);
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(s.started, 0);
    EXPECT_EQ(pending, 2);
    s.countSparks(3, pending, counter, b);
    EXPECT_EQ(b.counter, 10);
    EXPECT_EQ(b.flag, 0) << "the flag comes with the last pending spark";
    s.countSparks(3, pending, counter, c);
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(pending, 0);
    s.countSparks(3, pending, counter, d);
    EXPECT_EQ(d.counter, 0);
    EXPECT_EQ(counter, 4);
}

}  // namespace
}  // namespace ovira::gfx::mapfx
