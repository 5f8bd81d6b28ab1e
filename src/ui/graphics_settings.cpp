/*
 * Turns the stored settings into the records that post-processing, ray tracing and the item glow
 * take. Each reader fills a new record and returns it by value, so a later change of a setting
 * shows only after another read.
 */
#include "ui/graphics_settings.h"

#include <algorithm>

#include "config/settings.h"

namespace ovira::client {

gfx::PostFxSettings readPostFxSettings(const Settings& settings) {
    gfx::PostFxSettings out;
    out.bloom = settings.getBool("Bloom");
    // A whole number of hundredths becomes a factor: 75 gives 0.75. Nothing is clamped here, so
    // 250 passes on as 2.5.
    out.intensity = static_cast<float>(settings.get("BloomIntensidade")) / 100.0f;
    out.radius = static_cast<float>(settings.get("BloomRaio")) / 100.0f;
    out.quality = settings.get("BloomQualidade");
    out.heat = settings.getBool("DistorcaoCalor");
    out.samples = settings.get("Antiserrilhado");
    return out;
}

gfx::RtSettings readRayTracingSettings(const Settings& settings) {
    gfx::RtSettings out;
    out.on = settings.getBool("RayTracing");
    out.shadows = settings.getBool("RtSombras");
    out.occlusion = settings.getBool("RtOclusao");
    // A number outside the range goes to its nearer end: 5 becomes 2, -1 becomes 0.
    out.quality = std::clamp(settings.get("RtQualidade"), 0, 2);
    out.fullResolution = settings.get("RtResolucao") != 0;
    out.strength = static_cast<float>(settings.get("RtForca")) / 100.0f;
    out.aoRadius = settings.get("RtRaioAo");
    return out;
}

GlowSettings readGlowSettings(const Settings& settings) {
    GlowSettings out;
    out.quality = std::clamp(settings.get("BrilhoQualidade"), 0, 2);
    out.others = settings.get("BrilhoOutros") == 1;
    return out;
}

}  // namespace ovira::client
