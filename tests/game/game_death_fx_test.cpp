// What belongs to an actor itself: its model's sounds, the flinch of a hit,
// the blood of a blow, the bursts and sounds of a death, and a monster
// program carried out on its pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

std::vector<std::string> soundPaths(const Game& g) {
    std::vector<std::string> out;
    for (const client::SoundEvent& e : g.soundEvents) out.push_back(e.path);
    return out;
}

// What the game's own lists hold: the live effects, joints and particles,
// and the blood drops in flight.
struct Started {
    const Game& g;
    explicit Started(const Game& game) : g(game) {}
    std::vector<int32_t> effects() const { return test::liveEffectTypes(g); }
    std::vector<gfx::effects::Joint> joints() const { return test::liveJoints(g); }
    std::vector<gfx::PoolParticle> particles() const { return test::liveParticles(g); }
    int bloods() const { return g.loadedMap.blood.liveCount(); }
};

TEST(GameDeathFx, ASplittingBodyBurstsEveryTimeButSoundsItsDeathOnce) {
    GameRig rig;
    Game& g = rig.game;
    Started started(g);
    Actor a = test::actorOnTile(7, client::kActorMonster, 10, 10);
    a.bodyId = 344;
    g.monsterDeathFx(a);
    const std::vector<int32_t> bursts = started.effects();
    ASSERT_EQ(bursts.size(), 16u);
    for (size_t i = 0; i < bursts.size(); ++i) EXPECT_EQ(bursts[i], i % 2 ? 230 : 229) << i;
    EXPECT_TRUE(a.exploded);
    EXPECT_EQ(a.alpha, 0);
    EXPECT_EQ(a.state, client::kStateDying);
    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/mBone2.wav"}));

    g.monsterDeathFx(a);
    EXPECT_EQ(started.effects().size(), 32u);
    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/mBone2.wav", "Sound/mBone2.wav"}));
}

TEST(GameDeathFx, AMonsterDiesWithItsDeathSoundAndAVoicedOneWithItsVoice) {
    GameRig rig;
    Game& g = rig.game;
    Started started(g);
    g.monsterSounds.rows[67] = {"Sound/a.wav", "-", "Sound/b.wav", "-", "Sound/morte.wav"};
    Actor plain = test::actorOnTile(7, client::kActorMonster, 10, 10);
    plain.modelPath = "Monster/Monster68.bmd";
    g.monsterDeathFx(plain);
    EXPECT_TRUE(started.effects().empty());
    EXPECT_FALSE(plain.exploded);
    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/morte.wav"}));

    g.soundEvents.clear();
    Actor voiced = plain;
    voiced.state = client::kStateStand;
    voiced.frame = 0;
    voiced.effectKind = 9;
    g.monsterDeathFx(voiced);
    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/mLsDeath.wav"}));

    // A second idle sound of "-" is none: of sixteen idle calls, each
    // drawing one of the two, some sound the first and the others nothing.
    g.soundEvents.clear();
    for (int call = 0; call < 16; ++call) g.modelSound(plain, 0);
    ASSERT_GT(soundPaths(g).size(), 0u);
    EXPECT_LT(soundPaths(g).size(), 16u);
    for (const std::string& path : soundPaths(g)) EXPECT_EQ(path, "Sound/a.wav");
}

TEST(GameDeathFx, AHitFlinchesAndSoundsExceptForTheSilentMonster) {
    GameRig rig;
    Game& g = rig.game;
    g.monsterSounds.rows[13] = {"-", "-", "Sound/ai.wav", "Sound/ai.wav", "-"};
    Actor silent = test::actorOnTile(7, client::kActorMonster, 10, 10);
    silent.modelPath = "Monster/Monster15.bmd";  // monster 14
    silent.action = 0;
    g.monsterSounds.rows[14] = g.monsterSounds.rows[13];
    g.hitReaction(silent);
    EXPECT_EQ(silent.action, 5);
    EXPECT_EQ(silent.state, client::kStateHit);
    EXPECT_TRUE(g.soundEvents.empty());

    Actor loud = silent;
    loud.modelPath = "Monster/Monster14.bmd";  // monster 13
    loud.action = 0;
    loud.state = client::kStateWalk;
    g.hitReaction(loud);
    EXPECT_EQ(loud.action, 5);
    EXPECT_EQ(loud.state, client::kStateWalk);  // a walker keeps walking
    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/ai.wav"}));

    // The dying do not flinch.
    Actor dying = loud;
    dying.action = 6;
    dying.state = client::kStateDying;
    g.hitReaction(dying);
    EXPECT_EQ(dying.action, 6);
}

