// The hero synchronisation with the world state (actors made, moved only by
// a new generation, removed when unseen unless dead, summoned names), the
// attack rule over the relation facts, the attack state's steps, the pet
// attack sounds and the party links; from the server's frames, the revive,
// the mount's dust, the reward effects, the pet's flag, the relation marks
// over players and a player back in his own body from a monster form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::Bytes;
using test::GameRig;

constexpr uint32_t kSyncHero = 0x1234;

ViewportObject viewEntry(int32_t id, int32_t kind, int32_t cls, int32_t x, int32_t y, int32_t generation) {
    ViewportObject e;
    e.id = id;
    e.kind = kind;
    e.cls = cls;
    e.x = x;
    e.y = y;
    e.targetX = x;
    e.targetY = y;
    e.generation = generation;
    return e;
}

TEST(GameSync, ViewportEntriesMakeMoveAndRemoveActors) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;

    // No hero while the hero's tile is negative, whatever is in view.
    w.heroId = int32_t(kSyncHero);
    w.viewport[30] = viewEntry(30, client::kActorMonster, 7, 20, 21, 1);
    w.viewport[30].direction = 3;
    g.syncHero();
    EXPECT_EQ(g.heroActor(), nullptr);
    const Actor* made = g.findActor(30);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, client::kActorMonster);
    EXPECT_EQ(made->monsterIndex, 7);
    EXPECT_EQ(made->tileX, 20);
    EXPECT_EQ(made->tileY, 21);
    EXPECT_EQ(made->x, 2050.0f);
    EXPECT_EQ(made->y, 2150.0f);
    EXPECT_EQ(made->facing, 90.0f);  // direction 3
    EXPECT_EQ(made->viewGeneration, 1);
    EXPECT_EQ(made->seen, 1u);

    // The same generation leaves the place alone; the destination and the
    // arrival direction follow the entry all the same.
    w.viewport[30].x = 25;
    w.viewport[30].targetX = 26;
    w.viewport[30].direction = 5;
    g.syncHero();
    EXPECT_EQ(g.findActor(30)->tileX, 20);
    EXPECT_EQ(g.findActor(30)->destX, 26);
    EXPECT_EQ(g.findActor(30)->arrivalDir, 5);
    // A new flag sends the actor to the entry's own tile.
    w.viewport[30].isNew = 1;
    g.syncHero();
    EXPECT_EQ(g.findActor(30)->destX, 25);
    // A new generation moves it.
    w.viewport[30].generation = 2;
    g.findActor(30)->walking = true;
    g.syncHero();
    EXPECT_EQ(g.findActor(30)->tileX, 25);
    EXPECT_EQ(g.findActor(30)->x, 2550.0f);
    EXPECT_FALSE(g.findActor(30)->walking);

    // Once the hero is placed it appears, named after the chosen character.
    g.setCharacterName("Tarvena");
    w.x = 40;
    w.y = 41;
    w.direction = 1;
    g.syncHero();
    const Actor* hero = g.heroActor();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isHero);
    EXPECT_EQ(hero->name, "Tarvena");
    EXPECT_EQ(hero->tileX, 40);
    EXPECT_EQ(hero->facing, 0.0f);
    EXPECT_EQ(g.mapLife.walkTiles.lastSentTileX, 40);

    // Leaving the view removes an actor, but not a dying one nor the hero.
    w.viewport[31] = viewEntry(31, client::kActorMonster, 7, 22, 22, 1);
    g.syncHero();
    g.findActor(31)->dead = true;
    g.mapLife.lastAttackTarget.id = 30;
    w.viewport.clear();
    g.syncHero();
    EXPECT_EQ(g.findActor(30), nullptr);
    EXPECT_EQ(g.mapLife.lastAttackTarget.id, 0u);
    EXPECT_NE(g.findActor(31), nullptr);
    EXPECT_NE(g.heroActor(), nullptr);
}

TEST(GameSync, SummonedMonstersCarryTheirOwnersNameOnlyWhereTheTableAsks) {
    GameRig rig;
    Game& g = rig.game;
    g.monsters[152].name = "Espectro de %s";
    g.monsters[158].name = "Espectro de %s";
    g.monsters[9].name = "Lobo";
    struct Case {
        int32_t cls;
        std::string name;
    };
    const Case cases[] = {{152, "Espectro de Rovana"}, {158, "Espectro de %s"}, {9, "Lobo"}};
    int32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        ViewportObject e = viewEntry(id, client::kActorMonster, c.cls, 10, 10, 1);
        e.summoned = 1;
        e.ownerName = "Rovana";
        EXPECT_EQ(g.summonedName(e), c.name);
        rig.session.world.viewport[id] = e;
        g.syncHero();
        EXPECT_EQ(g.findActor(uint32_t(id))->name, c.name);
        ++id;
    }
}

