// The tile path search on synthetic grids (its tie-breaking, settling and
// fallback decide the walk packets), the direction and angle geometry, and
// the smooth following of a path.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "game/path_finder.h"

namespace ovira {
namespace {

using client::ActorPath;
using client::PathResult;
using client::TileGrid;
using client::TilePoint;

using Points = std::vector<TilePoint>;

constexpr size_t kCells = 256 * 256;

struct GridFixture {
    std::vector<uint16_t> cells = std::vector<uint16_t>(kCells, 0);

    TileGrid view() const { return {256, 256, &cells}; }
    void set(int x, int y, uint16_t value) { cells[size_t(y) * 256 + size_t(x)] = value; }
};

Points straightLine(int fromX, int toX, int y) {
    Points p;
    for (int x = fromX; x <= toX; ++x) p.emplace_back(x, y);
    return p;
}

bool unitSteps(const Points& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        const int dx = points[i].first - points[i - 1].first, dy = points[i].second - points[i - 1].second;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) return false;
    }
    return true;
}

TEST(PathFinder, HeuristicAndDirectionTables) {
    struct Estimate {
        int dx, dy, value;
    };
    for (const Estimate& e : {Estimate{1, 1, 4}, Estimate{2, 2, 11}, Estimate{3, 0, 12}, Estimate{0, 0, 0},
                              Estimate{-1, 0, 4}, Estimate{-3, -1, 13}, Estimate{1, -2, 9}}) {
        EXPECT_EQ(client::pathHeuristic(e.dx, e.dy), e.value) << e.dx << "," << e.dy;
    }
    const int steps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(client::directionIndex(steps[i][0], steps[i][1]), i);
    EXPECT_EQ(client::directionIndex(0, 0), -1);
    EXPECT_EQ(client::directionIndex(2, 0), -1);

    const PathResult jump = client::pathDirections({{5, 5}, {6, 5}, {8, 5}});
    EXPECT_TRUE(jump.found);
    EXPECT_EQ(jump.directions, (std::vector<uint8_t>{3, client::kNoDirection}));
    EXPECT_EQ(jump.endX, 8);
    EXPECT_FALSE(client::pathDirections({}).found);
}

TEST(PathFinder, FacingAngleAndMoveAlong) {
    struct Case {
        float bx, by, angle;
    };
    for (const Case& c : {Case{0, -5, 0}, Case{5, 0, 90}, Case{0, 5, 180}, Case{-5, 0, 270}, Case{5, -5, 45},
                          Case{-5, 5, 225}}) {
        EXPECT_NEAR(client::facingAngle(0, 0, c.bx, c.by), c.angle, 1e-3) << c.bx << "," << c.by;
    }
    float x = 100, y = 100;
    client::moveAlong(90, 10, x, y);
    EXPECT_NEAR(x, 110, 1e-4);
    EXPECT_NEAR(y, 100, 1e-4);
    client::moveAlong(0, 10, x, y);
    EXPECT_NEAR(y, 90, 1e-4);
}

// Hand-followed search: (13, 10) is first pushed from (12, 9), but when it
// leaves the open list its cost is settled through (12, 10), the cheaper
// closed neighbour, which becomes its parent.
TEST(PathFinder, CostIsSettledWhenATileLeavesTheOpenList) {
    GridFixture grid;
    const PathResult r = client::findPath(grid.view(), 10, 10, 13, 10, 0, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, (Points{{10, 10}, {11, 10}, {12, 10}, {13, 10}}));
    EXPECT_EQ(r.directions, (std::vector<uint8_t>{3, 3, 3}));
    EXPECT_EQ(r.endX, 13);
    EXPECT_EQ(r.endY, 10);
}

TEST(PathFinder, DetoursAroundAWall) {
    GridFixture grid;
    for (int y = 17; y <= 23; ++y) grid.set(20, y, 0x04);
    const PathResult r = client::findPath(grid.view(), 17, 20, 23, 20, 0, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points.front(), (TilePoint{17, 20}));
    EXPECT_EQ(r.points.back(), (TilePoint{23, 20}));
    EXPECT_TRUE(unitSteps(r.points));
    for (const TilePoint& p : r.points) EXPECT_FALSE(p.first == 20 && p.second >= 17 && p.second <= 23);
    // Round the end of the wall, four rows away: nine points at the least.
    EXPECT_GE(r.points.size(), 9u);
    EXPECT_LE(r.points.size(), 15u);
}