// A blow usually lands on a body in the middle of some other action: the
// flinch starts its own action at frame 0 and cries; a blow that finds the
// body still in its flinch, further on, does not cry again.
TEST(GameDeathFx, AFreshFlinchCriesWhateverFrameTheBlowFindsTheBodyAt) {
    struct Case {
        const char* what;
        bool player;
        int32_t action;
        float frame;
        bool cries;
        int32_t flinchAction;
    };
    const Case cases[] = {
        {"monster standing at frame 3.5", false, 0, 3.5f, true, 5},
        {"monster walking at frame 0.5", false, 2, 0.5f, true, 5},
        {"monster at frame 0", false, 0, 0.0f, true, 5},
        {"monster already flinching at frame 2", false, 5, 2.0f, false, 5},
        {"player standing at frame 1.5", true, 1, 1.5f, true, 152},
        {"player already flinching at frame 1", true, 152, 1.0f, false, 152},
    };
    for (const Case& c : cases) {
        GameRig rig;
        Game& g = rig.game;
        g.monsterSounds.rows[13] = {"-", "-", "Sound/ai.wav", "Sound/ai.wav", "-"};
        Actor a = test::actorOnTile(7, c.player ? client::kActorPlayer : client::kActorMonster, 10, 10);
        if (!c.player) a.modelPath = "Monster/Monster14.bmd";  // monster 13
        a.action = c.action;
        a.frame = c.frame;
        g.hitReaction(a);
        EXPECT_EQ(a.action, c.flinchAction) << c.what;
        EXPECT_EQ(g.soundEvents.size(), c.cries ? 1u : 0u) << c.what;
    }
}

TEST(GameDeathFx, ABlowOnABleedingBodyThrowsTenDrops) {
    GameRig rig;
    Game& g = rig.game;
    Started started(g);
    const Actor attacker = test::actorOnTile(3, client::kActorPlayer, 10, 10);
    Actor target = test::actorOnTile(7, client::kActorMonster, 11, 10);
    target.bodyId = 323;
    g.hitBlood(attacker, target);
    EXPECT_EQ(started.bloods(), 10);
    target.bodyId = 319;  // does not bleed
    g.hitBlood(attacker, target);
    EXPECT_EQ(started.bloods(), 10);
}

// A blow on the spraying body rings as crystal; on a bleeding one it does
// not.
TEST(GameDeathFx, ABlowOnTheSprayingBodyRingsAsCrystal) {
    for (const int32_t body : {379, 320}) {
        SCOPED_TRACE(body);
        GameRig rig;
        Game& g = rig.game;
        Started started(g);
        Actor attacker = test::actorOnTile(7, client::kActorMonster, 10, 10);
        Actor target = test::actorOnTile(8, client::kActorMonster, 10, 11);
        target.bodyId = body;
        g.hitBlood(attacker, target);
        const std::vector<std::string> sounds = soundPaths(g);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Sound/eHitCristal.wav"), body == 379 ? 1 : 0);
        // The spraying body throws crystal shards (effect 264) from where
        // the blow lands; the bleeding one none.
        const std::vector<int32_t> shards = started.effects();
        EXPECT_EQ(shards.empty(), body != 379);
        for (const int32_t type : shards) EXPECT_EQ(type, 264);
        EXPECT_TRUE(started.joints().empty());
    }
}

TEST(GameDeathFx, AProgramsPointsSoundsAndSprites) {
    GameRig rig;
    Game& g = rig.game;
    Started started(g);
    Actor a = test::actorOnTile(7, client::kActorMonster, 10, 10);
    a.bodyId = 330;
    a.fxItems.push_back({});
    g.mapNumber = 3;

    gfx::monsterfx::FxSet program;
    program.sounds = {160, 999};
    program.glows.push_back({0.2f, 0.4f, 0.6f, 3.0f});
    gfx::monsterfx::Attachment named;
    named.boneName = "Nenhum";  // the actor has no model: dropped
    gfx::monsterfx::Attachment byIndex;
    byIndex.bone = 2;
    byIndex.textureId = 1452;
    program.attachments = {named, byIndex};
    g.runMonsterProgram(a, program);

    EXPECT_EQ(soundPaths(g), (std::vector<std::string>{"Sound/nHarp.wav"}));
    ASSERT_EQ(a.fxItems.size(), 2u);  // the program adds to this tick's list
    EXPECT_FLOAT_EQ(a.fxItems[1].range, 3.0f);
    EXPECT_FLOAT_EQ(a.fxItems[1].g, 0.4f);
    ASSERT_EQ(a.fxPoints.size(), 1u);
    EXPECT_EQ(a.fxPoints[0].bone, 2);
    EXPECT_EQ(a.fxPoints[0].texture, "Effect/flare01.jpg");

    // Points: the actor's own position with its offset; a missing bone, or a
    // named one without a model, 100 above the feet.
    gfx::monsterfx::At missing, own, byName;
    missing.bone = 9;
    own.offset = {5, 0, 0};
    byName.boneName = "Cabeca";
    const std::vector<gfx::V3> points = g.attachPoints(a, {&missing, &own, &byName});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].z, a.z + 100);
    EXPECT_FLOAT_EQ(points[1].x, a.x + 5);
    EXPECT_FLOAT_EQ(points[1].z, a.z);
    EXPECT_FLOAT_EQ(points[2].z, a.z + 100);

    // The tick starts each list afresh; a body below 0 gets nothing.
    a.bodyId = -1;
    g.monsterTickFx(a, 0.5f);
    EXPECT_TRUE(a.fxItems.empty());
    EXPECT_TRUE(a.fxPoints.empty());
}

