// The skill, hit and death visuals of actors, read from the game's own
// effect lists: call lists, weapon swings, mesh and weapon sparks, death
// blood and death steps, hit shocks; and the model setup from catalog rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/bmd.h"
#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using gfx::skillfx::Call;
using test::GameRig;

// What the visuals started, read from the game's lists: live effects,
// joints and particles, blood drops in flight and spark bursts (twenty
// sparks of particle 1477 each).
struct Counted {
    const Game& g;
    explicit Counted(const Game& game) : g(game) {}
    std::vector<gfx::effects::Effect> effects() const { return test::liveEffects(g); }
    std::vector<gfx::effects::Joint> joints() const { return test::liveJoints(g); }
    std::vector<gfx::PoolParticle> particles() const { return test::liveParticles(g); }
    int bloods() const { return g.loadedMap.blood.liveCount(); }
    int bursts() const {
        int sparks = 0;
        for (const gfx::PoolParticle& p : particles()) sparks += p.type == 1477 ? 1 : 0;
        return sparks / 20;
    }
    int effectsOfType(int32_t type) const {
        int n = 0;
        for (const gfx::effects::Effect& e : effects()) n += e.type == type ? 1 : 0;
        return n;
    }
};

TEST(GameVisuals, CallListOwnersSkillSlotsSoundsAndQueuedRecords) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    rig.session.world.skills = {{6, 27, 1}};
    Actor actor = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    actor.targetId = 44;
    actor.scale = 1.25f;
    Actor target = test::actorOnTile(9, client::kActorMonster, 11, 10);

    Call onTarget;
    onTarget.id = 100;
    onTarget.ownerMode = gfx::skillfx::kOwnerTarget;
    onTarget.targetSlot = 5;
    Call onActor = onTarget;
    onActor.ownerMode = gfx::skillfx::kOwnerActor;
    onActor.aimAtCasterTarget = true;
    onActor.skillTag = 27;
    Call unknownSkill = onActor;
    unknownSkill.skillTag = 28;
    Call sound;
    sound.kind = gfx::skillfx::kCallSound;
    sound.id = 161;  // an NPC's sound
    Call queued;
    queued.kind = gfx::skillfx::kCallQueued;
    queued.pos = {1234, 567, 0};
    queued.width = 3.7f;  // the radius, whole tiles
    queued.targetSlot = 2;
    Call blood;
    blood.kind = gfx::skillfx::kCallParticle;
    blood.id = 1508;
    Call particle = blood;
    particle.id = 1533;
    const std::vector<Call> calls{onTarget, onActor, unknownSkill, sound, queued, blood, particle};

    g.mapNumber = 25;
    g.applySkillCalls(actor, calls, nullptr);
    const std::vector<gfx::effects::Effect> effects = fx.effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].owner, 0u);  // the target is named but there is none
    EXPECT_EQ(effects[0].arg0, 5);
    EXPECT_EQ(effects[1].owner, 3u);
    EXPECT_EQ(effects[1].arg0, 44);  // the actor's own target
    EXPECT_EQ(effects[1].arg1, 6);   // the slot of skill 27
    EXPECT_EQ(effects[2].arg1, -1);  // a skill the hero does not have
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/nMix.wav");
    EXPECT_EQ(g.queuedRecords, (std::vector<client::QueuedRecord>{{1234, 567, 3, 2}}));
    EXPECT_EQ(fx.bloods(), 1);
    ASSERT_EQ(fx.particles().size(), 1u);
    EXPECT_EQ(fx.particles()[0].type, 1533);

    g.applySkillCalls(actor, {onTarget}, &target);
    EXPECT_EQ(fx.effects().back().owner, 9u);
    g.mapNumber = 1;  // records are queued on the maps 24 to 29 only
    g.applySkillCalls(actor, {queued}, &target);
    EXPECT_EQ(g.queuedRecords.size(), 1u);
}

