// The arena of the set (map 19, in the folder "World19" that maps 18 to 23
// share), one of the castle event maps where fighters see no item names on
// the ground: a flat floor of packed sand under the storm those maps share,
// whose rain streaks are drawn here.
#include <algorithm>

#include "conteudo.h"

namespace ovira::demo_data {

namespace {

constexpr int kArenaMap = 19;
constexpr uint8_t kFloorHeight = 30;

std::vector<uint8_t> sandPixels(int side) {
    Noise noise(1919);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    for (int i = 0; i < side * side; ++i) {
        const int grain = noise.jitter(10);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(176 + grain), static_cast<uint8_t>(150 + grain),
                                 static_cast<uint8_t>(104 + grain), 255});
    }
    return rgba;
}

// A thin streak of rain: pale blue, its middle opaque and its ends clear.
std::vector<uint8_t> streakPixels(int width, int height) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        const int fromEnd = std::min(y, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool core = x == width / 2;
            const auto alpha = static_cast<uint8_t>(core ? std::min(255, 60 + 40 * fromEnd) : 0);
            rgba.insert(rgba.end(), {190, 210, 235, alpha});
        }
    }
    return rgba;
}

}  // namespace

void writeArena(Output& out) {
    writeFlatMap(out, {kArenaMap, "World19", 19, kFloorHeight, {240, 230, 215, 255}}, {});
    out.data(wrappedPath("World19/TileGrass01.jpg"), wrappedPicture("World19/TileGrass01.jpg", 64, 64, sandPixels(64)));
    for (const char* rain : {"World1/rain01.tga", "World1/rain02.tga", "World10/rain03.tga"})
        out.data(wrappedPath(rain), wrappedPicture(rain, 8, 32, streakPixels(8, 32)));
}

}  // namespace ovira::demo_data