// What the frames tell of a figure's arrival reaches its events: a summoned
// wall that appears drops with its flash and debris; a figure that faded out
// by its teleport comes back by the teleport when its entry is written
// again; a figure that did not vanish just reappears.
TEST(GameSync, ArrivalsTakeWhatTheFramesTell) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.heroId = int32_t(kSyncHero);
    const auto effects = [&] { return test::liveEffectTypes(g); };
    const auto bolts = [&] {
        int n = 0;
        for (const gfx::PoolParticle& p : test::liveParticles(g)) n += p.type == 1493 ? 1 : 0;
        return n;
    };
    const auto sounds = [&] {
        std::vector<std::string> out;
        for (const client::SoundEvent& e : g.soundEvents) out.push_back(e.path);
        g.soundEvents.clear();
        return out;
    };

    // A summoned wall comes into view as it appears.
    w.viewport[50] = viewEntry(50, client::kActorMonster, 153, 20, 20, 1);
    w.viewport[50].summoned = 1;
    w.viewport[50].isNew = 1;
    g.syncHero();
    EXPECT_EQ(effects(), std::vector<int32_t>{236});
    EXPECT_EQ(bolts(), 1);
    EXPECT_EQ(g.jointList.liveCount(), 4);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Sound/eWallFall.wav"});

    // Another player uses the teleport (skill 6) and fades out; its entry
    // comes again at the far tile.
    w.viewport[51] = viewEntry(51, client::kActorPlayer, 0, 22, 20, 2);
    g.syncHero();
    g.effectList.clear();
    sounds();
    RxPacket skill;
    skill.type = 0xC1;
    skill.bytes = {0xC1, 0x07, 0x19, 0x06, 0x00, 0x33, 0x00, 0x33};
    g.applyPacket(skill);
    EXPECT_EQ(g.findActor(51)->fadePhase, 1);
    EXPECT_EQ(effects(), std::vector<int32_t>{1478});
    EXPECT_EQ(sounds(), std::vector<std::string>{"Sound/sMagic.wav"});
    w.viewport[51] = viewEntry(51, client::kActorPlayer, 0, 30, 28, 3);
    g.syncHero();
    const Actor& arrived = *g.findActor(51);
    EXPECT_EQ(arrived.tileX, 30);
    EXPECT_EQ(arrived.fadePhase, 3);
    EXPECT_EQ(arrived.targetAlpha, 1.0f);
    EXPECT_EQ(arrived.lastStateAction, 105);
    EXPECT_EQ(effects(), (std::vector<int32_t>{1478, 1478}));
    EXPECT_EQ(sounds(), std::vector<std::string>{"Sound/sMagic.wav"});

    // Written again while it stands in view, it only takes its place.
    w.viewport[51] = viewEntry(51, client::kActorPlayer, 0, 31, 28, 4);
    g.syncHero();
    EXPECT_EQ(g.findActor(51)->fadePhase, 0);
    EXPECT_EQ(effects().size(), 2u);
    EXPECT_TRUE(sounds().empty());
}

TEST(GameSync, AttackRuleOverTargetsAndRelations) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t map;
        uint8_t pk;
        bool forced;
        bool duel;  // a duel runs against actor 71 "Duelista"
        uint32_t id;
        bool expected;
    };
    const Case cases[] = {
        {"NPC", client::kActorNpc, 0, 0, false, false, 70, false},
        {"NPC on map 17", client::kActorNpc, 17, 0, false, false, 70, false},
        {"NPC on map 18", client::kActorNpc, 18, 0, false, false, 70, true},
        {"NPC on map 20", client::kActorNpc, 20, 0, false, false, 70, true},
        {"NPC on map 23", client::kActorNpc, 23, 0, false, false, 70, true},
        {"NPC on map 24", client::kActorNpc, 24, 0, false, false, 70, false},
        {"monster", client::kActorMonster, 0, 0, false, false, 70, true},
        {"monster on map 20", client::kActorMonster, 20, 0, false, false, 70, true},
        {"player with PK level 3", client::kActorPlayer, 0, 3, false, false, 70, false},
        {"player with PK level 3, forced", client::kActorPlayer, 0, 3, true, false, 70, true},
        {"player with PK level 5", client::kActorPlayer, 0, 5, false, false, 70, false},
        {"outlaw with PK level 6", client::kActorPlayer, 0, 6, false, false, 70, true},
        {"duel opponent", client::kActorPlayer, 0, 0, false, true, 71, true},
        {"outlaw during a duel", client::kActorPlayer, 0, 6, true, true, 70, false},
        {"the hero itself", client::kActorPlayer, 20, 6, true, false, kSyncHero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        Game& g = rig.game;
        WorldState& w = rig.session.world;
        w.heroId = int32_t(kSyncHero);
        g.mapNumber = c.map;
        Actor target = test::actorOnTile(c.id, c.kind, 10, 10);
        target.name = c.id == 71 ? "Duelista" : "Outro";
        w.viewport[int32_t(c.id)] = viewEntry(int32_t(c.id), c.kind, 0, 10, 10, 1);
        w.viewport[int32_t(c.id)].pkLevel = c.pk;
        if (c.duel) {
            w.duelActive = 1;
            w.duelOpponentId = 71;
            w.duelOpponentName = "Duelista";
        }
        EXPECT_EQ(g.attackable(target, c.forced), c.expected);
    }

    // An item held on the pointer forbids every attack.
    GameRig rig;
    rig.game.worldLife.inputFold.carrying = true;
    EXPECT_FALSE(rig.game.attackable(test::actorOnTile(70, client::kActorMonster, 1, 1), false));
    // A guild war without its colours spares monsters.
    rig.game.worldLife.inputFold.carrying = false;
    rig.session.world.warActive = 1;
    EXPECT_FALSE(rig.game.attackable(test::actorOnTile(70, client::kActorMonster, 1, 1), false));
}

