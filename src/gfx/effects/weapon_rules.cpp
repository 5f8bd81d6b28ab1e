#include "gfx/effects/weapon_rules.h"

#include <cstddef>

namespace ovira::gfx {

int32_t rightTrailEffect(int32_t model) {
    switch (model) {
        case 641: case 642: return 220;
        case 643: return 224;
        case 644: return 222;
        case 645: return 221;
        case 646: return 227;
        case 647: return 226;
        case 649: return 245;
        case 651: return 267;
        case 652: return 270;
        default: return -1;
    }
}

int32_t leftTrailEffect(int32_t model) {
    switch (model) {
        case 633: case 634: case 636: case 637: case 638: return 219;
        case 635: return 223;
        case 639: return 225;
        case 650: return 246;
        case 653: return 281;
        default: return -1;
    }
}

std::array<float, 10> subFrames(float frame, float speed) {
    std::array<float, 10> out{};
    for (int k = 0; k < 10; ++k) out[size_t(k)] = frame - speed + static_cast<float>(k) * speed / 10.0f;
    return out;
}

}  // namespace ovira::gfx
