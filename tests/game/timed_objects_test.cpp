// The timed object event of the event maps: one kind of placed object taken
// away when the countdown ends, with the passage it stood in opened.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/timed_object_rules.h"
#include "gfx/scene/scene_frame.h"
#include "support/game_rig.h"
#include "support/world_writer.h"

namespace ovira {
namespace {

using rules::TimedObjectEvent;

TimedObjectEvent eventOn(int32_t map, int32_t type, int32_t countdown) {
    TimedObjectEvent e;
    e.map = map;
    e.objectType = type;
    e.countdown = countdown;
    e.value = 2.5f;
    return e;
}

TEST(TimedObjects, BlockKeysCountSixteenBlocksOfSixteenHundredUnits) {
    EXPECT_EQ(rules::placedBlockKey(0.0f, 0.0f), 0);
    EXPECT_EQ(rules::placedBlockKey(1599.0f, 1599.0f), 0);
    EXPECT_EQ(rules::placedBlockKey(1600.0f, 0.0f), 16);
    EXPECT_EQ(rules::placedBlockKey(4900.0f, 3300.0f), 3 * 16 + 2);
    EXPECT_EQ(rules::placedBlockKey(-100.0f, 0.0f), 0);  // truncation, not floor
    EXPECT_EQ(rules::placedBlockKey(25600.0f, 0.0f), 256);
}

TEST(TimedObjects, BeforeTheLastStepOnlyTheCountdownMovesAndAStaleListIsRefilled) {
    TimedObjectEvent e = eventOn(12, 7, 3);
    std::vector<uint8_t> flags{0, 1};  // left from another map
    rules::timedObjectRemoval(e, 12, {9, 7, 10}, {1, 2, 3}, flags, nullptr);
    EXPECT_EQ(flags, (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(e.countdown, 2);
    EXPECT_EQ(e.objectType, 7);

    // A list of the right length keeps its bytes.
    flags = {4, 5, 6};
    rules::timedObjectRemoval(e, 12, {9, 7, 10}, {1, 2, 3}, flags, nullptr);
    EXPECT_EQ(flags, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(e.countdown, 1);

    // The shorter of the two lists sets the length.
    rules::timedObjectRemoval(e, 12, {9, 7, 10}, {1, 2}, flags, nullptr);
    EXPECT_EQ(flags.size(), 2u);
}

TEST(TimedObjects, AtZeroTheWalkInBlockOrderShowsTheGatesAndRemovesTheEventsObject) {
    // Block order: index 3 (key 1), 1 (key 2), 4 (key 2), 0 (key 5), 2 (key 8).
    const std::vector<int32_t> types{9, 7, 10, 10, 9};
    const std::vector<int32_t> keys{5, 2, 8, 1, 2};
    std::vector<uint16_t> grid(256 * 256, 0x000C);
    TimedObjectEvent e = eventOn(12, 7, 0);
    std::vector<uint8_t> flags;
    rules::timedObjectRemoval(e, 12, types, keys, flags, &grid);
    // Index 3 came before the event's object; the walk ended there.
    EXPECT_EQ(flags, (std::vector<uint8_t>{255, 0, 255, 1, 255}));
    EXPECT_EQ(e.map, -1);
    EXPECT_EQ(e.objectType, -1);
    EXPECT_FLOAT_EQ(e.value, -1.0f);
    EXPECT_EQ(e.countdown, -2);  // reset to -1, then the step's own count
    // Only the passage's cells lose the no-walk bit; their other bits stay.
    struct Cell {
        int row, column;
        uint16_t value;
    };
    for (const Cell& c : {Cell{70, 13, 0x0004}, Cell{75, 15, 0x0004}, Cell{72, 14, 0x0004}, Cell{69, 13, 0x000C},
                          Cell{76, 14, 0x000C}, Cell{70, 12, 0x000C}, Cell{75, 16, 0x000C}, Cell{13, 70, 0x000C}}) {
        EXPECT_EQ(grid[size_t(c.row) * 256 + size_t(c.column)], c.value) << c.row << "," << c.column;
    }
}

TEST(TimedObjects, ObjectsOutsideTheBlocksAndEventsOfOtherMapsAreLeftAlone) {
    // The event's object lies outside the 256 blocks: skipped, the event stays.
    TimedObjectEvent e = eventOn(12, 7, 0);
    std::vector<uint8_t> flags;
    rules::timedObjectRemoval(e, 12, {7, 7, 9}, {-1, 256, 3}, flags, nullptr);
    EXPECT_EQ(flags, (std::vector<uint8_t>{255, 255, 1}));
    EXPECT_EQ(e.objectType, 7);
    EXPECT_EQ(e.countdown, -1);

    // An event of another map changes no byte; its count still runs.
    e = eventOn(14, 7, 0);
    flags.clear();
    rules::timedObjectRemoval(e, 12, {7, 9}, {1, 2}, flags, nullptr);
    EXPECT_EQ(flags, (std::vector<uint8_t>{255, 255}));
    EXPECT_EQ(e.map, 14);
    EXPECT_EQ(e.countdown, -1);

    // The smallest count is not lowered past itself.
    e = eventOn(12, 7, INT_MIN);
    rules::timedObjectRemoval(e, 12, {7}, {1}, flags, nullptr);
    EXPECT_EQ(e.countdown, INT_MIN);
}

TEST(TimedObjects, TheMapEffectsStepRunsTheEventAndTheSceneHidesTheObject) {
    test::GameRig rig;
    client::Game& g = rig.game;
    g.mapNumber = 12;
    g.loadedMap.objectFxMap = 12;
    g.session.world.heroId = 7;
    g.actors[7] = test::actorOnTile(7, client::kActorPlayer, 40, 50);
    gfx::Placed gate, wall;
    gate.type = 7;
    gate.position = {2000.0f, 2000.0f, 0.0f};
    wall.type = 9;
    wall.position = {100.0f, 100.0f, 0.0f};
    g.world.placed = {gate, wall};
    g.loadedMap.objectFx.assign(2, {});
    g.attributes.assign(256 * 256, 0x0008);

    // A new map's bytes start unset.
    g.loadedMap.objectBytes = {0};
    g.loadedMap.objectBytesMap = 3;
    g.mapFxTick();
    EXPECT_EQ(g.loadedMap.objectBytesMap, 12);
    EXPECT_EQ(g.loadedMap.objectBytes, (std::vector<uint8_t>{255, 255}));

    // On another map the count runs down without touching this one.
    g.worldLife.timedObjects = eventOn(14, 7, 5);
    g.mapFxTick();
    EXPECT_EQ(g.worldLife.timedObjects.countdown, 4);
    EXPECT_EQ(g.loadedMap.objectBytes, (std::vector<uint8_t>{255, 255}));

    g.worldLife.timedObjects = eventOn(12, 7, 1);
    g.mapFxTick();
    EXPECT_EQ(g.loadedMap.objectBytes, (std::vector<uint8_t>{255, 255}));
    g.mapFxTick();
    EXPECT_EQ(g.loadedMap.objectBytes, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(g.worldLife.timedObjects.objectType, -1);
    EXPECT_EQ(g.attributes[72 * 256 + 14], 0);
    EXPECT_EQ(g.attributes[72 * 256 + 16], 0x0008);

    gfx::SceneFrame frame;
    g.fillScene(frame);
    EXPECT_EQ(frame.objectVisibility, (std::vector<uint8_t>{0, 1}));
}

// The event took an object away on map 12; the player returns to the
// character list and enters map 12 again: the new world's grid is whole
// again, and so are its objects, which the scene shows.
TEST(TimedObjects, TheSameMapEnteredInANewWorldShowsEveryObjectAgain) {
    test::GameRig rig;
    client::Game& g = rig.game;
    test::WorldFolder folder;
    folder.map = 12;
    folder.dir = test::testWorldDir(12);
    folder.scrambled = false;
    folder.layers = test::fullLayers(0);
    folder.objects.mapNumber = 12;
    data::TerrainObject gate, wall;
    gate.type = 7;
    gate.position = {2000.0f, 2000.0f, 0.0f};
    wall.type = 9;
    wall.position = {100.0f, 100.0f, 0.0f};
    folder.objects.objects = {gate, wall};
    test::writeWorldFolder(rig.root.path(), folder);
    const auto enter = [&] {
        rig.serverSends(test::joinedFrame(12, 40, 50));
        rig.steps(2);
    };
    const auto shown = [&] {
        gfx::SceneFrame frame;
        g.fillScene(frame);
        return frame.objectVisibility;
    };
    ASSERT_TRUE(rig.enterWorld());
    enter();
    ASSERT_EQ(g.world.placed.size(), 2u);
    g.worldLife.timedObjects = eventOn(12, 7, 1);
    rig.steps(3);
    ASSERT_EQ(shown(), (std::vector<uint8_t>{0, 1}));

    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(3);
    ASSERT_TRUE(rig.session.selectCharacter("Arqueira"));
    rig.steps(2);
    enter();
    ASSERT_EQ(g.mapNumber, 12);
    EXPECT_EQ(shown(), (std::vector<uint8_t>{255, 255}));
}

}  // namespace
}  // namespace ovira