// A skill the hero's list holds in two entries: a call naming it takes
// the slot of the last entry.
TEST(GameVisuals, ASkillListedTwiceGivesTheSlotOfItsLastEntry) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    rig.session.world.skills = {{4, 30, 1}, {6, 27, 1}, {11, 27, 2}};
    Actor actor = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    Call call;
    call.id = 100;
    call.targetSlot = -1;
    call.skillTag = 27;
    Call once = call;
    once.skillTag = 30;
    g.applySkillCalls(actor, {call, once}, nullptr);
    const std::vector<gfx::effects::Effect> effects = fx.effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].arg1, 11);
    EXPECT_EQ(effects[1].arg1, 4);
}

// A player holding bow 652 in the right hand and quiver 633 in the left.
Actor swordsman() {
    Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    a.appearance.rightHand = 652 - 505;
    a.appearance.leftHand = 633 - 505;
    a.facing = 90;
    return a;
}

TEST(GameVisuals, SwingSpawnsTheTrailsOfBothHandsAndTurnsTheSwinger) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    // Bow 652 shoots a fan of four arrows with the arrow flag, turns its
    // holder 15 degrees and rings it with sparks.
    Actor a = swordsman();
    Actor other = test::actorOnTile(8, client::kActorMonster, 12, 10);
    g.swingEffects(a, 0, 0, 1, other);
    EXPECT_EQ(g.castSerial, 1);  // four strokes count
    const std::vector<gfx::effects::Effect> effects = fx.effects();
    ASSERT_EQ(effects.size(), 8u);
    EXPECT_EQ(effects[0].type, 270);
    EXPECT_EQ(effects[1].type, 219);
    EXPECT_EQ(effects[0].angle, (gfx::V3{0, 0, 95}));
    EXPECT_EQ(effects[2].angle, (gfx::V3{0, 0, 105}));
    EXPECT_EQ(a.facing, 105.0f);
    // The spark ring: some of 15 joints, and one flare 130 above the feet.
    EXPECT_LE(fx.joints().size(), 15u);
    EXPECT_FALSE(fx.joints().empty());
    for (const gfx::effects::Joint& j : fx.joints()) {
        EXPECT_EQ(j.kind, 1559);
        EXPECT_EQ(j.sub, 3);
        EXPECT_EQ(j.target, static_cast<int32_t>(a.id));  // the ring goes with its swinger
    }
    ASSERT_EQ(g.loadedMap.flares.size(), 1u);
    EXPECT_EQ(g.loadedMap.flares[0].z, 130);
    EXPECT_EQ(g.loadedMap.flares[0].duration, 0.35);
}

TEST(GameVisuals, AnAimedStrokeSpawnsOnly311AndEndsTheSwing) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    // Skill 46 shoots one missile at the other actor, even with the fan's
    // arrow flag.
    Actor a = swordsman();
    Actor other = test::actorOnTile(8, client::kActorMonster, 12, 10);
    g.swingEffects(a, 46, 0, 1, other);
    ASSERT_EQ(fx.effects().size(), 1u);
    EXPECT_EQ(fx.effects()[0].type, 311);
    EXPECT_EQ(fx.effects()[0].arg0, 8);
    EXPECT_EQ(a.facing, 90.0f);
    // The swing itself starts no joint: the only one is the missile's own trail.
    ASSERT_EQ(fx.joints().size(), 1u);
    for (const gfx::effects::Joint& j : fx.joints()) EXPECT_TRUE(j.ownerIsEffect) << j.kind;
    EXPECT_TRUE(g.loadedMap.flares.empty());  // and no ring of sparks
    EXPECT_EQ(g.castSerial, 1);  // skill 46 is '.', a cast that always counts
}

