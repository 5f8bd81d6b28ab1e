// The effect list: its random sequence, the slot table (first free slot, a
// full table, reuse), the start state each type's rules give, the extras
// that run at spawn (joints, hit reports, the cast serial, follow-ups) and
// the shared countdown of the tick. Values that depend on the random
// sequence are worked out by hand from its first values after
// construction: 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962,
// 24464, 5705, 28145, 23281.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/effects/effect_list.h"

namespace {

using namespace ovira::gfx;
using namespace ovira::gfx::effects;

Spawn request(int type, int sub = 0, V3 pos = {1000, 2000, 300}) {
    Spawn s;
    s.type = type;
    s.subType = sub;
    s.pos = pos;
    return s;
}

// A list whose hooks write down what the rules asked for.
struct Recorder {
    EffectList list;
    std::vector<JointCall> joints;
    std::vector<int> sounds;
    struct Hit {
        int slot;
        V3 at;
        float radius;
    };
    std::vector<Hit> hits;
    int serialSteps = 0;

    Recorder() {
        list.createJoint = [this](const JointCall& c) {
            joints.push_back(c);
            return static_cast<int>(joints.size()) - 1;
        };
        list.playSound = [this](int id) { sounds.push_back(id); };
        list.areaHit = [this](const Effect& e, V3 at, float radius) {
            hits.push_back({static_cast<int>(&e - list.slots.data()), at, radius});
            return true;
        };
        list.nextSerial = [this] { ++serialSteps; };
    }
};

TEST(EffectList, RandomSequenceStartsAtOneAndRunsOnThroughClear) {
    EffectList list;
    EXPECT_EQ(list.nextRandom(), 41);
    EXPECT_EQ(list.nextRandom(), 18467);
    list.clear();
    EXPECT_EQ(list.nextRandom(), 6334);
}

TEST(EffectList, FullTableRefusesAndAFreedSlotIsTakenNext) {
    EffectList list;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(list.spawn(request(228)), i);
    EXPECT_EQ(list.liveCount(), 200);
    const std::vector<Effect> before = list.slots;
    const uint32_t seed = list.seed;
    EXPECT_EQ(list.spawn(request(9)), -1);
    EXPECT_EQ(list.seed, seed);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(list.slots[i].type, before[i].type);
    list.slots[137].live = false;
    EXPECT_EQ(list.spawn(request(205)), 137);
    EXPECT_EQ(list.slots[137].type, 205);
}

// A new effect in a reused slot never carries the previous occupant's cast
// serial or direction: a stale serial would go out in its hit reports.
TEST(EffectList, ReusedSlotStartsWithFreshSerialAndDirection) {
    Recorder r;
    ASSERT_EQ(r.list.spawn(request(228)), 0);
    r.list.slots[0].serial = 7;
    r.list.slots[0].dir = {1, 2, 3};
    r.list.slots[0].counter = 9;
    r.list.slots[0].live = false;

    struct Case {
        int type;
        int sub;
        int serial;
    };
    // 205 has no serial of its own; 1502 sub 0 and 245 take the request's.
    for (const Case& c : {Case{205, 0, 0}, Case{1502, 0, 0x2C}, Case{245, 0, 0x2C}}) {
        Spawn s = request(c.type, c.sub);
        s.serial = 0x12C;
        ASSERT_EQ(r.list.spawn(s), 0) << c.type;
        EXPECT_EQ(r.list.slots[0].serial, c.serial) << c.type;
        EXPECT_EQ(r.list.slots[0].dir, V3()) << c.type;
        EXPECT_EQ(r.list.slots[0].counter, 0) << c.type;
        r.list.slots[0].serial = 7;
        r.list.slots[0].dir = {1, 2, 3};
        r.list.slots[0].live = false;
    }
}

TEST(EffectList, SpawnCopiesTheRequestAndNarrowsTheArguments) {
    EffectList list;
    Spawn s = request(205, 3, {5, 6, 7});
    s.angle = {10, 20, 30};
    s.light = {0.1f, 0.2f, 0.3f};
    s.owner = 42;
    s.arg0 = 70000;  // 16 bits: 4464
    s.arg1 = 200;    // 8 bits: -56
    s.arg2 = 0x17F;  // 8 bits: 127
    s.arg3 = 99999;
    s.parent = 12;
    const int slot = list.spawn(s);
    const Effect& e = list.slots[size_t(slot)];
    EXPECT_TRUE(e.live);
    EXPECT_EQ(e.subType, 3);
    EXPECT_EQ(e.position, V3(5, 6, 7));
    EXPECT_EQ(e.angle, V3(10, 20, 30));
    EXPECT_EQ(e.colour, V3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(e.owner, 42u);
    EXPECT_EQ(e.arg0, 4464);
    EXPECT_EQ(e.arg1, -56);
    EXPECT_EQ(e.arg2, 127);
    EXPECT_EQ(e.arg3, 99999);
    EXPECT_EQ(e.parent, 12);
    EXPECT_EQ(e.life, 20);
}

// Start states of a spread of types, each in a fresh list (so the random
// values are the sequence's first).
TEST(EffectRules, StartStateByType) {
    struct Case {
        int type;
        int sub;
        int arg0;
        int life;
        float scale;
        int brightMesh;
        V3 pos;  // from (1000, 2000, 300)
    };
    const Case cases[] = {
        {9, 0, 0, 30, 0.8f, -1, {1000, 2000, 300}},        // 41 % 3 = 2
        {61, 0, 0, 2, 0.9f, -1, {1000, 2000, 300}},
        {187, 0, 0, 2, 10, 0, {1000, 2200, 110}},
        {193, 0, 0, 50, 0.8f, 0, {1000, 2000, 300}},
        {193, 4, 0, 20, 0.9f, 0, {1000, 2000, 300}},
        {194, 0, 0, 40, 1.1f, 1, {1000 + 3 + 130, 2000, 700}},  // (41&7)+10; (18467&31)+130
        {194, 8, 250, 40, 1.6f, 1, {1000, 2000, 300 + 167 + 500}},
        {203, 0, 0, 45, 0.9f, 0, {1000, 2000, 300}},
        {204, 3, 0, 250, 0.9f, 0, {1000, 2000, 300}},
        {207, 1, 0, 30, 0.9f, 0, {1000, 2000, 300}},
        {231, 0, 0, 100, 0.5f, -1, {1000, 2000, 300}},     // 41 % 10 + 4
        {236, 2, 0, 15, 0.9f, -2, {1000, 2000, 300}},
        {244, 2, 150, 12, 1.5f, -2, {1000, 2000, 300}},
        {248, 1, 250, 60, 2.5f, 0, {1000, 2000, 300}},
        {248, 2, 250, 0, 0.9f, 0, {1000, 2000, 300}},      // no life of its own
        {250, 0, 80, 35, 0.8f, -1, {1000, 2000, 300}},     // keeps -1
        {252, 0, 80, 40, 0.8f, 0, {1000, 2000, 300}},
        {258, 1, 0, 100, 1, 0, {1000, 2000, 300}},         // 24 is the joints' width, then 1
        {273, 3, 40, 15, 2, -2, {1000, 2000, 300}},
        {280, 1, 0, 0, 0.9f, -1, {1000, 2000, 300}},
        {1573, 0, 0, 26, 0, -1, {1000 + 134 - 100 + 100, 2000 + 100 - 100, 800}},
        {1590, 7, 0, 0, 0.9f, -1, {1000, 2000, 300}},
        {1706, 2, 0, 20, 1.1f, -1, {1000, 2000, 300}},     // (41 % 10 + 10) x 0.1
        {4242, 0, 0, 0, 0.9f, -1, {1000, 2000, 300}},      // no rule at all
    };
    for (const Case& c : cases) {
        EffectList list;
        Spawn s = request(c.type, c.sub);
        s.arg0 = c.arg0;
        const int slot = list.spawn(s);
        ASSERT_EQ(slot, 0);
        const Effect& e = list.slots[0];
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.sub);
        EXPECT_EQ(e.life, c.life) << at;
        EXPECT_NEAR(e.scale, c.scale, 1e-5f) << at;
        EXPECT_EQ(e.brightMesh, c.brightMesh) << at;
        EXPECT_NEAR(e.position.x, c.pos.x, 1e-3f) << at;
        EXPECT_NEAR(e.position.y, c.pos.y, 1e-3f) << at;
        EXPECT_NEAR(e.position.z, c.pos.z, 1e-3f) << at;
    }
}

TEST(EffectRules, PlainStartsBySubType) {
    struct Case {
        int type;
        int sub;
        int life;
        float scale;
        float animSpeed;
        V3 velocity;
    };
    const Case cases[] = {
        {206, 0, 20, 0.9f, 0.3f, {0, -60, 0}},
        {272, 0, 15, 0.6f, 0.3f, {}},
        {272, 3, 20, 1.2f, 0.3f, {}},
        {315, 0, 120, 0.8f, 0.3f, {}},
        {383, 2, 500, 2, 0.3f, {}},
        {383, 4, 170, 2, 0.3f, {}},
        {383, 1, 0, 0.9f, 0.3f, {}},  // no row of its sub-type: the slot's defaults
        {1452, 1, 1000, 0.9f, 0, {}},
        {1452, 0, 0, 0.9f, 0.3f, {}},
        {1565, 7, 20, 0.5f, 0.3f, {}},
        {1576, 1, 940, 0.9f, 0.3f, {}},
        {1576, 9, 20, 0.9f, 0.3f, {}},
        {1695, 0, 10, 0.9f, 1, {}},
    };
    for (const Case& c : cases) {
        EffectList list;
        ASSERT_EQ(list.spawn(request(c.type, c.sub)), 0);
        const Effect& e = list.slots[0];
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.sub);
        EXPECT_EQ(e.life, c.life) << at;
        EXPECT_NEAR(e.scale, c.scale, 1e-5f) << at;
        EXPECT_NEAR(e.animSpeed, c.animSpeed, 1e-5f) << at;
        EXPECT_NEAR(e.velocity.x, c.velocity.x, 1e-5f) << at;
        EXPECT_NEAR(e.velocity.y, c.velocity.y, 1e-5f) << at;
        EXPECT_NEAR(e.velocity.z, c.velocity.z, 1e-5f) << at;
        EXPECT_EQ(list.nextRandom(), 41) << at;  // the plain starts draw nothing
    }
}

