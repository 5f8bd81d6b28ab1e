// Preparing an alpha-tested texture for upload: the colour bleed into its
// clear texels and the mip chain that keeps its coverage, for a 2048 x 2048
// picture of scattered leaves (about a third of it solid), the size of the
// largest HD foliage textures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/image/mip_chain.h"

namespace {

ovira::gfx::Image leaves() {
    constexpr int kSize = 2048;
    ovira::gfx::Image image;
    image.width = image.height = kSize;
    image.translucent = true;
    // The texels start clear and black; the discs below set alpha straight to 255, so no value in
    // between occurs.
    image.rgba.assign(size_t{kSize} * kSize * 4, 0);
    // A xorshift generator must not start at zero, or it would stay there. The fixed start gives
    // the same picture on each run.
    uint32_t x = 2463534242u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int leaf = 0; leaf < 900; ++leaf) {
        const int cx = static_cast<int>(next() % kSize), cy = static_cast<int>(next() % kSize);
        const int radius = 8 + static_cast<int>(next() % 40);
        const uint8_t green = static_cast<uint8_t>(96 + next() % 128);
        for (int y = cy - radius; y <= cy + radius; ++y) {
            for (int px = cx - radius; px <= cx + radius; ++px) {
                if (y < 0 || px < 0 || y >= kSize || px >= kSize) continue;
                if ((px - cx) * (px - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                // Rows are 2048 texels of four bytes: x 1, y 1 begins at byte (2048 + 1) * 4 =
                // 8196.
                uint8_t* p = &image.rgba[(size_t(y) * kSize + size_t(px)) * 4];
                p[0] = static_cast<uint8_t>(green / 3);
                p[1] = green;
                // Drawn once per painted texel, so a change to the clipping or the radii also
                // changes the leaves that follow.
                p[2] = static_cast<uint8_t>(next() % 40);
                p[3] = 255;
            }
        }
    }
    return image;
}

// Built at the first call and then kept, so the three benchmarks read one and the same picture.
const ovira::gfx::Image& picture() {
    static const ovira::gfx::Image image = leaves();
    return image;
}

void BM_BuildMipChain(benchmark::State& state) {
    for (auto _ : state) {
        ovira::gfx::MipChain chain = ovira::gfx::buildMipChain(picture(), 0);
        benchmark::DoNotOptimize(chain.levels.data());
    }
}
// Wall-clock time decides the iteration count; the default, the main thread's CPU time, would miss
// work done on other threads.
BENCHMARK(BM_BuildMipChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BleedColour(benchmark::State& state) {
    for (auto _ : state) {
        ovira::gfx::Image out = ovira::gfx::bleedColour(picture());
        benchmark::DoNotOptimize(out.rgba.data());
    }
}
BENCHMARK(BM_BleedColour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildCoverageMips(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<ovira::gfx::Image> levels = ovira::gfx::buildCoverageMips(picture());
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_BuildCoverageMips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
