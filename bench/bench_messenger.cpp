// The messenger under a flood of letter frames: 20,000 letters listed or
// arriving, in the order a server may send them (new letters, then listed
// ones with dates out of order), each followed by a content frame. The
// goal: the whole flood is handled in well under a second, since the list
// holds at most one mail box's letters and each frame moves one letter into
// place instead of sorting the list again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"
#include "support/bytes.h"

namespace {

using ovira::client::Messenger;
using ovira::client::MessengerEffects;
using ovira::test::Bytes;

std::string benchTexts(int number) { return "T" + std::to_string(number); }

std::vector<uint8_t> sealed(Bytes b) {
    b.data()[1] = static_cast<uint8_t>(b.size());
    return b.data();
}

std::vector<std::vector<uint8_t>> letterFlood(int count) {
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < count; ++i) {
        const auto number = static_cast<uint16_t>(i);
        const std::string date = "2026-0" + std::to_string(1 + (i * 7) % 9) + "-1" + std::to_string(i % 10);
        const int flag = i < count / 2 ? 2 : i % 2;
        frames.push_back(sealed(Bytes()
                                    .hex("C1 00 C6 00")
                                    .u16(number)
                                    .fixed("Remetente", 10)
                                    .fixed(date, 11)
                                    .fixed("10:00", 19)
                                    .fixed("assunto", 32)
                                    .u8(static_cast<uint8_t>(flag))));
        frames.push_back(sealed(Bytes().hex("C1 00 C7 00").u16(number).u16(4).zeros(15).raw(std::string("oi!\n"))));
    }
    return frames;
}

void BM_LetterFlood(benchmark::State& state) {
    const auto frames = letterFlood(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Messenger m;
        m.mailboxSize = 255;
        MessengerEffects fx;
        for (const auto& f : frames) {
            m.letterPacket(f, benchTexts, fx);
            // The game drains the effects; the player closes each letter read.
            fx = MessengerEffects{};
            if (const int32_t top = m.topWindow(); top != 0) m.closeWindow(top);
        }
        benchmark::DoNotOptimize(m.letters.data());
    }
}
BENCHMARK(BM_LetterFlood)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