// Every row of the plain starts, each sub-type row on its own sub-type and
// the type's catch-all on one no row names (9, or 7 where 9 is named), so a
// row read off by one, or matched on the wrong sub-type, shows. A type with
// only sub-type rows keeps the slot's defaults (life 0, scale 0.9) on the
// others. arg0 is 150: the rows that size by it take 1.5.
TEST(EffectRules, EveryPlainStartRow) {
    struct Case {
        int type;
        int sub;
        int life;
        float scale;
        float animSpeed;
        int brightMesh;
        uint32_t flags;
        V3 velocity;
    };
    const Case cases[] = {
        {61, 9, 2, 0.9f, 0.3f, -1, 0, {}},
        {62, 9, 2, 0.9f, 0.3f, -1, 0, {}},
        {63, 9, 2, 0.9f, 0.3f, -1, 0, {}},
        {64, 9, 2, 0.9f, 0.3f, -1, 0, {}},
        {189, 0, 50, 0.9f, 0.3f, -1, 0, {}},
        {189, 9, 0, 0.9f, 0.3f, -1, 0, {}},
        {193, 0, 50, 0.8f, 0.3f, 0, 0, {}},
        {193, 9, 20, 0.9f, 0.3f, 0, 0, {}},
        {195, 9, 40, 1, 0.3f, 1, 0, {}},
        {197, 0, 50, 0.9f, 0.3f, -3, 0, {}},  // sub-type 0 lights its third mesh
        {197, 9, 50, 0.9f, 0.3f, -1, 0, {}},
        {199, 9, 10, 0.9f, 0.3f, 0, 0, {}},
        {203, 0, 45, 0.9f, 0.3f, 0, 0, {}},
        {203, 3, 250, 0.9f, 0.3f, 0, 0, {}},
        {203, 9, 30, 0.9f, 0.3f, 0, 0, {}},
        {204, 0, 40, 0.9f, 0.3f, 0, 0, {}},
        {204, 3, 250, 0.9f, 0.3f, 0, 0, {}},
        {204, 9, 20, 0.9f, 0.3f, 0, 0, {}},
        {205, 9, 20, 0.9f, 0.3f, 0, 0, {}},
        {206, 9, 20, 0.9f, 0.3f, 0, 0, {0, -60, 0}},
        {207, 1, 30, 0.9f, 0.3f, 0, 0, {}},
        {207, 9, 59, 0.9f, 0.3f, 0, 0, {}},
        {212, 9, 10, 0.9f, 0.3f, -1, 0, {}},
        {215, 9, 20, 1.2f, 0.3f, -1, 0, {}},
        {228, 9, 10000, 0.9f, 0.3f, 0, 0, {}},
        {236, 0, 30, 0.9f, 0.3f, -2, 0, {}},
        {236, 2, 15, 0.9f, 0.3f, -2, 0, {}},
        {236, 9, 20, 0.9f, 0.3f, -2, 0, {}},
        {240, 9, 50, 0.8f, 0.3f, 0, 0, {}},
        {241, 9, 5, 0.9f, 0.3f, -1, 0, {}},
        {242, 9, 25, 0.9f, 0.3f, -1, 0, {}},
        {248, 0, 35, 1.5f, 0.3f, 0, 0, {}},
        {248, 1, 60, 1.5f, 0.3f, 0, 0, {}},
        {248, 9, 0, 0.9f, 0.3f, 0, 0, {}},
        {249, 0, 20, 1.5f, 0.3f, 0, 0, {}},
        {249, 1, 20, 1.5f, 0.3f, 0, 128, {}},
        {249, 2, 50, 1.5f, 0.3f, 0, 0, {}},
        {249, 9, 0, 0.9f, 0.3f, 0, 0, {}},
        {250, 9, 35, 1.5f, 0.3f, -1, 0, {}},
        {251, 9, 35, 1.5f, 0.3f, 0, 0, {}},
        {252, 1, 40, 1.5f, 0.3f, 0, 128, {}},
        {252, 9, 40, 1.5f, 0.3f, 0, 0, {}},
        {253, 9, 35, 1.5f, 0.3f, -1, 0, {}},
        {254, 9, 40, 1.5f, 0.3f, 0, 0, {}},
        {255, 1, 40, 1.5f, 0.3f, 0, 128, {}},
        {255, 9, 40, 1.5f, 0.3f, 0, 0, {}},
        {256, 9, 15, 0.5f, 0.3f, 0, 0, {}},
        {257, 9, 6, 1, 0.3f, -2, 0, {}},
        {260, 9, 30, 0.8f, 0.3f, -2, 0, {}},
        {261, 9, 12, 0.9f, 0.3f, -2, 0, {}},
        {268, 9, 20, 1.5f, 0.3f, -1, 0, {}},
        {272, 0, 15, 0.6f, 0.3f, -1, 0, {}},
        {272, 9, 20, 1.2f, 0.3f, -1, 0, {}},
        {292, 9, 200, 1.8f, 0.3f, -2, 0, {}},
        {314, 9, 120, 0.8f, 0.3f, -1, 0, {}},
        {315, 9, 120, 0.8f, 0.3f, -1, 0, {}},
        {316, 9, 20, 0.9f, 0.3f, -1, 0, {}},
        {317, 9, 130, 3.2f, 0.3f, -1, 0, {}},
        {383, 0, 100, 0.9f, 0.3f, -1, 0, {}},
        {383, 2, 500, 2, 0.3f, -1, 0, {}},
        {383, 4, 170, 2, 0.3f, -1, 0, {}},
        {383, 9, 0, 0.9f, 0.3f, -1, 0, {}},
        {601, 9, 10, 0.9f, 0.3f, -1, 0, {}},
        {1452, 1, 1000, 0.9f, 0, -1, 0, {}},
        {1452, 2, 1000, 0.9f, 0, -1, 0, {}},
        {1452, 9, 0, 0.9f, 0.3f, -1, 0, {}},
        {1478, 9, 10, 0.9f, 0.3f, -1, 0, {}},
        {1493, 9, 10, 1.5f, 0.3f, -1, 0, {}},
        {1497, 9, 1000, 0.9f, 0.3f, -1, 0, {}},
        {1550, 9, 75, 0.9f, 0.3f, -1, 0, {}},
        {1551, 9, 30, 0.9f, 0.3f, -1, 0, {}},
        {1564, 9, 20, 0.9f, 0.3f, -1, 0, {}},
        {1565, 0, 15, 0.5f, 0.3f, -1, 0, {}},
        {1565, 9, 20, 0.5f, 0.3f, -1, 0, {}},
        {1576, 0, 1000, 0.9f, 0.3f, -1, 0, {}},
        {1576, 1, 940, 0.9f, 0.3f, -1, 0, {}},
        {1576, 9, 20, 0.9f, 0.3f, -1, 0, {}},
        {1695, 9, 10, 0.9f, 1, -1, 0, {}},
    };
    for (const Case& c : cases) {
        EffectList list;
        Spawn s = request(c.type, c.sub);
        s.arg0 = 150;
        ASSERT_EQ(list.spawn(s), 0);
        const Effect& e = list.slots[0];
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.sub);
        EXPECT_EQ(e.life, c.life) << at;
        EXPECT_NEAR(e.scale, c.scale, 1e-5f) << at;
        EXPECT_NEAR(e.animSpeed, c.animSpeed, 1e-5f) << at;
        EXPECT_EQ(e.brightMesh, c.brightMesh) << at;
        EXPECT_EQ(e.flags, c.flags) << at;
        EXPECT_EQ(e.velocity, c.velocity) << at;
        EXPECT_EQ(list.nextRandom(), 41) << at;
    }
}

