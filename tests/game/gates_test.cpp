// Gates: the check of a synthetic gate table (levels by class, the quiet
// gate, the riding and wing rules, the pause after every refusal and the hold of
// a taken gate, the 3000 ms after a warp), and on a game in the world the
// refusal lines, the two gate requests and travel by the warp list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/gates.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::checkGate;
using client::GateDecision;
using client::GateMessage;
using client::GateState;
using client::HeroGateFacts;

constexpr int32_t kGateTileX = 50, kGateTileY = 60;
constexpr int32_t kNow = 100000;

// A table of non-entrance rows in which the given gates are entrances on map
// 2 around the gate tile; each leads to row 1, which lies on map 3.
std::vector<data::GateDef> gateTable(std::initializer_list<int32_t> entrances, uint32_t level, size_t rows = 70) {
    std::vector<data::GateDef> table(rows);
    table[1].map = 3;
    for (int32_t gate : entrances) {
        data::GateDef& row = table[size_t(gate)];
        row.flag = 1;
        row.map = 2;
        row.x1 = kGateTileX - 1;
        row.y1 = kGateTileY - 1;
        row.x2 = kGateTileX + 1;
        row.y2 = kGateTileY + 1;
        row.target = 1;
        row.level = level;
    }
    return table;
}

HeroGateFacts heroOnGate(int64_t level, int32_t cls = 0) {
    HeroGateFacts f;
    f.map = 2;
    f.tileX = kGateTileX;
    f.tileY = kGateTileY;
    f.level = level;
    f.cls = cls;
    return f;
}

TEST(Gates, TheCheckOfEachRule) {
    struct Case {
        const char* what;
        int32_t gate;
        uint32_t level;  // of the gate
        HeroGateFacts facts;
        int32_t taken;
        std::vector<GateMessage> messages;
        int32_t countdown;
    };
    const auto with = [](HeroGateFacts f, int32_t wings, int32_t pet, int32_t held = -1) {
        f.wings = wings;
        f.pet = pet;
        f.heldItem = held;
        return f;
    };
    const auto at = [](int32_t dx, int32_t dy) {
        HeroGateFacts f = heroOnGate(300);
        f.tileX += dx;
        f.tileY += dy;
        return f;
    };
    const Case cases[] = {
        {"class 3 enters at two thirds", 10, 300, heroOnGate(200, 3), 10, {}, 155},
        {"class 4 too", 10, 300, heroOnGate(200, 4), 10, {}, 155},
        {"class 0 is refused and paused", 10, 300, heroOnGate(200, 0), -1, {{350, 300}}, 50},
        {"class 3 below two thirds", 10, 300, heroOnGate(199, 3), -1, {{350, 200}}, 50},
        // The later edition's table writes levels up to 4294967295.
        {"a level above the signed range", 10, 3000000000u, heroOnGate(400), -1, {{350, 3000000000}}, 50},
        {"class 3 at two thirds of it", 10, 3000000000u, heroOnGate(2000000000, 3), 10, {}, 155},
        {"class 3 just below", 10, 3000000000u, heroOnGate(1999999999, 3), -1, {{350, 2000000000}}, 50},
        {"gate 28 stays silent", 28, 300, heroOnGate(10), -1, {}, 0},
        {"gate 28 with the level", 28, 300, heroOnGate(300), 28, {}, 155},
        {"a rider at gate 46", 46, 10, with(heroOnGate(300), -1, 419), -1, {{261, -1}}, 50},
        {"a horse on the pointer at gate 56", 56, 10, with(heroOnGate(300), -1, -1, 418), -1, {{261, -1}}, 50},
        // The ban's gates 45..49, 55 and 56, each end on both sides.
        {"a rider at gate 44", 44, 10, with(heroOnGate(300), -1, 419), 44, {}, 155},
        {"a rider at gate 45", 45, 10, with(heroOnGate(300), -1, 418), -1, {{261, -1}}, 50},
        {"a rider at gate 49", 49, 10, with(heroOnGate(300), -1, 419), -1, {{261, -1}}, 50},
        {"a rider at gate 50", 50, 10, with(heroOnGate(300), -1, 419), 50, {}, 155},
        {"a rider at gate 54", 54, 10, with(heroOnGate(300), -1, 419), 54, {}, 155},
        {"a rider at gate 55", 55, 10, with(heroOnGate(300), -1, 419), -1, {{261, -1}}, 50},
        {"a rider at gate 57", 57, 10, with(heroOnGate(300), -1, 419), 57, {}, 155},
        {"a walker at gate 45", 45, 10, heroOnGate(300), 45, {}, 155},
        {"gate 63 without wings on a horse", 63, 10, with(heroOnGate(300), -1, 418), -1, {{263, -1}}, 50},
        {"and too low", 63, 400, with(heroOnGate(300), -1, 418), -1, {{263, -1}, {350, 400}}, 50},
        {"gate 63 with wings on a horse", 63, 10, with(heroOnGate(300), 386, 418), -1, {{569, -1}}, 50},
        {"gate 63 with wings", 63, 10, with(heroOnGate(300), 446, -1), 63, {}, 155},
        {"gate 63 on a flying mount", 63, 10, with(heroOnGate(300), -1, 420), 63, {}, 155},
        // The gate's rectangle takes its edges, each side on its own.
        {"on the left edge", 10, 10, at(-1, 0), 10, {}, 155},
        {"left of it", 10, 10, at(-2, 0), -1, {}, 0},
        {"on the right edge", 10, 10, at(1, 0), 10, {}, 155},
        {"right of it", 10, 10, at(2, 0), -1, {}, 0},
        {"on the top edge", 10, 10, at(0, -1), 10, {}, 155},
        {"above it", 10, 10, at(0, -2), -1, {}, 0},
        {"on the bottom edge", 10, 10, at(0, 1), 10, {}, 155},
        {"below it", 10, 10, at(0, 2), -1, {}, 0},
    };
    for (const Case& c : cases) {
        GateState state;
        const GateDecision d = checkGate(gateTable({c.gate}, c.level), c.facts, state, kNow, 256);
        EXPECT_EQ(d.gate, c.taken) << c.what;
        EXPECT_EQ(d.messages, c.messages) << c.what;
        EXPECT_EQ(state.countdown, c.countdown) << c.what;
        EXPECT_EQ(state.used, c.taken >= 0) << c.what;
        EXPECT_FALSE(d.siege) << c.what;
    }
}

