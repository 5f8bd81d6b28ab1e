// Decode throughput of the frame decoder over a received stream of mixed
// frames (plain C1/C2, enciphered C3/C4), fed in TCP-sized pieces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "net/frames.h"

namespace {

using ovira::CipherKeySet;

CipherKeySet serverKeys() {
    CipherKeySet s;
    s.modulus = {0x1F3A7, 0x14C4B, 0x1A0E9, 0x1D2F3};
    s.key = {0x1237, 0x1234, 0x1234, 0x1235};
    s.xorKey = {0x3C5A, 0x91E7, 0x0F42, 0xB6D8};
    return s;
}

// Each of the four keys is the inverse of its counterpart in serverKeys under the same modulus:
// for the first, 4663 * 25264 = 921 * 127911 + 1. A key or modulus changed on one side alone
// breaks that relation.
CipherKeySet clientKeys() {
    CipherKeySet s = serverKeys();
    s.key = {0x62B0, 0xA25E, 0x02C6, 0x1C5A};
    return s;
}

// Kinds: 1 plain only, 2 enciphered only, 3 both.
std::vector<uint8_t> makeStream(int kinds) {
    const CipherKeySet keys = serverKeys();
    std::vector<uint8_t> stream;
    uint8_t serial = 0;
    // The fixed start gives the same stream on each run. next() shifts out the low bits, whose
    // cycles are short in a generator of this form.
    uint32_t r = 12345;
    auto next = [&r](uint32_t n) {
        r = r * 1103515245u + 12345u;
        return (r >> 8) % n;
    };
    while (stream.size() < (4u << 20)) {
        const bool wide = next(4) == 0;
        const bool enciphered = kinds == 2 || (kinds == 3 && next(3) == 0);
        const size_t payload = wide ? 100 + next(900) : 5 + next(120);
        std::vector<uint8_t> frame;
        if (wide) {
            const size_t size = payload + 4;
            frame = {0xC2, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size), 0xF3};
        } else {
            // The length counts the whole frame; the largest payload here, 124, gives 127, so one
            // byte holds it.
            frame = {0xC1, static_cast<uint8_t>(payload + 3), 0x26};
        }
        for (size_t i = 0; i < payload; ++i) frame.push_back(static_cast<uint8_t>(next(256)));
        if (!enciphered) {
            stream.insert(stream.end(), frame.begin(), frame.end());
            continue;
        }
        // The serial goes in front of the code and payload, without the plain frame's type and
        // length bytes, as the enciphered frame gets its own. It advances for enciphered frames
        // only and wraps from 255 to 0.
        std::vector<uint8_t> plain{serial++};
        plain.insert(plain.end(), frame.begin() + (wide ? 3 : 2), frame.end());
        const auto body = keys.encrypt(plain);
        // The size after encryption decides the header: one length byte covers a body of up to 253
        // bytes plus the two header bytes. A longer body takes the C4 form even if its frame began
        // as C1.
        if (!wide && body.size() + 2 < 256) {
            stream.push_back(0xC3);
            stream.push_back(static_cast<uint8_t>(body.size() + 2));
        } else {
            stream.push_back(0xC4);
            stream.push_back(static_cast<uint8_t>((body.size() + 3) >> 8));
            stream.push_back(static_cast<uint8_t>(body.size() + 3));
        }
        stream.insert(stream.end(), body.begin(), body.end());
    }
    return stream;
}

void decodeStream(benchmark::State& state, int kinds) {
    const std::vector<uint8_t> stream = makeStream(kinds);
    const CipherKeySet keys = clientKeys();
    const size_t chunk = static_cast<size_t>(state.range(0));
    size_t frames = 0;
    std::vector<ovira::RxPacket> out;
    for (auto _ : state) {
        // The stream starts over at serial 0, so each pass takes a new decoder. Within a pass the
        // one decoder must stay, since a piece can end in the middle of a frame.
        ovira::FrameDecoder decoder(&keys);
        for (size_t at = 0; at < stream.size(); at += chunk) {
            out.clear();
            const size_t n = std::min(chunk, stream.size() - at);
            if (decoder.decode(stream.data() + at, n, out) != ovira::FrameStatus::Ok) {
                state.SkipWithError("decode failed");
                return;
            }
            frames += out.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_DecodeMixed(benchmark::State& state) { decodeStream(state, 3); }
void BM_DecodePlain(benchmark::State& state) { decodeStream(state, 1); }
void BM_DecodeEnciphered(benchmark::State& state) { decodeStream(state, 2); }

BENCHMARK(BM_DecodeMixed)->Arg(1460)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePlain)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEnciphered)->Arg(1460)->Unit(benchmark::kMillisecond);

}  // namespace