// The side the siege gives the hero (B2 19: 1 defender, 2 attacker) joins
// the hero's state bits in the attack rule: while the siege runs (B2 17) a
// plain click may take a player of the other side, never one of its own.
TEST(GameSync, TheSiegeSideDecidesWhichPlayersAPlainClickMayAttack) {
    constexpr uint32_t kDefender = 0x40000, kAttacker = 0x80000;
    struct Case {
        const char* what;
        uint8_t running;     // B2 17's byte
        uint8_t side;        // B2 19's result
        uint32_t targetFlags;
        bool expected;
    };
    const Case cases[] = {
        {"attacker against an unsided player", 1, 2, 0, true},
        {"attacker against a defender", 1, 2, kDefender, true},
        {"attacker against an attacker", 1, 2, kAttacker, false},
        {"defender against an unsided player", 1, 1, 0, true},
        {"defender against an attacker", 1, 1, kAttacker, true},
        {"defender against a defender", 1, 1, kDefender, false},
        {"no side against an unsided player", 1, 0, 0, false},
        {"attacker while no siege runs", 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRig rig;
        WorldState& w = rig.session.world;
        w.heroId = int32_t(kSyncHero);
        w.viewport[70] = viewEntry(70, client::kActorPlayer, 0, 10, 10, 1);
        rig.game.mapNumber = 30;
        ASSERT_TRUE(w.apply(test::c1Frame(Bytes().u8(0xB2).u8(0x17).u8(c.running))));
        ASSERT_TRUE(w.apply(test::c1Frame(Bytes().u8(0xB2).u8(0x19).u8(c.side))));
        Actor target = test::actorOnTile(70, client::kActorPlayer, 10, 10);
        target.flags = c.targetFlags;
        EXPECT_EQ(rig.game.attackable(target, false), c.expected);
    }
}

TEST(GameSync, APlainAttackRunsFourteenStepsThenPlaysItsHitList) {
    GameRig rig;
    Game& g = rig.game;
    Actor& a = g.actors[12] = test::actorOnTile(12, client::kActorMonster, 5, 5);
    g.startAttack(a, 0);
    EXPECT_EQ(a.state, client::kStateAttack);
    EXPECT_EQ(a.attackStep, 1);
    // The attack's end clears the kill mark the hit list read.
    a.hitFxKind = 2;
    for (int i = 1; i < 14; ++i) EXPECT_FALSE(g.attackStep(a)) << i;
    EXPECT_EQ(a.hitFxKind, 2);
    EXPECT_TRUE(g.attackStep(a));
    EXPECT_EQ(a.hitFxKind, 0);
    EXPECT_EQ(a.attackStep, 0);
    EXPECT_FALSE(g.attackStep(a));  // nothing runs any more

    // The dead do not attack.
    Actor& dead = g.actors[13] = test::actorOnTile(13, client::kActorMonster, 6, 6);
    dead.dead = true;
    dead.state = client::kStateDead;
    g.startAttack(dead, 0);
    EXPECT_EQ(dead.state, client::kStateDead);
    EXPECT_EQ(dead.attackStep, 0);
}

TEST(GameSync, AttackEndPlaysCasterHitListBloodAndTargetInOrder) {
    GameRig rig;
    Game& g = rig.game;
    const auto sounds = [&] {
        std::vector<std::string> out;
        for (const client::SoundEvent& e : g.soundEvents) out.push_back(e.path);
        g.soundEvents.clear();
        return out;
    };
    const auto isBlow = [](const std::string& path) {
        return path.rfind("Sound/eShortBlow", 0) == 0 || path.rfind("Sound/eBlow", 0) == 0;
    };
    Actor& a = g.actors[12] = test::actorOnTile(12, client::kActorMonster, 5, 5);
    a.facing = 45.0f;
    g.actors[14] = test::actorOnTile(14, client::kActorMonster, 5, 8);
    g.actors[14].bodyId = 320;  // a body that bleeds
    a.targetId = 14;
    a.attackCode = 7;
    a.hitFxKind = 2;
    // Skill 7 strikes its target with ice (effects 193 and 202, its sound)
    // and a blow; the blow bleeds ten drops.
    g.attackEnd(a);
    EXPECT_EQ(test::liveEffectTypes(g), (std::vector<int32_t>{193, 202}));
    std::vector<std::string> heard = sounds();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "Sound/sIce.wav");
    EXPECT_TRUE(isBlow(heard[1])) << heard[1];
    EXPECT_EQ(g.loadedMap.blood.liveCount(), 10);
    for (const auto& drop : g.loadedMap.blood.slots) {
        if (drop.live) EXPECT_EQ(drop.angle.z, 45.0f);  // the drops fly the way of the blow
    }
    EXPECT_EQ(a.attackCode, 0);
    EXPECT_EQ(a.hitFxKind, 0);

    // Without its target only the caster's part plays.
    g.effectList.clear();
    g.actors.erase(14);
    a.attackCode = 7;
    g.attackEnd(a);
    EXPECT_TRUE(test::liveEffectTypes(g).empty());
    EXPECT_TRUE(sounds().empty());

    // The hit list: its plain entries, the blow's blood, its deferred ones,
    // then the target's calls.
    g.actors[14] = test::actorOnTile(14, client::kActorMonster, 5, 8);
    gfx::skillfx::CastInput cast;
    cast.skill = 7;
    cast.hasTarget = true;
    client::HitEntry late, early;
    late.deferred = true;
    late.sound = true;
    early.sound = true;
    g.hitListEffects(a, &g.actors[14], cast, {late, early});
    heard = sounds();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0], "Sound/BattleCastle/sCFireArrow.wav");
    EXPECT_EQ(heard[1], "Sound/BattleCastle/sCFireArrow.wav");
    EXPECT_EQ(heard[2], "Sound/sIce.wav");
    EXPECT_TRUE(isBlow(heard[3])) << heard[3];
}