TEST(Gates, ARefusalPausesFiftyStepsAndHoldsTheHeroWhileAboveThirty) {
    const auto table = gateTable({10}, 300);
    GateState state;
    ASSERT_EQ(checkGate(table, heroOnGate(100), state, kNow, 256).messages.size(), 1u);
    int held = 0, closed = 0;
    for (int step = 0; step < 60; ++step) {
        if (state.tick()) ++held;
        if (state.countdown != 0) ++closed;
    }
    // The steps that start at 50 .. 31 hold the hero, then the countdown
    // runs down to 0: with the refusing step, fifty steps in which no gate
    // is taken.
    EXPECT_EQ(held, 20);
    EXPECT_EQ(closed, 49);
    EXPECT_EQ(state.countdown, 0);

    // Nothing is checked while the countdown runs: no second line.
    state.countdown = 5;
    EXPECT_TRUE(checkGate(table, heroOnGate(100), state, kNow, 256).messages.empty());
    HeroGateFacts sliding = heroOnGate(100);
    sliding.sliding = true;
    state.countdown = 0;
    EXPECT_TRUE(checkGate(table, sliding, state, kNow, 256).messages.empty());
}

TEST(Gates, ATakenGateHoldsUntilTheWarpAndThenThreeSecondsPass) {
    const auto table = gateTable({12}, 1);
    GateState state;
    EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow, 256).gate, 12);
    EXPECT_TRUE(state.tick());  // held until the warp

    // The warp to another map re-arms the gates after 30 steps and 3000 ms.
    state.arrive(true, kNow + 500);
    EXPECT_EQ(state.countdown, 30);
    EXPECT_FALSE(state.used);
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(state.tick());
    EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow + 3499, 256).gate, -1);
    EXPECT_FALSE(state.used);
    EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow + 3500, 256).gate, 12);

    // The gate clock is wider than 32 bits: a warp just before 2^31 ms
    // re-arms 3000 ms later like any other.
    GateState late;
    const int64_t beforeWrap = int64_t{1} << 31;
    late.arrive(true, beforeWrap - 1000);
    for (int i = 0; i < 30; ++i) late.tick();
    EXPECT_EQ(checkGate(table, heroOnGate(10), late, beforeWrap + 1999, 256).gate, -1);
    EXPECT_EQ(checkGate(table, heroOnGate(10), late, beforeWrap + 2000, 256).gate, 12);

    // A jump on the same map releases only gate 0.
    GateState zero;
    zero.countdown = 0;
    EXPECT_EQ(checkGate(gateTable({0}, 1), heroOnGate(10), zero, kNow, 256).gate, 0);
    EXPECT_TRUE(zero.gateZeroUsed);
    zero.arrive(false, kNow + 10000);
    EXPECT_FALSE(zero.gateZeroUsed);
    EXPECT_TRUE(zero.used);
    EXPECT_EQ(zero.countdown, 155);
}

