#include "gfx/effects/map_effects.h"

namespace ovira::gfx {

std::array<SandLayer, 2> sandOverlayLayers(int64_t ms) {
    // The drift repeats every 100 s, which keeps the offsets small enough
    // for float texture coordinates.
    const float phase = static_cast<float>(((ms % 100000) + 100000) % 100000);
    SandLayer fine{1474, 0, 0, 640, 435, phase * 0.0002f, 0, 0.3f, 0.3f};
    SandLayer coarse{1475, 0, 0, 640, 435, phase * 0.001f, 0, 3.0f, 2.0f};
    return {fine, coarse};
}

namespace mapfx {

std::string textureFile(int32_t id) {
    switch (id) {
        case 1474: return "Object9/sand01.jpg";
        case 1475: return "Object9/sand02.jpg";
        case 1526: return "Effect/smoke05.tga";
        case 1551: return "Effect/Flare.jpg";
        case 1571: return "Effect/cloudLight.jpg";
        default: return {};
    }
}

}  // namespace mapfx

}  // namespace ovira::gfx