TEST(GameVisuals, AMonsterWithoutWeaponsShowsNoSwing) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    Actor monster = test::actorOnTile(8, client::kActorMonster, 12, 10);
    monster.modelPath = "Monster/Monster06.bmd";  // model 324: no weapons
    g.swingEffects(monster, '.', 0, 0, monster);
    EXPECT_EQ(g.castSerial, 0);
    EXPECT_TRUE(fx.effects().empty());
    monster.modelPath = "Monster/Monster23.bmd";  // model 341 holds bow 643
    g.swingEffects(monster, 0, 0, 0, monster);
    EXPECT_EQ(test::liveEffectTypes(g), std::vector<int32_t>{224});
}

TEST(GameVisuals, MeshSparksStayWithinTwentyAndTheFacesCorners) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    auto model = std::make_shared<data::BmdModel>();
    model->actions.resize(1);
    model->actions[0].keyCount = 1;
    data::BmdMesh mesh;
    mesh.vertices.resize(4);
    for (int i = 0; i < 4; ++i) mesh.vertices[size_t(i)] = {-1, {float(i), 0, i == 3 ? 999.0f : 0.0f}};
    for (int i = 0; i < 1000; ++i) {
        data::BmdTriangle t;
        // Triangles never reach their fourth index; a corrupt count stops
        // at four corners.
        t.polygon = i % 2 == 0 ? 3 : 200;
        t.vertexIndex = {0, 1, 2, i % 2 == 0 ? 3 : 2};
        mesh.triangles.push_back(t);
    }
    model->meshes = {mesh};
    g.models["Monster/Faiscas.bmd"] = model;
    Actor a = test::actorOnTile(3, client::kActorMonster, 0, 0);
    a.modelPath = "Monster/Faiscas.bmd";
    a.x = a.y = 0;
    a.action = 0;
    g.meshSparks(a, 0, 77);
    EXPECT_EQ(fx.effects().size(), 20u);
    for (const gfx::effects::Effect& e : fx.effects()) {
        EXPECT_EQ(e.type, 77);
        EXPECT_LT(e.position.z, 900.0f);
    }
    g.meshSparks(a, 1, 77);  // no such mesh
    EXPECT_EQ(fx.effects().size(), 20u);
}

TEST(GameVisuals, WeaponSparksEveryThirtiethStepAndNotForBowHands) {
    struct Case {
        const char* what;
        int32_t rightModel, leftModel;
        uint32_t flags;
        int sparksPerTick;
    };
    const Case cases[] = {
        {"sword and shield", 633, 636, 0x800, 2},
        {"bow in the right hand", 648, 600, 0x800, 1},
        {"quiver 640 in the left", 633, 640, 0x800, 1},
        {"crossbow 697 in the left", 633, 697, 0x800, 1},
        {"crossbow 728 in the left", 633, 728, 0x800, 1},
        {"both hands excluded", 648, 720, 0x800, 0},
        {"no glow flag", 633, 636, 0, 0},
        {"glow suppressed", 633, 636, 0x4800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        Game& g = rig.game;
        Counted fx(g);
        Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
        a.appearance.rightHand = c.rightModel - 505;
        a.appearance.leftHand = c.leftModel - 505;
        a.flags = c.flags;
        g.actors[3] = a;
        g.rebuildActorList();
        for (int i = 0; i < 29; ++i) g.weaponSparkTick();
        EXPECT_EQ(fx.effectsOfType(1580), 0);
        g.weaponSparkTick();
        EXPECT_EQ(fx.effectsOfType(1580), c.sparksPerTick);
        for (int i = 0; i < 29; ++i) g.weaponSparkTick();
        EXPECT_EQ(fx.effectsOfType(1580), c.sparksPerTick);
        g.weaponSparkTick();
        EXPECT_EQ(fx.effectsOfType(1580), 2 * c.sparksPerTick);
    }
}

TEST(GameVisuals, WeaponSparkSideValues) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    a.appearance.rightHand = 670 - 505;  // outside 633..664: side -1
    a.appearance.leftHand = 650 - 505;   // inside: side 1
    a.flags = 0x800;
    a.facing = 45;
    g.actors[3] = a;
    g.rebuildActorList();
    for (int i = 0; i < 30; ++i) g.weaponSparkTick();
    std::vector<std::pair<int32_t, int32_t>> sideAndBone;
    for (const gfx::effects::Effect& e : fx.effects()) {
        if (e.type != 1580) continue;
        sideAndBone.emplace_back(e.arg0, e.arg1);
        EXPECT_EQ(e.angle, (gfx::V3{0, 0, 45}));
        EXPECT_EQ(e.position, (gfx::V3{1050, 1050, 100}));  // no posed body: 100 above the feet
    }
    EXPECT_EQ(sideAndBone, (std::vector<std::pair<int32_t, int32_t>>{{-1, 33}, {1, 42}}));
}