// A warp that never comes: the hero is held for the 125 steps (5 s) of the
// wait and no longer, the gate is given up at its end, and the gates stay
// shut for the 30 steps any warp leaves; a warp that comes late still lands.
TEST(Gates, ATakenGateThatGetsNoWarpIsGivenUpAfterItsWait) {
    for (const int32_t gate : {12, 0}) {
        const auto table = gateTable({gate}, 1);
        GateState state;
        ASSERT_EQ(checkGate(table, heroOnGate(10), state, kNow, 256).gate, gate);
        int held = 0;
        while (held < 1000 && state.tick()) ++held;
        EXPECT_EQ(held, 125) << gate;
        EXPECT_FALSE(state.used) << gate;
        EXPECT_FALSE(state.gateZeroUsed) << gate;
        EXPECT_EQ(state.countdown, 29) << gate;
        for (int i = 0; i < 29; ++i) {
            EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow + 9000, 256).gate, -1) << gate;
            EXPECT_FALSE(state.tick()) << gate;
        }
        // Not while the hero still stands in the gate: the player walks out
        // of it. Once out, and back in, the hero asks for it again.
        EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow + 9000, 256).gate, -1) << gate;
        HeroGateFacts out = heroOnGate(10);
        out.tileX = kGateTileX + 2;
        EXPECT_EQ(checkGate(table, out, state, kNow + 9000, 256).gate, -1) << gate;
        EXPECT_EQ(checkGate(table, heroOnGate(10), state, kNow + 9000, 256).gate, gate);
    }
    // One step short of the wait the hero is still held and the gate taken.
    GateState waiting;
    ASSERT_EQ(checkGate(gateTable({12}, 1), heroOnGate(10), waiting, kNow, 256).gate, 12);
    for (int i = 0; i < 124; ++i) ASSERT_TRUE(waiting.tick());
    EXPECT_TRUE(waiting.used);
    EXPECT_EQ(waiting.countdown, 31);
    waiting.arrive(true, kNow + 4900);
    EXPECT_FALSE(waiting.used);
    EXPECT_EQ(waiting.countdown, 30);
}

TEST(Gates, TheArrivalOnTheCastleMapsRaisesTheSiegeFlagAndWideRowsNeedTheLimit) {
    auto table = gateTable({20}, 1, 400);
    table[1].map = 30;
    GateState state;
    GateDecision d = checkGate(table, heroOnGate(10), state, kNow, 256);
    EXPECT_EQ(d.gate, 20);
    EXPECT_TRUE(d.siege);

    auto wide = gateTable({300}, 1, 400);
    GateState fresh;
    EXPECT_EQ(checkGate(wide, heroOnGate(10), fresh, kNow, 256).gate, -1);
    EXPECT_EQ(checkGate(wide, heroOnGate(10), fresh, kNow, 65536).gate, 300);

    // Another map's gate, or a tile outside the rectangle, is never looked at.
    GateState other;
    HeroGateFacts away = heroOnGate(10);
    away.tileX = kGateTileX + 2;
    EXPECT_EQ(checkGate(table, away, other, kNow, 256).gate, -1);
    away = heroOnGate(10);
    away.map = 3;
    EXPECT_EQ(checkGate(table, away, other, kNow, 256).gate, -1);
}

// ---- on a game in the world

constexpr int32_t kHeroX = 100, kHeroY = 100;

struct GateWorld {
    test::GameRig rig;
    client::Game& g = rig.game;

