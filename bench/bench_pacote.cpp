// Extracting every entry of a ~256 MB package against plain read() of the
// same file, both from the page cache. The package holds four large entries
// and many small ones, like a client's texture and table packages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/pacote.h"
#include "support/package_writer.h"

namespace {

constexpr size_t kLarge = 4, kLargeSize = 48u << 20;
constexpr size_t kSmall = 16384, kSmallSize = 4096;

struct Fixture {
    std::string path;
    uint64_t bytes = 0;
    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp ? tmp : "/tmp") + "/ovira_bench_pacote_" + std::to_string(getpid()) + ".mpk";
        ovira::test::PackageWriter writer;
        uint32_t x = 12345;
        auto fill = [&](size_t n) {
            std::vector<uint8_t> v(n);
            for (auto& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
            return v;
        };
        for (size_t i = 0; i < kLarge; ++i) writer.add("Grande/Bloco" + std::to_string(i) + ".bin", fill(kLargeSize));
        for (size_t i = 0; i < kSmall; ++i)
            writer.add("Pequeno/" + std::to_string(i % 64) + "/Arq" + std::to_string(i) + ".ozj", fill(kSmallSize));
        writer.writeTo(path);
        bytes = std::filesystem::file_size(path);
        warm();
    }
    ~Fixture() { std::remove(path.c_str()); }
    void warm() const {
        std::vector<uint8_t> buf(1 << 20);
        int fd = ::open(path.c_str(), O_RDONLY);
        while (::read(fd, buf.data(), buf.size()) > 0) {
        }
        ::close(fd);
    }
};

const Fixture& fixture() {
    static Fixture f;
    return f;
}

// read() of the whole file in 1 MB reads into one reused buffer.
void BM_RawRead(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<uint8_t> buf(1 << 20);
    for (auto _ : state) {
        int fd = ::open(f.path.c_str(), O_RDONLY);
        ssize_t n;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) benchmark::DoNotOptimize(buf.data());
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same entries read with one open() + pread() + close() each and no
// descrambling or checksum: what the per-entry file access alone costs.
void BM_RawReadPerEntry(benchmark::State& state) {
    const Fixture& f = fixture();
    qo::pacote::Leitor leitor;
    leitor.abrir(f.path);
    std::vector<uint8_t> buf(kLargeSize);
    for (auto _ : state) {
        for (const auto& e : leitor.entradas) {
            int fd = ::open(f.path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(::pread(fd, buf.data(), e.tamanho, static_cast<off_t>(e.offset)));
            ::close(fd);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_RawReadPerEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// As above with one descriptor kept open: a pread() per entry only.
void BM_RawPreadPerEntryHeldFd(benchmark::State& state) {
    const Fixture& f = fixture();
    qo::pacote::Leitor leitor;
    leitor.abrir(f.path);
    std::vector<uint8_t> buf(kLargeSize);
    int fd = ::open(f.path.c_str(), O_RDONLY);
    for (auto _ : state)
        for (const auto& e : leitor.entradas)
            benchmark::DoNotOptimize(::pread(fd, buf.data(), e.tamanho, static_cast<off_t>(e.offset)));
    ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_RawPreadPerEntryHeldFd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open the package and extract (read, descramble, check) every entry. The
// caller reuses its output vector, as a loader does between files, so after
// the first round no fresh memory is touched (as in BM_RawRead).
void BM_ExtractAll(benchmark::State& state) {
    const Fixture& f = fixture();
    uint64_t extracted = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        qo::pacote::Leitor leitor;
        if (!leitor.abrir(f.path)) state.SkipWithError("abrir");
        for (size_t i = 0; i < leitor.entradas.size(); ++i) {
            if (!leitor.ler(static_cast<int>(i), out)) state.SkipWithError("ler");
            extracted += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
    state.counters["entry_bytes"] = static_cast<double>(extracted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExtractAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a mounted package costs against the plain read of the same bytes,
// timed in turns within each iteration so that both see the same machine:
// the package opened once, as a mount keeps it (with its mapping), every
// entry extracted into the caller's vector; and a pread() of each entry,
// one call per large block, into a caller's buffer of the largest entry's
// size, from a descriptor kept open. "pread_over_extract" is the read's
// time over the extraction's: the goal is 0.5 or more.
void BM_ExtractAgainstPread(benchmark::State& state) {
    const Fixture& f = fixture();
    qo::pacote::Leitor leitor;
    if (!leitor.abrir(f.path)) state.SkipWithError("abrir");
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(kLargeSize);
    const int fd = ::open(f.path.c_str(), O_RDONLY);
    using Clock = std::chrono::steady_clock;
    Clock::duration read{}, extract{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const auto& e : leitor.entradas)
            benchmark::DoNotOptimize(::pread(fd, buf.data(), e.tamanho, static_cast<off_t>(e.offset)));
        const Clock::time_point middle = Clock::now();
        for (size_t i = 0; i < leitor.entradas.size(); ++i) {
            if (!leitor.ler(static_cast<int>(i), out)) state.SkipWithError("ler");
            benchmark::DoNotOptimize(out.data());
        }
        read += middle - start;
        extract += Clock::now() - middle;
    }
    ::close(fd);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pread_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    state.counters["extract_ms"] = std::chrono::duration<double, std::milli>(extract).count() / iterations;
    state.counters["pread_over_extract"] =
        std::chrono::duration<double>(read).count() / std::chrono::duration<double>(extract).count();
}
BENCHMARK(BM_ExtractAgainstPread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening and checking the package alone (header, index, sorted names).
void BM_Open(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        qo::pacote::Leitor leitor;
        if (!leitor.abrir(f.path)) state.SkipWithError("abrir");
        benchmark::DoNotOptimize(leitor.indice.data());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// A range of entries from one opened package, so that per-entry costs and
// per-byte costs show apart.
void extractRange(benchmark::State& state, size_t first, size_t last, uint64_t bytes) {
    const Fixture& f = fixture();
    qo::pacote::Leitor leitor;
    leitor.abrir(f.path);
    std::vector<uint8_t> out;
    for (auto _ : state)
        for (size_t i = first; i < last; ++i)
            if (!leitor.ler(static_cast<int>(i), out)) state.SkipWithError("ler");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Only the small entries: what each entry costs beyond its bytes.
void BM_ExtractSmall(benchmark::State& state) { extractRange(state, kLarge, kLarge + kSmall, kSmall * kSmallSize); }
BENCHMARK(BM_ExtractSmall)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the four large entries, where the per-entry costs vanish.
void BM_ExtractLarge(benchmark::State& state) { extractRange(state, 0, kLarge, kLarge * kLargeSize); }
BENCHMARK(BM_ExtractLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checksum alone, to see what share of extraction it takes.
void BM_Crc32(benchmark::State& state) {
    std::vector<uint8_t> buf(256 << 10, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(qo::pacote::crc32(buf.data(), buf.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(BM_Crc32);

void BM_Scramble(benchmark::State& state) {
    std::vector<uint8_t> buf(256 << 10, 0x5A);
    for (auto _ : state) {
        qo::pacote::embaralhar(buf.data(), buf.size(), 77);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(BM_Scramble);

}  // namespace
