// The game object's start values and its fixed step: the frame-time table,
// the interpolation clocks, the random generator, and the order and gating
// of the step's work on a session driven by the scripted server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/siege_state.h"
#include "gfx/scene/scene_frame.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::Bytes;
using test::GameRig;

constexpr uint32_t kStepHero = 0x1234;  // the scripted server's hero index

TEST(GameStart, FreshGameHoldsThePartsStartValues) {
    GameRig rig;
    const Game& g = rig.game;
    EXPECT_TRUE(g.actors.empty());
    EXPECT_EQ(g.mapNumber, -1);
    EXPECT_TRUE(g.attributes.empty());
    EXPECT_TRUE(g.interpolate);
    for (uint8_t key : g.combat.skillHotkeys) ASSERT_EQ(key, 255);
    EXPECT_EQ(g.combat.skillHotkeys.size(), 256u);
    EXPECT_EQ(g.randomSeed, 0x13579BDFu);
    EXPECT_EQ(g.worldLife.allianceListAt, -1.0);
    EXPECT_EQ(g.worldLife.mountCode, -1);
    EXPECT_EQ(g.mapLife.task.kind, 0);
    EXPECT_EQ(g.mapLife.task.skillSlot, -1);

    // The pools are allocated once with their slot counts, all free.
    EXPECT_EQ(g.effectList.slots.size(), 200u);
    EXPECT_EQ(g.particlePool.slots.size(), 3000u);
    EXPECT_EQ(g.loadedMap.blood.slots.size(), 3000u);
    EXPECT_EQ(g.loadedMap.groundMarks.slots.size(), 100u);
    EXPECT_EQ(g.jointList.slots.size(), 500u);
    EXPECT_EQ(g.loadedMap.trails.slots.size(), 100u);
    EXPECT_EQ(g.pets.size(), 10u);
    EXPECT_EQ(g.loadedMap.ambient.first.size(), 40u);
    EXPECT_EQ(g.loadedMap.ambient.second.size(), 10u);
    EXPECT_EQ(g.effectList.liveCount() + g.particlePool.liveCount() + g.jointList.liveCount(), 0);
    EXPECT_EQ(g.mapLife.bubbles.size(), 100u);
    ASSERT_EQ(g.loadedMap.damageNumbers.size(), 100u);
    for (const auto& d : g.loadedMap.damageNumbers) {
        ASSERT_FALSE(d.alive);
        ASSERT_EQ(d.scale, 15.0f);
        ASSERT_EQ(d.age, 10.0f);
        ASSERT_TRUE(d.rising);
        ASSERT_EQ(d.r + d.g + d.b, 3.0f);
    }

    EXPECT_EQ(g.mapLife.walkTiles.lastSentTileX, -1);
    EXPECT_EQ(g.walk.lastAttackTime, -100.0);
    EXPECT_EQ(g.walk.stepsSinceWalk, 1000);
    EXPECT_EQ(g.walk.waitSteps, 6);
    EXPECT_EQ(g.walk.cursor.width, 640);
    EXPECT_EQ(g.systemLog.timer, 150);
    EXPECT_EQ(g.chatView.lines, 6);
    EXPECT_TRUE(g.chatView.docked && g.chatView.showNormal && g.chatView.inputToggle);
    EXPECT_EQ(g.mapBanner.state, 0);
    EXPECT_EQ(g.mapBanner.map, 0xFFFF);
    EXPECT_EQ(g.mapBanner.alpha, 1.0f);
    EXPECT_EQ(g.slides.interval, 10u);
    EXPECT_EQ(g.slides.showTime, 2.5f);
    EXPECT_EQ(g.worldLife.noticeBoard.timer, 300);
    EXPECT_EQ(g.quickSlots, (std::array<int32_t, 3>{448, 452, 456}));
    for (const auto& entry : g.worldLife.tradeRecall.items) ASSERT_EQ(entry.item.index, -1);
    EXPECT_EQ(g.viewAspect, 16.0f / 9.0f);

    // The fixed-mode camera with the rig's three values; the snapshot camera
    // keeps the plain defaults.
    EXPECT_TRUE(g.camera.freeMode);
    EXPECT_EQ(g.camera.fov, 35.0f);
    EXPECT_EQ(g.camera.nearPlane, 20.0f);
    EXPECT_FLOAT_EQ(g.camera.farPlane, 2800.0f);
    EXPECT_FALSE(g.lastStep.camera.freeMode);
    EXPECT_EQ(g.lastStep.camera.fov, 30.0f);
    EXPECT_EQ(g.cameraRig.distance, 1000.0f);
    EXPECT_EQ(g.cameraRig.heightOffset, -88.0f);

    // The world state's hooks into the layers above it are installed.
    EXPECT_TRUE(rig.session.world.hooks.afterFrame);
    EXPECT_TRUE(rig.session.world.hooks.isNpcClass);
}

