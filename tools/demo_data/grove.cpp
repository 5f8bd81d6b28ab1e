// The grove map of the set (map 11, folder "World12"): a flat clearing of
// moss where a ring of braziers stands in front of the hero's arrival at
// (64, 64). The braziers have no fire of their own: the renderer's
// particles make their embers, smoke and flares, so the map shows the
// placed objects' effects.
#include <cmath>

#include "content.h"

namespace ovira::demo_data {

namespace {

constexpr int kGroveMap = 11;
constexpr uint8_t kGroundHeight = 60;  // 90 units
constexpr int kBraziers = 6;
constexpr int kBrazierType = 37;

std::vector<uint8_t> mossPixels(int side) {
    Noise noise(1111);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    for (int i = 0; i < side * side; ++i) {
        const int shade = noise.jitter(10);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(52 + shade), static_cast<uint8_t>(84 + shade),
                                 static_cast<uint8_t>(60 + shade), 255});
    }
    return rgba;
}

}  // namespace

void writeGrove(Output& out) {
    // A ring in front of the hero, whose camera looks toward +y.
    std::vector<PlacedObject> placed;
    for (int i = 0; i < kBraziers; ++i) {
        const float turn = static_cast<float>(i) * 6.2831853f / kBraziers;
        placed.push_back(
            {kBrazierType, 6450 + 350 * std::cos(turn), 6850 + 300 * std::sin(turn), kGroundHeight * 1.5f, 0, 1.0f});
    }
    // A dim evening light, so the braziers' fires stand out.
    writeFlatMap(out, {kGroveMap, "World12", 12, kGroundHeight, {150, 140, 150, 255}}, placed);
    out.data(wrappedPath("World12/TileGrass01.jpg"), wrappedPicture("World12/TileGrass01.jpg", 64, 64, mossPixels(64)));
}

}  // namespace ovira::demo_data