TEST(GameSync, PetAttacksSoundAtTheirOwnerEvenWithoutARaven) {
    GameRig rig;
    Game& g = rig.game;
    WorldState& w = rig.session.world;
    w.heroId = int32_t(kSyncHero);
    w.viewport[20] = viewEntry(20, client::kActorPlayer, 0x80, 10, 10, 1);
    // Class 4 with 165 in the left hand: the raven.
    w.viewport[20].appearance = {0x80, 0xFF, 165, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    g.syncHero();
    ASSERT_EQ(g.findActor(20)->appearance.leftHand, 421);
    const auto heard = [&] {
        std::vector<std::string> sounds;
        for (const auto& s : g.soundEvents) sounds.push_back(s.path);
        g.soundEvents.clear();
        return sounds;
    };
    heard();

    w.addPetAttack({20, 0xFFFF, 5});
    w.addPetAttack({21, 7, 5});  // nobody has this id
    g.syncHero();
    EXPECT_EQ(heard(), std::vector<std::string>{"Sound/DSpirit_Rush.wav"});
    EXPECT_TRUE(w.petAttacks.empty());
    EXPECT_TRUE(g.loadedMap.ravens.empty());

    g.syncActorMarks();  // the raven comes
    ASSERT_EQ(g.loadedMap.ravens.count(20), 1u);
    w.addPetAttack({20, 7, 6});
    g.syncHero();
    EXPECT_EQ(heard(), std::vector<std::string>{"Sound/DSpirit_Missile.wav"});
    // A missile order makes the raven hover over its target.
    EXPECT_EQ(g.loadedMap.ravens.at(20).flight.state, gfx::raven::kHovering);
    EXPECT_EQ(g.loadedMap.ravens.at(20).flight.targetId, 7u);
}

TEST(GameSync, PartyMembersLinkToThePlayersInView) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = int32_t(kSyncHero);
    g.setCharacterName("Tarvena");
    Actor hero = test::actorOnTile(kSyncHero, client::kActorPlayer, 1, 1);
    g.actors[kSyncHero] = hero;
    Actor friendly = test::actorOnTile(9, client::kActorPlayer, 2, 2);
    friendly.name = "Morel";
    friendly.flags = 0x40;
    g.actors[9] = friendly;
    for (const char* name : {"Morel", "Tarvena", "Longe", "Morel"}) {
        client::PartyMember m;
        m.name = name;
        g.worldLife.partyList.members.push_back(m);
    }
    g.worldLife.partyList.count = 4;
    g.linkParty();
    EXPECT_EQ(g.worldLife.partyList.members[0].viewId, 9);
    EXPECT_EQ(g.worldLife.partyList.members[0].viewValue, 0x40);
    EXPECT_EQ(g.worldLife.partyList.members[1].viewId, int32_t(kSyncHero));
    EXPECT_EQ(g.worldLife.partyList.members[2].viewId, -1);
    EXPECT_EQ(g.worldLife.partyList.members[2].viewValue, 0);
    EXPECT_EQ(g.worldLife.partyList.members[3].viewId, -1);  // one player links one member

    g.actors.erase(kSyncHero);
    g.linkParty();
    EXPECT_EQ(g.worldLife.partyList.members[1].viewId, -3);

    // No party: nothing is touched.
    g.worldLife.partyList.count = 0;
    g.actors[kSyncHero] = hero;
    g.linkParty();
    EXPECT_EQ(g.worldLife.partyList.members[1].viewId, -3);
}

// ---- from the server's frames

// The hero on a flat map, the effects the game spawns taken as they go.
struct SyncWorld {
    GameRig rig;
    Game& g = rig.game;

    explicit SyncWorld(uint8_t map = 0, const std::string& name = "Heroi") {
        g.setCharacterName(name);
        EXPECT_TRUE(rig.enterFlatWorld(100, 100, map));
        // Only what the test's frames start counts.
        g.effectList.clear();
    }
    void receive(const std::vector<uint8_t>& frame, int steps = 1) {
        rig.serverSends(frame);
        rig.steps(steps);
    }
    // An item put into an inventory slot (head 22, the pick-up answer).
    void putInSlot(uint8_t slot, const Item& item) {
        Bytes b = Bytes().u8(0x22).u8(slot);
        receive(test::c1Frame(test::putItem(b, item)));
    }
    // The live effects of a type in the game's list.
    int count(int32_t type) const {
        const std::vector<int32_t> effects = test::liveEffectTypes(g);
        return static_cast<int>(std::count(effects.begin(), effects.end(), type));
    }
};

// The hero's raven asks for its record (C1 06 A9 00 00 01) when it comes;
// after a return to the character list, on the same map under the same
// hero id, it comes again and asks again, since the world model's record
// went with the world. Before, the old raven was kept and the new world's
// record was never asked for.
TEST(GameSync, TheHerosRavenAsksForItsRecordAgainAfterAReturnToTheCharacterList) {
    SyncWorld w;
    const std::vector<uint8_t> ask{0xC1, 0x06, 0xA9, 0x00, 0x00, 0x01};
    const auto ravenIn = [] {
        Bytes b = Bytes().u8(0x22).u8(1);
        return test::c1Frame(test::putItem(b, test::makeItem(421)));
    };
    const auto ravenShown = [&w] {
        w.rig.steps(1);
        EXPECT_EQ(w.g.loadedMap.ravens.count(static_cast<uint32_t>(w.rig.session.world.heroId)), 1u);
    };
    w.receive(ravenIn());
    ravenShown();
    EXPECT_EQ(w.rig.framesWithHead(0xA9), std::vector<std::vector<uint8_t>>{ask});

    // The new entry's burst brings the hero's place and his bag: the raven
    // is in his hand from his first step on the map.
    ASSERT_TRUE(w.rig.reenterWorld({test::joinedFrame(0, 100, 100), ravenIn()}));
    ravenShown();
    EXPECT_EQ(w.rig.framesWithHead(0xA9), (std::vector<std::vector<uint8_t>>{ask, ask}));
}


// Head 65: the guilds of figures in view, one 12-byte entry for an id with
// its status and marker bytes.
std::vector<uint8_t> guildMarks(uint16_t id, uint8_t status, uint8_t marker) {
    return test::c2Frame(Bytes().u8(0x65).u8(1).u32(4321).u8(status).u8(marker).u8(0).u16be(id).zeros(3));
}