// The unattended login names no character and takes the list's first
// (Arqueira, level 50): the game knows the hero by that name and level, and
// her chat goes out under it. Back at the character list (F1 02, the world
// reset), the next selection (Mago, level 12) names the hero anew.
TEST(GameStart, TheCharacterTheLoginPicksNamesTheHero) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    const auto chatNames = [&rig] {
        std::vector<std::string> names;
        for (const std::vector<uint8_t>& f : rig.framesWithHead(0x00)) {
            const auto* name = reinterpret_cast<const char*>(f.data() + 3);
            if (f.size() >= 13) names.emplace_back(name, strnlen(name, 10));
        }
        return names;
    };
    struct Expected {
        const char* name;
        int64_t level;
    };
    for (const Expected& e : {Expected{"Arqueira", 50}, Expected{"Mago", 12}}) {
        SCOPED_TRACE(e.name);
        if (std::string(e.name) == "Mago") {
            rig.serverSends(test::c1Frame(Bytes().u8(0xF1).u8(0x02).u8(0x01)));
            rig.steps(2);
            ASSERT_EQ(rig.session.state, ConnState::LoggedIn);
            ASSERT_TRUE(rig.session.requestCharacterList());
            rig.steps(2);
            ASSERT_EQ(rig.session.state, ConnState::CharList);
            ASSERT_TRUE(rig.session.selectCharacter("Mago"));
            rig.steps(2);
            rig.serverSends(test::joinedFrame(0, 100, 100));
            rig.steps(2);
        }
        EXPECT_EQ(rig.game.selectedCharacter(), e.name);
        ASSERT_NE(rig.game.heroActor(), nullptr);
        EXPECT_EQ(rig.game.heroActor()->name, e.name);
        EXPECT_EQ(rig.game.charLevel(), e.level);
        ASSERT_TRUE(rig.game.sendChatText(std::string("oi, sou ") + e.name));
        rig.steps(1);
        ASSERT_FALSE(chatNames().empty());
        EXPECT_EQ(chatNames().back(), e.name);
        rig.steps(25);  // past the chat's guard against a quick second line
    }
}

TEST(GameStart, CharacterNameReachesTheSessionAndTextsMeasureSixPerCharacter) {
    GameRig rig;
    rig.game.setCharacterName("Arqueira");
    EXPECT_EQ(rig.game.selectedCharacter(), "Arqueira");
    EXPECT_EQ(rig.session.selectedCharacter, "Arqueira");
    rig.game.setMacroFile("Data/Macro.txt");
    EXPECT_EQ(rig.game.macroPath, "Data/Macro.txt");

    EXPECT_EQ(rig.game.measureText(" "), 6.0f);
    EXPECT_EQ(rig.game.measureText("ação"), 24.0f);  // four characters, six bytes
    rig.game.textWidth = [](const std::string& s) { return float(s.size()) * 2.5f; };
    EXPECT_EQ(rig.game.measureText("ação"), 15.0f);
}

