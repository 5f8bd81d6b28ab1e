// Tile paths on the map's 256 x 256 attribute grid: the search that decides
// which tiles a walk crosses (and so the walk packets the server sees), the
// eight-way direction codes of its steps, and the geometry of following a
// path smoothly: facing angles, steps along a facing and the spline an actor
// aims at between tile centres.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "gfx/math/math3d.h"

namespace ovira::client {

// A read-only view of a per-tile grid; entry (x, y) is element x + y * width.
// A grid that does not hold exactly width * height entries reads as open
// ground everywhere.
struct TileGrid {
    int32_t width = 256;
    int32_t height = 256;
    const std::vector<uint16_t>* cells = nullptr;  // null: no grid loaded
};

// Whether another actor stands on a tile; such a tile counts as occupied.
using TileBlocker = std::function<bool(int32_t x, int32_t y)>;

using TilePoint = std::pair<int32_t, int32_t>;

// The direction code of a step that is not between neighbouring tiles.
inline constexpr uint8_t kNoDirection = 255;

struct PathResult {
    bool found = false;
    std::vector<uint8_t> directions;  // one per step
    std::vector<TilePoint> points;    // from the start tile to the end tile
    int32_t endX = 0, endY = 0;
};

// The tile path an actor walks: the current segment and the quarter of it.
struct ActorPath {
    struct Point {
        float x = 0, y = 0;
    };

    std::vector<TilePoint> points;
    int32_t index = 0;
    int32_t sub = 0;  // 0..3

    // One movement step of a follower; true on arrival. The caller then
    // moves the actor along its facing.
    bool advance(float& x, float& y, float& facing, int32_t& tileX, int32_t& tileY, bool turn);
    // The point currently aimed at, in world units.
    Point splinePoint() const;
};

// Attribute bits as the search reads them.
inline constexpr uint16_t kTileSafeZone = 0x01;
inline constexpr uint16_t kTileOccupied = 0x02;
inline constexpr uint16_t kTileTargetable = 0x20;
// Bits that never stop a walker from entering a tile.
inline constexpr uint16_t kTileIgnoredBits = 0xE0;

// The most tiles a path keeps: the start and 14 steps.
inline constexpr size_t kMaxPathPoints = 15;

// A path from one tile to another, or to any tile within range of it. A
// strict search comes first; when it fails, a short search that settles
// for the closest tile it saw.
PathResult findPath(const TileGrid& grid, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, float range,
                    const TileBlocker& blocker);
// One search attempt.
PathResult searchPath(const TileGrid& grid, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, bool strict,
                      int32_t mask, float range, const TileBlocker& blocker);

// The search's estimate of the cost between two tiles (a straight step
// costs 5, a diagonal 7).
int32_t pathHeuristic(int32_t dx, int32_t dy);
// 0..7 for a step to a neighbouring tile, -1 for anything else.
int32_t directionIndex(int32_t dx, int32_t dy);
PathResult pathDirections(const std::vector<TilePoint>& points);
// Follows the parents (tile numbers, -1 none) from the end tile back to the
// start tile; not found when a parent is missing or the path would pass 500
// points.
PathResult tracePath(const std::vector<int32_t>& parents, int32_t width, int32_t startTile, int32_t endTile);

// Degrees from a to b: 0 towards -y, 90 towards +x, 180 towards +y.
using gfx::facingAngle;
void moveAlong(float angle, float distance, float& x, float& y);

}  // namespace ovira::client
