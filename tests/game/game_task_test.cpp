// The hero task on a game in the world of the scripted server, on a flat
// synthetic grid with a monster and an NPC in view: attacks repeat while in
// range and end with the kill, talks walk first and then hold the hero,
// pick-ups test the bag, skill tasks expire, clicks choose the task; and the
// bag-room rule on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_rules.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/terrain_writer.h"
#include "support/test_world.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

constexpr uint32_t kTaskHero = 0x1234;  // the scripted server's hero index
constexpr int32_t kTaskMonster = 50;
constexpr int32_t kTaskNpc = 60;
constexpr int32_t kHeroTileX = 100, kHeroTileY = 100;

// A game in the world on map 0 whose attribute grid is flat and open, with
// the hero placed by the server.
struct TaskWorld {
    GameRig rig;
    Game& g = rig.game;

    bool enter() {
        rig.root.write(test::testWorldDir(0) + "/Terrain.map", test::writeMap(test::fullLayers(0), false));
        if (!rig.enterWorld()) return false;
        rig.serverSends(test::joinedFrame(0, kHeroTileX, kHeroTileY));
        rig.steps(2);
        g.attributes.assign(client::kGridCells, 0);
        return g.heroActor() != nullptr;
    }

    // An object in view of the world state; the next sync makes its actor.
    void inView(int32_t id, int32_t kind, int32_t cls, int32_t x, int32_t y) {
        ViewportObject entry;
        entry.id = id;
        entry.kind = kind;
        entry.cls = cls;
        entry.x = entry.targetX = x;
        entry.y = entry.targetY = y;
        entry.generation = 1;
        rig.session.world.viewport[id] = entry;
    }

    int sent(int head) const { return rig.receivedCount(head, -1); }

    // Whole steps on a server that accepts every walk: the world state's
    // hero tile follows what the client last announced.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            rig.steps(1);
            if (g.mapLife.walkTiles.lastSentTileX >= 0) {
                rig.session.world.x = g.mapLife.walkTiles.lastSentTileX;
                rig.session.world.y = g.mapLife.walkTiles.lastSentTileY;
            }
        }
    }

    // The heads of the game-server frames from the n-th on.
    std::vector<int> headsFrom(size_t first) {
        std::vector<int> heads;
        const auto& frames = rig.server.last().frames();
        for (size_t i = first; i < frames.size(); ++i) heads.push_back(frames[i].head());
        return heads;
    }
    size_t frameCount() { return rig.server.last().frames().size(); }
};

TEST(GameTask, AttackInRangeRepeatsEveryPointSevenSecondsUntilTheKill) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 1, kHeroTileY);
    w.steps(1);
    ASSERT_NE(w.g.findActor(kTaskMonster), nullptr);

    const size_t before = w.frameCount();
    w.g.attack(kTaskMonster);
    EXPECT_EQ(w.g.mapLife.lastAttackTarget.id, uint32_t(kTaskMonster));
    w.steps(100);
    // At steps 1, 19, 37, 55, 73 and 91: 0.72 s apart, the first 0.7 s step.
    std::vector<int> heads;
    for (int head : w.headsFrom(before)) {
        if (head == 0xD7 || head == 0xD9) heads.push_back(head);
    }
    EXPECT_EQ(heads, (std::vector<int>{0xD7, 0xD9, 0xD7, 0xD9, 0xD7, 0xD9, 0xD7, 0xD9, 0xD7, 0xD9, 0xD7, 0xD9}));
    EXPECT_EQ(w.g.statistics.attacks, 6);
    EXPECT_EQ(w.g.mapLife.task.kind, 2);
    // The D9 names the target and faces east (direction 3).
    const auto& frames = w.rig.server.last().frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->head() != 0xD9) continue;
        EXPECT_EQ(test::toHex(it->bytes), "C1 07 D9 00 32 78 03");
        break;
    }

    // The kill ends the task: no attack follows.
    w.rig.serverSends(test::c1Frame(test::Bytes().u8(0x17).u8(0x00).u8(kTaskMonster).u8(0).u8(0x12).u8(0x34)));
    w.steps(1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    const int attacks = w.sent(0xD9);
    w.steps(40);
    EXPECT_EQ(w.sent(0xD9), attacks);
}