TEST(GameStep, FrameTimeTable) {
    struct Case {
        double dt;
        uint64_t steps;
        int pumps;
        double left;
    };
    const Case cases[] = {
        {0.04, 1, 1, 0.0},
        {0.039, 0, 1, 0.039},
        {0.25, 6, 6, 0.01},
        {0.08, 2, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        GameRig rig;
        // In the world every pump runs the hero's synchronisation, whose
        // siege drain turns a close request into a close-only popup: armed
        // before the update and again after each step's pump, and the queue
        // taken as the interface would, the popups count the pumps.
        ASSERT_TRUE(rig.enterWorld());
        ASSERT_EQ(rig.game.stepAccumulator, 0.0);
        const uint64_t steps = rig.game.stepCount;
        const double stepClock = rig.game.stepClock, frameClock = rig.game.frameClock;
        siege::State& siegeState = siege::of(rig.session.world);
        rig.game.worldLife.siegePopups.clear();
        int pumps = 0;
        const auto takePopups = [&] {
            pumps += static_cast<int>(rig.game.worldLife.siegePopups.size());
            rig.game.worldLife.siegePopups.clear();
        };
        siegeState.closeRequests = 1;
        rig.game.onStep = [&](double) {
            takePopups();
            siegeState.closeRequests = 1;
        };
        rig.game.update(c.dt);
        takePopups();
        EXPECT_EQ(rig.game.stepCount - steps, c.steps);
        EXPECT_EQ(pumps, c.pumps);
        EXPECT_NEAR(rig.game.stepAccumulator, c.left, 1e-9);
        EXPECT_NEAR(rig.game.stepClock - stepClock, 0.04 * double(c.steps), 1e-9);
        EXPECT_NEAR(rig.game.frameClock - frameClock, c.dt, 1e-9);
    }
}

// However long a frame is, it runs at most 25 steps and its clock goes on
// by no more than their time: a frame time of 1e9 s still ends.
TEST(GameStep, AFrameRunsAtMostAStepBound) {
    struct Case {
        double dt;
        uint64_t steps;
    };
    const Case cases[] = {{0.3, 7}, {0.98, 24}, {1.5, 25}, {1e9, 25}, {1e300, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        GameRig rig;
        const uint64_t steps = rig.game.stepCount;
        const double frameClock = rig.game.frameClock;
        rig.game.update(c.dt);
        EXPECT_EQ(rig.game.stepCount - steps, c.steps);
        EXPECT_LT(rig.game.stepAccumulator, 0.04);
        EXPECT_LE(rig.game.frameClock - frameClock, 1.02 + 1e-9);
    }
}

TEST(GameStep, StepTimeAndInputHookSeeTheMomentEachStepStandsFor) {
    GameRig rig;
    std::vector<double> seen;
    rig.game.onStep = [&](double t) { seen.push_back(t); };
    rig.game.update(0.03);
    rig.game.update(0.095);  // 0.125 in all: three steps at 0.04, 0.08, 0.12
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.04, 1e-9);
    EXPECT_NEAR(seen[1], 0.08, 1e-9);
    EXPECT_NEAR(seen[2], 0.12, 1e-9);
}

TEST(GameStep, InterpolationClocks) {
    GameRig rig;
    Game& g = rig.game;
    EXPECT_EQ(g.renderClock(), 0.0);  // during the first step, not negative
    for (double dt : {0.01, 0.039, 0.02, 0.25, 0.003, 0.04}) {
        g.update(dt);
        const float alpha = g.stepAlpha();
        ASSERT_GE(alpha, 0.0f);
        ASSERT_LE(alpha, 1.0f);
        ASSERT_NEAR(alpha, g.stepAccumulator / 0.04, 1e-6);
        ASSERT_GE(g.renderClock(), 0.0);
        ASSERT_LE(g.renderClock(), g.stepClock);
    }
    GameRig other;
    Game& h = other.game;
    h.update(0.4);  // ten steps
    h.update(0.01);
    EXPECT_NEAR(h.stepAlpha(), 0.25, 1e-6);
    EXPECT_NEAR(h.renderClock(), 0.37, 1e-6);  // three quarters of a step behind
    g.interpolate = false;
    EXPECT_EQ(g.stepAlpha(), 1.0f);
    EXPECT_EQ(g.renderClock(), g.stepClock);
}

// Six days (150 hours) into a run the scene frames carry the clock as
// finely as in the run's first seconds: frame after frame at 60 a second the
// frame's time moves as it did then, and the steps come 25 a second. The
// clocks are set as a run that long leaves them; no test runs six days.
// Before, the frame's time was a float that moved by 1/16 s at a time.
TEST(GameStep, SixDaysIntoARunTheSceneClockMovesAsInItsFirstSeconds) {
    struct Run {
        std::vector<double> times;  // each frame's time less the start
        uint64_t steps = 0;
    };
    const auto run = [](double start) {
        GameRig rig;
        Game& g = rig.game;
        g.stepClock = g.frameClock = start;
        const uint64_t steps = g.stepCount;
        Run r;
        gfx::SceneFrame frame;
        for (int i = 0; i < 120; ++i) {
            g.update(1.0 / 60.0);
            g.fillScene(frame);
            r.times.push_back(frame.time - start);
        }
        r.steps = g.stepCount - steps;
        return r;
    };
    const Run first = run(10.0);
    const Run sixDays = run(150.0 * 3600.0 + 10.0);
    EXPECT_EQ(sixDays.steps, first.steps);
    EXPECT_NEAR(static_cast<double>(first.steps), 50.0, 1.0);  // two seconds
    ASSERT_EQ(sixDays.times.size(), first.times.size());
    for (size_t i = 0; i < first.times.size(); ++i) {
        EXPECT_NEAR(sixDays.times[i], first.times[i], 1e-6) << "frame " << i;
    }
}

TEST(GameStep, RandomFollowsItsGenerator) {
    GameRig rig;
    // seed x 214013 + 2531011 modulo 2^32, bits 16 to 30, from 0x13579BDF.
    const int expected[] = {24356, 2578, 14523, 20244, 21249, 10370, 8597, 12618};
    for (int value : expected) EXPECT_EQ(rig.game.random(), value);
}

TEST(GameStep, OutsideTheWorldOnlyTheCommonWorkRuns) {
    GameRig rig;
    // The effect step's runs over some steps, seen on a plain glow that only
    // counts its life of 200 down; a list the leave emptied ran none.
    const auto effectRunsOver = [&](int steps) {
        const int slot = rig.game.spawnEffect(292, 0, {50, 60, 0}, 0, {});
        EXPECT_GE(slot, 0);
        rig.steps(steps);
        const gfx::effects::Effect& glow = rig.game.effectList.slots[size_t(slot)];
        return glow.live && glow.type == 292 ? 200 - glow.life : 0;
    };
    // The messenger's step takes its queued events; outside the world they wait.
    rig.game.messenger.pushEvent(5, 99);
    // A body with its death countdown running makes one death step per
    // actor tick, and each step takes one from the countdown.
    constexpr int32_t kCountdown = 1000;
    const auto actorTicks = [&] {
        const Actor* a = rig.game.findActor(7);
        return a ? kCountdown - a->deathCount : -1;
    };
    Actor counted = test::actorOnTile(7, client::kActorMonster, 10, 10);
    counted.deathCount = kCountdown;
    test::putInView(rig.game, counted);

    // Chat rooms are common work: a room whose window is gone (999 never
    // was) is dropped by the step outside the world too.
    test::ScriptedServer chat;
    rig.game.chatClient.port = chat.listenTcp(test::ServerRole::GameServer);
    ASSERT_NE(rig.game.chatClient.port, 0);
    ASSERT_TRUE(rig.game.chatClient.open(5, 999, "127.0.0.1", 0));
    rig.game.chatClient.awaitConnects();
    ASSERT_EQ(rig.game.chatClient.roomIds(), std::vector<int>{5});

    EXPECT_EQ(effectRunsOver(3), 0);
    EXPECT_EQ(actorTicks(), 0);
    EXPECT_EQ(rig.game.messenger.events.size(), 1u);
    EXPECT_EQ(rig.game.worldTicks, 0);
    EXPECT_TRUE(rig.game.chatClient.roomIds().empty());

    ASSERT_TRUE(rig.enterWorld());
    test::putInView(rig.game, counted);
    const int ticks = actorTicks();
    const int32_t worldTicks = rig.game.worldTicks;
    EXPECT_EQ(effectRunsOver(2), 2);
    EXPECT_EQ(actorTicks(), ticks + 2);
    EXPECT_TRUE(rig.game.messenger.events.empty());
    EXPECT_EQ(rig.game.worldTicks, worldTicks + 2);

    // The leave answer arrives in the next step's pump: that very step no
    // longer runs actors or effects.
    rig.serverSends(test::leaveAnswerFrame());
    EXPECT_EQ(effectRunsOver(1), 0);
    EXPECT_NE(rig.session.state, ConnState::InWorld);
    EXPECT_EQ(actorTicks(), -1) << "leaving takes the actors away before they could step";
    EXPECT_EQ(rig.game.worldTicks, worldTicks + 2);
}

TEST(GameStep, WorldEntrySetupRunsOncePerEntry) {
    GameRig rig;
    // The entry empties the messenger's friend list; a friend added after
    // it stays as long as no second entry runs.
    rig.game.messenger.addFriend("antes", 1);
    rig.game.messengerInput.escape = true;
    rig.game.messengerInput.minimiseAll = true;
    ASSERT_TRUE(rig.enterWorld());
    EXPECT_TRUE(rig.game.messenger.friends.empty());
    rig.game.messenger.addFriend("depois", 1);
    rig.steps(5);
    EXPECT_EQ(rig.game.messenger.friends.size(), 1u);
    EXPECT_FALSE(rig.game.messengerInput.escape);  // cleared by every step
    EXPECT_FALSE(rig.game.messengerInput.minimiseAll);

    rig.game.mapBanner.show(3);
    rig.game.mapBanner.alpha = 0.3f;
    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(1);
    EXPECT_FALSE(rig.game.worldEntryDone);
    EXPECT_EQ(rig.game.mapBanner.state, 0);  // reset on leaving
    EXPECT_EQ(rig.game.mapBanner.map, 0xFFFF);
    EXPECT_EQ(rig.game.mapBanner.alpha, 1.0f);

    ASSERT_TRUE(rig.session.selectCharacter("Arqueira"));
    rig.steps(3);
    ASSERT_EQ(rig.session.state, ConnState::InWorld);
    EXPECT_TRUE(rig.game.messenger.friends.empty());
}

// A pick-up sounds once, as its answer says: a jewel its own sound and
// nothing else, any other item the plain one; the money a purchase leaves
// comes on the same head and is no pick-up.
TEST(GameStep, APickUpSoundsOnceWithTheSoundOfWhatItBrought) {
    GameRig rig;
    ASSERT_TRUE(rig.enterFlatWorld(100, 100));
    struct Case {
        uint16_t id;
        uint8_t low, high;  // the item's index in its wire bytes 0 and 3
        const char* sound;
    };
    const Case cases[] = {{9, 0xCD, 0x80, "Sound/eGem.wav"}, {10, 0x14, 0x00, "Sound/pGetItem.wav"}};
    for (const Case& c : cases) {
        rig.serverSends(test::c2Frame(
            Bytes().u8(0x20).u8(1).u16be(c.id).u8(101).u8(100).u8(c.low).u8(0).u8(0).u8(c.high).u8(0)));
        rig.steps(2);
        rig.game.soundEvents.clear();
        rig.game.pickUp(c.id);
        rig.steps(30);
        rig.serverSends(test::c1Frame(Bytes().u8(0x22).u8(12).u8(c.low).u8(0).u8(0).u8(c.high).u8(0)));
        rig.serverSends(test::c1Frame(Bytes().u8(0x21).u8(1).u16be(c.id)));
        rig.steps(3);
        std::vector<std::string> heard;
        for (const auto& e : rig.game.soundEvents) heard.push_back(e.path);
        EXPECT_EQ(heard, std::vector<std::string>{c.sound}) << c.sound;
    }
    EXPECT_EQ(rig.receivedCount(0x22, -1), 2);

    rig.game.soundEvents.clear();
    rig.serverSends(test::c1Frame(Bytes().u8(0x22).u8(0xFE).u32be(100)));
    rig.steps(2);
    EXPECT_TRUE(rig.game.soundEvents.empty());
}

TEST(GameStep, ScheduledAllianceListIsSentOnce) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.game.worldLife.allianceListAt = 0.0;  // already in the past
    rig.steps(4);
    EXPECT_EQ(rig.receivedCount(0xE9, -1), 1);
    EXPECT_EQ(rig.game.worldLife.allianceListAt, -1.0);

    // A later removal emptied the list again and asks for it once more.
    rig.game.worldLife.guild.opening.allianceAsked = false;
    rig.game.worldLife.allianceListAt = rig.game.stepClock + 0.2;
    rig.steps(3);
    EXPECT_EQ(rig.receivedCount(0xE9, -1), 1);
    rig.steps(3);
    EXPECT_EQ(rig.receivedCount(0xE9, -1), 2);
}