    bool enter() {
        if (!rig.enterFlatWorld(kHeroX, kHeroY)) return false;
        rig.session.world.level = 10;
        return true;
    }
    // Gate `gate` as an entrance on the hero's tile of map 0, leading to row 1.
    void gateUnderHero(int32_t gate, int32_t level) {
        g.gates.assign(size_t(gate) + 1, data::GateDef{});
        data::GateDef& row = g.gates[size_t(gate)];
        row.flag = 1;
        row.x1 = row.x2 = kHeroX;
        row.y1 = row.y2 = kHeroY;
        row.target = 1;
        row.level = level;
    }
    std::vector<std::string> frames(uint8_t head) {
        std::vector<std::string> out;
        for (const auto& f : rig.framesWithHead(head)) out.push_back(test::toHex(f));
        return out;
    }
};

TEST(GameGates, AWideGateGoesOutAsTheExtendedRequestOnlyWithItsCapability) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.gateUnderHero(300, 1);
    w.g.gateStep(*w.g.heroActor());
    w.rig.steps(1);
    EXPECT_TRUE(w.frames(0xF9).empty());
    EXPECT_EQ(w.g.worldLife.gateState.countdown, 0);

    w.rig.session.world.capabilityFlags |= 0x10000;
    w.g.mapLife.lastAttackTarget.id = 77;
    w.g.gateStep(*w.g.heroActor());
    w.rig.steps(1);
    EXPECT_EQ(w.frames(0xF9), std::vector<std::string>{"C2 00 09 F9 80 2C 01 00 00"});
    EXPECT_EQ(w.g.mapLife.lastAttackTarget.id, 0u);
    EXPECT_TRUE(w.g.worldLife.gateState.used);
}

TEST(GameGates, ANarrowGateGoesOutAsThePlainRequest) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.gateUnderHero(5, 1);
    const size_t before = w.frames(0x1C).size();
    w.g.gateStep(*w.g.heroActor());
    w.rig.steps(1);
    const auto sent = w.frames(0x1C);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), "C1 06 1C 05 00 00");
    // Held until the warp: the hero walk does not move it.
    EXPECT_TRUE(w.g.worldLife.gateState.tick());
}

TEST(GameGates, RefusalsAreChatLinesWithTheRequiredLevel) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.rig.takeSystemLog();
    w.gateUnderHero(10, 300);
    w.g.gateStep(*w.g.heroActor());
    EXPECT_EQ(w.rig.takeSystemLog(), "Apenas personagens a partir do nível 300 podem entrar.");
    EXPECT_EQ(w.g.worldLife.gateState.countdown, 50);

    // The table's own wording, filled the same way.
    w.g.worldLife.gateState.countdown = 0;
    w.g.texts.assign(351, "");
    w.g.texts[350] = "Nível %d exigido";
    w.g.gateStep(*w.g.heroActor());
    EXPECT_EQ(w.rig.takeSystemLog(), "Nível 300 exigido");

    // Gate 28 says nothing and does not pause.
    w.g.worldLife.gateState.countdown = 0;
    w.gateUnderHero(28, 300);
    w.g.gateStep(*w.g.heroActor());
    EXPECT_EQ(w.rig.takeSystemLog(), "");
    EXPECT_EQ(w.g.worldLife.gateState.countdown, 0);
}

// The hero stands still on a gate that refuses it, for 100 hero steps (4 s):
// whatever the refusal, its line comes once per 50-step pause, as the level
// refusal's does, and does not fill the system log at every step.
TEST(GameGates, EveryRefusalComesOncePerPauseWhileTheHeroStandsInTheGate) {
    struct Case {
        const char* what;
        int32_t gate;
        int32_t wings, pet;  // -1 none
        const char* line;
    };
    const Case cases[] = {
        {"level too low", 10, -1, -1, "Apenas personagens a partir do nível 300 podem entrar."},
        {"a rider at a riders' gate", 46, -1, 419, "Você não pode entrar em Rivazu montado em cavalo ou grifo"},
        {"no wings at a sky gate", 62, -1, -1, "Você só pode ir a Vezuze com grifo ou asas"},
        {"wings on a unicorn at a sky gate", 63, 386, 418,
         "Você não pode se teletransportar montado em um Unicórnio."},
    };
    for (const Case& c : cases) {
        GateWorld w;
        ASSERT_TRUE(w.enter()) << c.what;
        if (c.wings >= 0) w.rig.session.world.inventory[7] = test::makeItem(c.wings);
        if (c.pet >= 0) w.rig.session.world.inventory[8] = test::makeItem(c.pet);
        w.gateUnderHero(c.gate, c.gate == 10 ? 300 : 1);
        w.rig.takeSystemLog();
        w.rig.steps(100);
        // (The log wraps a long line into rows; their texts joined.)
        EXPECT_EQ(w.rig.takeSystemLog(), std::string(c.line) + c.line) << c.what;
        EXPECT_EQ(w.g.heroActor()->tileX, kHeroX) << c.what;
    }
}