// A falling star without a given point aims at a row north of the player:
// x within 800 of the player's, y drawn from 9800..13000 for the first kind
// (one in five times straight at 11400) and from 8000..10900 for the
// second. Slot 0 of the lists below takes the sequence's first values.
TEST(EffectRules, FallingStarsDrawTheirGoalByKind) {
    struct Case {
        const char* what;
        int type;
        bool oneDrawFirst;  // a type that draws one value starts first
        V3 dest;
        float animSpeed;
    };
    const Case cases[] = {
        // 41 % 200; x: (18467 & 15) - 8 = -5 hundreds; 6334 % 5 != 0, so y
        // is (26500 % 33 + 98) hundreds.
        {"first kind", 296, false, {500 - 500, 9900, 100}, 28.41f},
        // y: (6334 % 30 + 80) hundreds.
        {"second kind", 297, false, {500 - 500, 8400, 100}, 28.41f},
        // 18467 % 200; x: (6334 & 15) - 8 = 6 hundreds; 26500 % 5 == 0.
        {"first kind, the fixed row", 296, true, {500 + 600, 11400, 100}, 28.67f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectList list;
        if (c.oneDrawFirst) list.spawn(request(276, 0));
        Spawn s = request(c.type, 0, {1000, 2000, 300});
        s.heroPos = {500, 600, 0};
        const int slot = list.spawn(s);
        const Effect& e = list.slots[static_cast<size_t>(slot)];
        EXPECT_EQ(e.dest, c.dest);
        EXPECT_NEAR(e.animSpeed, c.animSpeed, 1e-4f);
        EXPECT_EQ(e.life, 300);
        EXPECT_EQ(e.fallSpeed, 2.0f);
        EXPECT_EQ(e.point, V3(1000, 2000, 300));
        EXPECT_NEAR(e.velocity.y, (c.dest.y - 2000) * 0.001f, 1e-4f);
    }
}

TEST(EffectRules, FallingRockJointsBySubType) {
    struct Case {
        int sub;
        size_t joints;
        float width;
        V3 dir;
    };
    for (const Case& c : {Case{6, 1, 100, {0, 20, 0}}, Case{7, 0, 0, {0, 20, 0}}, Case{8, 1, 60, {0, 5, 0}}}) {
        Recorder r;
        const int slot = r.list.spawn(request(194, c.sub));
        EXPECT_EQ(r.list.slots[0].dir, c.dir) << c.sub;
        EXPECT_EQ(r.list.slots[0].variant, -2);
        ASSERT_EQ(r.joints.size(), c.joints) << c.sub;
        if (c.joints == 0) continue;
        EXPECT_EQ(r.joints[0].kind, 1522);
        EXPECT_EQ(r.joints[0].width, c.width);
        EXPECT_EQ(r.joints[0].effectSlot, slot);
        EXPECT_EQ(r.joints[0].angle, c.dir);
    }
    EffectList list;
    list.spawn(request(194, 8));
    EXPECT_EQ(list.slots[0].velocity, V3(0, 0, -84));  // -50 - 6334 % 50
}

// Only the local player's own effects report hits and take the serial;
// the beam (1512) reports along its length with its cast's serial.
TEST(EffectRules, OwnEffectsReportHitsAtSpawn) {
    struct Case {
        int type;
        int sub;
        int owner;
        std::vector<float> radii;
        int serial;
        int serialSteps;
    };
    const Case cases[] = {
        {203, 0, 5, {300}, 0xF3, 1},
        {203, 0, 6, {}, 0, 0},
        {203, 1, 5, {}, 0, 0},
        {244, 1, 5, {400}, 0xF3, 0},
        {244, 2, 5, {}, 0, 0},
        {1512, 0, 5, {150, 150, 150, 150}, 0xF3, 0},
        {1512, 0, -1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        Spawn s = request(c.type, c.sub);
        s.owner = c.owner;
        s.heroId = 5;
        s.serial = 0x1F3;
        s.arg0 = 150;
        r.list.spawn(s);
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.sub) + " owner " + std::to_string(c.owner);
        ASSERT_EQ(r.hits.size(), c.radii.size()) << at;
        for (size_t i = 0; i < c.radii.size(); ++i) EXPECT_EQ(r.hits[i].radius, c.radii[i]) << at;
        EXPECT_EQ(r.list.slots[0].serial, c.serial) << at;
        EXPECT_EQ(r.serialSteps, c.serialSteps) << at;
    }
    // The beam's reports step along it, 150 units at a time.
    Recorder r;
    Spawn s = request(1512, 0, {0, 0, 0});
    s.owner = 5;
    s.heroId = 5;
    r.list.spawn(s);
    ASSERT_EQ(r.hits.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.hits[size_t(i)].at.y, -150.0f * float(i + 1), 1e-3f);
    // Sub 2 of 244 sizes itself by the request: 150 % becomes scale 1.5.
    Recorder sized;
    Spawn q = request(244, 2);
    q.arg0 = 150;
    q.arg1 = 0x1C3;
    sized.list.spawn(q);
    EXPECT_NEAR(sized.list.slots[0].scale, 1.5f, 1e-6f);
    EXPECT_EQ(sized.list.slots[0].variant, 0xC3);
    EXPECT_EQ(sized.list.slots[0].arg0, -1);
}

TEST(EffectRules, FollowUpRingStartsInsideTheRule) {
    Recorder r;
    Spawn s = request(245, 1, {400, 500, 60});
    s.owner = 9;
    EXPECT_EQ(r.list.spawn(s), 0);
    const Effect& ring = r.list.slots[1];
    ASSERT_TRUE(ring.live);
    EXPECT_EQ(ring.type, 258);
    EXPECT_EQ(ring.parent, 0);
    EXPECT_EQ(ring.owner, 9u);
    EXPECT_EQ(ring.point, V3(400, 500, 60));
    EXPECT_EQ(ring.scale, 1.0f);
    ASSERT_EQ(r.joints.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(r.joints[size_t(j)].kind, 1552);
        EXPECT_EQ(r.joints[size_t(j)].sub, j);
        EXPECT_EQ(r.joints[size_t(j)].width, 12.0f);
        EXPECT_EQ(r.joints[size_t(j)].effectSlot, 1);
    }
    EXPECT_EQ(r.sounds, std::vector<int>{122});
    // Sub 0 starts no follow-up.
    Recorder plain;
    plain.list.spawn(request(245, 0));
    EXPECT_EQ(plain.list.liveCount(), 1);
}

TEST(EffectRules, JointOnlyTypeEndsAtItsFirstTick) {
    Recorder r;
    Spawn s = request(1580, 0);
    s.owner = 77;
    r.list.spawn(s);
    ASSERT_EQ(r.joints.size(), 5u);
    const int subs[] = {1, 0, 2, 3, 4};
    const float widths[] = {100, 250, 100, 100, 100};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.joints[i].sub, subs[i]);
        EXPECT_EQ(r.joints[i].width, widths[i]);
        EXPECT_EQ(r.joints[i].ownerActor, 77);
    }
    EXPECT_TRUE(r.list.slots[0].live);
    r.list.tickAll(TickEnv{});
    EXPECT_FALSE(r.list.slots[0].live);

    // Sub 1: the three flame rings of one hand keep the owner they turn
    // round, with the hand's side and bone as their values.
    Recorder rings;
    Spawn hand = request(1580, 1);
    hand.owner = 77;
    hand.arg0 = -1;
    hand.arg1 = 42;
    rings.list.spawn(hand);
    ASSERT_EQ(rings.joints.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rings.joints[i].sub, int(i) + 5);
        EXPECT_EQ(rings.joints[i].width, 20.0f);
        EXPECT_EQ(rings.joints[i].param1, -1);
        EXPECT_EQ(rings.joints[i].param2, 42);
        EXPECT_EQ(rings.joints[i].ownerActor, 77);
    }
}