// A body of one action of one key whose bone i rests 10 x i units along x,
// unrotated.
std::shared_ptr<data::BmdModel> restingBody(int boneCount) {
    auto model = std::make_shared<data::BmdModel>();
    model->actions.resize(1);
    model->actions[0].keyCount = 1;
    for (int i = 0; i < boneCount; ++i) {
        data::BmdBone bone;
        bone.keys = {10.0f * float(i), 0, 0, 0, 0, 0};
        model->bones.push_back(bone);
    }
    return model;
}

// The glowing weapons' flame rings: each hand's three rings follow that
// hand's bone of their owner, step after step, until their life runs out.
TEST(GameVisuals, FlameRingsTurnRoundEachWeaponHandsBone) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    g.models["Player/Player.bmd"] = restingBody(43);
    Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    a.modelPath = "Player/Player.bmd";
    a.action = 0;
    a.prevAction = 0;
    a.appearance.rightHand = 670 - 505;
    a.appearance.leftHand = 650 - 505;
    a.flags = 0x800;
    g.actors[3] = a;
    g.rebuildActorList();
    for (int i = 0; i < 30; ++i) g.weaponSparkTick();
    // The bones' places in the world: the body stands at (1050, 1050).
    const float rightX = 1050 + 330, leftX = 1050 + 420;
    for (int tick = 1; tick <= 12; ++tick) {
        g.effectList.tickAll(g.effectTickEnv());
        g.jointList.tick(g.jointEnv());
        SCOPED_TRACE("tick " + std::to_string(tick));
        std::vector<std::pair<int32_t, int32_t>> subAndBone;
        for (const gfx::effects::Joint& j : fx.joints()) {
            if (j.kind != 1580) continue;
            subAndBone.emplace_back(j.sub, j.counter);
            EXPECT_EQ(j.target, 3);
            // The ring turns in the bone's own plane: every point of it
            // keeps the bone's x.
            EXPECT_NEAR(j.head.x, j.counter == 33 ? rightX : leftX, 0.01f);
            EXPECT_EQ(j.param, j.counter == 33 ? -1 : 1);  // the hand's side
        }
        std::sort(subAndBone.begin(), subAndBone.end());
        EXPECT_EQ(subAndBone, (std::vector<std::pair<int32_t, int32_t>>{{5, 33}, {5, 42}, {6, 33}, {6, 42}, {7, 33}, {7, 42}}));
    }
    // A ring whose owner has gone ends at its next step.
    g.actors.erase(3);
    g.rebuildActorList();
    g.jointList.tick(g.jointEnv());
    EXPECT_TRUE(fx.joints().empty());
}

TEST(GameVisuals, ShockOnTheSiegeMapDoesNothing) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    Actor a = test::actorOnTile(3, client::kActorMonster, 10, 10);
    a.facing = 30;
    a.shockSteps = 3;
    // One bone hangs from the other: one crackle between them.
    std::vector<gfx::skillfx::Bone> bones(2);
    bones[1].parent = 0;
    g.mapNumber = 30;
    g.skeletonShock(a, bones);
    EXPECT_EQ(a.shockSteps, 3);
    EXPECT_TRUE(fx.joints().empty());

    g.mapNumber = 1;
    g.skeletonShock(a, bones);
    EXPECT_EQ(a.shockSteps, 2);
    ASSERT_EQ(fx.joints().size(), 1u);
    EXPECT_EQ(fx.joints()[0].kind, 1556);
    EXPECT_EQ(fx.joints()[0].sub, 7);
    EXPECT_EQ(fx.joints()[0].width, 20.0f);
    EXPECT_EQ(fx.joints()[0].target, -1);  // run without a target
    a.shockSteps = 0;
    g.skeletonShock(a, bones);
    EXPECT_EQ(fx.joints().size(), 1u);
}