TEST(PathFinder, OccupiedTargetFailsTheStrictSearchAndFallsBackToItsNeighbour) {
    GridFixture grid;
    auto occupied = [](int32_t x, int32_t y) { return x == 13 && y == 10; };
    EXPECT_FALSE(client::searchPath(grid.view(), 10, 10, 13, 10, true, 2, 0, occupied).found);

    // The fallback may not enter the occupied tile and ends on the first
    // tile it closed with the best estimate, (12, 9), reached from (11, 10).
    const PathResult r = client::findPath(grid.view(), 10, 10, 13, 10, 0, occupied);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, (Points{{10, 10}, {11, 10}, {12, 9}}));

    // A targetable tile is a goal of the strict search even while occupied,
    // but a goal counts only once entered: the search still fails.
    grid.set(13, 10, client::kTileTargetable);
    EXPECT_FALSE(client::searchPath(grid.view(), 10, 10, 13, 10, true, 2, 0, occupied).found);
}

TEST(PathFinder, FallbackMayCrossBlockedTilesNearASafeZone) {
    GridFixture grid;
    for (int y = 0; y < 256; ++y) grid.set(12, y, client::kTileOccupied);  // a wall across the map

    // From open ground the fallback keeps the strict mask and stops short.
    PathResult r = client::findPath(grid.view(), 10, 10, 14, 10, 0, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, (Points{{10, 10}, {11, 10}}));

    // From a safe zone it may walk over bit-1 tiles.
    grid.set(10, 10, client::kTileSafeZone);
    r = client::findPath(grid.view(), 10, 10, 14, 10, 0, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, straightLine(10, 14, 10));

    // Unless the target itself is occupied by someone.
    r = client::findPath(grid.view(), 10, 10, 14, 10, 0, [](int32_t x, int32_t y) { return x == 14 && y == 10; });
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points.back(), (TilePoint{11, 10}));
}

TEST(PathFinder, RangeGoals) {
    GridFixture grid;
    // Coming diagonally: range 1.5 takes the corner tile, range 1 does not.
    PathResult r = client::findPath(grid.view(), 96, 96, 100, 100, 1.5f, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points.back(), (TilePoint{99, 99}));
    EXPECT_EQ(r.points.size(), 4u);

    // Range 1 leaves the corner out; from it the target itself is the
    // nearest goal.
    r = client::findPath(grid.view(), 96, 96, 100, 100, 1.0f, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points.back(), (TilePoint{100, 100}));
    EXPECT_EQ(r.points.size(), 5u);

    // Straight on from the north: of the three tiles (100, 98) pushes at the
    // same priority, the diagonal (101, 99) comes first, and it is a goal of
    // range 1.5 only.
    r = client::findPath(grid.view(), 100, 96, 100, 100, 1.0f, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, (Points{{100, 96}, {100, 97}, {100, 98}, {100, 99}}));
    r = client::findPath(grid.view(), 100, 96, 100, 100, 1.5f, {});
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.points, (Points{{100, 96}, {100, 97}, {100, 98}, {101, 99}}));

    // A goal tile that may not be entered is no goal of a strict search.
    grid.set(100, 99, 0x04);
    r = client::searchPath(grid.view(), 100, 96, 100, 100, true, 2, 1.0f, {});
    ASSERT_TRUE(r.found);
    EXPECT_NE(r.points.back(), (TilePoint{100, 99}));
}

TEST(PathFinder, LongPathsAreCutToFifteenPoints) {
    GridFixture grid;
    const PathResult r = client::findPath(grid.view(), 10, 10, 40, 10, 0, {});
    ASSERT_TRUE(r.found);
    ASSERT_EQ(r.points.size(), 15u);
    EXPECT_EQ(r.directions.size(), 14u);
    EXPECT_EQ(r.points.front(), (TilePoint{10, 10}));
    EXPECT_TRUE(unitSteps(r.points));
    EXPECT_EQ(r.endX, r.points.back().first);
    EXPECT_EQ(r.endY, r.points.back().second);
}

TEST(PathFinder, ReconstructionPastFiveHundredPointsIsNotFound) {
    // A parent chain along rows 0 and 1 of a 256-wide grid.
    auto chain = [](int32_t length) {
        std::vector<int32_t> parents(kCells, -1);
        for (int32_t i = 1; i < length; ++i) parents[size_t(i)] = i - 1;
        return parents;
    };
    const PathResult five = client::tracePath(chain(500), 256, 0, 499);
    ASSERT_TRUE(five.found);
    EXPECT_EQ(five.points.size(), 500u);
    EXPECT_EQ(five.points[256], (TilePoint{0, 1}));
    EXPECT_FALSE(client::tracePath(chain(501), 256, 0, 500).found);
    // A broken chain is no path either.
    std::vector<int32_t> broken = chain(10);
    broken[5] = -1;
    EXPECT_FALSE(client::tracePath(broken, 256, 0, 9).found);
}

