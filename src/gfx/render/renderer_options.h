// What the shell hands to Renderer::init; the renderer keeps a copy and reads
// it every frame.
#pragma once

#include <cstdint>

namespace ovira::gfx {

struct RendererOptions {
    int32_t width = 1024;
    int32_t height = 768;
    float farDistance = 6000.0f;       // the shell passes 7000
    float terrainBrightness = 1.0f;
    float modelBrightness = 1.0f;
    bool drawObjects = true;
    bool terrainAlphaInvert = false;   // the layer blend weight is taken as 1 - weight
    bool terrainMeshOption = false;    // handed to the terrain mesh builder
    // Black lets a loaded map use its own colour.
    float clearColour[3] = {0.0f, 0.0f, 0.0f};
    bool fogEnabled = false;
    float fogColour[3] = {0.7f, 0.75f, 0.8f};
    float fogStart = 3500.0f;
    float fogEnd = 9000.0f;
    bool grass = false;                // preference "Grama"
    float grassDistance = 4200.0f;
    bool planarShadows = true;         // preference "Sombras"
};

}  // namespace ovira::gfx
