/*
 * Turns the version, extension and renderer strings of an OpenGL context into simple answers.
 * probeGlCaps starts from the desktop defaults of GlCaps, reads the version number, and on ES
 * replaces the feature flags with what hasGlExtension finds. No function here calls OpenGL or
 * keeps state.
 */
#include "gfx/gl/gl_caps.h"

#include <cstring>
#include <string_view>

namespace ovira::gfx {

bool hasGlExtension(const char* extensions, const char* name) {
    if (!extensions || !name) return false;
    std::string_view list(extensions);
    std::string_view want(name);
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == '\n')) ++i;
        size_t start = i;
        while (i < list.size() && list[i] != ' ' && list[i] != '\t' && list[i] != '\n') ++i;
        // Comparing whole tokens keeps a longer name from matching its own prefix:
        // "GL_EXT_color_buffer" is not found in a list that holds only
        // "GL_EXT_color_buffer_float". An empty name matches nothing.
        if (i > start && list.substr(start, i - start) == want) return true;
    }
    return false;
}

bool isSoftwareRasterizer(const char* rendererName) {
    if (!rendererName) return false;
    const std::string_view name(rendererName);
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        if (name.find(software) != std::string_view::npos) return true;
    }
    return false;
}

GlCaps probeGlCaps(const char* version, const char* extensions) {
    GlCaps caps;
    std::string_view v(version ? version : "");
    caps.isEs = v.substr(0, 9) == "OpenGL ES";
    // Skips any leading text, so "OpenGL ES 3.2" gives major 3 and minor 2. Without a digit both
    // stay 0.
    size_t i = 0;
    while (i < v.size() && (v[i] < '0' || v[i] > '9')) ++i;
    auto readNumber = [&](int32_t& out) {
        int64_t n = 0;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
            // Digits beyond the limit are consumed but not added, so n stays at most 999999 and
            // fits int32_t.
            if (n < 100000) n = n * 10 + (v[i] - '0');
            ++i;
        }
        out = static_cast<int32_t>(n);
    };
    if (i < v.size()) {
        readNumber(caps.major);
        if (i < v.size() && v[i] == '.') {
            ++i;
            readNumber(caps.minor);
        }
    }
    if (caps.isEs) {
        if (extensions) {
            caps.timerQuery = hasGlExtension(extensions, "GL_EXT_disjoint_timer_query");
            caps.anisotropic = hasGlExtension(extensions, "GL_EXT_texture_filter_anisotropic");
            caps.floatColourBuffer = hasGlExtension(extensions, "GL_EXT_color_buffer_half_float") ||
                                     hasGlExtension(extensions, "GL_EXT_color_buffer_float");
        } else {
            caps.timerQuery = 0;
            caps.anisotropic = 0;
            caps.floatColourBuffer = 0;
        }
        caps.textureSizeCap = 512;
        caps.desktop = 0;
    }
    return caps;
}

}  // namespace ovira::gfx