// The hero strikes a monster beside him and the monster kills him (17).
// His attack ends with him, and while he lies dead nothing the player or
// the programs acting for him do (a click, the held button, the commands
// of the keys, touch, controller, hunt and scripts, a potion) sends a walk,
// a strike, a pick-up, a talk, an object use or an item use, nor stands
// him up into a walk: he lies still until the server revives him (F3 04),
// and then the same thing acts again.
TEST(GameTask, ADeadHeroStartsNothingUntilTheRespawn) {
    using Start = std::function<void(TaskWorld&)>;
    const auto click = [](int32_t kind, int32_t id, int32_t x, int32_t y) {
        return [=](TaskWorld& w) {
            client::PickTarget t;
            t.kind = kind;
            t.id = id;
            t.tileX = x;
            t.tileY = y;
            w.g.click(t, false, false);
        };
    };
    struct Case {
        const char* what;
        Start start;
        int head;  // what it sends once the hero lives again
    };
    const Case cases[] = {
        {"a click on the ground", click(client::kPickTile, 0, kHeroTileX + 3, kHeroTileY), 0xD7},
        {"a click on the monster", click(client::kPickActor, kTaskMonster, 0, 0), 0xD9},
        {"a click on an object", click(client::kPickObject, 0, 0, 0), 0xD7},
        {"the held button", [](TaskWorld& w) { w.g.goTo(kHeroTileX, kHeroTileY + 3, false); }, 0xD7},
        {"a walk order", [](TaskWorld& w) { w.g.walkTo(kHeroTileX - 3, kHeroTileY); }, 0xD7},
        {"an attack order", [](TaskWorld& w) { w.g.attack(kTaskMonster); }, 0xD9},
        {"a pick-up", [](TaskWorld& w) { w.g.pickUp(7); }, 0x22},
        {"the space key's pick-up", [](TaskWorld& w) { w.g.pickUpNearby(); }, 0x22},
        {"a talk", [](TaskWorld& w) { w.g.talk(kTaskNpc); }, 0x30},
        {"a potion", [](TaskWorld& w) { w.g.quickSlotUse(0); }, 0x26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        // What the hero sees; the respawn empties the view, and the server
        // shows it again.
        const auto surroundings = [&w] {
            w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 1, kHeroTileY);
            w.inView(kTaskNpc, client::kActorNpc, 240, kHeroTileX, kHeroTileY - 1);
            GroundItem loaf;
            loaf.id = 7;
            loaf.x = kHeroTileX - 1;
            loaf.y = kHeroTileY;
            loaf.item = test::makeItem(20);
            w.rig.session.world.groundItems[7] = loaf;
        };
        surroundings();
        w.rig.session.world.inventory[12] = test::makeItem(449, 0, 3);  // healing potions
        gfx::Placed stone;
        stone.type = 38;
        stone.position = {kHeroTileX * 100.0f + 50.0f, kHeroTileY * 100.0f + 150.0f, 0};
        w.g.world.placed = {stone};
        w.steps(1);
        ASSERT_NE(w.g.findActor(kTaskMonster), nullptr);
        w.g.attack(kTaskMonster);
        w.steps(2);
        ASSERT_EQ(w.sent(0xD9), 1);

        w.rig.serverSends(test::c1Frame(test::Bytes().u8(0x17).u16be(kTaskHero).u8(0).u16be(kTaskMonster)));
        w.steps(1);
        const Actor* hero = w.g.heroActor();
        ASSERT_TRUE(hero->dead);
        EXPECT_EQ(w.g.mapLife.task.kind, client::kTaskNone) << "the attack ends with the hero";
        size_t before = w.frameCount();
        c.start(w);
        w.steps(40);  // 1.6 s: two strikes' time
        EXPECT_EQ(w.headsFrom(before), std::vector<int>{}) << "sent by a dead hero";
        EXPECT_EQ(w.g.mapLife.task.kind, client::kTaskNone);
        EXPECT_FALSE(w.g.heroWalking());
        EXPECT_NE(hero->state, client::kStateWalk) << "the dead hero stood up into a walk";
        EXPECT_EQ(hero->tileX, kHeroTileX);

        w.rig.serverSends(
            test::c1Frame(test::Bytes().u8(0xF3).u8(0x04).u8(kHeroTileX).u8(kHeroTileY).u8(0).u8(3).zeros(17)));
        w.steps(1);
        ASSERT_FALSE(w.g.heroActor()->dead);
        surroundings();
        w.steps(1);
        before = w.frameCount();
        c.start(w);
        w.steps(40);
        const std::vector<int> heads = w.headsFrom(before);
        EXPECT_NE(std::find(heads.begin(), heads.end(), c.head), heads.end()) << "nothing sent after the respawn";
    }
}

