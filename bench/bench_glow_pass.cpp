// The improved glow of a crowded frame: 200 model draws, each with a +11
// weapon (blade and shell passes, sparks and embers), wings of the second
// generation (wing aura and feathers) and a +9 helm under a set ring
// (armour aura over its rest pose), drawn through the recording fake driver.
// Reported with the time: the heap allocations of one frame, and how many of
// them the glow adds over the same frame with the glow off. The goal: the
// glow allocates nothing once its lists have grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "gfx/render/renderer.h"
#include "support/bmd_writer.h"
#include "support/fake_gl.h"
#include "support/heap_counter.h"
#include "support/test_model.h"
#include "support/test_glow_table.h"
#include "support/temp_dir.h"

// Sanitizer builds count through the allocator's hooks; other builds count
// here, in this program's own operator new.
#if !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define OVIRA_BENCH_COUNTS_NEW 1
#endif
#else
#define OVIRA_BENCH_COUNTS_NEW 1
#endif
#endif

#ifdef OVIRA_BENCH_COUNTS_NEW
namespace {
std::atomic<uint64_t> newCalls{0};
void* counted(size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace ovira::gfx;

constexpr int kDraws = 200;

// Heap allocations made while fn runs.
template <typename Fn>
uint64_t allocationsOf(Fn&& fn) {
#ifdef OVIRA_BENCH_COUNTS_NEW
    const uint64_t before = newCalls.load();
    fn();
    return newCalls.load() - before;
#else
    ovira::test::HeapCounter counter(0, UINT64_MAX);
    fn();
    return counter.sizedAllocations();
#endif
}

weaponaura::Tabela glowTable() {
    weaponaura::Tabela t = ovira::test::bladeGlowTable();
    t.brasas = 9;
    t.pecas = 7;
    t.anelSet = 7;
    t.auraCorpo = 7;
    t.asas[2].definida = true;
    t.asas[2].corBorda = {0.4f, 1.0f, 0.6f};
    t.asas[2].corNucleo = {0.9f, 1.0f, 0.9f};
    t.asas[2].forca = 0.6f;
    t.asas[2].plumasS = 4;
    return t;
}

struct GlowCrowd {
    ovira::test::TempDir root;
    Assets assets{root.path().string(), nullptr};
    ovira::test::FakeGl fake;
    Renderer renderer;
    std::vector<ModelDraw> draws;

    GlowCrowd() {
        RendererOptions options;
        renderer.init(&ovira::test::FakeGl::getProc, options);
        renderer.setAssets(&assets);
        renderer.glowTable = glowTable();
        renderer.glowSettings = {2, true};
        renderer.armourGlow = true;
        renderer.wingGlow = true;
        root.write("Player/Body.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"body.jpg"}, 2)));
        root.write("Player/Helm.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"helm.jpg"}, 2)));
        root.write("Item/Blade.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"blade.jpg"}, 1, 8.0f)));
        root.write("Item/Wings.bmd",
                   ovira::test::writeBmd(ovira::test::twoBoneModel({"veio_R.jpg", "pena.jpg", "pena2.jpg"}, 2)));
        for (int i = 0; i < kDraws; ++i) {
            ModelDraw draw;
            draw.key = i;
            draw.modelPath = "Player/Body.bmd";
            draw.partPaths = {"Player/Helm.bmd"};
            draw.partGlows = {{729, 9, false, false}};
            draw.prismLevel = 9;
            draw.isHero = i == 0;
            draw.fullWingGlints = i == 0;
            const float column = static_cast<float>(i % 20), row = static_cast<float>(i / 20);
            draw.position = {1000.0f + 150.0f * column, 1000.0f + 150.0f * row, 0};
            ModelAttachment blade;
            blade.modelPath = "Item/Blade.bmd";
            blade.glowModel = 508;
            blade.level = 11;
            blade.bone = 1;
            ModelAttachment wings;
            wings.modelPath = "Item/Wings.bmd";
            wings.bone = 0;
            wings.wingGeneration = 2;
            draw.attachments = {blade, wings};
            draws.push_back(draw);
        }
    }

    // One frame of the model pass, as the world frame runs it.
    void frame(bool glow) {
        renderer.weaponGlowMode = glow;
        fake.clearCalls();
        renderer.frameTime += 0.04f;
        renderer.streamSlotCounter = 0;
        renderer.billboards.clear();
        renderer.glowLights.clear();
        renderer.frameLife.glintsUsed = 0;
        std::vector<Renderer::ShadowCaster> casters;
        renderer.beginModelBatch();
        for (const ModelDraw& draw : draws) renderer.drawModel(draw, M4{}, Camera{}, casters);
        renderer.endModelBatch();
        benchmark::DoNotOptimize(casters.data());
    }
};

void BM_GlowPassCrowd(benchmark::State& state) {
    GlowCrowd crowd;
    // A few frames first, so that every kept list has grown.
    for (int i = 0; i < 3; ++i) {
        crowd.frame(true);
        crowd.frame(false);
    }
    for (auto _ : state) crowd.frame(true);
    // The fake driver answers without keeping the calls: what is counted is
    // the renderer's own.
    crowd.fake.quiet = true;
    const uint64_t withGlow = allocationsOf([&] { crowd.frame(true); });
    const uint64_t without = allocationsOf([&] { crowd.frame(false); });
    state.counters["allocs_per_frame"] = static_cast<double>(withGlow);
    state.counters["glow_allocs_per_frame"] = static_cast<double>(withGlow) - static_cast<double>(without);
}
BENCHMARK(BM_GlowPassCrowd)->Unit(benchmark::kMillisecond);

}  // namespace