// The hero walks off a gate too high for its level: the refusal stops it
// where it stands for the twenty hero steps after it, then the walk goes on.
TEST(GameGates, ALevelRefusalHoldsTheWalkingHeroTwentySteps) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.gateUnderHero(10, 300);
    w.g.walkTo(kHeroX + 4, kHeroY);
    int steps = 0;
    while (steps < 10 && w.g.worldLife.gateState.countdown == 0) {
        w.rig.steps(1);
        ++steps;
    }
    ASSERT_EQ(w.g.worldLife.gateState.countdown, 50) << "refused on the way";
    const client::Actor& hero = *w.g.heroActor();
    const float x = hero.x;
    int held = 0;
    while (held < 100 && hero.x == x) {
        w.rig.steps(1);
        ++held;
    }
    // The twenty steps after the refusal stand still, the next one walks.
    EXPECT_EQ(held, 21) << "twenty steps held, then the next step walks";
}

// A gate's warp that never comes: the hero stands held for its wait, then
// the player reads why and walks on.
TEST(GameGates, AWarpThatNeverComesFreesTheHeroWithALine) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.gateUnderHero(5, 1);
    w.g.walkTo(kHeroX + 3, kHeroY);
    w.rig.steps(1);
    ASSERT_TRUE(w.g.worldLife.gateState.used);
    w.rig.takeSystemLog();
    const client::Actor& hero = *w.g.heroActor();
    w.rig.steps(124);
    EXPECT_EQ(hero.tileX, kHeroX) << "held while the warp is awaited";
    EXPECT_EQ(w.rig.takeSystemLog(), "");
    w.rig.steps(1);
    EXPECT_EQ(w.rig.takeSystemLog(), "O portal não respondeu; tente de novo.");
    EXPECT_FALSE(w.g.worldLife.gateState.used);
    w.g.walkTo(kHeroX + 3, kHeroY);
    w.rig.steps(10);
    EXPECT_GT(hero.tileX, kHeroX);
}

// A gate (or the teleport's gate 0) taken and then the world starts again
// (a world entry of the server the move went to, a respawn, a return to the
// character list and a new entry) before the warp: the new world holds
// nobody, and the next character walks.
TEST(GameGates, EveryNewWorldEndsTheHoldOfAGateTakenInTheOld) {
    enum class Reset { WorldEntry, Respawn, CharacterList };
    struct Case {
        const char* what;
        int32_t gate;
        Reset reset;
    };
    const Case cases[] = {
        {"gate 5, world entry", 5, Reset::WorldEntry},
        {"gate 0, world entry", 0, Reset::WorldEntry},
        {"gate 5, respawn", 5, Reset::Respawn},
        {"gate 5, character list", 5, Reset::CharacterList},
        {"gate 0, character list", 0, Reset::CharacterList},
    };
    constexpr uint8_t kAwayX = kHeroX - 10;
    for (const Case& c : cases) {
        GateWorld w;
        ASSERT_TRUE(w.enter()) << c.what;
        w.gateUnderHero(c.gate, 1);
        w.rig.steps(1);
        ASSERT_TRUE(w.g.worldLife.gateState.used || w.g.worldLife.gateState.gateZeroUsed) << c.what;
        switch (c.reset) {
            case Reset::WorldEntry: w.rig.serverSends(test::joinedFrame(0, kAwayX, kHeroY)); break;
            case Reset::Respawn:
                w.rig.serverSends(
                    test::c1Frame(test::Bytes().u8(0xF3).u8(0x04).u8(kAwayX).u8(kHeroY).u8(0).u8(1).zeros(17)));
                break;
            case Reset::CharacterList:
                w.rig.serverSends(test::leaveAnswerFrame());
                w.rig.steps(3);
                ASSERT_TRUE(w.rig.session.selectCharacter("Arqueira")) << c.what;
                w.rig.steps(2);
                w.rig.serverSends(test::joinedFrame(0, kAwayX, kHeroY));
                break;
        }
        w.rig.steps(3);
        EXPECT_FALSE(w.g.worldLife.gateState.used) << c.what;
        EXPECT_FALSE(w.g.worldLife.gateState.gateZeroUsed) << c.what;
        const client::Actor* hero = w.g.heroActor();
        ASSERT_NE(hero, nullptr) << c.what;
        ASSERT_EQ(hero->tileX, kAwayX) << c.what;
        // (The server answers no walk: 1.2 s after it the hero is put back.)
        w.g.walkTo(kAwayX - 3, kHeroY);
        int32_t nearest = kAwayX;
        for (int i = 0; i < 40; ++i) {
            w.rig.steps(1);
            nearest = std::min(nearest, w.g.heroActor()->tileX);
        }
        EXPECT_EQ(nearest, kAwayX - 3) << c.what;
    }
}

