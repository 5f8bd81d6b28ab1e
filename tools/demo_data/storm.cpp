// The storm keep of the set (map 18, folder "World19", one of the maps of
// the collapsing-castle event): a courtyard of wet flagstones under a dark
// sky, where rain falls in long streaks and splashes on the stones, the
// keep's lightning strikes around the hero and three spark pillars stand in
// front of the hero's arrival at (64, 64). Maps 18 to 23 share the folder's
// files, so the arena of map 19 (where fighters see no item names on the
// ground) is the same courtyard. Also the rain's three pictures, which every
// rainy map shares, and the model of the wall a player summons.
#include <algorithm>
#include <cmath>

#include "content.h"
#include "models.h"

namespace ovira::demo_data {

namespace {

constexpr int kStormMap = 18;
constexpr uint8_t kGroundHeight = 60;  // 90 units
constexpr float kGroundZ = kGroundHeight * 1.5f;
// The keep's objects: the spark pillars the map effects make flash, and
// plain boulders that only stand.
constexpr int kSparkPillar = 3;
constexpr int kBoulder = 7;

uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A picture of side x side pixels whose colour is a function of the
// distance from its centre (0 there, 1 at the middle of an edge) and of the
// row (0 at the top, 1 at the bottom).
template <typename Colour>
std::vector<uint8_t> radialPicture(int side, Colour colour) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    const float half = static_cast<float>(side - 1) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) - half) / half;
            const float dy = (static_cast<float>(y) - half) / half;
            const Rgba c = colour(std::sqrt(dx * dx + dy * dy), static_cast<float>(y) / static_cast<float>(side - 1),
                                  std::fabs(dx));
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return rgba;
}

void writeRainPictures(Output& out) {
    constexpr int kSide = 32;
    // The streak: a pale thread down the middle, fading at its ends.
    const auto streak = [](float, float row, float across) {
        const float core = std::max(0.0f, 1.0f - across * 3.0f);
        const float ends = std::sin(row * 3.1415927f);
        return Rgba{channel(200 + 55 * core), channel(220 + 35 * core), 255, channel(255 * core * ends)};
    };
    // The splashes: a thin ring (kind 103) and a round drop (kind 104).
    const auto ring = [](float r, float, float) {
        const float edge = std::max(0.0f, 1.0f - std::fabs(r - 0.7f) * 6.0f);
        return Rgba{channel(210 * edge), channel(230 * edge), channel(255 * edge), channel(255 * edge)};
    };
    const auto drop = [](float r, float, float) {
        const float core = std::max(0.0f, 1.0f - r);
        return Rgba{channel(200 * core), channel(225 * core), channel(255 * core), channel(255 * core)};
    };
    for (const auto& [path, pixels] : {std::pair{"World1/rain01.tga", radialPicture(kSide, streak)},
                                       std::pair{"World1/rain02.tga", radialPicture(kSide, ring)},
                                       std::pair{"World10/rain03.tga", radialPicture(kSide, drop)}}) {
        out.data(wrappedPath(path), wrappedPicture(path, kSide, kSide, pixels));
    }
}

void writeKeep(Output& out) {
    std::vector<PlacedObject> placed;
    // In front of the hero, whose camera looks toward +y.
    for (const float x : {6150.0f, 6450.0f, 6750.0f}) placed.push_back({kSparkPillar, x, 6950, kGroundZ, 0, 1.0f});
    placed.push_back({kBoulder, 5950, 6750, kGroundZ, 30, 1.0f});
    placed.push_back({kBoulder, 6950, 6800, kGroundZ, 75, 1.2f});
    // A dark, blue light: the storm's flashes stand out on it.
    writeFlatMap(out, {kStormMap, "World19", 19, kGroundHeight, {110, 120, 150, 255}}, placed);
    texture(out, "World19/TileGrass01.jpg", {92, 96, 104, 255}, 1801);

    out.data("Object19/Object04.bmd", boxModel("PilarDeFaiscas", {{"Pilar.tga", {0, 0, 110}, {22, 22, 110}},
                                                                 {"Pilar.tga", {0, 0, 226}, {30, 30, 6}},
                                                                 {"CristalGlow.tga", {0, 0, 250}, {14, 14, 18}}}));
    out.data("Object19/Object08.bmd", boxModel("Rochedo", {{"Rocha.tga", {0, 0, 35}, {60, 45, 35}}}));
    texture(out, "Object19/Pilar.tga", {70, 72, 84, 255}, 1802);
    texture(out, "Object19/CristalGlow.tga", {150, 200, 255, 255}, 1803);
    texture(out, "Object19/Rocha.tga", {80, 78, 74, 255}, 1804);
}

}  // namespace

void writeStorm(Output& out) {
    writeRainPictures(out);
    writeKeep(out);
    // The summoned wall: a slab of grey stone with a darker cap.
    out.data("Monster/Muralha.bmd", boxModel("Muralha", {{"Muralha.tga", {0, 0, 80}, {120, 25, 80}},
                                                         {"MuralhaTopo.tga", {0, 0, 168}, {125, 30, 8}}}));
    texture(out, "Monster/Muralha.tga", {150, 146, 138, 255}, 1805);
    texture(out, "Monster/MuralhaTopo.tga", {96, 92, 88, 255}, 1806);
}

}  // namespace ovira::demo_data
