// The two JPEG decoders on the same pictures, behind the same guards: the
// light map's 256 x 256 and a 1024 x 1024 texture, both quality 95 with the
// pattern the tests use, decoded into RGBA8 from memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/jpeg_image.h"
#include "data/stb_image_decoder.h"
#include "support/image_encoding.h"

namespace {

const std::vector<uint8_t>& picture(int side) {
    static const std::vector<uint8_t> small =
        ovira::test::encodeJpeg(256, 256, ovira::test::patternPixels(256, 256));
    static const std::vector<uint8_t> large =
        ovira::test::encodeJpeg(1024, 1024, ovira::test::patternPixels(1024, 1024));
    return side == 256 ? small : large;
}

template <bool (*kDecode)(const uint8_t*, size_t, ovira::data::RgbaImage&, std::string*)>
void decodeLoop(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = picture(static_cast<int>(state.range(0)));
    ovira::data::RgbaImage image;
    for (auto _ : state) {
        if (!kDecode(bytes.data(), bytes.size(), image, nullptr)) state.SkipWithError("decode");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    state.counters["jpeg_bytes"] = static_cast<double>(bytes.size());
}

void BM_JpegStb(benchmark::State& state) { decodeLoop<&ovira::data::decodeStbImage>(state); }
// What the program calls: libjpeg-turbo for these pictures.
void BM_JpegPicture(benchmark::State& state) { decodeLoop<&ovira::data::decodePicture>(state); }

BENCHMARK(BM_JpegStb)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegPicture)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