TEST(GameStep, DamageNumberRisesThirtyFourStepsAndNeverShrinksBelowFifteen) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    auto& d = rig.game.loadedMap.damageNumbers[3];
    d.alive = true;
    d.delay = 0;
    d.age = 10.0f;
    d.scale = 40.0f;
    d.z = 100.0f;
    rig.steps(1);
    EXPECT_FLOAT_EQ(d.z, 110.0f);
    EXPECT_FLOAT_EQ(d.prevZ, 100.0f);
    EXPECT_FLOAT_EQ(d.scale, 35.0f);
    rig.steps(32);
    EXPECT_TRUE(d.alive);
    EXPECT_EQ(d.scale, 15.0f);
    rig.steps(1);
    EXPECT_FALSE(d.alive);
    EXPECT_EQ(d.scale, 15.0f);

    // A delayed number waits its steps before it rises.
    auto& late = rig.game.loadedMap.damageNumbers[4];
    late.alive = true;
    late.delay = 2;
    late.z = 0;
    rig.steps(2);
    EXPECT_EQ(late.z, 0.0f);
    rig.steps(1);
    EXPECT_FLOAT_EQ(late.z, 10.0f);
}

TEST(GameStep, MarkerAuraByMapAndPeriod) {
    struct Case {
        int map;
        bool aura;
    };
    for (const Case& c : {Case{0, true}, Case{10, true}, Case{11, false}, Case{23, false}, Case{24, true},
                          Case{30, false}}) {
        SCOPED_TRACE(c.map);
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        // The auras the steps start, counted by the game's run statistics.
        const int64_t before = rig.game.statistics.effectsStarted;
        const auto started = [&] { return rig.game.statistics.effectsStarted - before; };
        rig.game.mapNumber = c.map;
        // The orbit camera looks at the tile the actors stand on.
        rig.game.camera.freeMode = false;
        rig.game.camera.target = {1050, 1050, 0};
        Actor marked = test::actorOnTile(5, client::kActorPlayer, 10, 10);
        marked.marker = 1;
        marked.facing = 90;
        test::putInView(rig.game, marked);
        Actor unmarked = test::actorOnTile(6, client::kActorPlayer, 10, 10);
        test::putInView(rig.game, unmarked);
        Actor monster = test::actorOnTile(8, client::kActorMonster, 10, 10);
        monster.marker = 1;
        test::putInView(rig.game, monster);

        rig.steps(1);
        if (!c.aura) {
            rig.steps(200);
            EXPECT_EQ(started(), 0);
            continue;
        }
        ASSERT_EQ(started(), 1);
        const std::vector<gfx::effects::Effect> auras = test::liveEffects(rig.game);
        ASSERT_EQ(auras.size(), 1u);
        EXPECT_EQ(auras[0].type, 317);
        EXPECT_EQ(auras[0].owner, 5u);
        EXPECT_EQ(auras[0].subType, 0);
        EXPECT_EQ(auras[0].angle, (gfx::V3{0, 0, 90}));
        rig.steps(124);  // 4960 ms later
        EXPECT_EQ(started(), 1);
        rig.steps(4);  // past 5000 ms
        EXPECT_EQ(started(), 2);

        // An actor the camera cannot see gets none.
        rig.game.camera.target = {20000, 20000, 0};
        rig.steps(200);
        EXPECT_EQ(started(), 2);
    }
}

