/*
 * Answers questions about maps, objects and gates with fixed number tests. The sea-map rules all
 * go through isRevavoMap, so changing its range shifts water objects, caustics and shadows
 * together.
 */
#include "gfx/world/map_rules.h"

#include <cmath>
#include <cstdio>

#include "data/text.h"

namespace ovira::gfx {

bool isRevavoMap(int map) { return map >= 24 && map <= 29; }

bool revavoSpecialObject(int map, int objectType) {
    return isRevavoMap(map) && (objectType == 15 || objectType == 29 || objectType == 32);
}

// One full swing takes about 3.14 seconds (2 pi / 0.002 ms). The sine is taken in double so that
// large times keep their precision.
float causticLight(double milliseconds) { return 0.3f + 0.1f * static_cast<float>(std::sin(milliseconds * 0.002)); }

bool revavoCausticObject(int map, int objectType) {
    if (!isRevavoMap(map)) return false;
    // Both ends are inclusive, and a single type is a pair of equal numbers. Types 15, 29 and 32
    // fall in the gaps.
    static constexpr int kRanges[][2] = {{0, 1},   {3, 3},   {5, 11},  {13, 13}, {16, 17}, {19, 19}, {22, 26},
                                         {28, 28}, {33, 40}, {42, 42}, {44, 51}, {53, 53}, {56, 66}};
    for (const auto& range : kRanges) {
        if (objectType >= range[0] && objectType <= range[1]) return true;
    }
    return false;
}

bool revavoType34Variant(int map, int objectType, int meshCount) {
    return isRevavoMap(map) && objectType == 34 && meshCount >= 2;
}

std::string causticTexturePath(int frame) {
    char path[32];
    // The mask wraps any frame into 0..31, so 37 gives "wt05".
    std::snprintf(path, sizeof path, "Object8/wt%02d.jpg", frame & 31);
    return path;
}

bool mapHasShadows(int map) { return map != 10 && map != 132 && !isRevavoMap(map); }

}  // namespace ovira::gfx

namespace ovira::client {

namespace {

constexpr int32_t kGateModelKind = 197;

}  // namespace

bool revavoGateKind(int32_t kind) { return kind == kGateModelKind; }

// The high bits are ignored: 0x16 counts as 6 and gives 1, 0xF5 counts as 5 and gives 0.
int revavoGateFlag(uint8_t flag, uint8_t value) { return flag != 0 && (value & 0x0F) > 5 ? 1 : 0; }

std::string revavoGateLabel(std::string_view name, std::string_view text, int number) {
    return std::string(name) + " ." + fillPlaceholders(text, {std::to_string(number)}, kNumberPlaceholder);
}

}  // namespace ovira::client