TEST(GameVisuals, DeathBloodByTheBodysMode) {
    GameRig rig;
    Game& g = rig.game;
    Counted fx(g);
    // A player bleeds as the player body, stains on the ground near its
    // blood bone; without a pose only the model transform places them.
    Actor player = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    g.deathBlood(player);
    const int stains = g.loadedMap.groundMarks.liveCount();
    EXPECT_GT(stains, 0);
    for (const auto& mark : g.loadedMap.groundMarks.slots) {
        if (!mark.live) continue;
        EXPECT_NEAR(mark.pos.x, 1050, 100);
        EXPECT_NEAR(mark.pos.y, 1050, 100);
    }

    Actor burst = test::actorOnTile(4, client::kActorMonster, 10, 10);
    burst.bodyId = 334;
    g.deathBlood(burst);
    EXPECT_EQ(burst.alpha, 0.0f);
    EXPECT_EQ(fx.effectsOfType(202), 10);

    Actor dry = test::actorOnTile(5, client::kActorMonster, 10, 10);
    dry.bodyId = 319;
    g.deathBlood(dry);
    EXPECT_EQ(g.loadedMap.groundMarks.liveCount(), stains);
    EXPECT_EQ(fx.effects().size(), 10u);
}

// A kill frame (C1 17): the victim, the skill 0 and the killer.
RxPacket killFrame(uint8_t victim, uint8_t killer) {
    RxPacket p;
    p.type = 0xC1;
    p.bytes = {0xC1, 0x08, 0x17, 0x00, victim, 0x00, 0x00, killer};
    return p;
}

// A monster killed by the hero on a map; the test runs its death steps.
struct DyingBody {
    GameRig rig;
    Game& g = rig.game;
    Counted fx{g};

    explicit DyingBody(int32_t map) {
        g.mapNumber = map;
        rig.session.world.heroId = 1;
        Actor hero = test::actorOnTile(1, client::kActorPlayer, 10, 10);
        hero.isHero = true;
        g.actors[1] = hero;
        g.actors[4] = test::actorOnTile(4, client::kActorMonster, 12, 10);
        // Its model's death sound marks the start of its death effects.
        g.actors[4].modelPath = "Monster/Monster68.bmd";
        g.monsterSounds.rows[67] = {"-", "-", "-", "-", "Sound/morte.wav"};
        rig.session.world.viewport[4] = {};
        g.applyPacket(killFrame(4, 1));
    }
    Actor& body() { return g.actors.at(4); }
};

