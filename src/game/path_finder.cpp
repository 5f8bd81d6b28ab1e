/*
 * Finds a route across a tile grid with a bounded best-first search and guides an actor smoothly
 * along it. findPath tries a strict search first, then a looser one that settles for the nearest
 * tile it reached; both end in tracePath, which follows parent links back to the start, and
 * pathDirections, which derives the step codes. ActorPath then aims at points on a curve through
 * the route's tiles, one quarter segment at a time. The search arrays are shared by all searches
 * of a thread, so each search has to call begin before touching them.
 */
#include "game/path_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace ovira::client {

namespace {

constexpr int32_t kStraightCost = 5;
// 7 to 5 approximates the square root of two in whole numbers.
constexpr int32_t kDiagonalCost = 7;
// Far enough below the int32_t limit that adding a step cost does not overflow.
constexpr int32_t kInfiniteCost = 1950000000;
// Budgets count tiles taken off the open list, not tiles looked at.
constexpr int32_t kStrictBudget = 500;
constexpr int32_t kFallbackBudget = 50;
constexpr size_t kMaxTracedPoints = 500;

// The eight neighbours in the order the search visits them; the index is
// also the direction code of the step.
constexpr std::array<std::array<int32_t, 2>, 8> kSteps = {{
    {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
}};

constexpr uint8_t kOpen = 1;
constexpr uint8_t kClosed = 2;
constexpr uint8_t kGoal = 4;

bool insideGrid(const TileGrid& grid, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < grid.width && y < grid.height;
}

// Absent cells, or cells whose count does not match the grid's size, read as 0, so then only the
// blocker can close a tile.
uint16_t cellValue(const TileGrid& grid, int32_t x, int32_t y, const TileBlocker& blocker) {
    uint16_t value = 0;
    if (insideGrid(grid, x, y) && grid.cells &&
        grid.cells->size() == size_t(grid.width) * size_t(grid.height))
        value = (*grid.cells)[size_t(x) + size_t(y) * size_t(grid.width)];
    if (blocker && blocker(x, y)) value |= kTileOccupied;
    return value;
}

// The remaining bits are compared as a number, not tested one by one: mask 2 admits 0 and 1, mask
// 4 admits 0 to 3.
bool enterable(uint16_t value, int32_t mask) { return int32_t(value & ~kTileIgnoredBits) < mask; }

// One entry of the open list, ordered by priority, then by the order it
// was pushed in, then by tile.
struct OpenEntry {
    int32_t tile;
    uint32_t sequence;
    int32_t priority;
};

// std::push_heap keeps the largest first; "larger" here is the later entry.
bool laterEntry(const OpenEntry& a, const OpenEntry& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    // Among equal priorities the tile pushed first comes out first. Sequence numbers are unique
    // within a search, so the order, and with it the path, is fully determined.
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return a.tile > b.tile;
}

// The working arrays of a search, one entry per tile. They are kept between
// searches only to spare clearing and faulting in 850 KB every time: a tile
// whose stamp is not the running search's reads as fresh (no flags,
// infinite cost, no parent), so no search sees what another left.
class SearchScratch {
public:
    void begin(size_t tiles) {
        // The arrays only grow. New stamps are 0 and the counter restarts, so the running search
        // gets number 1 and every tile reads as fresh.
        if (stamp_.size() < tiles) {
            stamp_.assign(tiles, 0);
            state_.resize(tiles);
            cost_.resize(tiles);
            parent_.resize(tiles);
            search_ = 0;
        }
        // Stamp 0 is reserved for tiles never used. When the counter wraps, old stamps are cleared
        // so that none can match a reused search number.
        if (++search_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            search_ = 1;
        }
    }
    uint8_t& state(int32_t tile) {
        touch(tile);
        return state_[size_t(tile)];
    }
    int32_t& cost(int32_t tile) {
        touch(tile);
        return cost_[size_t(tile)];
    }
    int32_t& parent(int32_t tile) {
        touch(tile);
        return parent_[size_t(tile)];
    }
    // Only the tiles of this search are read through it (every tile of a
    // parent chain was pushed, so it has this search's stamp).
    const std::vector<int32_t>& parents() const { return parent_; }

private:
    // Resets state, cost and parent together on a tile's first use in a search, whichever accessor
    // comes first, so the three never mix values of two searches.
    void touch(int32_t tile) {
        if (stamp_[size_t(tile)] == search_) return;
        stamp_[size_t(tile)] = search_;
        state_[size_t(tile)] = 0;
        cost_[size_t(tile)] = kInfiniteCost;
        parent_[size_t(tile)] = -1;
    }

    std::vector<uint32_t> stamp_;
    std::vector<uint8_t> state_;
    std::vector<int32_t> cost_;
    std::vector<int32_t> parent_;
    uint32_t search_ = 0;
};

SearchScratch& searchScratch() {
    // One set per thread keeps parallel searches apart. A TileBlocker must not start another
    // search on the same thread, since that would invalidate the arrays of the one calling it.
    thread_local SearchScratch scratch;
    return scratch;
}

}  // namespace

// Estimates three quarters of the real step costs, rounded up: 5.25 per diagonal and 3.75 per
// straight step. For dx 3, dy 1 it gives (21 + 30 + 3) / 4 = 13, where the steps cost 17.
int32_t pathHeuristic(int32_t dx, int32_t dy) {
    const int32_t a = std::abs(dx);
    int32_t b = std::abs(dy);
    // A diagonal neighbour is rated like a straight one, 4 instead of 6.
    if (a == 1 && b == 1) b = 0;
    return (std::min(a, b) * 21 + std::abs(a - b) * 15 + 3) / 4;
}

int32_t directionIndex(int32_t dx, int32_t dy) {
    for (size_t i = 0; i < kSteps.size(); ++i) {
        if (kSteps[i][0] == dx && kSteps[i][1] == dy) return static_cast<int32_t>(i);
    }
    return -1;
}

// There is one direction fewer than points: directions[i - 1] leads from points[i - 1] to
// points[i]. Points that are not neighbours get kNoDirection.
PathResult pathDirections(const std::vector<TilePoint>& points) {
    PathResult r;
    r.found = !points.empty();
    r.points = points;
    for (size_t i = 1; i < points.size(); ++i) {
        const int32_t d = directionIndex(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
        r.directions.push_back(d < 0 ? kNoDirection : static_cast<uint8_t>(d));
    }
    if (!points.empty()) {
        r.endX = points.back().first;
        r.endY = points.back().second;
    }
    return r;
}

// Walks from the end to the start, then reverses. In a grid 10 wide, tile 23 is the point (3, 2).
// The result is empty when the chain breaks off at a parent of -1 or grows past 500 points, which
// also stops a looping chain.
PathResult tracePath(const std::vector<int32_t>& parents, int32_t width, int32_t startTile, int32_t endTile) {
    std::vector<TilePoint> points;
    for (int32_t tile = endTile;;) {
        if (tile < 0 || size_t(tile) >= parents.size()) return {};
        points.emplace_back(tile % width, tile / width);
        if (points.size() > kMaxTracedPoints) return {};
        if (tile == startTile) break;
        tile = parents[size_t(tile)];
    }
    std::reverse(points.begin(), points.end());
    return pathDirections(points);
}

PathResult searchPath(const TileGrid& grid, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, bool strict,
                      int32_t mask, float range, const TileBlocker& blocker) {
    // Column 0 and row 0 are not accepted as a start.
    if (fromX == 0 || fromY == 0 || grid.width <= 0 || grid.height <= 0) return {};
    SearchScratch& work = searchScratch();
    work.begin(size_t(grid.width) * size_t(grid.height));
    auto tileOf = [&](int32_t x, int32_t y) { return x + y * grid.width; };

    if (range <= 0) {
        if (!insideGrid(grid, toX, toY)) return {};
        const uint16_t value = cellValue(grid, toX, toY, blocker);
        // A strict search gives up at once on a blocked target unless the tile is marked
        // targetable; the loose one still runs to get near it.
        if (strict && int32_t(value) >= mask && !(value & kTileTargetable)) return {};
        work.state(tileOf(toX, toY)) |= kGoal;
    } else {
        const int32_t reach = static_cast<int32_t>(range);
        for (int32_t dy = -reach; dy <= reach; ++dy) {
            for (int32_t dx = -reach; dx <= reach; ++dx) {
                // Joins a diamond and a circle. With range 2.5 the reach is 2: offset (2, 1) fails
                // the diamond with 3 but passes the circle with 2.24, while (2, 2) fails both.
                const bool within = std::abs(dx) + std::abs(dy) <= reach ||
                                    std::sqrt(static_cast<float>(dx * dx + dy * dy)) < range;
                const int32_t x = toX + dx, y = toY + dy;
                if (!within || !insideGrid(grid, x, y)) continue;
                if (!strict || int32_t(cellValue(grid, x, y, blocker)) < mask) work.state(tileOf(x, y)) |= kGoal;
            }
        }
    }

    if (!insideGrid(grid, fromX, fromY)) return {};
    const int32_t start = tileOf(fromX, fromY);
    std::vector<OpenEntry> open;
    // The start is not tested for being enterable, so an actor standing on a blocked tile can
    // still leave it.
    open.push_back({start, 0, 0});
    work.state(start) |= kOpen;
    uint32_t sequence = 1;
    int32_t budget = strict ? kStrictBudget : kFallbackBudget;
    int32_t closest = -1;
    int32_t closestEstimate = kInfiniteCost;
    bool firstPop = true;

    while (!open.empty() && budget > 0) {
        std::pop_heap(open.begin(), open.end(), laterEntry);
        const int32_t c = open.back().tile;
        open.pop_back();
        const int32_t cx = c % grid.width, cy = c / grid.width;

        // The cost is settled now, from the neighbours already closed.
        int32_t settled = firstPop ? 0 : kInfiniteCost;
        firstPop = false;
        // Picks the cheapest closed neighbour as parent, which may differ from the tile that
        // pushed this one. The start finds no closed neighbour, so it keeps cost 0 and parent -1.
        // Links lead only to tiles closed earlier, so every chain ends at the start.
        for (size_t d = 0; d < kSteps.size(); ++d) {
            const int32_t nx = cx + kSteps[d][0], ny = cy + kSteps[d][1];
            if (!insideGrid(grid, nx, ny)) continue;
            const int32_t n = tileOf(nx, ny);
            if (!(work.state(n) & kClosed)) continue;
            // Even indexes of kSteps are the diagonals, so reordering that table would break the
            // costs.
            const int32_t through = work.cost(n) + (d % 2 == 0 ? kDiagonalCost : kStraightCost);
            if (through < settled) {
                settled = through;
                work.parent(c) = n;
            }
        }
        work.cost(c) = settled;
        work.state(c) |= kClosed;
        // The goal is tested when a tile is taken off the list, after its cost and parent are
        // settled, so the trace uses its final parent.
        if (work.state(c) & kGoal) return tracePath(work.parents(), grid.width, start, c);

        for (const auto& step : kSteps) {
            const int32_t nx = cx + step[0], ny = cy + step[1];
            if (!insideGrid(grid, nx, ny)) continue;
            const int32_t n = tileOf(nx, ny);
            // kOpen stays set after a tile is taken off the list, so each tile enters it at most
            // once.
            if ((work.state(n) & kOpen) || !enterable(cellValue(grid, nx, ny, blocker), mask)) continue;
            // The priority adds the cost of the current tile, not the step to the neighbour; that
            // step is counted when the neighbour is taken off. With a range, the estimate still
            // points at the centre tile.
            open.push_back({n, sequence++, pathHeuristic(nx - toX, ny - toY) + settled});
            std::push_heap(open.begin(), open.end(), laterEntry);
            work.state(n) |= kOpen;
            work.parent(n) = c;
        }

        if (!strict) {
            const int32_t estimate = pathHeuristic(cx - toX, cy - toY);
            // Ties keep the tile reached first. The start is the first candidate, so a loose
            // search that gets no nearer returns the start alone, which findPath turns into no
            // path.
            if (estimate < closestEstimate) {
                closestEstimate = estimate;
                closest = c;
            }
        }
        --budget;
    }
    if (strict || closest < 0) return {};
    return tracePath(work.parents(), grid.width, start, closest);
}

PathResult findPath(const TileGrid& grid, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, float range,
                    const TileBlocker& blocker) {
    PathResult r = searchPath(grid, fromX, fromY, toX, toY, true, 2, range, blocker);
    if (!r.found) {
        const uint16_t from = cellValue(grid, fromX, fromY, blocker);
        const uint16_t to = cellValue(grid, toX, toY, blocker);
        // The wider mask 4 applies when either end lies in a safe zone, but not when the target
        // tile is occupied.
        const bool nearSafeZone = ((from | to) & kTileSafeZone) && !(to & kTileOccupied);
        r = searchPath(grid, fromX, fromY, toX, toY, false, nearSafeZone ? 4 : 2, range, blocker);
        if (!r.found) return {};
    }
    if (r.points.size() > kMaxPathPoints) {
        r.points.resize(kMaxPathPoints);
        // Rebuilt from the shortened points so that the directions and the end tile match them.
        r = pathDirections(r.points);
    }
    // A single point means the actor already stands at its goal, so there is nothing to walk.
    if (r.points.size() < 2) return {};
    return r;
}

// Angle 0 heads towards smaller y and 90 towards larger x: 90 degrees over 100 units adds 100 to
// x.
void moveAlong(float angle, float distance, float& x, float& y) {
    const float radians = angle * 3.14159265358979f / 180.0f;
    x += std::sin(radians) * distance;
    y -= std::cos(radians) * distance;
}

namespace {

// Catmull-Rom weights of P(i - 1) .. P(i + 2) at a quarter, a half, three
// quarters and the end of the segment from P(i) to P(i + 1).
constexpr float kSplineWeights[4][4] = {
    {-0.0703125f, 0.8671875f, 0.2265625f, -0.0234375f},
    {-0.0625f, 0.5625f, 0.5625f, -0.0625f},
    {-0.0234375f, 0.2265625f, 0.8671875f, -0.0703125f},
    {0.0f, 0.0f, 1.0f, 0.0f},
};
// Tiles are 100 units wide, so an aim point counts as reached within a fifth of a tile.
constexpr float kArrivalDistance = 20.0f;
constexpr float kSnapTurn = 45.0f;

}  // namespace

ActorPath::Point ActorPath::splinePoint() const {
    Point p;
    if (points.empty()) return p;
    const int32_t last = static_cast<int32_t>(points.size()) - 1;
    const int32_t k = std::clamp(sub, 0, 3);
    for (int32_t j = 0; j < 4; ++j) {
        // Clamping repeats the first and last point where the curve needs neighbours beyond the
        // ends. Between tiles 3 and 4 of a two-point path, sub 1 gives 400, halfway between the
        // centres 350 and 450.
        const TilePoint& t = points[size_t(std::clamp(index - 1 + j, 0, last))];
        const float w = kSplineWeights[k][j];
        p.x += w * (static_cast<float>(t.first) + 0.5f) * 100.0f;
        p.y += w * (static_cast<float>(t.second) + 0.5f) * 100.0f;
    }
    return p;
}

bool ActorPath::advance(float& x, float& y, float& facing, int32_t& tileX, int32_t& tileY, bool turn) {
    if (index < 0 || size_t(index) >= points.size()) return false;
    const int32_t last = static_cast<int32_t>(points.size()) - 1;
    // The actor's tile becomes the next point as a segment begins, before the figure gets there.
    if (sub == 0) {
        const TilePoint& next = points[size_t(std::min(last, index + 1))];
        tileX = next.first;
        tileY = next.second;
    }
    const Point aim = splinePoint();
    const float dx = aim.x - x, dy = aim.y - y;
    if (dx * dx + dy * dy < kArrivalDistance * kArrivalDistance) {
        // At most one aim point is passed per call; after the fourth the next segment starts.
        if (++sub > 3) {
            ++index;
            sub = 0;
        }
        // Only here is the position changed, set exactly on the final tile's centre, and only here
        // is true returned. On other calls the caller has to move the actor itself.
        if (index >= last) {
            index = last;
            tileX = points.back().first;
            tileY = points.back().second;
            x = aim.x;
            y = aim.y;
            return true;
        }
    }
    if (turn) {
        const float angle = facingAngle(x, y, aim.x, aim.y);
        // Brings the turn into -180 to 180 so the actor takes the short way round: from 350 to 10
        // the raw -340 becomes 20. Being under 45 it is halved, so facing goes to 360; larger
        // turns snap at once.
        float difference = std::fmod(angle - facing, 360.0f);
        if (difference > 180.0f) difference -= 360.0f;
        if (difference < -180.0f) difference += 360.0f;
        if (std::fabs(difference) >= kSnapTurn)
            facing = angle;
        else
            facing += difference * 0.5f;
    }
    return false;
}

}  // namespace ovira::client