TEST(GameTask, AttackOutOfRangeWalksFirstThenAttacks) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 5, kHeroTileY);
    w.steps(1);
    w.g.attack(kTaskMonster);
    w.steps(1);
    EXPECT_TRUE(w.g.heroWalking());
    EXPECT_EQ(w.sent(0xD9), 0);
    w.steps(60);
    EXPECT_GE(w.sent(0xD9), 1);
    const Actor* hero = w.g.heroActor();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(rules::inRange(hero->x, hero->y, kHeroTileX + 5, kHeroTileY, 1.8f));
}

// A monster of kind 3 coming into view at a tile (the server's frame).
test::Bytes taskMonsterEntry(int32_t id, int32_t x, int32_t y) {
    return test::Bytes().u16be(0x8000u | uint32_t(id)).u16be(3).u32(0).u8(x).u8(y).u8(x).u8(y).u8(0x50).u8(0).u16(0);
}
std::vector<uint8_t> taskInViewFrame(int32_t id, int32_t x, int32_t y) {
    return test::c2Frame(test::Bytes().u8(0x13).u8(1).raw(taskMonsterEntry(id, x, y).data()));
}
std::vector<uint8_t> taskOutOfViewFrame(int32_t id) { return test::c1Frame(test::Bytes().u8(0x14).u8(1).u16be(id)); }

// The attacked monster goes; another object comes into view under its id,
// six tiles off. The newcomer is no target of the hero: the attack ends at
// once, the hero neither walks to it nor strikes it. A newcomer under a
// fresh id leaves the attack on its monster.
TEST(GameTask, AnAttackEndsWhenItsTargetsIdNamesANewcomer) {
    constexpr int32_t kOtherId = kTaskMonster + 1;
    struct Case {
        const char* name;
        bool departure;   // the server says the monster left
        bool laterBatch;  // the newcomer comes in a later batch of frames
        int32_t newcomerId;
        bool attackGoesOn;
    };
    const Case cases[] = {
        {"later batch", true, true, kTaskMonster, false},
        {"same batch", true, false, kTaskMonster, false},
        {"same batch, no departure", false, false, kTaskMonster, false},
        {"fresh id", false, false, kOtherId, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        w.rig.serverSends(taskInViewFrame(kTaskMonster, kHeroTileX + 1, kHeroTileY));
        w.steps(1);
        ASSERT_NE(w.g.findActor(kTaskMonster), nullptr);
        w.g.attack(kTaskMonster);
        w.steps(2);
        ASSERT_EQ(w.sent(0xD9), 1);

        if (c.departure) w.rig.serverSends(taskOutOfViewFrame(kTaskMonster));
        if (c.laterBatch) w.steps(1);
        w.rig.serverSends(taskInViewFrame(c.newcomerId, kHeroTileX + 6, kHeroTileY));
        const size_t before = w.frameCount();
        w.steps(40);
        const std::vector<int> heads = w.headsFrom(before);
        const auto strikes = std::count(heads.begin(), heads.end(), 0xD9);
        if (c.attackGoesOn) {
            EXPECT_EQ(w.g.mapLife.task.kind, client::kTaskAttack);
            EXPECT_GE(strikes, 1);
            continue;
        }
        EXPECT_EQ(w.g.mapLife.task.kind, client::kTaskNone);
        EXPECT_EQ(w.g.taskTarget(), nullptr);
        EXPECT_EQ(strikes, 0);
        EXPECT_FALSE(w.g.heroWalking());
        const Actor* hero = w.g.heroActor();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->tileX, kHeroTileX);
    }
}

TEST(GameTask, AnUnreachableTargetIsLoggedAndDropped) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 5, kHeroTileY);
    w.steps(1);
    w.g.canStartWalk = [] { return false; };  // the interface holds the hero
    w.g.attack(kTaskMonster);
    w.steps(1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.rig.eventCount("alvo inalcançável 50"), 1);
    w.g.walkTo(kHeroTileX + 3, kHeroTileY + 3);
    w.steps(1);
    EXPECT_EQ(w.rig.eventCount("sem caminho até 103,103"), 1);
    EXPECT_FALSE(w.g.heroWalking());
}