TEST(GameVisuals, ADeadBodySinksFadesAndLeavesByItsRemovalCountdown) {
    DyingBody d(0);
    ASSERT_EQ(d.body().dying.step, 1);
    const float groundZ = d.body().z;
    struct Stage {
        int steps;  // death steps run so far
        bool faded;  // its opacity has left 1
        bool sinking;  // it is below the ground it died on
        bool effects;  // the death effects have started
    };
    // Fading by 0.02 a step, the body starts to fade and sink after 50
    // steps; the death effects come from the 14th step on, sounding once.
    const Stage stages[] = {{13, false, false, false}, {14, false, false, true}, {49, false, false, true},
                            {51, true, true, true},    {80, true, true, true}};
    int done = 0;
    for (const Stage& stage : stages) {
        for (; done < stage.steps; ++done) d.g.deathTick(d.body());
        SCOPED_TRACE(stage.steps);
        EXPECT_EQ(d.body().alpha < 1.0f, stage.faded);
        EXPECT_EQ(d.body().z < groundZ, stage.sinking);
        EXPECT_EQ(d.g.soundEvents.size(), stage.effects ? 1u : 0u);
        EXPECT_EQ(d.body().deathCount, -128);
    }
    EXPECT_NEAR(d.body().alpha, 2.0f - 0.02f * 80, 1e-3);
    EXPECT_NEAR(d.body().z, groundZ - 0.4f * (80 - 49), 0.5f);
    EXPECT_TRUE(d.fx.effects().empty());

    // It vanishes when its opacity falls below 0.01, about 100 steps after
    // the death: the removal countdown starts, and the body stays for it.
    while (d.body().alpha > 0 && done < 200) {
        d.g.deathTick(d.body());
        ++done;
    }
    EXPECT_GE(done, 99);
    EXPECT_LE(done, 101);
    EXPECT_TRUE(d.body().dying.vanished);
    EXPECT_EQ(d.body().deathCount, 1);
    EXPECT_FALSE(d.body().gone);
    d.g.removeFinishedActors();
    ASSERT_EQ(d.g.actors.count(4), 1u) << "a vanished body leaves by its countdown";
    EXPECT_EQ(d.rig.session.world.viewport.count(4), 1u);

    // The next death step ends the countdown: the body and its viewport
    // entry go, so the next synchronisation does not bring it back.
    d.g.deathTick(d.body());
    EXPECT_TRUE(d.body().gone);
    EXPECT_EQ(d.body().deathCount, -128);
    EXPECT_EQ(d.rig.session.world.viewport.count(4), 0u);
    d.g.removeFinishedActors();
    EXPECT_EQ(d.g.actors.count(4), 0u);
}

// The server brings an object back under the dying body's id (its view
// frame gives the entry a new generation): when the body's countdown ends
// the new entry stays, and the next synchronisation makes its live actor;
// a body left dead takes its entry and what was kept beside it.
// The session synchronises the actors every step while the body dies: the
// body keeps its own entry's generation. Before, the body's end erased the
// new entry (the body had taken its generation) and the object never
// showed.
TEST(GameVisuals, AnObjectBackUnderADyingBodysIdOutlivesTheBody) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "brought back" : "left dead");
        DyingBody d(0);
        // The body's own entry, where it fell.
        ViewportObject& entry = d.rig.session.world.viewport[4];
        entry.id = 4;
        entry.kind = client::kActorMonster;
        entry.x = 12;
        entry.y = 10;
        // What the world keeps of the object beside its entry.
        d.rig.session.world.shopTitles[4] = "Banca";
        // As a new view frame of id 4 leaves it.
        if (back) ++entry.generation;
        for (int i = 0; i < 300 && !d.body().gone; ++i) {
            d.g.syncHero();
            d.g.deathTick(d.body());
        }
        ASSERT_TRUE(d.body().gone);
        EXPECT_EQ(d.rig.session.world.viewport.count(4), back ? 1u : 0u);
        // The body's end forgets it all, as its leaving the view would: a
        // later object under the id shows no shop of its own.
        if (!back) EXPECT_EQ(d.rig.session.world.shopTitles.count(4), 0u);
        d.g.removeFinishedActors();
        d.g.syncHero();
        EXPECT_EQ(d.g.actors.count(4), back ? 1u : 0u);
        if (back) EXPECT_FALSE(d.g.actors.at(4).dead);
    }
}

