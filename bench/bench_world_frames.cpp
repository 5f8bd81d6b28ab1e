// The world state under frames a server may send in bulk.
//
// Container lists: one extension container frame of N vault entries (a
// frame holds at most about 2,500) over a vault that already holds N
// entries, every slot replaced. The goal: the time grows linearly with N
// (the report's big-O line), not with N squared as when each entry
// rescanned and shifted the whole list.
//
// Classic frames under a grant that owns the inventory: a step's worth of
// frames a busy map sends (moves, life, monsters in view, chat) applied to
// a hero with a full bag, with and without the grant. The goal: the grant
// costs next to nothing, since these frames cannot change the inventory and
// so need no copy of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "net/world_state.h"
#include "support/bytes.h"
#include "support/test_world.h"
#include "support/server_frames.h"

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

std::vector<std::vector<uint8_t>> busyFrames() {
    const auto c1 = [](const Bytes& b) { return ovira::test::c1Frame(b); };
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 64; ++i) {
        const auto id = static_cast<uint16_t>(0x0200 + i);
        frames.push_back(c1(Bytes().u8(0xD7).u16be(id).u8(static_cast<uint8_t>(i)).u8(40).u8(0x30)));
        frames.push_back(c1(Bytes().u8(0x26).u8(0xFF).u16be(static_cast<uint16_t>(100 + i)).u8(0)));
        frames.push_back(c1(Bytes().u8(0x13).u8(1).u16be(id).u8(0).u8(3).u32(0).u8(10).u8(10).u8(11).u8(11).u8(0x20)));
        frames.push_back(c1(Bytes().u8(0x00).fixed("Outro", 10).raw(std::string_view("ola"))));
    }
    return frames;
}

void BM_ClassicFramesFullBag(benchmark::State& state) {
    const bool granted = state.range(0) != 0;
    const auto frames = busyFrames();
    WorldState w;
    w.heroId = 0x0101;
    for (int32_t slot = 0; slot < 120; ++slot) w.inventory[slot] = ovira::test::makeItem(slot % 40, 1, 5);
    if (granted) w.capabilityFlags = 0x01;
    for (auto _ : state) {
        for (const auto& f : frames) w.apply(f);
        w.messages.clear();
        benchmark::DoNotOptimize(w.viewport.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
}
BENCHMARK(BM_ClassicFramesFullBag)->Arg(0)->Arg(1);

}  // namespace
