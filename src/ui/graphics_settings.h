// The graphics settings as the records the renderer takes: post-processing,
// ray tracing and the weapon glow's quality.
#pragma once

#include <cstdint>

#include "gfx/render/post_fx.h"
#include "gfx/rt_settings.h"

namespace ovira::client {

class Settings;

gfx::PostFxSettings readPostFxSettings(const Settings& settings);
gfx::RtSettings readRayTracingSettings(const Settings& settings);

struct GlowSettings {
    int32_t quality = 1;  // "BrilhoQualidade": 0, 1 or 2
    bool others = false;  // "BrilhoOutros" is 1: other players' items glow in full
};
GlowSettings readGlowSettings(const Settings& settings);

}  // namespace ovira::client
