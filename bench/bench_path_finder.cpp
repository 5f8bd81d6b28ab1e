// findPath on a 256 x 256 grid with obstacles. The worst case spends both
// budgets: a target walled in on every side makes the strict search close
// its 500 tiles and the fallback its 50. Beside it, a reachable target
// behind a staggered field of walls, and the same with every actor of a
// crowded view as an obstacle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/path_finder.h"

namespace {

using ovira::client::TileGrid;

constexpr int kSide = 256;

std::vector<uint16_t> obstacleField() {
    std::vector<uint16_t> cells(size_t(kSide) * kSide, 0);
    // Walls on every sixth column from 20 (20, 26, ..., 230), each with a
    // gap every 11 rows, the gaps staggered from wall to wall.
    for (int x = 20; x < 236; x += 6) {
        for (int y = 20; y < 236; ++y) {
            if ((y + x) % 11 != 0) cells[size_t(y) * kSide + size_t(x)] = 0x04;
        }
    }
    return cells;
}

void BM_FindPathUnreachableTarget(benchmark::State& state) {
    std::vector<uint16_t> cells = obstacleField();
    // A closed ring round an open target between two walls.
    constexpr int kTx = 203, kTy = 200;
    for (int d = -2; d <= 2; ++d) {
        cells[size_t(kTy - 2) * kSide + size_t(kTx + d)] = 0x04;
        cells[size_t(kTy + 2) * kSide + size_t(kTx + d)] = 0x04;
        cells[size_t(kTy + d) * kSide + size_t(kTx - 2)] = 0x04;
        cells[size_t(kTy + d) * kSide + size_t(kTx + 2)] = 0x04;
    }
    const TileGrid grid{kSide, kSide, &cells};
    for (auto _ : state) {
        auto r = ovira::client::findPath(grid, 60, 60, kTx, kTy, 0, {});
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FindPathUnreachableTarget)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossWalls(benchmark::State& state) {
    const std::vector<uint16_t> cells = obstacleField();
    const TileGrid grid{kSide, kSide, &cells};
    for (auto _ : state) {
        auto r = ovira::client::findPath(grid, 30, 100, 47, 104, 0, {});
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FindPathAcrossWalls)->Unit(benchmark::kMicrosecond);

void BM_FindPathAmongActors(benchmark::State& state) {
    const std::vector<uint16_t> cells = obstacleField();
    const TileGrid grid{kSide, kSide, &cells};
    std::vector<bool> occupied(size_t(kSide) * kSide, false);
    // 500 actors in a block between the start and the target.
    for (int i = 0; i < 500; ++i) occupied[size_t(80 + i / 10) * kSide + size_t(33 + i % 10)] = true;
    auto blocker = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < kSide && y < kSide && occupied[size_t(y) * kSide + size_t(x)];
    };
    for (auto _ : state) {
        auto r = ovira::client::findPath(grid, 29, 100, 47, 104, 0, blocker);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FindPathAmongActors)->Unit(benchmark::kMicrosecond);

}  // namespace
