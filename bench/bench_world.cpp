// Loading a full synthetic map (256 x 256 terrain with both tile layers and
// the alpha layer, attributes, heights, a 256 x 256 JPEG light map and 2,000
// placed objects) against reading the same files' bytes through the data
// roots, all from the page cache. The goal: the load costs at most three
// times the read. The read is measured twice: into one reused buffer (the bare
// copy) and into a fresh buffer per file, as a loader receives its bytes;
// where page faults are dear the second is the fair baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/data_roots.h"
#include "data/terrain.h"
#include "gfx/image/image_file.h"
#include "gfx/world/world.h"
#include "plataforma/memory.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/world_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr int kObjects = 2000;

const char* const kFiles[] = {"World1/EncTerrain1.map", "World1/EncTerrain1.att", "World1/EncTerrain1.obj",
                              "World1/TerrainHeight.OZB", "World1/TerrainLight.OZJ"};

struct WorldFixture {
    ovira::test::TempDir root;
    ovira::gfx::Assets assets{root.path().string(), nullptr};
    uint64_t bytes = 0;

    WorldFixture() {
        uint32_t seed = 12345;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        ovira::test::WorldFolder folder;
        folder.layers.layer1.resize(256 * 256);
        folder.layers.layer2.resize(256 * 256);
        folder.layers.alpha.resize(256 * 256);
        folder.attributes.resize(256 * 256);
        folder.heights.resize(256 * 256);
        for (size_t i = 0; i < 256 * 256; ++i) {
            folder.layers.layer1[i] = static_cast<uint8_t>(next() % 16);
            folder.layers.layer2[i] = static_cast<uint8_t>(next() % 4 ? 255 : next() % 16);
            folder.layers.alpha[i] = static_cast<uint8_t>(next());
            folder.attributes[i] = static_cast<uint8_t>(next() & 0x7F);
            folder.heights[i] = static_cast<uint8_t>(next());
        }
        for (int i = 0; i < kObjects; ++i) {
            ovira::data::TerrainObject o;
            o.type = static_cast<int>(next() % 200);
            o.position = {static_cast<float>(next() % 25600), static_cast<float>(next() % 25600), 0.0f};
            o.angle = {0.0f, 0.0f, static_cast<float>(next() % 360)};
            o.scale = 1.0f;
            folder.objects.objects.push_back(o);
        }
        ovira::test::writeWorldFolder(root, folder);
        root.write("World1/TerrainLight.OZJ",
                   ovira::test::wrapPayload(ovira::test::encodeJpeg(256, 256, ovira::test::patternPixels(256, 256)), 24));
        std::vector<uint8_t> content;
        for (const char* file : kFiles) {
            assets.readFile(file, content);
            bytes += content.size();
        }
    }
};

const WorldFixture& worldFixture() {
    static WorldFixture f;
    return f;
}

// The program's entry keeps freed memory in the process before anything
// else; the loads here run under the same setting.
[[maybe_unused]] const bool kMemoryKept = [] {
    ovira::plataforma::keepFreedMemory();
    return true;
}();

