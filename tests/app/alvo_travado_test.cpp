/*
 * Checks how a monster is chosen, locked and marked as the target, and how ground names are
 * toggled. LockRig puts the hero on tile 100,100 with the camera over it, so a monster's tile
 * gives its distance directly. Candidates come sorted from the game, a pick stores one id in the
 * lock, and later queries check that id again before using it. Id 0 stands for no target
 * throughout.
 */
#include "app/alvo_travado.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config/configuracoes.h"
#include "config/preferencias.h"
#include "gfx/draw_list.h"
#include "support/interface_teste.h"

namespace ovira::client {
namespace {

struct LockRig {
    test::UiRig rig;
    Settings settings;
    prefs::MemoryStore store;

    LockRig() {
        rig.putHero(100, 100);
        // The camera over the hero, without blending between steps.
        test::cameraOverTile(rig.game, 100, 100);
    }

    // Sets the tile and the matching world position together, since range goes by tile while
    // screen directions come from the position. A tile is 100 units wide and the 50 centres the
    // actor, so tile 103 gives 10350.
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
    // Monster 30 was added first but comes third, so distance decides the order and not insertion.
    EXPECT_EQ(targetCandidates(r.rig.game, 8), (std::vector<uint32_t>{20, 25, 30, 40}));
    EXPECT_EQ(targetCandidates(r.rig.game, 6), (std::vector<uint32_t>{20, 25, 30}));
}

TEST(TargetLockTest, CyclingWrapsAndStartsAtTheNearest) {
    const std::vector<uint32_t> ids{20, 25, 30};
    // A current id of 0 means nothing is chosen yet, so the nearest is taken.
    EXPECT_EQ(cycleTarget(ids, 0), 20u);
    EXPECT_EQ(cycleTarget(ids, 20), 25u);
    EXPECT_EQ(cycleTarget(ids, 30), 20u);
    // An id that has left the list, such as 99, starts again at the nearest instead of failing.
    EXPECT_EQ(cycleTarget(ids, 99), 20u);
    EXPECT_EQ(cycleTarget({}, 20), 0u);
}

TEST(TargetLockTest, LockHoldsOnlyWhileItsMonsterLivesNearby) {
    LockRig r;
    TargetLock lock(r.rig.game, r.settings, r.store, false);
    Actor& m = r.monster(20, 104, 100);
    lock.lock = 20;
    EXPECT_EQ(lock.lockedTarget(), 20u);
    m.tileX = 109;  // 9 tiles away
    EXPECT_EQ(lock.lockedTarget(), 0u);
    // Asking for the target also clears a lock that no longer holds, so a monster that walks back
    // into range is not locked again by itself; the test has to set the lock anew.
    EXPECT_EQ(lock.lock, 0u);
    m.tileX = 101;
    lock.lock = 20;
    // The dying state alone ends the lock; the dead flag is not set here.
    m.state = kStateDying;
    EXPECT_EQ(lock.lockedTarget(), 0u);
}

TEST(TargetLockTest, CurrentTargetFallsBackToTheNearestUnlessOnlyTheChosenOneCounts) {
    LockRig r;
    TargetLock lock(r.rig.game, r.settings, r.store, false);
    r.monster(40, 107, 100);  // 7 tiles: past the cycling range, inside 8
    // With 0 the nearest monster within 8 tiles stands in for a missing lock; with 1 only the
    // locked one counts, so the answer is 0.
    EXPECT_EQ(lock.currentTarget(0), 40u);
    EXPECT_EQ(lock.currentTarget(1), 0u);
    // The cycling pick keeps to its own range of 6 tiles.
    testing::internal::CaptureStdout();
    // A zero direction asks for the cycling pick. With the one monster 7 tiles away and a range of
    // 6, nothing is locked or printed.
    lock.lockTarget(0, 0, 640, 480, 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(lock.lock, 0u);
    r.monster(20, 102, 100);
    testing::internal::CaptureStdout();
    lock.lockTarget(0, 0, 640, 480, 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado 20\n");
    EXPECT_EQ(lock.lock, 20u);
    EXPECT_EQ(lock.currentTarget(1), 20u);
}

TEST(TargetLockTest, AStickFlickLocksTheMonsterThatWay) {
    LockRig r;
    TargetLock lock(r.rig.game, r.settings, r.store, false);
    const Actor& east = r.monster(20, 103, 100);
    const Actor& south = r.monster(21, 100, 103);
    float hx = 0, hy = 0, ex = 0, ey = 0, sx = 0, sy = 0;
    // Directions are taken from projected positions, so the test does not depend on how the camera
    // turns tile axes into screen axes.
    ASSERT_TRUE(r.rig.game.toScreen(r.rig.game.heroActor()->position(), 640, 480, hx, hy));
    ASSERT_TRUE(r.rig.game.toScreen(east.position(), 640, 480, ex, ey));
    ASSERT_TRUE(r.rig.game.toScreen(south.position(), 640, 480, sx, sy));
    // Both monsters are 3 tiles away, so distance cannot decide. South goes first because a
    // nearest-first pick would give 20, the lower id; the second flick must then move an existing
    // lock from 21 to 20.
    for (const auto& [dx, dy, id] : {std::tuple{sx - hx, sy - hy, 21u}, std::tuple{ex - hx, ey - hy, 20u}}) {
        testing::internal::CaptureStdout();
        lock.lockTarget(dx, dy, 640, 480, 6);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "alvo: travado " + std::to_string(id) + "\n");
        EXPECT_EQ(lock.lock, id);
    }
}

TEST(TargetLockTest, GroundNamesFlipAndAreSavedOnlyWhenPersisting) {
    for (const bool persist : {false, true}) {
        LockRig r;
        TargetLock lock(r.rig.game, r.settings, r.store, persist);
        testing::internal::CaptureStdout();
        lock.toggleGroundNames();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "nomes: ligados\n");
        EXPECT_TRUE(r.rig.game.groundNameLabels);
        EXPECT_EQ(r.settings.get("ToqueNomesChao"), 1);
        // The setting in memory changes in both passes; only the store depends on persist.
        EXPECT_EQ(r.store.getInt("ToqueNomesChao").has_value(), persist);
        testing::internal::CaptureStdout();
        lock.toggleGroundNames();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "nomes: desligados\n");
    }
}

TEST(TargetLockTest, MarkerOnlyInTheWorldWithItsSettingAndAVisibleTarget) {
    LockRig r;
    TargetLock lock(r.rig.game, r.settings, r.store, false);
    r.monster(20, 101, 100);
    lock.lock = 20;
    gfx::DrawList list;
    // Height comes before width here, the reverse of lockTarget. The lock is valid, so only the
    // final false, not in the world, keeps the marker away.
    lock.drawTargetMarker(list, 480, 0.0, 640, false);
    EXPECT_EQ(list.quads().size(), 0u);
    lock.drawTargetMarker(list, 480, 0.0, 640, true);
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0].colour, 0xFFFFFFFFu);
    // Size: 5.5% of the screen height.
    EXPECT_NEAR(list.quads()[0].x1 - list.quads()[0].x0, 480 * 0.055f, 0.01f);
    // Quads pile up in the list, so without this the count below would still include the earlier
    // marker.
    list.clear();
    ASSERT_TRUE(r.settings.set("ToqueMarcaAlvo", 0));
    lock.drawTargetMarker(list, 480, 0.0, 640, true);
    EXPECT_EQ(list.quads().size(), 0u);
}

}  // namespace
}  // namespace ovira::client
