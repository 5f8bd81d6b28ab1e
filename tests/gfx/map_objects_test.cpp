// The collapsing castle's per-step rules: the server's castle messages, the
// stage the server's timer gives, the sparks and the stage visibility of the
// placed objects, the smoke over the ground about to fall, and the sound and
// texture ids.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/map_effects.h"
#include "gfx/effects/map_objects.h"

namespace ovira::gfx::mapfx {
namespace {

// Hands out the values in order, then zeros.
Random sequence(std::vector<int> values) {
    return [values, at = size_t(0)]() mutable { return at < values.size() ? values[at++] : 0; };
}

TEST(CastleState, TheTimerSetsTheStageOnTheCastleMapsOnly) {
    struct Case {
        int32_t map, kind, value, third, stage;
    };
    const Case cases[] = {
        {18, 7, 10, 43, 0}, {23, 6, 1, 31, 3}, {20, 8, 5, 26, 6},  {18, 7, 10, 40, 255},
        {18, 5, 10, 43, 255}, {18, 7, 0, 43, 255}, {17, 7, 10, 43, 255},
    };
    for (const Case& c : cases) {
        CastleState s;
        s.timerKind = c.kind;
        s.timerValue = c.value;
        s.timerThird = c.third;
        s.stageFromTimer(c.map);
        EXPECT_EQ(s.stage, c.stage) << c.map << " " << c.kind << " " << c.third;
    }
}

// A castle message as it lies in the frame: the two header bytes, the head
// code and the sub code, then its values.
std::vector<uint8_t> castleBody(std::vector<uint8_t> rest) {
    rest.insert(rest.begin(), {0xC1, uint8_t(rest.size() + 4), 0x9B});
    return rest;
}

TEST(CastleState, MessagesSayWhatTheGameMustDo) {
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
        EXPECT_EQ(s.timerKind, 7);
        EXPECT_EQ(s.timerLength, 900);
        EXPECT_EQ(s.timerValue, c.value) << c.rest.size();
        EXPECT_EQ(s.timerSecond, c.second) << c.rest.size();
        EXPECT_EQ(s.timerThird, c.third) << c.rest.size();
    }
    // Shorter than its sub code: nothing.
    CastleState s;
    CastleMessage out;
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
    s.objectTick(3, pos, {0, 0, 90}, fx, sequence({7, 1}), frame);
    ASSERT_EQ(frame.joints.size(), 1u);
    EXPECT_EQ(frame.joints[0].kind, 1557);
    EXPECT_EQ(frame.joints[0].sub, 2);
    EXPECT_FLOAT_EQ(frame.joints[0].width, 67.0f);
    EXPECT_FLOAT_EQ(frame.joints[0].angle.z, 90.0f);
    EXPECT_EQ(frame.sounds, std::vector<int32_t>{157});
    for (int i = 0; i < 4; ++i) s.objectTick(3, pos, {}, fx, {}, frame);
    EXPECT_EQ(fx.counter, 5);
    EXPECT_EQ(fx.flag, 1);
    s.objectTick(3, pos, {}, fx, {}, frame);
    EXPECT_EQ(fx.flag, 0);
    EXPECT_EQ(frame.joints.size(), 1u);
    // A hidden object does not spark.
    fx = ObjectFx{kObjectGone, 10, 1};
    s.objectTick(0, pos, {}, fx, {}, frame);
    EXPECT_EQ(frame.joints.size(), 1u);
}

TEST(CastleState, StagesShowAndHideTheirObjects) {
    struct Case {
        int32_t stage, type, before, after;
    };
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
