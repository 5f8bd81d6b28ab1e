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

}  // namespace ovira::gfx
