// The sea map of the set (map 25, folder "World25"), a bay of lanterns: a
// shallow sandbank the hero wades on, stone stacks, a lantern tower, and
// rafts, buoys and a crate that float on the animated water; the water's two
// pictures and the 32 caustic frames. The water moves over the first 128 x
// 128 cells of a map only, so the bay lies there.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content.h"
#include "models.h"
#include "support/image_writer.h"

namespace ovira::demo_data {

namespace {

constexpr int kSeaMap = 25;
// The sandbank lies 300 units deep (byte 200); the sea rests near 350, so
// the hero wades in it up to the knees.
constexpr int kBankHeight = 200;
constexpr float kTwoPi = 6.2831853f;

// Stacks and tower stand on the bank; the floating ones are lifted onto the
// water by the client, whatever height they are stored with.
struct SeaObject {
    int type;
    float x, y, turn, scale;
};
constexpr SeaObject kSeaObjects[] = {
    {0, 58, 71, 0, 1.0f},  {0, 73, 72, 30, 1.3f}, {0, 53, 60, 60, 0.9f}, {0, 76, 58, 10, 1.1f},
    {34, 73, 63, 0, 0.7f},
    // Around the hero's arrival at (64, 64), in sight of its camera, which
    // looks toward +y.
    {29, 61, 61, 0, 1.0f}, {29, 67, 62, 0, 1.0f}, {29, 62, 68, 0, 0.8f}, {15, 59, 65, 20, 1.0f},
    {15, 70, 66, 70, 1.0f}, {32, 65, 60, 35, 1.0f},
};

// A picture of side x side pixels from a colour function of (u, v) in 0..1.
template <typename Colour>
std::vector<uint8_t> picture(int side, Colour colour) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Rgba c = colour(static_cast<float>(x) / static_cast<float>(side - 1),
                                  static_cast<float>(y) / static_cast<float>(side - 1));
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return rgba;
}

uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void writeSeaTerrain(Output& out) {
    std::vector<PlacedObject> placed;
    for (const SeaObject& s : kSeaObjects)
        placed.push_back({s.type, s.x * 100 + 50, s.y * 100 + 50, kBankHeight * 1.5f, s.turn, s.scale});
    // A cool, even light over the bay.
    writeFlatMap(out, {kSeaMap, "World25", 25, kBankHeight, {228, 236, 255, 255}}, placed);
}

void writeWaterPictures(Output& out) {
    // The water is looked up by its normal: the first picture is a pale
    // swell, lighter where the surface faces the viewer, slightly see-through;
    // the second adds glints on the slopes.
    constexpr int kSide = 64;
    const auto swell = [](float u, float v) {
        const float shade = 0.82f + 0.18f * std::sin(u * kTwoPi * 1.5f) * std::cos(v * kTwoPi);
        return Rgba{channel(225 * shade), channel(238 * shade), channel(255 * shade), 215};
    };
    out.data(wrappedPath("Object25/water1.tga"), wrappedPicture("Object25/water1.tga", kSide, kSide,
                                                                 picture(kSide, swell)));
    const auto glint = [](float u, float v) {
        const float g = 70 + 60 * std::sin(u * kTwoPi * 2) * std::sin(v * kTwoPi * 2);
        return Rgba{channel(g), channel(g + 10), channel(g + 20), 255};
    };
    out.data(wrappedPath("Object25/water2.jpg"), wrappedPicture("Object25/water2.jpg", kSide, kSide,
                                                                 picture(kSide, glint)));
}

void writeCausticFrames(Output& out) {
    // Bright threads of light on black that drift as the frames go round.
    constexpr int kSide = 64;
    for (int frame = 0; frame < 32; ++frame) {
        const float phase = static_cast<float>(frame) / 32.0f * kTwoPi;
        const auto threads = [phase](float u, float v) {
            const float a = std::sin(u * kTwoPi * 3 + phase) + std::sin(v * kTwoPi * 2 - phase);
            const float b = std::sin((u + v) * kTwoPi * 2 + 2 * phase);
            const float web = std::max(0.0f, 1.0f - std::fabs(a + 0.6f * b) * 1.6f);
            return Rgba{channel(190 * web), channel(225 * web), channel(255 * web), 255};
        };
        char path[32];
        std::snprintf(path, sizeof path, "Object8/wt%02d.jpg", frame);
        out.data(wrappedPath(path), wrappedPicture(path, kSide, kSide, picture(kSide, threads)));
    }
}

}  // namespace

void writeSea(Output& out) {
    writeSeaTerrain(out);
    writeWaterPictures(out);
    writeCausticFrames(out);
}

}  // namespace ovira::demo_data
