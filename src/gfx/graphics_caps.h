// What the OpenGL context can do, decided at start and copied into the
// interface so the settings panel can offer only what works.
#pragma once

#include <string>

namespace ovira::client {

struct GraphicsCaps {
    bool openGlEs = false;             // never set on the desktop
    bool rayTracingAvailable = false;
    std::string reason;                // "OpenGL ES" or "sem OpenGL 4.3"
    std::string lastFailure;           // last ray-tracing failure in a map
    bool postProcessingAvailable = true;
    int maxAntialiasSamples = 8;
    bool touchControls = false;
};

}  // namespace ovira::client