TEST(GameStep, IdleHeroOnAnAttributeEightTileAsksEveryTenSeconds) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    g.mapNumber = 20;
    g.attributes.assign(client::kGridCells, 0);
    g.attributes[10 * 256 + 10] = 0x08;
    g.attributes[10 * 256 + 11] = 0x08;
    Actor hero = test::actorOnTile(kStepHero, client::kActorPlayer, 10, 10);
    test::putInView(g, hero);

    auto sent = [&] { return rig.receivedCount(0xAF, 0x02); };
    rig.steps(245);
    EXPECT_EQ(sent(), 0);
    rig.steps(10);  // about 10 s after the first look
    EXPECT_EQ(sent(), 1);
    rig.steps(240);
    EXPECT_EQ(sent(), 1);
    rig.steps(10);
    EXPECT_EQ(sent(), 2);
    const auto& frames = rig.server.last().frames();
    const auto last = std::find_if(frames.rbegin(), frames.rend(), [](const auto& f) { return f.head() == 0xAF; });
    EXPECT_EQ(test::toHex(last->bytes), "C1 06 AF 02 0A 0A");

    // Moving one tile starts the wait again.
    g.actors[kStepHero].tileX = 11;
    rig.steps(245);
    EXPECT_EQ(sent(), 2);
    rig.steps(10);
    EXPECT_EQ(sent(), 3);

    // Elsewhere, or on a tile without the bit, nothing is asked.
    g.actors[kStepHero].tileX = 12;
    rig.steps(600);
    EXPECT_EQ(sent(), 3);
}

