// What the OpenGL context offers, read once from its version and extension
// strings, so the renderer can choose between the desktop and ES paths.
#pragma once

#include <cstdint>

namespace ovira::gfx {

struct GlCaps {
    uint8_t isEs = 0;
    int32_t major = 0;
    int32_t minor = 0;
    uint8_t timerQuery = 1;
    uint8_t anisotropic = 1;
    uint8_t floatColourBuffer = 1;
    int32_t textureSizeCap = 2048;
    uint8_t desktop = 1;
};

// Either string may be null. The extension string only matters on ES.
GlCaps probeGlCaps(const char* version, const char* extensions);

// True when the space-separated list holds `name` as a whole token.
bool hasGlExtension(const char* extensions, const char* name);

// Whether the renderer string names a rasteriser that runs on the processor
// (llvmpipe, softpipe, SwiftShader, the classic software rasteriser). Such a
// driver filters every texture sample in its own code: anisotropic filtering,
// even at 2x, made it draw a world of HD pictures a hundred times slower.
bool isSoftwareRasterizer(const char* rendererName);

}  // namespace ovira::gfx