// A body that bursts at the end of its death motion leaves the list unseen
// before its removal countdown: it takes its own view entry with it, as the
// countdown's end would, and the synchronisation of the following steps
// makes no standing figure of it. Before, the entry stayed and the burst
// monster stood there again, alive, until the server took it from view.
TEST(GameVisuals, ABodyThatBurstsTakesItsEntryWithIt) {
    DyingBody d(0);
    d.body().bodyId = 349;  // a body that bursts
    ViewportObject& entry = d.rig.session.world.viewport[4];
    entry.id = 4;
    entry.kind = client::kActorMonster;
    entry.x = 12;
    entry.y = 10;
    bool burst = false;
    for (int i = 0; i < 40; ++i) {
        d.g.syncHero();
        if (d.g.actors.count(4) != 0) {
            d.g.deathTick(d.body());
            burst = burst || d.body().exploded;
        }
        d.g.removeFinishedActors();
    }
    EXPECT_TRUE(burst);
    EXPECT_EQ(d.g.actors.count(4), 0u) << "no figure made again from the body's entry";
    EXPECT_EQ(d.rig.session.world.viewport.count(4), 0u);
}

TEST(GameVisuals, DeathStepsOfTheCastleMapsSparkAndTheHeroNeverLeaves) {
    // On the castle maps a body that is not thrown sparks on the odd steps
    // from 15 to 25.
    DyingBody d(19);
    for (int i = 0; i < 30; ++i) d.g.deathTick(d.body());
    EXPECT_EQ(d.fx.bursts(), 6);

    // The hero fades like any body but stays, whatever its opacity.
    Actor& hero = d.g.actors.at(1);
    d.g.applyPacket(killFrame(1, 4));
    for (int i = 0; i < 150; ++i) d.g.deathTick(hero);
    EXPECT_EQ(hero.alpha, 0.0f);
    EXPECT_FALSE(hero.dying.vanished);
    EXPECT_FALSE(hero.gone);
    EXPECT_EQ(hero.deathCount, -128);
}

TEST(GameVisuals, ModelSetupFromACatalogRow) {
    GameRig rig;
    Game& g = rig.game;
    client::ActorModel row;
    row.id = 50;
    row.path = "Monster/Monster03.bmd";
    row.scale = 1.5f;
    row.mapScales[7] = 0.8f;
    row.parts = {"Monster/Parte.bmd"};
    row.classicModel = 322;
    row.bm = 6;
    rig.catalog.actorModels[50] = row;
    client::ActorModel first = row;
    first.id = 51;
    first.path = "Monster/Monster01.bmd";
    rig.catalog.actorModels[51] = first;

    Actor a = test::actorOnTile(3, client::kActorMonster, 10, 10);
    a.monsterIndex = 50;
    a.scale = 3;
    g.mapNumber = 7;
    g.setupActorModel(a);
    EXPECT_TRUE(a.modelReady);
    EXPECT_EQ(a.modelPath, "Monster/Monster03.bmd");
    EXPECT_EQ(a.scale, 0.8f);  // the row's scale on this map
    EXPECT_EQ(a.partPaths, std::vector<std::string>{"Monster/Parte.bmd"});
    EXPECT_EQ(a.bodyId, 322);
    EXPECT_FALSE(g.creatureSound);

    // No row: nothing to draw.
    a.monsterIndex = 60;
    g.setupActorModel(a);
    EXPECT_FALSE(a.modelReady);
    EXPECT_EQ(a.bodyId, -1);
    EXPECT_EQ(a.scale, 1.0f);

    // The first creature model lends its idle sound.
    g.monsterSounds.loadText("0 mCriatura.wav - - - -\n");
    g.actorSound(a, false);
    EXPECT_TRUE(g.soundEvents.empty());
    a.monsterIndex = 51;
    g.setupActorModel(a);
    EXPECT_TRUE(g.creatureSound);
    g.actorSound(a, true);
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/mCriatura.wav");
}