TEST(GameStep, SnapshotKeepsThePreviousStepAndDropsItAcrossAMapChange) {
    // Outside the world: the snapshot is taken at every step all the same,
    // and no synchronisation with the world state touches the hand-made
    // actor, pet and raven.
    GameRig rig;
    Game& g = rig.game;
    g.actors[9] = test::actorOnTile(9, client::kActorMonster, 10, 10);
    g.effectList.slots[4] = test::liveEffect(12, 0, 9, {1, 2, 3});
    g.pets[2] = {true, 921, 9, {4, 5, 6}, 0, 1};
    g.loadedMap.ravens[9].flight.active = true;
    g.loadedMap.ravens[9].flight.position = {7, 8, 9};
    rig.steps(1);
    g.actors[9].x = 5000;
    g.camera.target = {1, 1, 1};
    rig.steps(1);
    EXPECT_EQ(g.actors[9].prevState.position.x, 5000.0f);
    EXPECT_TRUE(g.actors[9].prevState.valid);
    EXPECT_TRUE(g.lastStep.valid);
    EXPECT_EQ(g.lastStep.camera.target, (gfx::V3{1, 1, 1}));
    ASSERT_EQ(g.lastStep.effects.size(), 200u);
    EXPECT_TRUE(g.lastStep.effects[4].valid);
    EXPECT_EQ(g.lastStep.effects[4].kind, 12);
    EXPECT_EQ(g.lastStep.effects[4].owner, 9u);
    EXPECT_FALSE(g.lastStep.effects[5].valid);
    EXPECT_TRUE(g.lastStep.pets[2].valid);
    EXPECT_EQ(g.lastStep.ambientFirst.size(), 40u);
    EXPECT_EQ(g.lastStep.ambientSecond.size(), 10u);
    EXPECT_EQ(g.lastStep.ravens.at(9), (gfx::V3{7, 8, 9}));

    // A different map: nothing is interpolated across it.
    g.mapNumber = 3;
    g.actors[9] = test::actorOnTile(9, client::kActorMonster, 10, 10);
    g.effectList.slots[4].live = true;
    g.loadedMap.ravens[9].flight.active = true;
    rig.steps(1);
    EXPECT_FALSE(g.lastStep.valid);
    EXPECT_FALSE(g.actors[9].prevState.valid);
    EXPECT_FALSE(g.lastStep.effects[4].valid);
    EXPECT_TRUE(g.lastStep.ravens.empty());
}