// The marker aura of a figure whose mark came before its actor was made: a
// figure entering view in the same step as its mark, and every figure
// (the hero too) made again after a warp to another map.
TEST(GameSyncFrames, FiguresMadeAfterTheirMarksShowTheMarkerAura) {
    SyncWorld w;
    std::vector<uint8_t> looks(13, 0xFF);
    looks[0] = 0x20;
    w.rig.serverSends(test::playerInViewFrame(0x0301, 102, 100, "Marcado", looks));
    w.rig.serverSends(guildMarks(0x0301, 7, 1));
    w.rig.serverSends(guildMarks(static_cast<uint16_t>(w.rig.session.world.heroId), 9, 1));
    w.rig.steps(1);
    ASSERT_NE(w.g.findActor(0x0301), nullptr);
    EXPECT_EQ(w.g.findActor(0x0301)->marker, 1);
    EXPECT_EQ(w.g.findActor(0x0301)->guildRank, 7);
    EXPECT_EQ(w.g.heroActor()->marker, 1) << "the hero was there: the frame marked it";
    w.rig.steps(2);
    EXPECT_EQ(w.count(317), 2) << "one aura each";

    // A warp to another map makes every figure again.
    w.g.effectList.clear();
    w.receive(test::teleportFrame(2, 50, 50), 2);
    ASSERT_NE(w.g.heroActor(), nullptr);
    EXPECT_EQ(w.g.heroActor()->marker, 1);
    EXPECT_EQ(w.g.heroActor()->guildRank, 9);
    EXPECT_EQ(w.count(317), 1) << "the hero's aura on the new map";
}

TEST(GameSyncFrames, ARespawnRevivesTheHeroWhereTheServerSays) {
    SyncWorld w;
    Actor* hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    hero->walking = true;
    // F3 04: the new tile 110, 104, map 0, direction 5.
    w.receive(test::c1Frame(Bytes().u8(0xF3).u8(0x04).u8(110).u8(104).u8(0).u8(5).zeros(17)));
    hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tileX, 110);
    EXPECT_EQ(hero->tileY, 104);
    EXPECT_EQ(hero->x, 11050.0f);
    EXPECT_EQ(hero->facing, 180.0f);
    EXPECT_FALSE(hero->walking);
    EXPECT_FALSE(hero->dead);
    EXPECT_EQ(hero->state, client::kStateStand);
    EXPECT_EQ(w.g.mapLife.walkTiles.lastSentTileX, 110);
    EXPECT_EQ(w.count(1567), 1) << "the arrival effect";
    w.rig.steps(3);
    EXPECT_EQ(w.count(1567), 1) << "once";
}