TEST(GameVisuals, WeaponTrailAsksTheRuleAndAddsHandPoints) {
    GameRig rig;
    Game& g = rig.game;
    client::TrailDecision decision;
    decision.draw = true;
    decision.ends = {1, 0};
    decision.sampled = true;
    std::vector<float> framesAsked;
    // Bone i sits i units along x.
    const Game::BoneSource bones = [&](float frame) {
        framesAsked.push_back(frame);
        std::vector<gfx::M4> out;
        for (int i = 0; i < 50; ++i) out.push_back(gfx::translation({float(i), 0, 0}));
        return out;
    };
    Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    a.modelPath = "Player/Player.bmd";
    a.appearance.rightHand = 136;
    a.appearance.rightLevel = 7;
    a.action = 40;
    a.frame = 2;
    a.animSpeed = 0.5f;
    g.stepClock = 12.5;
    const client::TrailQuery query = g.trailQuery(a);
    EXPECT_EQ(query.model, 497);
    EXPECT_EQ(query.monsterIndex, -1);
    EXPECT_EQ(query.action, 40);
    EXPECT_EQ(query.weaponModels, (std::array<int32_t, 2>{641, -1}));
    EXPECT_EQ(query.weaponValues, (std::array<int32_t, 2>{7, 0}));
    g.addTrailSamples(a, decision, bones);
    EXPECT_EQ(a.blurTime, 12.5);
    ASSERT_EQ(framesAsked.size(), 10u);
    EXPECT_FLOAT_EQ(framesAsked[0], 1.5f);
    EXPECT_FLOAT_EQ(framesAsked[9], 1.95f);
    const auto trail = std::find_if(g.loadedMap.trails.slots.begin(), g.loadedMap.trails.slots.end(),
                                    [](const gfx::WeaponTrail& t) { return t.live && t.owner == 3; });
    ASSERT_NE(trail, g.loadedMap.trails.slots.end());
    EXPECT_EQ(trail->count, 10);
    // The first end follows the second hand bone (42), the other the first (33).
    EXPECT_EQ(trail->base[0], (gfx::V3{1092, 1050, 0}));
    EXPECT_EQ(trail->tip[0], (gfx::V3{1083, 1050, 0}));

    // With a live trail the start time stays; unsampled, one point a step.
    gfx::WeaponTrail live;
    live.live = true;
    live.owner = 3;
    g.loadedMap.trails.slots[4] = live;
    g.stepClock = 13;
    decision.sampled = false;
    framesAsked.clear();
    g.addTrailSamples(a, decision, bones);
    EXPECT_EQ(a.blurTime, 12.5);
    EXPECT_EQ(framesAsked, std::vector<float>{2.0f});

    // No action, no trail.
    a.action = -1;
    framesAsked.clear();
    g.weaponBlur(a, bones);
    EXPECT_TRUE(framesAsked.empty());
}

TEST(GameVisuals, HandPointFollowsTheHandBoneOfThePosedBody) {
    GameRig rig;
    Game& g = rig.game;
    // One action of one key; bone i rests i units along x, unrotated.
    auto model = std::make_shared<data::BmdModel>();
    model->actions.resize(1);
    model->actions[0].keyCount = 1;
    for (int i = 0; i < 43; ++i) {
        data::BmdBone bone;
        bone.keys = {float(i), 0, 0, 0, 0, 0};
        model->bones.push_back(bone);
    }
    g.models["Player/Player.bmd"] = model;
    Actor a = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    a.modelPath = "Player/Player.bmd";
    a.action = 0;
    a.prevAction = 0;
    a.facing = 90;
    a.scale = 2;
    EXPECT_EQ(g.handPoint(a, false, {}), (gfx::V3{1050, 1050 + 66, 0}));
    EXPECT_EQ(g.handPoint(a, true, {0, 0, 5}), (gfx::V3{1050, 1050 + 84, 10}));
    // A monster, or a body without the bone: 100 above the feet.
    Actor monster = a;
    monster.kind = client::kActorMonster;
    EXPECT_EQ(g.handPoint(monster, false, {}), (gfx::V3{1050, 1050, 100}));
    model->bones.resize(40);
    EXPECT_EQ(g.handPoint(a, true, {}), (gfx::V3{1050, 1050, 100}));
}

}  // namespace
}  // namespace ovira