TEST(GameGates, AGateToTheCastleSavesTheKeySettingsAndTheMacrosFirst) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.gateUnderHero(7, 1);
    w.g.gates[1].map = 30;
    const std::string macroFile = (w.rig.root.path() / "macros.txt").string();
    w.g.setMacroFile(macroFile);
    w.g.macros[0] = "ola";
    w.g.gateStep(*w.g.heroActor());
    w.rig.steps(1);
    EXPECT_EQ(w.rig.receivedCount(0xF3, 0x30), 1);
    EXPECT_GT(w.rig.receivedCount(0x1C, -1), 0);
    EXPECT_TRUE(std::filesystem::exists(macroFile));
}

TEST(GameGates, TravelByTheWarpListTypesTheMoveCommand) {
    GateWorld w;
    ASSERT_TRUE(w.enter());
    w.g.moveTable.destinations.resize(2);
    w.g.moveTable.destinations[1].name = "Vale";
    const int chats = w.rig.receivedCount(0x00, -1);
    EXPECT_FALSE(w.g.teleportTo(-1));
    EXPECT_FALSE(w.g.teleportTo(2));
    w.rig.steps(1);
    EXPECT_EQ(w.rig.receivedCount(0x00, -1), chats);

    EXPECT_TRUE(w.g.teleportTo(1));
    w.rig.steps(1);
    const auto sent = w.rig.framesWithHead(0x00);
    ASSERT_EQ(sent.size(), size_t(chats) + 1);
    const std::string bytes(sent.back().begin(), sent.back().end());
    EXPECT_NE(bytes.find("/move Vale"), std::string::npos) << test::toHex(sent.back());
    EXPECT_EQ(client::joinWithSpace("a", "b"), "a b");
}

// A move sent from the warp list waits for its warp: meanwhile the town
// scroll's quick slot holds back. The warp ends the wait (on this map too);
// a move the server refused with a line of its own gets none, and its wait
// runs out as a gate's does, so the quick slot is not lost for good.
TEST(GameGates, ATeleportRequestWaitsForItsWarpOrItsWaitRunsOut) {
    for (const bool warped : {true, false}) {
        SCOPED_TRACE(warped ? "warped" : "refused");
        GateWorld w;
        ASSERT_TRUE(w.enter());
        w.g.moveTable.destinations.resize(2);
        w.g.moveTable.destinations[1].name = "Vale";
        ASSERT_FALSE(w.g.teleportTo(2));
        EXPECT_FALSE(w.g.worldLife.gateState.teleportPending()) << "nothing was sent";
        ASSERT_TRUE(w.g.teleportTo(1));
        EXPECT_TRUE(w.g.worldLife.gateState.teleportPending());
        if (warped) {
            w.rig.serverSends(test::teleportFrame(0, kHeroX + 2, kHeroY));
            w.rig.steps(1);
            EXPECT_FALSE(w.g.worldLife.gateState.teleportPending());
            continue;
        }
        w.rig.steps(client::kGateWarpWaitSteps - 1);
        EXPECT_TRUE(w.g.worldLife.gateState.teleportPending());
        w.rig.steps(1);
        EXPECT_FALSE(w.g.worldLife.gateState.teleportPending());
    }
}

}  // namespace
}  // namespace ovira