TEST(EffectRules, FallingStarAimsAtTheGivenPoint) {
    EffectList list;
    Spawn s = request(296, 0, {1000, 2000, 300});
    s.arg0 = 1;
    s.angle = {3000, 7000, 50};
    list.spawn(s);
    const Effect& e = list.slots[0];
    EXPECT_EQ(e.dest, V3(3000, 7000, 50));
    EXPECT_EQ(e.animSpeed, 29.0f);
    EXPECT_EQ(e.angle, V3());
    EXPECT_NEAR(e.velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(e.velocity.y, 5.0f, 1e-5f);
    EXPECT_EQ(e.velocity.z, 5.0f);
    EXPECT_EQ(e.life, 300);
}

TEST(EffectRules, RandomDrawsFollowTheRuleOrder) {
    // 276 sub 0 draws one value it never uses: the next effect sees the
    // sequence one further on.
    EffectList list;
    list.spawn(request(276, 0));
    list.spawn(request(231));
    EXPECT_NEAR(list.slots[1].scale, 1.1f, 1e-5f);  // 18467 % 10 + 4

    // Two shards in a row take consecutive values.
    EffectList shards;
    shards.spawn(request(263));
    shards.spawn(request(263));
    const Effect& a = shards.slots[0];
    const Effect& b = shards.slots[1];
    EXPECT_EQ(a.life, 35);  // (18467 & 15) + 32
    EXPECT_EQ(b.life, 32);  // (24464 & 15) + 32
    EXPECT_NEAR(a.scale, 1.0f, 1e-5f);
    EXPECT_EQ(a.fallSpeed, 6.0f);  // 19169 % 5 + 2
    EXPECT_EQ(a.angle, V3(244, 318, 198));
    EXPECT_EQ(a.position.z, 350.0f);
    EXPECT_NEAR(length(a.velocity), 7.3f, 1e-4f);  // ((41 & 127) + 32) x 0.1
}

TEST(EffectList, TickCountsDownMovesAndEnds) {
    EffectList list;
    Spawn s = request(206, 0, {0, 0, 0});
    list.spawn(s);
    TickEnv env;
    for (int i = 0; i < 19; ++i) list.tickAll(env);
    ASSERT_TRUE(list.slots[0].live);
    EXPECT_EQ(list.slots[0].life, 1);
    EXPECT_NEAR(list.slots[0].position.y, -60.0f * 19, 1e-2f);
    list.tickAll(env);
    EXPECT_FALSE(list.slots[0].live);
    EXPECT_EQ(list.liveCount(), 0);

    // The flicker fades over the last ticks.
    EffectList fading;
    fading.spawn(request(212));
    for (int i = 0; i < 8; ++i) fading.tickAll(env);
    EXPECT_LE(fading.slots[0].flicker, 0.61f);  // renewed at life 3: at most 1.0 - 2 x 0.2
}

}  // namespace