// The hero casts the area skill 10 (1E: flames 203 and 204 and
// "Sound/sHellFire.wav" at the end of its pose) and dies in the middle of
// the pose (17); the server revives him on the same tile (F3 04). The death
// ends the skill: nothing of it plays on the revived hero. Without the
// death the same skill plays, which shows the pose really steps here.
TEST(GameSyncFrames, AnAttackRunningAtTheHerosDeathEndsWithIt) {
    const struct Case {
        const char* what;
        bool dies;
    } cases[] = {{"the skill's pose runs out", false}, {"the hero dies in the pose", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyncWorld w;
        Actor* hero = w.g.heroActor();
        ASSERT_NE(hero, nullptr);
        // A body whose actions animate: the attack steps run on it.
        w.g.actionLists[hero->modelPath] = std::vector<client::ActionInfo>(200, client::ActionInfo{10, true, false});
        const uint16_t id = static_cast<uint16_t>(hero->id);
        // The game takes the skill frames sealed only: given straight to it.
        RxPacket skill;
        skill.type = 0xC1;
        skill.bytes = test::c1Frame(Bytes().u8(0x1E).u8(10).u16be(id).u8(100).u8(100).u8(0));
        w.g.applyPacket(skill);
        w.rig.steps(3);
        ASSERT_GT(w.g.heroActor()->attackStep, 0) << "the pose is running";
        if (c.dies) {
            w.receive(test::c1Frame(Bytes().u8(0x17).u16be(id).u8(0).u16be(0x50)), 2);
            hero = w.g.heroActor();
            ASSERT_TRUE(hero->dead);
            EXPECT_EQ(hero->attackStep, 0);
            EXPECT_EQ(hero->attackCode, 0);
            EXPECT_EQ(hero->targetId, -1);
            EXPECT_EQ(hero->hitFxKind, 0);
            w.rig.steps(60);
            w.receive(test::c1Frame(Bytes().u8(0xF3).u8(0x04).u8(100).u8(100).u8(0).u8(3).zeros(17)));
            ASSERT_FALSE(w.g.heroActor()->dead);
        }
        bool flamesSeen = false;
        for (int i = 0; i < 60; ++i) {
            w.rig.steps(1);
            flamesSeen = flamesSeen || w.count(203) + w.count(204) > 0;
        }
        int flamesHeard = 0;
        for (const client::SoundEvent& e : w.g.soundEvents) flamesHeard += e.path == "Sound/sHellFire.wav" ? 1 : 0;
        EXPECT_EQ(flamesHeard, c.dies ? 0 : 1);
        EXPECT_EQ(flamesSeen, !c.dies);
        EXPECT_EQ(w.g.heroActor()->attackStep, 0);
    }
}

TEST(GameSyncFrames, ANewMountRaisesDustOnceOutsideTheSafeZoneAndTheCastleMaps) {
    struct Case {
        const char* where;
        uint8_t map;
        bool safe;
        int dust;
    };
    const Case cases[] = {{"open field", 0, false, 1}, {"safe zone", 0, true, 0}, {"castle map", 19, false, 0}};
    for (const Case& c : cases) {
        SyncWorld w(c.map);
        if (c.safe) w.g.attributes[100 * 256 + 100] = 1;
        w.putInSlot(8, test::makeItem(418));
        EXPECT_EQ(w.g.worldLife.mountCode, 418) << c.where;
        EXPECT_EQ(w.count(1566), c.dust) << c.where;
        w.rig.steps(3);
        EXPECT_EQ(w.count(1566), c.dust) << c.where << ": the same mount raises none again";
    }
}

TEST(GameSyncFrames, EachNewRewardPlaysItsEffectOnce) {
    SyncWorld w;
    const auto rewards = [&] {
        int n = 0;
        for (const client::SoundEvent& e : w.g.soundEvents) n += e.path == "Sound/nMalonSkillMaster.wav" ? 1 : 0;
        return n;
    };
    const uint16_t hero = static_cast<uint16_t>(w.g.heroActor()->id);
    // Two rewards in one step (A3: id, kind, value), then one more.
    w.rig.serverSends(test::c1Frame(Bytes().u8(0xA3).u16be(hero).u8(200).u8(1)));
    w.rig.serverSends(test::c1Frame(Bytes().u8(0xA3).u16be(hero).u8(200).u8(2)));
    w.rig.steps(1);
    EXPECT_EQ(rewards(), 2);
    EXPECT_EQ(w.count(1566), 2);
    w.receive(test::c1Frame(Bytes().u8(0xA3).u16be(hero).u8(200).u8(1)), 2);
    EXPECT_EQ(rewards(), 3);
    EXPECT_EQ(w.count(1566), 3);
}

TEST(GameSyncFrames, TheHerosDezivePetCarriesItsItemsFlag) {
    SyncWorld w;
    Item dezive = test::makeItem(client::kDezivePetCode);
    dezive.excellent = 5;
    Bytes obtained = Bytes().u16(8);
    w.receive(test::extFrame(0x23, test::putExtendedItem(obtained, dezive)), 2);
    ASSERT_EQ(w.g.heroActor()->appearance.pet, client::kDezivePetCode);
    const auto live = std::find_if(w.g.pets.begin(), w.g.pets.end(), [](const gfx::PetSlot& s) { return s.live; });
    ASSERT_NE(live, w.g.pets.end()) << "the pet follows the hero";
    EXPECT_EQ(live->flagValue, 5);
    dezive.excellent = 2;
    obtained = Bytes().u16(8);
    w.receive(test::extFrame(0x23, test::putExtendedItem(obtained, dezive)), 2);
    EXPECT_EQ(live->flagValue, 2);
}

// The marks over players: the hero's warrior ring (436 of level 3) in the
// right ring slot; another player whose appearance carries the flag bit;
// the hero of the reserved name; the hero's status byte of the staff.
TEST(GameSyncFrames, RelationMarksOverThePlayers) {
    SyncWorld w;
    Actor* hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    w.rig.steps(1);
    EXPECT_EQ(hero->relation, 0u);
    w.putInSlot(11, test::makeItem(436, 3));
    EXPECT_EQ(hero->relation, 4u) << "the ring's flag";
    w.putInSlot(11, test::makeItem(436, 2));
    EXPECT_EQ(hero->relation, 0u) << "another ring: no flag";

    std::vector<uint8_t> flagged(13, 0xFF), plain(13, 0xFF);
    flagged[0] = plain[0] = 0x20;  // class 1
    flagged[9] = plain[9] = 0;
    flagged[12] = 0x02;           // the flag bit
    plain[12] = 0;
    w.receive(test::playerInViewFrame(0x0301, 102, 100, "Arauto", flagged));
    w.receive(test::playerInViewFrame(0x0302, 103, 100, "Andarilho", plain));
    ASSERT_NE(w.g.findActor(0x0301), nullptr);
    ASSERT_NE(w.g.findActor(0x0302), nullptr);
    EXPECT_EQ(w.g.findActor(0x0301)->relation, 4u) << "a flag that its appearance carries";
    EXPECT_EQ(w.g.findActor(0x0302)->relation, 0u);
    // The flag taken off (a new appearance) takes the mark with it.
    w.receive(test::playerInViewFrame(0x0301, 102, 100, "Arauto", plain));
    EXPECT_EQ(w.g.findActor(0x0301)->relation, 0u);

    SyncWorld staff(0, "holvan");
    staff.rig.steps(1);
    EXPECT_EQ(staff.g.heroActor()->relation, 5u) << "the reserved name";
    std::vector<uint8_t> joined = test::joinedFrame(0, 100, 100);
    joined[45] = 8;  // the status byte of the staff
    w.receive(joined, 2);
    ASSERT_NE(w.g.heroActor(), nullptr);
    EXPECT_EQ(w.g.heroActor()->relation, 5u) << "the staff's status byte";
}

// The event's side list: only the entries added since the last step are
// given to their players, and a side of 1 to 3 stays over the appearance's
// flag while any other value gives way to it.
TEST(GameSyncFrames, NewSideEntriesMarkTheirPlayersAndSidesOneToThreeStay) {
    std::vector<uint8_t> plain(13, 0xFF);
    plain[0] = 0x20;
    plain[9] = 0;
    plain[12] = 0;
    struct Case {
        int32_t value;
        uint32_t shown;
    };
    for (const Case& c : {Case{1, 1u}, Case{3, 3u}, Case{4, 0u}}) {
        SCOPED_TRACE(c.value);
        SyncWorld w;
        w.receive(test::playerInViewFrame(0x0301, 102, 100, "Arauto", plain));
        w.receive(test::playerInViewFrame(0x0302, 103, 100, "Andarilho", plain));
        ASSERT_NE(w.g.findActor(0x0301), nullptr);
        ASSERT_NE(w.g.findActor(0x0302), nullptr);
        WorldState& world = w.rig.session.world;
        // The first entry was seen a step ago (and its player has left the
        // list's mark to the appearance since); the second is new.
        world.didavList = {{0x0301, 2}, {0x0302, c.value}};
        world.didavCount = w.g.worldLife.seenCounts.didav + 1;
        w.rig.steps(1);
        EXPECT_EQ(w.g.findActor(0x0301)->relation, 0u);
        EXPECT_EQ(w.g.findActor(0x0302)->relation, c.shown);
    }
    // A count that went back (a new list of the server) marks nobody.
    SyncWorld w;
    w.receive(test::playerInViewFrame(0x0302, 103, 100, "Andarilho", plain));
    ASSERT_NE(w.g.findActor(0x0302), nullptr);
    WorldState& world = w.rig.session.world;
    world.didavList = {{0x0302, 2}};
    world.didavCount = w.g.worldLife.seenCounts.didav - 1;
    w.rig.steps(1);
    EXPECT_EQ(w.g.findActor(0x0302)->relation, 0u);
}

// An id the server takes out of view and gives to a newcomer within one batch
// of frames: the newcomer gets a record of its own and arrives as under a
// new id, while a figure listed again without leaving keeps its record.
TEST(GameSync, AnIdReusedWithinOneBatchIsANewFigure) {
    // One monster list entry: the wire id (bit 15 the new flag) and class.
    const auto monsters = [](uint16_t wireId, int32_t cls) {
        return test::c1Frame(Bytes().u8(0x13).u8(1).u16be(wireId).u8(uint8_t(cls >> 8)).u8(uint8_t(cls & 0xFF))
                                 .u32(0).u8(12).u8(12).u8(12).u8(12).u8(0x30));
    };
    const auto leaves = [](uint16_t id) { return test::c1Frame(Bytes().u8(0x14).u8(1).u16be(id)); };
    using Batch = std::vector<std::vector<uint8_t>>;
    struct Case {
        const char* name;
        std::vector<Batch> batches;  // each synced once, as a frame of the game does
        uint32_t id;                 // the figure looked at afterwards
        bool freshRecord;
    };
    const Case cases[] = {
        {"leave and entry in one batch", {{leaves(0x50), monsters(0x8050, 53)}}, 0x50, true},
        {"leave and entry one batch apart", {{leaves(0x50)}, {monsters(0x8050, 53)}}, 0x50, true},
        {"entry under a fresh id", {{monsters(0x8051, 53)}}, 0x51, true},
        {"the figure that stayed listed again", {{monsters(0x0050, 30)}}, 0x50, false},
        {"listed again twice in one batch", {{monsters(0x0050, 30), monsters(0x0050, 30)}}, 0x50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        Game& g = rig.game;
        ASSERT_TRUE(rig.enterFlatWorld(10, 10));
        ASSERT_TRUE(rig.session.world.apply(monsters(0x0050, 30)));
        g.syncHero();
        Actor* old = g.findActor(0x50);
        ASSERT_NE(old, nullptr);
        old->marker = 5;  // what only the old figure's record holds
        old->walking = true;
        g.mapLife.lastAttackTarget = client::markActor(g, 0x50);
        const int started = g.statistics.effectsStarted;
        for (const Batch& batch : c.batches) {
            for (const auto& frame : batch) ASSERT_TRUE(rig.session.world.apply(frame));
            g.syncHero();
        }
        const Actor* a = g.findActor(c.id);
        ASSERT_NE(a, nullptr);
        if (c.freshRecord) {
            EXPECT_EQ(a->monsterIndex, 53);
            EXPECT_EQ(a->marker, 0);
            EXPECT_EQ(a->appearTicks, 60);  // it rises out of its smoke as it comes in
            EXPECT_FALSE(a->walking);
            EXPECT_EQ(g.mapLife.lastAttackTarget.id, c.id == 0x50 ? 0u : 0x50u);
        } else {
            EXPECT_EQ(a->marker, 5);
            EXPECT_EQ(a->appearTicks, 0);
            EXPECT_EQ(g.mapLife.lastAttackTarget.id, 0x50u);
        }
        // None of them is a figure listed again with the new flag, whose
        // effects differ from an arrival's.
        EXPECT_EQ(g.statistics.effectsStarted - started, 0);
    }
}

// Another player in view takes a monster's form (head 45) and is listed
// again as a player (head 12) without leaving the view: his record is the
// same, set up with his own body again. What the form's ticks left on it
// goes with the form: the glowing skin and the light of body 443 (left
// where he stood), the bone glow of body 339, and a form's bone-burst kind,
// by which his death would burst and his swings and blows sound.
TEST(GameSync, APlayerBackFromAMonsterFormKeepsNoneOfItsGlow) {
    constexpr uint16_t kId = 0x4D;
    const auto listed = [](bool isNew) {
        return test::c1Frame(Bytes().u8(0x12).u8(1).u16be(isNew ? 0x8000 | kId : kId).u8(14).u8(12)
                                 .hex("40FFFFAAAAAF09FB0000400000").zeros(3).u32(0).fixed("Vireno", 10)
                                 .u8(14).u8(12).u8(0x50));
    };
    const auto inForm = [](int32_t form) {
        return test::c1Frame(Bytes().u8(0x45).u8(1).u16be(kId).u8(14).u8(12).u16be(uint32_t(form)).zeros(2).u32(0)
                                 .fixed("Vireno", 10).u8(14).u8(12).u8(0x50).zeros(3));
    };
    struct Case {
        const char* name;
        int32_t body;
        int32_t kind;  // the row's effect kind, -1 none
        size_t lights, boneGlows;
        int32_t skinMode;
    };
    const Case cases[] = {
        {"a light and a glowing skin", 443, -1, 1, 0, 4},
        {"a bone glow and a bone-burst kind", 339, 210, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        Game& g = rig.game;
        client::ActorModel row;
        row.id = 70;
        row.path = "Monster/Forma.bmd";
        row.classicModel = c.body;
        row.st = c.kind;
        rig.catalog.actorModels[70] = row;
        ASSERT_TRUE(rig.enterFlatWorld(10, 10));
        ASSERT_TRUE(rig.session.world.apply(listed(true)));
        g.syncHero();
        ASSERT_TRUE(rig.session.world.apply(inForm(70)));
        g.syncHero();
        Actor* a = g.findActor(kId);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->bodyId, c.body);
        // One tick of the form, as its animation step runs it.
        a->action = 1;
        gfx::monsterMaterialStep(a->bodyId, a->action, 0, 5, 0.5f, a->idleFx);
        g.monsterTickFx(*a, 0.5f);
        ASSERT_EQ(a->fxItems.size(), c.lights);
        ASSERT_EQ(a->fxPoints.size(), c.boneGlows);
        ASSERT_EQ(a->idleFx.mode, c.skinMode);
        ASSERT_EQ(a->effectKind, std::max(c.kind, 0));

        ASSERT_TRUE(rig.session.world.apply(listed(false)));
        g.syncHero();
        a = g.findActor(kId);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->useCatalogModel);
        EXPECT_EQ(a->bodyId, -1);
        EXPECT_TRUE(a->fxItems.empty()) << "the form's light";
        EXPECT_TRUE(a->fxPoints.empty()) << "the form's bone glow";
        const gfx::MaterialState fresh;
        EXPECT_EQ(a->idleFx.mode, fresh.mode);
        EXPECT_EQ(a->idleFx.value, fresh.value);
        EXPECT_EQ(a->idleFx.uShift, fresh.uShift);
        EXPECT_EQ(a->idleFx.vShift, fresh.vShift);
        EXPECT_EQ(a->effectKind, 0);
    }
}

// The hero's raven sent diving (5) at the monster under 0x50, far off at
// (40, 40). When that monster leaves and another comes into view under its
// id, in the same batch of frames or the next, the newcomer is no target:
// the raven flies as it does when its target left with nobody after it.
// Before, it dived at the newcomer.
TEST(GameSync, ARavensTargetIsNoNewcomerUnderItsId) {
    const auto monster = [](uint16_t wireId, int32_t cls) {
        return test::c1Frame(Bytes().u8(0x13).u8(1).u16be(wireId).u8(uint8_t(cls >> 8)).u8(uint8_t(cls & 0xFF))
                                 .u32(0).u8(40).u8(40).u8(40).u8(40).u8(0x30));
    };
    const auto leaves = [](uint16_t id) { return test::c1Frame(Bytes().u8(0x14).u8(1).u16be(id)); };
    using Batch = std::vector<std::vector<uint8_t>>;
    // The raven's distance from (40, 40) once it flew for 20 steps after
    // the order and the batches that followed it.
    const auto flown = [&](const std::vector<Batch>& batches) {
        GameRig rig;
        Game& g = rig.game;
        EXPECT_TRUE(rig.enterFlatWorld(10, 10));
        EXPECT_TRUE(rig.session.world.apply(monster(0x0050, 30)));
        g.syncHero();
        const auto heroId = static_cast<uint32_t>(rig.session.world.heroId);
        g.loadedMap.ravens[heroId].flight = gfx::raven::State::spawn(heroId, 10, 10, 0);
        rig.session.world.addPetAttack({int32_t(heroId), 0x50, 5});
        g.syncHero();
        EXPECT_EQ(g.loadedMap.ravens.at(heroId).flight.state, gfx::raven::kDiving);
        for (const Batch& batch : batches) {
            for (const auto& frame : batch) EXPECT_TRUE(rig.session.world.apply(frame));
            g.syncHero();
        }
        for (int i = 0; i < 20; ++i) g.ravensTick();
        const gfx::V3 at = g.loadedMap.ravens.at(heroId).flight.position;
        return std::hypot(at.x - 4050.0f, at.y - 4050.0f);
    };
    const float gone = flown({{leaves(0x50)}});
    EXPECT_LT(flown({}), gone - 200) << "it dives at a target that stays";
    const struct {
        const char* name;
        std::vector<Batch> batches;
    } newcomers[] = {
        {"in the batch of the leaving", {{leaves(0x50), monster(0x8050, 53)}}},
        {"a batch after the leaving", {{leaves(0x50)}, {monster(0x8050, 53)}}},
    };
    for (const auto& c : newcomers) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(flown(c.batches), gone, 1.0f);
    }
}

