// The game's effect services and the hooks it puts into the effect list:
// joints started with their owner's place, joints an effect asks for, and
// the hit reports of the local player's effects as the server receives them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/test_model.h"

namespace ovira {
namespace {

using client::Actor;
using client::EffectRequest;
using client::Game;
using test::GameRig;

constexpr uint8_t kHeroTileX = 120, kHeroTileY = 130;

struct World {
    GameRig rig;
    Game& g = rig.game;

    bool enter() {
        if (!rig.enterFlatWorld(kHeroTileX, kHeroTileY)) return false;
        rig.blankSkills();
        // The hero's arrival ring ends: the effects here start from an
        // empty list.
        for (gfx::effects::Effect& e : g.effectList.slots) e.live = false;
        return true;
    }
    // An actor placed by hand, in the actor list once a step has run.
    void place(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
        test::putInView(g, test::actorOnTile(id, kind, tileX, tileY));
        rig.steps(1);
    }
    // An effect of the local player, started the way the game starts them,
    // with the cast serial it is stamped with.
    int heroEffect(int32_t type, gfx::V3 at, uint8_t serial, int32_t skillSlot, int32_t reported = 0) {
        EffectRequest r;
        r.type = type;
        r.position = at;
        r.owner = r.heroId = static_cast<int32_t>(rig.session.world.heroId);
        r.castSerial = serial;
        r.value = skillSlot;
        r.value2 = reported;
        return g.startEffect(r);
    }
    std::vector<std::string> areaHits() {
        rig.steps(1);
        std::vector<std::string> out;
        for (const auto& f : rig.framesWithHead(0x1D)) out.push_back(test::toHex(f));
        return out;
    }
};

TEST(EffectServices, AJointCarriesItsOwnersPlaceOrNone) {
    GameRig rig;
    Game& g = rig.game;
    Actor owner = test::actorOnTile(12, client::kActorPlayer, 30, 40);
    owner.facing = 45;
    g.actors[12] = owner;

    // Owner 0 is no owner: the orbiting flare circles its start point's goal.
    const int none = g.createJoint(268, 0, {1, 2, 3}, {7, 8, 9}, 0, 10, {}, 0, 0, 0);
    ASSERT_GE(none, 0);
    EXPECT_EQ(g.jointList.slots[size_t(none)].target, -1);
    EXPECT_EQ(g.jointList.slots[size_t(none)].targetPos, gfx::V3{});  // the owner's place, none

    const int owned = g.createJoint(268, 0, {1, 2, 3}, {7, 8, 9}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(owned, 0);
    EXPECT_EQ(g.jointList.slots[size_t(owned)].target, 12);
    EXPECT_EQ(g.jointList.slots[size_t(owned)].targetPos, (gfx::V3{3050, 4050, 0}));

    // The owner's bolt strikes from its hand; without a model that is its
    // own position. Another bolt keeps its goal.
    const int bolt = g.createJoint(1556, 2, {}, {}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(bolt, 0);
    EXPECT_EQ(g.jointList.slots[size_t(bolt)].targetPos, (gfx::V3{3050, 4050, 0}));
    const int other = g.createJoint(1556, 1, {}, {}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(g.jointList.slots[size_t(other)].targetPos, gfx::V3{});

    EXPECT_EQ(g.createJoint(1453, 0, {}, {}, 12, 10, {}, 0, 0, 0), -1);
    EXPECT_EQ(g.statistics.jointsStarted, 4);
}

TEST(EffectServices, AJointAnEffectAsksForTakesTheEffectsPlaceEvenAfterItEnded) {
    GameRig rig;
    Game& g = rig.game;
    g.hookEffects();
    ASSERT_TRUE(g.effectList.createJoint);
    gfx::effects::Effect& slot7 = g.effectList.slots[7];
    slot7.live = false;
    slot7.position = {100, 200, 300};
    slot7.colour = {0.2f, 0.3f, 0.4f};

    gfx::effects::JointCall call;
    call.kind = 1551;  // a flare in its owner's colour
    call.effectSlot = 7;
    call.width = 5;
    const int slot = g.effectList.createJoint(call);
    ASSERT_GE(slot, 0);
    const gfx::effects::Joint& j = g.jointList.slots[size_t(slot)];
    EXPECT_TRUE(j.ownerIsEffect);
    EXPECT_EQ(j.target, 7);
    EXPECT_EQ(j.color, (gfx::V3{0.2f, 0.3f, 0.4f}));

    // An actor owner, even actor 0, wins over the effect.
    call.ownerActor = 0;
    const int byActor = g.effectList.createJoint(call);
    ASSERT_GE(byActor, 0);
    EXPECT_FALSE(g.jointList.slots[size_t(byActor)].ownerIsEffect);
    EXPECT_EQ(g.jointList.slots[size_t(byActor)].target, 0);
    EXPECT_EQ(g.jointList.slots[size_t(byActor)].color, (gfx::V3{1, 1, 1}));
}

TEST(EffectServices, AHitReportCarriesTheSerialOfItsOwnEffect) {
    World w;
    ASSERT_TRUE(w.enter());
    w.g.hookEffects();
    w.rig.session.world.skills.push_back({3, 9, 1});
    w.place(0x0123, client::kActorMonster, kHeroTileX + 2, kHeroTileY);
    const gfx::V3 at{12250, 13050, 0};

    // The burst (244) reports its hits at once, stamped with serial 0x21.
    const int first = w.heroEffect(244, at, 0x21, 3);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(w.areaHits(), (std::vector<std::string>{"C1 0B 1D 09 7A 82 21 01 01 23 00"}));
    w.g.effectList.slots[0].live = false;

    // A beam (1512) reporting along its length from the reused slot 0 goes
    // out with its own cast's 0x30, never the burst's 0x21.
    const int second = w.heroEffect(1512, at, 0x30, 3);
    ASSERT_EQ(second, 0);
    const std::vector<std::string> hits = w.areaHits();
    ASSERT_GT(hits.size(), 1u);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i].substr(18, 2), "30") << hits[i];
}

// The storm an effect of the local player starts sweeps around its point
// and reports what it sweeps over with serial 0: an effect's joints carry
// no cast serial, and never whatever their slot held before.
TEST(EffectServices, TheStormAnEffectStartsReportsItsHitsWithSerialZero) {
    World w;
    ASSERT_TRUE(w.enter());
    w.g.hookEffects();
    w.rig.session.world.skills.push_back({3, 9, 1});
    w.g.jointList.slots[0].aux = 0x66;  // left by an earlier joint
    w.g.castSerial = 0x2B;
    gfx::effects::JointCall storm;
    storm.kind = 1564;
    storm.pos = storm.targetPos = {12050, 13050, 100};
    storm.width = 150;
    storm.param1 = 0;  // no locked target
    storm.param2 = 3;  // the skill slot
    storm.ownerActor = static_cast<int32_t>(w.rig.session.world.heroId);
    const int slot = w.g.effectList.createJoint(storm);
    ASSERT_EQ(slot, 0);
    // A monster on the tile where the sweep begins, 180 from its centre.
    const gfx::V3 head = w.g.jointList.slots[0].head;
    const auto tileX = static_cast<int32_t>(head.x / 100), tileY = static_cast<int32_t>(head.y / 100);
    w.place(0x0123, client::kActorMonster, tileX, tileY);
    w.rig.framesWithHead(0x1D);  // nothing before the storm steps

    w.g.jointList.tick(w.g.jointEnv());
    const std::vector<std::string> hits = w.areaHits();
    ASSERT_FALSE(hits.empty());
    const std::string first = "C1 0B 1D 09 " + test::toHex(std::vector<uint8_t>{uint8_t(tileX), uint8_t(tileY)}) +
                              " 00 01 01 23 00";
    EXPECT_EQ(hits[0], first);
    for (const std::string& h : hits) EXPECT_EQ(h.substr(18, 2), "00") << h;
}

// Where each start takes its serial from: the game's own joints and the
// effects it starts (a joint's effect among them) carry the cast serial, not
// the step count; a joint an effect asks for carries none. 245 and the
// spirit 1555/0 keep what they are given.
TEST(EffectServices, EachStartCarriesTheSerialItsSourceGives) {
    World w;
    ASSERT_TRUE(w.enter());
    w.rig.steps(7);  // the step count is not the serial
    w.g.castSerial = 0x5C;
    const gfx::V3 at{12050, 13050, 0};
    struct Source {
        const char* name;
        std::function<int()> start;  // the slot
        bool joint;
        int32_t serial;
    };
    const Source sources[] = {
        {"game joint", [&] { return w.g.createJoint(1555, 0, at, at, 0, 80, {}, 0, 0, 0); }, true, 0x5C},
        {"effect's joint",
         [&] {
             gfx::effects::JointCall c;
             c.kind = 1555;
             c.pos = c.targetPos = at;
             c.width = 80;
             return w.g.effectList.createJoint(c);
         },
         true, 0},
        {"joint's effect", [&] { return w.g.spawnJointEffect(245, 0, at, {}, {1, 1, 1}); }, false, 0x5C},
        {"hero's effect", [&] { return w.heroEffect(245, at, 0x5C, 3); }, false, 0x5C},
    };
    w.g.hookEffects();
    for (const Source& src : sources) {
        SCOPED_TRACE(src.name);
        w.g.jointList.slots[0].aux = 0x66;  // left by an earlier start
        w.g.jointList.slots[0].live = false;
        w.g.effectList.slots[0].live = false;
        ASSERT_EQ(src.start(), 0);
        const int32_t carried = src.joint ? w.g.jointList.slots[0].aux : w.g.effectList.slots[0].serial;
        EXPECT_EQ(carried, src.serial);
    }
}

// Only the explosion particle asks for a sound, and the game plays the
// explosion for it; any other code is silent.
TEST(EffectServices, TheExplosionParticleIsHeardAndNoOtherCode) {
    GameRig rig;
    Game& g = rig.game;
    g.hookEffects();
    ASSERT_TRUE(g.particlePool.soundEvent);
    struct Case {
        int code;
        std::vector<std::string> heard;
    };
    for (const Case& c : {Case{64, {"Sound/eExplosion.wav"}}, Case{63, {}}, Case{0, {}}, Case{65, {}}}) {
        g.soundEvents.clear();
        g.particlePool.soundEvent(c.code);
        std::vector<std::string> heard;
        for (const client::SoundEvent& e : g.soundEvents) heard.push_back(e.path);
        EXPECT_EQ(heard, c.heard) << c.code;
    }
    // The burst's flash itself: one explosion, heard once.
    g.soundEvents.clear();
    gfx::RandomSource none;
    ASSERT_GE(g.particlePool.create(1517, {}, {}, nullptr, 0, 1.0f, none, -1), 0);
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/eExplosion.wav");
    EXPECT_FALSE(g.soundEvents[0].positional);
}

// The swarm a quiver fires (246) circles with its four flares; the one that
// reaches a monster carries the effect there, and the effect's own hit rules
// report the monster once and end the swarm.
TEST(EffectServices, ASwarmThatReachesAMonsterReportsItsHit) {
    World w;
    ASSERT_TRUE(w.enter());
    w.rig.session.world.skills.push_back({3, 1, 1});
    // The swarm flies north from the hero; the monster waits three tiles on.
    w.place(0x0123, client::kActorMonster, kHeroTileX, kHeroTileY - 3);
    const int slot = w.heroEffect(246, {12050, 13050, 0}, 0x17, 3, 1);
    ASSERT_EQ(slot, 0);
    ASSERT_GT(w.g.jointList.liveCount(), 0);
    std::vector<std::string> hits;
    for (int step = 0; step < 30 && w.g.effectList.slots[0].live; ++step) {
        w.g.effectList.tickAll(w.g.effectTickEnv());
        w.g.jointList.tick(w.g.jointEnv());
        for (const std::string& h : w.areaHits()) hits.push_back(h);
    }
    ASSERT_EQ(hits.size(), 1u) << "the swarm should report the monster it reached, once";
    EXPECT_EQ(hits[0].substr(0, 11), "C1 0B 1D 01");  // skill 1 of slot 3
    EXPECT_EQ(hits[0].substr(18), "17 01 01 23 00");
    EXPECT_FALSE(w.g.effectList.slots[0].live) << "the swarm ends where it struck";
}

// Skills 8 and 9 make what their area hits flash for ten steps: players and
// monsters alike, except the monsters that never show a hit mark.
TEST(EffectServices, OnlySkillsEightAndNineFlashTheirTargets) {
    struct Case {
        int32_t skill;
        int32_t monster;
        int32_t flash;
    };
    const Case cases[] = {{8, 3, 10}, {9, 3, 10}, {1, 3, 0}, {10, 3, 0}, {9, 73, 0}, {9, 152, 0}};
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.enter());
        w.rig.session.world.skills.push_back({3, c.skill, 1});
        Actor monster = test::actorOnTile(0x0123, client::kActorMonster, kHeroTileX + 1, kHeroTileY);
        monster.monsterIndex = c.monster;
        test::putInView(w.g, monster);
        Actor player = test::actorOnTile(0x0200, client::kActorPlayer, kHeroTileX + 1, kHeroTileY + 1);
        test::putInView(w.g, player);
        w.rig.steps(1);
        gfx::effects::Effect e;
        e.arg1 = 3;
        e.arg0 = 0x0200;  // the player is the locked target
        ASSERT_TRUE(w.g.sendAreaHit(e, {12150, 13100, 0}, 150, false));
        const int32_t playerFlash = c.skill == 8 || c.skill == 9 ? 10 : 0;
        EXPECT_EQ(w.g.findActor(0x0123)->hitFlash, c.flash) << c.skill << " on " << c.monster;
        EXPECT_EQ(w.g.findActor(0x0200)->hitFlash, playerFlash) << c.skill;
    }
}

// A monster the hero killed stays in the list while its body falls, fades
// and leaves: from the death frame on it is no target of an area hit, no
// flash of skill 9 and no actor a projectile ends on. The live monster
// beside it takes the hit whatever the body's state.
TEST(EffectServices, AFallenBodyIsNoTargetFromItsDeathFrameOn) {
    enum class Stage { Alive, Dying, Faded, Removed };
    struct Case {
        const char* name;
        Stage stage;
        std::vector<std::string> targets;  // ids of the hit request
        bool near;                         // a projectile on the body ends
    };
    const Case cases[] = {
        {"alive", Stage::Alive, {"01 23", "01 24"}, true},
        {"dying after its death frame", Stage::Dying, {"01 24"}, false},
        {"faded", Stage::Faded, {"01 24"}, false},
        {"removed", Stage::Removed, {"01 24"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(w.enter());
        w.rig.session.world.skills.push_back({3, 9, 1});
        // The body-to-be first in the list, the live monster beyond it.
        w.place(0x0123, client::kActorMonster, kHeroTileX + 1, kHeroTileY);
        w.place(0x0124, client::kActorMonster, kHeroTileX + 2, kHeroTileY);
        if (c.stage != Stage::Alive) {
            const uint16_t hero = static_cast<uint16_t>(w.rig.session.world.heroId);
            w.rig.serverSends({0xC1, 0x08, 0x17, 0x01, 0x23, 0x00, uint8_t(hero >> 8), uint8_t(hero & 0xFF)});
            w.rig.steps(1);
            ASSERT_NE(w.g.findActor(0x0123), nullptr);
            ASSERT_TRUE(w.g.findActor(0x0123)->dead);
        }
        for (int step = 0; c.stage == Stage::Faded && w.g.findActor(0x0123)->alpha > 0 && step < 300; ++step)
            w.rig.steps(1);
        for (int step = 0; c.stage == Stage::Removed && w.g.findActor(0x0123) && step < 600; ++step) w.rig.steps(1);
        if (c.stage == Stage::Faded) ASSERT_EQ(w.g.findActor(0x0123)->alpha, 0.0f);
        ASSERT_EQ(w.g.findActor(0x0123) == nullptr, c.stage == Stage::Removed);
        w.rig.framesWithHead(0x1D);

        gfx::effects::Effect e;
        e.arg1 = 3;
        ASSERT_TRUE(w.g.sendAreaHit(e, {12150, 13050, 0}, 150, false));
        const std::vector<std::string> hits = w.areaHits();
        ASSERT_EQ(hits.size(), 1u);
        // The targets follow the count (byte 7): each an id and a flag.
        const size_t count = std::stoul(hits[0].substr(21, 2), nullptr, 16);
        std::vector<std::string> targets;
        for (size_t k = 0; k < count; ++k) targets.push_back(hits[0].substr(3 * (8 + 3 * k), 5));
        EXPECT_EQ(targets, c.targets) << hits[0];
        if (const Actor* body = w.g.findActor(0x0123)) EXPECT_EQ(body->hitFlash, c.stage == Stage::Alive ? 10 : 0);
        EXPECT_EQ(w.g.findActor(0x0124)->hitFlash, 10);

        // Another player's projectile right on the body, the live monster
        // out of its reach.
        gfx::effects::Effect shot = test::liveEffect(220, 0, 0x0200, {12150, 13050, 0});
        EXPECT_EQ(w.g.effectTickEnv().actorNear(shot, 50), c.near);
    }
}

// A hit centred off the map names the edge tile it lies beyond: the
// request's tile bytes are held to 0..255 before they are made bytes.
TEST(EffectServices, AnAreaHitOffTheMapNamesTheEdgeTile) {
    struct Case {
        int32_t tileX;  // of the monster; the centre is on it
        float centreX;
        const char* bytes;
    };
    const Case cases[] = {{-2, -150.0f, "00 82"}, {300, 30000.0f, "FF 82"}, {1, 150.0f, "01 82"}};
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.enter());
        Actor monster = test::actorOnTile(0x0123, client::kActorMonster, c.tileX, kHeroTileY);
        test::putInView(w.g, monster);
        w.rig.steps(1);
        w.rig.framesWithHead(0x1D);
        gfx::effects::Effect e;
        ASSERT_TRUE(w.g.sendAreaHit(e, {c.centreX, 13050, 0}, 100, false)) << c.centreX;
        const std::vector<std::string> hits = w.areaHits();
        ASSERT_EQ(hits.size(), 1u) << c.centreX;
        EXPECT_EQ(hits[0].substr(12, 5), c.bytes) << c.centreX;
    }
}

// An ember a monster holds (1707/3) shrinks the faster the farther its
// named bone has moved from it: the pool asks the game where that bone is.
TEST(EffectServices, AnOwnedEmberFollowsItsNamedBone) {
    GameRig rig;
    Game& g = rig.game;
    data::BmdModel body = test::twoBoneModel({"Corpo.tga"});
    body.bones[1].name = "Monster82_LHand";
    const std::string path = "Monster/Alado.bmd";
    g.models[path] = std::make_shared<const data::BmdModel>(body);
    Actor holder = test::actorOnTile(40, client::kActorMonster, 30, 40);
    holder.modelPath = path;
    holder.action = 0;
    g.actors[40] = holder;
    g.hookEffects();
    ASSERT_TRUE(g.particlePool.namedBonePosition);

    gfx::V3 hand;
    ASSERT_TRUE(g.particlePool.namedBonePosition(40, "Monster82_LHand", hand));
    EXPECT_EQ(hand, (gfx::V3{3050, 4050, 100}));  // bone 1 stands 100 above the body
    gfx::V3 none;
    EXPECT_FALSE(g.particlePool.namedBonePosition(40, "Monster82_RHand", none));
    EXPECT_FALSE(g.particlePool.namedBonePosition(41, "Monster82_LHand", none));

    // One step each: at the hand, then with the holder moved 500 away.
    gfx::RandomSource none2;
    const auto shrinkOfOneStep = [&](float moveBy) {
        g.particlePool.clear();
        g.actors[40].x = 3050;
        const int p = g.particlePool.create(1707, hand, {}, nullptr, 3, 3.0f, none2, 40);
        EXPECT_GE(p, 0);
        g.actors[40].x = 3050 + moveBy;
        const float before = g.particlePool.slots[size_t(p)].scale;
        g.particlePool.tick(gfx::ParticleEnv{}, none2);
        return before - g.particlePool.slots[size_t(p)].scale;
    };
    const float near = shrinkOfOneStep(0);
    const float far = shrinkOfOneStep(500);
    EXPECT_NEAR(near, 0.02f, 0.01f);
    EXPECT_NEAR(far - near, 1.5f, 0.05f) << "500 units from its bone it shrinks 1.5 more";
}

// The particles an effect starts draw from the random source the effect list
// hands over: the first spark kind (1478/1) takes its three angles from it.
TEST(EffectServices, AnEffectsParticlesDrawFromTheEffectListsRandomSource) {
    GameRig rig;
    Game& g = rig.game;
    g.hookEffects();
    int draws = 0;
    const gfx::effects::RandomFn counting = [&draws] { return ++draws; };
    g.effectList.createParticle(1478, {}, {}, nullptr, 1, 1.0f, counting, -1);
    EXPECT_EQ(draws, 3);
    draws = 0;
    g.effectList.createParticleAt(1478, {}, {}, nullptr, 1, 1.0f, counting, {});
    EXPECT_EQ(draws, 3);
}

// The lightning orb (1569) throws sparks (1478/2) onto a shell 120 units
// around it, and each streams back into the orb, a tenth of the way a step.
TEST(EffectServices, TheLightningOrbsSparksStreamIntoIt) {
    World w;
    ASSERT_TRUE(w.enter());
    const int orb = w.heroEffect(1569, {12050, 13050, 0}, 0, 0);
    ASSERT_GE(orb, 0);
    const auto sparks = [&] {
        const gfx::V3 centre = w.g.effectList.slots[size_t(orb)].position;
        std::map<size_t, float> distance;  // by slot
        for (size_t i = 0; i < w.g.particlePool.slots.size(); ++i) {
            const gfx::PoolParticle& p = w.g.particlePool.slots[i];
            if (p.live && p.type == 1478 && p.subType == 2) distance[i] = gfx::length(p.pos - centre);
        }
        return distance;
    };
    w.rig.steps(1);
    const std::map<size_t, float> first = sparks();
    ASSERT_FALSE(first.empty()) << "the orb should throw sparks";
    for (const auto& [slot, d] : first) EXPECT_LE(d, 120.5f) << "a spark starts on the shell";
    for (int step = 1; step <= 3; ++step) {
        w.rig.steps(1);
        const std::map<size_t, float> now = sparks();
        for (const auto& [slot, d] : first) {
            ASSERT_TRUE(now.count(slot)) << "a spark lives for more than a few steps";
            EXPECT_NEAR(now.at(slot), d - 12.0f * static_cast<float>(step), 0.5f)
                << "a spark covers a tenth of its way in each step";
        }
    }
}

// Where the particle pool asks for a hand or a bone: a hand is a posed
// player's, any hand but the first the left one; a bone is followed on a body
// with the player's skeleton while it is still seen and in the game's list.
TEST(EffectServices, HandsAndBonesAreAskedOnlyOfActorsThatHaveThem) {
    GameRig rig;
    Game& g = rig.game;
    data::BmdModel body = test::twoBoneModel({"Corpo.tga"}, 43);
    body.bones[33].keys = {20, 0, 0, 0, 0, 0};
    body.bones[42].keys = {-20, 0, 0, 0, 0, 0};
    const std::string path = "Player/Corpo.bmd";
    g.models[path] = std::make_shared<const data::BmdModel>(body);
    const auto add = [&](uint32_t id, int32_t kind, const std::function<void(Actor&)>& change) {
        Actor a = test::actorOnTile(id, kind, 30, 40);
        a.modelPath = path;
        a.action = 0;
        if (change) change(a);
        g.actors[id] = a;
    };
    add(50, client::kActorPlayer, nullptr);
    add(51, client::kActorPlayer, [](Actor& a) { a.action = -1; });
    add(52, client::kActorPlayer, [](Actor& a) { a.modelPath = "Player/Nenhum.bmd"; });
    add(53, client::kActorMonster, nullptr);
    add(54, client::kActorMonster, [](Actor& a) { a.bodyId = 497; });
    add(55, client::kActorPlayer, [](Actor& a) { a.alpha = 0; });
    g.rebuildActorList();
    add(56, client::kActorPlayer, nullptr);  // not in the list yet
    g.hookEffects();

    struct Case {
        int owner;
        bool hand, bone;
    };
    const Case cases[] = {{50, true, true},   {51, false, true}, {52, false, true},  {53, false, false},
                          {54, false, true},  {55, true, false}, {56, true, false},  {99, false, false}};
    for (const Case& c : cases) {
        gfx::V3 out;
        EXPECT_EQ(g.particlePool.handPosition(c.owner, 0, {}, out), c.hand) << c.owner;
        EXPECT_EQ(g.particlePool.bonePosition(c.owner, 33, out), c.bone) << c.owner;
    }
    gfx::V3 right, left, other, bone;
    ASSERT_TRUE(g.particlePool.handPosition(50, 0, {}, right));
    ASSERT_TRUE(g.particlePool.handPosition(50, 1, {}, left));
    ASSERT_TRUE(g.particlePool.handPosition(50, 2, {}, other));
    ASSERT_TRUE(g.particlePool.bonePosition(50, 33, bone));
    EXPECT_NE(right, left);
    EXPECT_EQ(other, left) << "any hand but the first is the left";
    EXPECT_EQ(bone, right) << "the right hand is bone 33";
    EXPECT_NE(right, (gfx::V3{3050, 4050, 100})) << "a posed hand, not the fallback";
}

TEST(EffectServices, AHitReportNeedsATargetAndGroundThatTakesIt) {
    World w;
    ASSERT_TRUE(w.enter());
    w.place(0x0123, client::kActorMonster, kHeroTileX + 2, kHeroTileY);
    gfx::effects::Effect e;
    e.serial = 5;
    // Out of reach: nothing chosen, nothing sent.
    EXPECT_FALSE(w.g.sendAreaHit(e, {5000, 5000, 0}, 300, false));
    // A player is no target outside the siege unless it is the locked one.
    w.place(0x0200, client::kActorPlayer, kHeroTileX - 2, kHeroTileY);
    EXPECT_FALSE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, false));
    e.arg0 = 0x0200;
    EXPECT_TRUE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, true));
    EXPECT_EQ(w.areaHits(), (std::vector<std::string>{"C1 0B 1D 00 76 82 05 01 02 00 01"}));

    // A staff character sends nothing, yet the hit counts.
    w.g.setCharacterName("xholvanx");
    EXPECT_TRUE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, false));
    EXPECT_EQ(w.areaHits().size(), 1u);
}

}  // namespace
}  // namespace ovira