// A click far away: the hero stops where the walk packets said it would,
// at the path finder's longest path (14 steps), just short of it, and one
// tile past it (a second path takes the last step).
TEST(GameTask, TheHeroStopsOnTheTileItsWalkAnnounced) {
    struct Case {
        int32_t distance;
        int32_t paths;
    };
    for (const Case c : {Case{13, 1}, Case{14, 1}, Case{15, 2}}) {
        SCOPED_TRACE(c.distance);
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        const int walks = w.sent(0xD7);
        w.g.walkTo(kHeroTileX + c.distance, kHeroTileY);
        w.steps(1);
        ASSERT_TRUE(w.g.heroWalking());
        ASSERT_EQ(w.sent(0xD7), walks + 1);
        int guard = 0;
        while (w.g.heroWalking() && guard++ < 200) w.steps(1);
        EXPECT_EQ(w.sent(0xD7), walks + c.paths);
        const Actor* hero = w.g.heroActor();
        EXPECT_EQ(hero->tileX, kHeroTileX + c.distance);
        EXPECT_EQ(hero->tileY, kHeroTileY);
        EXPECT_EQ(w.g.mapLife.walkTiles.lastSentTileX, hero->tileX);
        EXPECT_EQ(w.g.mapLife.walkTiles.lastSentTileY, hero->tileY);
    }
}

TEST(GameTask, TalkingFromAfarWalksFirstAndThenLeavesTheHeroFreeToWalk) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskNpc, client::kActorNpc, 240, kHeroTileX + 6, kHeroTileY);
    w.steps(1);
    const int questLists = w.sent(0xA0);
    w.g.talk(kTaskNpc);
    w.steps(1);
    EXPECT_TRUE(w.g.heroWalking());
    EXPECT_EQ(w.sent(0x30), 0);
    int guard = 0;
    while (w.sent(0x30) == 0 && guard++ < 100) w.steps(1);
    ASSERT_EQ(w.sent(0x30), 1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.sent(0xA0), questLists + 1);  // the quest list was never received
    const Actor* hero = w.g.heroActor();
    EXPECT_LE(std::abs(hero->tileX - (kHeroTileX + 6)), 3);

    // The talk counts as twelve steps already waited: a walk goes out in
    // the next step.
    EXPECT_EQ(w.g.walk.waitSteps, 12);
    EXPECT_EQ(w.g.walk.stepsSinceWalk, 12);
    const int walks = w.sent(0xD7);
    w.g.walkTo(kHeroTileX - 5, kHeroTileY);
    w.steps(1);
    EXPECT_EQ(w.sent(0xD7), walks + 1);
}

TEST(GameTask, PlainNpcsAndTheWasherBelowLevelTenGetNoTalkRequest) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskNpc, client::kActorNpc, 214, kHeroTileX + 1, kHeroTileY);
    w.inView(kTaskNpc + 1, client::kActorNpc, 238, kHeroTileX, kHeroTileY + 1);
    w.rig.session.world.level = 5;
    w.steps(1);
    w.g.talk(kTaskNpc);
    w.steps(1);
    w.g.talk(kTaskNpc + 1);
    w.steps(1);
    EXPECT_EQ(w.sent(0x30), 0);
    // The refusal, wrapped over several chat lines.
    std::string said;
    for (auto it = w.g.chatLog.entries.rbegin(); it != w.g.chatLog.entries.rend(); ++it) said += it->text;
    EXPECT_NE(said.find("Somente personagens com"), std::string::npos) << said;
    EXPECT_NE(said.find("acima de 10 podem"), std::string::npos) << said;
}

TEST(GameTask, TalkingToASmithLetsTheShopRepairAndEndsTheRepairMode) {
    struct Case {
        int32_t type;
        bool repairs;
    };
    for (const Case c : {Case{243, true}, Case{246, true}, Case{251, true}, Case{240, false}}) {
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        w.inView(kTaskNpc, client::kActorNpc, c.type, kHeroTileX + 1, kHeroTileY);
        w.steps(1);
        w.g.worldLife.repairOffered = !c.repairs;
        w.g.worldLife.repairMode = 1;
        w.g.talk(kTaskNpc);
        w.steps(1);
        EXPECT_EQ(w.sent(0x30), 1) << c.type;
        EXPECT_EQ(w.g.worldLife.repairOffered, c.repairs) << c.type;
        EXPECT_EQ(w.g.worldLife.repairMode, 0) << c.type;
    }
}