// The hero attacks the monster under 0x50; another player (0x60) kills it.
// The body lies, then the step removes it, and the server gives the id to
// another monster, while the body still lies or once it has gone. The
// newcomer is not the hero's target: the attack target reads as none, as
// the task's does. Before, the target named the newcomer, whose panel the
// HUD showed at full life.
TEST(GameSync, TheAttackTargetKilledByAnotherIsNoNewcomerUnderItsId) {
    const auto monster = [](uint16_t wireId, int32_t cls) {
        return test::c1Frame(Bytes().u8(0x13).u8(1).u16be(wireId).u8(uint8_t(cls >> 8)).u8(uint8_t(cls & 0xFF))
                                 .u32(0).u8(14).u8(14).u8(14).u8(14).u8(0x30));
    };
    const auto killedBy = [](uint16_t killer) {
        return test::c1Frame(Bytes().u8(0x17).u16be(0x50).u8(0).u16be(killer));
    };
    const struct {
        const char* name;
        bool backWhileLying;
    } cases[] = {{"back while the body lies", true}, {"back once the body has gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        Game& g = rig.game;
        ASSERT_TRUE(rig.enterFlatWorld(10, 10));
        rig.serverSends(monster(0x8050, 30));
        rig.steps(2);
        ASSERT_NE(g.findActor(0x50), nullptr);
        g.attack(0x50);
        ASSERT_EQ(g.attackTarget(), g.findActor(0x50));
        rig.serverSends(killedBy(0x60));
        rig.steps(2);
        ASSERT_TRUE(g.findActor(0x50)->dead);
        EXPECT_EQ(g.attackTarget(), g.findActor(0x50)) << "another's kill leaves the target on the body";
        if (c.backWhileLying) rig.serverSends(monster(0x8050, 53));
        bool bodyGone = false;
        for (int i = 0; i < 500 && !bodyGone; ++i) {
            rig.steps(1);
            const Actor* a = g.findActor(0x50);
            bodyGone = a == nullptr || a->monsterIndex == 53;
        }
        ASSERT_TRUE(bodyGone);
        if (!c.backWhileLying) rig.serverSends(monster(0x8050, 53));
        rig.steps(2);
        const Actor* newcomer = g.findActor(0x50);
        ASSERT_NE(newcomer, nullptr);
        ASSERT_EQ(newcomer->monsterIndex, 53);
        ASSERT_FALSE(newcomer->dead);
        EXPECT_EQ(g.attackTarget(), nullptr);
        EXPECT_EQ(g.taskTarget(), nullptr);
    }
}

}  // namespace
}  // namespace ovira