void BM_ReadWorldFiles(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    std::vector<uint8_t> content;
    for (auto _ : state) {
        for (const char* file : kFiles) {
            f.assets.readFile(file, content);
            benchmark::DoNotOptimize(content.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}
BENCHMARK(BM_ReadWorldFiles)->Unit(benchmark::kMillisecond);

void BM_ReadWorldFilesFresh(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    for (auto _ : state) {
        for (const char* file : kFiles) {
            std::vector<uint8_t> content;
            f.assets.readFile(file, content);
            benchmark::DoNotOptimize(content.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}
BENCHMARK(BM_ReadWorldFilesFresh)->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    ovira::data::World world;
    for (auto _ : state) {
        if (!ovira::data::loadWorld(f.assets, 0, world)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(world.placed.data());
    }
    state.counters["placed"] = static_cast<double>(world.placed.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// The load against the read of its files, timed in turns within each
// iteration so that both see the same machine: "load_over_read" is the
// load's time over the read's (the goal: 3 or less). The read hands each
// file to a fresh buffer, as a loader receives its bytes.
void BM_LoadAgainstRead(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    ovira::data::World world;
    using Clock = std::chrono::steady_clock;
    Clock::duration read{}, load{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const char* file : kFiles) {
            std::vector<uint8_t> content;
            f.assets.readFile(file, content);
            benchmark::DoNotOptimize(content.data());
        }
        const Clock::time_point middle = Clock::now();
        if (!ovira::data::loadWorld(f.assets, 0, world)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(world.placed.data());
        read += middle - start;
        load += Clock::now() - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    state.counters["load_ms"] = std::chrono::duration<double, std::milli>(load).count() / iterations;
    state.counters["load_over_read"] =
        std::chrono::duration<double>(load).count() / std::chrono::duration<double>(read).count();
}
BENCHMARK(BM_LoadAgainstRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages of a load one by one, each from bytes already read, to show
// where LoadWorld spends what it spends beyond the reads.
struct StageBytes {
    std::vector<uint8_t> map, att, obj, heights;
    StageBytes() {
        const WorldFixture& f = worldFixture();
        f.assets.readFile(kFiles[0], map);
        f.assets.readFile(kFiles[1], att);
        f.assets.readFile(kFiles[2], obj);
        f.assets.readFile(kFiles[3], heights);
    }
};

const StageBytes& stageBytes() {
    static StageBytes b;
    return b;
}

// One classic terrain reader over its file's bytes, into a fresh record.
template <typename Record, ovira::data::LoadResult (*kRead)(const std::vector<uint8_t>&, bool, Record&),
          std::vector<uint8_t> StageBytes::*kBytes>
void parseStage(benchmark::State& state) {
    const StageBytes& b = stageBytes();
    for (auto _ : state) {
        Record record;
        benchmark::DoNotOptimize(kRead(b.*kBytes, true, record).ok);
    }
}

void BM_StageTerrainMap(benchmark::State& state) {
    parseStage<ovira::data::TerrainMap, &ovira::data::readMap, &StageBytes::map>(state);
}
BENCHMARK(BM_StageTerrainMap)->Unit(benchmark::kMicrosecond);

void BM_StageAttributes(benchmark::State& state) {
    parseStage<ovira::data::TerrainAttributes, &ovira::data::readAtt, &StageBytes::att>(state);
}
BENCHMARK(BM_StageAttributes)->Unit(benchmark::kMicrosecond);

void BM_StageObjects(benchmark::State& state) {
    parseStage<ovira::data::TerrainObjects, &ovira::data::readObj, &StageBytes::obj>(state);
}
BENCHMARK(BM_StageObjects)->Unit(benchmark::kMicrosecond);

void BM_StageHeights(benchmark::State& state) {
    const StageBytes& b = stageBytes();
    for (auto _ : state) {
        ovira::gfx::IndexedImage heights;
        benchmark::DoNotOptimize(ovira::gfx::decodeOzb(b.heights.data(), b.heights.size(), heights).ok);
    }
}
BENCHMARK(BM_StageHeights)->Unit(benchmark::kMicrosecond);

// Read and decode, as the loader does it.
void BM_StageLightMap(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    for (auto _ : state) {
        ovira::gfx::Image light;
        benchmark::DoNotOptimize(ovira::gfx::loadImageFile(f.assets, "World1/TerrainLight.jpg", light, nullptr, false));
    }
}
BENCHMARK(BM_StageLightMap)->Unit(benchmark::kMicrosecond);

void BM_StagePlacing(benchmark::State& state) {
    const WorldFixture& f = worldFixture();
    ovira::data::World world;
    ovira::data::loadWorld(f.assets, 0, world);
    for (auto _ : state) benchmark::DoNotOptimize(ovira::gfx::buildPlaced(world.objects, world.terrain).data());
}
BENCHMARK(BM_StagePlacing)->Unit(benchmark::kMicrosecond);

}  // namespace