TEST(GameStep, FinishedActorsLeaveButTheHeroStays) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    Actor dying = test::actorOnTile(1, client::kActorMonster, 10, 10);
    dying.dead = true;
    dying.alpha = 0.1f;
    Actor faded = dying;
    faded.id = 2;
    faded.alpha = 0;
    Actor gone = test::actorOnTile(3, client::kActorNpc, 10, 10);
    gone.gone = true;
    Actor hero = test::actorOnTile(kStepHero, client::kActorPlayer, 10, 10);
    hero.dead = true;
    hero.alpha = 0;
    hero.gone = true;
    for (const Actor& each : {dying, faded, gone, hero}) g.actors[each.id] = each;
    rig.steps(1);
    std::vector<uint32_t> left;
    for (const Actor* a : g.actorList) left.push_back(a->id);
    EXPECT_EQ(left, (std::vector<uint32_t>{1, kStepHero}));
}

TEST(GameStep, FlaresExpireInOrderAndCooldownsRunDownBySlot) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    Game& g = rig.game;
    const double t = g.stepClock;
    g.loadedMap.flares = {{1, 0, 0, t, 0.1}, {2, 0, 0, t, 10.0}, {3, 0, 0, t, 0.05}, {4, 0, 0, t, 10.0}};
    // Three skills learned, one of them in slot 10: the slot's entry is
    // neither cut off by the shorter list nor moved.
    rig.session.world.skills = {{0, 12, 1}, {1, 13, 1}, {10, 14, 1}};
    g.combat.skillCooldowns = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 130};
    rig.steps(1);
    EXPECT_EQ(g.combat.skillCooldowns, (std::vector<int32_t>{60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90}));
    rig.steps(2);
    EXPECT_EQ(g.combat.skillCooldowns, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
    std::vector<int32_t> flares;
    for (const auto& f : g.loadedMap.flares) flares.push_back(f.x);
    EXPECT_EQ(flares, (std::vector<int32_t>{2, 4}));
}