TEST(GameTask, ASkillTaskOlderThanFifteenSecondsIsDroppedWithoutCasting) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 1, kHeroTileY);
    w.steps(1);
    // Skill 9 is an area skill: its cast goes out as one area-skill request.
    const int areaSkillsBefore = w.sent(0x1E);
    const auto skillTask = [&](double age) {
        w.g.clearTask();
        w.g.mapLife.task.kind = 5;
        w.g.mapLife.task.target = client::markActor(w.g, kTaskMonster);
        w.g.mapLife.task.skillCode = 9;
        w.g.mapLife.task.skillRange = 3;
        w.g.mapLife.task.startTime = w.g.stepClock - age;
    };
    skillTask(15.1);
    w.steps(1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.sent(0x1E), areaSkillsBefore);

    skillTask(14.0);
    w.steps(1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.sent(0x1E), areaSkillsBefore + 1);
}

// A bag of 1 x 1 items in every cell but those given.
void fillBag(WorldState& world, const std::vector<int32_t>& freeCells) {
    for (int32_t cell = 0; cell < 64; ++cell) {
        if (std::find(freeCells.begin(), freeCells.end(), cell) != freeCells.end()) continue;
        world.inventory[12 + cell] = test::makeItem(14 * 32 + 13, 0, 1);
    }
}

TEST(GameTask, AFullBagRefusesThePickUpButMoneyIsAlwaysTaken) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    WorldState& world = w.rig.session.world;
    fillBag(world, {7});  // only the top right cell is free
    test::defineClassicItem(w.g, 20, [](data::ItemDef& d) {
        d.Width = 2;
        d.Height = 1;
    });
    GroundItem wide;
    wide.id = 7;
    wide.x = kHeroTileX;
    wide.y = kHeroTileY;
    wide.item = test::makeItem(20);
    world.groundItems[7] = wide;

    w.g.pickUp(7);
    w.steps(1);
    EXPECT_EQ(w.sent(0x22), 0);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    ASSERT_FALSE(w.g.chatLog.entries.empty());
    EXPECT_EQ(w.g.chatLog.entries.front().text, "O inventário está cheio");
    ASSERT_EQ(w.g.fullBagNotes.count(7), 1u);
    EXPECT_EQ(w.g.fullBagNotes[7], w.g.stepClock);

    GroundItem zen;
    zen.id = 8;
    zen.x = kHeroTileX + 1;
    zen.y = kHeroTileY;
    zen.money = 1;
    zen.amount = 500;
    zen.item = test::makeItem(20);  // a money entry never asks for room
    world.groundItems[8] = zen;
    w.g.pickUp(8);
    w.steps(1);
    EXPECT_EQ(w.sent(0x22), 1);
    EXPECT_TRUE(w.g.worldLife.pickup.pending);
    EXPECT_EQ(w.g.worldLife.pickup.item.id, 8);
    EXPECT_EQ(w.g.statistics.pickups, 1);
}

// A pick-up waits for its answer before the next is asked for; the item
// leaving the ground (head 21) ends the wait at once, and an answer that
// never comes ends it after 5 s (125 steps from the request's, not 124)
// with a line for the player.
TEST(GameTask, APickUpsWaitEndsWhenTheItemLeavesTheGroundOrItsAnswerNeverComes) {
    const std::string timedOut = "Não foi possível adquirir. Tente novamente.";
    for (const bool itemLeaves : {false, true}) {
        SCOPED_TRACE(itemLeaves ? "the item left the ground" : "no answer");
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        WorldState& world = w.rig.session.world;
        for (const int32_t id : {7, 8}) {
            GroundItem loaf;
            loaf.id = id;
            loaf.x = kHeroTileX + id - 7;
            loaf.y = kHeroTileY;
            loaf.item = test::makeItem(20);
            world.groundItems[id] = loaf;
        }
        w.g.pickUp(7);
        w.steps(1);  // the request's step, the wait's first
        ASSERT_EQ(w.sent(0x22), 1);
        w.rig.takeSystemLog();
        if (itemLeaves) {
            w.rig.serverSends(test::c1Frame(test::Bytes().u8(0x21).u8(1).u16be(7)));
            w.steps(1);
            w.g.pickUp(8);
            w.steps(1);
            EXPECT_EQ(w.sent(0x22), 2) << "the next pick-up waits on an item that is gone";
            // The second is refused; no wait is left to run out.
            w.rig.serverSends({0xC1, 0x04, 0x22, 0xFF});
            w.steps(client::kAnswerWaitSteps);
            EXPECT_EQ(w.rig.takeSystemLog().find(timedOut), std::string::npos);
            continue;
        }
        w.steps(client::kAnswerWaitSteps - 2);
        w.g.pickUp(8);
        w.steps(1);  // the 125th: the wait ends after this step's task
        EXPECT_EQ(w.sent(0x22), 1) << "a second request while the first waits";
        EXPECT_NE(w.rig.takeSystemLog().find(timedOut), std::string::npos);
        w.g.pickUp(8);
        w.steps(1);
        EXPECT_EQ(w.sent(0x22), 2) << "the lost answer holds every later pick-up back";
    }
}

