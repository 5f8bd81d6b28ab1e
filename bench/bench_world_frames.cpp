// The world state under frames a server may send in bulk.
//
// Container lists: one extension container frame of N vault entries (a
// frame holds at most about 2,500) over a vault that already holds N
// entries, every slot replaced. The goal: the time grows linearly with N
// (the report's big-O line), not with N squared as when each entry
// rescanned and shifted the whole list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "net/world_state.h"
#include "support/bytes.h"
#include "support/mundo_teste.h"
#include "support/quadros_servidor_teste.h"

namespace {

using ovira::WorldState;
using ovira::test::Bytes;

constexpr int kPerFrame = 2520;

std::vector<std::vector<uint8_t>> vaultFrames(int entries) {
    std::vector<std::vector<uint8_t>> frames;
    for (int first = 0; first < entries; first += kPerFrame) {
        const int n = std::min(kPerFrame, entries - first);
        Bytes b = Bytes().u8(1).u16(static_cast<uint16_t>(n));
        for (int i = first; i < first + n; ++i) {
            b.u16(static_cast<uint16_t>(i));
            ovira::test::putExtendedItem(b, ovira::test::makeItem(600 + i % 97));
        }
        frames.push_back(ovira::test::extFrame(0x24, b));
    }
    return frames;
}

void BM_VaultContainerLists(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const auto frames = vaultFrames(entries);
    WorldState base;
    base.windowKind = ovira::kWindowVault;
    for (int i = 0; i < entries; ++i) base.npcList.push_back({i, ovira::test::makeItem(7)});
    for (auto _ : state) {
        state.PauseTiming();
        WorldState w = base;
        state.ResumeTiming();
        for (const auto& f : frames) w.apply(f);
        benchmark::DoNotOptimize(w.npcList.data());
    }
    state.SetComplexityN(entries);
}
BENCHMARK(BM_VaultContainerLists)->RangeMultiplier(2)->Range(156, 2496)->Complexity(benchmark::oN);

}  // namespace