TEST(GameStep, KeepaliveSpeedsComeFromTheHeroUntilTheServerSendsThem) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.steps(1);
    EXPECT_EQ(rig.session.keepaliveSpeeds()[0], 0);  // not joined yet
    rig.serverSends(test::joinedFrame(0, 10, 10));
    rig.steps(1);
    // A class-0 hero without items: agility / 20 and agility / 10.
    ASSERT_EQ(rig.game.heroClass(), 0);
    rig.session.world.agility = 500;
    rig.steps(1);
    EXPECT_EQ(rig.session.keepaliveSpeeds(), (std::array<uint16_t, 2>{25, 50}));
    // The hero record holds them too, and no longer asks.
    EXPECT_EQ(rig.session.world.attackSpeed, 25);
    EXPECT_EQ(rig.session.world.magicSpeed, 50);
    rig.session.world.agility = 700;
    rig.steps(1);
    EXPECT_EQ(rig.session.keepaliveSpeeds()[0], 25);
    EXPECT_EQ(rig.session.world.attackSpeed, 25);

    // Once the server has said how fast the hero is, its numbers stay.
    rig.session.world.attackSpeed = 7;
    rig.session.world.agility = 1000;
    rig.steps(1);
    EXPECT_EQ(rig.session.keepaliveSpeeds(), (std::array<uint16_t, 2>{25, 50}));
}

TEST(GameStep, CameraFollowsTheHero) {
    GameRig rig;
    Game& g = rig.game;
    rig.session.world.heroId = kStepHero;
    g.followCamera(1.0);  // no hero: nothing moves
    EXPECT_EQ(g.camera.target, gfx::Camera{}.target);

    Actor hero = test::actorOnTile(kStepHero, client::kActorPlayer, 300, 20);  // tile x outside the map
    hero.x = 1000;
    hero.y = 2000;
    hero.z = 50;
    test::putInView(g, hero);
    g.attributes.assign(client::kGridCells, 0);
    // The fixed-mode rig looks at the hero from 1000 away, 850 above its
    // feet (no attribute bits outside the map).
    g.followCamera(0.04);
    EXPECT_EQ(g.camera.target, (gfx::V3{1000, 2000, 50}));
    EXPECT_FLOAT_EQ(g.camera.freeEye.z, 900.0f);
    const gfx::V3 rigEye = g.camera.freeEye;

    g.camera.freeMode = false;
    g.camera.target = {0, 0, 0};
    g.followCamera(0.04);  // k = 0.48
    EXPECT_FLOAT_EQ(g.camera.target.x, 480.0f);
    EXPECT_FLOAT_EQ(g.camera.target.y, 960.0f);
    EXPECT_FLOAT_EQ(g.camera.target.z, -18.24f);
    g.followCamera(1.0);
    EXPECT_FLOAT_EQ(g.camera.target.x, 1000.0f);
    EXPECT_FLOAT_EQ(g.camera.target.y, 2000.0f);
    EXPECT_FLOAT_EQ(g.camera.target.z, -38.0f);
    EXPECT_EQ(g.camera.freeEye, rigEye);  // the rig is left alone out of its mode
}

}  // namespace
}  // namespace ovira
