// The traced scene's hierarchies: building one over a million triangles
// (a map's worth of objects, clustered the way placed objects are), with
// its surface-area cost against a plain middle-split tree of the same
// triangles; and the per-frame actor step, where every actor keeps its
// triangle count and is refitted, against rebuilding them all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/rt/buffers_gpu.h"
#include "gfx/rt/scene.h"

namespace {

using namespace ovira;
using rt::Caixa;
using rt::V3;

struct XorShift {
    uint32_t state = 2463534242u;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// 400 clusters of 2500 triangles over a 256 x 256-cell map: each cluster a
// few metres across, its triangles 5 to 60 units long and facing anywhere.
std::vector<rt::Triangulo> mapTriangles() {
    constexpr int kClusters = 400, kPerCluster = 2500;
    XorShift random;
    std::vector<rt::Triangulo> out;
    out.reserve(size_t{kClusters} * kPerCluster);
    for (int c = 0; c < kClusters; ++c) {
        const V3 centre{random.range(0, 25600), random.range(0, 25600), random.range(0, 300)};
        const float radius = random.range(100, 900);
        for (int i = 0; i < kPerCluster; ++i) {
            const V3 p{centre.x + random.range(-radius, radius), centre.y + random.range(-radius, radius),
                       centre.z + random.range(0, radius)};
            const float size = random.range(5, 60);
            const V3 a{random.range(-size, size), random.range(-size, size), random.range(-size, size)};
            const V3 b{random.range(-size, size), random.range(-size, size), random.range(-size, size)};
            out.push_back(rt::criarTriangulo(p, p + a, p + b, std::nullopt, std::nullopt, std::nullopt, -1));
        }
    }
    return out;
}

const std::vector<rt::Triangulo>& millionTriangles() {
    static const std::vector<rt::Triangulo> triangles = mapTriangles();
    return triangles;
}

// The expected cost of a ray against the tree: each node's surface over the
// root's, once per interior node and once per primitive of a leaf.
double sahCost(const std::vector<rt::No>& nodes) {
    if (nodes.empty()) return 0;
    const double root = rt::boxArea(Caixa{nodes[0].min, nodes[0].max});
    double cost = 0;
    for (const rt::No& node : nodes) {
        const double share = rt::boxArea(Caixa{node.min, node.max}) / root;
        cost += node.count == 0 ? share : share * node.count;
    }
    return cost;
}

// The baseline: split every node at the middle of its centroids' longest
// axis (halving the range when that leaves a side empty), same leaf size,
// same padding.
std::vector<rt::No> middleSplitTree(const std::vector<Caixa>& boxes, uint32_t maxLeaf) {
    std::vector<uint32_t> order(boxes.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<rt::No> nodes(1);
    struct Item {
        uint32_t node, first, end;
    };
    std::vector<Item> stack{{0, 0, static_cast<uint32_t>(boxes.size())}};
    auto centre = [&boxes](uint32_t p, int axis) {
        const Caixa& b = boxes[p];
        return axis == 0 ? b.min.x + b.max.x : (axis == 1 ? b.min.y + b.max.y : b.min.z + b.max.z);
    };
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        Caixa bounds, centres;
        for (uint32_t k = item.first; k < item.end; ++k) {
            bounds = rt::boxUnion(bounds, boxes[order[k]]);
            const V3 c{centre(order[k], 0), centre(order[k], 1), centre(order[k], 2)};
            centres = rt::boxUnion(centres, Caixa{c, c});
        }
        const Caixa padded = rt::alargarCaixa(bounds);
        nodes[item.node].min = padded.min;
        nodes[item.node].max = padded.max;
        const uint32_t count = item.end - item.first;
        if (count <= maxLeaf) {
            nodes[item.node].prim = item.first;
            nodes[item.node].count = count;
            continue;
        }
        const V3 extent = centres.max - centres.min;
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        const V3 half = centres.min + extent * 0.5f;
        const float middle = axis == 0 ? half.x : (axis == 1 ? half.y : half.z);
        auto split = std::partition(order.begin() + item.first, order.begin() + item.end,
                                    [&](uint32_t p) { return centre(p, axis) < middle; });
        uint32_t mid = static_cast<uint32_t>(split - order.begin());
        if (mid == item.first || mid == item.end) mid = item.first + count / 2;
        const uint32_t j = static_cast<uint32_t>(nodes.size());
        nodes.resize(nodes.size() + 2);
        nodes[item.node].prim = j;
        stack.push_back({j + 1, mid, item.end});
        stack.push_back({j, item.first, mid});
    }
    return nodes;
}

std::vector<Caixa> boxesOf(const std::vector<rt::Triangulo>& triangles) {
    std::vector<Caixa> boxes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) boxes[i] = rt::caixaDoTriangulo(triangles[i]);
    return boxes;
}

void BM_BuildMillionTriangles(benchmark::State& state) {
    const std::vector<rt::Triangulo>& triangles = millionTriangles();
    size_t nodes = 0;
    double cost = 0;
    for (auto _ : state) {
        rt::Modelo model = rt::construirModelo(triangles);
        benchmark::DoNotOptimize(model.nodes.data());
        state.PauseTiming();
        nodes = model.nodes.size();
        cost = sahCost(model.nodes);
        state.ResumeTiming();
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["nodes"] = double(nodes);
    state.counters["sah"] = cost;
    state.counters["sah_middle"] = sahCost(middleSplitTree(boxesOf(triangles), 4));
}
BENCHMARK(BM_BuildMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BuildMillionTrianglesMiddleSplit(benchmark::State& state) {
    const std::vector<Caixa> boxes = boxesOf(millionTriangles());
    for (auto _ : state) {
        std::vector<rt::No> nodes = middleSplitTree(boxes, 4);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(boxes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildMillionTrianglesMiddleSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A frame's actors: `count` skinned figures of 3000 triangles each, standing
// over a few cells; two poses a swing apart, so every frame moves every
// triangle and keeps every count.
struct ActorFrames {
    std::vector<rt::TracedActor> poseA, poseB;
    size_t triangles = 0;
};

ActorFrames actorFrames(int count) {
    constexpr int kTriangles = 3000;
    XorShift random;
    ActorFrames frames;
    for (int a = 0; a < count; ++a) {
        rt::TracedActor actor;
        actor.objectToWorld = gfx::headingMatrix({random.range(0, 4000), random.range(0, 4000), 0},
                                                 random.range(0, 360), 1.0f);
        for (int i = 0; i < kTriangles; ++i) {
            const V3 p{random.range(-40, 40), random.range(-25, 25), random.range(0, 180)};
            const V3 e{random.range(-6, 6), random.range(-6, 6), random.range(-6, 6)};
            actor.triangles.push_back(rt::criarTriangulo(p, p + e, p + V3{e.z, e.x, e.y}, std::nullopt,
                                                         std::nullopt, std::nullopt, -1));
        }
        frames.poseA.push_back(actor);
        // The swing: limbs move more the higher they are.
        for (rt::Triangulo& t : actor.triangles) t.v0 += V3{std::sin(t.v0.z * 0.05f) * 15.0f, 0, 0};
        frames.poseB.push_back(std::move(actor));
        frames.triangles += kTriangles;
    }
    return frames;
}

void BM_ActorRefitEachFrame(benchmark::State& state) {
    const ActorFrames frames = actorFrames(static_cast<int>(state.range(0)));
    rt::Cena scene;
    rt::atualizarAtores(scene, frames.poseA);
    bool even = false;
    int refitted = 0;
    for (auto _ : state) {
        refitted = rt::atualizarAtores(scene, even ? frames.poseA : frames.poseB);
        even = !even;
        benchmark::DoNotOptimize(scene.actorTlas.nodes.data());
    }
    state.counters["refitted"] = refitted;
    state.counters["triangles/s"] =
        benchmark::Counter(double(frames.triangles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ActorRefitEachFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames with every actor rebuilt, as when their counts change.
void BM_ActorRebuildEachFrame(benchmark::State& state) {
    const ActorFrames frames = actorFrames(static_cast<int>(state.range(0)));
    rt::Cena scene;
    bool even = false;
    for (auto _ : state) {
        scene.actorModels.clear();  // no slot to refit: every actor is rebuilt
        rt::atualizarAtores(scene, even ? frames.poseA : frames.poseB);
        even = !even;
        benchmark::DoNotOptimize(scene.actorTlas.nodes.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(frames.triangles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ActorRebuildEachFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole per-frame step on the processor: refit, pack, and shift behind
// a static part.
void BM_ActorFrameWithPacking(benchmark::State& state) {
    const ActorFrames frames = actorFrames(static_cast<int>(state.range(0)));
    rt::Cena scene;
    rt::CenaGpu packed;
    rt::atualizarAtores(scene, frames.poseA);
    bool even = false;
    for (auto _ : state) {
        rt::atualizarAtores(scene, even ? frames.poseA : frames.poseB);
        rt::empacotar(scene.actorModels, scene.actorInstances, scene.actorTlas, packed);
        rt::deslocarIndices(packed, 500000, 1000000, 4000);
        even = !even;
        benchmark::DoNotOptimize(packed.nodes.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(frames.triangles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ActorFrameWithPacking)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