TEST(PathFinder, StartOnTheMapEdgeOrOutsideGivesNoPath) {
    GridFixture grid;
    EXPECT_FALSE(client::findPath(grid.view(), 0, 10, 5, 10, 0, {}).found);
    EXPECT_FALSE(client::findPath(grid.view(), 10, 0, 10, 5, 0, {}).found);
    EXPECT_FALSE(client::findPath(grid.view(), 300, 10, 250, 10, 0, {}).found);
    EXPECT_FALSE(client::findPath(grid.view(), 10, 10, 10, 10, 0, {}).found);  // one point is no path
    EXPECT_FALSE(client::findPath(grid.view(), 10, 10, 300, 10, 0, {}).found);  // target off the grid
}

TEST(PathFinder, MissingOrShortGridIsOpenGround) {
    GridFixture blocked;
    for (int y = 5; y <= 15; ++y) blocked.set(12, y, 0x04);
    std::vector<uint16_t> shortGrid(blocked.cells.begin(), blocked.cells.end() - 1);
    for (const TileGrid& grid : {TileGrid{256, 256, nullptr}, TileGrid{256, 256, &shortGrid}}) {
        const PathResult r = client::findPath(grid, 10, 10, 13, 10, 0, {});
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.points, straightLine(10, 13, 10));
    }
}

TEST(ActorPath, SplineWeightsBetweenTileCentres) {
    ActorPath path;
    path.points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    path.index = 0;
    path.sub = 1;
    // -0.0625 x 50 + 0.5625 x 50 + 0.5625 x 150 - 0.0625 x 250
    EXPECT_FLOAT_EQ(path.splinePoint().x, 93.75f);
    EXPECT_FLOAT_EQ(path.splinePoint().y, 50.0f);
    path.index = 1;
    path.sub = 3;  // the end of a segment is the next centre
    EXPECT_FLOAT_EQ(path.splinePoint().x, 250.0f);
    path.sub = 0;  // -0.0703125 x 50 + 0.8671875 x 150 + 0.2265625 x 250 - 0.0234375 x 350
    EXPECT_FLOAT_EQ(path.splinePoint().x, 175.0f);
    path.points = {{0, 0}, {1, 0}, {2, 1}, {3, 3}};  // bent: the weights show
    // -0.0703125 x 50 + 0.8671875 x 50 + 0.2265625 x 150 - 0.0234375 x 350
    EXPECT_FLOAT_EQ(path.splinePoint().y, 65.625f);
}

TEST(ActorPath, FollowerTurnsWalksAndSnapsOntoTheLastTile) {
    ActorPath path;
    path.points = {{10, 10}, {11, 10}, {12, 11}};
    float x = 1050, y = 1050, facing = 0;
    int32_t tileX = 10, tileY = 10;
    bool arrived = false;
    int steps = 0;
    for (; steps < 100 && !arrived; ++steps) {
        arrived = path.advance(x, y, facing, tileX, tileY, true);
        if (steps == 0) {
            EXPECT_EQ(tileX, 11);  // the tile ahead is taken at once
            // The first aim, (1067.97, 1047.66), is within 20 units: the
            // follower moves on to the next quarter and jumps to face it,
            // more than 45 degrees off north.
            EXPECT_EQ(path.sub, 1);
            EXPECT_NEAR(facing, 82.57f, 0.01f);
        }
        if (!arrived) client::moveAlong(facing, 10, x, y);
    }
    ASSERT_TRUE(arrived);
    EXPECT_FLOAT_EQ(x, 1250.0f);
    EXPECT_FLOAT_EQ(y, 1150.0f);
    EXPECT_EQ(tileX, 12);
    EXPECT_EQ(tileY, 11);
    EXPECT_LT(steps, 40);
    path.index = 3;  // past the last point: nothing
    EXPECT_FALSE(path.advance(x, y, facing, tileX, tileY, true));
}

TEST(ActorPath, SmallTurnsGoHalfWay) {
    ActorPath path;
    path.points = {{10, 10}, {10, 5}};
    float x = 1050, y = 1050, facing = 20;
    int32_t tileX = 10, tileY = 10;
    path.advance(x, y, facing, tileX, tileY, true);
    EXPECT_FLOAT_EQ(facing, 10.0f);
    facing = 340;  // across north: the short way
    path.advance(x, y, facing, tileX, tileY, true);
    EXPECT_FLOAT_EQ(facing, 350.0f);
    facing = 20;
    path.advance(x, y, facing, tileX, tileY, false);
    EXPECT_FLOAT_EQ(facing, 20.0f);
}

}  // namespace
}  // namespace ovira
