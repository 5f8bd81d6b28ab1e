#include "app/target_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "app/hunt_shell.h"
#include "app/loop_state.h"
#include "config/preferences.h"
#include "config/settings.h"
#include "gfx/draw_list.h"
#include "input/hunt_decision.h"
#include "support/ui_rig.h"

namespace ovira::client {
namespace {

struct LockRig {
    test::UiRig rig;
    Settings settings;
    prefs::MemoryStore store;
    LoopState loop;
    HuntState huntState;
    HuntShell hunt{rig.game, rig.session, rig.ui, rig.font, settings, store, false, loop, huntState, false};
    TargetLock lock{rig.game, settings, store, false, hunt};

    LockRig() {
        rig.atState(ConnState::InWorld);
        rig.putHero(100, 100);
        // The camera over the hero, without blending between steps.
        test::cameraOverTile(rig.game, 100, 100);
    }

    Actor& monster(uint32_t id, int tileX, int tileY) {
        Actor& m = rig.addActor(id, kActorMonster, "m" + std::to_string(id));
        m.monsterIndex = 1;
        m.tileX = tileX;
        m.tileY = tileY;
        m.x = static_cast<float>(tileX) * 100.0f + 50.0f;
        m.y = static_cast<float>(tileY) * 100.0f + 50.0f;
        return m;
    }
};

TEST(TargetLockTest, CandidatesAreLivingMonstersNearestFirstThenByLowerId) {
    LockRig r;
    r.monster(30, 103, 100);         // 3 tiles
    r.monster(20, 99, 101);          // 1 tile
    r.monster(25, 101, 99);          // 1 tile, higher id
    r.monster(40, 107, 100);         // 7 tiles
    r.monster(50, 100, 109).dead = true;
    r.monster(60, 109, 100);         // 9 tiles: outside 8
    r.rig.addActor(70, kActorNpc, "npc").tileX = 100;
    EXPECT_EQ(targetCandidates(r.rig.game, 8), (std::vector<uint32_t>{20, 25, 30, 40}));
    EXPECT_EQ(targetCandidates(r.rig.game, 6), (std::vector<uint32_t>{20, 25, 30}));
}

// Each tap on "Alvo" moves the hunt's own target to the next monster
// within the hunt's range, nearest first, wrapping; one that left the list
// starts it again at the nearest.
TEST(TargetLockTest, CyclingMovesTheHuntsTargetAndWraps) {
    LockRig r;
    r.monster(30, 103, 100);  // 3 tiles
    r.monster(20, 99, 101);   // 1 tile
    r.monster(25, 101, 99);   // 1 tile, higher id
    for (const uint32_t want : {20u, 25u, 30u, 20u}) {
        testing::internal::CaptureStdout();
        r.lock.lockTarget(0, 0, 640, 480);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado " + std::to_string(want) + "\n");
        EXPECT_EQ(r.lock.lock.id, want);
        EXPECT_EQ(r.huntState.onMap.target, static_cast<int32_t>(want));
    }
    r.huntState.onMap.target = 99;  // gone from view
    r.lock.lockTarget(0, 0, 640, 480);
    EXPECT_EQ(r.huntState.onMap.target, 20);
}

// With the hunt on and already fighting the nearest monster, a tap moves
// the hunt to the next one, and the hunt's next decision attacks that one
// instead of going back to its own.
TEST(TargetLockTest, ARunningHuntKeepsToThePickedMonster) {
    LockRig r;
    r.monster(20, 101, 100);  // 1 tile: the hunt's choice
    r.monster(25, 103, 100);  // 3 tiles
    r.rig.session.world.life = r.rig.session.world.maxLife = 100;
    r.huntState.config.enabled = true;
    r.huntState.onMap.target = 20;
    testing::internal::CaptureStdout();
    r.lock.lockTarget(0, 0, 640, 480);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado 25\n");
    // The pick set the hero attacking 25: the hunt has nothing to add.
    EXPECT_EQ(decideHunt(r.huntState, r.hunt.buildHuntSnapshot(1000.0)).kind, HuntAction::None);
    EXPECT_EQ(r.huntState.onMap.target, 25);
    // Stopped before the blow, the hero is sent at 25 again, not back at 20.
    r.rig.game.mapLife.task.kind = 0;
    const HuntAction next = decideHunt(r.huntState, r.hunt.buildHuntSnapshot(1001.0));
    EXPECT_EQ(next.kind, HuntAction::Attack);
    EXPECT_EQ(next.id, 25);
}

TEST(TargetLockTest, LockHoldsOnlyWhileItsMonsterLivesNearby) {
    LockRig r;
    TargetLock& lock = r.lock;
    Actor& m = r.monster(20, 104, 100);
    lock.lockOn(20);
    EXPECT_EQ(lock.lockedTarget(), 20u);
    m.tileX = 109;  // 9 tiles away
    EXPECT_EQ(lock.lockedTarget(), 0u);
    EXPECT_EQ(lock.lock.id, 0u);
    m.tileX = 101;
    lock.lockOn(20);
    m.state = kStateDying;
    EXPECT_EQ(lock.lockedTarget(), 0u);
    // Locked on one map, and a monster of the next (a warp, or a return to
    // the character list or a server move, which load the map again) under
    // the same id, as near: the lock was the old monster's, and is let go.
    m.state = 0;
    lock.lockOn(20);
    ASSERT_EQ(lock.lockedTarget(), 20u);
    r.rig.game.session.world.map = 1;  // as a warp's frame leaves it
    r.rig.game.loadMap();
    r.rig.putHero(100, 100);
    r.monster(20, 101, 100);
    EXPECT_EQ(lock.lockedTarget(), 0u);
    EXPECT_EQ(lock.lock.id, 0u);
}

// The server gives a monster's id to the next object that comes into view,
// in a later batch of frames or in the one the monster left in. The game
// then holds another actor under the id, of the entry that brought it (the
// sync takes each new entry's generation): a lock on the first is no lock
// on the second, however near and alive it stands.
TEST(TargetLockTest, ALockIsNoneOnceItsIdNamesAnotherObject) {
    LockRig r;
    TargetLock& lock = r.lock;
    r.monster(20, 102, 100).viewGeneration = 4;
    lock.lockOn(20);
    ASSERT_EQ(lock.lockedTarget(), 20u);
    r.rig.game.actors.erase(20);
    r.monster(20, 101, 100).viewGeneration = 5;
    EXPECT_EQ(lock.lockedTarget(), 0u);
    EXPECT_EQ(lock.lock.id, 0u);
    // Locked again, the newcomer is the lock.
    lock.lockOn(20);
    EXPECT_EQ(lock.lockedTarget(), 20u);
    // An id nobody has locks nothing.
    lock.lockOn(33);
    EXPECT_EQ(lock.lock.id, 0u);
}

TEST(TargetLockTest, CurrentTargetFallsBackToTheNearestUnlessOnlyTheChosenOneCounts) {
    LockRig r;
    TargetLock& lock = r.lock;
    int monsterMode = 0;
    lock.followMonsterMode(monsterMode);
    r.monster(40, 107, 100);  // 7 tiles: past the hunt's range of 6, inside 8
    r.monster(60, 109, 100);  // 9 tiles: past 8
    EXPECT_EQ(lock.currentTarget(), 40u);
    monsterMode = kOnlyChosenTarget;
    EXPECT_EQ(lock.currentTarget(), 0u);
    // The cycling pick keeps to the hunt's range: 6 tiles, then 7.
    testing::internal::CaptureStdout();
    lock.lockTarget(0, 0, 640, 480);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(lock.lock.id, 0u);
    r.huntState.config.alcance = 7;
    testing::internal::CaptureStdout();
    lock.lockTarget(0, 0, 640, 480);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado 40\n");
    lock.lockOn(0);
    r.huntState.config.alcance = 6;
    r.monster(20, 102, 100);
    testing::internal::CaptureStdout();
    lock.lockTarget(0, 0, 640, 480);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado 20\n");
    EXPECT_EQ(lock.lock.id, 20u);
    EXPECT_EQ(lock.currentTarget(), 20u);
}

TEST(TargetLockTest, AStickFlickLocksTheMonsterThatWay) {
    LockRig r;
    TargetLock& lock = r.lock;
    const Actor& east = r.monster(20, 103, 100);
    const Actor& south = r.monster(21, 100, 103);
    float hx = 0, hy = 0, ex = 0, ey = 0, sx = 0, sy = 0;
    ASSERT_TRUE(r.rig.game.toScreen(r.rig.game.heroActor()->position(), 640, 480, hx, hy));
    ASSERT_TRUE(r.rig.game.toScreen(east.position(), 640, 480, ex, ey));
    ASSERT_TRUE(r.rig.game.toScreen(south.position(), 640, 480, sx, sy));
    for (const auto& [dx, dy, id] : {std::tuple{sx - hx, sy - hy, 21u}, std::tuple{ex - hx, ey - hy, 20u}}) {
        testing::internal::CaptureStdout();
        lock.lockTarget(dx, dy, 640, 480);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado " + std::to_string(id) + "\n");
        EXPECT_EQ(lock.lock.id, id);
    }
}

// A dying monster nearer in the flick's way is passed over for the living
// one behind it: the lock keeps no dying body.
TEST(TargetLockTest, AStickFlickPassesOverADyingMonster) {
    LockRig r;
    Actor& dying = r.monster(20, 102, 100);
    const Actor& living = r.monster(21, 104, 100);
    dying.state = kStateDying;
    float hx = 0, hy = 0, lx = 0, ly = 0;
    ASSERT_TRUE(r.rig.game.toScreen(r.rig.game.heroActor()->position(), 640, 480, hx, hy));
    ASSERT_TRUE(r.rig.game.toScreen(living.position(), 640, 480, lx, ly));
    // The flick's direction, of unit length as the stick gives it.
    const float length = std::hypot(lx - hx, ly - hy);
    ASSERT_GT(length, 1.0f);
    testing::internal::CaptureStdout();
    r.lock.lockTarget((lx - hx) / length, (ly - hy) / length, 640, 480);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado 21\n");
    EXPECT_EQ(r.lock.lockedTarget(), 21u);
}

TEST(TargetLockTest, GroundNamesFlipAndAreSavedOnlyWhenPersisting) {
    for (const bool persist : {false, true}) {
        LockRig r;
        TargetLock lock(r.rig.game, r.settings, r.store, persist, r.hunt);
        testing::internal::CaptureStdout();
        lock.toggleGroundNames();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "nomes: ligados\n");
        EXPECT_TRUE(r.rig.game.groundNameLabels);
        EXPECT_EQ(r.settings.get("ToqueNomesChao"), 1);
        EXPECT_EQ(r.store.getInt("ToqueNomesChao").has_value(), persist);
        testing::internal::CaptureStdout();
        lock.toggleGroundNames();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "nomes: desligados\n");
    }
}