TEST(GameTask, BagRoomNeedsTheWholeRectangleInsideTheBag) {
    struct Case {
        const char* what;
        std::vector<int32_t> freeCells;
        int32_t width, height;
        bool room;
    };
    const Case cases[] = {
        {"1 x 1 in the last column", {7}, 1, 1, true},
        {"2 wide with only column 7 free", {7, 15, 23, 31, 39, 47, 55, 63}, 2, 1, false},
        {"2 wide in columns 6 and 7", {6, 7}, 2, 1, true},
        {"1 x 2 in the last row only", {63}, 1, 2, false},
        {"1 x 2 down column 0", {48, 56}, 1, 2, true},
        {"2 x 3 without a 2 x 3 hole", {0, 1, 8, 9, 17, 18}, 2, 3, false},
        {"2 x 3 hole", {0, 1, 8, 9, 16, 17}, 2, 3, true},
        {"sizes below 1 count as 1", {30}, 0, -4, true},
        {"a full bag", {}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldState world;
        fillBag(world, c.freeCells);
        EXPECT_EQ(client::bagHasRoom(world.inventory, {}, c.width, c.height), c.room);
    }

    // A 2 x 2 item at slot 12 covers cells 0, 1, 8 and 9; an item hanging
    // over the right edge marks only what lies inside.
    std::map<int32_t, Item> inventory;
    inventory[12] = test::makeItem(1);
    inventory[12 + 7] = test::makeItem(2);
    const client::ItemSizeFn sizes = [](int32_t index, int32_t& w, int32_t& h) {
        w = 2;
        h = index == 1 ? 2 : 1;
    };
    EXPECT_TRUE(client::bagHasRoom(inventory, sizes, 5, 8));  // columns 2..6
    EXPECT_FALSE(client::bagHasRoom(inventory, sizes, 6, 8));
}

TEST(GameTask, ClickChoosesTheTaskByWhatWasPicked) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.inView(kTaskMonster, client::kActorMonster, 5, kHeroTileX + 4, kHeroTileY);
    w.inView(kTaskNpc, client::kActorNpc, 240, kHeroTileX, kHeroTileY + 4);
    w.inView(kTaskNpc + 1, client::kActorPlayer, 0, kHeroTileX - 4, kHeroTileY);
    w.steps(1);
    uint32_t open = 0;
    w.g.openWindows = [&] { return open; };

    const auto pick = [](int32_t kind, int32_t id, int32_t x = 0, int32_t y = 0) {
        client::PickTarget t;
        t.kind = kind;
        t.id = id;
        t.tileX = x;
        t.tileY = y;
        return t;
    };
    w.g.click(pick(client::kPickTile, 0, 90, 91), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 1);
    EXPECT_EQ(w.g.mapLife.task.tileX, 90);
    w.g.clearTask();
    w.g.click(pick(client::kPickTile, 0, 90, 91), true, false);  // Shift keeps the hero
    EXPECT_EQ(w.g.mapLife.task.kind, 0);

    w.g.click(pick(client::kPickActor, kTaskMonster), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 2);
    ASSERT_NE(w.g.taskTarget(), nullptr);
    EXPECT_EQ(w.g.taskTarget()->id, kTaskMonster);

    w.g.click(pick(client::kPickActor, kTaskNpc), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 4);
    open = 0x40;  // a window that keeps NPCs from talking: walk there instead
    w.g.click(pick(client::kPickActor, kTaskNpc), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 1);
    EXPECT_EQ(w.g.mapLife.task.tileY, kHeroTileY + 4);

    // A peaceful player is attacked only with Ctrl.
    w.g.clearTask();
    w.g.click(pick(client::kPickActor, kTaskNpc + 1), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 1);
    w.g.click(pick(client::kPickActor, kTaskNpc + 1), false, true);
    EXPECT_EQ(w.g.mapLife.task.kind, 2);

    // A click while the gate countdown runs is ignored.
    w.g.clearTask();
    w.g.worldLife.gateState.countdown = 31;
    w.g.click(pick(client::kPickTile, 0, 90, 91), false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
}

TEST(GameTask, HeldButtonKeepsThePathToANeighbouringGoal) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.g.goTo(kHeroTileX + 8, kHeroTileY, false);
    w.steps(1);
    ASSERT_TRUE(w.g.heroWalking());
    const int walks = w.sent(0xD7);
    w.g.goTo(kHeroTileX + 9, kHeroTileY, false);  // next to the goal: no new order
    EXPECT_EQ(w.g.mapLife.task.tileX, kHeroTileX + 8);
    w.g.goTo(kHeroTileX + 8, kHeroTileY + 5, true);  // suppressed
    EXPECT_EQ(w.g.mapLife.task.tileX, kHeroTileX + 8);
    w.g.goTo(kHeroTileX + 8, kHeroTileY + 5, false);
    EXPECT_EQ(w.g.mapLife.task.tileY, kHeroTileY + 5);
    EXPECT_EQ(w.sent(0xD7), walks);
}

