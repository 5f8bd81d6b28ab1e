// The ray-tracing choices of the settings as the renderer takes them: which
// effects are traced, at what quality and resolution, how strong.
#pragma once

#include <cstdint>

namespace ovira::gfx {

struct RtSettings {
    bool on = false;         // "RayTracing"
    bool shadows = true;     // "RtSombras"
    bool occlusion = true;   // "RtOclusao"
    int32_t quality = 1;     // "RtQualidade": 0 low, 1 medium, 2 high
    bool fullResolution = false;  // "RtResolucao": half or full frame
    float strength = 0.7f;   // "RtForca" / 100
    int32_t aoRadius = 250;  // "RtRaioAo", world units

    friend bool operator==(const RtSettings&, const RtSettings&) = default;
};

}  // namespace ovira::gfx