// An actor's viewport record carries its states: the aura of a monster that
// comes into view starts once, and a rewritten record restarts it in place
// of a second one.
TEST(GameDeathFx, AViewportRecordsStateWordStartsItsAuraOnce) {
    GameRig rig;
    Game& g = rig.game;
    Started started(g);
    client::ViewportRecord record;
    record.entered = true;
    record.type = 7;
    record.stateFlags = 0x10;  // the first aura
    Actor a = test::actorOnTile(9, client::kActorMonster, 10, 10);
    g.actorEventFx(a, record, true);
    EXPECT_EQ(started.effects(), std::vector<int32_t>{1452});
    EXPECT_EQ(a.flags, 0x10u);

    record.entered = false;
    g.actorEventFx(a, record, false);
    EXPECT_EQ(started.effects(), std::vector<int32_t>{1452});  // restarted in place, still one
    EXPECT_EQ(a.flags, 0x10u);

    record.stateFlags = 0;
    g.actorEventFx(a, record, false);
    EXPECT_EQ(a.flags, 0u);
}

// What a figure shows as its viewport record changes, branch by branch: a
// figure back to life, one that comes into view (appearing, summoned, a
// summoned wall dropping with or without its debris), one that teleported,
// made a class's special move or appeared again, and one on the maps 24..29.
TEST(GameDeathFx, TheViewportEventsOfAFigure) {
    struct Case {
        const char* what;
        client::ViewportRecord record;
        bool withDebris;
        int32_t map;
        int32_t kind;
        int32_t cls;  // the player's class
        std::vector<int32_t> effects;
        std::vector<int32_t> joints;  // kind x 10 + sub
        std::vector<int32_t> particles;  // type x 10 + sub
        std::vector<std::string> sounds;
        int32_t action;
        int32_t lock;  // the action kept for standing
        int32_t fadePhase;
        uint32_t flags;
        int32_t respawn;
    };
    const auto rec = [](bool entered, int32_t type, uint8_t appear, uint8_t moveKind, uint8_t spawnFx,
                        uint8_t respawned) {
        client::ViewportRecord r;
        r.entered = entered;
        r.type = type;
        r.appear = appear;
        r.moveKind = moveKind;
        r.spawnFx = spawnFx;
        r.respawned = respawned;
        r.stateFlags = 0x40;  // the blood aura, which a running one keeps
        return r;
    };
    const std::string blood = "Sound/eBloodAttack.wav";
    const Case cases[] = {
        {"back to life", rec(false, 7, 1, 1, 1, 1), true, 0, client::kActorMonster, 0, {1576}, {}, {}, {blood},
         -1, -1, 2, 0x40, 150},
        {"into view", rec(true, 7, 0, 0, 1, 0), true, 0, client::kActorMonster, 0, {1576}, {}, {}, {blood}, -1, 9, 0,
         0x40, 0},
        {"appears", rec(true, 21, 1, 0, 0, 0), true, 0, client::kActorMonster, 0, {1576}, {}, {},
         {blood, "Sound/mAssassin1.wav"}, 1, 9, 0, 0x40, 0},
        {"summoned", rec(true, 7, 1, 0, 1, 0), true, 0, client::kActorMonster, 0, {1576, 236}, {}, {14932}, {blood},
         -1, 9, 0, 0x40, 0},
        {"a summoned wall", rec(true, 152, 1, 0, 1, 0), true, 0, client::kActorMonster, 0, {1576, 236},
         {15571, 15571, 15571, 15571}, {14932}, {blood, "Sound/eWallFall.wav"}, -1, 9, 0, 0x40, 0},
        {"a wall with no debris", rec(true, 152, 1, 0, 1, 0), false, 0, client::kActorMonster, 0, {1576, 236}, {},
         {14932}, {blood, "Sound/eWallFall.wav"}, -1, 9, 0, 0x40, 0},
        {"teleported", rec(false, 7, 0, 1, 0, 0), true, 0, client::kActorMonster, 0, {1478}, {}, {},
         {"Sound/sMagic.wav"}, 105, 105, 3, 0x40, 0},
        {"a special move", rec(false, 2, 0, 3, 0, 0), true, 0, client::kActorPlayer, 2, {1576}, {}, {}, {blood}, 162,
         162, 0, 0x40, 0},
        {"appears again", rec(false, 7, 1, 0, 0, 0), true, 0, client::kActorMonster, 0, {1567, 1576}, {}, {},
         {blood}, -1, -1, 0, 0x40, 0},
        {"on the maps 24..29", rec(false, 7, 0, 0, 0, 0), true, 26, client::kActorMonster, 0, {1576}, {15528}, {},
         {blood}, -1, -1, 0, 0x40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        Game& g = rig.game;
        g.mapNumber = c.map;
        Started started(g);
        Actor a = test::actorOnTile(9, c.kind, 10, 10);
        a.appearance.cls = c.cls;
        a.flags = 0x40;  // its blood aura runs
        a.lastStateAction = 9;
        a.fadePhase = 2;
        a.targetAlpha = 0;
        g.actorEventFx(a, c.record, c.withDebris);
        EXPECT_EQ(started.effects(), c.effects);
        std::vector<int32_t> joints, particles;
        for (const auto& j : started.joints()) joints.push_back(j.kind * 10 + j.sub);
        for (const auto& p : started.particles()) particles.push_back(p.type * 10 + p.subType);
        EXPECT_EQ(joints, c.joints);
        EXPECT_EQ(particles, c.particles);
        EXPECT_EQ(soundPaths(g), c.sounds);
        EXPECT_EQ(a.action, c.action);
        EXPECT_EQ(a.lastStateAction, c.record.entered ? 9 : c.lock);
        EXPECT_EQ(a.fadePhase, c.fadePhase);
        EXPECT_EQ(a.targetAlpha, c.record.respawned ? 0.0f : 1.0f);
        EXPECT_EQ(a.flags, c.flags);
        if (c.action == 105) EXPECT_EQ(a.frame, 5.0f);
    }
    // A summoned wall's debris lands in four widths: 60, 50, 50 and 60 and
    // up to nine more each.
    GameRig rig;
    Started started(rig.game);
    Actor wall = test::actorOnTile(9, client::kActorMonster, 10, 10);
    rig.game.actorEventFx(wall, rec(true, 155, 1, 0, 1, 0), true);
    ASSERT_EQ(rig.game.jointList.liveCount(), 4);
    const float low[] = {60, 50, 50, 60};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(rig.game.jointList.slots[i].width, low[i]) << i;
        EXPECT_LT(rig.game.jointList.slots[i].width, low[i] + 10) << i;
    }
}