TEST(GameTask, UsingAnAltarFacesItAndSendsOnlyTheActionPacket) {
    TaskWorld w;
    ASSERT_TRUE(w.enter());
    w.rig.session.world.map = 3;  // the altar of map 3 is object type 38
    w.steps(1);
    ASSERT_EQ(w.g.mapNumber, 3);
    w.g.attributes.assign(client::kGridCells, 0);
    gfx::Placed altar;
    altar.type = 38;
    altar.heading = 90.0f;
    altar.position = {kHeroTileX * 100.0f + 150.0f, kHeroTileY * 100.0f + 50.0f, 0};
    w.g.world.placed = {altar};
    client::PickTarget t;
    t.kind = client::kPickObject;
    t.id = 0;
    w.g.click(t, false, false);
    EXPECT_EQ(w.g.mapLife.task.kind, 6);
    EXPECT_EQ(w.g.mapLife.task.tileX, kHeroTileX + 1);
    const size_t before = w.frameCount();
    w.steps(1);
    EXPECT_EQ(w.g.mapLife.task.kind, 0);
    EXPECT_EQ(w.g.heroActor()->facing, 90.0f);
    EXPECT_EQ(w.headsFrom(before), std::vector<int>{0x18});
    EXPECT_EQ(test::toHex(w.rig.server.last().frames().back().bytes), "C1 05 18 03 82");
    EXPECT_EQ(w.g.walk.waitSteps, 6);
}

TEST(GameTask, AnObjectFromAMapFileAtAnImpossiblePlaceGivesATileNotAFault) {
    // Positions come from the map's object file as they are: NaN or a
    // coordinate past 2^31 tiles must not reach a plain float-to-int cast.
    struct Case {
        float x, y;
        int32_t tileX, tileY;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {nan, 250.0f, 0, 2},
        {5.6e11f, -5.6e11f, 65536, -65536},
        {std::numeric_limits<float>::infinity(), 150.0f, 65536, 1},
        {-250.0f, 349.0f, -2, 3},
    };
    for (const Case& c : cases) {
        TaskWorld w;
        ASSERT_TRUE(w.enter());
        gfx::Placed object;
        object.type = 38;
        object.position = {c.x, c.y, 0};
        w.g.world.placed = {object};
        client::PickTarget t;
        t.kind = client::kPickObject;
        t.id = 0;
        w.g.click(t, false, false);
        EXPECT_EQ(w.g.mapLife.task.tileX, c.tileX) << c.x;
        EXPECT_EQ(w.g.mapLife.task.tileY, c.tileY) << c.y;
        w.steps(1);  // the task runs on without a fault
    }
}

}  // namespace
}  // namespace ovira