TEST(TargetLockTest, MarkerOnlyInTheWorldWithItsSettingAndAVisibleTarget) {
    LockRig r;
    TargetLock& lock = r.lock;
    r.monster(20, 101, 100);
    lock.lockOn(20);
    gfx::DrawList list;
    lock.drawTargetMarker(list, 480, 0.0, 640, false);
    EXPECT_EQ(list.quads().size(), 0u);
    lock.drawTargetMarker(list, 480, 0.0, 640, true);
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0].colour, 0xFFFFFFFFu);
    // Size: 5.5% of the screen height.
    EXPECT_NEAR(list.quads()[0].x1 - list.quads()[0].x0, 480 * 0.055f, 0.01f);
    list.clear();
    ASSERT_TRUE(r.settings.set("ToqueMarcaAlvo", 0));
    lock.drawTargetMarker(list, 480, 0.0, 640, true);
    EXPECT_EQ(list.quads().size(), 0u);
}

// On high ground the marker keeps its place over the name bubble: the
// bubble's height already counts the ground under the actor, so a monster
// standing 300 units up has its marker where a point 20 over its bubble
// projects, not 300 higher.
TEST(TargetLockTest, MarkerStandsOverTheBubbleOnHighGround) {
    for (const float ground : {0.0f, 300.0f}) {
        SCOPED_TRACE(ground);
        LockRig r;
        Actor& monster = r.monster(20, 101, 100);
        monster.z = ground;
        r.lock.lockOn(20);
        gfx::DrawList list;
        r.lock.drawTargetMarker(list, 480, 0.0, 640, true);
        ASSERT_EQ(list.quads().size(), 1u);
        const float headRoom = r.rig.game.bubbleHeight(monster) - ground;
        float x = 0, y = 0;
        ASSERT_TRUE(r.rig.game.toScreen(gfx::V3{monster.x, monster.y, ground + headRoom + 20.0f}, 640, 480, x, y));
        const float size = 480 * 0.055f;
        EXPECT_NEAR(list.quads()[0].x0, x - size / 2, 0.01f);
        EXPECT_NEAR(list.quads()[0].y0, y - size, 0.01f);
    }
}

}  // namespace
}  // namespace ovira::client