// A castle gate that comes into view on the castle map stands as its state
// word says: closed (no state) blocks the four tiles in front of it, open
// (0x20000) clears them; any other word, another map or a tile that is no
// gate's leaves the ground alone.
TEST(GameDeathFx, ACastleGateInViewBlocksItsTilesWhileClosed) {
    struct Case {
        const char* what;
        uint8_t map;
        int32_t state;
        int32_t tileX;
        uint16_t before;
        uint16_t after;
        int32_t action;  // -1: left alone
    };
    const Case cases[] = {
        {"closed", 30, 0, 93, 0x0000, 0x0004, 0},
        {"open", 30, 0x20000, 93, 0x0004, 0x0000, 1},
        {"another word", 30, 0x10, 93, 0x0000, 0x0000, -1},
        {"another map", 2, 0, 93, 0x0000, 0x0000, -1},
        {"not a gate's tile", 30, 0, 94, 0x0000, 0x0000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        Game& g = rig.game;
        ASSERT_TRUE(rig.enterFlatWorld(93, 120, c.map));
        for (int x = 91; x <= 96; ++x) g.attributes[115 * 256 + x] = c.before;
        client::ViewportRecord record;
        record.entered = true;
        record.type = 277;
        record.tileX = c.tileX;
        record.tileY = 114;
        record.stateFlags = static_cast<uint32_t>(c.state);
        Actor gate = test::actorOnTile(0x120, client::kActorNpc, c.tileX, 114);
        gate.action = -1;
        g.actorEventFx(gate, record, true);
        EXPECT_EQ(gate.action, c.action);
        // The block starts one tile left of the gate and is four tiles wide.
        const int32_t from = c.tileX == 93 ? 92 : 91;
        for (int x = from; x <= from + 3; ++x) EXPECT_EQ(g.attributes[115 * 256 + x], c.after) << x;
    }
}

}  // namespace
}  // namespace ovira
